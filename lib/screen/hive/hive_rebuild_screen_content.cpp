#include "lib/screen/hive/hive_rebuild_screen_content.h"

namespace direra {

HiveRebuildScreenContent hiveRebuildScreenContent(const HiveBoxRebuildProgress& record, const std::string& accountId) {
  HiveRebuildScreenContent c;
  if (record.phase == HiveBoxRebuildPhase::copying) {
    c.showsProgressBar = true;
    c.progress =
        record.rowsTotal < 1 ? 0 : static_cast<double>(record.rowsCopied) / static_cast<double>(record.rowsTotal);
    int64_t percent = record.rowsTotal < 1 ? 0 : record.rowsCopied * 100 / record.rowsTotal;
    c.progressLabel = "Copying your data: " + std::to_string(percent) + "%";
  } else {
    c.progressLabel = record.phase == HiveBoxRebuildPhase::scanning ? "Checking your data" : "Finishing up";
  }
  c.heading = "Cleaning up your data";
  c.subheading = "Please keep the app open";
  c.body = {"One of your data files got too big for Direra to open. We're rebuilding it right now, nothing is deleted.",
            "This can take a few minutes and should only happen once."};
  c.friendCodeLine = "Friend code: " + (accountId.empty() ? std::string("not available") : accountId);
  c.fileLine = "File: " + record.boxName;
  c.sizeLine = "Size: " + std::to_string(record.bytesBefore / (1024 * 1024)) + "MB";
  return c;
}

}  // namespace direra
