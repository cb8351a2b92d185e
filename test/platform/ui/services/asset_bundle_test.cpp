// The app's asset bundle: its two roots, refused keys, reads on a background worker, and the text cache.
#include "platform/ui/services/asset_bundle.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "test/support/fake_async.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A scratch folder holding an assets folder, a download root and a secret beside them; captures asset issues.
struct AppBundleTest : ::testing::Test {
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "direra-assets-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    dir = pattern;
    writeFile(dir / "assets" / "tables" / "t.txt", "first");
    writeFile(dir / "downloads" / "x.svg", "<svg/>");
    writeFile(dir / "secret", "do not read");
    bundle = std::make_shared<AppAssetBundle>(dir / "assets");
    previousReporter = setAssetIssueReporter([this](const std::string& m) { reports.push_back(m); });
    previousDownloadRoot = downloadedAssetsRoot();
    setDownloadedAssetsRoot(std::nullopt);
  }
  void TearDown() override {
    setAssetIssueReporter(previousReporter);
    setDownloadedAssetsRoot(previousDownloadRoot);
    fs::remove_all(dir);
  }
  fs::path dir;
  std::shared_ptr<AppAssetBundle> bundle;
  std::vector<std::string> reports;
  AssetIssueReporter previousReporter;
  std::optional<fs::path> previousDownloadRoot;
};

TEST_F(AppBundleTest, KeysReadFromTheirRootAndDownloadsOnlyOnceARootIsSet) {
  rt::testing::FakeAsync fa;
  EXPECT_EQ(bundle->loadString("assets/tables/t.txt"), "first");
  EXPECT_FALSE(bundle->load("downloaded_assets/x.svg")) << "no download root yet";
  EXPECT_FALSE(fa.run(bundle->loadAsync("downloaded_assets/x.svg")));

  setDownloadedAssetsRoot(dir / "downloads");
  EXPECT_EQ(bundle->fileFor("downloaded_assets/x.svg"), dir / "downloads" / "x.svg");
  EXPECT_EQ(bundle->loadString("downloaded_assets/x.svg"), "<svg/>");
  auto bytes = fa.run(bundle->loadAsync("downloaded_assets/x.svg"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "<svg/>");

  EXPECT_FALSE(bundle->load("assets/missing.png"));
  EXPECT_FALSE(bundle->load("secret")) << "a key outside both roots names nothing";
  EXPECT_TRUE(reports.empty()) << "a plain missing asset is for its user to report";
}

TEST_F(AppBundleTest, KeysThatCouldLeaveTheirRootAreRefusedAndReported) {
  rt::testing::FakeAsync fa;
  setDownloadedAssetsRoot(dir / "downloads");
  const std::string refused[] = {"assets/../secret", "downloaded_assets/../secret", "/etc/passwd",
                                 "assets\\x",        "assets/tables/..",            ""};
  for (const auto& key : refused) {
    EXPECT_TRUE(assetKeyProblem(key)) << key;
    EXPECT_FALSE(bundle->load(key)) << key;
    EXPECT_FALSE(fa.run(bundle->loadAsync(key))) << key;
    EXPECT_FALSE(bundle->fileFor(key)) << key;
  }
  ASSERT_EQ(reports.size(), std::size(refused)) << "each refused key is reported once, however often it is read";
  EXPECT_NE(reports[0].find("assets/../secret"), std::string::npos);
  for (const char* fine : {"assets/a..b.png", "assets/..hidden", "assets/./x"}) EXPECT_FALSE(assetKeyProblem(fine)) << fine;
}

TEST_F(AppBundleTest, TextIsCachedUntilItsKeyIsEvicted) {
  rt::testing::FakeAsync fa;
  const fs::path file = dir / "assets" / "tables" / "t.txt";
  EXPECT_EQ(fa.run(bundle->loadStringAsync("assets/tables/t.txt")), "first");
  writeFile(file, "second");
  EXPECT_EQ(bundle->loadString("assets/tables/t.txt"), "first") << "served from the cache";
  EXPECT_EQ(fa.run(bundle->loadStringAsync("assets/tables/t.txt")), "first");
  EXPECT_EQ(bundle->loadString("assets/tables/t.txt", /*cache=*/false), "second");

  bundle->evict("assets/tables/t.txt");
  EXPECT_EQ(fa.run(bundle->loadStringAsync("assets/tables/t.txt")), "second");
  writeFile(file, "third");
  EXPECT_EQ(bundle->loadString("assets/tables/t.txt"), "second");
  bundle->clearTextCache();
  EXPECT_EQ(bundle->loadString("assets/tables/t.txt"), "third");

  // A missing key is not remembered: it reads once it exists.
  EXPECT_FALSE(bundle->loadString("assets/later.txt"));
  writeFile(dir / "assets" / "later.txt", "here");
  EXPECT_EQ(fa.run(bundle->loadStringAsync("assets/later.txt")), "here");
}

TEST(AppAssetBundleRoot, TheAssetsFolderComesFromTheEnvironmentOrTheProject) {
  const char* before = std::getenv("DIRERA_ASSETS_DIR");
  std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("DIRERA_ASSETS_DIR", "/opt/direra/assets", 1);
  EXPECT_EQ(defaultAssetsDirectory(), fs::path("/opt/direra/assets"));
  ::unsetenv("DIRERA_ASSETS_DIR");
  fs::path found = defaultAssetsDirectory();
  EXPECT_EQ(found.filename(), "assets");
  EXPECT_TRUE(fs::exists(found.parent_path() / "CMakeLists.txt")) << found;
  if (saved) ::setenv("DIRERA_ASSETS_DIR", saved->c_str(), 1);
}

TEST(AssetBundleAsync, ABundleNotHeldBySharedPointerStillLoads) {
  rt::testing::FakeAsync fa;
  MemoryAssetBundle local;
  local.put("k", {'v'});
  auto bytes = fa.run(local.loadAsync("k"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 1u);
  EXPECT_EQ(fa.run(local.loadStringAsync("k")), "v");
  EXPECT_FALSE(fa.run(local.loadStringAsync("nope")));
}

}  // namespace
}  // namespace ui
