// Hostile documents return: a clear error, or a partial drawing with the cut reported.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/svg/svg_document.h"
#include "platform/ui/svg/svg_warnings.h"
#include "test/platform/ui/painting/pixel_probe.h"

namespace ui::svg {
namespace {

using ui::testing::pixelNear;

class SvgHostile : public ::testing::Test {
 protected:
  void SetUp() override { _old = setSvgWarningReporter([](const std::string&) {}); }
  void TearDown() override { setSvgWarningReporter(_old); }
  SvgWarningReporter _old;
};

bool mentions(const std::vector<std::string>& warnings, const std::string& part) {
  return std::any_of(warnings.begin(), warnings.end(),
                     [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

const char* kHead = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="40">)";

TEST_F(SvgHostile, UseCyclesAreCutAndTheRestDraws) {
  auto doc = SvgDocument::parse(std::string(kHead) + R"(
    <g id="a"><use href="#b"/><rect width="10" height="10" fill="red"/></g>
    <g id="b"><use xlink:href="#a"/></g>
    <use id="self" href="#self"/>
    <g id="outer"><use href="#outer"/></g>
  </svg>)");
  Image image = doc->toPicture().toImage(40, 40);
  EXPECT_TRUE(pixelNear(image, 5, 5, Color(0xFFFF0000)));
  EXPECT_TRUE(mentions(doc->warnings(), "refers to itself"));
}

TEST_F(SvgHostile, ExponentialUseExpansionStopsAtTheElementCap) {
  // Ten levels of ten uses each would be ten billion rects.
  std::string text = std::string(kHead) + "<defs><rect id='l0' width='1' height='1'/>";
  for (int level = 1; level <= 10; ++level) {
    text += "<g id='l" + std::to_string(level) + "'>";
    for (int i = 0; i < 10; ++i) text += "<use href='#l" + std::to_string(level - 1) + "'/>";
    text += "</g>";
  }
  text += "</defs><use href='#l10'/></svg>";
  auto doc = SvgDocument::parse(text);
  doc->toPicture();
  EXPECT_TRUE(mentions(doc->warnings(), "stopped drawing after"));
}

TEST_F(SvgHostile, AHugePathDrawsAndBadDataKeepsWhatCameBefore) {
  std::string d = "M0 0";
  d.reserve(10 << 20);
  while (d.size() < (10u << 20)) d += " L30 1 L1 30 L0 0";
  d += " L nonsense 40 40";
  auto doc = SvgDocument::parse(std::string(kHead) + "<path fill='blue' d='" + d + "'/></svg>");
  Picture picture = doc->toPicture();
  ASSERT_EQ(picture.opsNamed("drawPath").size(), 1u);
  EXPECT_TRUE(mentions(doc->warnings(), "path data was cut short"));
  EXPECT_TRUE(pixelNear(picture.toImage(40, 40), 5, 5, Color(0xFF0000FF)));
}

TEST_F(SvgHostile, NonFiniteNumbersAreRejectedWithoutCrashing) {
  auto doc = SvgDocument::parse(std::string(kHead) + R"X(
    <rect x="nan" y="inf" width="1e999" height="10" fill="red"/>
    <path d="M0 0 L1e999 5 L 10 10" stroke="red"/>
    <circle cx="5" cy="5" r="-inf" fill="red"/>
    <g transform="scale(1e308) scale(1e308)"><rect width="5" height="5" fill="red"/></g>
    <rect x="20" y="20" width="10" height="10" fill="lime" stroke-width="NaN" opacity="infinity"/>
    <linearGradient id="g" x1="nan"><stop offset="inf" stop-color="red"/><stop offset="1" stop-color="red"/></linearGradient>
    <rect x="30" y="0" width="10" height="10" fill="url(#g)"/>
  </svg>)X");
  Image image = doc->toPicture().toImage(40, 40);
  EXPECT_TRUE(pixelNear(image, 25, 25, Color(0xFF00FF00)));
  EXPECT_FALSE(doc->warnings().empty());
}

TEST_F(SvgHostile, DeepNestingIsCutAtTheDepthLimit) {
  std::string text = kHead;
  constexpr int kDepth = 100000;
  text.reserve(kDepth * 8 + 200);
  for (int i = 0; i < kDepth; ++i) text += "<g>";
  text += "<rect width='40' height='40' fill='red'/>";
  for (int i = 0; i < kDepth; ++i) text += "</g>";
  text += "<rect width='10' height='10' fill='blue'/></svg>";
  auto doc = SvgDocument::parse(text);
  Image image = doc->toPicture().toImage(40, 40);
  EXPECT_TRUE(pixelNear(image, 5, 5, Color(0xFF0000FF)));
  EXPECT_TRUE(pixelNear(image, 20, 20, Color(0)));
  EXPECT_TRUE(mentions(doc->warnings(), "nested deeper than"));
  EXPECT_GT(doc->serialize().size(), size_t(kDepth));
}

TEST_F(SvgHostile, EntitiesAreNeverExpandedAndMalformedXmlIsAClearError) {
  std::string laughs = R"(<?xml version="1.0"?>
<!DOCTYPE svg [
  <!ENTITY lol "lol">
  <!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
  <!ENTITY lol2 "&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;">
  <!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
  <!ENTITY lol4 "&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;">
  <!ENTITY lol5 "&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;">
  <!ENTITY lol6 "&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;">
  <!ENTITY lol7 "&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;">
  <!ENTITY lol8 "&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;">
  <!ENTITY lol9 "&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;">
]>
<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><text id="t">&lol9;</text><rect id="r" class="&lol9;" width="4" height="4"/></svg>)";
  auto doc = SvgDocument::parse(laughs);
  EXPECT_LT(doc->serialize().size(), laughs.size());
  doc->toPicture();

  struct Case {
    const char* text;
  } malformed[] = {{"<svg"}, {"<svg><rect></svg>"}, {"<svg a='1' a='2'/>"}, {"<?xml version='1.0'?>"}, {"not xml"}};
  for (const auto& c : malformed) {
    try {
      SvgDocument::parse(c.text);
      ADD_FAILURE() << "parsed " << c.text;
    } catch (const SvgParseError& e) {
      EXPECT_NE(std::string(e.what()).find("svg:"), std::string::npos);
    }
  }
}

TEST_F(SvgHostile, ExternalReferencesAreIgnoredWithAWarning) {
  auto doc = SvgDocument::parse(std::string(kHead) + R"X(
    <use href="http://example.invalid/a.svg#x"/>
    <use xlink:href="file:///etc/passwd#x"/>
    <image href="file:///tmp/a.png" width="10" height="10"/>
    <rect width="10" height="10" fill="url(http://example.invalid/p.svg#g) green"/>
  </svg>)X");
  Image image = doc->toPicture().toImage(40, 40);
  EXPECT_TRUE(pixelNear(image, 5, 5, Color(0xFF008000)));
  EXPECT_TRUE(mentions(doc->warnings(), "not a local #id"));
  EXPECT_TRUE(mentions(doc->warnings(), "skipped <image>"));
}

}  // namespace
}  // namespace ui::svg
