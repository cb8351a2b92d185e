#include "lib/util/svg/svg_lookups.h"

#include <gtest/gtest.h>

namespace direra {
namespace {

constexpr const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg">
  <g id="head">
    <circle id="eye" r="2"/>
    <path id="eye" d="M0 0"/>
    <g id="beak"><path id="tip" d="M1 1"/></g>
  </g>
  <path id="tip" d="M2 2"/>
  <rect id="wing"/>
  <path id="wing" d="M3 3"/>
</svg>)";

class SvgLookups : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(doc.load_string(kSvg)); }
  pugi::xml_document doc;
};

TEST_F(SvgLookups, ByIdFindsTheFirstPathOrTheFirstElementOfAnyName) {
  EXPECT_STREQ(getElementById(doc, "eye").attribute("d").value(), "M0 0");  // the circle comes first, but is no path
  EXPECT_STREQ(getElementById(doc, "tip").attribute("d").value(), "M1 1");  // nested one first, document order
  EXPECT_FALSE(getElementById(doc, "head"));
  EXPECT_FALSE(getElementById(doc, "missing"));

  EXPECT_STREQ(getElementByIdAnyType(doc, "eye").name(), "circle");
  EXPECT_STREQ(getElementByIdAnyType(doc, "head").name(), "g");
  EXPECT_FALSE(getElementByIdAnyType(doc, "missing"));
}

TEST_F(SvgLookups, ByIdsOfOneNameReturnsEveryMatchBelowTheNodeInDocumentOrder) {
  auto paths = getElementsByIds(doc, "path", {"tip", "wing", "nothing"});
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_STREQ(paths[0].attribute("d").value(), "M1 1");
  EXPECT_STREQ(paths[1].attribute("d").value(), "M2 2");
  EXPECT_STREQ(paths[2].attribute("d").value(), "M3 3");

  auto head = getElementByIdAnyType(doc, "head");
  auto inHead = getElementsByIds(head, "path", {"tip", "eye"});
  ASSERT_EQ(inHead.size(), 2u);
  EXPECT_STREQ(inHead[0].attribute("id").value(), "eye");
  EXPECT_TRUE(getElementsByIds(head, "g", {"head"}).empty());  // the node itself is not below itself
}

TEST_F(SvgLookups, ByIdsOfAnyNameGivesTheFirstCarrierOfEachId) {
  auto found = getElementsByIdsAnyType(doc, {"wing", "eye", "missing"});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_STREQ(found[0].name(), "circle");
  EXPECT_STREQ(found[1].name(), "rect");
  EXPECT_TRUE(getElementsByIdsAnyType(doc, {}).empty());
}

}  // namespace
}  // namespace direra
