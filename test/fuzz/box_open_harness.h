// Feeds arbitrary bytes to the box store as a box file and as encoded values. Shared by the libFuzzer target and
// by a unit test that runs it over generated inputs, so the harness itself is exercised on every test run.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/boxstore/box_store.h"

namespace boxstore::fuzz {

struct Record {
  std::optional<std::string> text;
  std::optional<int64_t> number;
  std::optional<std::vector<rt::DateTime>> times;
  std::shared_ptr<Record> child;
};

class RecordAdapter final : public TypeAdapter<Record> {
 public:
  RecordAdapter() : TypeAdapter(0) {}
  std::shared_ptr<Record> read(BinaryReader& r) const override {
    auto f = r.readFields();
    auto rec = std::make_shared<Record>();
    rec->text = f.get<std::optional<std::string>>(0);
    rec->number = f.get<std::optional<int64_t>>(1);
    rec->times = f.get<std::optional<std::vector<rt::DateTime>>>(2);
    rec->child = f.get<std::shared_ptr<Record>>(3);
    return rec;
  }
  void write(BinaryWriter& w, const Record& rec) const override {
    w.writeFieldCount(4);
    w.writeField(0, rec.text);
    w.writeField(1, rec.number);
    w.writeField(2, rec.times);
    w.writeField(3, rec.child);
  }
};

enum class Level : uint8_t { low, high };

inline void registerFuzzTypes(BoxStore& store) {
  store.registerAdapter(std::make_shared<RecordAdapter>());
  store.registerAdapter(std::make_shared<EnumAdapter<Level>>(1, 2));
}

// The first byte picks how the rest is used, so the fuzzer can get past the file header and the frame checksums:
//   0: the whole file; 1: a valid header, then the rest; 2: a valid header and one frame whose length and
//   checksum are right, with the rest as its body; 3: the rest as one encoded value.
// Every error the store reports is fine; a crash, a hang or a leak is not. Returns 0 as libFuzzer wants.
inline int runBoxOpenInput(const std::filesystem::path& dir, const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 4;
  std::vector<uint8_t> rest(data + 1, data + size);

  BoxStore store;
  store.init(dir);
  registerFuzzTypes(store);

  if (mode == 3) {
    try {
      BinaryReader reader(store.registry(), rest);
      Value v = reader.readValue();
      std::vector<uint8_t> again;
      BinaryWriter writer(store.registry(), again);
      writer.writeValue(v);
    } catch (const BoxStoreError&) {
    }
    return 0;
  }

  static std::vector<uint8_t> header;
  if (header.empty()) {
    store.deleteBoxFromDisk("template");
    store.openBox("template")->close();
    std::ifstream in(dir / "template.hive", std::ios::binary);
    header.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<uint8_t> file;
  if (mode >= 1) file = header;
  if (mode == 2) {
    uint32_t len = static_cast<uint32_t>(rest.size());
    uint32_t crc = detail::crc32c(detail::crc32c(0, &len, 4), rest.data(), rest.size());
    file.insert(file.end(), reinterpret_cast<uint8_t*>(&len), reinterpret_cast<uint8_t*>(&len) + 4);
    file.insert(file.end(), reinterpret_cast<uint8_t*>(&crc), reinterpret_cast<uint8_t*>(&crc) + 4);
  }
  file.insert(file.end(), rest.begin(), rest.end());

  for (bool lazy : {false, true}) {
    store.deleteBoxFromDisk("input");
    {
      std::ofstream out(dir / "input.hive", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    try {
      if (lazy) {
        auto box = store.openLazyBox("input");
        for (const auto& key : box->keys()) {
          auto value = box->get(key);
          if (value.hasError()) value.ignore();
        }
        box->put("after", 1);
      } else {
        auto box = store.openBox("input");
        for (const auto& v : box->values()) (void)v.toString();
        box->put("after", 1);
        box->compact();
      }
    } catch (const BoxStoreError&) {
    }
    store.closeAll();
  }
  // Failed reads report to the zone only from the loop; run it so nothing piles up between inputs.
  rt::currentLoop().runUntilIdle();
  store.deleteFromDisk();
  return 0;
}

}  // namespace boxstore::fuzz
