// The base of records a cloud data provider serves: a key, a JSON writer, and the accounts the cloud
// document is shared with.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace direra {

class DireraDataSerializable {
 public:
  virtual ~DireraDataSerializable() = default;
  virtual std::string key() const = 0;
  virtual nlohmann::ordered_json toJson() const = 0;
  // The accounts, besides the owner, that receive the record's document.
  virtual std::vector<std::string> subscriberIds() const { return {}; }
};

}  // namespace direra
