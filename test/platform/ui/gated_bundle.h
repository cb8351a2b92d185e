// An asset bundle that holds every read until the test opens it, so a test sees the frames drawn while an asset
// is still loading, whatever the speed of the background worker.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ui/services/asset_bundle.h"

namespace ui::testing {

class GatedBundle : public MemoryAssetBundle {
 public:
  std::optional<AssetBytes> load(const std::string& key) const override {
    std::unique_lock lock(_mutex);
    _opened.wait(lock, [this] { return _open; });
    return MemoryAssetBundle::load(key);
  }
  void open() {
    std::lock_guard lock(_mutex);
    _open = true;
    _opened.notify_all();
  }

 private:
  mutable std::mutex _mutex;
  mutable std::condition_variable _opened;
  bool _open = false;
};

}  // namespace ui::testing
