// Where the warnings of vector images go: one message per kind of problem per document, to a replaceable
// process-wide reporter (default: standard error).
#pragma once

#include <functional>
#include <string>

namespace ui::svg {

using SvgWarningReporter = std::function<void(const std::string& message)>;
// Replaces the reporter, returning the previous one. Thread-safe.
SvgWarningReporter setSvgWarningReporter(SvgWarningReporter reporter);
// Sends one message to the current reporter.
void reportSvgWarning(const std::string& message);

}  // namespace ui::svg
