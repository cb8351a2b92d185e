// Fixtures shared by the box store tests: a temporary box directory and small registered types that use every
// kind of field value.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/boxstore/box_store.h"
#include "platform/runtime/date_time.h"

namespace boxstore::testing {

enum class Mood : uint8_t { calm, happy, tired };

struct Counter {
  int64_t target = 0;
  int64_t current = 0;
  bool operator==(const Counter&) const = default;
};

class CounterAdapter final : public TypeAdapter<Counter> {
 public:
  CounterAdapter() : TypeAdapter(71) {}
  std::shared_ptr<Counter> read(BinaryReader& r) const override {
    auto f = r.readFields();
    return std::make_shared<Counter>(Counter{f.get<int64_t>(0), f.get<std::optional<int64_t>>(1).value_or(0)});
  }
  void write(BinaryWriter& w, const Counter& c) const override {
    w.writeFieldCount(2);
    w.writeField(0, c.target);
    w.writeField(1, c.current);
  }
};

// One field of every kind the encoding has.
struct Sample {
  std::optional<std::string> text;
  std::optional<int64_t> number;
  std::optional<double> score;
  std::optional<bool> flag;
  std::optional<rt::DateTime> utcTime;
  std::optional<rt::DateTime> localTime;
  std::optional<Bytes> blob;
  std::optional<std::vector<std::optional<std::string>>> names;
  std::optional<std::map<std::string, int64_t>> counts;
  std::optional<std::map<int64_t, std::string>> labels;
  std::shared_ptr<Counter> counter;
  std::optional<Mood> mood;
  std::optional<std::string> missing;
  std::vector<std::shared_ptr<Counter>> history;
  Value extra;  // any value, as the settings box stores
};

class SampleAdapter final : public TypeAdapter<Sample> {
 public:
  static constexpr int fieldCount = 15;
  SampleAdapter() : TypeAdapter(40) {}
  std::shared_ptr<Sample> read(BinaryReader& r) const override {
    auto f = r.readFields();
    auto s = std::make_shared<Sample>();
    s->text = f.get<std::optional<std::string>>(0);
    s->number = f.get<std::optional<int64_t>>(1);
    s->score = f.get<std::optional<double>>(2);
    s->flag = f.get<std::optional<bool>>(3);
    s->utcTime = f.get<std::optional<rt::DateTime>>(4);
    s->localTime = f.get<std::optional<rt::DateTime>>(5);
    s->blob = f.get<std::optional<Bytes>>(6);
    s->names = f.get<std::optional<std::vector<std::optional<std::string>>>>(7);
    s->counts = f.get<std::optional<std::map<std::string, int64_t>>>(8);
    s->labels = f.get<std::optional<std::map<int64_t, std::string>>>(9);
    s->counter = f.get<std::shared_ptr<Counter>>(10);
    s->mood = f.get<std::optional<Mood>>(11);
    s->missing = f.get<std::optional<std::string>>(12);
    using History = std::vector<std::shared_ptr<Counter>>;
    s->history = f.get<std::optional<History>>(13).value_or(History{});
    s->extra = f[14];
    return s;
  }
  void write(BinaryWriter& w, const Sample& s) const override {
    w.writeFieldCount(fieldCount);
    w.writeField(0, s.text);
    w.writeField(1, s.number);
    w.writeField(2, s.score);
    w.writeField(3, s.flag);
    w.writeField(4, s.utcTime);
    w.writeField(5, s.localTime);
    w.writeField(6, s.blob);
    w.writeField(7, s.names);
    w.writeField(8, s.counts);
    w.writeField(9, s.labels);
    w.writeField(10, s.counter);
    w.writeField(11, s.mood);
    w.writeField(12, s.missing);
    w.writeField(13, s.history);
    w.writeField(14, s.extra);
  }
};

inline void registerSampleTypes(BoxStore& store) {
  store.registerAdapter(std::make_shared<CounterAdapter>());
  store.registerAdapter(std::make_shared<SampleAdapter>());
  store.registerAdapter(std::make_shared<EnumAdapter<Mood>>(12, 3));
}

inline void registerSampleTypes(TypeRegistry& registry) {
  registry.add(std::make_shared<CounterAdapter>());
  registry.add(std::make_shared<SampleAdapter>());
  registry.add(std::make_shared<EnumAdapter<Mood>>(12, 3));
}

// A fresh directory per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "boxstore-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

inline std::vector<uint8_t> readFileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFileBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Drops the last n bytes, as a write cut short by a crash would leave the file.
inline void cutTail(std::vector<uint8_t>& bytes, size_t n) {
  bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(std::min(n, bytes.size())), bytes.end());
}

inline bool fileContains(const std::filesystem::path& p, const std::string& needle) {
  auto bytes = readFileBytes(p);
  std::string hay(bytes.begin(), bytes.end());
  return hay.find(needle) != std::string::npos;
}

// A store initialised at a fresh directory, with the sample types registered.
class BoxStoreTest : public ::testing::Test {
 protected:
  BoxStoreTest() { reopenStore(); }
  // Drops the store (closing its boxes) and makes a new one over the same directory, as a restarted process would.
  BoxStore& reopenStore() {
    store.reset();
    store = std::make_unique<BoxStore>();
    store->init(dir.path);
    registerSampleTypes(*store);
    return *store;
  }

  TempDir dir;
  std::unique_ptr<BoxStore> store;
};

}  // namespace boxstore::testing
