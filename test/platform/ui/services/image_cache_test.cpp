// The image cache: least recently used out under the entry and byte caps, one entry per provider key and decode
// size, one decode for concurrent requests, placeholders reported once and never cached.
#include "platform/ui/services/image_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "test/support/fake_async.h"

namespace ui {
namespace {

// Counts its decodes (on the worker) and decodes a 400 × 300 PNG.
class CountingImage final : public ImageProvider {
 public:
  explicit CountingImage(std::string key) : _key(std::move(key)) {}
  std::string cacheKey() const override { return _key; }
  ResolvedImage load(DecodeSize size) const override {
    ++decodes;
    static const std::vector<uint8_t> png = Image::filled(400, 300, Color(0xFF2080C0)).encodePng();
    return {Image::decode(png, size), 1.0, false, {}};
  }
  mutable std::atomic<int> decodes{0};

 private:
  std::string _key;
};

// Captures asset issues for one test.
struct ImageCacheTest : ::testing::Test {
  void SetUp() override {
    previous = setAssetIssueReporter([this](const std::string& m) { reports.push_back(m); });
  }
  void TearDown() override { setAssetIssueReporter(previous); }
  std::vector<std::string> reports;
  AssetIssueReporter previous;
};

TEST_F(ImageCacheTest, LeastRecentlyUsedGoesFirstUnderTheEntryAndByteCaps) {
  // A 10 × 10 image holds 400 bytes: the caps are three entries and four such images' bytes.
  ImageCache cache(3, 1600);
  auto image = [](int side) { return ResolvedImage{Image::filled(side, side, Color(0xFF000000)), 1.0, false, {}}; };
  using Stats = ImageCache::Stats;
  struct Step {
    const char* what;
    std::function<void()> act;
    Stats stats;  // inserts, hits, misses, evictions
    std::vector<std::string> present;
    size_t bytes;
  };
  auto has = [&](const std::string& key) { return cache.get(key, {}).has_value(); };
  const Step steps[] = {
      {"put a, b, c", [&] { for (auto k : {"a", "b", "c"}) cache.put(k, {}, image(10)); }, {3, 0, 0, 0}, {"a", "b", "c"}, 1200},
      {"a is used, so b is the oldest", [&] { EXPECT_TRUE(has("a")); cache.put("d", {}, image(10)); }, {4, 1, 0, 1}, {"a", "c", "d"}, 1200},
      {"b is gone", [&] { EXPECT_FALSE(has("b")); }, {4, 1, 1, 1}, {"a", "c", "d"}, 1200},
      {"a 1600-byte image pushes out all three", [&] { cache.put("e", {}, image(20)); }, {5, 1, 1, 4}, {"e"}, 1600},
      {"an image over the byte cap is not kept", [&] { cache.put("f", {}, image(30)); }, {5, 1, 1, 4}, {"e"}, 1600},
      {"putting a key again replaces it", [&] { cache.put("e", {}, image(10)); }, {6, 1, 1, 4}, {"e"}, 400},
      {"lowering the entry cap evicts at once", [&] {
         cache.put("g", {}, image(10));
         cache.setMaximumEntries(1);
       }, {7, 1, 1, 5}, {"g"}, 400},
  };
  for (const auto& step : steps) {
    step.act();
    Stats now = cache.stats();
    EXPECT_EQ(now, step.stats) << step.what << ": inserts " << now.inserts << " hits " << now.hits << " misses "
                               << now.misses << " evictions " << now.evictions;
    EXPECT_EQ(cache.entryCount(), step.present.size()) << step.what;
    EXPECT_EQ(cache.byteCount(), step.bytes) << step.what;
    for (const auto& key : step.present) EXPECT_TRUE(cache.contains(key, {})) << step.what << ": " << key;
  }
}

TEST_F(ImageCacheTest, TwoDecodeSizesAreTwoEntriesAndConcurrentRequestsDecodeOnce) {
  rt::testing::FakeAsync fa;
  ImageCache cache;
  auto provider = std::make_shared<CountingImage>("photo");
  auto small1 = cache.load(provider, {.width = 100});
  auto small2 = cache.load(provider, {.width = 100});
  auto full = cache.load(provider);
  EXPECT_TRUE(small1.sameAs(small2)) << "the second request joins the load in flight";
  EXPECT_EQ(cache.pendingLoads().size(), 2u);
  EXPECT_EQ(fa.run(small1).image.width(), 100);
  EXPECT_EQ(fa.run(small1).image.height(), 75);
  EXPECT_EQ(fa.run(full).image.width(), 400);
  EXPECT_EQ(provider->decodes, 2) << "one decode per decode size";
  EXPECT_EQ(cache.entryCount(), 2u);
  EXPECT_TRUE(cache.pendingLoads().empty());

  auto again = cache.load(std::make_shared<CountingImage>("photo"), {.width = 100});
  EXPECT_TRUE(again.isCompleted()) << "a cached image needs no load";
  EXPECT_EQ(cache.stats().hits, 1u);
  EXPECT_EQ(cache.evict("photo"), 2u);
  EXPECT_EQ(cache.entryCount(), 0u);
}

TEST_F(ImageCacheTest, AMissingImageIsAPlaceholderReportedOnceAndNotCached) {
  rt::testing::FakeAsync fa;
  ImageCache cache;
  auto bundle = std::make_shared<MemoryAssetBundle>();
  auto missing = std::make_shared<AssetImage>("assets/gone.png", bundle);
  for (int i = 0; i < 3; ++i) {
    ResolvedImage resolved = fa.run(cache.load(missing));
    EXPECT_TRUE(resolved.isPlaceholder);
    EXPECT_TRUE(resolved.image == placeholderImage());
  }
  EXPECT_EQ(cache.entryCount(), 0u) << "the asset may still arrive";
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("assets/gone.png"), std::string::npos);

  bundle->put("assets/gone.png", Image::filled(3, 2, Color(0xFF00FF00)).encodePng());
  EXPECT_EQ(fa.run(cache.load(missing)).image.width(), 3) << "once it is there, it loads";
}

TEST_F(ImageCacheTest, ALoadOutlivingItsCacheLeavesItAlone) {
  rt::testing::FakeAsync fa;
  auto provider = std::make_shared<CountingImage>("late");
  rt::Future<ResolvedImage> load;
  {
    ImageCache cache;
    load = cache.load(provider);
  }
  EXPECT_EQ(fa.run(load).image.width(), 400);
}

TEST_F(ImageCacheTest, PrecacheFillsTheSharedCache) {
  rt::testing::FakeAsync fa;
  imageCache().clear();
  auto provider = std::make_shared<CountingImage>("precached");
  auto done = precacheImage(provider, {.height = 30});
  EXPECT_FALSE(done.isCompleted());
  fa.run(done);
  auto cached = imageCache().get("precached", {.height = 30});
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->image.width(), 40);
  imageCache().clear();
}

}  // namespace
}  // namespace ui
