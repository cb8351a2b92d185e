// A box of rich text: lays the span tree out with part 1's TextPainter at the width it is given, clips or
// ellipsizes what overflows, reports intrinsic widths and baselines from the paragraph, forwards a pointer-down
// on a span to that span's recognizer, and gives its text to the semantics tree.
#pragma once

#include "platform/ui/painting/text/text_painter.h"
#include "platform/ui/rendering/render_box.h"

namespace ui {

class RenderParagraph : public RenderBox {
 public:
  struct Args {
    InlineSpanRef text;
    TextAlign textAlign = TextAlign::start;
    TextDirection textDirection = TextDirection::ltr;
    bool softWrap = true;
    TextOverflow overflow = TextOverflow::clip;
    TextScaler textScaler = TextScaler::noScaling();
    std::optional<int> maxLines;
    TextWidthBasis textWidthBasis = TextWidthBasis::parent;
    std::optional<std::string> locale;
  };
  explicit RenderParagraph(Args args);

  // Marks layout or paint as the change requires.
  void update(Args args);
  const Args& args() const { return _args; }
  const InlineSpanRef& text() const { return _args.text; }
  std::string plainText() const;
  TextPainter& textPainter() { return _painter; }
  bool didExceedMaxLines() const { return _painter.didExceedMaxLines(); }
  bool hasVisualOverflow() const { return _needsClipping; }

  void performLayout() override;
  double computeMinIntrinsicWidth(double h) override;
  double computeMaxIntrinsicWidth(double h) override;
  double computeMinIntrinsicHeight(double w) override;
  double computeMaxIntrinsicHeight(double w) override;
  std::optional<double> computeDistanceToActualBaseline(TextBaseline b) override;
  bool hitTestSelf(Offset) override { return true; }
  void handleEvent(const PointerEvent& event, const HitTestEntry& entry) override;
  void paint(PaintingContext& context, Offset offset) override;
  void describeSemanticsConfiguration(SemanticsConfiguration& config) const override;
  std::string describeSelf() const override;

 private:
  TextPainter::Args painterArgs() const;
  void layoutText(double minWidth, double maxWidth);

  Args _args;
  TextPainter _painter;
  bool _needsClipping = false;
};

}  // namespace ui
