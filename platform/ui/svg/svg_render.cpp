#include "platform/ui/svg/svg_render.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "platform/ui/painting/dash_path.h"
#include "platform/ui/svg/svg_path_data.h"
#include "platform/ui/svg/svg_style.h"

namespace ui::svg {

void WarningList::add(const std::string& line) {
  if (std::find(_lines.begin(), _lines.end(), line) == _lines.end()) _lines.push_back(line);
}

namespace {

bool isSingular(const Matrix4& m) { return m.determinant2D() == 0 || !m.isFinite(); }

std::string_view hrefOf(const pugi::xml_node& n) {
  if (auto a = n.attribute("href")) return a.value();
  return n.attribute("xlink:href").value();
}

std::optional<Rect> parseViewBox(const pugi::xml_node& n) {
  auto a = n.attribute("viewBox");
  if (!a) return std::nullopt;
  auto v = parseNumberList(a.value());
  if (!v || v->size() != 4 || (*v)[2] <= 0 || (*v)[3] <= 0) return std::nullopt;
  return Rect::fromLTWH((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
}

// The transform that fits the viewBox into the viewport as preserveAspectRatio says.
Matrix4 viewBoxTransform(const Rect& vb, std::string_view par, const Rect& port) {
  par = trim(par);
  double sx = port.width() / vb.width(), sy = port.height() / vb.height();
  if (par.substr(0, 5) == "defer") par = trim(par.substr(5));
  if (par.substr(0, 4) == "none") return Matrix4::fromAffine(sx, 0, 0, sy, port.left - vb.left * sx, port.top - vb.top * sy);
  std::string_view align = par.substr(0, par.find(' '));
  bool slice = par.find("slice") != std::string_view::npos;
  double s = slice ? std::max(sx, sy) : std::min(sx, sy);
  double ax = 0.5, ay = 0.5;
  if (align.size() == 8) {
    std::string_view x = align.substr(1, 3), y = align.substr(5, 3);
    ax = x == "Min" ? 0 : x == "Max" ? 1 : 0.5;
    ay = y == "Min" ? 0 : y == "Max" ? 1 : 0.5;
  }
  double tx = port.left - vb.left * s + ax * (port.width() - vb.width() * s);
  double ty = port.top - vb.top * s + ay * (port.height() - vb.height() * s);
  return Matrix4::fromAffine(s, 0, 0, s, tx, ty);
}

// Absolute lengths only: a percentage has nothing to be relative to at the root.
std::optional<double> absoluteLength(const pugi::xml_attribute& a) {
  if (!a) return std::nullopt;
  std::string_view v = trim(a.value());
  if (v.empty() || v.back() == '%') return std::nullopt;
  return parseLength(v, 0);
}

struct Viewport {
  double w = 0, h = 0;
  double diag() const { return std::sqrt((w * w + h * h) / 2); }
};

bool isDefinitionElement(std::string_view n) {
  return n == "defs" || n == "linearGradient" || n == "radialGradient" || n == "clipPath" || n == "style" ||
         n == "title" || n == "desc" || n == "metadata" || n == "symbol" || n == "mask" || n == "pattern" ||
         n == "marker" || n == "filter" || n == "stop";
}

bool isShapeElement(std::string_view n) {
  return n == "path" || n == "rect" || n == "circle" || n == "ellipse" || n == "line" || n == "polyline" ||
         n == "polygon";
}

class Renderer {
 public:
  Renderer(const pugi::xml_document& doc, WarningList& warnings) : _doc(doc), _warnings(warnings) {
    _root = doc.document_element();
    // Index ids and style sheets (the tree walker is iterative, so a deep document cannot exhaust the stack).
    struct Indexer : pugi::xml_tree_walker {
      Renderer& r;
      explicit Indexer(Renderer& r) : r(r) {}
      bool for_each(pugi::xml_node& n) override {
        if (n.type() != pugi::node_element) return true;
        if (auto id = n.attribute("id")) r._ids.emplace(id.value(), n);
        if (std::string_view(n.name()) == "style") r._sheet.addText(n.child_value());
        return true;
      }
    } indexer(*this);
    _root.traverse(indexer);
    if (auto id = _root.attribute("id")) _ids.emplace(id.value(), _root);
    if (_sheet.skippedSelectors() > 0) warn("skipped style rules with selectors other than element, class or id");
  }

  void render(RenderSink& sink) {
    auto size = documentSize(_doc);
    if (!size) {
      warn("the document has no size, so nothing is drawn");
      return;
    }
    _sink = &sink;
    sink.clipViewport(Rect::fromLTWH(0, 0, size->width, size->height), true);
    ComputedStyle rootStyle = computeStyle(_root, ComputedStyle());
    if (!rootStyle.display) return;
    sink.save();
    Viewport saved = _vp;
    Rect port = Rect::fromLTWH(0, 0, size->width, size->height);
    _vp = {size->width, size->height};
    if (auto vb = parseViewBox(_root)) {
      sink.transform(viewBoxTransform(*vb, _root.attribute("preserveAspectRatio").value(), port));
      _vp = {vb->width(), vb->height()};
    }
    drawElementContent(_root, rootStyle, 0, [&] {
      for (auto c : _root.children()) walk(c, rootStyle, 1);
    }, std::nullopt);
    _vp = saved;
    sink.restore();
  }

  std::optional<Path> pathOf(std::string_view id) {
    auto it = _ids.find(std::string(id));
    if (it == _ids.end()) return std::nullopt;
    pugi::xml_node target = it->second;
    auto size = documentSize(_doc);
    std::vector<pugi::xml_node> chain;
    for (auto n = target; n && n != _doc; n = n.parent()) chain.push_back(n);
    std::reverse(chain.begin(), chain.end());
    Matrix4 m;
    ComputedStyle st;
    if (size) _vp = {size->width, size->height};
    if (auto vb = parseViewBox(_root); vb && size) {
      m = viewBoxTransform(*vb, _root.attribute("preserveAspectRatio").value(),
                           Rect::fromLTWH(0, 0, size->width, size->height));
      _vp = {vb->width(), vb->height()};
    }
    for (const auto& n : chain) {
      st = computeStyle(n, st);
      if (auto t = n.attribute("transform")) {
        if (auto parsed = parseTransform(t.value())) m.multiply(*parsed);
      }
    }
    auto p = shapePath(target);
    if (!p || p->isEmpty()) return std::nullopt;
    p->setFillType(st.fillEvenOdd ? PathFillType::evenOdd : PathFillType::nonZero);
    return m.isIdentity() ? *p : p->transform(m);
  }

 private:
  void warn(const std::string& line) { _warnings.add(line); }

  pugi::xml_node lookup(std::string_view id) const {
    auto it = _ids.find(std::string(id));
    return it == _ids.end() ? pugi::xml_node() : it->second;
  }

  double percentBase(std::string_view attr) const {
    if (attr == "x" || attr == "width" || attr == "cx" || attr == "rx" || attr == "x1" || attr == "x2" ||
        attr == "fx")
      return _vp.w;
    if (attr == "y" || attr == "height" || attr == "cy" || attr == "ry" || attr == "y1" || attr == "y2" ||
        attr == "fy")
      return _vp.h;
    return _vp.diag();
  }

  // A length attribute; `fallback` when absent or unreadable (unreadable values are reported).
  double len(const pugi::xml_node& n, const char* attr, double fallback = 0) {
    auto a = n.attribute(attr);
    if (!a) return fallback;
    auto v = parseLength(a.value(), percentBase(attr));
    if (!v) {
      warn(std::string("ignored an unreadable value of ") + attr);
      return fallback;
    }
    return *v;
  }

  ComputedStyle computeStyle(const pugi::xml_node& n, const ComputedStyle& parent) {
    ComputedStyle st = parent;
    st.opacity = 1;
    st.display = true;
    st.clipPath.clear();
    st.stopColor.reset();
    st.stopOpacity = 1;
    st.unsupported.clear();
    double base = _vp.diag();
    auto apply = [&](std::string_view name, std::string_view value) {
      if (!applyDeclaration(st, parent, name, value, base)) warn("ignored an unreadable value of " + std::string(name));
    };
    // `color` first, so currentColor in the same element sees it.
    if (auto c = n.attribute("color")) apply("color", c.value());
    for (auto a : n.attributes()) {
      std::string_view name = a.name();
      if (name != "style" && name != "color") apply(name, a.value());
    }
    for (const auto& [name, value] : _sheet.matching(n)) apply(name, value);
    if (auto s = n.attribute("style")) {
      for (const auto& [name, value] : parseDeclarations(s.value())) apply(name, value);
    }
    return st;
  }

  std::optional<Path> shapePath(const pugi::xml_node& n) {
    std::string_view name = n.name();
    Path p;
    if (name == "path") {
      if (!parsePathData(n.attribute("d").value(), p)) warn("path data was cut short at a bad token");
      return p;
    }
    if (name == "rect") {
      double x = len(n, "x"), y = len(n, "y"), w = len(n, "width"), h = len(n, "height");
      if (!(w > 0 && h > 0)) return std::nullopt;
      bool hasRx = bool(n.attribute("rx")), hasRy = bool(n.attribute("ry"));
      double rx = len(n, "rx"), ry = len(n, "ry");
      if (hasRx && !hasRy) ry = rx;
      if (hasRy && !hasRx) rx = ry;
      rx = std::clamp(rx, 0.0, w / 2);
      ry = std::clamp(ry, 0.0, h / 2);
      if (rx == 0 || ry == 0) {
        p.moveTo(x, y);
        p.lineTo(x + w, y);
        p.lineTo(x + w, y + h);
        p.lineTo(x, y + h);
        p.close();
        return p;
      }
      Radius r = Radius::elliptical(rx, ry);
      p.moveTo(x + rx, y);
      p.lineTo(x + w - rx, y);
      p.arcToPoint(Offset(x + w, y + ry), r);
      p.lineTo(x + w, y + h - ry);
      p.arcToPoint(Offset(x + w - rx, y + h), r);
      p.lineTo(x + rx, y + h);
      p.arcToPoint(Offset(x, y + h - ry), r);
      p.lineTo(x, y + ry);
      p.arcToPoint(Offset(x + rx, y), r);
      p.close();
      return p;
    }
    if (name == "circle" || name == "ellipse") {
      double cx = len(n, "cx"), cy = len(n, "cy"), rx, ry;
      if (name == "circle") {
        rx = ry = len(n, "r");
      } else {
        bool hasRx = n.attribute("rx") && std::string_view(n.attribute("rx").value()) != "auto";
        bool hasRy = n.attribute("ry") && std::string_view(n.attribute("ry").value()) != "auto";
        rx = hasRx ? len(n, "rx") : 0;
        ry = hasRy ? len(n, "ry") : 0;
        if (!hasRx) rx = ry;
        if (!hasRy) ry = rx;
      }
      if (!(rx > 0 && ry > 0)) return std::nullopt;
      // From three o'clock, clockwise on screen, so dashes start where they should.
      Radius r = Radius::elliptical(rx, ry);
      p.moveTo(cx + rx, cy);
      p.arcToPoint(Offset(cx, cy + ry), r);
      p.arcToPoint(Offset(cx - rx, cy), r);
      p.arcToPoint(Offset(cx, cy - ry), r);
      p.arcToPoint(Offset(cx + rx, cy), r);
      p.close();
      return p;
    }
    if (name == "line") {
      p.moveTo(len(n, "x1"), len(n, "y1"));
      p.lineTo(len(n, "x2"), len(n, "y2"));
      return p;
    }
    if (name == "polyline" || name == "polygon") {
      NumberScanner s(n.attribute("points").value());
      std::vector<double> v;
      s.skipSpaces();
      while (!s.atEnd()) {
        auto x = s.number();
        if (!x) {
          warn("point list was cut short at a bad token");
          break;
        }
        v.push_back(*x);
        s.skipSeparator();
      }
      if (v.size() < 4) return std::nullopt;
      p.moveTo(v[0], v[1]);
      for (size_t i = 2; i + 1 < v.size(); i += 2) p.lineTo(v[i], v[i + 1]);
      if (name == "polygon") p.close();
      return p;
    }
    return std::nullopt;
  }

  void walk(const pugi::xml_node& n, const ComputedStyle& parent, int depth) {
    if (n.type() != pugi::node_element || _stopped) return;
    if (++_count > kMaxElements) {
      warn("stopped drawing after " + std::to_string(kMaxElements) + " elements");
      _stopped = true;
      return;
    }
    if (depth > kMaxDepth) {
      warn("cut elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
      return;
    }
    std::string_view name = n.name();
    if (isDefinitionElement(name)) return;
    bool shape = isShapeElement(name);
    bool group = name == "g" || name == "a" || name == "svg" || name == "use" || name == "switch";
    if (!shape && !group && name != "text") {
      warn("skipped <" + std::string(name) + "> elements");
      return;
    }
    ComputedStyle st = computeStyle(n, parent);
    if (!st.display) return;
    if (name == "text") {
      drawText(n, st);
      return;
    }
    if (name == "switch") warn("drew every child of <switch>");
    std::optional<Matrix4> m;
    if (auto t = n.attribute("transform")) {
      m = parseTransform(t.value());
      if (!m) warn("ignored an unreadable transform");
      else if (isSingular(*m)) return;
    }
    if (shape) {
      auto p = shapePath(n);
      if (!p || p->isEmpty()) return;
      Path geometry = *p;
      drawElementContent(n, st, depth, [&] { drawShape(geometry, st); }, m, &geometry);
      return;
    }
    if (name == "use") {
      drawUse(n, st, depth, m);
      return;
    }
    if (name == "svg") {
      double x = len(n, "x"), y = len(n, "y");
      double w = len(n, "width", _vp.w), h = len(n, "height", _vp.h);
      drawElementContent(n, st, depth, [&] { drawViewport(n, st, Rect::fromLTWH(x, y, w, h), depth); }, m);
      return;
    }
    drawElementContent(n, st, depth, [&] {
      for (auto c : n.children()) walk(c, st, depth + 1);
    }, m);
  }

  // Transform, clip, group opacity and unsupported effects around an element's own drawing.
  template <typename Draw>
  void drawElementContent(const pugi::xml_node& n, const ComputedStyle& st, int depth, Draw&& draw,
                          const std::optional<Matrix4>& m, const Path* geometry = nullptr) {
    for (const auto& u : st.unsupported) {
      warn("ignored " + u + " (not supported)");
      if (u == "mask") _sink->mask();
    }
    _sink->save();
    if (m && !m->isIdentity()) _sink->transform(*m);
    if (!st.clipPath.empty()) {
      auto clip = clipPathFor(st.clipPath, n, geometry, depth);
      if (clip) _sink->clipPath(*clip);
    }
    // A single shape with one paint folds its opacity into the paint; everything else needs a layer.
    bool layer = st.opacity < 1 && !(geometry && foldsOpacity(st));
    if (st.opacity <= 0) {
      _sink->restore();
      return;
    }
    if (layer) _sink->saveLayer(st.opacity);
    draw();
    if (layer) _sink->restore();
    _sink->restore();
  }

  bool strokes(const ComputedStyle& st) const { return st.stroke.kind != SvgPaint::Kind::none && st.strokeWidth > 0; }
  bool foldsOpacity(const ComputedStyle& st) const {
    return !(st.fill.kind != SvgPaint::Kind::none && strokes(st));
  }

  void drawViewport(const pugi::xml_node& n, const ComputedStyle& st, const Rect& port, int depth) {
    if (!(port.width() > 0 && port.height() > 0)) return;
    _sink->clipViewport(port, false);
    Viewport saved = _vp;
    _vp = {port.width(), port.height()};
    _sink->save();
    if (auto vb = parseViewBox(n)) {
      _sink->transform(viewBoxTransform(*vb, n.attribute("preserveAspectRatio").value(), port));
      _vp = {vb->width(), vb->height()};
    } else if (port.left != 0 || port.top != 0) {
      _sink->transform(Matrix4::translationValues(port.left, port.top));
    }
    for (auto c : n.children()) walk(c, st, depth + 1);
    _sink->restore();
    _vp = saved;
  }

  void drawUse(const pugi::xml_node& n, const ComputedStyle& st, int depth, std::optional<Matrix4> m) {
    std::string_view href = trim(hrefOf(n));
    if (href.size() < 2 || href[0] != '#') {
      if (!href.empty()) warn("ignored a reference that is not a local #id");
      return;
    }
    pugi::xml_node target = lookup(href.substr(1));
    if (!target) {
      warn("a <use> refers to an element that does not exist");
      return;
    }
    for (auto a = n; a; a = a.parent()) {
      if (a == target) {
        warn("cut a <use> that refers to itself");
        return;
      }
    }
    if (std::find(_useStack.begin(), _useStack.end(), target) != _useStack.end()) {
      warn("cut a <use> that refers to itself");
      return;
    }
    if (int(_useStack.size()) >= kMaxUseNesting) {
      warn("cut <use> nested deeper than " + std::to_string(kMaxUseNesting) + " levels");
      return;
    }
    double x = len(n, "x"), y = len(n, "y");
    Matrix4 t = m.value_or(Matrix4());
    if (x != 0 || y != 0) t.multiply(Matrix4::translationValues(x, y));
    std::string_view tname = target.name();
    _useStack.push_back(target);
    drawElementContent(n, st, depth, [&] {
      if (tname == "symbol" || tname == "svg") {
        ComputedStyle ts = computeStyle(target, st);
        if (!ts.display) return;
        double w = len(n, "width", tname == "svg" ? len(target, "width", _vp.w) : _vp.w);
        double h = len(n, "height", tname == "svg" ? len(target, "height", _vp.h) : _vp.h);
        double tx = tname == "svg" ? len(target, "x") : 0, ty = tname == "svg" ? len(target, "y") : 0;
        drawElementContent(target, ts, depth + 1,
                           [&] { drawViewport(target, ts, Rect::fromLTWH(tx, ty, w, h), depth + 1); },
                           std::nullopt);
      } else {
        walk(target, st, depth + 1);
      }
    }, t);
    _useStack.pop_back();
  }

  // The union of a clipPath's children in the user space of the element it clips.
  std::optional<Path> clipPathFor(const std::string& id, const pugi::xml_node& element, const Path* geometry,
                                  int depth) {
    pugi::xml_node cp = lookup(id);
    if (!cp || std::string_view(cp.name()) != "clipPath") {
      warn("ignored a clip-path that refers to no <clipPath>");
      return std::nullopt;
    }
    if (std::find(_clipStack.begin(), _clipStack.end(), cp) != _clipStack.end()) return std::nullopt;
    ComputedStyle cs = computeStyle(cp, ComputedStyle());
    if (!cs.clipPath.empty()) warn("ignored a clip-path on a <clipPath>");
    Matrix4 m;
    if (auto t = cp.attribute("transform")) {
      if (auto parsed = parseTransform(t.value())) m = *parsed;
    }
    if (std::string_view(cp.attribute("clipPathUnits").value()) == "objectBoundingBox") {
      Rect b = geometry ? geometry->getBounds() : contentBounds(element, depth);
      if (b.width() <= 0 || b.height() <= 0) return Path();
      m = Matrix4::fromAffine(b.width(), 0, 0, b.height(), b.left, b.top) * m;
    }
    std::vector<Path> parts;
    for (auto c : cp.children()) {
      if (c.type() != pugi::node_element) continue;
      pugi::xml_node shape = c;
      Matrix4 cm = m;
      ComputedStyle st = computeStyle(c, cs);
      if (!st.display || !st.visible) continue;
      if (auto t = c.attribute("transform")) {
        if (auto parsed = parseTransform(t.value())) cm.multiply(*parsed);
      }
      if (std::string_view(c.name()) == "use") {
        std::string_view href = trim(hrefOf(c));
        shape = href.size() > 1 && href[0] == '#' ? lookup(href.substr(1)) : pugi::xml_node();
        if (!shape) continue;
        cm.multiply(Matrix4::translationValues(len(c, "x"), len(c, "y")));
        st = computeStyle(shape, st);
        if (auto t = shape.attribute("transform")) {
          if (auto parsed = parseTransform(t.value())) cm.multiply(*parsed);
        }
      }
      if (!isShapeElement(shape.name())) {
        if (std::string_view(shape.name()) == "text") warn("ignored text inside a <clipPath>");
        continue;
      }
      auto p = shapePath(shape);
      if (!p) continue;
      p->setFillType(st.clipEvenOdd ? PathFillType::evenOdd : PathFillType::nonZero);
      parts.push_back(cm.isIdentity() ? *p : p->transform(cm));
    }
    if (parts.empty()) return Path();
    Path out = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) out = Path::combine(PathOperation::union_, out, parts[i]);
    return out;
  }

  // Bounds of a group's shapes in its own user space (for bounding-box units on a group).
  Rect contentBounds(const pugi::xml_node& n, int depth) {
    std::optional<Rect> acc;
    auto addRect = [&](const Rect& r) { acc = acc ? acc->expandToInclude(r) : r; };
    std::function<void(const pugi::xml_node&, const Matrix4&, int)> visit = [&](const pugi::xml_node& e,
                                                                                const Matrix4& m, int d) {
      if (d > kMaxDepth) return;
      for (auto c : e.children()) {
        if (c.type() != pugi::node_element || isDefinitionElement(c.name())) continue;
        Matrix4 cm = m;
        if (auto t = c.attribute("transform")) {
          if (auto parsed = parseTransform(t.value())) cm.multiply(*parsed);
        }
        if (isShapeElement(c.name())) {
          if (auto p = shapePath(c); p && !p->isEmpty()) addRect(cm.transformRect(p->getBounds()));
        } else {
          visit(c, cm, d + 1);
        }
      }
    };
    if (isShapeElement(n.name())) {
      if (auto p = shapePath(n)) return p->getBounds();
    }
    visit(n, Matrix4(), depth);
    return acc.value_or(Rect::zero());
  }

  struct ResolvedPaint {
    Paint paint;
    bool pattern = false;
    Rect tile;
  };

  std::optional<ResolvedPaint> resolvePaint(const SvgPaint& sp, double opacity, const ComputedStyle& st,
                                            const Rect& bbox) {
    ResolvedPaint out;
    auto solid = [&](Color c) {
      out.paint.color = c.withAlpha(int(std::lround(c.alpha() * opacity)));
      return out;
    };
    switch (sp.kind) {
      case SvgPaint::Kind::none:
        return std::nullopt;
      case SvgPaint::Kind::color:
        return solid(sp.color);
      case SvgPaint::Kind::currentColor:
        return solid(st.color);
      case SvgPaint::Kind::url:
        break;
    }
    pugi::xml_node server = sp.url.empty() ? pugi::xml_node() : lookup(sp.url);
    std::string_view kind = server.name();
    if (kind == "linearGradient" || kind == "radialGradient") {
      auto g = gradient(server, bbox);
      if (g.none) return std::nullopt;
      if (g.solid) return solid(*g.solid);
      out.paint.color = Color::fromARGB(int(std::lround(255 * opacity)), 0, 0, 0);
      out.paint.shader = g.shader;
      return out;
    }
    if (kind == "pattern") {
      warn("ignored pattern fills (not supported)");
      out.pattern = true;
      out.tile = Rect::fromLTWH(len(server, "x"), len(server, "y"), len(server, "width"), len(server, "height"));
      out.paint.color = Color(0).withAlpha(int(std::lround(255 * opacity)));
      return out;
    }
    if (server) warn("ignored a paint that refers to an unsupported element");
    else warn("a paint refers to an element that does not exist");
    if (sp.fallbackCurrentColor) return solid(st.color);
    if (sp.fallbackColor) return solid(*sp.fallbackColor);
    return std::nullopt;
  }

  struct GradientResult {
    bool none = false;
    std::optional<Color> solid;
    std::shared_ptr<const Shader> shader;
  };

  GradientResult gradient(const pugi::xml_node& g, const Rect& bbox) {
    // The href chain: attributes and stops come from the first gradient that has them.
    std::vector<pugi::xml_node> chain{g};
    while (chain.size() < 16) {
      std::string_view href = trim(hrefOf(chain.back()));
      if (href.size() < 2 || href[0] != '#') {
        if (!href.empty()) warn("ignored a reference that is not a local #id");
        break;
      }
      pugi::xml_node next = lookup(href.substr(1));
      std::string_view nk = next.name();
      if (!next || (nk != "linearGradient" && nk != "radialGradient")) break;
      if (std::find(chain.begin(), chain.end(), next) != chain.end()) {
        warn("cut a gradient reference cycle");
        break;
      }
      chain.push_back(next);
    }
    auto attr = [&](const char* name) -> pugi::xml_attribute {
      for (const auto& n : chain) {
        if (auto a = n.attribute(name)) return a;
      }
      return {};
    };
    std::vector<Color> colors;
    std::vector<double> offsets;
    for (const auto& n : chain) {
      for (auto s : n.children("stop")) {
        ComputedStyle ss = computeStyle(s, ComputedStyle());
        std::string_view off = trim(s.attribute("offset").value());
        double o = 0;
        NumberScanner sc(off);
        if (auto v = sc.number()) o = sc.peek() == '%' ? *v / 100 : *v;
        o = std::clamp(o, 0.0, 1.0);
        if (!offsets.empty()) o = std::max(o, offsets.back());
        Color c = ss.stopColor.value_or(Color(0xFF000000));
        colors.push_back(c.withAlpha(int(std::lround(c.alpha() * ss.stopOpacity))));
        offsets.push_back(o);
      }
      if (!colors.empty()) break;
    }
    if (colors.empty()) return {.none = true};
    if (colors.size() == 1) return {.solid = colors[0]};
    bool bboxUnits = std::string_view(attr("gradientUnits").value()) != "userSpaceOnUse";
    if (bboxUnits && (bbox.width() <= 0 || bbox.height() <= 0)) return {.none = true};
    Matrix4 m;
    if (bboxUnits) m = Matrix4::fromAffine(bbox.width(), 0, 0, bbox.height(), bbox.left, bbox.top);
    if (auto t = attr("gradientTransform")) {
      if (auto parsed = parseTransform(t.value())) m.multiply(*parsed);
      else warn("ignored an unreadable transform");
    }
    if (isSingular(m)) return {.solid = colors.back()};
    std::string_view spread = attr("spreadMethod").value();
    TileMode tile = spread == "reflect" ? TileMode::mirror : spread == "repeat" ? TileMode::repeated : TileMode::clamp;
    // In bounding-box units lengths are fractions of 1 (a percentage is of 1, too).
    auto coord = [&](const char* name, double fallbackFraction) {
      auto a = attr(name);
      double base = bboxUnits ? 1.0 : percentBase(name);
      if (!a) return fallbackFraction * base;
      auto v = parseLength(a.value(), base);
      return v.value_or(fallbackFraction * base);
    };
    std::optional<Matrix4> mm = m.isIdentity() ? std::nullopt : std::optional<Matrix4>(m);
    if (std::string_view(g.name()) == "linearGradient") {
      Offset from(coord("x1", 0), coord("y1", 0)), to(coord("x2", 1), coord("y2", 0));
      if (from == to) return {.solid = colors.back()};
      return {.shader = Gradient::linear(from, to, colors, offsets, tile, mm)};
    }
    double cx = coord("cx", 0.5), cy = coord("cy", 0.5);
    double r;
    {
      auto a = attr("r");
      double base = bboxUnits ? 1.0 : _vp.diag();
      r = a ? parseLength(a.value(), base).value_or(0.5 * base) : 0.5 * base;
    }
    if (r <= 0) return {.solid = colors.back()};
    double fx = attr("fx") ? coord("fx", 0) : cx, fy = attr("fy") ? coord("fy", 0) : cy;
    double fr = 0;
    if (auto a = attr("fr")) fr = std::max(0.0, parseLength(a.value(), bboxUnits ? 1.0 : _vp.diag()).value_or(0));
    std::optional<Offset> focal;
    if (fx != cx || fy != cy || fr > 0) {
      // A focal point outside the circle is pulled just inside it.
      Offset d(fx - cx, fy - cy);
      double dist = d.distance();
      if (dist > r * 0.999) d = d * (r * 0.999 / dist);
      focal = Offset(cx, cy) + d;
    }
    return {.shader = Gradient::radial(Offset(cx, cy), r, colors, offsets, tile, mm, focal, fr)};
  }

  void drawShape(const Path& geometry, const ComputedStyle& st) {
    if (!st.visible) return;
    Rect bbox = geometry.getBounds();
    // A folded group opacity multiplies the paint's own.
    double fold = foldsOpacity(st) ? st.opacity : 1.0;
    if (auto fill = resolvePaint(st.fill, st.fillOpacity * fold, st, bbox)) {
      Path p = geometry;
      p.setFillType(st.fillEvenOdd ? PathFillType::evenOdd : PathFillType::nonZero);
      fill->paint.style = PaintingStyle::fill;
      if (fill->pattern) _sink->drawPatternPath(p, fill->paint, fill->tile);
      else _sink->drawPath(p, fill->paint);
    }
    if (!strokes(st)) return;
    if (auto stroke = resolvePaint(st.stroke, st.strokeOpacity * fold, st, bbox)) {
      Paint& paint = stroke->paint;
      paint.style = PaintingStyle::stroke;
      paint.strokeWidth = st.strokeWidth;
      paint.strokeCap = st.cap;
      paint.strokeJoin = st.join;
      paint.strokeMiterLimit = st.miterLimit;
      Path p = st.dashArray.empty() ? geometry : dashPath(geometry, st.dashArray, st.dashOffset);
      if (stroke->pattern) _sink->drawPatternPath(p, paint, stroke->tile);
      else _sink->drawPath(p, paint);
    }
  }

  void drawText(const pugi::xml_node& n, const ComputedStyle& st) {
    warn("skipped text (not supported)");
    if (!st.visible) return;
    std::string text;
    for (auto d : n.select_nodes(".//text()")) text += d.node().value();
    if (text.empty()) return;
    std::string family = "sans-serif";
    double size = 16;
    if (auto a = n.attribute("font-family")) family = a.value();
    if (auto a = n.attribute("font-size")) size = parseLength(a.value(), _vp.diag()).value_or(size);
    for (const auto& [name, value] : parseDeclarations(n.attribute("style").value())) {
      if (name == "font-family") family = value;
      if (name == "font-size") size = parseLength(value, _vp.diag()).value_or(size);
    }
    std::optional<Paint> fill, stroke;
    if (auto f = resolvePaint(st.fill, st.fillOpacity * st.opacity, st, Rect::zero())) fill = f->paint;
    if (strokes(st)) {
      if (auto s = resolvePaint(st.stroke, st.strokeOpacity * st.opacity, st, Rect::zero())) {
        s->paint.style = PaintingStyle::stroke;
        s->paint.strokeWidth = st.strokeWidth;
        stroke = s->paint;
      }
    }
    _sink->drawText(text, family, size, fill, stroke);
  }

  const pugi::xml_document& _doc;
  WarningList& _warnings;
  pugi::xml_node _root;
  std::unordered_map<std::string, pugi::xml_node> _ids;
  StyleSheet _sheet;
  RenderSink* _sink = nullptr;
  Viewport _vp;
  size_t _count = 0;
  bool _stopped = false;
  std::vector<pugi::xml_node> _useStack, _clipStack;
};

}  // namespace

std::optional<Size> documentSize(const pugi::xml_document& doc) {
  pugi::xml_node root = doc.document_element();
  auto w = absoluteLength(root.attribute("width"));
  auto h = absoluteLength(root.attribute("height"));
  auto vb = parseViewBox(root);
  if (w && h) {
    if (*w > 0 && *h > 0) return Size(*w, *h);
    return std::nullopt;
  }
  if (!vb) return std::nullopt;
  // One side given: the other follows the viewBox's aspect ratio.
  if (w && *w > 0) return Size(*w, *w * vb->height() / vb->width());
  if (h && *h > 0) return Size(*h * vb->width() / vb->height(), *h);
  if (w || h) return std::nullopt;
  return Size(vb->width(), vb->height());
}

void renderDocument(const pugi::xml_document& doc, RenderSink& sink, WarningList& warnings) {
  Renderer r(doc, warnings);
  r.render(sink);
}

std::optional<Path> elementPath(const pugi::xml_document& doc, std::string_view id, WarningList& warnings) {
  Renderer r(doc, warnings);
  return r.pathOf(id);
}

}  // namespace ui::svg
