#include "platform/os/user_defaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace os {
namespace {

namespace fs = std::filesystem;

class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "user_defaults_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    _dir = tmpl;
  }
  void TearDown() override { fs::remove_all(_dir); }

  fs::path file(std::string_view suite = "standard") const { return _dir / (std::string(suite) + ".json"); }

  std::shared_ptr<UserDefaults> openSuite(std::string_view suite = "standard") {
    return UserDefaults::suite(_dir, suite, [this](const UserDefaultsProblem& p) { problems.push_back(p); });
  }

  static void writeRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string readRaw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::vector<std::string> dirEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(_dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path _dir;
  std::vector<UserDefaultsProblem> problems;
};

TEST_F(UserDefaultsTest, ValuesSurviveReopenWithTheirTypes) {
  {
    auto d = openSuite();
    EXPECT_EQ(d->loadStatus(), UserDefaults::LoadStatus::missing);
    EXPECT_TRUE(d->setBool("flag", true));
    EXPECT_TRUE(d->setInt("max", std::numeric_limits<int64_t>::max()));
    EXPECT_TRUE(d->setInt("min", std::numeric_limits<int64_t>::min()));
    EXPECT_TRUE(d->setDouble("whole", 2.0));  // must come back a double, not an int
    EXPECT_TRUE(d->setDouble("tenth", 0.1));
    EXPECT_TRUE(d->setString("name", "Vivu \xF0\x9F\x90\xA6"));
    EXPECT_TRUE(d->setString("empty", ""));
    EXPECT_TRUE(d->setStringList("list", {"a", "", "c"}));
    EXPECT_TRUE(d->setStringList("none", {}));
  }
  auto d = openSuite();
  EXPECT_EQ(d->loadStatus(), UserDefaults::LoadStatus::ok);
  EXPECT_EQ(d->getBool("flag"), true);
  EXPECT_EQ(d->getInt("max"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(d->getInt("min"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(d->getDouble("whole"), 2.0);
  EXPECT_EQ(d->getDouble("tenth"), 0.1);
  EXPECT_EQ(d->getString("name"), "Vivu \xF0\x9F\x90\xA6");
  EXPECT_EQ(d->getString("empty"), "");
  EXPECT_EQ(d->getStringList("list"), (std::vector<std::string>{"a", "", "c"}));
  EXPECT_EQ(d->getStringList("none"), std::vector<std::string>{});
  EXPECT_EQ(d->keys(), (std::vector<std::string>{"empty", "flag", "list", "max", "min", "name", "none", "tenth", "whole"}));
  EXPECT_TRUE(problems.empty());
}

TEST_F(UserDefaultsTest, AValueOfAnotherTypeReadsAsAbsent) {
  auto d = openSuite();
  d->setBool("b", false);
  d->setInt("i", 1);
  d->setDouble("d", 1.0);
  d->setString("s", "1");
  d->setStringList("l", {"1"});
  for (const char* key : {"b", "i", "d", "s", "l"}) {
    SCOPED_TRACE(key);
    std::string k = key;
    EXPECT_EQ(d->getBool(key).has_value(), k == "b");
    EXPECT_EQ(d->getInt(key).has_value(), k == "i");
    EXPECT_EQ(d->getDouble(key).has_value(), k == "d");
    EXPECT_EQ(d->getString(key).has_value(), k == "s");
    EXPECT_EQ(d->getStringList(key).has_value(), k == "l");
  }
  EXPECT_FALSE(d->getBool("missing"));
  // Replacing a value with an equal one of another type changes its type.
  d->setDouble("i", 1.0);
  EXPECT_FALSE(d->getInt("i"));
  EXPECT_EQ(d->getDouble("i"), 1.0);
}

TEST_F(UserDefaultsTest, RemoveAndClearReachTheDisk) {
  {
    auto d = openSuite();
    d->setInt("a", 1);
    d->setInt("b", 2);
    EXPECT_TRUE(d->remove("a"));
    EXPECT_TRUE(d->remove("never-set"));
    EXPECT_FALSE(d->contains("a"));
    EXPECT_TRUE(d->contains("b"));
  }
  {
    auto d = openSuite();
    EXPECT_EQ(d->keys(), std::vector<std::string>{"b"});
    EXPECT_TRUE(d->clear());
  }
  EXPECT_TRUE(openSuite()->keys().empty());
}

TEST_F(UserDefaultsTest, SuitesAreSeparateFilesAndOneFileIsOneStore) {
  auto standard = openSuite();
  auto shared = openSuite("group.shared");
  standard->setString("k", "standard");
  shared->setString("k", "shared");
  EXPECT_EQ(standard->getString("k"), "standard");
  EXPECT_EQ(shared->getString("k"), "shared");
  EXPECT_TRUE(fs::exists(file("group.shared")));

  // Opening the same file again, by whatever path, gives the live store, so no change is lost.
  auto again = UserDefaults::open(_dir / "." / "standard.json");
  EXPECT_EQ(again, standard);

  for (const char* bad : {"", ".", "..", "a/b"}) {
    EXPECT_THROW(UserDefaults::suite(_dir, bad), std::invalid_argument) << bad;
  }
}

TEST_F(UserDefaultsTest, ValuesJsonCannotHoldAreRejectedWithoutChange) {
  auto d = openSuite();
  d->setDouble("x", 1.5);
  EXPECT_THROW(d->setDouble("x", std::nan("")), std::invalid_argument);
  EXPECT_THROW(d->setDouble("x", std::numeric_limits<double>::infinity()), std::invalid_argument);
  EXPECT_THROW(d->setString("x", "\xC3\x28"), std::invalid_argument);
  EXPECT_THROW(d->setStringList("x", {"ok", "\xFF"}), std::invalid_argument);
  EXPECT_THROW(d->setBool("\xFF", true), std::invalid_argument);
  EXPECT_EQ(d->getDouble("x"), 1.5);
  EXPECT_EQ(d->keys(), std::vector<std::string>{"x"});
}

TEST_F(UserDefaultsTest, DamagedFileReadsAsEmptyIsReportedAndKeptAside) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"truncated", R"({"a": 1, "b": )"},
      {"empty file", ""},
      {"not an object", "[1, 2, 3]"},
      {"bare text", R"("hello")"},
      {"bad utf-8", "{\"a\": \"\xC3\x28\"}"},
      {"binary junk", std::string("\0\x01\x02garbage", 10)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    problems.clear();
    writeRaw(file(), bytes);

    auto d = openSuite();
    EXPECT_EQ(d->loadStatus(), UserDefaults::LoadStatus::corrupt);
    EXPECT_TRUE(d->keys().empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, UserDefaultsProblem::Kind::corruptFile);
    EXPECT_FALSE(problems[0].detail.empty());
    EXPECT_EQ(problems[0].keptAsidePath, fs::path(file().string() + ".corrupt"));
    EXPECT_EQ(readRaw(problems[0].keptAsidePath), bytes);

    // The store is usable, and writing does not touch the kept copy.
    EXPECT_TRUE(d->setInt("fresh", 1));
    EXPECT_EQ(readRaw(problems[0].keptAsidePath), bytes);
    d.reset();
    EXPECT_EQ(openSuite()->getInt("fresh"), 1);
  }
}

// Reading such a file is fine, but every later copy or dump of the value recurses once per level: it must be
// refused at load, not crash the next write.
TEST_F(UserDefaultsTest, AValueNestedTooDeepIsCorruptKeptAsideAndTheNextWriteWorks) {
  const std::string deep = R"({"ok": 1, "deep": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  writeRaw(file(), deep);
  auto d = openSuite();
  EXPECT_EQ(d->loadStatus(), UserDefaults::LoadStatus::corrupt);
  EXPECT_TRUE(d->keys().empty());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, UserDefaultsProblem::Kind::corruptFile);
  EXPECT_EQ(readRaw(problems[0].keptAsidePath), deep);
  EXPECT_TRUE(d->setInt("fresh", 1));
  d.reset();
  EXPECT_EQ(openSuite()->getInt("fresh"), 1);
}

// A writer killed before its rename leaves its temporary file; the next load removes those of dead writers.
TEST_F(UserDefaultsTest, LoadingRemovesTemporaryFilesOfWritersThatAreGone) {
  const std::string name = file().filename().string();
  const std::string self = std::to_string(::getpid());
  const std::string gone = "999999999";  // above any process id the kernel hands out
  for (const std::string& tmp : {name + ".tmp.Ab12Cd", name + ".tmp." + gone + ".Ab12Cd", name + ".tmp-" + gone + "-3",
                                 name + ".tmp." + self + ".Ab12Cd", name + ".tmp-" + self + "-3",
                                 std::string("other.json.tmp.Ab12Cd"), name + ".bak"}) {
    writeRaw(_dir / tmp, "partial");
  }
  writeRaw(file(), R"({"a": 1})");
  openSuite();
  std::vector<std::string> kept = {name, name + ".bak", name + ".tmp-" + self + "-3", name + ".tmp." + self + ".Ab12Cd",
                                   "other.json.tmp.Ab12Cd"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(dirEntries(), kept);
}

TEST_F(UserDefaultsTest, ASecondDamagedFileDoesNotReplaceTheFirstKeptCopy) {
  writeRaw(file(), "first{");
  openSuite().reset();
  writeRaw(file(), "second{");
  openSuite().reset();
  EXPECT_EQ(readRaw(file().string() + ".corrupt"), "first{");
  EXPECT_EQ(readRaw(file().string() + ".1.corrupt"), "second{");
}

TEST_F(UserDefaultsTest, UnreadableFileIsReportedAndMovedAside) {
  // A directory where the file belongs cannot be read as one, even by root.
  fs::create_directories(file() / "inner");
  auto d = openSuite();
  EXPECT_EQ(d->loadStatus(), UserDefaults::LoadStatus::unreadable);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, UserDefaultsProblem::Kind::unreadableFile);
  EXPECT_TRUE(fs::is_directory(problems[0].keptAsidePath / "inner"));
  EXPECT_TRUE(d->setBool("ok", true));
  EXPECT_TRUE(fs::is_regular_file(file()));
}

TEST_F(UserDefaultsTest, ADamagedFileThatCannotBeMovedAsideIsNeverOverwritten) {
  writeRaw(file(), "damaged{");
  // Every name it could be moved to is taken.
  writeRaw(file().string() + ".corrupt", "older");
  for (int n = 1; n < 1000; ++n) writeRaw(file().string() + "." + std::to_string(n) + ".corrupt", "older");

  auto d = openSuite();
  EXPECT_EQ(d->loadStatus(), UserDefaults::LoadStatus::corrupt);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[1].kind, UserDefaultsProblem::Kind::keepAsideFailed);

  problems.clear();
  EXPECT_FALSE(d->setInt("x", 1));
  EXPECT_EQ(d->getInt("x"), 1);  // held in memory
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, UserDefaultsProblem::Kind::writeFailed);
  EXPECT_EQ(readRaw(file()), "damaged{");

  // Once a name frees up, the next write moves the damaged file there and saves everything held.
  fs::remove(file().string() + ".corrupt");
  problems.clear();
  EXPECT_TRUE(d->setInt("y", 2));
  EXPECT_EQ(readRaw(file().string() + ".corrupt"), "damaged{");
  d.reset();
  auto reopened = openSuite();
  EXPECT_EQ(reopened->getInt("x"), 1);
  EXPECT_EQ(reopened->getInt("y"), 2);
}

TEST_F(UserDefaultsTest, FailedWriteKeepsTheValueAndIsSavedByTheNextWrite) {
  fs::path blocker = _dir / "blocker";
  writeRaw(blocker, "a file where the suite's folder should be");
  std::shared_ptr<UserDefaults> d;
  d = UserDefaults::suite(blocker / "sub", "standard", [&](const UserDefaultsProblem& p) {
    problems.push_back(p);
    if (d) (void)d->contains("a");  // the hook runs outside the store's lock
  });
  EXPECT_FALSE(d->setInt("a", 1));
  EXPECT_EQ(d->getInt("a"), 1);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, UserDefaultsProblem::Kind::writeFailed);

  fs::remove(blocker);
  EXPECT_TRUE(d->setInt("b", 2));
  fs::path path = d->file();
  d.reset();
  auto reopened = UserDefaults::open(path);
  EXPECT_EQ(reopened->getInt("a"), 1);
  EXPECT_EQ(reopened->getInt("b"), 2);
}

TEST_F(UserDefaultsTest, EntriesOfOtherShapesAreKeptUntouched) {
  writeRaw(file(), R"({"nested": {"a": [1, {"b": null}]}, "nothing": null, "mixed": ["a", 1], "big": 18446744073709551615, "n": 5})");
  auto d = openSuite();
  EXPECT_EQ(d->loadStatus(), UserDefaults::LoadStatus::ok);
  EXPECT_EQ(d->keys(), (std::vector<std::string>{"big", "mixed", "n", "nested", "nothing"}));
  EXPECT_FALSE(d->getStringList("mixed"));
  EXPECT_FALSE(d->getInt("big"));  // beyond int64
  EXPECT_FALSE(d->getString("nothing"));
  EXPECT_EQ(d->getInt("n"), 5);

  d->setBool("new", true);
  auto written = nlohmann::json::parse(readRaw(file()));
  EXPECT_EQ(written["nested"], nlohmann::json::parse(R"({"a": [1, {"b": null}]})"));
  EXPECT_EQ(written["big"].get<uint64_t>(), 18446744073709551615ull);
  EXPECT_TRUE(written["nothing"].is_null());
}

TEST_F(UserDefaultsTest, WritesLeaveOnlyTheSuiteFile) {
  auto d = openSuite();
  for (int i = 0; i < 20; ++i) d->setInt("k" + std::to_string(i), i);
  EXPECT_EQ(dirEntries(), std::vector<std::string>{"standard.json"});
  EXPECT_EQ(nlohmann::json::parse(readRaw(file())).size(), 20u);
}

TEST_F(UserDefaultsTest, ReloadSeesAChangeMadeByAnotherWriter) {
  auto d = openSuite();
  d->setInt("a", 1);
  writeRaw(file(), R"({"a": 7, "b": "other process"})");
  EXPECT_EQ(d->reload(), UserDefaults::LoadStatus::ok);
  EXPECT_EQ(d->getInt("a"), 7);
  EXPECT_EQ(d->getString("b"), "other process");
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
  auto d = openSuite();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        std::string key = "t" + std::to_string(t) + "." + std::to_string(i);
        d->setInt(key, i);
        EXPECT_EQ(d->getInt(key), i);
        (void)d->keys();
      }
    });
  }
  for (auto& th : threads) th.join();
  d.reset();
  EXPECT_EQ(openSuite()->keys().size(), 100u);
  EXPECT_TRUE(problems.empty());
}

}  // namespace
}  // namespace os
