// The app's cached build number for a test. Installed while the scope lives.
#pragma once

#include <memory>
#include <string>

#include "lib/server/neighbours/build_number.h"

namespace direra::testing {

class FakeBuildNumberSource final : public BuildNumberSource {
 public:
  std::string cachedCurrentBuildNumber() override { return buildNumber; }
  std::string buildNumber;
};

class ScopedFakeBuildNumber {
 public:
  explicit ScopedFakeBuildNumber(std::string buildNumber = "") : _previous(InstalledBuildNumberSource::set(source)) {
    source->buildNumber = std::move(buildNumber);
  }
  ~ScopedFakeBuildNumber() { InstalledBuildNumberSource::set(_previous); }
  ScopedFakeBuildNumber(const ScopedFakeBuildNumber&) = delete;
  ScopedFakeBuildNumber& operator=(const ScopedFakeBuildNumber&) = delete;

  std::shared_ptr<FakeBuildNumberSource> source = std::make_shared<FakeBuildNumberSource>();

 private:
  std::shared_ptr<BuildNumberSource> _previous;
};

}  // namespace direra::testing
