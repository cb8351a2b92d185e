// Laid-out output: lines of styled segments, as the terminal layout produces them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/logging/handler/document/styled_text.h"

namespace direra::vexa {

class LogPipelineFactory;

struct PhysicalLine {
  StyledTextList segments;

  // The width of all segment texts from column `startX` (escape sequences measured as text).
  int getVisibleLength(int startX = 0) const;
  std::string toString() const;
  bool operator==(const PhysicalLine&) const = default;
};

struct PhysicalDocument {
  std::vector<std::unique_ptr<PhysicalLine>> lines;

  bool operator==(const PhysicalDocument& other) const;
};

// Each line, then the document, back to the factory.
void releaseRecursive(std::unique_ptr<PhysicalDocument> document, LogPipelineFactory& factory);

}  // namespace direra::vexa
