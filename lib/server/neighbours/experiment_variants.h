// The experiment variants held on the device (owned by the experiments subsystem): key to variant text, as the
// last fetch of assignments stored them.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "lib/util/installed.h"

namespace direra {

class ExperimentVariants {
 public:
  virtual ~ExperimentVariants() = default;
  // Empty when none were received yet or reading them fails.
  virtual std::map<std::string, std::string> getGlobalExperimentVariantsData() = 0;
};

// Nothing received yet.
class NullExperimentVariants final : public ExperimentVariants {
 public:
  std::map<std::string, std::string> getGlobalExperimentVariantsData() override { return {}; }
};

using InstalledExperimentVariants = Installed<ExperimentVariants, NullExperimentVariants>;

inline std::map<std::string, std::string> getGlobalExperimentVariantsData() {
  return InstalledExperimentVariants::get()->getGlobalExperimentVariantsData();
}

}  // namespace direra
