// Parsing, the editable DOM and its round trip, natural size, element outlines and warnings.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/ui/svg/svg_document.h"
#include "platform/ui/svg/svg_warnings.h"
#include "test/platform/ui/painting/pixel_probe.h"

namespace ui::svg {
namespace {

using ui::testing::pixelNear;

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(SVG_FIXTURE_DIR) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SvgDocument, RecolouringAGroupThroughTheDomDrawsOnlyThatGroupGreenAndSurvivesTheRoundTrip) {
  auto original = SvgDocument::parse(fixture("pet.svg"));
  auto doc = original->clone();
  pugi::xml_node body = doc->dom().find_node([](pugi::xml_node n) {
    return std::string_view(n.attribute("id").value()) == "BODY";
  });
  ASSERT_TRUE(body);
  for (auto child : body.children()) child.attribute("fill").set_value("#00AA00");

  Image image = doc->toPicture().toImage(100, 80);
  Color green(0xFF00AA00);
  EXPECT_TRUE(pixelNear(image, 30, 30, green));   // circle centre (10,10)+(5,5) in viewBox units, doubled
  EXPECT_TRUE(pixelNear(image, 60, 30, green));   // the path's square
  EXPECT_TRUE(pixelNear(image, 4, 70, Color(0xFFEEEEEE)));
  EXPECT_TRUE(pixelNear(image, 86, 16, Color(0xFF000000)));
  // The cached original is untouched.
  EXPECT_TRUE(pixelNear(original->toPicture().toImage(100, 80), 30, 30, Color(0xFF3366CC)));

  auto reparsed = SvgDocument::parse(doc->serialize());
  EXPECT_TRUE(ui::testing::samePixels(reparsed->toPicture().toImage(100, 80), image));
}

TEST(SvgDocument, ParsesBytesAndRejectsWhatIsNotAnSvgDocument) {
  std::string text = fixture("pet.svg");
  auto doc = SvgDocument::parse(std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(doc->naturalSize(), Size(100, 80));
  EXPECT_THROW(SvgDocument::parse("<svg><g></svg>"), SvgParseError);
  EXPECT_THROW(SvgDocument::parse(""), SvgParseError);
  EXPECT_THROW(SvgDocument::parse("<html/>"), SvgParseError);
  EXPECT_THROW(SvgDocument::parse(std::vector<uint8_t>{0xff, 0xfe, 0x00}), SvgParseError);
}

TEST(SvgDocument, NaturalSizeIsWidthAndHeightElseTheViewBoxElseNone) {
  struct Case {
    const char* attrs;
    std::optional<Size> size;
  } cases[] = {
      {R"(width="24" height="12")", Size(24, 12)},
      {R"(width="24px" height="1in")", Size(24, 96)},
      {R"(viewBox="0 0 30 20")", Size(30, 20)},
      {R"(width="100%" height="100%" viewBox="5 5 30 20")", Size(30, 20)},
      {R"(width="60" viewBox="0 0 30 20")", Size(60, 40)},
      {R"(width="0" height="10")", std::nullopt},
      {R"(viewBox="0 0 0 10")", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto doc = SvgDocument::parse(std::string("<svg xmlns='http://www.w3.org/2000/svg' ") + c.attrs + "/>");
    EXPECT_EQ(doc->naturalSize(), c.size) << c.attrs;
  }
  auto empty = SvgDocument::parse("<svg><rect width='5' height='5'/></svg>");
  EXPECT_TRUE(empty->toPicture().ops().empty() || empty->toPicture().opsNamed("drawPath").empty());
}

}  // namespace
}  // namespace ui::svg
