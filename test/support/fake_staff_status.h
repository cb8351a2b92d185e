// Staff status for a test: staff or not, or a check that fails. Installed while the scope lives.
#pragma once

#include <memory>

#include "lib/data/sql/neighbours/staff_status.h"

namespace direra::testing {

class FakeStaffStatus final : public StaffStatus {
 public:
  rt::Future<bool> isEmployeeAccount() override {
    if (failure) return rt::Future<bool>::error(failure);
    return rt::Future<bool>::value(employee);
  }
  bool employee = false;
  std::exception_ptr failure;
};

class ScopedFakeStaffStatus {
 public:
  explicit ScopedFakeStaffStatus(bool employee = false) : _previous(InstalledStaffStatus::set(status)) {
    status->employee = employee;
  }
  ~ScopedFakeStaffStatus() { InstalledStaffStatus::set(_previous); }
  ScopedFakeStaffStatus(const ScopedFakeStaffStatus&) = delete;
  ScopedFakeStaffStatus& operator=(const ScopedFakeStaffStatus&) = delete;

  std::shared_ptr<FakeStaffStatus> status = std::make_shared<FakeStaffStatus>();

 private:
  std::shared_ptr<StaffStatus> _previous;
};

}  // namespace direra::testing
