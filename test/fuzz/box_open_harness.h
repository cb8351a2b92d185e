// Feeds arbitrary bytes to the box store as a box file (plain or encrypted) and as encoded values. Shared by the
// libFuzzer targets and by a unit test that runs them over generated inputs, so the harnesses themselves are
// exercised on every test run.
#pragma once

#include <algorithm>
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

// Writes `file` as box "input" and uses it as a box and as a lazy box: every value read, one put, a compaction.
// Every error the store reports is fine; a crash, a hang or a leak is not.
inline void openAndUse(BoxStore& store, const std::filesystem::path& dir, const std::vector<uint8_t>& file,
                       const std::shared_ptr<const AesCipher>& cipher) {
  for (bool lazy : {false, true}) {
    store.deleteBoxFromDisk("input");
    {
      std::ofstream out(dir / "input.hive", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    try {
      if (lazy) {
        auto box = store.openLazyBox("input", {.cipher = cipher});
        for (const auto& key : box->keys()) {
          auto value = box->get(key);
          if (value.hasError()) value.ignore();
        }
        box->put("after", 1);
      } else {
        auto box = store.openBox("input", {.cipher = cipher});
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
}

// The bytes of a new empty box file: its header.
inline std::vector<uint8_t> emptyBoxFile(BoxStore& store, const std::filesystem::path& dir,
                                         const std::shared_ptr<const AesCipher>& cipher) {
  store.deleteBoxFromDisk("template");
  store.openBox("template", {.cipher = cipher})->close();
  std::ifstream in(dir / "template.hive", std::ios::binary);
  std::vector<uint8_t> header((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  store.deleteBoxFromDisk("template");
  return header;
}

// Appends a frame around `body`: its length and a checksum that is right.
inline void appendFrame(std::vector<uint8_t>& file, const std::vector<uint8_t>& body) {
  uint32_t len = static_cast<uint32_t>(body.size());
  uint32_t crc = detail::crc32c(detail::crc32c(0, &len, 4), body.data(), body.size());
  file.insert(file.end(), reinterpret_cast<uint8_t*>(&len), reinterpret_cast<uint8_t*>(&len) + 4);
  file.insert(file.end(), reinterpret_cast<uint8_t*>(&crc), reinterpret_cast<uint8_t*>(&crc) + 4);
  file.insert(file.end(), body.begin(), body.end());
}

// The first byte picks how the rest is used, so the fuzzer can get past the file header and the frame checksums:
//   0: the whole file; 1: a valid header, then the rest; 2: a valid header and one frame whose length and
//   checksum are right, with the rest as its body; 3: the rest as one encoded value.
// Returns 0 as libFuzzer wants.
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

  static const std::vector<uint8_t> header = emptyBoxFile(store, dir, nullptr);
  std::vector<uint8_t> file;
  if (mode >= 1) file = header;
  if (mode == 2) {
    appendFrame(file, rest);
  } else {
    file.insert(file.end(), rest.begin(), rest.end());
  }
  openAndUse(store, dir, file, nullptr);
  return 0;
}

// The same for an encrypted box, whose records are an IV and AES ciphertext. The first byte picks:
//   0: a valid encrypted header, then the rest; 1: that header and one frame around the rest (ciphertexts the
//   fuzzer makes up); 2: that header and one frame of records the harness encrypts, so their plaintexts are
//   the fuzzer's: the rest is cut into records, each a length byte and then up to that many bytes.
inline int runEncryptedBoxInput(const std::filesystem::path& dir, const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const auto cipher = [] {
    std::vector<uint8_t> key(AesCipher::keySize);
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 13 + 5);
    return std::make_shared<const AesCipher>(key);
  }();
  const uint8_t mode = data[0] % 3;
  std::vector<uint8_t> rest(data + 1, data + size);

  BoxStore store;
  store.init(dir);
  registerFuzzTypes(store);
  static const std::vector<uint8_t> header = emptyBoxFile(store, dir, cipher);
  std::vector<uint8_t> file = header;
  if (mode == 0) {
    file.insert(file.end(), rest.begin(), rest.end());
  } else if (mode == 1) {
    appendFrame(file, rest);
  } else {
    std::vector<uint8_t> body;
    for (size_t pos = 0; pos < rest.size();) {
      const size_t want = rest[pos++];
      const size_t n = std::min(want, rest.size() - pos);
      std::vector<uint8_t> record;
      cipher->encrypt(std::span<const uint8_t>(rest.data() + pos, n), record);
      pos += n;
      uint32_t len = static_cast<uint32_t>(record.size());
      body.insert(body.end(), reinterpret_cast<uint8_t*>(&len), reinterpret_cast<uint8_t*>(&len) + 4);
      body.insert(body.end(), record.begin(), record.end());
    }
    if (!body.empty()) appendFrame(file, body);
  }
  openAndUse(store, dir, file, cipher);
  return 0;
}

}  // namespace boxstore::fuzz
