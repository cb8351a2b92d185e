// An account id a test sets at will (or makes fail), installed while the scope lives.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "lib/server/neighbours/account_id.h"

namespace direra::testing {

class FakeAccountIdSource final : public AccountIdSource {
 public:
  std::string getAccountId() override {
    if (fails) throw std::runtime_error("the settings cannot be read");
    return accountId;
  }
  std::string accountId;
  bool fails = false;
};

class ScopedAccountId {
 public:
  explicit ScopedAccountId(std::string accountId = "") : _previous(InstalledAccountIdSource::set(source)) {
    source->accountId = std::move(accountId);
  }
  ~ScopedAccountId() { InstalledAccountIdSource::set(_previous); }
  ScopedAccountId(const ScopedAccountId&) = delete;
  ScopedAccountId& operator=(const ScopedAccountId&) = delete;

  const std::shared_ptr<FakeAccountIdSource> source = std::make_shared<FakeAccountIdSource>();

 private:
  std::shared_ptr<AccountIdSource> _previous;
};

}  // namespace direra::testing
