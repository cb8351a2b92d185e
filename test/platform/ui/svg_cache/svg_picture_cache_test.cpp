// The SVG picture cache: least recently used eviction within its maximum (also when it shrinks), keys by source
// (text, bytes and a modified document share the serialised text), loads of assets shared while in flight, and
// failures reported once and never cached.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/runtime/event_loop.h"
#include "platform/ui/svg/svg_picture_cache.h"
#include "test/support/fake_async.h"

namespace ui::svg {
namespace {

SvgPictureRef blank() { return std::make_shared<SvgPicture>(nullptr); }

constexpr const char* kRect = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)"
                              R"(<rect id="r" width="20" height="10" fill="#ff0000"/></svg>)";

TEST(SvgPictureCache, EvictsTheLeastRecentlyUsedAndNeverHoldsMoreThanItsMaximum) {
  SvgPictureCache cache(3);
  struct Step {
    char op;  // p: put, g: get
    const char* key;
    bool hit;                            // for g
    std::vector<std::string> keysAfter;  // least recently used first
    size_t evictions;                    // in all, after the step
  };
  const Step steps[] = {
      {'p', "a", false, {"a"}, 0},
      {'p', "b", false, {"a", "b"}, 0},
      {'p', "c", false, {"a", "b", "c"}, 0},
      {'g', "a", true, {"b", "c", "a"}, 0},
      {'p', "d", false, {"c", "a", "d"}, 1},  // b was the least recently used
      {'g', "b", false, {"c", "a", "d"}, 1},
      {'p', "a", false, {"c", "d", "a"}, 1},  // replacing refreshes, evicts nothing
      {'p', "e", false, {"d", "a", "e"}, 2},
      {'g', "d", true, {"a", "e", "d"}, 2},
      {'p', "f", false, {"e", "d", "f"}, 3},
  };
  size_t hits = 0, misses = 0;
  for (const Step& s : steps) {
    if (s.op == 'p') {
      cache.put(s.key, blank());
    } else {
      EXPECT_EQ(cache.get(s.key) != nullptr, s.hit) << s.op << " " << s.key;
      ++(s.hit ? hits : misses);
    }
    EXPECT_EQ(cache.keys(), s.keysAfter) << "after " << s.op << " " << s.key;
    EXPECT_LE(cache.size(), cache.maximumSize());
    EXPECT_EQ(cache.stats().evictions, s.evictions) << "after " << s.op << " " << s.key;
  }
  EXPECT_EQ(cache.stats().hits, hits);
  EXPECT_EQ(cache.stats().misses, misses);
}

TEST(SvgPictureCache, HoldsFiveHundredByDefaultAndShrinkingEvictsAtOnce) {
  SvgPictureCache cache;
  EXPECT_EQ(cache.maximumSize(), 500u);
  EXPECT_EQ(SvgPictureCache::instance().maximumSize(), 500u);
  for (int i = 0; i < 501; ++i) cache.put(std::to_string(i), blank());
  EXPECT_EQ(cache.size(), 500u);
  EXPECT_FALSE(cache.contains("0"));
  EXPECT_TRUE(cache.contains("1"));

  cache.get("1");  // now the most recently used
  cache.setMaximumSize(2);
  EXPECT_EQ(cache.keys(), (std::vector<std::string>{"500", "1"}));
  EXPECT_EQ(cache.stats().evictions, 1u + 498u);
  cache.setMaximumSize(0);
  EXPECT_EQ(cache.size(), 0u);
  cache.put("x", blank());
  EXPECT_EQ(cache.size(), 0u) << "a cache of size zero keeps nothing";
  auto loaded = cache.putIfAbsent("y", blank);
  EXPECT_NE(loaded, nullptr) << "but still hands out what it loaded";
}

// Counts reads; every read takes a moment, so concurrent loads overlap.
class CountingBundle : public MemoryAssetBundle {
 public:
  std::optional<std::vector<uint8_t>> load(const std::string& key) const override {
    ++reads;
    return MemoryAssetBundle::load(key);
  }
  mutable std::atomic<int> reads = 0;
};

struct SvgCacheLoads : ::testing::Test {
  void SetUp() override {
    previousReporter = setAssetIssueReporter([this](const std::string& m) { reports.push_back(m); });
    bundle->put("icons/rect.svg", std::vector<uint8_t>(kRect, kRect + std::char_traits<char>::length(kRect)));
    bundle->put("icons/bad.svg", {'<', 's', 'v', 'g'});
  }
  void TearDown() override { setAssetIssueReporter(previousReporter); }
  rt::testing::FakeAsync fa;
  std::shared_ptr<CountingBundle> bundle = std::make_shared<CountingBundle>();
  std::vector<std::string> reports;
  AssetIssueReporter previousReporter;
  SvgPictureCache cache;
};

TEST_F(SvgCacheLoads, AnAssetIsReadOnceWhileInFlightAndThenServedFromTheCache) {
  auto source = SvgSource::asset("icons/rect.svg", bundle);
  auto first = cache.load(source);
  auto second = cache.load(source);
  EXPECT_FALSE(first.isCompleted()) << "the bytes are read on a worker";
  EXPECT_EQ(cache.getNow(source), nullptr);
  SvgPictureRef a = fa.run(first), b = fa.run(second);
  EXPECT_EQ(a, b);
  EXPECT_EQ(bundle->reads.load(), 1);
  ASSERT_TRUE(a->naturalSize());
  EXPECT_EQ(*a->naturalSize(), Size(20, 10));
  EXPECT_FALSE(a->picture().isNull());

  // Now a hit, at once, without another read.
  auto third = cache.load(source);
  EXPECT_TRUE(third.isCompleted());
  EXPECT_EQ(third.get(), a);
  EXPECT_EQ(cache.getNow(source), a);
  fa.run(cache.precache(source));
  EXPECT_EQ(bundle->reads.load(), 1);
  EXPECT_TRUE(reports.empty());

  // The same name in another bundle is another entry.
  auto other = std::make_shared<CountingBundle>();
  EXPECT_NE(SvgSource::asset("icons/rect.svg", other).cacheKey(), source.cacheKey());
}

TEST_F(SvgCacheLoads, MissingAndMalformedSourcesFailAreReportedOnceAndAreNotCached) {
  auto missing = SvgSource::asset("icons/gone.svg", bundle);
  EXPECT_THROW(fa.run(cache.load(missing)), SvgLoadError);
  EXPECT_THROW(fa.run(cache.load(missing)), SvgLoadError);
  fa.run(cache.precache(missing));  // completes: a warm-up does not fail
  EXPECT_EQ(bundle->reads.load(), 3) << "a failure is not cached";
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("icons/gone.svg"), std::string::npos);

  EXPECT_THROW(fa.run(cache.load(SvgSource::asset("icons/bad.svg", bundle))), SvgParseError);
  EXPECT_THROW(cache.getNow(SvgSource::string("not svg")), SvgParseError);
  EXPECT_THROW(fa.run(cache.load(SvgSource::file("/nonexistent/dir/x.svg"))), SvgLoadError);
  EXPECT_EQ(reports.size(), 4u);
  EXPECT_EQ(cache.size(), 0u);
}

TEST_F(SvgCacheLoads, TextBytesAndDocumentsShareTheSerialisedTextAsKey) {
  auto text = SvgSource::string(kRect);
  auto bytes = SvgSource::bytes(std::vector<uint8_t>(kRect, kRect + std::char_traits<char>::length(kRect)));
  EXPECT_EQ(text.cacheKey(), bytes.cacheKey());
  SvgPictureRef fromText = cache.getNow(text);
  EXPECT_EQ(cache.getNow(bytes), fromText);

  // A modified copy of the cached document is its own entry, keyed by what it now says; the original is intact.
  auto modified = fromText->document()->clone();
  modified->dom().find_node([](pugi::xml_node n) { return n.attribute("id").value() == std::string("r"); })
      .attribute("fill").set_value("#0000ff");
  auto docSource = SvgSource::document(modified);
  EXPECT_NE(docSource.cacheKey(), text.cacheKey());
  SvgPictureRef fromDoc = cache.getNow(docSource);
  EXPECT_NE(fromDoc, fromText);
  EXPECT_EQ(cache.getNow(SvgSource::string(modified->serialize())), fromDoc) << "parsing the text again is a hit";
  EXPECT_NE(fromText->document()->serialize().find("#ff0000"), std::string::npos);

  // Editing the caller's document after caching does not reach the cached copy.
  modified->dom().first_child().attribute("width").set_value("99");
  EXPECT_EQ(*cache.getNow(docSource)->naturalSize(), Size(20, 10));
  EXPECT_EQ(cache.size(), 2u);
}

}  // namespace
}  // namespace ui::svg
