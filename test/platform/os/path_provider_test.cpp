#include "platform/os/path_provider.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/os/atomic_file.h"
#include "platform/os/connectivity.h"

namespace os {
namespace {

class ScratchDir : public ::testing::Test {
 protected:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "direra-os-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
  }
  ~ScratchDir() override { std::filesystem::remove_all(root); }
  std::filesystem::path root;
};

TEST_F(ScratchDir, DirectoryProviderMakesTheContainerFolders) {
  DirectoryPathProvider provider(root / "app");
  EXPECT_EQ(provider.documentsDirectory(), root / "app" / "Documents");
  EXPECT_TRUE(std::filesystem::is_directory(root / "app" / "Documents"));
  EXPECT_TRUE(std::filesystem::is_directory(provider.temporaryDirectory()));
  EXPECT_THROW(NullPathProvider().documentsDirectory(), NoAppDirectoryError);
}

TEST_F(ScratchDir, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaryFiles) {
  auto file = root / "queue.json";
  EXPECT_EQ(readFileIfExists(file), std::nullopt);
  writeFileAtomically(file, "first, longer content");
  writeFileAtomically(file, "second");
  EXPECT_EQ(readFileIfExists(file), "second");
  int count = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(root)) ++count;
  EXPECT_EQ(count, 1);
  EXPECT_THROW(writeFileAtomically(root / "missing-dir" / "x.json", "x"), std::system_error);
}

TEST(SystemConnectivity, AlwaysAnswersAtLeastOneKind) {
  auto results = SystemConnectivity().checkConnectivity();
  ASSERT_FALSE(results.empty());
  if (results.size() > 1) {
    EXPECT_EQ(std::count(results.begin(), results.end(), ConnectivityResult::none), 0);
  }
}

}  // namespace
}  // namespace os
