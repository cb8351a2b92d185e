// Whether the signed-in account belongs to staff.
#pragma once

#include <memory>

#include "lib/util/installed.h"
#include "platform/runtime/future.h"

namespace direra {

class StaffStatus {
 public:
  virtual ~StaffStatus() = default;
  // May fail when the check cannot be made.
  virtual rt::Future<bool> isEmployeeAccount() = 0;
};

// No account: not staff.
class NullStaffStatus final : public StaffStatus {
 public:
  rt::Future<bool> isEmployeeAccount() override { return rt::Future<bool>::value(false); }
};

using InstalledStaffStatus = Installed<StaffStatus, NullStaffStatus>;

inline rt::Future<bool> isEmployeeAccount() { return InstalledStaffStatus::get()->isEmployeeAccount(); }

// The staff check, false when it fails.
inline rt::Future<bool> isEmployeeAccountSafely() {
  rt::Future<bool> check;
  try {
    check = isEmployeeAccount();
  } catch (...) {
    return rt::Future<bool>::value(false);
  }
  return check.catchError([](std::exception_ptr) { return false; });
}

}  // namespace direra
