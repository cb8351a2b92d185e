#include "platform/foundation/set_aside_name.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace foundation {
namespace {

namespace fs = std::filesystem;

class SetAsideNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "set_aside_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir;
};

TEST_F(SetAsideNameTest, CopiesMadeWithTheSameStampNeverReplaceEachOther) {
  const auto file = dir / "queue.json";
  const auto form = stampedSetAside(".corrupt-", "1700000000123");
  std::vector<fs::path> kept;
  for (int i = 0; i < 3; ++i) {
    write(file, "copy " + std::to_string(i));
    kept.push_back(moveAside(file, form));
  }
  EXPECT_EQ(kept, (std::vector<fs::path>{dir / "queue.json.corrupt-1700000000123",
                                         dir / "queue.json.corrupt-1700000000123-1",
                                         dir / "queue.json.corrupt-1700000000123-2"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read(kept[i]), "copy " + std::to_string(i));
  EXPECT_FALSE(fs::exists(file));

  // A claimed name is taken on disk at once, so the next claim or move cannot land on it.
  auto claimed = claimSetAsideName(file, form);
  EXPECT_EQ(claimed, dir / "queue.json.corrupt-1700000000123-3");
  EXPECT_TRUE(fs::is_regular_file(claimed));
  write(file, "copy 4");
  EXPECT_EQ(moveAside(file, form), dir / "queue.json.corrupt-1700000000123-4");
}

TEST_F(SetAsideNameTest, FailuresLeaveTheFileInPlace) {
  const auto file = dir / "box.hive";
  const SetAsideForm form = [](int n) { return ".damaged-" + std::to_string(n + 1); };
  EXPECT_THROW(moveAside(file, form), std::system_error);  // nothing to move
  write(file, "data");
  for (int n = 1; n <= 1000; ++n) write(dir / ("box.hive.damaged-" + std::to_string(n)), "older");
  EXPECT_THROW(moveAside(file, form), std::system_error);
  EXPECT_THROW(claimSetAsideName(file, form), std::system_error);
  EXPECT_EQ(read(file), "data");
  EXPECT_EQ(read(dir / "box.hive.damaged-1"), "older");
}

}  // namespace
}  // namespace foundation
