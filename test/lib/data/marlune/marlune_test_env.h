// A real box store in a fresh directory, the record store's neighbours replaced by doubles, and a small record
// type ("Note", box "notes") registered with the data layer, for the record store's tests.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "lib/data/marlune/marlune_object_store.h"
#include "platform/boxstore/binary_io.h"
#include "platform/boxstore/box_store.h"
#include "platform/boxstore/fault_injection.h"
#include "test/support/fake_async.h"
#include "test/support/fake_drift_mirror_hooks.h"
#include "test/support/fake_server_event_log.h"

namespace direra::testing {

struct Note {
  std::string id;
  std::string text;
};

class NoteAdapter final : public boxstore::TypeAdapter<Note> {
 public:
  NoteAdapter() : TypeAdapter(201) {}
  std::shared_ptr<Note> read(boxstore::BinaryReader& r) const override {
    auto f = r.readFields();
    return std::make_shared<Note>(Note{f.get<std::string>(0), f.get<std::string>(1)});
  }
  void write(boxstore::BinaryWriter& w, const Note& n) const override {
    w.writeFieldCount(2);
    w.writeField(0, n.id);
    w.writeField(1, n.text);
  }
};

inline std::shared_ptr<Note> note(std::string id, std::string text = "") {
  return std::make_shared<Note>(Note{std::move(id), std::move(text)});
}

class MarluneStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    _dir = std::filesystem::temp_directory_path() /
           ("marlune_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(_dir);
    store = std::make_shared<boxstore::BoxStore>();
    store->init(_dir);
    store->registerAdapter(std::make_shared<NoteAdapter>());
    access = std::make_shared<BoxStoreHiveBoxAccess>(store);
    _previousAccess = InstalledHiveBoxAccess::set(access);
    _previousMetadata = InstalledHiveMetadataHooks::set(metadata);
    MarluneDataStorageRegistry::resetRegistry();
    resetMarluneWriteReportsForTesting();
    MarluneDataStorageRegistry::registerMarluneObject<Note>({
        .hiveBoxName = "notes",
        .getKey = [](const Note& n) { return n.id; },
        .toJson = [](const Note& n) { return nlohmann::ordered_json{{"id", n.id}, {"text", n.text}}; },
    });
    box = store->openBox("notes");
  }
  void TearDown() override {
    boxstore::testing::setFaultHook({});
    MarluneDataStorageRegistry::resetRegistry();
    hiveBoxCachesResetListeners().clear();
    store->closeAll();
    InstalledHiveBoxAccess::set(_previousAccess);
    InstalledHiveMetadataHooks::set(_previousMetadata);
    std::filesystem::remove_all(_dir);
  }

  // The next `count` writes to box files fail with a full disk.
  void failWrites(int count = 1000) {
    auto left = std::make_shared<int>(count);
    boxstore::testing::setFaultHook([left](std::string_view op, const std::filesystem::path& path) {
      if (op == "write" && path.filename() == "notes.hive" && *left > 0) {
        --*left;
        return 28;
      }
      return 0;
    });
  }

  std::shared_ptr<MarluneDataStorageConfig<Note>> config() {
    return MarluneDataStorageRegistry::getDataConfigForType<Note>();
  }
  std::shared_ptr<Note> inBox(const std::string& key) { return box->get(key).as<std::shared_ptr<Note>>(); }

  rt::testing::FakeAsync fa;
  ScopedFakeDriftMirrorHooks mirror;
  ScopedFakeServerEventLog events;
  std::shared_ptr<FakeHiveMetadataHooks> metadata = std::make_shared<FakeHiveMetadataHooks>();
  std::shared_ptr<boxstore::BoxStore> store;
  std::shared_ptr<BoxStoreHiveBoxAccess> access;
  std::shared_ptr<boxstore::Box> box;

 private:
  std::filesystem::path _dir;
  std::shared_ptr<HiveBoxAccess> _previousAccess;
  std::shared_ptr<HiveMetadataHooks> _previousMetadata;
};

}  // namespace direra::testing
