#include "lib/logging/handler/document/physical_document.h"

#include <algorithm>

#include "lib/logging/handler/engine/pipeline_factory.h"
#include "lib/logging/handler/layout/text_width.h"

namespace direra::vexa {

int PhysicalLine::getVisibleLength(int startX) const {
  int column = startX;
  for (const auto& segment : segments) column += visualLength(segment.text, column);
  return column - startX;
}

std::string PhysicalLine::toString() const {
  std::string out;
  for (const auto& segment : segments) out += segment.text;
  return out;
}

bool PhysicalDocument::operator==(const PhysicalDocument& other) const {
  return std::equal(lines.begin(), lines.end(), other.lines.begin(), other.lines.end(),
                    [](const auto& a, const auto& b) { return a == b || (a && b && *a == *b); });
}

void releaseRecursive(std::unique_ptr<PhysicalDocument> document, LogPipelineFactory& factory) {
  if (!document) return;
  for (auto& line : document->lines) factory.release(std::move(line));
  document->lines.clear();
  factory.release(std::move(document));
}

}  // namespace direra::vexa
