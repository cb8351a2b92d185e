#include "platform/ui/widgets/theme.h"

namespace ui {

TextTheme TextTheme::apply(const TextStyle::ApplyArgs& args) const {
  return {displayLarge.apply(args), headlineMedium.apply(args), titleMedium.apply(args),
          bodyLarge.apply(args),    bodyMedium.apply(args),     labelLarge.apply(args)};
}

namespace {

TextTheme baseTextTheme(Brightness brightness) {
  Color text = brightness == Brightness::light ? Color(0xDD000000) : Color(0xFFFFFFFF);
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

ThemeData ThemeData::light() { return ThemeData{}.resolved(); }

ThemeData ThemeData::dark() {
  ThemeData d;
  d.brightness = Brightness::dark;
  d.primaryColor = Color(0xFF1E88E5);
  d.scaffoldBackgroundColor = Color(0xFF303030);
  d.canvasColor = Color(0xFF303030);
  d.dividerColor = Color(0x1FFFFFFF);
  return d.resolved();
}

ThemeData ThemeData::resolved() const {
  ThemeData out = *this;
  TextTheme base = baseTextTheme(brightness);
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
