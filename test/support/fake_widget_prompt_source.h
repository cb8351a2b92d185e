// A scriptable widget-prompt source: whether the home-widget prompt is due and which screenshots it shows.
#pragma once

#include <string>
#include <vector>

#include "lib/util/ui/image_precache.h"

namespace direra::testing {

class FakeWidgetPromptSource final : public WidgetPromptSource {
 public:
  bool due = false;
  std::vector<std::string> screenshots;
  int checks = 0;
  rt::Future<bool> shouldShowHomeWidgetPrompt() override {
    ++checks;
    return rt::Future<bool>::value(due);
  }
  std::vector<std::string> widgetPromptScreenshotAssets() const override { return screenshots; }
};

}  // namespace direra::testing
