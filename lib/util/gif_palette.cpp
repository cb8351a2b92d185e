#include "lib/util/gif_palette.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "platform/runtime/isolate.h"

namespace direra {

namespace {

// The quantiser's fixed-point constants. Colours are trained with netBiasShift extra bits of precision;
// frequencies and biases with intBiasShift; the learning rate alpha and the neighbourhood radius decay over
// kCycles steps. Changing any of them changes every exported palette.
constexpr int kCycles = 100;
constexpr int kNetBiasShift = 4;
constexpr int kIntBiasShift = 16;
constexpr int kIntBias = 1 << kIntBiasShift;
constexpr int kGammaShift = 10;
constexpr int kBetaShift = 10;
constexpr int kBeta = kIntBias >> kBetaShift;
constexpr int kBetaGamma = kIntBias << (kGammaShift - kBetaShift);
constexpr int kRadiusBiasShift = 6;
constexpr int kRadiusBias = 1 << kRadiusBiasShift;
constexpr int kRadiusDec = 30;
constexpr int kAlphaBiasShift = 10;
constexpr int kInitAlpha = 1 << kAlphaBiasShift;
constexpr int kRadBiasShift = 8;
constexpr int kRadBias = 1 << kRadBiasShift;
constexpr int kAlphaRadBiasShift = kAlphaBiasShift + kRadBiasShift;
constexpr int kAlphaRadBias = 1 << kAlphaRadBiasShift;
// Steps through the pixels by a prime that does not divide the strip's length, so the sample spreads over
// the whole image instead of repeating one column.
constexpr std::array<int, 4> kPrimes = {499, 491, 487, 503};

class Network {
 public:
  explicit Network(int size) : _size(size), _neurons(size), _bias(size, 0), _freq(size, kIntBias / size), _radPower(size >> 3) {
    // Start on the grey diagonal, evenly spaced.
    for (int i = 0; i < size; ++i) {
      int v = (i << (kNetBiasShift + 8)) / size;
      _neurons[i] = {v, v, v};
    }
  }

  void learn(const uint8_t* px, size_t pixelCount, int channels, int sampleFactor) {
    if (pixelCount < size_t(kPrimes.back())) sampleFactor = 1;
    int alphaDec = 30 + ((sampleFactor - 1) / 3);
    size_t samplePixels = pixelCount / size_t(sampleFactor);
    size_t delta = std::max<size_t>(samplePixels / kCycles, 1);
    int alpha = kInitAlpha;
    int radius = (_size >> 3) * kRadiusBias;
    int rad = radius >> kRadiusBiasShift;
    if (rad <= 1) rad = 0;
    setRadPower(rad, alpha);

    size_t step = 1;
    if (pixelCount >= size_t(kPrimes.back())) {
      step = size_t(kPrimes.back());
      for (int p : kPrimes)
        if (pixelCount % size_t(p) != 0) {
          step = size_t(p);
          break;
        }
    }

    size_t pix = 0;
    for (size_t i = 0; i < samplePixels;) {
      const uint8_t* p = px + pix * size_t(channels);
      int r = p[0] << kNetBiasShift, g = p[1] << kNetBiasShift, b = p[2] << kNetBiasShift;
      int j = contest(r, g, b);
      alterSingle(alpha, j, r, g, b);
      if (rad) alterNeighbours(rad, j, r, g, b);
      pix += step;
      if (pix >= pixelCount) pix -= pixelCount;
      ++i;
      if (i % delta == 0) {
        alpha -= alpha / alphaDec;
        radius -= radius / kRadiusDec;
        rad = radius >> kRadiusBiasShift;
        if (rad <= 1) rad = 0;
        setRadPower(rad, alpha);
      }
    }
  }

  std::vector<uint8_t> palette() const {
    std::vector<uint8_t> out;
    out.reserve(size_t(_size) * 3);
    for (const auto& n : _neurons)
      for (int c : n) out.push_back(uint8_t(std::clamp((c + (1 << (kNetBiasShift - 1))) >> kNetBiasShift, 0, 255)));
    return out;
  }

 private:
  void setRadPower(int rad, int alpha) {
    for (int i = 0; i < rad && i < int(_radPower.size()); ++i)
      _radPower[i] = alpha * (((rad * rad - i * i) * kRadBias) / (rad * rad));
  }

  // Finds the neuron nearest to the colour, and, with a bias against neurons that win often, the one to move;
  // the frequencies and biases drift so that every neuron gets its share of colours.
  int contest(int r, int g, int b) {
    int bestD = INT_MAX, bestBiasD = INT_MAX, bestPos = 0, bestBiasPos = 0;
    for (int i = 0; i < _size; ++i) {
      const auto& n = _neurons[i];
      int dist = std::abs(n[0] - r) + std::abs(n[1] - g) + std::abs(n[2] - b);
      if (dist < bestD) {
        bestD = dist;
        bestPos = i;
      }
      int biasDist = dist - (_bias[i] >> (kIntBiasShift - kNetBiasShift));
      if (biasDist < bestBiasD) {
        bestBiasD = biasDist;
        bestBiasPos = i;
      }
      int betaFreq = _freq[i] >> kBetaShift;
      _freq[i] -= betaFreq;
      _bias[i] += betaFreq << kGammaShift;
    }
    _freq[bestPos] += kBeta;
    _bias[bestPos] -= kBetaGamma;
    return bestBiasPos;
  }

  void alterSingle(int alpha, int i, int r, int g, int b) {
    auto& n = _neurons[i];
    n[0] -= (alpha * (n[0] - r)) / kInitAlpha;
    n[1] -= (alpha * (n[1] - g)) / kInitAlpha;
    n[2] -= (alpha * (n[2] - b)) / kInitAlpha;
  }

  // Pulls the neurons within `rad` of i towards the colour, less the further they are.
  void alterNeighbours(int rad, int i, int r, int g, int b) {
    int lo = std::max(i - rad, -1), hi = std::min(i + rad, _size);
    int j = i + 1, k = i - 1, m = 1;
    auto pull = [&](std::array<int, 3>& n, int a) {
      n[0] -= int((int64_t(a) * (n[0] - r)) / kAlphaRadBias);
      n[1] -= int((int64_t(a) * (n[1] - g)) / kAlphaRadBias);
      n[2] -= int((int64_t(a) * (n[2] - b)) / kAlphaRadBias);
    };
    while (j < hi || k > lo) {
      int a = _radPower[m++];
      if (j < hi) pull(_neurons[j++], a);
      if (k > lo) pull(_neurons[k--], a);
    }
  }

  int _size;
  std::vector<std::array<int, 3>> _neurons;
  std::vector<int> _bias, _freq, _radPower;
};

}  // namespace

std::vector<uint8_t> trainGifPalette(const GifPaletteRequest& request) {
  if (request.channels != 3 && request.channels != 4) throw std::invalid_argument("pixels must be RGB or RGBA");
  if (request.pixels.empty() || request.pixels.size() % size_t(request.channels) != 0)
    throw std::invalid_argument("the pixel strip is empty or not whole pixels");
  if (request.colors < 4 || request.colors > 256) throw std::invalid_argument("a palette has 4 to 256 colours");
  if (request.samplingFactor < 1 || request.samplingFactor > 30)
    throw std::invalid_argument("the sampling factor must be 1 to 30");
  Network net(request.colors);
  net.learn(request.pixels.data(), request.pixels.size() / size_t(request.channels), request.channels,
            request.samplingFactor);
  return net.palette();
}

rt::Future<std::vector<uint8_t>> buildGifPalette(GifPaletteRequest request) {
  return rt::Isolate::run([request = std::move(request)] { return trainGifPalette(request); });
}

int nearestPaletteIndex(std::span<const uint8_t> palette, uint8_t r, uint8_t g, uint8_t b) {
  int best = -1, bestD = INT_MAX;
  for (size_t i = 0; i + 2 < palette.size(); i += 3) {
    int d = std::abs(palette[i] - r) + std::abs(palette[i + 1] - g) + std::abs(palette[i + 2] - b);
    if (d < bestD) {
      bestD = d;
      best = int(i / 3);
    }
  }
  return best;
}

}  // namespace direra
