#include "platform/ui/rendering/raster_cache.h"

#include <cairo.h>

#include <cmath>
#include <type_traits>
#include <unordered_set>

#include "platform/ui/painting/cairo_canvas.h"
#include "platform/ui/rendering/layer.h"
#include "platform/ui/rendering/render_object.h"

namespace ui {

namespace {

// Entries counted through nested pictures; true at once for anything costly.
bool costly(const PictureData& picture, size_t& count) {
  for (const DrawOp& entry : picture.ops) {
    ++count;
    bool heavy = std::visit(
        [&](const auto& o) -> bool {
          using T = std::decay_t<decltype(o)>;
          if constexpr (std::is_same_v<T, op::SaveLayer> || std::is_same_v<T, op::DrawShadow>) {
            return true;
          } else if constexpr (std::is_same_v<T, op::DrawPicture>) {
            return o.picture && costly(*o.picture, count);
          } else if constexpr (requires { o.paint; }) {
            return (o.paint.maskFilter && o.paint.maskFilter->sigma > 0) || o.paint.imageFilter.has_value();
          } else {
            return false;
          }
        },
        entry);
    if (heavy || count >= RasterCache::kMinOps) return true;
  }
  return false;
}

}  // namespace

bool isComplexPicture(const PictureData& picture) {
  size_t count = 0;
  return costly(picture, count);
}

void RasterCache::beginFrame(const std::vector<uint64_t>& present) {
  ++_frame;
  // Only pictures of the last frame are kept between frames, so one already known was there then too.
  for (uint64_t p : present) {
    auto [it, fresh] = _seen.try_emplace(p);
    if (fresh) it->second.firstFrame = _frame;
    it->second.lastFrame = _frame;
  }
  std::erase_if(_seen, [this](const auto& kv) { return kv.second.lastFrame != _frame; });
  for (auto it = _entries.begin(); it != _entries.end();) {
    auto next = std::next(it);
    if (!_seen.count(it->first) || _frame - it->second.lastDrawn >= kUnusedFrames) drop(it);
    it = next;
  }
}

bool RasterCache::draw(const Picture& picture, Canvas& canvas) {
  const auto& data = picture.data();
  auto* target = dynamic_cast<CairoCanvas*>(&canvas);
  if (!data || !target) return false;
  auto seen = _seen.find(data->uniqueId);
  if (seen == _seen.end() || seen->second.firstFrame == _frame) return false;  // not yet two frames old
  if (seen->second.complex < 0) seen->second.complex = isComplexPicture(*data) ? 1 : 0;
  if (!seen->second.complex) return false;
  cairo_t* cr = target->context();
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return false;
  double phaseX = m.x0 - std::floor(m.x0), phaseY = m.y0 - std::floor(m.y0);

  auto it = _entries.find(data->uniqueId);
  if (it != _entries.end()) {
    Entry& e = it->second;
    // Another scale, or a sub-pixel move, would not match a fresh raster: the entry is made again.
    constexpr double kSame = 1e-9;
    if (std::abs(e.scaleX - m.xx) > kSame || std::abs(e.scaleY - m.yy) > kSame ||
        std::abs(e.phaseX - phaseX) > 1e-6 || std::abs(e.phaseY - phaseY) > 1e-6) {
      drop(it);
      it = _entries.end();
    }
  }
  if (it == _entries.end()) {
    Rect cull = data->cullRect;
    if (!cull.isFinite() || cull.isEmpty()) return false;
    Rect device = Rect::fromLTRB(cull.left * m.xx + m.x0, cull.top * m.yy + m.y0, cull.right * m.xx + m.x0,
                                 cull.bottom * m.yy + m.y0);
    constexpr double kFar = 1 << 24;
    if (!(std::abs(device.left) < kFar && std::abs(device.right) < kFar && std::abs(device.top) < kFar &&
          std::abs(device.bottom) < kFar))
      return false;
    int left = int(std::floor(device.left)), top = int(std::floor(device.top));
    int w = int(std::ceil(device.right)) - left, h = int(std::ceil(device.bottom)) - top;
    size_t bytes = size_t(w) * size_t(h) * 4;
    if (w <= 0 || h <= 0 || bytes > _byteCap / 2) return false;
    CairoCanvas raster(Size(w, h), 1.0);
    raster.translate(m.x0 - left, m.y0 - top);
    raster.scale(m.xx, m.yy);
    picture.playback(raster);
    Entry e{data, raster.toImage(), m.xx, m.yy, phaseX, phaseY, left, top, m.x0, m.y0, _frame, bytes, {}};
    _lru.push_front(data->uniqueId);
    e.lru = _lru.begin();
    it = _entries.emplace(data->uniqueId, std::move(e)).first;
    _stats.bytes += bytes;
    ++_stats.misses;
    trim();
    it = _entries.find(data->uniqueId);
    if (it == _entries.end()) return false;
  } else {
    ++_stats.hits;
    _lru.splice(_lru.begin(), _lru, it->second.lru);
  }
  Entry& e = it->second;
  e.lastDrawn = _frame;
  // The same phase, so the move is whole pixels.
  double x = e.left + std::round(m.x0 - e.tx), y = e.top + std::round(m.y0 - e.ty);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, e.image.surface(), x, y);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_restore(cr);
  _stats.entries = _entries.size();
  return true;
}

void RasterCache::drop(std::unordered_map<uint64_t, Entry>::iterator it) {
  _stats.bytes -= it->second.bytes;
  _lru.erase(it->second.lru);
  _entries.erase(it);
  _stats.entries = _entries.size();
}

void RasterCache::trim() {
  while (_stats.bytes > _byteCap && !_lru.empty()) {
    drop(_entries.find(_lru.back()));
    ++_stats.evictions;
  }
  _stats.entries = _entries.size();
}

void RasterCache::setByteCap(size_t bytes) {
  _byteCap = bytes;
  trim();
}

void RasterCache::clear() {
  _entries.clear();
  _lru.clear();
  _seen.clear();
  _stats = {};
}

Image rasterizeLayer(const Layer& layer, const Rect& bounds, double pixelRatio) {
  if (bounds.isEmpty() || !(pixelRatio > 0)) return Image();
  CairoCanvas canvas(bounds.size(), pixelRatio);
  canvas.translate(-bounds.left, -bounds.top);
  layer.paintTo(canvas);
  return canvas.toImage();
}

Image boundaryToImage(const RenderObject& boundary, double pixelRatio) {
  const auto& layer = boundary.layer();
  if (!layer) return Image();
  return rasterizeLayer(*layer, boundary.paintBounds().shift(layer->offset), pixelRatio);
}

}  // namespace ui
