// The app-wide look handed down the tree: brightness, the primary colour, the scaffold's background and a few
// text styles. Theme::of(context) finds the nearest one (a light default when none is above) and rebuilds the
// caller when it changes.
#pragma once

#include <optional>

#include "platform/ui/painting/color.h"
#include "platform/ui/painting/text/text_style.h"
#include "platform/ui/widgets/framework.h"
#include "platform/ui/widgets/media_query.h"

namespace ui {

struct TextTheme {
  TextStyle displayLarge;
  TextStyle headlineMedium;
  TextStyle titleMedium;
  TextStyle bodyLarge;
  TextStyle bodyMedium;
  TextStyle labelLarge;
  // Each style with `style`'s set fields on top (a font family or colour for the whole theme).
  TextTheme apply(const TextStyle::ApplyArgs& args) const;
  bool operator==(const TextTheme&) const = default;
};

struct ThemeData {
  Brightness brightness = Brightness::light;
  Color primaryColor = Color(0xFF2196F3);
  Color scaffoldBackgroundColor = Color(0xFFFAFAFA);
  Color canvasColor = Color(0xFFFAFAFA);
  Color dividerColor = Color(0x1F000000);
  // Unset fields of each style get the colour the brightness calls for.
  TextTheme textTheme;
  std::optional<std::string> fontFamily;

  // The defaults for a brightness (dark text on light surfaces, or the reverse), with the text theme filled in.
  static ThemeData light();
  static ThemeData dark();
  // This theme with the text styles' unset fields filled from the brightness's colour and the font family.
  ThemeData resolved() const;
  bool operator==(const ThemeData&) const = default;
};

class Theme : public InheritedWidget {
 public:
  struct Args {
    Key key;
    ThemeData data;
    WidgetRef child;
  };
  explicit Theme(Args a) : InheritedWidget(std::move(a.key), std::move(a.child)), data(a.data.resolved()) {}
  // As given, with the text theme resolved.
  ThemeData data;

  // The nearest theme (its text theme resolved), or ThemeData::light() when none is above.
  static const ThemeData& of(BuildContext& context);
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return !(static_cast<const Theme&>(old).data == data);
  }
};

}  // namespace ui
