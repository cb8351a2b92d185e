// This install's account id (owned by the account subsystem; the setting accountId, empty when unknown).
#pragma once

#include <memory>
#include <string>

#include "lib/util/installed.h"

namespace direra {

class AccountIdSource {
 public:
  virtual ~AccountIdSource() = default;
  // May throw when the settings cannot be read; callers treat that as no account id.
  virtual std::string getAccountId() = 0;
};

class NullAccountIdSource final : public AccountIdSource {
 public:
  std::string getAccountId() override { return ""; }
};

using InstalledAccountIdSource = Installed<AccountIdSource, NullAccountIdSource>;

inline std::string getAccountId() { return InstalledAccountIdSource::get()->getAccountId(); }

// The account id, empty when reading it fails.
inline std::string getAccountIdSafely() {
  try {
    return getAccountId();
  } catch (...) {
    return "";
  }
}

}  // namespace direra
