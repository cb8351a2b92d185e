// Commands a cloud data provider runs against its collection: create, update (remote and local parts) and
// delete of one record.
#pragma once

#include <memory>
#include <string>
#include <variant>

namespace direra {

// An update of one record: `applyRemote` turns the record read from the cloud into the one written back,
// `applyLocal` does the same to the device's copy.
template <class T>
class DireraDataUpdateCommand {
 public:
  virtual ~DireraDataUpdateCommand() = default;
  virtual std::string key() const = 0;
  virtual bool hasRemoteChanges() const { return true; }
  virtual bool hasLocalChanges() const { return true; }
  virtual std::shared_ptr<T> applyRemote(std::shared_ptr<T> remote) const = 0;
  virtual std::shared_ptr<T> applyLocal(std::shared_ptr<T> local) const = 0;
};

template <class T>
struct DireraDataCreateCommand {
  std::string key;
  std::shared_ptr<T> record;
  bool persistLocally = false;
};

template <class T>
struct DireraDataDeleteCommand {
  std::string key;
};

template <class T>
using DireraDataCommand =
    std::variant<DireraDataCreateCommand<T>, std::shared_ptr<const DireraDataUpdateCommand<T>>, DireraDataDeleteCommand<T>>;

}  // namespace direra
