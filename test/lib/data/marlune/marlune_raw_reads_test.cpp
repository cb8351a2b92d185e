#include <gtest/gtest.h>

#include "test/lib/data/marlune/marlune_test_env.h"

namespace direra::testing {
namespace {

struct Entry {
  std::string id;
  int mood = 0;
};

std::vector<std::string> keysOf(const MarluneEntries<Note>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.first);
  return out;
}

class MarluneRawReadsTest : public MarluneStoreTest {
 protected:
  void putRows() {
    box->put("a", note("a", "1"));
    box->put("bad", "a text where a note belongs");
    box->put("c", note("c", "3"));
  }
};

TEST_F(MarluneRawReadsTest, WholeReadOfALoadedBoxFailsOnAWrongTypedRowUnlessSkipping) {
  putRows();
  EXPECT_THROW(config()->readAllFromHive(), boxstore::TypeError);
  EXPECT_EQ(keysOf(config()->readAllFromHive(true)), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(config()->readKeyFromHive("bad"), nullptr);
  EXPECT_EQ(config()->readKeyFromHive("a")->text, "1");
  EXPECT_EQ(config()->readKeyFromHive("missing"), nullptr);
  EXPECT_EQ(keysOf(config()->readKeysFromHive({"c", "bad", "a"})), (std::vector<std::string>{"c", "a"}));
}

TEST_F(MarluneRawReadsTest, ALazyBoxSkipsUnreadableRowsUnlessStrict) {
  putRows();
  box->close();
  store->openLazyBox("notes");
  EXPECT_EQ(keysOf(config()->readAllFromHive()), (std::vector<std::string>{"a", "c"}));
  EXPECT_THROW(config()->readAllFromHive(false, true), boxstore::TypeError);
  EXPECT_EQ(keysOf(config()->readAllFromHive(true, true)), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(config()->readKeyFromHive("c")->text, "3");
}

TEST_F(MarluneRawReadsTest, DirectReadIsNoneForAClosedBox) {
  putRows();
  auto rows = readMarluneObjectsFromHiveDirect<Note>();
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->size(), 2u);
  box->close();
  EXPECT_FALSE(readMarluneObjectsFromHiveDirect<Note>().has_value());
  EXPECT_FALSE(countMarluneObjectsInHiveDirect<Note>().has_value());
  EXPECT_THROW(config()->readAllFromHive(), boxstore::BoxNotFoundError);
  EXPECT_THROW((copyRowsIntoHiveDirect<Note>({}, [](const Note& n) { return n.text; })), std::logic_error);
}

TEST_F(MarluneRawReadsTest, CopyWritesOnlyDifferingRowsDeletesTheRestAndForgetsTheCache) {
  fa.run(saveMarluneObjects<Note>({note("a", "1"), note("b", "2")}));
  auto canonical = [](const Note& n) { return n.text; };
  MarluneEntries<Note> same = {{"a", note("a", "1")}, {"b", note("b", "2")}};
  EXPECT_EQ(copyRowsIntoHiveDirect<Note>(same, canonical), (DirectCopyResult{0, 0}));
  EXPECT_EQ(config()->builtCache(), nullptr);

  MarluneEntries<Note> changed = {{"a", note("a", "new")}, {"z", note("z", "26")}};
  EXPECT_EQ(copyRowsIntoHiveDirect<Note>(changed, canonical), (DirectCopyResult{1, 2}));
  EXPECT_EQ(loadMarluneObject<Note>("a")->text, "new");
  EXPECT_EQ(loadMarluneObject<Note>("b"), nullptr);

  EXPECT_EQ(copyRowsIntoHiveDirect<Note>({}, canonical), (DirectCopyResult{2, 0}));
  EXPECT_EQ(box->length(), 0u);
  EXPECT_TRUE(mirror->saves.size() == 1u);  // only the save above reached the mirror
}

TEST_F(MarluneRawReadsTest, AnUndecodableJsonTextFailsTheReadButCopyTreatsItAsAbsent) {
  MarluneDataStorageRegistry::registerMarluneJSONObject<Entry>({
      .hiveBoxName = "entries",
      .getKey = [](const Entry& e) { return e.id; },
      .toJson = [](const Entry& e) { return nlohmann::ordered_json{{"id", e.id}, {"mood", e.mood}}; },
      .fromJson = [](const nlohmann::ordered_json& j) {
        return std::make_shared<Entry>(Entry{j.at("id").get<std::string>(), j.at("mood").get<int>()});
      },
  });
  auto entries = store->openBox("entries");
  entries->put("good", R"({"id":"good","mood":1})");
  entries->put("broken", "{not json");
  entries->put("kept", "{also not json");
  auto cfg = MarluneDataStorageRegistry::getDataConfigForType<Entry>();
  EXPECT_THROW(cfg->readAllFromHive(), nlohmann::json::parse_error);
  auto canonical = [](const Entry& e) { return e.mood; };
  MarluneEntries<Entry> rows = {{"good", std::make_shared<Entry>(Entry{"good", 1})},
                                {"broken", std::make_shared<Entry>(Entry{"broken", 2})}};
  EXPECT_EQ(copyRowsIntoHiveDirect<Entry>(rows, canonical), (DirectCopyResult{0, 1}));
  EXPECT_EQ(entries->get("broken").asString(), R"({"id":"broken","mood":2})");
  EXPECT_EQ(entries->get("kept").asString(), "{also not json");
}

}  // namespace
}  // namespace direra::testing
