#include "platform/ui/widgets/theme.h"

namespace ui {

TextTheme TextTheme::apply(const TextStyle::ApplyArgs& args) const {
  return {displayLarge.apply(args), headlineMedium.apply(args), titleMedium.apply(args),
          bodyLarge.apply(args),    bodyMedium.apply(args),     labelLarge.apply(args)};
}

namespace {

TextTheme baseTextTheme(Color text) {
  auto style = [text](double size, FontWeight weight) {
    TextStyle s;
    s.color = text;
    s.fontSize = size;
    s.fontWeight = weight;
    return s;
  };
  return {style(57, FontWeight::w400), style(28, FontWeight::w400), style(16, FontWeight::w500),
          style(16, FontWeight::w400), style(14, FontWeight::w400), style(14, FontWeight::w500)};
}

TextStyle under(const TextStyle& base, const TextStyle& own) { return base.merge(own); }

}  // namespace

ColorScheme ColorScheme::dark() {
  return {.brightness = Brightness::dark,
          .primary = Color(0xFF1E88E5),
          .onPrimary = Color(0xFFFFFFFF),
          .secondary = Color(0xFF03DAC6),
          .onSecondary = Color(0xFF000000),
          .background = Color(0xFF303030),
          .onBackground = Color(0xFFFFFFFF),
          .surface = Color(0xFF424242),
          .onSurface = Color(0xFFFFFFFF),
          .error = Color(0xFFCF6679),
          .onError = Color(0xFF000000),
          .outline = Color(0x1FFFFFFF)};
}

ThemeData ThemeData::light() { return from(ColorScheme::light()); }

ThemeData ThemeData::dark() { return from(ColorScheme::dark()); }

ThemeData ThemeData::from(const ColorScheme& scheme, std::optional<std::string> fontFamily) {
  ThemeData d;
  d.brightness = scheme.brightness;
  d.colorScheme = scheme;
  d.primaryColor = scheme.primary;
  d.scaffoldBackgroundColor = scheme.background;
  d.canvasColor = scheme.background;
  d.dividerColor = scheme.outline;
  d.fontFamily = std::move(fontFamily);
  return d.resolved();
}

ThemeData ThemeData::resolved() const {
  ThemeData out = *this;
  TextTheme base = baseTextTheme(colorScheme.onSurface);
  if (fontFamily) base = base.apply({.fontFamily = fontFamily});
  out.textTheme = {under(base.displayLarge, textTheme.displayLarge), under(base.headlineMedium, textTheme.headlineMedium),
                   under(base.titleMedium, textTheme.titleMedium),   under(base.bodyLarge, textTheme.bodyLarge),
                   under(base.bodyMedium, textTheme.bodyMedium),     under(base.labelLarge, textTheme.labelLarge)};
  return out;
}

const ThemeData& Theme::of(BuildContext& context) {
  if (auto* t = context.dependOnInheritedWidgetOfExactType<Theme>()) return t->data;
  static const ThemeData fallback = ThemeData::light();
  return fallback;
}

}  // namespace ui
