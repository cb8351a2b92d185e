#include "lib/logging/handler/target_handlers/console_handlers.h"

#include "lib/logging/core/log_theme.h"
#include "lib/logging/handler/decorator/log_decorator.h"
#include "lib/logging/handler/formatter/log_formatter.h"
#include "lib/logging/handler/sink/console_sink.h"

namespace direra::vexa {

HandlerPtr makeDefaultHandler() {
  return std::make_shared<Handler>(Handler::Args{
      .formatter = StructuredFormatter::instance(),
      .sink = std::make_shared<ConsoleSink>(ConsoleSink::Args{.allowSgr = false}),
      .decorators = std::make_shared<const LogDecoratorList>(
          LogDecoratorList{std::make_shared<BoxDecorator>(BoxBorderStyle::rounded)}),
  });
}

HandlerPtr makeAppConsoleHandler() {
  return std::make_shared<Handler>(Handler::Args{
      .formatter = StructuredFormatter::instance(),
      .sink = std::make_shared<ConsoleSink>(),
      .decorators = std::make_shared<const LogDecoratorList>(
          LogDecoratorList{std::make_shared<StyleDecorator>(LegacyDarkTheme::instance())}),
  });
}

}  // namespace direra::vexa
