#include "platform/ui/painting/image.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/ui/painting/blend.h"

namespace ui {

namespace {

// Large enough for any asset, small enough that a forged header cannot make us allocate gigabytes.
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;
constexpr int kMaxSide = 32767;

std::shared_ptr<cairo_surface_t> own(cairo_surface_t* s) {
  return std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy);
}

cairo_surface_t* newSurface(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || int64_t(width) * height > kMaxPixels) {
    throw ImageDecodeError("image size " + std::to_string(width) + "x" + std::to_string(height) + " out of range");
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    throw ImageDecodeError("cannot allocate image");
  }
  return s;
}

struct ByteReader {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<ByteReader*>(closure);
  if (r->bytes.size() - r->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes.data() + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

}  // namespace

Image Image::adoptSurface(cairo_surface_t* surface) {
  Image img;
  if (!surface) return img;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    cairo_surface_destroy(surface);
    throw std::invalid_argument("Image needs an ARGB32 image surface");
  }
  cairo_surface_flush(surface);
  img._surface = own(surface);
  return img;
}

Image Image::fromRgba(int width, int height, std::span<const uint8_t> rgba) {
  if (rgba.size() < size_t(width) * size_t(height) * 4) throw std::invalid_argument("fromRgba: too few bytes");
  cairo_surface_t* s = newSurface(width, height);
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
      data[y * stride + x] = premultiply(Color::fromARGB(p[3], p[0], p[1], p[2]));
    }
  }
  cairo_surface_mark_dirty(s);
  return adoptSurface(s);
}

Image Image::filled(int width, int height, Color color) {
  cairo_surface_t* s = newSurface(width, height);
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  int stride = cairo_image_surface_get_stride(s) / 4;
  uint32_t px = premultiply(color);
  for (int y = 0; y < height; ++y) std::fill(data + y * stride, data + y * stride + width, px);
  cairo_surface_mark_dirty(s);
  return adoptSurface(s);
}

std::pair<int, int> DecodeSize::applyTo(int w, int h) const {
  if (w <= 0 || h <= 0) return {w, h};
  double byWidth = width && *width > 0 ? double(*width) / w : 1.0;
  double byHeight = height && *height > 0 ? double(*height) / h : 1.0;
  if (byWidth >= 1.0 && byHeight >= 1.0) return {w, h};
  // The binding side gets exactly its size; the other follows the aspect ratio.
  if (byWidth <= byHeight) return {*width, std::max(1, int(std::lround(h * byWidth)))};
  return {std::max(1, int(std::lround(w * byHeight))), *height};
}

Image Image::decode(std::span<const uint8_t> bytes, DecodeSize size) {
  static const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), png, 8) == 0) return decodePng(bytes, size);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return decodeJpeg(bytes, size);
  throw ImageDecodeError("unknown image format");
}

Image Image::scaled(int width, int height) const {
  if (!_surface || (width == this->width() && height == this->height())) return *this;
  cairo_surface_t* s = newSurface(width, height);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, double(width) / this->width(), double(height) / this->height());
  cairo_set_source_surface(cr, _surface.get(), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  // GOOD averages over the source pixels when shrinking; PAD keeps the edges from fading to transparent.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return adoptSurface(s);
}

size_t Image::byteSize() const {
  return _surface ? size_t(cairo_image_surface_get_stride(_surface.get())) * size_t(height()) : 0;
}

Image Image::decodePng(std::span<const uint8_t> bytes, DecodeSize size) {
  // Read the header ourselves first: cairo would try to allocate whatever size a forged header claims.
  if (bytes.size() < 24) throw ImageDecodeError("PNG too short");
  auto be32 = [&](size_t at) {
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
           uint32_t(bytes[at + 3]);
  };
  uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > uint32_t(kMaxSide) || h > uint32_t(kMaxSide) || int64_t(w) * h > kMaxPixels) {
    throw ImageDecodeError("PNG size out of range");
  }
  ByteReader reader{bytes};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readBytes, &reader);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    std::string why = cairo_status_to_string(cairo_surface_status(s));
    cairo_surface_destroy(s);
    throw ImageDecodeError("PNG decode failed: " + why);
  }
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
    // Opaque or grey PNGs come back as RGB24 or A8; the rest of the toolkit expects ARGB32.
    int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
    cairo_surface_t* conv = newSurface(width, height);
    cairo_t* cr = cairo_create(conv);
    if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_A8) {
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_mask_surface(cr, s, 0, 0);
    } else {
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    s = conv;
  }
  Image full = adoptSurface(s);
  auto [width, height] = size.applyTo(full.width(), full.height());
  return full.scaled(width, height);
}

Image Image::decodeJpeg(std::span<const uint8_t> bytes, DecodeSize size) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegErrorExit;
  err.mgr.emit_message = jpegSilence;
  cairo_surface_t* volatile surface = nullptr;
  std::vector<uint8_t> row;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (surface) cairo_surface_destroy(surface);
    throw ImageDecodeError(std::string("JPEG decode failed: ") + err.message);
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  auto [targetWidth, targetHeight] = size.applyTo(int(cinfo.image_width), int(cinfo.image_height));
  // The codec scales by n/8 while it transforms blocks: take the smallest n still at least the target size, and
  // leave the rest of the way to a smooth scale.
  for (int n = 1; n <= 8; ++n) {
    cinfo.scale_num = unsigned(n);
    cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&cinfo);
    if (int(cinfo.output_width) >= targetWidth && int(cinfo.output_height) >= targetHeight) break;
  }
  int width = int(cinfo.output_width), height = int(cinfo.output_height);
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || int64_t(width) * height > kMaxPixels) {
    jpeg_destroy_decompress(&cinfo);
    throw ImageDecodeError("JPEG size out of range");
  }
  jpeg_start_decompress(&cinfo);
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  auto* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  row.resize(size_t(width) * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    int y = int(cinfo.output_scanline);
    JSAMPROW rows[1] = {cmyk ? row.data() : data + size_t(y) * stride};
    jpeg_read_scanlines(&cinfo, rows, 1);
    if (cmyk) {
      // Adobe writes CMYK inverted; the product with K is the channel value.
      auto* out = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = &row[size_t(x) * 4];
        uint32_t k = p[3];
        uint32_t r = p[0] * k / 255, g = p[1] * k / 255, b = p[2] * k / 255;
        out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  cairo_surface_mark_dirty(surface);
  return adoptSurface(surface).scaled(targetWidth, targetHeight);
}

Image Image::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ImageDecodeError("cannot read image file " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode(bytes);
}

int Image::width() const { return _surface ? cairo_image_surface_get_width(_surface.get()) : 0; }
int Image::height() const { return _surface ? cairo_image_surface_get_height(_surface.get()) : 0; }

Color Image::pixelAt(int x, int y) const {
  if (!_surface || x < 0 || y < 0 || x >= width() || y >= height()) return Color(0);
  auto* data = cairo_image_surface_get_data(_surface.get());
  int stride = cairo_image_surface_get_stride(_surface.get());
  return unpremultiply(reinterpret_cast<const uint32_t*>(data + size_t(y) * stride)[x]);
}

std::vector<uint8_t> Image::toRgba() const {
  std::vector<uint8_t> out;
  if (!_surface) return out;
  int w = width(), h = height();
  out.reserve(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Color c = pixelAt(x, y);
      out.insert(out.end(), {uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), uint8_t(c.alpha())});
    }
  }
  return out;
}

std::vector<uint8_t> Image::encodePng() const {
  std::vector<uint8_t> out;
  if (!_surface) throw std::logic_error("cannot encode the null image");
  cairo_status_t st = cairo_surface_write_to_png_stream(_surface.get(), writeBytes, &out);
  if (st != CAIRO_STATUS_SUCCESS) throw std::runtime_error(std::string("PNG encode failed: ") + cairo_status_to_string(st));
  return out;
}

std::vector<uint8_t> Image::encodeJpeg(int quality) const {
  if (!_surface) throw std::logic_error("cannot encode the null image");
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegErrorExit;
  err.mgr.emit_message = jpegSilence;
  unsigned char* volatile out = nullptr;
  unsigned long size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    free(out);
    throw std::runtime_error(std::string("JPEG encode failed: ") + err.message);
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, const_cast<unsigned char**>(&out), &size);
  cinfo.image_width = unsigned(width());
  cinfo.image_height = unsigned(height());
  // Premultiplied pixels are the colour over black already; the codec skips the alpha byte.
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  auto* data = cairo_image_surface_get_data(_surface.get());
  int stride = cairo_image_surface_get_stride(_surface.get());
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {data + size_t(cinfo.next_scanline) * stride};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&cinfo);
  free(out);
  return bytes;
}

void Image::writePng(const std::string& path) const {
  std::vector<uint8_t> bytes = encodePng();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace ui
