// Images: PNG round trip, JPEG decode, and clear errors for bytes that are not a usable image.
#include "platform/ui/painting/image.h"

#include <gtest/gtest.h>

#include <vector>

#include "test/platform/ui/painting/pixel_probe.h"

namespace ui {
namespace {

std::vector<uint8_t> encodeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  return Image::filled(w, h, Color::fromARGB(255, r, g, b)).encodeJpeg(95);
}

TEST(Image, PngRoundTripKeepsStraightAlpha) {
  std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 64};
  Image img = Image::fromRgba(2, 2, rgba);
  Image back = Image::decode(img.encodePng());
  ASSERT_EQ(back.width(), 2);
  EXPECT_EQ(back.pixelAt(0, 0), Color(0xFFFF0000));
  EXPECT_TRUE(testing::pixelNear(back, 1, 0, Color(0x8000FF00), 1));
  EXPECT_EQ(back.pixelAt(0, 1).alpha(), 0);
  EXPECT_TRUE(testing::pixelNear(back, 1, 1, Color(0x400A141E), 3));
  EXPECT_EQ(back.pixelAt(5, 5), Color(0));  // outside
}

TEST(Image, JpegDecodes) {
  Image img = Image::decode(encodeJpeg(16, 8, 200, 100, 50));
  EXPECT_EQ(img.width(), 16);
  EXPECT_EQ(img.height(), 8);
  EXPECT_TRUE(testing::pixelNear(img, 5, 5, Color::fromARGB(255, 200, 100, 50), 3));
}

TEST(Image, DecodesScaledDownToADecodeSizeKeepingTheAspectRatio) {
  // Left half red, right half blue, so a scaled image can be checked for where its colours went.
  auto halves = [](int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        bool left = x < w / 2;
        p[0] = left ? 255 : 0, p[1] = 0, p[2] = left ? 0 : 255, p[3] = 255;
      }
    }
    return Image::fromRgba(w, h, rgba);
  };
  const Image large = halves(400, 300);
  const std::vector<uint8_t> png = large.encodePng(), jpeg = large.encodeJpeg(95);
  const std::vector<uint8_t> smallJpeg = halves(16, 8).encodeJpeg(95);
  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;
    DecodeSize size;
    int width, height;
  };
  const Case cases[] = {
      {"png full", &png, {}, 400, 300},
      {"png width", &png, {.width = 100}, 100, 75},
      {"png height", &png, {.height = 60}, 80, 60},
      {"png both, width binds", &png, {.width = 100, .height = 100}, 100, 75},
      {"png both, height binds", &png, {.width = 300, .height = 30}, 40, 30},
      {"png never upscaled", &png, {.width = 1000}, 400, 300},
      {"jpeg width, exact codec scale", &jpeg, {.width = 100}, 100, 75},
      {"jpeg width, codec scale then smooth", &jpeg, {.width = 90}, 90, 68},
      {"jpeg height", &jpeg, {.height = 150}, 200, 150},
      {"jpeg full", &jpeg, {}, 400, 300},
      {"small jpeg never upscaled", &smallJpeg, {.width = 100}, 16, 8},
  };
  for (const auto& c : cases) {
    Image img = Image::decode(*c.bytes, c.size);
    EXPECT_EQ(img.width(), c.width) << c.name;
    EXPECT_EQ(img.height(), c.height) << c.name;
    EXPECT_TRUE(testing::pixelNear(img, img.width() / 4, img.height() / 2, Color(0xFFFF0000), 8)) << c.name;
    EXPECT_TRUE(testing::pixelNear(img, img.width() * 3 / 4, img.height() / 2, Color(0xFF0000FF), 8)) << c.name;
  }
}

TEST(Image, BadBytesGiveAClearError) {
  std::vector<uint8_t> png = Image::filled(4, 4, Color(0xFF00FF00)).encodePng();
  std::vector<uint8_t> jpeg = encodeJpeg(8, 8, 1, 2, 3);
  std::vector<uint8_t> forged = png;
  forged[16] = 0x7F;  // width claims two billion pixels
  std::vector<std::vector<uint8_t>> cases = {
      {},
      {1, 2, 3, 4},
      std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2),
      std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20),
      forged,
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_THROW(Image::decode(cases[i]), ImageDecodeError) << "case " << i;
  }
  EXPECT_THROW(Image::load("/nonexistent/file.png"), ImageDecodeError);
}

}  // namespace
}  // namespace ui
