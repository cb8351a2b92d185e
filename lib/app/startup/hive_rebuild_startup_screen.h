// The app's only screen at launch while oversized boxes are rebuilt: the blocking screen for the record it was
// given, then for every later progress value (an empty value leaves the last one shown).
#pragma once

#include "lib/data/hive/hive_rebuild.h"
#include "platform/ui/widgets/framework.h"

namespace direra {

UI_STATEFUL_WIDGET(HiveRebuildStartupScreen, {
  ui::Key key;
  HiveBoxRebuildProgress record;
});

// The blocking screen for one progress record, in an app shell of its own.
ui::WidgetRef HiveRebuildBlockingScreen(const HiveBoxRebuildProgress& record);

}  // namespace direra
