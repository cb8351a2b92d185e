#include "platform/ui/svg/svg_picture_cache.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/runtime/event_loop.h"
#include "platform/ui/painting/cairo_canvas.h"

namespace ui::svg {

namespace {
// Text, bytes and documents share one key space: the text itself after this prefix.
constexpr std::string_view kTextKey = "text:";
}  // namespace

SvgPicture::SvgPicture(std::shared_ptr<const SvgDocument> document)
    : _document(std::move(document)), _naturalSize(_document ? _document->naturalSize() : std::nullopt) {}

const Picture& SvgPicture::picture() const {
  if (!_picture) _picture = drawsNothing() ? Picture() : _document->toPicture();
  return *_picture;
}

SvgSource SvgSource::asset(std::string name, std::shared_ptr<AssetBundle> bundle) {
  SvgSource s;
  s._kind = Kind::asset;
  // A bundle given by the caller is part of the key: two bundles may hold different files under one name.
  char at[40] = "";
  if (bundle) std::snprintf(at, sizeof at, "@%p", static_cast<const void*>(bundle.get()));
  s._key = "asset:" + name + at;
  s._name = std::move(name);
  s._bundle = std::move(bundle);
  return s;
}

SvgSource SvgSource::file(std::string path) {
  SvgSource s;
  s._kind = Kind::file;
  s._key = "file:" + path;
  s._name = std::move(path);
  return s;
}

SvgSource SvgSource::string(std::string text) {
  SvgSource s;
  s._kind = Kind::text;
  s._key = std::string(kTextKey) + text;
  return s;
}

SvgSource SvgSource::bytes(const std::vector<uint8_t>& bytes) { return string(std::string(bytes.begin(), bytes.end())); }

SvgSource SvgSource::document(std::shared_ptr<const SvgDocument> document) {
  SvgSource s;
  s._kind = Kind::document;
  s._document = std::move(document);
  return s;
}

const std::string& SvgSource::cacheKey() const {
  if (_kind == Kind::document && _key.empty() && _document) _key = std::string(kTextKey) + _document->serialize();
  return _key;
}

bool SvgSource::operator==(const SvgSource& o) const {
  if (_kind != o._kind) return false;
  if (_kind == Kind::document && _document == o._document) return true;
  return cacheKey() == o.cacheKey();
}

std::string SvgSource::describe() const {
  switch (_kind) {
    case Kind::asset: return "asset " + _name;
    case Kind::file: return "file " + _name;
    case Kind::text: return "SVG text";
    case Kind::document: return "SVG document";
    case Kind::none: break;
  }
  return "no SVG source";
}

namespace {

// Reports once per source and gives the error a load fails with.
template <class E>
std::exception_ptr reported(const SvgSource& source, const std::string& problem) {
  std::string message = problem + " " + source.describe() + " (drawing nothing)";
  reportAssetIssueOnce(source.cacheKey(), message);
  return std::make_exception_ptr(E(message));
}

rt::Future<std::optional<std::vector<uint8_t>>> readBytes(const SvgSource& source, const std::shared_ptr<AssetBundle>& bundle,
                                                          const std::string& name) {
  if (source.kind() == SvgSource::Kind::asset) return (bundle ? bundle : rootBundle())->loadAsync(name);
  // A bundle rooted at the file's folder reads it (and refuses nothing a path can name).
  std::filesystem::path path(name);
  return std::make_shared<FileAssetBundle>(path.parent_path().string())->loadAsync(path.filename().string());
}

}  // namespace

SvgPictureCache& SvgPictureCache::instance() {
  static SvgPictureCache cache;
  return cache;
}

SvgPictureRef SvgPictureCache::get(const std::string& key) {
  const SvgPictureRef* hit = _entries.get(key);
  ++(hit ? _hits : _misses);
  return hit ? *hit : nullptr;
}

SvgPictureRef SvgPictureCache::putIfAbsent(const std::string& key, const std::function<SvgPictureRef()>& load) {
  if (auto hit = get(key)) return hit;
  auto loaded = load();
  put(key, loaded);
  return loaded;
}

void SvgPictureCache::clear() {
  _entries.clear();
  _inFlight.clear();
}

SvgPictureRef SvgPictureCache::parseAndPut(const SvgSource& source, const std::vector<uint8_t>* bytes) {
  return putIfAbsent(source.cacheKey(), [&]() -> SvgPictureRef {
    try {
      if (source._document) return std::make_shared<SvgPicture>(source._document->clone());
      if (bytes) return std::make_shared<SvgPicture>(SvgDocument::parse(*bytes));
      // Text sources carry their text in the key.
      return std::make_shared<SvgPicture>(SvgDocument::parse(std::string_view(source.cacheKey()).substr(kTextKey.size())));
    } catch (const SvgParseError& e) {
      std::rethrow_exception(reported<SvgParseError>(source, std::string("Cannot parse (") + e.what() + ")"));
    }
  });
}

SvgPictureRef SvgPictureCache::getNow(const SvgSource& source) {
  if (source.kind() == SvgSource::Kind::none) return nullptr;
  if (source.isAsync()) return get(source.cacheKey());
  return parseAndPut(source, nullptr);
}

namespace {

// Reads the bytes on a worker, then hands them to `finish` on the loop.
rt::Future<SvgPictureRef> loadAsync(rt::Future<std::optional<std::vector<uint8_t>>> reading,
                                    std::function<SvgPictureRef(std::optional<std::vector<uint8_t>>)> finish) {
  std::optional<std::vector<uint8_t>> bytes = co_await reading;
  co_return finish(std::move(bytes));
}

}  // namespace

rt::Future<SvgPictureRef> SvgPictureCache::load(const SvgSource& source) {
  if (source.kind() == SvgSource::Kind::none) return rt::Future<SvgPictureRef>::error(SvgLoadError("no SVG source"));
  if (!source.isAsync()) {
    try {
      return rt::Future<SvgPictureRef>::value(getNow(source));
    } catch (...) {
      return rt::Future<SvgPictureRef>::error(std::current_exception());
    }
  }
  const std::string& key = source.cacheKey();
  if (auto hit = get(key)) return rt::Future<SvgPictureRef>::value(hit);
  rt::EventLoop* loop = &rt::currentLoop();
  if (auto it = _inFlight.find(key); it != _inFlight.end() && it->second.loop == loop) return it->second.future;

  // A cache destroyed while the worker reads (a test's own cache) is not touched afterwards.
  std::weak_ptr<char> alive = _alive;
  auto finish = [this, alive, source](std::optional<std::vector<uint8_t>> bytes) -> SvgPictureRef {
    if (!bytes) std::rethrow_exception(reported<SvgLoadError>(source, "Missing"));
    if (alive.expired()) return std::make_shared<SvgPicture>(SvgDocument::parse(*bytes));
    return parseAndPut(source, &*bytes);
  };
  auto future = loadAsync(readBytes(source, source._bundle, source._name), std::move(finish));
  // Whatever the outcome, the next caller starts afresh (failures are not cached).
  future.onSettled([this, alive, key](const rt::Future<SvgPictureRef>& settled) {
    if (alive.expired()) return;
    auto it = _inFlight.find(key);
    if (it != _inFlight.end() && it->second.future.sameAs(settled)) _inFlight.erase(it);
  });
  if (!future.isCompleted()) _inFlight[key] = InFlight{loop, future};
  return future;
}

rt::Future<void> SvgPictureCache::precache(const SvgSource& source) {
  return load(source).then([](const SvgPictureRef&) {}).catchError([](std::exception_ptr) {});
}

SvgRasterCache& SvgRasterCache::instance() {
  static SvgRasterCache cache;
  return cache;
}

Image SvgRasterCache::rasterize(const Picture& picture, int width, int height, double scaleX, double scaleY, double dx,
                                double dy, const Rect& clip, std::optional<Color> tint) {
  auto eighth = [](double v) { return std::round(v * 8) / 8; };
  dx = eighth(dx);
  dy = eighth(dy);
  Rect c = Rect::fromLTRB(eighth(clip.left), eighth(clip.top), eighth(clip.right), eighth(clip.bottom));
  char key[256];
  std::snprintf(key, sizeof key, "%p %d %d %.6g %.6g %.3f %.3f %.3f %.3f %.3f %.3f %d %08x",
                static_cast<const void*>(picture.data().get()), width, height, scaleX, scaleY, dx, dy, c.left, c.top,
                c.right, c.bottom, tint ? 1 : 0, tint ? tint->value() : 0u);
  if (const Raster* hit = _entries.get(key)) return hit->image;
  CairoCanvas canvas(Size(width, height), 1.0);
  if (tint) {
    // The layer goes first: composited back through an anti-aliased clip, its edge would be cut twice.
    Paint paint;
    paint.colorFilter = ColorFilter::mode(*tint, BlendMode::srcIn);
    canvas.saveLayer(std::nullopt, paint);
  }
  canvas.clipRect(c);
  canvas.translate(dx, dy);
  canvas.scale(scaleX, scaleY);
  canvas.drawPicture(picture);
  if (tint) canvas.restore();  // composites the tinted layer
  Image image = canvas.toImage();
  _entries.put(key, Raster{picture.data(), image}, size_t(width) * size_t(height) * 4);
  return image;
}

}  // namespace ui::svg
