#include "platform/ui/painting/text/paragraph.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <mutex>

#include "platform/foundation/characters.h"
#include "platform/foundation/utf16.h"
#include "platform/ui/painting/gaussian_blur.h"
#include "platform/ui/painting/text/font_registry.h"

namespace ui {

namespace {

double fromPango(int v) { return static_cast<double>(v) / PANGO_SCALE; }
int toPango(double v) {
  double scaled = std::round(v * PANGO_SCALE);
  return static_cast<int>(std::clamp(scaled, double(INT_MIN / 2), double(INT_MAX / 2)));
}

struct GObjectUnref {
  void operator()(void* p) const {
    if (p) g_object_unref(p);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

// A font size pango can take: non-finite sizes fall back to the default, tiny ones stay tiny.
double usableFontSize(double size) {
  if (!std::isfinite(size)) return 14.0;
  return std::max(size, 0.01);
}

PangoFontDescription* describeFont(const FontRegistry& registry, const ResolvedTextStyle& s) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, registry.familyList(s.fontFamily, s.fontFamilyFallback).c_str());
  pango_font_description_set_absolute_size(d, usableFontSize(s.fontSize) * PANGO_SCALE);
  pango_font_description_set_weight(d, static_cast<PangoWeight>(weightValue(s.fontWeight)));
  pango_font_description_set_style(d, s.fontStyle == FontStyle::italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

void addAttribute(PangoAttrList* list, PangoAttribute* a, size_t start, size_t end) {
  a->start_index = static_cast<guint>(start);
  a->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, a);
}

// Whitespace that hangs at the end of a line and does not count towards its width.
bool isTrailingSpace(char32_t c) {
  if (c == '\t' || c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029) return true;
  if (c == 0xA0 || c == 0x2007 || c == 0x202F) return false;  // non-breaking spaces are content
  return g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR;
}

size_t previousCharStart(std::string_view text, size_t i) {
  if (i == 0) return 0;
  --i;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  return i;
}

void setSourceColor(cairo_t* cr, Color c) {
  cairo_set_source_rgba(cr, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha() / 255.0);
}

cairo_line_cap_t cairoCap(StrokeCap cap) {
  switch (cap) {
    case StrokeCap::butt: return CAIRO_LINE_CAP_BUTT;
    case StrokeCap::round: return CAIRO_LINE_CAP_ROUND;
    case StrokeCap::square: return CAIRO_LINE_CAP_SQUARE;
  }
  return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t cairoJoin(StrokeJoin join) {
  switch (join) {
    case StrokeJoin::miter: return CAIRO_LINE_JOIN_MITER;
    case StrokeJoin::round: return CAIRO_LINE_JOIN_ROUND;
    case StrokeJoin::bevel: return CAIRO_LINE_JOIN_BEVEL;
  }
  return CAIRO_LINE_JOIN_MITER;
}

// Runs are told apart inside pango by a foreground attribute carrying the run's index: every run
// boundary then splits pango's items, and a glyph item leads straight back to its style.
constexpr guint16 kRunMarker = 0x5254;

PangoAttribute* runMarker(size_t index) {
  return pango_attr_foreground_new(static_cast<guint16>(index & 0xFFFF), static_cast<guint16>((index >> 16) & 0xFFFF),
                                   kRunMarker);
}

std::optional<size_t> runIndexOf(const PangoItem* item) {
  for (GSList* l = item->analysis.extra_attrs; l; l = l->next) {
    auto* attr = static_cast<PangoAttribute*>(l->data);
    if (attr->klass->type != PANGO_ATTR_FOREGROUND) continue;
    auto* color = reinterpret_cast<PangoAttrColor*>(attr);
    if (color->color.blue != kRunMarker) continue;
    return static_cast<size_t>(color->color.red) | (static_cast<size_t>(color->color.green) << 16);
  }
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Internals

struct Paragraph::Impl {
  // One shown line: either a line of the main layout, or the ellipsized last line, laid out on its own.
  struct Line {
    PangoLayout* layout = nullptr;
    int index = 0;  // line number inside `layout`
    bool isTail = false;
    size_t start = 0, end = 0;  // text bytes shown, the line break excluded
    size_t next = 0;            // where the next line starts (the end of what this line owns)
    double top = 0, bottom = 0, baseline = 0;
    double layoutX = 0;     // x of the line's own origin inside its pango layout
    double minX = 0;        // left edge of the content, in the line's own coordinates
    double originX = 0;     // paragraph x of the line's own origin
    double contentLeft = 0; // paragraph x of the content's left edge
    double contentWidth = 0;
    bool hardBreak = false;
    TextDirection direction = TextDirection::ltr;

    PangoLayoutLine* pango() const { return pango_layout_get_line_readonly(layout, index); }
  };

  FontRegistry* registry = nullptr;
  std::vector<ParagraphBuilder::Run> runs;
  std::vector<ParagraphBuilder::Placeholder> placeholders;
  std::vector<double> placeholderY;  // top of each placeholder box relative to the baseline
  std::vector<PangoFontDescription*> fonts;
  PangoFontDescription* rootFont = nullptr;
  ResolvedTextStyle root;
  double maxLetterSpacing = 0;
  double rootAscent = 0, rootDescent = 0;

  GPtr<PangoContext> context;
  GPtr<PangoLayout> layout;
  GPtr<PangoLayout> tail;
  // Tail layout bytes [0, tailLimit) are text bytes tailShift + b; bytes past them (a literal "…")
  // stand for text byte tailEllipsisAt.
  size_t tailShift = 0, tailLimit = 0, tailEllipsisAt = 0;

  std::vector<Line> lines;
  bool hasParagraphBreaks = false;
  mutable std::vector<size_t> graphemes;

  ~Impl() {
    std::unique_lock<std::recursive_mutex> guard;
    if (registry) guard = registry->lock();
    lines.clear();
    tail.reset();
    layout.reset();
    context.reset();
    for (auto* f : fonts) pango_font_description_free(f);
    if (rootFont) pango_font_description_free(rootFont);
  }

  size_t toText(const Line& line, size_t layoutByte) const {
    if (!line.isTail) return layoutByte;
    return layoutByte < tailLimit ? tailShift + layoutByte : tailEllipsisAt;
  }
  int toLayout(const Line& line, size_t textByte) const {
    if (!line.isTail) return static_cast<int>(textByte);
    if (textByte <= tailShift) return 0;
    return static_cast<int>(std::min(textByte - tailShift, tailLimit));
  }

  const ParagraphBuilder::Run* runAt(size_t textByte) const {
    auto it = std::upper_bound(runs.begin(), runs.end(), textByte,
                               [](size_t b, const ParagraphBuilder::Run& r) { return b < r.end; });
    if (it == runs.end()) return runs.empty() ? nullptr : &runs.back();
    return &*it;
  }
  const ParagraphBuilder::Run* runOf(const Line& line, const PangoItem* item) const {
    if (auto i = runIndexOf(item); i && *i < runs.size()) return &runs[*i];
    return runAt(toText(line, static_cast<size_t>(item->offset)));
  }

  // Pango attributes for the text bytes [from, to), placed at layout bytes from 0; when the layout text
  // is longer (a literal ellipsis after it) the last run's attributes stretch over the rest.
  PangoAttrList* attributes(const std::string& text, size_t from, size_t to, size_t layoutLength) const {
    PangoAttrList* list = pango_attr_list_new();
    if (runs.empty() || from >= to) {
      // An empty paragraph still has one line, as tall as its style's line box.
      if (root.height) {
        double box = usableFontSize(root.fontSize) * *root.height;
        if (std::isfinite(box) && box > 0) addAttribute(list, pango_attr_line_height_new_absolute(toPango(box)), 0, G_MAXUINT);
      }
      return list;
    }
    size_t lastIntersecting = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
      if (runs[i].start < to && runs[i].end > from) lastIntersecting = i;
    }
    for (size_t i = 0; i < runs.size(); ++i) {
      const auto& run = runs[i];
      if (run.start >= to || run.end <= from) continue;
      size_t s = std::max(run.start, from) - from;
      size_t e = std::min(run.end, to) - from;
      if (i == lastIntersecting && layoutLength > to - from) e = layoutLength;
      const ResolvedTextStyle& st = run.style;
      addAttribute(list, pango_attr_font_desc_new(fonts[i]), s, e);
      addAttribute(list, runMarker(i), s, e);
      if (st.letterSpacing != 0 && std::isfinite(st.letterSpacing)) {
        addAttribute(list, pango_attr_letter_spacing_new(toPango(st.letterSpacing)), s, e);
      }
      if (st.height) {
        double box = usableFontSize(st.fontSize) * *st.height;
        if (std::isfinite(box) && box > 0) addAttribute(list, pango_attr_line_height_new_absolute(toPango(box)), s, e);
      }
      if (!st.fontFeatures.empty()) {
        std::string features;
        for (const auto& f : st.fontFeatures) {
          if (f.feature.size() != 4) continue;
          if (!features.empty()) features += ",";
          features += f.feature + "=" + std::to_string(f.value);
        }
        if (!features.empty()) addAttribute(list, pango_attr_font_features_new(features.c_str()), s, e);
      }
      if (st.locale) addAttribute(list, pango_attr_language_new(pango_language_from_string(st.locale->c_str())), s, e);
      if (st.wordSpacing != 0 && std::isfinite(st.wordSpacing)) {
        // Extra room after each space: the space's own spacing grows by the word spacing.
        for (size_t b = std::max(run.start, from); b < std::min(run.end, to); ++b) {
          if (text[b] != ' ') continue;
          addAttribute(list, pango_attr_letter_spacing_new(toPango(st.letterSpacing + st.wordSpacing)), b - from,
                       b - from + 1);
        }
      }
      if (run.placeholder >= 0) {
        const auto& p = placeholders[run.placeholder];
        PangoRectangle rect{0, toPango(placeholderY[run.placeholder]), toPango(p.width * p.scale),
                            toPango(p.height * p.scale)};
        addAttribute(list, pango_attr_shape_new(&rect, &rect), s, e);
      }
    }
    return list;
  }

  PangoLayout* newLayout(const std::string& text, PangoAttrList* attrs, int width) const {
    PangoLayout* l = pango_layout_new(context.get());
    pango_layout_set_auto_dir(l, FALSE);
    pango_layout_set_font_description(l, rootFont);
    pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(l, PANGO_ALIGN_LEFT);
    pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
    pango_layout_set_attributes(l, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_width(l, width);
    return l;
  }

  // Left edge and width of a line's content (trailing whitespace left out, the letter spacing after the
  // last character added), in the line's own coordinates.
  std::pair<double, double> contentExtent(PangoLayout* l, PangoLayoutLine* pl, double layoutX,
                                          const Line* forMapping) const {
    std::string_view text = pango_layout_get_text(l);
    size_t start = static_cast<size_t>(pl->start_index);
    size_t end = std::min(text.size(), start + static_cast<size_t>(pl->length));
    size_t contentEnd = end;
    while (contentEnd > start) {
      size_t prev = previousCharStart(text, contentEnd);
      if (!isTrailingSpace(decodeUtf8At(text, prev).codePoint)) break;
      contentEnd = prev;
    }
    if (contentEnd <= start) return {0.0, 0.0};
    int* ranges = nullptr;
    int n = 0;
    pango_layout_line_get_x_ranges(pl, static_cast<int>(start), static_cast<int>(contentEnd), &ranges, &n);
    int lo = INT_MAX, hi = INT_MIN;
    for (int k = 0; k < n; ++k) {
      lo = std::min(lo, ranges[2 * k]);
      hi = std::max(hi, ranges[2 * k + 1]);
    }
    g_free(ranges);
    if (n == 0) return {0.0, 0.0};
    size_t lastChar = previousCharStart(text, contentEnd);
    size_t textByte = forMapping ? toText(*forMapping, lastChar) : lastChar;
    const auto* run = runAt(textByte);
    double spacing = run && std::isfinite(run->style.letterSpacing) ? run->style.letterSpacing : 0.0;
    double left = fromPango(lo) - layoutX;
    return {left, std::max(0.0, fromPango(hi - lo) + spacing)};
  }

  // The line the iterator stands on, with its vertical geometry and content extent.
  Line makeLine(PangoLayout* l, PangoLayoutIter* it, int index, bool isTail) {
    Line line;
    line.layout = l;
    line.index = index;
    line.isTail = isTail;
    PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(it);
    int y0 = 0, y1 = 0;
    pango_layout_iter_get_line_yrange(it, &y0, &y1);
    line.top = fromPango(y0);
    line.bottom = fromPango(y1);
    line.baseline = fromPango(pango_layout_iter_get_baseline(it));
    PangoRectangle inLayout, own;
    pango_layout_iter_get_line_extents(it, nullptr, &inLayout);
    pango_layout_line_get_extents(pl, nullptr, &own);
    line.layoutX = fromPango(inLayout.x - own.x);
    auto [minX, width] = contentExtent(l, pl, line.layoutX, &line);
    line.minX = minX;
    line.contentWidth = width;
    return line;
  }

  // Ascent and descent of the first face a description resolves to (font metrics are cached per face;
  // a context's metrics would shape sample text on every call).
  std::pair<double, double> fontExtent(const PangoFontDescription* description) const {
    PangoFont* font = pango_context_load_font(context.get(), description);
    if (!font) return {0.0, 0.0};
    PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
    std::pair<double, double> extent{fromPango(pango_font_metrics_get_ascent(m)), fromPango(pango_font_metrics_get_descent(m))};
    pango_font_metrics_unref(m);
    g_object_unref(font);
    return extent;
  }

  // Widest content of any line of a layout (for the intrinsic widths).
  double widestLine(PangoLayout* l) const {
    double widest = 0;
    PangoLayoutIter* it = pango_layout_get_iter(l);
    do {
      PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(it);
      PangoRectangle inLayout, own;
      pango_layout_iter_get_line_extents(it, nullptr, &inLayout);
      pango_layout_line_get_extents(pl, nullptr, &own);
      widest = std::max(widest, contentExtent(l, pl, fromPango(inLayout.x - own.x), nullptr).second);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return widest;
  }
};

// ---------------------------------------------------------------------------------------------------------
// Builder

ParagraphBuilder::ParagraphBuilder(ParagraphStyle style, FontRegistry* registry)
    : _style(std::move(style)), _registry(registry ? registry : &FontRegistry::instance()) {
  _stack.push_back(_style.textStyle);
}

void ParagraphBuilder::pushStyle(const TextStyle& style) { _stack.push_back(_stack.back().merge(style)); }

void ParagraphBuilder::pop() {
  if (_stack.size() > 1) _stack.pop_back();
}

void ParagraphBuilder::addRun(size_t start, size_t end, int placeholder) {
  ResolvedTextStyle style = ResolvedTextStyle::resolve(_stack.back());
  if (placeholder < 0 && !_runs.empty() && _runs.back().placeholder < 0 && _runs.back().end == start &&
      _runs.back().style == style) {
    _runs.back().end = end;
    return;
  }
  _runs.push_back({start, end, std::move(style), placeholder});
}

void ParagraphBuilder::addText(std::string_view text) {
  if (text.empty()) return;
  std::string clean = sanitizeUtf8(text);
  // Pango stops at a NUL byte; it stays one character (one code unit) as U+FFFD.
  if (clean.find('\0') != std::string::npos) {
    std::string out;
    for (char c : clean) {
      if (c == '\0') appendUtf8(out, 0xFFFD);
      else out.push_back(c);
    }
    clean = std::move(out);
  }
  size_t start = _text.size();
  _text += clean;
  addRun(start, _text.size(), -1);
}

void ParagraphBuilder::addPlaceholder(double width, double height, PlaceholderAlignment alignment, double scale,
                                      std::optional<double> baselineOffset, std::optional<TextBaseline> baseline) {
  auto finite = [](double v) { return std::isfinite(v) ? std::max(v, 0.0) : 0.0; };
  Placeholder p{finite(width), finite(height), std::isfinite(scale) && scale > 0 ? scale : 1.0, alignment,
                baselineOffset, baseline, _text.size()};
  size_t start = _text.size();
  _text += kPlaceholderCharacter;
  _placeholders.push_back(p);
  addRun(start, _text.size(), static_cast<int>(_placeholders.size()) - 1);
}

std::vector<double> ParagraphBuilder::placeholderScales() const {
  std::vector<double> out;
  for (const auto& p : _placeholders) out.push_back(p.scale);
  return out;
}

std::shared_ptr<Paragraph> ParagraphBuilder::build() {
  std::shared_ptr<Paragraph> p(new Paragraph());
  auto guard = _registry->lock();
  p->_style = _style;
  p->_text = std::move(_text);
  auto& im = *p->_impl;
  im.registry = _registry;
  im.runs = std::move(_runs);
  im.placeholders = std::move(_placeholders);
  im.root = ResolvedTextStyle::resolve(_style.textStyle);
  im.rootFont = describeFont(*_registry, im.root);
  for (const auto& run : im.runs) {
    im.fonts.push_back(describeFont(*_registry, run.style));
    if (std::isfinite(run.style.letterSpacing)) im.maxLetterSpacing = std::max(im.maxLetterSpacing, run.style.letterSpacing);
  }
  im.context.reset(static_cast<PangoContext*>(
      g_object_ref(_registry->sharedContext(_style.textDirection == TextDirection::rtl))));
  auto [rootAscent, rootDescent] = im.fontExtent(im.rootFont);
  im.rootAscent = rootAscent;
  im.rootDescent = rootDescent;

  // Placeholder boxes, placed against the metrics of the text around them.
  for (const auto& run : im.runs) {
    if (run.placeholder < 0) continue;
    const auto& ph = im.placeholders[run.placeholder];
    auto [ascent, descent] = im.fontExtent(im.fonts[&run - im.runs.data()]);
    double h = ph.height * ph.scale;
    double y = 0;
    switch (ph.alignment) {
      case PlaceholderAlignment::baseline: y = -ph.baselineOffset.value_or(h) * ph.scale; break;
      case PlaceholderAlignment::aboveBaseline: y = -h; break;
      case PlaceholderAlignment::belowBaseline: y = 0; break;
      case PlaceholderAlignment::top: y = -ascent; break;
      case PlaceholderAlignment::bottom: y = descent - h; break;
      case PlaceholderAlignment::middle: y = (descent - ascent) / 2 - h / 2; break;
    }
    im.placeholderY.resize(im.placeholders.size());
    im.placeholderY[run.placeholder] = y;
  }
  im.placeholderY.resize(im.placeholders.size());

  // Code unit maps, both ways.
  const std::string& t = p->_text;
  im.hasParagraphBreaks = t.find_first_of("\r\n") != std::string::npos || t.find("\u2029") != std::string::npos;
  p->_unitOfByte.assign(t.size() + 1, 0);
  int unit = 0;
  for (size_t i = 0; i < t.size();) {
    auto d = decodeUtf8At(t, i);
    for (size_t k = 0; k < d.length; ++k) p->_unitOfByte[i + k] = unit;
    p->_byteOfUnit.push_back(i);
    if (d.codePoint >= 0x10000) p->_byteOfUnit.push_back(i);
    unit += d.codePoint >= 0x10000 ? 2 : 1;
    i += d.length;
  }
  p->_unitOfByte[t.size()] = unit;
  p->_byteOfUnit.push_back(t.size());

  _text.clear();
  _runs.clear();
  _placeholders.clear();
  _stack.resize(1);
  return p;
}

// ---------------------------------------------------------------------------------------------------------
// Paragraph

Paragraph::Paragraph() : _impl(std::make_unique<Impl>()) {}
Paragraph::~Paragraph() = default;

int Paragraph::numberOfLines() const { return static_cast<int>(_impl->lines.size()); }

size_t Paragraph::byteOfUnit(int unit) const {
  return _byteOfUnit[std::clamp(unit, 0, static_cast<int>(_byteOfUnit.size()) - 1)];
}
int Paragraph::unitOfByte(size_t byte) const { return _unitOfByte[std::min(byte, _text.size())]; }

void Paragraph::layout(ParagraphConstraints constraints) {
  Impl& im = *_impl;
  double w = constraints.width;
  bool noWrap = std::isinf(w) && w > 0;
  if (!noWrap && (!std::isfinite(w) || w < 0)) w = 0;
  // Laying out again at the same width changes nothing.
  if (_laidOutWidth && (*_laidOutWidth == w || (noWrap && std::isinf(*_laidOutWidth)))) return;
  _laidOutWidth = noWrap ? std::numeric_limits<double>::infinity() : w;
  auto guard = im.registry->lock();
  _width = noWrap ? std::numeric_limits<double>::infinity() : w;
  int pangoWidth = noWrap ? -1 : std::max(0, toPango(w - im.maxLetterSpacing));

  if (!im.layout) {
    im.layout.reset(im.newLayout(_text, im.attributes(_text, 0, _text.size(), _text.size()), pangoWidth));
  }
  PangoLayout* main = im.layout.get();
  pango_layout_set_width(main, pangoWidth);
  pango_layout_set_justify(main, _style.textAlign == TextAlign::justify && !noWrap);

  bool ellipsize = _style.ellipsis.has_value() && !noWrap;
  int limit = _style.maxLines ? std::max(1, *_style.maxLines) : (ellipsize ? 1 : INT_MAX);
  // Pango limits lines per paragraph of the text: when the text is one paragraph that is the limit we
  // want, and pango ellipsizes in the same pass. Otherwise the last line gets a layout of its own.
  bool pangoEllipsizes = ellipsize && !im.hasParagraphBreaks;
  pango_layout_set_ellipsize(main, pangoEllipsizes ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
  pango_layout_set_height(main, pangoEllipsizes ? -limit : -1);
  int count = pango_layout_get_line_count(main);
  _didExceedMaxLines = pangoEllipsizes ? bool(pango_layout_is_ellipsized(main)) : count > limit;
  bool useTail = _didExceedMaxLines && ellipsize && !pangoEllipsizes;
  int mainLines = useTail ? limit - 1 : std::min(count, limit);

  im.lines.clear();
  im.tail.reset();
  PangoLayoutIter* it = pango_layout_get_iter(main);
  for (int i = 0; i < mainLines; ++i) {
    Impl::Line line = im.makeLine(main, it, i, false);
    PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(it);
    line.start = static_cast<size_t>(pl->start_index);
    line.end = line.start + static_cast<size_t>(pl->length);
    bool more = pango_layout_iter_next_line(it);
    PangoLayoutLine* nextLine = more ? pango_layout_iter_get_line_readonly(it) : nullptr;
    line.next = nextLine ? static_cast<size_t>(nextLine->start_index) : _text.size();
    line.hardBreak = !nextLine || nextLine->is_paragraph_start;
    im.lines.push_back(line);
  }

  if (useTail) {
    // The last shown line is laid out again on its own, ending in "…": the rest of its paragraph when
    // the line was wrapped, or just its own text followed by "…" when a line break ended it.
    int lastIndex = limit - 1;
    PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(it);
    int y0 = 0, y1 = 0;
    pango_layout_iter_get_line_yrange(it, &y0, &y1);
    size_t start = static_cast<size_t>(pl->start_index);
    size_t end = start + static_cast<size_t>(pl->length);
    PangoLayoutLine* after = pango_layout_get_line_readonly(main, lastIndex + 1);
    bool hard = !after || after->is_paragraph_start;
    size_t paragraphEnd = end;
    for (int j = lastIndex + 1; !hard && j < count; ++j) {
      PangoLayoutLine* lj = pango_layout_get_line_readonly(main, j);
      if (lj->is_paragraph_start) break;
      paragraphEnd = static_cast<size_t>(lj->start_index + lj->length);
    }
    size_t shownEnd = end;
    auto layOutTail = [&](bool literalEllipsis) {
      std::string tailText;
      if (!literalEllipsis) {
        tailText = _text.substr(start, paragraphEnd - start);
        im.tailLimit = paragraphEnd - start;
        im.tailEllipsisAt = paragraphEnd;
        shownEnd = paragraphEnd;
      } else {
        size_t contentEnd = end;
        while (contentEnd > start) {
          size_t prev = previousCharStart(_text, contentEnd);
          if (!isTrailingSpace(decodeUtf8At(_text, prev).codePoint)) break;
          contentEnd = prev;
        }
        tailText = _text.substr(start, contentEnd - start) + std::string(kEllipsis);
        im.tailLimit = contentEnd - start;
        im.tailEllipsisAt = contentEnd;
        shownEnd = contentEnd;
      }
      im.tailShift = start;
      PangoLayout* tail =
          im.newLayout(tailText, im.attributes(_text, start, start + im.tailLimit, tailText.size()), pangoWidth);
      pango_layout_set_ellipsize(tail, PANGO_ELLIPSIZE_END);
      pango_layout_set_height(tail, -1);
      im.tail.reset(tail);
      return pango_layout_is_ellipsized(tail);
    };
    if (hard || !layOutTail(false)) layOutTail(true);

    PangoLayoutIter* tailIt = pango_layout_get_iter(im.tail.get());
    Impl::Line line = im.makeLine(im.tail.get(), tailIt, 0, true);
    pango_layout_iter_free(tailIt);
    double dy = fromPango(y0) - line.top;
    line.top += dy;
    line.bottom += dy;
    line.baseline += dy;
    line.start = start;
    line.end = shownEnd;
    line.next = shownEnd;
    line.hardBreak = true;
    im.lines.push_back(line);
  }
  pango_layout_iter_free(it);

  double longest = 0;
  for (const auto& line : im.lines) longest = std::max(longest, line.contentWidth);
  double boxWidth = noWrap ? longest : w;
  double fraction = textAlignFraction(_style.textAlign, _style.textDirection);
  for (auto& line : im.lines) {
    line.direction = _style.textDirection;
    line.contentLeft = fraction * (boxWidth - line.contentWidth);
    line.originX = line.contentLeft - line.minX;
  }
  _longestLine = longest;
  _height = im.lines.empty() ? 0 : im.lines.back().bottom;
  _alphabeticBaseline = im.lines.empty() ? 0 : im.lines.front().baseline;
  _ideographicBaseline = _alphabeticBaseline + im.rootDescent;
}

double Paragraph::maxIntrinsicWidth() const {
  if (!_maxIntrinsicWidth) {
    Impl& im = *_impl;
    // A single line that was neither wrapped nor cut is already as wide as the text gets.
    if (im.layout && im.lines.size() == 1 && !_didExceedMaxLines && pango_layout_get_line_count(im.layout.get()) == 1) {
      _maxIntrinsicWidth = _longestLine;
      return *_maxIntrinsicWidth;
    }
    auto guard = im.registry->lock();
    GPtr<PangoLayout> l(im.newLayout(_text, im.attributes(_text, 0, _text.size(), _text.size()), -1));
    _maxIntrinsicWidth = im.widestLine(l.get());
  }
  return *_maxIntrinsicWidth;
}

double Paragraph::minIntrinsicWidth() const {
  if (!_minIntrinsicWidth) {
    Impl& im = *_impl;
    auto guard = im.registry->lock();
    // At zero width and breaking only between words, every line is one unbreakable piece.
    GPtr<PangoLayout> l(im.newLayout(_text, im.attributes(_text, 0, _text.size(), _text.size()), 0));
    pango_layout_set_wrap(l.get(), PANGO_WRAP_WORD);
    _minIntrinsicWidth = im.widestLine(l.get());
  }
  return *_minIntrinsicWidth;
}

std::vector<LineMetrics> Paragraph::computeLineMetrics() const {
  std::vector<LineMetrics> out;
  for (int i = 0; i < numberOfLines(); ++i) out.push_back(*getLineMetricsAt(i));
  return out;
}

std::optional<LineMetrics> Paragraph::getLineMetricsAt(int lineNumber) const {
  const auto& lines = _impl->lines;
  if (lineNumber < 0 || lineNumber >= static_cast<int>(lines.size())) return std::nullopt;
  const auto& line = lines[lineNumber];
  LineMetrics m;
  m.hardBreak = line.hardBreak;
  m.ascent = line.baseline - line.top;
  m.descent = line.bottom - line.baseline;
  m.unscaledAscent = _impl->rootAscent;
  m.height = line.bottom - line.top;
  m.width = line.contentWidth;
  m.left = line.contentLeft;
  m.baseline = line.baseline;
  m.lineNumber = lineNumber;
  return m;
}

std::optional<int> Paragraph::getLineNumberAt(int codeUnitOffset) const {
  if (codeUnitOffset < 0 || codeUnitOffset >= codeUnitCount()) return std::nullopt;
  size_t byte = byteOfUnit(codeUnitOffset);
  const auto& lines = _impl->lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (byte >= lines[i].start && byte < std::max(lines[i].next, lines[i].end)) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::vector<TextBox> Paragraph::getBoxesForRange(int start, int end, BoxHeightStyle, BoxWidthStyle) const {
  std::vector<TextBox> boxes;
  if (end <= start) return boxes;
  const Impl& im = *_impl;
  auto guard = im.registry->lock();
  size_t bs = byteOfUnit(start), be = byteOfUnit(end);
  for (const auto& line : im.lines) {
    size_t s = std::max(bs, line.start), e = std::min(be, line.end);
    if (s >= e) continue;
    int ls = im.toLayout(line, s), le = im.toLayout(line, e);
    PangoLayoutLine* pl = line.pango();
    // One box per run piece, so each carries its own direction.
    for (GSList* l = pl->runs; l; l = l->next) {
      const PangoItem* item = static_cast<PangoLayoutRun*>(l->data)->item;
      int from = std::max(ls, item->offset), to = std::min(le, item->offset + item->length);
      if (from >= to) continue;
      TextDirection direction = item->analysis.level % 2 ? TextDirection::rtl : TextDirection::ltr;
      int* ranges = nullptr;
      int n = 0;
      pango_layout_line_get_x_ranges(pl, from, to, &ranges, &n);
      for (int k = 0; k < n; ++k) {
        double left = line.originX + fromPango(ranges[2 * k]) - line.layoutX;
        double right = line.originX + fromPango(ranges[2 * k + 1]) - line.layoutX;
        boxes.push_back({left, line.top, right, line.bottom, direction});
      }
      g_free(ranges);
    }
  }
  return boxes;
}

std::vector<TextBox> Paragraph::getBoxesForPlaceholders() const {
  std::vector<TextBox> boxes;
  const Impl& im = *_impl;
  auto guard = im.registry->lock();
  for (size_t i = 0; i < im.placeholders.size(); ++i) {
    const auto& p = im.placeholders[i];
    for (const auto& line : im.lines) {
      if (p.byte < line.start || p.byte >= line.end) continue;
      int* ranges = nullptr;
      int n = 0;
      int from = im.toLayout(line, p.byte);
      pango_layout_line_get_x_ranges(line.pango(), from, from + static_cast<int>(kPlaceholderCharacter.size()), &ranges,
                                     &n);
      if (n > 0) {
        double left = line.originX + fromPango(ranges[0]) - line.layoutX;
        double top = line.baseline + im.placeholderY[i];
        boxes.push_back({left, top, left + p.width * p.scale, top + p.height * p.scale, line.direction});
      }
      g_free(ranges);
      break;
    }
  }
  return boxes;
}

namespace {
template <typename Line>
const Line* lineForY(const std::vector<Line>& lines, double y) {
  if (lines.empty()) return nullptr;
  for (const auto& line : lines) {
    if (y < line.bottom) return &line;
  }
  return &lines.back();
}
}  // namespace

TextPosition Paragraph::getPositionForOffset(Offset offset) const {
  const Impl& im = *_impl;
  auto guard = im.registry->lock();
  const auto* line = lineForY(im.lines, offset.dy);
  if (!line || !offset.isFinite()) return {0, TextAffinity::downstream};
  int index = 0, trailing = 0;
  pango_layout_line_x_to_index(line->pango(), toPango(offset.dx - line->originX),
                               &index, &trailing);
  const char* text = pango_layout_get_text(line->layout);
  size_t layoutByte = static_cast<size_t>(index);
  for (int k = 0; k < trailing; ++k) layoutByte = static_cast<size_t>(g_utf8_next_char(text + layoutByte) - text);
  size_t byte = std::clamp(im.toText(*line, layoutByte), line->start, line->end);
  return {unitOfByte(byte), trailing > 0 ? TextAffinity::upstream : TextAffinity::downstream};
}

std::optional<GlyphInfo> Paragraph::getClosestGlyphInfoForOffset(Offset offset) const {
  const Impl& im = *_impl;
  if (!offset.isFinite()) return std::nullopt;
  size_t byte;
  {
    auto guard = im.registry->lock();
    const auto* line = lineForY(im.lines, offset.dy);
    if (!line || line->end <= line->start) return std::nullopt;
    int index = 0, trailing = 0;
    pango_layout_line_x_to_index(line->pango(), toPango(offset.dx - line->originX), &index, &trailing);
    byte = std::clamp(im.toText(*line, static_cast<size_t>(index)), line->start, line->end);
    if (byte == line->end) byte = previousCharStart(_text, byte);
  }
  return getGlyphInfoAt(unitOfByte(byte));
}

std::optional<GlyphInfo> Paragraph::getGlyphInfoAt(int codeUnitOffset) const {
  const Impl& im = *_impl;
  if (codeUnitOffset < 0 || codeUnitOffset >= codeUnitCount()) return std::nullopt;
  auto guard = im.registry->lock();
  if (im.graphemes.empty()) im.graphemes = graphemeBoundaries(_text);
  size_t byte = byteOfUnit(codeUnitOffset);
  // The cluster holding the byte.
  auto after = std::upper_bound(im.graphemes.begin(), im.graphemes.end(), byte);
  size_t clusterStart = *(after - 1);
  size_t clusterEnd = after == im.graphemes.end() ? _text.size() : *after;
  for (const auto& line : im.lines) {
    if (clusterStart < line.start || clusterStart >= line.end) continue;
    size_t e = std::min(clusterEnd, line.end);
    int* ranges = nullptr;
    int n = 0;
    pango_layout_line_get_x_ranges(line.pango(), im.toLayout(line, clusterStart), im.toLayout(line, e), &ranges, &n);
    double left = 0, right = 0;
    if (n > 0) {
      int lo = INT_MAX, hi = INT_MIN;
      for (int k = 0; k < n; ++k) {
        lo = std::min(lo, ranges[2 * k]);
        hi = std::max(hi, ranges[2 * k + 1]);
      }
      left = line.originX + fromPango(lo) - line.layoutX;
      right = line.originX + fromPango(hi) - line.layoutX;
    }
    g_free(ranges);
    if (n == 0) return std::nullopt;
    return GlyphInfo{Rect::fromLTRB(left, line.top, right, line.bottom),
                     TextRange{unitOfByte(clusterStart), unitOfByte(clusterEnd)},
                     pango_layout_get_direction(line.layout, im.toLayout(line, clusterStart)) == PANGO_DIRECTION_RTL
                         ? TextDirection::rtl
                         : TextDirection::ltr};
  }
  return std::nullopt;
}

std::string Paragraph::getLineText(int lineNumber) const {
  const Impl& im = *_impl;
  if (lineNumber < 0 || lineNumber >= numberOfLines()) return {};
  const auto& line = im.lines[lineNumber];
  auto guard = im.registry->lock();
  if (!line.isTail && !pango_layout_is_ellipsized(line.layout)) return _text.substr(line.start, line.end - line.start);
  std::vector<const PangoItem*> items;
  for (GSList* l = line.pango()->runs; l; l = l->next) items.push_back(static_cast<PangoLayoutRun*>(l->data)->item);
  std::sort(items.begin(), items.end(), [](const PangoItem* a, const PangoItem* b) { return a->offset < b->offset; });
  std::string_view layoutText = pango_layout_get_text(line.layout);
  std::string out;
  for (const PangoItem* item : items) {
    if (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) out += kEllipsis;
    else out += layoutText.substr(static_cast<size_t>(item->offset), static_cast<size_t>(item->length));
  }
  return out;
}

TextRange Paragraph::getWordBoundary(TextPosition position) const {
  auto [start, end] = wordBoundaryAt(_text, byteOfUnit(position.offset));
  return {unitOfByte(start), unitOfByte(end)};
}

TextRange Paragraph::getLineBoundary(TextPosition position) const {
  const auto& lines = _impl->lines;
  size_t byte = byteOfUnit(position.offset);
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    bool inside = byte >= line.start && byte < std::max(line.next, line.end);
    bool atEnd = byte == line.end && (i + 1 == lines.size() || line.hardBreak ||
                                      position.affinity == TextAffinity::upstream);
    // Upstream at a wrap point belongs to the line that ends there.
    if (position.affinity == TextAffinity::upstream && i > 0 && byte == line.start && !lines[i - 1].hardBreak) {
      const auto& prev = lines[i - 1];
      return {unitOfByte(prev.start), unitOfByte(prev.end)};
    }
    if (inside || atEnd) return {unitOfByte(line.start), unitOfByte(line.end)};
  }
  return TextRange::empty();
}

// ---------------------------------------------------------------------------------------------------------
// Painting

namespace {

struct RunPaint {
  PangoGlyphString* glyphs;
  PangoFont* font;
  const ParagraphBuilder::Run* run;
  double x, baseline, width, top, bottom;
};

// Lines drawn with the text: solid, double, dotted, dashed or wavy, centred on y.
void strokeDecorationLine(cairo_t* cr, double x0, double x1, double y, double thickness, TextDecorationStyle style,
                          double secondOffset) {
  cairo_new_path(cr);
  cairo_set_line_width(cr, thickness);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  switch (style) {
    case TextDecorationStyle::solid:
      break;
    case TextDecorationStyle::doubleLine:
      cairo_move_to(cr, x0, y + secondOffset);
      cairo_line_to(cr, x1, y + secondOffset);
      break;
    case TextDecorationStyle::dotted: {
      double dash[] = {thickness, thickness};
      cairo_set_dash(cr, dash, 2, 0);
      break;
    }
    case TextDecorationStyle::dashed: {
      double dash[] = {thickness * 4, thickness * 2};
      cairo_set_dash(cr, dash, 2, 0);
      break;
    }
    case TextDecorationStyle::wavy: {
      double wave = std::max(thickness, 0.5) * 3;  // half a wavelength
      cairo_move_to(cr, x0, y);
      bool up = true;
      for (double x = x0; x < x1; x += wave) {
        double xe = std::min(x + wave, x1);
        cairo_curve_to(cr, x + (xe - x) / 3, y + (up ? -wave : wave) / 2, x + 2 * (xe - x) / 3,
                       y + (up ? -wave : wave) / 2, xe, y);
        up = !up;
      }
      cairo_stroke(cr);
      return;
    }
  }
  cairo_move_to(cr, x0, y);
  cairo_line_to(cr, x1, y);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void drawGlyphs(cairo_t* cr, const RunPaint& r, double x, double y) {
  cairo_move_to(cr, x, y);
  pango_cairo_show_glyph_string(cr, r.font, r.glyphs);
}

void paintShadow(cairo_t* cr, const RunPaint& r, const Shadow& shadow) {
  double sigma = shadow.blurSigma();
  double x = r.x + shadow.offset.dx, y = r.baseline + shadow.offset.dy;
  setSourceColor(cr, shadow.color);
  if (sigma <= 0) {
    drawGlyphs(cr, r, x, y);
    return;
  }
  // Blurred in a mask at device resolution, then filled through it in the shadow's colour.
  double ux = 1, uy = 0, vx = 0, vy = 1;
  cairo_user_to_device_distance(cr, &ux, &uy);
  cairo_user_to_device_distance(cr, &vx, &vy);
  double scale = std::clamp(std::max(std::hypot(ux, uy), std::hypot(vx, vy)), 0.05, 16.0);
  PangoRectangle ink;
  pango_glyph_string_extents(r.glyphs, r.font, &ink, nullptr);
  if (ink.width <= 0 || ink.height <= 0) return;
  int pad = blurExtent(sigma * scale) + 1;
  double inkX = fromPango(ink.x), inkY = fromPango(ink.y);
  int w = static_cast<int>(std::ceil(fromPango(ink.width) * scale)) + 2 * pad;
  int h = static_cast<int>(std::ceil(fromPango(ink.height) * scale)) + 2 * pad;
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 16'000'000LL) return;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* mc = cairo_create(mask);
  cairo_translate(mc, pad, pad);
  cairo_scale(mc, scale, scale);
  cairo_translate(mc, -inkX, -inkY);
  cairo_move_to(mc, 0, 0);
  pango_cairo_show_glyph_string(mc, r.font, r.glyphs);
  cairo_destroy(mc);
  cairo_surface_flush(mask);
  gaussianBlur(cairo_image_surface_get_data(mask), w, h, cairo_image_surface_get_stride(mask), 1, sigma * scale,
               sigma * scale);
  cairo_surface_mark_dirty(mask);
  cairo_save(cr);
  cairo_translate(cr, x + inkX, y + inkY);
  cairo_scale(cr, 1 / scale, 1 / scale);
  cairo_mask_surface(cr, mask, -pad, -pad);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

}  // namespace

void Paragraph::paint(cairo_t* cr, Offset offset) const {
  const Impl& im = *_impl;
  if (!cr || !offset.isFinite() || im.lines.empty() || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return;
  auto guard = im.registry->lock();

  std::vector<RunPaint> runs;
  for (const auto& line : im.lines) {
    PangoLayoutLine* pl = line.pango();
    PangoLayoutIter* it = pango_layout_get_iter(line.layout);
    for (int k = 0; k < line.index; ++k) pango_layout_iter_next_line(it);
    while (true) {
      if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it)) {
        PangoRectangle logical;
        pango_layout_iter_get_run_extents(it, nullptr, &logical);
        const auto* style = im.runOf(line, run->item);
        if (style && style->placeholder < 0) {
          runs.push_back({run->glyphs, run->item->analysis.font, style,
                          offset.dx + line.originX + fromPango(logical.x) - line.layoutX,
                          offset.dy + line.baseline - fromPango(run->y_offset), fromPango(logical.width),
                          offset.dy + line.top, offset.dy + line.bottom});
        }
      }
      if (!pango_layout_iter_next_run(it) || pango_layout_iter_get_line_readonly(it) != pl) break;
    }
    pango_layout_iter_free(it);
  }

  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

  for (const auto& r : runs) {
    const auto& s = r.run->style;
    std::optional<Color> background = s.background ? std::optional(s.background->color) : s.backgroundColor;
    if (!background) continue;
    setSourceColor(cr, *background);
    cairo_rectangle(cr, r.x, r.top, r.width, r.bottom - r.top);
    cairo_fill(cr);
  }

  for (const auto& r : runs) {
    for (const auto& shadow : r.run->style.shadows) paintShadow(cr, r, shadow);
  }

  for (const auto& r : runs) {
    const auto& s = r.run->style;
    if (s.foreground && s.foreground->style == PaintingStyle::stroke) {
      const Paint& p = *s.foreground;
      cairo_new_path(cr);
      cairo_move_to(cr, r.x, r.baseline);
      pango_cairo_glyph_string_path(cr, r.font, r.glyphs);
      setSourceColor(cr, p.color);
      cairo_set_line_width(cr, p.strokeWidth > 0 ? p.strokeWidth : 1.0);
      cairo_set_line_cap(cr, cairoCap(p.strokeCap));
      cairo_set_line_join(cr, cairoJoin(p.strokeJoin));
      cairo_set_miter_limit(cr, p.strokeMiterLimit);
      cairo_stroke(cr);
      continue;
    }
    setSourceColor(cr, s.color);
    drawGlyphs(cr, r, r.x, r.baseline);
  }

  for (const auto& r : runs) {
    const auto& s = r.run->style;
    if (s.decoration.isNone() || r.width <= 0) continue;
    PangoFontMetrics* m = pango_font_get_metrics(r.font, nullptr);
    double ascent = fromPango(pango_font_metrics_get_ascent(m));
    double thickness = fromPango(pango_font_metrics_get_underline_thickness(m)) * s.decorationThickness;
    double underline = fromPango(pango_font_metrics_get_underline_position(m));
    double strike = fromPango(pango_font_metrics_get_strikethrough_position(m));
    pango_font_metrics_unref(m);
    if (!(thickness > 0) || !std::isfinite(thickness)) continue;
    setSourceColor(cr, s.decorationColor.value_or(s.color));
    double x0 = r.x, x1 = r.x + r.width;
    // Pango gives the positions of the lines' top edges, above the baseline.
    if (s.decoration.contains(TextDecoration::underline())) {
      strokeDecorationLine(cr, x0, x1, r.baseline - underline + thickness / 2, thickness, s.decorationStyle,
                           thickness * 2);
    }
    if (s.decoration.contains(TextDecoration::overline())) {
      strokeDecorationLine(cr, x0, x1, r.baseline - ascent + thickness / 2, thickness, s.decorationStyle,
                           -thickness * 2);
    }
    if (s.decoration.contains(TextDecoration::lineThrough())) {
      strokeDecorationLine(cr, x0, x1, r.baseline - strike + thickness / 2, thickness, s.decorationStyle,
                           thickness * 2);
    }
  }
  cairo_restore(cr);
}

}  // namespace ui
