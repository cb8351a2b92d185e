// The app-wide look handed down the tree: brightness, the colour scheme a screen paints with (background,
// surfaces and the text on them), the scaffold's background and a few text styles. Theme::of(context) finds
// the nearest one (a light default when none is above) and rebuilds the caller when it changes.
#pragma once

#include <optional>

#include "platform/ui/painting/color.h"
#include "platform/ui/painting/text/text_style.h"
#include "platform/ui/widgets/framework.h"
#include "platform/ui/widgets/media_query.h"

namespace ui {

// Which of an app's themes shows: the one for the screen's brightness, or always the light or the dark one.
enum class ThemeMode { system, light, dark };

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

// The colours a screen needs, each with the colour of what is drawn on it ("on" colours): text and icons on
// the background, on surfaces (cards, sheets, bars), on the primary colour and on errors.
struct ColorScheme {
  Brightness brightness = Brightness::light;
  Color primary = Color(0xFF2196F3);
  Color onPrimary = Color(0xFFFFFFFF);
  Color secondary = Color(0xFF03DAC6);
  Color onSecondary = Color(0xFF000000);
  // Behind the screens (the scaffold).
  Color background = Color(0xFFFAFAFA);
  Color onBackground = Color(0xDD000000);
  // Cards, sheets, dialogs and bars.
  Color surface = Color(0xFFFFFFFF);
  Color onSurface = Color(0xDD000000);
  Color error = Color(0xFFB00020);
  Color onError = Color(0xFFFFFFFF);
  // Dividers and hairline borders.
  Color outline = Color(0x1F000000);

  static ColorScheme light() { return {}; }
  static ColorScheme dark();
  bool operator==(const ColorScheme&) const = default;
};

struct ThemeData {
  Brightness brightness = Brightness::light;
  ColorScheme colorScheme;
  Color primaryColor = Color(0xFF2196F3);
  Color scaffoldBackgroundColor = Color(0xFFFAFAFA);
  Color canvasColor = Color(0xFFFAFAFA);
  Color dividerColor = Color(0x1F000000);
  // Unset fields of each style get the scheme's on-surface colour and the font family. bodyMedium is the
  // default text style under the app shell.
  TextTheme textTheme;
  std::optional<std::string> fontFamily;

  // The defaults for a brightness (dark text on light surfaces, or the reverse), with the text theme filled in.
  static ThemeData light();
  static ThemeData dark();
  // A theme whose brightness, primary colour, scaffold, canvas and divider colours come from the scheme.
  static ThemeData from(const ColorScheme& scheme, std::optional<std::string> fontFamily = std::nullopt);
  // This theme with the text styles' unset fields filled from the scheme's on-surface colour and the font family.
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
