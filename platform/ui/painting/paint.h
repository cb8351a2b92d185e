// How a shape is drawn: colour, fill or stroke, blend mode, shader, colour filter, mask blur and image filter.
// Plain values (shaders are shared and immutable), so a recorded picture can hold paints by copy.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/painting/color.h"
#include "platform/ui/painting/geometry.h"

namespace ui {

enum class PaintingStyle { fill, stroke };
enum class StrokeCap { butt, round, square };
enum class StrokeJoin { miter, round, bevel };
enum class FilterQuality { none, low, medium, high };
enum class BlurStyle { normal, solid, outer, inner };
// What a shader does outside its defined range: extend the edge colour, repeat, mirror, or transparent.
enum class TileMode { clamp, repeated, mirror, decal };
enum class ClipOp { difference, intersect };
enum class PointMode { points, lines, polygon };

enum class BlendMode {
  clear, src, dst, srcOver, dstOver, srcIn, dstIn, srcOut, dstOut, srcATop, dstATop, xor_, plus, modulate,
  screen, overlay, darken, lighten, colorDodge, colorBurn, hardLight, softLight, difference, exclusion, multiply,
  hue, saturation, color, luminosity,
};
const char* toString(BlendMode mode);
const char* toString(TileMode mode);

// Base of the shaders a paint can carry; the set is closed (gradients and image shaders).
class Shader {
 public:
  virtual ~Shader() = default;
  virtual std::string describe() const = 0;
};

// Gradient shader in the canvas's local coordinates.
class Gradient final : public Shader {
 public:
  enum class Type { linear, radial, sweep };

  // colorStops, when given, must match colors in length and run from 0 to 1 (std::invalid_argument otherwise);
  // without them the colours are spread evenly. Two colours at least.
  static std::shared_ptr<const Gradient> linear(Offset from, Offset to, std::vector<Color> colors,
                                                std::vector<double> colorStops = {},
                                                TileMode tileMode = TileMode::clamp,
                                                std::optional<Matrix4> matrix4 = std::nullopt);
  // A focal point other than the centre makes a two-point conical gradient from (focal, focalRadius).
  static std::shared_ptr<const Gradient> radial(Offset center, double radius, std::vector<Color> colors,
                                                std::vector<double> colorStops = {},
                                                TileMode tileMode = TileMode::clamp,
                                                std::optional<Matrix4> matrix4 = std::nullopt,
                                                std::optional<Offset> focal = std::nullopt, double focalRadius = 0);
  // Angles in radians, clockwise from +x.
  static std::shared_ptr<const Gradient> sweep(Offset center, std::vector<Color> colors,
                                               std::vector<double> colorStops = {},
                                               TileMode tileMode = TileMode::clamp, double startAngle = 0,
                                               double endAngle = 2 * std::numbers::pi,
                                               std::optional<Matrix4> matrix4 = std::nullopt);

  Type type() const { return _type; }
  const std::vector<Color>& colors() const { return _colors; }
  // Always filled in (evenly spread when none were given).
  const std::vector<double>& colorStops() const { return _stops; }
  TileMode tileMode() const { return _tileMode; }
  const std::optional<Matrix4>& matrix4() const { return _matrix; }
  Offset from() const { return _p0; }  // linear start, radial and sweep centre
  Offset to() const { return _p1; }    // linear end
  Offset center() const { return _p0; }
  double radius() const { return _radius; }
  std::optional<Offset> focal() const { return _focal; }
  double focalRadius() const { return _focalRadius; }
  double startAngle() const { return _startAngle; }
  double endAngle() const { return _endAngle; }
  // The colour at parameter t in 0..1, with the tile mode applied outside (decal gives transparent).
  Color colorAt(double t) const;

  std::string describe() const override;

 private:
  Gradient() = default;
  void setColors(std::vector<Color> colors, std::vector<double> stops);
  Type _type = Type::linear;
  std::vector<Color> _colors;
  std::vector<double> _stops;
  TileMode _tileMode = TileMode::clamp;
  std::optional<Matrix4> _matrix;
  Offset _p0, _p1;
  double _radius = 0;
  std::optional<Offset> _focal;
  double _focalRadius = 0;
  double _startAngle = 0, _endAngle = 2 * std::numbers::pi;
};

class Image;

// Tiles an image over the plane (matrix maps image space into local space).
class ImageShader final : public Shader {
 public:
  ImageShader(Image image, TileMode tmx, TileMode tmy, std::optional<Matrix4> matrix4 = {},
              FilterQuality filterQuality = FilterQuality::low);
  const Image& image() const { return *_image; }
  TileMode tileModeX() const { return _tmx; }
  TileMode tileModeY() const { return _tmy; }
  const std::optional<Matrix4>& matrix4() const { return _matrix; }
  FilterQuality filterQuality() const { return _filterQuality; }
  std::string describe() const override;

 private:
  std::shared_ptr<const Image> _image;  // held indirectly so this header needs no cairo
  TileMode _tmx, _tmy;
  std::optional<Matrix4> _matrix;
  FilterQuality _filterQuality;
};

// Changes every drawn colour: blend with a colour, a 5x4 colour matrix, or a gamma curve.
class ColorFilter {
 public:
  enum class Kind { mode, matrix, linearToSrgbGamma, srgbToLinearGamma };

  static ColorFilter mode(Color color, BlendMode blendMode);
  // Row-major 4x5 over RGBA in 0..255 (the fifth column is the offset), as the toolkit takes it.
  static ColorFilter matrix(const std::array<double, 20>& m);
  static ColorFilter linearToSrgbGamma();
  static ColorFilter srgbToLinearGamma();

  Kind kind() const { return _kind; }
  Color color() const { return _color; }
  BlendMode blendMode() const { return _blendMode; }
  const std::array<double, 20>& matrixValues() const { return _matrix; }

  // The filtered colour of one unpremultiplied pixel.
  Color apply(Color c) const;
  // Filters premultiplied ARGB32 pixels (cairo's native layout) in place.
  void applyToPremultiplied(uint32_t* pixels, int width, int height, int strideInPixels) const;

  bool operator==(const ColorFilter& o) const;
  std::string describe() const;

 private:
  Kind _kind = Kind::mode;
  Color _color;
  BlendMode _blendMode = BlendMode::srcOver;
  std::array<double, 20> _matrix{};
};

// Blur applied to a shape's coverage before it is composited (the toolkit's MaskFilter.blur).
struct MaskFilter {
  BlurStyle style = BlurStyle::normal;
  double sigma = 0;
  static MaskFilter blur(BlurStyle style, double sigma) { return {style, sigma}; }
  bool operator==(const MaskFilter&) const = default;
};

// Filter over a layer's pixels: Gaussian blur, colour filter, or a chain of them (inner first).
class ImageFilter {
 public:
  struct Stage {
    enum class Kind { blur, colorFilter } kind = Kind::blur;
    double sigmaX = 0, sigmaY = 0;
    TileMode tileMode = TileMode::clamp;
    std::optional<ColorFilter> colorFilter;
    bool operator==(const Stage&) const = default;
  };

  static ImageFilter blur(double sigmaX, double sigmaY, TileMode tileMode = TileMode::clamp);
  static ImageFilter fromColorFilter(const ColorFilter& filter);
  static ImageFilter compose(const ImageFilter& outer, const ImageFilter& inner);

  const std::vector<Stage>& stages() const { return _stages; }
  bool operator==(const ImageFilter&) const = default;
  std::string describe() const;

 private:
  std::vector<Stage> _stages;
};

struct Paint {
  Color color = Color(0xFF000000);
  PaintingStyle style = PaintingStyle::fill;
  // 0 is a hairline: one device pixel whatever the transform.
  double strokeWidth = 0.0;
  StrokeCap strokeCap = StrokeCap::butt;
  StrokeJoin strokeJoin = StrokeJoin::miter;
  double strokeMiterLimit = 4.0;
  bool isAntiAlias = true;
  BlendMode blendMode = BlendMode::srcOver;
  FilterQuality filterQuality = FilterQuality::none;
  std::shared_ptr<const Shader> shader;
  std::optional<ColorFilter> colorFilter;
  std::optional<MaskFilter> maskFilter;
  std::optional<ImageFilter> imageFilter;
  bool invertColors = false;

  bool operator==(const Paint& o) const;
  std::string describe() const;
};

}  // namespace ui
