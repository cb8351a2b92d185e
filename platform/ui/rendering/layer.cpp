#include "platform/ui/rendering/layer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/ui/painting/cairo_canvas.h"

namespace ui {

namespace {

// The canvas the compositor culls on: layers know their device bounds only for the tree it composites.
thread_local const Canvas* tCullCanvas = nullptr;
// The raster cache of the compositor running, if any.
thread_local RasterCache* tRasterCache = nullptr;

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

uint64_t mix(uint64_t h, double v) {
  uint64_t bits;
  if (v == 0) v = 0;  // -0 and 0 draw the same
  std::memcpy(&bits, &v, sizeof bits);
  return mix(h, bits);
}

uint64_t mix(uint64_t h, const Rect& r) { return mix(mix(mix(mix(h, r.left), r.top), r.right), r.bottom); }

uint64_t mix(uint64_t h, const std::string& s) { return mix(h, uint64_t(std::hash<std::string>()(s))); }

}  // namespace

// The state a walk carries down the tree: where leaves land on the device and what was applied above them.
class LeafWalker {
 public:
  Matrix4 matrix;
  Rect clip = Rect::largest();
  uint64_t signature = 1469598103934665603ULL;
  double reach = 0;  // device pixels filters above may move content by
  std::vector<LayerLeaf>* out = nullptr;

  // Adds a leaf with local bounds `local`; returns its device bounds (empty when clipped out).
  Rect add(uint64_t content, const Rect& local, const BackdropFilterLayer* backdrop = nullptr) {
    Rect r = local.isFinite() ? matrix.transformRect(local) : Rect::largest();
    r = r.inflate(reach).intersect(clip);
    if (r.isEmpty()) return Rect::zero();
    uint64_t sig = signature;
    for (double v : matrix.storage()) sig = mix(sig, v);
    out->push_back({content, backdrop, sig, r, backdrop != nullptr});
    return r;
  }
  void clipLocal(const Rect& local) {
    clip = clip.intersect(matrix.transformRect(local));
  }
};

PixelRect PixelRect::roundOut(const Rect& r) {
  return {int(std::floor(r.left)), int(std::floor(r.top)), int(std::ceil(r.right)), int(std::ceil(r.bottom))};
}

// ---- Layer ----

namespace {
std::atomic<uint64_t> gNextLayerId{1};
}  // namespace

Layer::Layer() : _id(gNextLayerId.fetch_add(1, std::memory_order_relaxed)) {}

std::string Layer::describeTree(int indent) const { return std::string(size_t(indent) * 2, ' ') + kind() + "\n"; }

bool Layer::culled(const Canvas& canvas) const {
  if (&canvas != tCullCanvas || !_hasDeviceBounds) return false;
  return !_deviceBounds.overlaps(canvas.getDestinationClipBounds());
}

void PictureLayer::paintTo(Canvas& canvas) const {
  if (culled(canvas)) return;
  if (tRasterCache && &canvas == tCullCanvas && tRasterCache->draw(_picture, canvas)) return;
  _picture.playback(canvas);
}

void PictureLayer::collect(LeafWalker& walker) const {
  _hasDeviceBounds = true;
  if (_picture.isNull() || _picture.ops().empty()) {
    _deviceBounds = Rect::zero();
    return;
  }
  _deviceBounds = walker.add(_picture.data()->uniqueId, _picture.cullRect());
}

// ---- containers ----

ContainerLayer::~ContainerLayer() {
  // Boundaries' layers outlive the recording that held them.
  for (auto& c : _children) {
    if (c->_parent == this) c->_parent = nullptr;
  }
}

void ContainerLayer::append(std::shared_ptr<Layer> child) {
  // A layer lives in one place: a boundary painted elsewhere this frame leaves its old parent.
  if (child->_parent && child->_parent != this) {
    auto& siblings = child->_parent->_children;
    std::erase(siblings, child);
  }
  child->_parent = this;
  _children.push_back(std::move(child));
}

void ContainerLayer::removeAllChildren() {
  for (auto& c : _children) c->_parent = nullptr;
  _children.clear();
}

void ContainerLayer::paintChildren(Canvas& canvas) const {
  for (const auto& c : _children) c->paintTo(canvas);
}

void ContainerLayer::paintTo(Canvas& canvas) const {
  if (culled(canvas)) return;
  paintChildren(canvas);
}

void ContainerLayer::collectChildren(LeafWalker& walker) const {
  size_t first = walker.out->size();
  for (const auto& c : _children) c->collect(walker);
  _hasDeviceBounds = true;
  _deviceBounds = Rect::zero();
  bool any = false;
  for (size_t i = first; i < walker.out->size(); ++i) {
    const Rect& b = (*walker.out)[i].bounds;
    _deviceBounds = any ? _deviceBounds.expandToInclude(b) : b;
    any = true;
  }
}

void ContainerLayer::collect(LeafWalker& walker) const { collectChildren(walker); }

std::string ContainerLayer::describeTree(int indent) const {
  std::string out = Layer::describeTree(indent);
  for (const auto& c : _children) out += c->describeTree(indent + 1);
  return out;
}

void OffsetLayer::paintTo(Canvas& canvas) const {
  if (culled(canvas)) return;
  canvas.save();
  canvas.translate(offset.dx, offset.dy);
  paintChildren(canvas);
  canvas.restore();
}

void OffsetLayer::collect(LeafWalker& walker) const {
  LeafWalker saved = walker;
  walker.matrix.translate(offset.dx, offset.dy);
  collectChildren(walker);
  walker.matrix = saved.matrix;
}

void TransformLayer::paintTo(Canvas& canvas) const {
  if (culled(canvas)) return;
  canvas.save();
  canvas.translate(offset.dx, offset.dy);
  canvas.transform(transform);
  paintChildren(canvas);
  canvas.restore();
}

void TransformLayer::collect(LeafWalker& walker) const {
  LeafWalker saved = walker;
  walker.matrix.translate(offset.dx, offset.dy);
  walker.matrix.multiply(transform);
  collectChildren(walker);
  walker.matrix = saved.matrix;
}

namespace {

// The walk's signature covers the device matrix at each leaf, so a moved clip or effect only needs its own
// geometry (in device space) mixed in.
uint64_t deviceMix(uint64_t sig, const Matrix4& m, const Rect& local) { return mix(sig, m.transformRect(local)); }

}  // namespace

void ClipRectLayer::paintTo(Canvas& canvas) const {
  if (culled(canvas)) return;
  canvas.save();
  canvas.clipRect(clipRect, ClipOp::intersect, clipBehavior != Clip::hardEdge);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) canvas.saveLayer(clipRect, Paint());
  paintChildren(canvas);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) canvas.restore();
  canvas.restore();
}

void ClipRectLayer::collect(LeafWalker& walker) const {
  LeafWalker saved = walker;
  // A rectangle's effect on a leaf is all in the leaf's clipped bounds, so only a rotated or skewed clip (whose
  // device bounds are not the clip) needs its geometry in the signature.
  walker.signature = mix(walker.signature, uint64_t(clipBehavior));
  if (walker.matrix.entry(0, 1) != 0 || walker.matrix.entry(1, 0) != 0) walker.signature = deviceMix(walker.signature, walker.matrix, clipRect);
  walker.clipLocal(clipRect);
  collectChildren(walker);
  walker.clip = saved.clip;
  walker.signature = saved.signature;
}

void ClipRRectLayer::paintTo(Canvas& canvas) const {
  if (culled(canvas)) return;
  canvas.save();
  canvas.clipRRect(clipRRect, clipBehavior != Clip::hardEdge);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) canvas.saveLayer(clipRRect.outerRect(), Paint());
  paintChildren(canvas);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) canvas.restore();
  canvas.restore();
}

void ClipRRectLayer::collect(LeafWalker& walker) const {
  LeafWalker saved = walker;
  walker.signature = mix(mix(deviceMix(walker.signature, walker.matrix, clipRRect.outerRect()), clipRRect.toString()),
                         uint64_t(clipBehavior));
  walker.clipLocal(clipRRect.outerRect());
  collectChildren(walker);
  walker.clip = saved.clip;
  walker.signature = saved.signature;
}

void ClipPathLayer::paintTo(Canvas& canvas) const {
  if (culled(canvas)) return;
  canvas.save();
  canvas.clipPath(clipPath, clipBehavior != Clip::hardEdge);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) canvas.saveLayer(clipPath.getBounds(), Paint());
  paintChildren(canvas);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) canvas.restore();
  canvas.restore();
}

void ClipPathLayer::collect(LeafWalker& walker) const {
  LeafWalker saved = walker;
  Rect bounds = clipPath.isEmpty() ? Rect::zero() : clipPath.getBounds();
  walker.signature = mix(mix(deviceMix(walker.signature, walker.matrix, bounds), clipPath.describe()), uint64_t(clipBehavior));
  walker.clipLocal(bounds);
  collectChildren(walker);
  walker.clip = saved.clip;
  walker.signature = saved.signature;
}

void OpacityLayer::paintTo(Canvas& canvas) const {
  if (culled(canvas)) return;
  Paint p;
  p.color = Color::fromARGB(alpha, 0, 0, 0);
  canvas.save();
  canvas.translate(offset.dx, offset.dy);
  canvas.saveLayer(bounds, p);
  paintChildren(canvas);
  canvas.restore();
  canvas.restore();
}

void OpacityLayer::collect(LeafWalker& walker) const {
  LeafWalker saved = walker;
  walker.matrix.translate(offset.dx, offset.dy);
  walker.signature = mix(mix(walker.signature, uint64_t(alpha)), uint64_t(0x0ac17));
  if (bounds) walker.signature = deviceMix(walker.signature, walker.matrix, *bounds);
  if (alpha == 0) {
    // Nothing shows through a fully transparent layer.
    _hasDeviceBounds = true;
    _deviceBounds = Rect::zero();
  } else {
    collectChildren(walker);
  }
  walker.matrix = saved.matrix;
  walker.signature = saved.signature;
}

void ColorFilterLayer::paintTo(Canvas& canvas) const {
  if (culled(canvas)) return;
  Paint p;
  p.colorFilter = colorFilter;
  canvas.saveLayer(std::nullopt, p);
  paintChildren(canvas);
  canvas.restore();
}

void ColorFilterLayer::collect(LeafWalker& walker) const {
  uint64_t saved = walker.signature;
  walker.signature = mix(walker.signature, colorFilter.describe());
  collectChildren(walker);
  walker.signature = saved;
}

void ImageFilterLayer::paintTo(Canvas& canvas) const {
  if (culled(canvas)) return;
  Paint p;
  p.imageFilter = imageFilter;
  canvas.save();
  canvas.translate(offset.dx, offset.dy);
  canvas.saveLayer(std::nullopt, p);
  paintChildren(canvas);
  canvas.restore();
  canvas.restore();
}

void ImageFilterLayer::collect(LeafWalker& walker) const {
  LeafWalker saved = walker;
  walker.matrix.translate(offset.dx, offset.dy);
  walker.signature = mix(walker.signature, imageFilter.describe());
  // A blur spreads every leaf below by its reach, in device pixels.
  walker.reach += imageFilterReach(imageFilter) * std::max(1.0, walker.matrix.getMaxScaleOnAxis());
  collectChildren(walker);
  walker.matrix = saved.matrix;
  walker.signature = saved.signature;
  walker.reach = saved.reach;
}

void BackdropFilterLayer::paintTo(Canvas& canvas) const {
  // Never culled: what it filters lies below it, not in it.
  Paint p;
  p.blendMode = blendMode;
  canvas.saveLayer(std::nullopt, p, filter);
  paintChildren(canvas);
  canvas.restore();
}

void BackdropFilterLayer::collect(LeafWalker& walker) const {
  // The filtered area is the whole current clip; it changes when anything below it in that area changes
  // (the damage pass widens by that), or when the filter itself does (the signature).
  uint64_t saved = walker.signature;
  walker.signature = mix(mix(walker.signature, filter.describe()), uint64_t(blendMode));
  walker.add(uniqueId(), Rect::largest(), this);
  collectChildren(walker);
  walker.signature = saved;
  _hasDeviceBounds = false;
}

void ShaderMaskLayer::paintTo(Canvas& canvas) const {
  if (culled(canvas)) return;
  canvas.saveLayer(std::nullopt, Paint());
  paintChildren(canvas);
  Paint mask;
  mask.shader = shader;
  mask.blendMode = blendMode;
  canvas.save();
  canvas.translate(maskRect.left, maskRect.top);
  canvas.drawRect(Rect::fromLTWH(0, 0, maskRect.width(), maskRect.height()), mask);
  canvas.restore();
  canvas.restore();
}

void ShaderMaskLayer::collect(LeafWalker& walker) const {
  uint64_t saved = walker.signature;
  walker.signature = mix(mix(mix(walker.signature, shader ? shader->describe() : std::string()), uint64_t(blendMode)),
                         walker.matrix.transformRect(maskRect));
  collectChildren(walker);
  walker.signature = saved;
}

// ---- damage ----

std::vector<PixelRect> LayerDamage::merge(std::vector<Rect> rects, PixelRect surface, size_t maxRects) {
  std::vector<PixelRect> px;
  for (const Rect& r : rects) {
    PixelRect p = PixelRect::roundOut(r.intersect(surface.toRect()));
    if (!p.isEmpty()) px.push_back(p);
  }
  auto unite = [](const PixelRect& a, const PixelRect& b) {
    return PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
  };
  // Joins pairs while joining costs little (overlap, or a union not much bigger than the two), then until few
  // are left, cheapest first.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < px.size() && !merged; ++i) {
      for (size_t j = i + 1; j < px.size() && !merged; ++j) {
        PixelRect u = unite(px[i], px[j]);
        if (u.area() <= px[i].area() + px[j].area() + std::min(px[i].area(), px[j].area()) / 4) {
          px[i] = u;
          px.erase(px.begin() + long(j));
          merged = true;
        }
      }
    }
  }
  while (px.size() > maxRects) {
    size_t bi = 0, bj = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < px.size(); ++i) {
      for (size_t j = i + 1; j < px.size(); ++j) {
        int64_t cost = unite(px[i], px[j]).area() - px[i].area() - px[j].area();
        if (cost < best) best = cost, bi = i, bj = j;
      }
    }
    px[bi] = unite(px[bi], px[bj]);
    px.erase(px.begin() + long(bj));
  }
  return px;
}

std::vector<PixelRect> LayerDamage::update(const Layer& root, PixelRect surface, bool full) {
  std::vector<LayerLeaf> leaves;
  LeafWalker walker;
  walker.clip = surface.toRect();
  walker.out = &leaves;
  root.collect(walker);

  std::vector<Rect> damage;
  if (full) {
    damage.push_back(surface.toRect());
  } else {
    // A leaf that is in both frames with the same content, chain and bounds, in the same order relative to the
    // other kept leaves, draws the same pixels. Every other leaf damages its bounds (old ones their old bounds).
    auto key = [](const LayerLeaf& l) { return mix(mix(l.content, l.signature), l.bounds); };
    std::unordered_multimap<uint64_t, size_t> old;
    for (size_t i = 0; i < _leaves.size(); ++i) old.emplace(key(_leaves[i]), i);
    std::vector<bool> oldKept(_leaves.size(), false);
    long lastKept = -1;
    for (const LayerLeaf& leaf : leaves) {
      auto range = old.equal_range(key(leaf));
      long match = -1;
      for (auto it = range.first; it != range.second; ++it) {
        if (!oldKept[it->second] && long(it->second) > lastKept) {
          match = long(it->second);
          break;
        }
      }
      if (match < 0) {
        damage.push_back(leaf.bounds);
      } else {
        oldKept[size_t(match)] = true;
        lastKept = match;
      }
    }
    for (size_t i = 0; i < _leaves.size(); ++i) {
      if (!oldKept[i]) damage.push_back(_leaves[i].bounds);
    }
    // A backdrop filter reads what lies below it: damage within its area (widened by the filter's reach)
    // redraws the whole area.
    for (bool grew = true; grew;) {
      grew = false;
      for (const LayerLeaf& leaf : leaves) {
        if (!leaf.backdrop) continue;
        const auto* layer = leaf.backdropLayer;
        Rect area = leaf.bounds.inflate(imageFilterReach(layer->filter) * 3);
        bool hit = false, covered = false;
        for (const Rect& d : damage) {
          if (d.overlaps(area)) hit = true;
          if (d.left <= leaf.bounds.left && d.top <= leaf.bounds.top && d.right >= leaf.bounds.right && d.bottom >= leaf.bounds.bottom) covered = true;
        }
        if (hit && !covered) {
          damage.push_back(leaf.bounds);
          grew = true;
        }
      }
    }
  }
  _leaves = std::move(leaves);
  return merge(std::move(damage), surface);
}

// ---- compositor ----

namespace {

// Every picture in the tree, drawn this frame or not (what the raster cache keeps entries for).
void collectPictures(const Layer& layer, std::vector<uint64_t>& out) {
  if (auto* p = dynamic_cast<const PictureLayer*>(&layer)) {
    if (!p->picture().isNull()) out.push_back(p->picture().data()->uniqueId);
  } else if (auto* c = dynamic_cast<const ContainerLayer*>(&layer)) {
    for (const auto& child : c->children()) collectPictures(*child, out);
  }
}

std::vector<uint64_t> picturesIn(const Layer& root) {
  std::vector<uint64_t> out;
  collectPictures(root, out);
  return out;
}

}  // namespace

LayerCompositor::LayerCompositor() = default;
LayerCompositor::~LayerCompositor() = default;

const std::vector<PixelRect>& LayerCompositor::composite(const Layer& root, int width, int height,
                                                        const std::vector<PixelRect>& damage) {
  bool resized = !_canvas || _canvas->pixelWidth() != width || _canvas->pixelHeight() != height;
  if (resized) _canvas = std::make_unique<CairoCanvas>(Size(width, height), 1.0);
  if (resized) _lastDamage = {PixelRect{0, 0, width, height}};
  else _lastDamage = damage;
  _rasterCache.beginFrame(picturesIn(root));
  if (_lastDamage.empty()) return _lastDamage;

  cairo_t* cr = _canvas->context();
  auto clipToDamage = [&] {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    for (const PixelRect& r : _lastDamage) cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    cairo_clip(cr);
    cairo_set_matrix(cr, &m);
  };
  for (const PixelRect& r : _lastDamage) _pixelsRedrawn += r.area();
  cairo_save(cr);
  clipToDamage();
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_restore(cr);

  // The canvas's own clip follows the damage's bounds so layers and picture entries outside it are skipped.
  PixelRect box = _lastDamage[0];
  for (const PixelRect& r : _lastDamage) {
    box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right), std::max(box.bottom, r.bottom)};
  }
  _canvas->save();
  clipToDamage();
  _canvas->clipRect(box.toRect(), ClipOp::intersect, false);
  const Canvas* previous = tCullCanvas;
  RasterCache* previousCache = tRasterCache;
  tCullCanvas = _canvas.get();
  tRasterCache = &_rasterCache;
  try {
    root.paintTo(*_canvas);
  } catch (...) {
    tCullCanvas = previous;
    tRasterCache = previousCache;
    _canvas->restore();
    throw;
  }
  tCullCanvas = previous;
  tRasterCache = previousCache;
  _canvas->restore();
  return _lastDamage;
}

Image LayerCompositor::toImage() const { return _canvas ? _canvas->toImage() : Image(); }

}  // namespace ui
