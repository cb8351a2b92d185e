// Where the painting layer reports what it had to skip (a singular transform, non-finite geometry), so a bad
// frame is visible without flooding: each canvas reports a kind of problem once. Standard error by default.
#pragma once

#include <functional>
#include <string>

namespace ui {

using PaintingReportSink = std::function<void(const std::string& message)>;

// Installs a sink (an empty one restores standard error) and returns the previous one. Thread-safe.
PaintingReportSink setPaintingReportSink(PaintingReportSink sink);
void reportPaintingIssue(const std::string& message);

}  // namespace ui
