// The blocking screen shown while an oversized box is rebuilt at launch: its texts for a progress record, and
// whether the app's root shows it instead of the app.
#pragma once

#include <string>
#include <vector>

#include "lib/data/hive/hive_rebuild.h"

namespace direra {

struct HiveRebuildScreenContent {
  bool showsProgressBar = false;
  double progress = 0;        // 0..1, only with the bar
  std::string progressLabel;  // "Copying your data: 42%", "Checking your data", "Finishing up"
  std::string heading;
  std::string subheading;
  std::vector<std::string> body;
  std::string friendCodeLine;
  std::string fileLine;
  std::string sizeLine;
};
HiveRebuildScreenContent hiveRebuildScreenContent(const HiveBoxRebuildProgress& record, const std::string& accountId);

// The blocking screen while a rebuild runs, else the app.
inline bool hiveRebuildGateBlocks() { return hiveBoxRebuildInProgress().value().has_value(); }

}  // namespace direra
