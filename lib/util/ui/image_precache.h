// Decodes the pictures the home-widget prompt shows ahead of time, so the prompt opens without a decode hitch.
// Whether the prompt is due, and which screenshots it shows, belong to the widget-prompt feature.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/util/installed.h"
#include "platform/runtime/future.h"
#include "platform/ui/services/image_provider.h"
#include "platform/ui/widgets/framework.h"

namespace direra {

class WidgetPromptSource {
 public:
  virtual ~WidgetPromptSource() = default;
  // Whether the home-widget prompt will be shown (not under the end-to-end test, an eligible device, no
  // impression recorded yet).
  virtual rt::Future<bool> shouldShowHomeWidgetPrompt() = 0;
  // The asset names of the home-widget and lock-widget screenshots the prompt shows.
  virtual std::vector<std::string> widgetPromptScreenshotAssets() const = 0;
};

// Before the widget-prompt feature is installed: never due, nothing to show.
class NullWidgetPromptSource final : public WidgetPromptSource {
 public:
  rt::Future<bool> shouldShowHomeWidgetPrompt() override { return rt::Future<bool>::value(false); }
  std::vector<std::string> widgetPromptScreenshotAssets() const override { return {}; }
};

using InstalledWidgetPromptSource = Installed<WidgetPromptSource, NullWidgetPromptSource>;

// When the prompt is due, decodes its screenshots (from the context's asset bundle) into the precache.
rt::Future<void> precacheAllImages(ui::BuildContext& context);
// A decoded picture from the precache, or none.
std::optional<ui::ResolvedImage> precachedImage(const std::string& assetName);
void clearPrecachedImages();

}  // namespace direra
