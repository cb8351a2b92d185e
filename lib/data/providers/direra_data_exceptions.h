// The failures of cloud data provider commands.
#pragma once

#include <stdexcept>
#include <string>

namespace direra {

class DireraDataObjectNotFoundException : public std::runtime_error {
 public:
  DireraDataObjectNotFoundException(std::string key, std::string collectionName)
      : std::runtime_error("Object " + key + " does not exist in " + collectionName),
        key(std::move(key)),
        collectionName(std::move(collectionName)) {}
  std::string key;
  std::string collectionName;
};

class DireraDataObjectAlreadyExistsException : public std::runtime_error {
 public:
  DireraDataObjectAlreadyExistsException(std::string key, std::string collectionName)
      : std::runtime_error("Object " + key + " already exists in " + collectionName),
        key(std::move(key)),
        collectionName(std::move(collectionName)) {}
  std::string key;
  std::string collectionName;
};

class DireraDataLocalObjectNotFoundException : public std::runtime_error {
 public:
  explicit DireraDataLocalObjectNotFoundException(std::string key)
      : std::runtime_error("Local object " + key + " does not exist"), key(std::move(key)) {}
  std::string key;
};

}  // namespace direra
