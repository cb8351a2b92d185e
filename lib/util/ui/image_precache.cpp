#include "lib/util/ui/image_precache.h"

#include <map>
#include <mutex>

namespace direra {

namespace {

std::mutex& cacheMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, ui::ResolvedImage>& cache() {
  static std::map<std::string, ui::ResolvedImage> c;
  return c;
}

}  // namespace

rt::Future<void> precacheAllImages(ui::BuildContext& context) {
  (void)context;  // the root bundle serves the app's assets; the context is kept for the caller's form
  auto source = InstalledWidgetPromptSource::get();
  auto due = source->shouldShowHomeWidgetPrompt();
  bool isDue = co_await due;
  if (!isDue) co_return;
  for (const auto& name : source->widgetPromptScreenshotAssets()) {
    // Resolving never throws: a missing screenshot is the placeholder, reported once by the bundle.
    ui::ResolvedImage image = ui::AssetImage(name).resolve();
    std::lock_guard lock(cacheMutex());
    cache()[name] = std::move(image);
  }
}

std::optional<ui::ResolvedImage> precachedImage(const std::string& assetName) {
  std::lock_guard lock(cacheMutex());
  auto it = cache().find(assetName);
  if (it == cache().end()) return std::nullopt;
  return it->second;
}

void clearPrecachedImages() {
  std::lock_guard lock(cacheMutex());
  cache().clear();
}

}  // namespace direra
