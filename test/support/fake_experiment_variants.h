// The experiment variants held on the device, as a test sets them; installed while the scope lives.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "lib/server/neighbours/experiment_variants.h"
#include "test/support/fake_util_sources.h"

namespace direra::testing {

class FakeExperimentVariants final : public ExperimentVariants {
 public:
  std::map<std::string, std::string> getGlobalExperimentVariantsData() override { return variants; }
  std::map<std::string, std::string> variants;
};
using ScopedExperimentVariants = ScopedInstall<InstalledExperimentVariants, FakeExperimentVariants>;

}  // namespace direra::testing
