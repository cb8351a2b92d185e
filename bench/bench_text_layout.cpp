// Text on the UI thread: building and laying out a styled two-line label, measuring a one-line label as
// list rows do, painting laid-out text at pixel ratio 3, and counting UTF-16 units of a long journal entry.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <string>

#include "platform/foundation/utf16.h"
#include "platform/ui/painting/text/text_painter.h"

namespace {

using namespace ui;

InlineSpanRef richLabel(int i) {
  TextStyle body{.color = Color(0xFF313131), .fontFamily = "Rubik", .fontSize = 16, .height = 1.2};
  return TextSpan({.style = body,
                   .children = {TextSpan({.text = "Drink a glass of water "}),
                                TextSpan({.text = "before breakfast", .style = TextStyle{.fontWeight = FontWeight::w700}}),
                                TextSpan({.text = " and stretch for five minutes \U0001F4A7 #" + std::to_string(i)})}});
}

void BM_LayoutRichTwoLines(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    TextPainter painter({.text = richLabel(i++), .maxLines = 2, .ellipsis = std::string(kEllipsis)});
    painter.layout(0, 300);
    benchmark::DoNotOptimize(painter.height());
  }
}
BENCHMARK(BM_LayoutRichTwoLines);

void BM_MeasureOneLine(benchmark::State& state) {
  TextStyle label{.color = Color(0xFF99AAB5), .fontFamily = "Rubik", .fontSize = 12, .fontWeight = FontWeight::w500,
                  .letterSpacing = 0.8};
  int i = 0;
  for (auto _ : state) {
    TextPainter painter({.text = TextSpan({.text = "GOAL " + std::to_string(i++), .style = label})});
    painter.layout();
    benchmark::DoNotOptimize(painter.width());
  }
}
BENCHMARK(BM_MeasureOneLine);

void BM_PaintTwoLinesAtRatio3(benchmark::State& state) {
  TextPainter painter({.text = richLabel(0), .maxLines = 2, .ellipsis = std::string(kEllipsis)});
  painter.layout(0, 300);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 375 * 3, 60 * 3);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, 3, 3);
  for (auto _ : state) {
    painter.paint(cr, {8, 8});
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_PaintTwoLinesAtRatio3);

void BM_Utf16LengthOfJournalEntry(benchmark::State& state) {
  std::string entry;
  while (entry.size() < 4000) entry += "Today I walked by the river \U0001F30A and felt calm. Caf\u00e9 later. ";
  for (auto _ : state) benchmark::DoNotOptimize(utf16Length(entry));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(entry.size()));
}
BENCHMARK(BM_Utf16LengthOfJournalEntry);

}  // namespace
