#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "lib/util/collections.h"
#include "lib/util/lru_cache.h"
#include "lib/util/result.h"

namespace direra {
namespace {

TEST(LRUCacheTest, EvictsTheLeastRecentlyUsed) {
  LRUCache<int> cache(2);
  cache.put("a", 1);
  cache.put("b", 2);
  EXPECT_EQ(cache.get("a"), 1);  // a is now the most recent
  cache.put("c", 3);             // evicts b
  EXPECT_EQ(cache.get("b"), std::nullopt);
  EXPECT_EQ(cache.get("a"), 1);
  EXPECT_EQ(cache.get("c"), 3);
  cache.put("a", 10);  // replaces, no eviction, most recent
  EXPECT_EQ(cache.size(), 2u);
  cache.put("d", 4);  // evicts c
  EXPECT_FALSE(cache.contains("c"));
  EXPECT_EQ(cache.get("a"), 10);
  EXPECT_TRUE(cache.remove("a"));
  EXPECT_FALSE(cache.remove("a"));
  cache.put("e", 5);  // room again: d stays
  EXPECT_EQ(cache.get("d"), 4);
  EXPECT_THROW(LRUCache<int>(0), std::invalid_argument);
}

TEST(CollectionsTest, SetEqualsAndFirstWhereOrNull) {
  const std::set<std::string> a = {"x", "y"};
  EXPECT_TRUE(setEquals(a, a));
  EXPECT_TRUE(setEquals(std::unordered_set<int>{1, 2, 3}, std::unordered_set<int>{3, 2, 1}));
  EXPECT_FALSE(setEquals(std::set<int>{1, 2}, std::set<int>{1, 2, 3}));
  EXPECT_FALSE(setEquals(std::set<int>{1, 2}, std::set<int>{1, 3}));
  EXPECT_TRUE(setEquals(std::set<int>{}, std::set<int>{}));

  const std::vector<int> numbers = {1, 4, 6, 7};
  EXPECT_EQ(firstWhereOrNull(numbers, [](int n) { return n % 2 == 0; }), 4);
  EXPECT_EQ(firstWhereOrNull(numbers, [](int n) { return n > 10; }), std::nullopt);
}

Result<int> parsePositive(const std::string& text) {
  try {
    const int n = std::stoi(text);
    if (n <= 0) return Failure::message("not positive: " + text);
    return Success(n);
  } catch (...) {
    return Failure::current();
  }
}

TEST(ResultTest, SuccessFailureAndFlatMap) {
  const Result<int> ok = parsePositive("21");
  ASSERT_TRUE(ok.isSuccess());
  EXPECT_EQ(ok.getOrThrow(), 21);
  EXPECT_EQ(ok.failure(), nullptr);

  const Result<int> bad = parsePositive("-3");
  ASSERT_TRUE(bad.isFailure());
  EXPECT_EQ(bad.failure()->describe(), "not positive: -3");
  EXPECT_TRUE(bad.failure()->stackTrace.has_value());
  EXPECT_THROW(bad.getOrThrow(), std::runtime_error);

  const Result<int> thrown = parsePositive("abc");
  EXPECT_THROW(thrown.getOrThrow(), std::invalid_argument);  // the original error, rethrown

  auto twice = [](int n) -> Result<int> { return Success(n * 2); };
  EXPECT_EQ(ok.flatMap(twice).getOrThrow(), 42);
  EXPECT_TRUE(bad.flatMap(twice).isFailure());
  EXPECT_EQ(bad.flatMap(twice).failure()->describe(), "not positive: -3");

  const Result<void> done = Success();
  EXPECT_TRUE(done.isSuccess());
  EXPECT_NO_THROW(done.getOrThrow());
  EXPECT_EQ(done.flatMap([]() -> Result<int> { return Success(7); }).getOrThrow(), 7);
  const Result<void> failed = Failure::message("sync failed");
  EXPECT_THROW(failed.getOrThrow(), std::runtime_error);

  const Either<int, std::string> left = Left(3);
  const Either<int, std::string> right = Right(std::string("stream"));
  EXPECT_EQ(std::get<Left<int>>(left).value, 3);
  EXPECT_EQ(std::get<Right<std::string>>(right).value, "stream");
}

}  // namespace
}  // namespace direra
