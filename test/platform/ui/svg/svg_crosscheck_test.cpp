// The engine's pictures against an independent renderer (librsvg through cairo) on a table of fixtures: nearly
// every pixel within a small per-channel tolerance (anti-aliasing differs along edges).
#include <gtest/gtest.h>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/ui/svg/svg_document.h"

namespace ui::svg {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(SVG_FIXTURE_DIR) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Image renderReference(const std::string& text, int width, int height) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  EXPECT_NE(handle, nullptr) << (error ? error->message : "");
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, double(width), double(height)};
  if (handle) {
    rsvg_handle_render_document(handle, cr, &viewport, &error);
    g_object_unref(handle);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return Image::adoptSurface(surface);
}

// Share of pixels whose premultiplied channels all differ by at most `tolerance`.
double shareWithin(const Image& a, const Image& b, int tolerance) {
  int w = a.width(), h = a.height(), good = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Color p = a.pixelAt(x, y), q = b.pixelAt(x, y);
      auto pm = [](Color c, int ch) { return ch * c.alpha() / 255.0; };
      bool ok = std::abs(p.alpha() - q.alpha()) <= tolerance &&
                std::abs(pm(p, p.red()) - pm(q, q.red())) <= tolerance &&
                std::abs(pm(p, p.green()) - pm(q, q.green())) <= tolerance &&
                std::abs(pm(p, p.blue()) - pm(q, q.blue())) <= tolerance;
      good += ok;
    }
  }
  return double(good) / (w * h);
}

class SvgCrossCheck : public ::testing::TestWithParam<const char*> {};

TEST_P(SvgCrossCheck, MatchesTheReferenceRenderer) {
  std::string text = fixture(GetParam());
  auto doc = SvgDocument::parse(text);
  auto size = doc->naturalSize();
  ASSERT_TRUE(size);
  int w = int(std::ceil(size->width)), h = int(std::ceil(size->height));
  Image ours = doc->toPicture().toImage(w, h);
  Image reference = renderReference(text, w, h);
  double share = shareWithin(ours, reference, 8);
  if (share < 0.99 || std::getenv("SVG_DUMP")) {
    std::string base = ::testing::TempDir() + "svg_" + GetParam();
    ours.writePng(base + ".ours.png");
    reference.writePng(base + ".reference.png");
    std::cerr << "wrote " << base << ".{ours,reference}.png\n";
  }
  EXPECT_GE(share, 0.99) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SvgCrossCheck,
                         ::testing::Values("pet.svg", "path_grammar.svg", "gradients.svg", "clips.svg",
                                           "use_style.svg", "opacity.svg", "strokes.svg", "aspect.svg",
                                           "aspect_none.svg", "aspect_slice.svg"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
}  // namespace ui::svg
