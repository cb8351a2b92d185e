// Screen data every widget can read: size, pixel ratio, safe-area padding, keyboard insets, text scale,
// brightness and accessibility settings; and the reading direction. Lookups that name one aspect rebuild the
// caller only when that aspect changes.
#pragma once

#include <optional>

#include "platform/ui/painting/text/text_scaler.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

enum class Brightness { dark, light };

struct MediaQueryData {
  Size size = Size(375, 812);
  double devicePixelRatio = 3.0;
  TextScaler textScaler = TextScaler::noScaling();
  Brightness platformBrightness = Brightness::light;
  // Parts of the screen covered by system UI (notch, home indicator): content should avoid them.
  EdgeInsets padding;
  // The same, before the keyboard is subtracted.
  EdgeInsets viewPadding;
  // Parts of the screen covered by the keyboard.
  EdgeInsets viewInsets;
  bool alwaysUse24HourFormat = false;
  bool accessibleNavigation = false;
  bool disableAnimations = false;
  bool reduceMotion = false;
  bool boldText = false;
  bool highContrast = false;

  double textScaleFactor() const { return textScaler.textScaleFactor(); }
  // With the given sides' padding taken away (a child that already handles them).
  MediaQueryData removePadding(bool left, bool top, bool right, bool bottom) const;
  MediaQueryData removeViewInsets(bool left, bool top, bool right, bool bottom) const;
  bool operator==(const MediaQueryData&) const = default;
};

class MediaQuery : public InheritedWidget {
 public:
  enum Aspect { size = 1, devicePixelRatio, textScaler, platformBrightness, padding, viewPadding, viewInsets, disableAnimations, other };
  struct Args {
    Key key;
    MediaQueryData data;
    WidgetRef child;
  };
  explicit MediaQuery(Args a) : InheritedWidget(std::move(a.key), std::move(a.child)), data(a.data) {}
  MediaQueryData data;

  // The nearest data, or the defaults (375 × 812 at 3) when none is provided.
  static const MediaQueryData& of(BuildContext& context);
  static const MediaQueryData* maybeOf(BuildContext& context);
  static Size sizeOf(BuildContext& context);
  static double devicePixelRatioOf(BuildContext& context);
  static TextScaler textScalerOf(BuildContext& context);
  static Brightness platformBrightnessOf(BuildContext& context);
  static EdgeInsets paddingOf(BuildContext& context);
  static EdgeInsets viewPaddingOf(BuildContext& context);
  static EdgeInsets viewInsetsOf(BuildContext& context);
  static bool disableAnimationsOf(BuildContext& context);

  bool updateShouldNotify(const InheritedWidget& old) const override {
    return !(static_cast<const MediaQuery&>(old).data == data);
  }
  bool updateShouldNotifyDependent(const InheritedWidget& old, const std::set<int>& aspects) const override;
};

class Directionality : public InheritedWidget {
 public:
  struct Args {
    Key key;
    TextDirection textDirection = TextDirection::ltr;
    WidgetRef child;
  };
  explicit Directionality(Args a) : InheritedWidget(std::move(a.key), std::move(a.child)), textDirection(a.textDirection) {}
  TextDirection textDirection;
  // Left-to-right when nothing is provided.
  static TextDirection of(BuildContext& context);
  static std::optional<TextDirection> maybeOf(BuildContext& context);
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const Directionality&>(old).textDirection != textDirection;
  }
};

}  // namespace ui
