// Screenshots the user takes, for whoever listens: the host watches only while someone listens, and tells the
// app through the screenshot-detection channel. One process-wide watcher.
#pragma once

#include "platform/foundation/change_notifier.h"

namespace direra {

class ScreenshotWatcher : public foundation::ChangeNotifier {
 public:
  static ScreenshotWatcher& instance();

  // The first listener asks the host to start watching (and takes the host's calls); the last one leaving
  // asks it to stop. A host that cannot watch only means no screenshot is ever reported.
  foundation::ListenerId addListener(foundation::VoidCallback listener) override;
  void removeListener(foundation::ListenerId id) override;

  // The host saw a screenshot.
  void screenshotTaken() { notifyListeners(); }

 private:
  void setWatching(bool watching);
};

}  // namespace direra
