// Friends a test sets at will (most recent interaction first), installed while the scope lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/data/providers/neighbours/friend_account_ids.h"

namespace direra::testing {

class FakeFriendAccountIdsSource final : public FriendAccountIdsSource {
 public:
  std::vector<std::string> friendAccountIdsByRecentInteraction() override { return friends; }
  std::vector<std::string> friends;
};

class ScopedFriendAccountIds {
 public:
  ScopedFriendAccountIds() : _previous(InstalledFriendAccountIdsSource::set(source)) {}
  ~ScopedFriendAccountIds() { InstalledFriendAccountIdsSource::set(_previous); }
  ScopedFriendAccountIds(const ScopedFriendAccountIds&) = delete;
  ScopedFriendAccountIds& operator=(const ScopedFriendAccountIds&) = delete;

  FakeFriendAccountIdsSource* operator->() { return source.get(); }
  const std::shared_ptr<FakeFriendAccountIdsSource> source = std::make_shared<FakeFriendAccountIdsSource>();

 private:
  std::shared_ptr<FriendAccountIdsSource> _previous;
};

}  // namespace direra::testing
