// The user's friends (owned by the friends subsystem), most recent good-vibe interaction first: the order in
// which friends' documents are followed when a query cannot hold them all.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/util/installed.h"

namespace direra {

class FriendAccountIdsSource {
 public:
  virtual ~FriendAccountIdsSource() = default;
  virtual std::vector<std::string> friendAccountIdsByRecentInteraction() = 0;
};

// No friends subsystem yet: no friends.
class NullFriendAccountIdsSource final : public FriendAccountIdsSource {
 public:
  std::vector<std::string> friendAccountIdsByRecentInteraction() override { return {}; }
};

using InstalledFriendAccountIdsSource = Installed<FriendAccountIdsSource, NullFriendAccountIdsSource>;

}  // namespace direra
