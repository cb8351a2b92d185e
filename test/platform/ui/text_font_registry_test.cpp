// The private font set: only the bundled faces, whatever the machine has installed.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/ui/painting/text/font_registry.h"
#include "platform/ui/painting/text/paragraph.h"

// Fontconfig keeps the patterns and character sets of the fonts it scans and matches for the whole
// process, linked by encoded offsets the leak checker cannot follow (and 2.14 drops a charset per scanned
// file outright); sanitizer builds are told to ignore allocations made inside it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace ui {
namespace {

TEST(FontRegistry, SeesExactlyTheBundledFamilies) {
  auto& registry = FontRegistry::instance();
  ASSERT_TRUE(registry.isBundled()) << "fonts missing in " << registry.directory() << ": run scripts/install_fonts.sh";
  EXPECT_EQ(registry.families(),
            (std::vector<std::string>{"DejaVu Sans", "Noto Color Emoji", "Rubik", "Shantell Sans"}));
  EXPECT_TRUE(registry.hasFamily("rubik"));
  EXPECT_TRUE(registry.hasFamily("VidUzer"));  // the handwriting face under the app's name for it
  EXPECT_EQ(registry.resolveFamily("VidUzer"), "Shantell Sans");
  EXPECT_FALSE(registry.hasFamily("Helvetica"));
}

// The face pango actually picks for a family, weight and slant.
std::string faceFor(const std::string& family, int weight, bool italic) {
  auto& registry = FontRegistry::instance();
  auto guard = registry.lock();
  PangoContext* context = registry.createContext();
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, registry.familyList(family).c_str());
  pango_font_description_set_absolute_size(d, 16 * PANGO_SCALE);
  pango_font_description_set_weight(d, PangoWeight(weight));
  pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  PangoFont* font = pango_context_load_font(context, d);
  PangoFontDescription* got = pango_font_describe(font);
  char* s = pango_font_description_to_string(got);
  std::string out = s;
  g_free(s);
  pango_font_description_free(got);
  g_object_unref(font);
  pango_font_description_free(d);
  g_object_unref(context);
  return out;
}

TEST(FontRegistry, PicksTheFaceOfEachWeightAndSlant) {
  struct Case {
    std::string family;
    int weight;
    bool italic;
    std::string expect;
  };
  for (const auto& c : std::vector<Case>{{"Rubik", 400, false, "Rubik 12"},
                                         {"Rubik", 500, false, "Rubik Medium 12"},
                                         {"Rubik", 800, true, "Rubik Ultra-Bold Italic 12"},
                                         {"Rubik", 900, false, "Rubik Heavy 12"},
                                         {"VidUzer", 400, false, "Shantell Sans 12"},
                                         // An unknown family falls back to the app's face, not the machine's.
                                         {"Helvetica", 700, false, "Rubik Bold 12"}}) {
    EXPECT_EQ(faceFor(c.family, c.weight, c.italic), c.expect) << c.family << " " << c.weight;
  }
}

TEST(FontRegistry, MetricsAreTheBundledFontsOwn) {
  // Rubik's own vertical metrics (ascent 0.935 em, descent 0.25 em) and unhinted advances: hinted or
  // machine-dependent metrics would round these to whole pixels.
  ParagraphBuilder builder({});
  builder.pushStyle({.fontFamily = "Rubik", .fontSize = 16});
  builder.addText("Hamburg");
  auto p = builder.build();
  p->layout({std::numeric_limits<double>::infinity()});
  EXPECT_NEAR(p->height(), 16 * 1.185, 0.01);
  EXPECT_NEAR(p->alphabeticBaseline(), 16 * 0.935, 0.01);
  EXPECT_NEAR(p->longestLine(), 69.087, 0.01);
}

TEST(FontRegistry, AssetsDirectoryCanBeOverridden) {
  const char* before = std::getenv("DIRERA_ASSETS_DIR");
  std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("DIRERA_ASSETS_DIR", "/opt/direra/assets", 1);
  EXPECT_EQ(FontRegistry::fontsDirectory(), std::filesystem::path("/opt/direra/assets/fonts"));
  ::unsetenv("DIRERA_ASSETS_DIR");
  // Without the variable: assets/fonts of the source tree.
  EXPECT_TRUE(std::filesystem::exists(FontRegistry::fontsDirectory() / "Rubik_400Regular.ttf"));
  if (saved) ::setenv("DIRERA_ASSETS_DIR", saved->c_str(), 1);
}

TEST(FontRegistry, MissingDirectoryFallsBackWithoutCrashing) {
  testing::internal::CaptureStderr();
  FontRegistry registry(std::filesystem::path(::testing::TempDir()) / "no-fonts-here");
  std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(registry.isBundled());
  EXPECT_NE(warning.find("install_fonts.sh"), std::string::npos);
  ParagraphBuilder builder({}, &registry);
  builder.addText("still laid out");
  auto p = builder.build();
  p->layout({200});
  EXPECT_GT(p->height(), 0);
}

}  // namespace
}  // namespace ui
