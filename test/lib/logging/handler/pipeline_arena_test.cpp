// The same entry through formatter, decorators and encoder, with fresh objects and with the pooled arena: the
// pooled objects, reused across entries, must give the same bytes.
#include <gtest/gtest.h>

#include "lib/logging/handler/decorator/decorator_pipeline.h"
#include "lib/logging/handler/encoder/ansi_encoder.h"
#include "lib/logging/handler/engine/arena.h"
#include "lib/logging/handler/formatter/log_formatter.h"

namespace direra::vexa {
namespace {

std::string render(LogPipelineFactory& factory, const LogFormatter& formatter,
                   const std::shared_ptr<const LogDecoratorList>& decorators, const LogEntry& entry) {
  auto document = factory.checkoutDocument();
  formatter.format(entry, *document, factory);
  DecoratorPipeline::of(decorators).apply(*document, entry, factory);
  auto context = factory.checkoutContext();
  AnsiEncoder().encode(*document, entry.level, *context, factory, 50);
  std::string text = context->toString();
  factory.release(std::move(context));
  releaseRecursive(std::move(document), factory);
  return text;
}

TEST(PipelineArenaTest, PooledObjectsGiveTheSameOutputAsFreshOnes) {
  auto decorators = std::make_shared<const LogDecoratorList>(LogDecoratorList{
      std::make_shared<StyleDecorator>(LegacyDarkTheme::instance()), std::make_shared<BoxDecorator>(),
      std::make_shared<HierarchyDepthPrefixDecorator>(), std::make_shared<PrefixDecorator>("» ")});
  std::vector<LogEntry> entries(3);
  entries[0].loggerName = "app.legacy.t";
  entries[0].message = "a message long enough to wrap inside the box, twice or more at this width";
  entries[0].level = LogLevel::warning;
  entries[0].context = LogContextMap{{"k", "v"}};
  entries[1].loggerName = "global";
  entries[1].message = "short";
  entries[1].error = std::make_exception_ptr(std::runtime_error("boom"));
  entries[2].loggerName = "x";
  entries[2].message = "tab\there";
  entries[2].stackTrace = StackTrace::fromString("#0 f\n#1 g");

  Arena& arena = Arena::instance();
  for (int round = 0; round < 3; ++round) {
    for (const LogFormatterPtr& formatter :
         {LogFormatterPtr(StructuredFormatter::instance()), LogFormatterPtr(PlainFormatter::instance())}) {
      for (const LogEntry& entry : entries) {
        EXPECT_EQ(render(arena, *formatter, decorators, entry),
                  render(StandardPipelineFactory::instance(), *formatter, decorators, entry))
            << formatter->typeName() << " " << entry.message << " round " << round;
      }
    }
  }
  EXPECT_GT(arena.pooledDocuments(), 0u);
}

}  // namespace
}  // namespace direra::vexa
