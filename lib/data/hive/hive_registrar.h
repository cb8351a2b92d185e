// The table of storable record types and stored type ids: who registers which record type, in which order
// (the order their boxes open in), and which binary adapter each type id has. Box names and type ids are
// stored on devices and in backups, so they never change and an id is never reused.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/boxstore/box_store.h"
#include "platform/boxstore/type_adapter.h"

namespace direra {

enum class HiveRecordKind { typed, json };

using HiveAdapterFactory = std::shared_ptr<const boxstore::AnyTypeAdapter> (*)();

// One storable record type. `registerFn` is null while its owning feature is not built; it is set, in place,
// by the change that builds it.
struct HiveRecordRegistration {
  const char* typeName;
  HiveRecordKind kind;
  const char* boxName;  // empty: only stored inside other records
  int typeId;           // -1: stored as JSON text, no id of its own
  void (*registerFn)();
  HiveAdapterFactory adapter;
};

// A stored type without a box of its own (enumerations, nested records, legacy types).
struct HiveAdapterRegistration {
  int typeId;
  const char* typeName;
  HiveAdapterFactory adapter;
};

// Thrown at start-up when the tables give one type id to two types, or an adapter's id differs from its row's.
class HiveTypeIdConflict : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

std::span<const HiveRecordRegistration> hiveRecordRegistrations();
std::span<const HiveAdapterRegistration> hiveAdapterRegistrations();

// Throws HiveTypeIdConflict naming both types of the first shared id.
void checkHiveTypeIds(std::span<const HiveRecordRegistration> records,
                      std::span<const HiveAdapterRegistration> adapters);

// Resets the storage registry, then runs every built registration in table order. Synchronous: it only builds
// configs and queues box registrations.
void registerAllDireraObjects();

class HiveRegistrar {
 public:
  // Checks the ids, then registers every built adapter of both tables except the calendar day's (the box
  // initializer registers that one itself).
  static void registerAdapters(boxstore::BoxStore& store);
};

}  // namespace direra
