#include "platform/ui/painting/painting_report.h"

#include <cstdio>
#include <mutex>

namespace ui {

namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

PaintingReportSink& sinkSlot() {
  static PaintingReportSink sink;
  return sink;
}

}  // namespace

PaintingReportSink setPaintingReportSink(PaintingReportSink sink) {
  std::lock_guard lock(sinkMutex());
  PaintingReportSink previous = std::move(sinkSlot());
  sinkSlot() = std::move(sink);
  return previous;
}

void reportPaintingIssue(const std::string& message) {
  PaintingReportSink sink;
  {
    std::lock_guard lock(sinkMutex());
    sink = sinkSlot();
  }
  // Called outside the lock so a sink may log or install another sink.
  if (sink) sink(message);
  else std::fprintf(stderr, "[painting] %s\n", message.c_str());
}

}  // namespace ui
