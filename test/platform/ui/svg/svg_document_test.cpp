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

namespace ui::svg {
namespace {

TEST(SvgDocument, PathOfElementAppliesItsOwnAndItsAncestorsTransforms) {
  auto doc = SvgDocument::parse(R"X(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 100 100">
    <g transform="translate(10 0)">
      <g transform="rotate(90)"><rect id="OUTLINE" width="10" height="5" transform="scale(2)"/></g>
      <path id="tri" d="M0 0 L10 0 L0 10 z" fill-rule="evenodd"/>
      <g id="group"/>
    </g></svg>)X");
  auto outline = doc->pathOfElement("OUTLINE");
  ASSERT_TRUE(outline);
  // Scaled to 20 x 10, rotated a quarter turn onto x -10..0, y 0..20, shifted right 10, then doubled by the viewBox.
  Rect b = outline->getBounds();
  EXPECT_NEAR(b.left, 0, 1e-9);
  EXPECT_NEAR(b.top, 0, 1e-9);
  EXPECT_NEAR(b.right, 20, 1e-9);
  EXPECT_NEAR(b.bottom, 40, 1e-9);
  auto tri = doc->pathOfElement("tri");
  ASSERT_TRUE(tri);
  EXPECT_EQ(tri->fillType(), PathFillType::evenOdd);
  EXPECT_TRUE(tri->contains(Offset(25, 5)));
  EXPECT_FALSE(tri->contains(Offset(15, 5)));
  EXPECT_FALSE(doc->pathOfElement("group"));
  EXPECT_FALSE(doc->pathOfElement("missing"));
}

// Records every call as one line.
class LogListener : public SvgRecordListener {
 public:
  std::vector<std::string> lines;
  void onSize(double w, double h) override { add("size " + num(w) + "x" + num(h)); }
  void onPaint(int id, uint32_t argb, int, std::optional<int> shader, int style, std::optional<int>, std::optional<int>,
               std::optional<double>, std::optional<double> width) override {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", argb);
    add("paint " + std::to_string(id) + " " + buf + (style ? " stroke " + num(*width) : " fill") +
        (shader ? " shader " + std::to_string(*shader) : ""));
  }
  void onPathStart(int id, int rule) override { add("path " + std::to_string(id) + " rule " + std::to_string(rule)); }
  void onPathMoveTo(double x, double y) override { add("M " + num(x) + " " + num(y)); }
  void onPathLineTo(double x, double y) override { add("L " + num(x) + " " + num(y)); }
  void onPathCubicTo(double, double, double, double, double x, double y) override { add("C " + num(x) + " " + num(y)); }
  void onPathClose() override { add("Z"); }
  void onDrawPath(int path, int paint, std::optional<int>) override {
    add("draw " + std::to_string(path) + " " + std::to_string(paint));
  }
  void onSaveLayer(int paint) override { add("layer " + std::to_string(paint)); }
  void onRestore() override { add("restore"); }
  void onClipPath(int path) override { add("clip " + std::to_string(path)); }
  void onLinearGradient(int id, Offset from, Offset to, const std::vector<uint32_t>& colors, const std::vector<double>&,
                        int, const std::optional<Matrix4>&) override {
    add("linear " + std::to_string(id) + " " + num(from.dx) + "," + num(from.dy) + " " + num(to.dx) + "," +
        num(to.dy) + " colors " + std::to_string(colors.size()));
  }
  void onMask() override { add("mask"); }
  void onDrawText(int, int, int) override { add("text"); }

 private:
  static std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::round(v * 1000) / 1000);
    return buf;
  }
  void add(std::string s) { lines.push_back(std::move(s)); }
};

TEST(SvgDocument, ReplaysASmallIconAsRecords) {
  auto doc = SvgDocument::parse(R"X(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">
    <path d="M2 2 H10 V10 Z" fill="#ff0000"/>
    <g transform="translate(10 10)"><path d="M0 0 Q4 0 4 4" fill="#0000ff" opacity="0.4"/></g>
  </svg>)X");
  LogListener listener;
  doc->replay(listener);
  std::vector<std::string> expected = {
      "size 24x24", "paint 0 ffff0000 fill", "path 0 rule 0", "M 2 2", "L 10 2", "L 10 10", "Z", "draw 0 0",
      "paint 1 660000ff fill", "path 1 rule 0", "M 10 10", "C 14 14", "draw 1 1",
  };
  EXPECT_EQ(listener.lines, expected);
}

TEST(SvgDocument, RecordsGradientsLayersClipsAndWhatThePictureCannotDraw) {
  auto doc = SvgDocument::parse(R"X(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
    <defs><linearGradient id="g"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>
      <clipPath id="c"><rect width="5" height="5"/></clipPath></defs>
    <rect width="10" height="10" fill="url(#g)"/>
    <g opacity="0.5" clip-path="url(#c)"><rect width="4" height="4" stroke="black" stroke-width="2" transform="scale(2)"/></g>
    <text mask="url(#m)">hi</text>
  </svg>)X");
  LogListener listener;
  doc->replay(listener);
  auto has = [&](const std::string& line) {
    return std::find(listener.lines.begin(), listener.lines.end(), line) != listener.lines.end();
  };
  // Bounding-box units: the gradient runs across the rect.
  EXPECT_TRUE(has("linear 0 0,0 1,0 colors 2"));
  EXPECT_TRUE(has("paint 0 ff000000 fill shader 0"));
  EXPECT_TRUE(has("clip 1"));
  EXPECT_TRUE(has("layer 1"));
  EXPECT_TRUE(has("paint 3 ff000000 stroke 4"));  // the stroke width is scaled with its transform
  EXPECT_EQ(std::count(listener.lines.begin(), listener.lines.end(), "restore"), 2);
  EXPECT_TRUE(has("text"));
}

TEST(SvgDocument, WarnsOncePerKindPerDocumentThroughTheReplaceableReporter) {
  std::vector<std::string> heard;
  auto old = setSvgWarningReporter([&](const std::string& m) { heard.push_back(m); });
  const char* text = R"X(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
    <text>a</text><text>b</text><image href="#x"/><rect width="5" height="5" filter="url(#f)"/>
    <rect width="5" height="5" filter="url(#f)"/><path d="M0 0 L5 5 #"/></svg>)X";
  auto doc = SvgDocument::parse(text);
  auto warnings = doc->warnings();
  EXPECT_EQ(warnings.size(), 4u);
  doc->toPicture();
  LogListener listener;
  doc->replay(listener);
  EXPECT_EQ(heard.size(), 4u);
  SvgDocument::parse(text)->toPicture();
  EXPECT_EQ(heard.size(), 8u);
  setSvgWarningReporter(old);
  for (const auto& w : warnings) EXPECT_EQ(std::count(heard.begin(), heard.end(), "svg: " + w), 2) << w;
}

}  // namespace
}  // namespace ui::svg
