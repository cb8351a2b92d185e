#include "platform/ui/widgets/media_query.h"

namespace ui {

MediaQueryData MediaQueryData::removePadding(bool left, bool top, bool right, bool bottom) const {
  MediaQueryData d = *this;
  d.padding = EdgeInsets::fromLTRB(left ? 0 : padding.left, top ? 0 : padding.top, right ? 0 : padding.right,
                                   bottom ? 0 : padding.bottom);
  d.viewPadding = EdgeInsets::fromLTRB(left ? std::max(0.0, viewPadding.left - padding.left) : viewPadding.left,
                                       top ? std::max(0.0, viewPadding.top - padding.top) : viewPadding.top,
                                       right ? std::max(0.0, viewPadding.right - padding.right) : viewPadding.right,
                                       bottom ? std::max(0.0, viewPadding.bottom - padding.bottom) : viewPadding.bottom);
  return d;
}

MediaQueryData MediaQueryData::removeViewInsets(bool left, bool top, bool right, bool bottom) const {
  MediaQueryData d = *this;
  d.viewInsets = EdgeInsets::fromLTRB(left ? 0 : viewInsets.left, top ? 0 : viewInsets.top,
                                      right ? 0 : viewInsets.right, bottom ? 0 : viewInsets.bottom);
  return d;
}

namespace {
const MediaQueryData& defaults() {
  static const MediaQueryData d;
  return d;
}
const MediaQueryData& dataFor(BuildContext& context, MediaQuery::Aspect aspect) {
  auto* mq = context.dependOnInheritedWidgetOfExactType<MediaQuery>(int(aspect));
  return mq ? mq->data : defaults();
}
}  // namespace

const MediaQueryData& MediaQuery::of(BuildContext& context) {
  auto* mq = context.dependOnInheritedWidgetOfExactType<MediaQuery>();
  return mq ? mq->data : defaults();
}
const MediaQueryData* MediaQuery::maybeOf(BuildContext& context) {
  auto* mq = context.dependOnInheritedWidgetOfExactType<MediaQuery>();
  return mq ? &mq->data : nullptr;
}
Size MediaQuery::sizeOf(BuildContext& c) { return dataFor(c, Aspect::size).size; }
double MediaQuery::devicePixelRatioOf(BuildContext& c) { return dataFor(c, Aspect::devicePixelRatio).devicePixelRatio; }
TextScaler MediaQuery::textScalerOf(BuildContext& c) { return dataFor(c, Aspect::textScaler).textScaler; }
Brightness MediaQuery::platformBrightnessOf(BuildContext& c) { return dataFor(c, Aspect::platformBrightness).platformBrightness; }
EdgeInsets MediaQuery::paddingOf(BuildContext& c) { return dataFor(c, Aspect::padding).padding; }
EdgeInsets MediaQuery::viewPaddingOf(BuildContext& c) { return dataFor(c, Aspect::viewPadding).viewPadding; }
EdgeInsets MediaQuery::viewInsetsOf(BuildContext& c) { return dataFor(c, Aspect::viewInsets).viewInsets; }
bool MediaQuery::disableAnimationsOf(BuildContext& c) { return dataFor(c, Aspect::disableAnimations).disableAnimations; }

bool MediaQuery::updateShouldNotifyDependent(const InheritedWidget& oldWidget, const std::set<int>& aspects) const {
  const MediaQueryData& o = static_cast<const MediaQuery&>(oldWidget).data;
  for (int a : aspects) {
    switch (Aspect(a)) {
      case Aspect::size: if (o.size != data.size) return true; break;
      case Aspect::devicePixelRatio: if (o.devicePixelRatio != data.devicePixelRatio) return true; break;
      case Aspect::textScaler: if (o.textScaler != data.textScaler) return true; break;
      case Aspect::platformBrightness: if (o.platformBrightness != data.platformBrightness) return true; break;
      case Aspect::padding: if (o.padding != data.padding) return true; break;
      case Aspect::viewPadding: if (o.viewPadding != data.viewPadding) return true; break;
      case Aspect::viewInsets: if (o.viewInsets != data.viewInsets) return true; break;
      case Aspect::disableAnimations: if (o.disableAnimations != data.disableAnimations) return true; break;
      case Aspect::other: if (!(o == data)) return true; break;
    }
  }
  return false;
}

TextDirection Directionality::of(BuildContext& context) { return maybeOf(context).value_or(TextDirection::ltr); }

std::optional<TextDirection> Directionality::maybeOf(BuildContext& context) {
  auto* d = context.dependOnInheritedWidgetOfExactType<Directionality>();
  if (!d) return std::nullopt;
  return d->textDirection;
}

}  // namespace ui
