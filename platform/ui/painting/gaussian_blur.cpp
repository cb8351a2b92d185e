#include "platform/ui/painting/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace ui {

namespace {

constexpr double kBoxThreshold = 2.0;

// One line (row) of C channels blurred with a box [x + lo, x + hi].
template <int C>
void boxLine(const uint8_t* in, uint8_t* out, int n, int lo, int hi, BlurEdge edge, std::vector<uint32_t>& padded) {
  int d = hi - lo + 1;
  // Pad the line so the window never needs bounds checks.
  int padL = std::max(0, -lo), padR = std::max(0, hi);
  int len = n + padL + padR;
  padded.resize(size_t(len) * C);
  for (int i = 0; i < len; ++i) {
    int src = i - padL;
    bool inside = src >= 0 && src < n;
    if (!inside && edge == BlurEdge::clamp) src = std::clamp(src, 0, n - 1), inside = true;
    for (int c = 0; c < C; ++c) padded[size_t(i) * C + c] = inside ? in[size_t(src) * C + c] : 0;
  }
  // Output x averages padded indices [x + lo + padL, x + hi + padL].
  uint64_t mul = (uint64_t(1) << 32) / uint64_t(d);
  uint32_t sum[C] = {};
  int first = lo + padL;
  for (int k = first; k < first + d; ++k)
    for (int c = 0; c < C; ++c) sum[c] += padded[size_t(k) * C + c];
  for (int x = 0; x < n; ++x) {
    for (int c = 0; c < C; ++c) out[size_t(x) * C + c] = uint8_t((sum[c] * mul + (uint64_t(1) << 31)) >> 32);
    if (x + 1 < n) {
      int drop = x + first, add = x + first + d;
      for (int c = 0; c < C; ++c) sum[c] += padded[size_t(add) * C + c] - padded[size_t(drop) * C + c];
    }
  }
}

template <int C>
void kernelLine(const uint8_t* in, uint8_t* out, int n, const std::vector<float>& k, BlurEdge edge) {
  int r = int(k.size() / 2);
  for (int x = 0; x < n; ++x) {
    float acc[C] = {};
    for (int j = -r; j <= r; ++j) {
      int s = x + j;
      if (s < 0 || s >= n) {
        if (edge == BlurEdge::transparent) continue;
        s = std::clamp(s, 0, n - 1);
      }
      float w = k[size_t(j + r)];
      for (int c = 0; c < C; ++c) acc[c] += w * in[size_t(s) * C + c];
    }
    for (int c = 0; c < C; ++c) out[size_t(x) * C + c] = uint8_t(std::clamp(acc[c] + 0.5f, 0.0f, 255.0f));
  }
}

// Blurs every row of a tightly packed buffer.
template <int C>
void blurRows(uint8_t* data, int width, int height, int stride, double sigma, BlurEdge edge) {
  if (sigma <= 0 || width <= 0) return;
  std::vector<uint8_t> a(size_t(width) * C), b(size_t(width) * C);
  std::vector<uint32_t> padded;
  if (sigma < kBoxThreshold) {
    int r = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<float> k(size_t(2 * r + 1));
    float total = 0;
    for (int i = -r; i <= r; ++i) total += k[size_t(i + r)] = float(std::exp(-(i * i) / (2 * sigma * sigma)));
    for (float& v : k) v /= total;
    for (int y = 0; y < height; ++y) {
      uint8_t* row = data + size_t(y) * stride;
      std::copy(row, row + size_t(width) * C, a.begin());
      kernelLine<C>(a.data(), row, width, k, edge);
    }
    return;
  }
  // Three boxes of width d approximate the Gaussian; an even d alternates the window's side so the
  // result stays centred.
  int d = int(std::floor(sigma * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5));
  for (int y = 0; y < height; ++y) {
    uint8_t* row = data + size_t(y) * stride;
    std::copy(row, row + size_t(width) * C, a.begin());
    if (d % 2 == 1) {
      int r = d / 2;
      boxLine<C>(a.data(), b.data(), width, -r, r, edge, padded);
      boxLine<C>(b.data(), a.data(), width, -r, r, edge, padded);
      boxLine<C>(a.data(), row, width, -r, r, edge, padded);
    } else {
      int h = d / 2;
      boxLine<C>(a.data(), b.data(), width, -h, h - 1, edge, padded);
      boxLine<C>(b.data(), a.data(), width, -h + 1, h, edge, padded);
      boxLine<C>(a.data(), row, width, -h, h, edge, padded);
    }
  }
}

template <int C>
void transpose(const uint8_t* src, int width, int height, int srcStride, uint8_t* dst, int dstStride) {
  constexpr int kTile = 32;
  for (int y0 = 0; y0 < height; y0 += kTile) {
    for (int x0 = 0; x0 < width; x0 += kTile) {
      int y1 = std::min(height, y0 + kTile), x1 = std::min(width, x0 + kTile);
      for (int y = y0; y < y1; ++y) {
        const uint8_t* s = src + size_t(y) * srcStride;
        for (int x = x0; x < x1; ++x) {
          uint8_t* d = dst + size_t(x) * dstStride + size_t(y) * C;
          for (int c = 0; c < C; ++c) d[c] = s[size_t(x) * C + c];
        }
      }
    }
  }
}

template <int C>
void blur(uint8_t* data, int width, int height, int stride, double sx, double sy, BlurEdge edge) {
  blurRows<C>(data, width, height, stride, sx, edge);
  if (sy <= 0) return;
  // Columns are blurred as rows of the transposed buffer: far kinder to the cache than striding.
  int tStride = height * C;
  std::vector<uint8_t> t(size_t(width) * tStride);
  transpose<C>(data, width, height, stride, t.data(), tStride);
  blurRows<C>(t.data(), height, width, tStride, sy, edge);
  transpose<C>(t.data(), height, width, tStride, data, stride);
}

}  // namespace

int blurExtent(double sigma) { return sigma > 0 ? int(std::ceil(3 * sigma)) + 1 : 0; }

void gaussianBlur(uint8_t* data, int width, int height, int stride, int channels, double sigmaX, double sigmaY,
                  BlurEdge edge) {
  if (!data || width <= 0 || height <= 0) return;
  if (!std::isfinite(sigmaX) || sigmaX < 0) sigmaX = 0;
  if (!std::isfinite(sigmaY) || sigmaY < 0) sigmaY = 0;
  if (channels == 1) blur<1>(data, width, height, stride, sigmaX, sigmaY, edge);
  else blur<4>(data, width, height, stride, sigmaX, sigmaY, edge);
}

}  // namespace ui
