#include <gtest/gtest.h>

#include "lib/logging/logger/logger.h"
#include "test/support/log_capture.h"

namespace direra::vexa {
namespace {

using test_support::PrintCapture;
using test_support::RecordingHandler;

// A handler writing to a sink object it may share with another handler.
class SinkSharingHandler : public RecordingHandler {
 public:
  explicit SinkSharingHandler(const void* sink) : _sink(sink) {}
  const void* sink() const override { return _sink; }

 private:
  const void* _sink;
};

std::string invalidNameMessage(const std::string& lowered) {
  return "Logger name must be strictly alphanumeric (with underscores) and separated by dots (e.g. "
         "\"app.ui.widget\"). Invalid name: \"" + lowered + "\"";
}

TEST(LoggerRegistry, NamesAreLowercasedAndValidated) {
  EXPECT_EQ(Logger::get("Reg_Names.Legacy.X").name(), "reg_names.legacy.x");
  EXPECT_TRUE(LoggerCache::configOf("reg_names.legacy.x").has_value());
  EXPECT_EQ(Logger::get("").name(), "global");
  EXPECT_EQ(Logger::get().name(), "global");

  for (const std::string bad : {"reg_names..x", "reg_names.x-y", "reg_names. x", ".reg", "reg.", "Reg.Ü"}) {
    SCOPED_TRACE(bad);
    try {
      Logger::get(bad);
      ADD_FAILURE() << "accepted";
    } catch (const ArgumentError& e) {
      std::string lowered = bad;
      for (char& c : lowered) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      EXPECT_EQ(std::string(e.what()), invalidNameMessage(lowered));
      EXPECT_EQ(e.argumentName(), "name");
      EXPECT_EQ(e.invalidValue(), bad);
    }
  }
}

TEST(LoggerRegistry, DeepNamesWarnOnce) {
  PrintCapture printed;
  Logger::get("d1.d2.d3.d4.d5.d6.d7.d8.d9.d10");
  EXPECT_TRUE(printed.lines().empty());
  Logger::get("d1.d2.d3.d4.d5.d6.d7.d8.d9.d10.d11");
  Logger::get("d1.d2.d3.d4.d5.d6.d7.d8.d9.d10.d11");
  EXPECT_EQ(printed.lines(),
            std::vector<std::string>{
                "[vexa-internal] [WARNING]: Logger hierarchy depth for \"d1.d2.d3.d4.d5.d6.d7.d8.d9.d10.d11\" is 11, "
                "which exceeds the maximum recommended threshold of 10. Deep logger hierarchies can cause performance "
                "degradation or stack overflows during configuration resolution."});
}

TEST(LoggerRegistry, DeepNamesConfiguredFirstWarnOnceWhenFetched) {
  const std::string configured = "c1.c2.c3.c4.c5.c6.c7.c8.c9.c10.c11";
  const std::string configuredTogether = "m1.m2.m3.m4.m5.m6.m7.m8.m9.m10.m11.m12";
  auto warning = [](const std::string& name, int depth) {
    return "[vexa-internal] [WARNING]: Logger hierarchy depth for \"" + name + "\" is " + std::to_string(depth) +
           ", which exceeds the maximum recommended threshold of 10. Deep logger hierarchies can cause "
           "performance degradation or stack overflows during configuration resolution.";
  };
  PrintCapture printed;
  auto handler = std::make_shared<RecordingHandler>();
  Logger::configure(configured, {handler});
  LoggerConfig config;
  config.handlers = std::vector<HandlerPtr>{handler};
  Logger::configureMultiple({{configuredTogether, config}});
  EXPECT_TRUE(printed.lines().empty());

  for (const auto& name : {configured, configuredTogether}) {
    Logger::get(name);
    Logger::get(name);
  }
  EXPECT_EQ(printed.lines(), (std::vector<std::string>{warning(configured, 11), warning(configuredTogether, 12)}));
}

TEST(LoggerRegistry, ReconfiguringBumpsVersionResolvesDescendantsAndKeepsHandlersInUse) {
  auto a = std::make_shared<RecordingHandler>();
  auto b = std::make_shared<RecordingHandler>();
  Logger::configure("reg_versions", {a});
  EXPECT_EQ(LoggerCache::configOf("reg_versions")->version, 1);
  EXPECT_FALSE(LoggerCache::configOf("reg_versions")->implicit);
  EXPECT_EQ(LoggerCache::handlers("reg_versions.legacy.x"), std::vector<HandlerPtr>{a});
  EXPECT_TRUE(LoggerCache::isCached("reg_versions.legacy.x"));

  Logger::configure("reg_versions", {a, b});
  EXPECT_EQ(LoggerCache::configOf("reg_versions")->version, 2);
  EXPECT_FALSE(LoggerCache::isCached("reg_versions.legacy.x"));
  EXPECT_EQ(LoggerCache::handlers("reg_versions.legacy.x"), (std::vector<HandlerPtr>{a, b}));
  EXPECT_EQ(a->disposals, 0);

  // The same list again: nothing changes, nothing is invalidated or disposed.
  Logger::configure("reg_versions", {a, b});
  EXPECT_EQ(LoggerCache::configOf("reg_versions")->version, 2);
  EXPECT_TRUE(LoggerCache::isCached("reg_versions.legacy.x"));
  EXPECT_EQ(a->disposals + b->disposals, 0);

  // An implicit name touched by configure without a change becomes explicit at its version.
  Logger::get("reg_versions.touched");
  EXPECT_TRUE(LoggerCache::configOf("reg_versions.touched")->implicit);
  Logger::configureMultiple({{"reg_versions.touched", LoggerConfig{}}});
  EXPECT_FALSE(LoggerCache::configOf("reg_versions.touched")->implicit);
  EXPECT_EQ(LoggerCache::configOf("reg_versions.touched")->version, 0);
}

TEST(LoggerRegistry, ReplacedHandlersAreDisposedUnlessStillUsed) {
  auto a = std::make_shared<RecordingHandler>();
  auto b = std::make_shared<RecordingHandler>();
  Logger::configure("reg_orphans", {a});
  Logger::configure("reg_orphans", {b});
  EXPECT_EQ(a->disposals, 1);
  EXPECT_EQ(b->disposals, 0);

  // Still listed by another name: kept.
  auto c = std::make_shared<RecordingHandler>();
  Logger::configure("reg_orphans.other", {c});
  Logger::configure("reg_orphans", {c});
  Logger::configure("reg_orphans", {b});
  EXPECT_EQ(c->disposals, 0);

  // Sharing its sink with a listed handler: kept as well.
  int sharedSink = 0;
  auto d = std::make_shared<SinkSharingHandler>(&sharedSink);
  auto e = std::make_shared<SinkSharingHandler>(&sharedSink);
  Logger::configure("reg_orphans.shared", {d});
  Logger::configure("reg_orphans.shared2", {e});
  Logger::configure("reg_orphans.shared", {b});
  EXPECT_EQ(d->disposals, 0);
}

TEST(LoggerRegistry, EmptyHandlerListThrowsBeforeAnythingChanges) {
  auto a = std::make_shared<RecordingHandler>();
  LoggerConfig valid;
  valid.handlers = std::vector<HandlerPtr>{a};
  LoggerConfig empty;
  empty.handlers = std::vector<HandlerPtr>{};
  try {
    Logger::configureMultiple({{"reg_empty.first", valid}, {"Reg_Empty.Second", empty}});
    ADD_FAILURE() << "accepted";
  } catch (const ArgumentError& e) {
    EXPECT_EQ(std::string(e.what()), "Handlers list cannot be empty for logger \"Reg_Empty.Second\"");
    EXPECT_EQ(e.argumentName(), "handlers");
  }
  EXPECT_FALSE(LoggerCache::configOf("reg_empty.first").has_value());

  // An invalid name anywhere in the map also leaves everything as it was.
  EXPECT_THROW(Logger::configureMultiple({{"reg_empty.first", valid}, {"bad name", valid}}), ArgumentError);
  EXPECT_FALSE(LoggerCache::configOf("reg_empty.first").has_value());
}

TEST(LoggerRegistry, ResolutionTakesTheNearestSettingOnThePath) {
  auto a = std::make_shared<RecordingHandler>();
  auto b = std::make_shared<RecordingHandler>();
  // A name with no configured ancestor: the default console handler, origins on.
  EXPECT_EQ(LoggerCache::handlers("reg_resolve_none.x"), std::vector<HandlerPtr>{Logger::defaultHandler()});
  EXPECT_TRUE(LoggerCache::includeOrigin("reg_resolve_none.x"));

  Logger::configure("reg_resolve", {a}, false);
  LoggerConfig middle;
  middle.includeOrigin = true;
  Logger::configureMultiple({{"reg_resolve.mid.low", middle}});
  Logger::configure("reg_resolve.mid", {b});
  // handlers from "reg_resolve.mid", origin from the name itself; an unregistered path name is skipped
  EXPECT_EQ(LoggerCache::handlers("reg_resolve.mid.low"), std::vector<HandlerPtr>{b});
  EXPECT_TRUE(LoggerCache::includeOrigin("reg_resolve.mid.low"));
  EXPECT_FALSE(LoggerCache::includeOrigin("reg_resolve.other.deep.name"));
  EXPECT_EQ(LoggerCache::handlers("reg_resolve.other.deep.name"), std::vector<HandlerPtr>{a});

  // Fixed settings of this system.
  EXPECT_EQ(LoggerCache::logLevel("reg_resolve.x"), LogLevel::debug);
  EXPECT_TRUE(LoggerCache::enabled("reg_resolve.x"));
  EXPECT_FALSE(LoggerCache::includeFileLineInHeader("reg_resolve.x"));
  EXPECT_EQ(LoggerCache::stackMethodCount("reg_resolve.x"), (std::array<int, 5>{0, 0, 0, 2, 8}));
  EXPECT_EQ(LoggerCache::timestamp("reg_resolve.x").formatter().pattern(), "yyyy.MMM.dd Z HH:mm:ss.SSS");
  EXPECT_EQ(LoggerCache::stackTraceParser("reg_resolve.x"), StackTraceParser({"vexa", "ui"}));

  // An explicit invalidation drops the name and everything below it.
  LoggerCache::invalidateMultiple({"reg_resolve.mid"});
  EXPECT_FALSE(LoggerCache::isCached("reg_resolve.mid.low"));
  EXPECT_TRUE(LoggerCache::isCached("reg_resolve.other.deep.name"));
}

TEST(LoggerRegistry, FlushReachesEveryHandlerInUseAndReportsFailures) {
  auto a = std::make_shared<RecordingHandler>();
  Logger::configure("reg_flush", {a});
  Logger::flush();
  EXPECT_EQ(a->flushes, 1);

  class FailingFlush : public RecordingHandler {
   public:
    void flush() override { throw std::runtime_error("disk gone"); }
  };
  auto failing = std::make_shared<FailingFlush>();
  Logger::configure("reg_flush.failing", {failing});
  EXPECT_THROW(Logger::flush(), std::runtime_error);
  EXPECT_EQ(a->flushes, 2);  // flushed although another failed
  Logger::configure("reg_flush.failing", {a});
}

}  // namespace
}  // namespace direra::vexa
