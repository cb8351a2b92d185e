#include "platform/ui/rendering/paragraph.h"

#include "platform/ui/gestures/recognizer.h"

namespace ui {

RenderParagraph::RenderParagraph(Args args) : _args(std::move(args)), _painter(painterArgs()) {}

TextPainter::Args RenderParagraph::painterArgs() const {
  TextPainter::Args a;
  a.text = _args.text;
  a.textAlign = _args.textAlign;
  a.textDirection = _args.textDirection;
  a.textScaler = _args.textScaler;
  a.maxLines = _args.maxLines;
  if (_args.overflow == TextOverflow::ellipsis) a.ellipsis = std::string(kEllipsis);
  a.locale = _args.locale;
  a.textWidthBasis = _args.textWidthBasis;
  return a;
}

void RenderParagraph::update(Args args) {
  RenderComparison cmp = RenderComparison::identical;
  if (!args.text || !_args.text) {
    cmp = RenderComparison::layout;
  } else if (args.text.get() != _args.text.get()) {
    cmp = _args.text->compareTo(*args.text);
  }
  bool layoutChange = args.textAlign != _args.textAlign || args.textDirection != _args.textDirection ||
                      args.softWrap != _args.softWrap || args.overflow != _args.overflow ||
                      args.textScaler != _args.textScaler || args.maxLines != _args.maxLines ||
                      args.textWidthBasis != _args.textWidthBasis || args.locale != _args.locale;
  _args = std::move(args);
  if (layoutChange || cmp == RenderComparison::layout) {
    _painter = TextPainter(painterArgs());
    markNeedsLayout();
  } else if (cmp == RenderComparison::paint) {
    _painter.setText(_args.text);
    markNeedsLayout();  // the painter rebuilds its paragraph; sizes stay the same
  } else if (cmp == RenderComparison::metadata) {
    _painter.setText(_args.text);
    markNeedsLayout();
  }
}

std::string RenderParagraph::plainText() const { return _args.text ? _args.text->toPlainText() : std::string(); }

void RenderParagraph::layoutText(double minWidth, double maxWidth) {
  bool widthMatters = _args.softWrap || _args.overflow == TextOverflow::ellipsis;
  _painter.layout(minWidth, widthMatters ? maxWidth : kInfinity);
}

void RenderParagraph::performLayout() {
  const BoxConstraints& c = constraints();
  layoutText(c.minWidth, c.maxWidth);
  Size textSize = _painter.size();
  setSize(c.constrain(textSize));
  bool overflowWidth = size().width < textSize.width;
  bool overflowHeight = size().height < textSize.height || _painter.didExceedMaxLines();
  _needsClipping = (overflowWidth || overflowHeight) &&
                   (_args.overflow == TextOverflow::clip || _args.overflow == TextOverflow::fade);
}

namespace {
// Intrinsic queries lay out a throwaway painter so the one used for painting keeps its layout.
TextPainter measured(const TextPainter::Args& args, double maxWidth) {
  TextPainter p(args);
  p.layout(0, maxWidth);
  return p;
}
}  // namespace

double RenderParagraph::computeMinIntrinsicWidth(double) {
  return measured(painterArgs(), kInfinity).minIntrinsicWidth();
}
double RenderParagraph::computeMaxIntrinsicWidth(double) {
  return measured(painterArgs(), kInfinity).maxIntrinsicWidth();
}
double RenderParagraph::computeMinIntrinsicHeight(double w) {
  bool widthMatters = _args.softWrap || _args.overflow == TextOverflow::ellipsis;
  return measured(painterArgs(), widthMatters ? w : kInfinity).height();
}
double RenderParagraph::computeMaxIntrinsicHeight(double w) { return computeMinIntrinsicHeight(w); }

std::optional<double> RenderParagraph::computeDistanceToActualBaseline(TextBaseline b) {
  if (_painter.debugNeedsLayout()) layoutText(constraints().minWidth, constraints().maxWidth);
  return _painter.computeDistanceToActualBaseline(b);
}

void RenderParagraph::handleEvent(const PointerEvent& event, const HitTestEntry&) {
  if (!event.isDown()) return;
  const InlineSpan* span = _painter.getSpanForOffset(event.localPosition);
  if (auto* ts = dynamic_cast<const TextSpan*>(span); ts && ts->recognizer()) ts->recognizer()->addPointer(event);
}

void RenderParagraph::paint(PaintingContext& context, Offset offset) {
  Canvas& canvas = context.canvas();
  if (_needsClipping) {
    canvas.save();
    canvas.clipRect(offset & size());
  }
  _painter.paint(canvas, offset);
  if (_needsClipping) canvas.restore();
}

void RenderParagraph::describeSemanticsConfiguration(SemanticsConfiguration& config) const {
  config.isSemanticBoundary = true;
  if (_args.text) config.properties.label = _args.text->toPlainText(true, false);
}

std::string RenderParagraph::describeSelf() const { return RenderBox::describeSelf() + " text: \"" + plainText() + "\""; }

}  // namespace ui
