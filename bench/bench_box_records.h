// The small record the box benchmarks store (a text, an integer and a double: 30-odd bytes encoded), and the
// folder of 100 boxes holding 500,000 of them that the launch benchmarks open.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/boxstore/binary_io.h"
#include "platform/boxstore/box_store.h"

namespace bench {

struct BenchRecord {
  std::string id;
  int64_t count = 0;
  double score = 0;
};

class BenchRecordAdapter final : public boxstore::TypeAdapter<BenchRecord> {
 public:
  explicit BenchRecordAdapter(int typeId = 210) : TypeAdapter(typeId) {}
  std::shared_ptr<BenchRecord> read(boxstore::BinaryReader& r) const override {
    auto f = r.readFields();
    return std::make_shared<BenchRecord>(
        BenchRecord{f.get<std::string>(0), f.get<int64_t>(1), f.get<std::optional<double>>(2).value_or(0)});
  }
  void write(boxstore::BinaryWriter& w, const BenchRecord& rec) const override {
    w.writeFieldCount(3);
    w.writeField(0, rec.id);
    w.writeField(1, rec.count);
    w.writeField(2, rec.score);
  }
};

inline constexpr int kLaunchBoxes = 100;
inline constexpr int kLaunchRecordsPerBox = 5000;

inline std::string benchBoxName(int i) { return "bench" + std::to_string(i); }

// Writes the launch benchmarks' boxes into `documents`.
inline void writeLaunchBoxes(const std::filesystem::path& documents) {
  boxstore::BoxStore store;
  store.init(documents);
  store.registerAdapter(std::make_shared<BenchRecordAdapter>());
  for (int b = 0; b < kLaunchBoxes; ++b) {
    auto box = store.openBox(benchBoxName(b));
    std::vector<std::pair<boxstore::BoxKey, boxstore::Value>> rows;
    rows.reserve(kLaunchRecordsPerBox);
    for (int i = 0; i < kLaunchRecordsPerBox; ++i) {
      auto id = "record-" + std::to_string(b) + "-" + std::to_string(i);
      rows.emplace_back(id, boxstore::Value(std::make_shared<BenchRecord>(BenchRecord{id, i, i * 0.5})));
    }
    box->putAll(std::move(rows));
    box->close();
  }
}

}  // namespace bench
