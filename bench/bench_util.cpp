// The shared utilities on hot paths: today's app day (asked on every rebuild and record key), date texts,
// the stable hash, and the search engine over a 10,000-entry list (typing in a search field).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lib/util/date_format.h"
#include "lib/util/datetime.h"
#include "lib/util/random.h"
#include "lib/util/search_engine.h"

namespace {

void BM_GetTodaysDate(benchmark::State& state) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  for (auto _ : state) benchmark::DoNotOptimize(direra::getTodaysDate());
}
BENCHMARK(BM_GetTodaysDate);

void BM_GetCurrentTime(benchmark::State& state) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  for (auto _ : state) benchmark::DoNotOptimize(direra::getCurrentTime());
}
BENCHMARK(BM_GetCurrentTime);

void BM_ToMarluneDateString(benchmark::State& state) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  const rt::DateTime day(2024, 3, 31, 1);
  for (auto _ : state) benchmark::DoNotOptimize(direra::toMarluneDateString(day));
}
BENCHMARK(BM_ToMarluneDateString);

void BM_ToMarluneDateTimeString(benchmark::State& state) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  const rt::DateTime t(2024, 3, 31, 15, 4, 5);
  for (auto _ : state) benchmark::DoNotOptimize(direra::toMarluneDateTimeString(t));
}
BENCHMARK(BM_ToMarluneDateTimeString);

void BM_StableStringHash(benchmark::State& state) {
  const std::string text = "Kiwi \xF0\x9F\x90\xA6 the little bird";
  for (auto _ : state) benchmark::DoNotOptimize(direra::stableStringHash(text));
}
BENCHMARK(BM_StableStringHash);

// 10,000 entries of two to five words from a 600-word vocabulary, drawn from a fixed seed.
std::vector<std::string> corpus() {
  static const std::vector<std::string> texts = [] {
    const char* syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "to", "vi", "pe", "da", "gu", "ri",
                               "fo", "ha", "je", "wu", "zo", "be", "ci", "ty"};
    std::vector<std::string> words;
    for (const char* a : syllables) {
      for (const char* b : syllables) {
        for (const char* c : {"", "n", "ss"}) {
          if (words.size() < 600) words.push_back(std::string(a) + b + c);
        }
      }
    }
    direra::SeededRandom random(20240315);
    std::vector<std::string> out;
    out.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
      std::string text;
      const int count = 2 + random.nextInt(4);
      for (int w = 0; w < count; ++w) {
        if (w) text += (random.nextInt(5) == 0) ? " the " : " ";
        text += words[static_cast<size_t>(random.nextInt(static_cast<int>(words.size())))];
      }
      out.push_back(std::move(text));
    }
    return out;
  }();
  return texts;
}

const std::function<std::string(const std::string&)> identity = [](const std::string& s) { return s; };

void BM_SearchEngineBuild10k(benchmark::State& state) {
  const auto texts = corpus();
  for (auto _ : state) {
    direra::SearchEngine<std::string> engine(texts, identity);
    benchmark::DoNotOptimize(engine.items().size());
  }
}
BENCHMARK(BM_SearchEngineBuild10k)->Unit(benchmark::kMillisecond);

void BM_SearchEngineQuery10k(benchmark::State& state, const char* query) {
  const direra::SearchEngine<std::string> engine(corpus(), identity);
  size_t hits = 0;
  for (auto _ : state) {
    const auto results = engine.query(query);
    hits = results.size();
    benchmark::DoNotOptimize(results.data());
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK_CAPTURE(BM_SearchEngineQuery10k, one_letter_prefix, "k")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchEngineQuery10k, word_prefix, "kalo")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchEngineQuery10k, two_words, "kalo mine")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchEngineQuery10k, no_match, "xyz")->Unit(benchmark::kMicrosecond);

}  // namespace
