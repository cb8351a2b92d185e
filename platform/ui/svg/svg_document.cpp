#include "platform/ui/svg/svg_document.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <sstream>

#include "platform/ui/svg/svg_records.h"
#include "platform/ui/svg/svg_render.h"
#include "platform/ui/svg/svg_warnings.h"

namespace ui::svg {

namespace {

std::mutex& reporterMutex() {
  static std::mutex m;
  return m;
}

SvgWarningReporter& reporterSlot() {
  static SvgWarningReporter r = [](const std::string& message) { std::cerr << message << '\n'; };
  return r;
}

// Draws onto a toolkit canvas (the picture recorder).
class CanvasSink final : public RenderSink {
 public:
  explicit CanvasSink(Canvas& canvas) : _canvas(canvas) {}
  void save() override { _canvas.save(); }
  void restore() override { _canvas.restore(); }
  void transform(const Matrix4& m) override { _canvas.transform(m); }
  void clipViewport(const Rect& rect, bool) override { _canvas.clipRect(rect); }
  void clipPath(const Path& path) override { _canvas.clipPath(path); }
  void saveLayer(double opacity) override {
    Paint p;
    p.color = Color(0xFF000000).withOpacity(opacity);
    _canvas.saveLayer(std::nullopt, p);
  }
  void drawPath(const Path& path, const Paint& paint) override { _canvas.drawPath(path, paint); }

 private:
  Canvas& _canvas;
};

}  // namespace

SvgWarningReporter setSvgWarningReporter(SvgWarningReporter reporter) {
  std::lock_guard lock(reporterMutex());
  SvgWarningReporter old = std::move(reporterSlot());
  reporterSlot() = std::move(reporter);
  return old;
}

void reportSvgWarning(const std::string& message) {
  SvgWarningReporter r;
  {
    std::lock_guard lock(reporterMutex());
    r = reporterSlot();
  }
  if (r) r(message);
}

struct SvgDocument::Impl {
  pugi::xml_document doc;
  mutable std::mutex mutex;
  mutable WarningList warnings;
  mutable size_t reported = 0;
  mutable bool drawn = false;

  // Adds what a pass found and reports the kinds not reported before.
  void merge(const WarningList& found) const {
    std::vector<std::string> fresh;
    {
      std::lock_guard lock(mutex);
      for (const auto& line : found.lines()) warnings.add(line);
      for (; reported < warnings.lines().size(); ++reported) fresh.push_back(warnings.lines()[reported]);
    }
    for (const auto& line : fresh) reportSvgWarning("svg: " + line);
  }
};

SvgDocument::SvgDocument() : _impl(std::make_unique<Impl>()) {}
SvgDocument::~SvgDocument() = default;

std::shared_ptr<SvgDocument> SvgDocument::parse(std::string_view text) {
  std::shared_ptr<SvgDocument> d(new SvgDocument());
  // No parse_doctype: a DTD is skipped, so no entity is ever defined, let alone expanded.
  unsigned options = pugi::parse_default & ~pugi::parse_doctype;
  pugi::xml_parse_result r = d->_impl->doc.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
  if (!r) {
    std::ostringstream os;
    os << "svg: not an XML document: " << r.description() << " at offset " << r.offset;
    throw SvgParseError(os.str());
  }
  // The parser does not check that attribute names are unique, which well-formed XML requires.
  struct DuplicateFinder : pugi::xml_tree_walker {
    std::string found;
    std::vector<std::string_view> names;
    bool for_each(pugi::xml_node& n) override {
      if (!n.first_attribute() || !n.first_attribute().next_attribute()) return true;
      names.clear();
      for (auto a : n.attributes()) names.push_back(a.name());
      std::sort(names.begin(), names.end());
      auto dup = std::adjacent_find(names.begin(), names.end());
      if (dup == names.end()) return true;
      found = std::string(*dup);
      return false;
    }
  } finder;
  d->_impl->doc.traverse(finder);
  if (!finder.found.empty()) throw SvgParseError("svg: not an XML document: attribute " + finder.found + " is repeated");
  pugi::xml_node root = d->_impl->doc.document_element();
  if (!root || std::string_view(root.name()) != "svg") throw SvgParseError("svg: the root element is not <svg>");
  return d;
}

std::shared_ptr<SvgDocument> SvgDocument::parse(const std::vector<uint8_t>& bytes) {
  return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

pugi::xml_document& SvgDocument::dom() { return _impl->doc; }
const pugi::xml_document& SvgDocument::dom() const { return _impl->doc; }

std::shared_ptr<SvgDocument> SvgDocument::clone() const {
  std::shared_ptr<SvgDocument> d(new SvgDocument());
  d->_impl->doc.reset(_impl->doc);
  return d;
}

std::string SvgDocument::serialize() const {
  std::ostringstream os;
  // Unindented: indentation grows with depth, so a deeply nested document would serialise to quadratic size.
  _impl->doc.save(os, "", pugi::format_raw | pugi::format_no_declaration);
  return os.str();
}

std::optional<Size> SvgDocument::naturalSize() const { return documentSize(_impl->doc); }

std::optional<Path> SvgDocument::pathOfElement(std::string_view id) const {
  WarningList found;
  auto p = elementPath(_impl->doc, id, found);
  _impl->merge(found);
  return p;
}

Picture SvgDocument::toPicture() const {
  auto size = naturalSize();
  PictureRecorder recorder;
  Canvas& canvas = recorder.beginRecording(size ? std::optional<Rect>(Rect::fromLTWH(0, 0, size->width, size->height))
                                                 : std::optional<Rect>(Rect::zero()));
  WarningList found;
  CanvasSink sink(canvas);
  renderDocument(_impl->doc, sink, found);
  _impl->drawn = true;
  _impl->merge(found);
  return recorder.endRecording();
}

void SvgDocument::replay(SvgRecordListener& listener) const {
  WarningList found;
  replayRecords(_impl->doc, listener, found);
  _impl->drawn = true;
  _impl->merge(found);
}

std::vector<std::string> SvgDocument::warnings() const {
  // The warnings come from drawing; a document not drawn yet is walked once to find them.
  if (!_impl->drawn) toPicture();
  std::lock_guard lock(_impl->mutex);
  return _impl->warnings.lines();
}

}  // namespace ui::svg
