// The app's current build number, as the text cached in the settings.
#pragma once

#include <memory>
#include <string>

#include "lib/util/installed.h"

namespace direra {

class BuildNumberSource {
 public:
  virtual ~BuildNumberSource() = default;
  virtual std::string cachedCurrentBuildNumber() = 0;
};

// Not known yet: empty.
class NullBuildNumberSource final : public BuildNumberSource {
 public:
  std::string cachedCurrentBuildNumber() override { return ""; }
};

using InstalledBuildNumberSource = Installed<BuildNumberSource, NullBuildNumberSource>;

inline std::string getCachedCurrentBuildNumber() { return InstalledBuildNumberSource::get()->cachedCurrentBuildNumber(); }

}  // namespace direra
