// Device-pixel images of complex pictures that stay the same from frame to frame: rasterised once and blitted
// on later frames while they only move by whole device pixels, so a heavy card or chart costs one copy.
//
// Entry rule: a picture present in two consecutive frames, complex (kMinOps entries or more, or a mask blur,
// a saved layer, an image filter or a shadow), drawn under a pure translation (and scale) on a pixel canvas.
// An entry goes when its picture leaves the tree (a re-recorded boundary has a new picture), when it is drawn
// at another scale, when it has not been drawn for kUnusedFrames frames, and least recently used first once the
// byte cap is reached.
//
// Byte cap: 64 MiB by default, about six full screens of a 375 × 812 phone at pixel ratio 3 (1125 × 2436 at four
// bytes a pixel, 11 MiB each): enough for every card of a busy screen and the page under a route transition,
// small next to the surfaces a window already keeps. One entry may take at most half of the cap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/painting/image.h"
#include "platform/ui/painting/picture.h"

namespace ui {

class Canvas;
class Layer;
class RenderObject;

class RasterCache {
 public:
  static constexpr size_t kDefaultByteCap = size_t(64) << 20;
  static constexpr int kUnusedFrames = 3;
  static constexpr size_t kMinOps = 24;

  struct Stats {
    int64_t hits = 0;        // pictures blitted from an entry
    int64_t misses = 0;      // eligible pictures that had to be rasterised (a new entry)
    int64_t evictions = 0;   // entries dropped to stay under the cap
    size_t bytes = 0;        // held now
    size_t entries = 0;
  };

  explicit RasterCache(size_t byteCap = kDefaultByteCap) : _byteCap(byteCap) {}

  // Starts a frame: `present` is every picture of the frame's tree (drawn or not). Entries whose picture left
  // the tree, or that were not drawn for kUnusedFrames frames, go.
  void beginFrame(const std::vector<uint64_t>& present);  // pictures' unique ids
  // Draws the picture from its entry, making the entry first when the rule allows; false when the caller must
  // replay the picture itself.
  bool draw(const Picture& picture, Canvas& canvas);

  const Stats& stats() const { return _stats; }
  size_t byteCap() const { return _byteCap; }
  void setByteCap(size_t bytes);
  void clear();

 private:
  struct Seen {
    int64_t firstFrame = 0, lastFrame = 0;
    int complex = -1;  // unknown until first asked
  };
  struct Entry {
    std::shared_ptr<const PictureData> picture;
    Image image;
    double scaleX = 1, scaleY = 1;
    double phaseX = 0, phaseY = 0;  // the translation's sub-pixel part it was rasterised at
    int left = 0, top = 0;          // where the image's first pixel went, at translation (tx, ty)
    double tx = 0, ty = 0;
    int64_t lastDrawn = 0;
    size_t bytes = 0;
    std::list<uint64_t>::iterator lru;
  };
  void drop(std::unordered_map<uint64_t, Entry>::iterator it);
  void trim();

  size_t _byteCap;
  int64_t _frame = 0;
  std::unordered_map<uint64_t, Seen> _seen;
  std::unordered_map<uint64_t, Entry> _entries;
  std::list<uint64_t> _lru;  // most recent first
  Stats _stats;
};

// Whether a picture is worth a cache entry: many entries, or costly ones (mask blurs, saved layers, filters).
bool isComplexPicture(const PictureData& picture);

// A layer (and what is below it) rendered at `pixelRatio` device pixels per logical pixel; `bounds` (logical,
// in the layer's parent's coordinates) is the area captured.
Image rasterizeLayer(const Layer& layer, const Rect& bounds, double pixelRatio);
// A repaint boundary's last painted layer as an image of its own size at `pixelRatio` (what a capture of a
// boundary needs); empty before the boundary first painted.
Image boundaryToImage(const RenderObject& boundary, double pixelRatio);

}  // namespace ui
