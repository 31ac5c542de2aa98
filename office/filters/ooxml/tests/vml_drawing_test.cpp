// VML lengths and style declarations as the DOCX and XLSX readers of VML drawings take them,
// and the one shape of a drawing part the importer looks for: its place, picture and anchor.
#include "ooxml/vml_drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ooxml_fixture.h"

namespace {

using VmlImporterTest = ooxml_testing::OoxmlTest;

// The importer looking for `wanted` after reading the VML part `shapes` (the root's children).
std::unique_ptr<FennikVMLImporter> Imported(const std::string& shapes, const char* wanted = "_x0000_s1025")
{
    auto importer = std::make_unique<FennikVMLImporter>(nullptr, wanted);
    EXPECT_EQ(ooxml_testing::Parse("<xml xmlns:v='urn:v' xmlns:o='urn:o' xmlns:x='urn:x'>" + shapes + "</xml>",
                                   importer.get()),
              1);
    return importer;
}

std::string Shape(const std::string& attributes, const std::string& inner = "")
{
    return "<v:shape " + attributes + ">" + inner + "</v:shape>";
}

std::string Anchored(const std::string& anchor)
{
    return Shape("id='_x0000_s1025'", "<x:ClientData ObjectType='Pict'><x:SizeWithCells/><x:Anchor>" + anchor +
                                          "</x:Anchor></x:ClientData>");
}

TEST(VmlDrawingTest, LengthsBecomeTwipsHeldInsideThirtyTwoBits)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"72pt", 1440}, {"1.5in", 2160}, {"300", 300}, {" 2.99pt", 59},     {"-1in", -1440},
        {"abc", 0},     {nullptr, 0},    {"", 0},      {"1e30pt", 1 << 28}, {"nan", 0},
    };
    for (const auto& [text, twips] : cases) {
        EXPECT_EQ(FennikVmlLength(text), twips) << (text != nullptr ? text : "(null)");
    }
}

TEST(VmlDrawingTest, StyleDeclarationsComeTrimmedAndThoseWithoutAColonArePassedOver)
{
    std::vector<std::string> seen;
    FennikVmlEachStyle(" position:absolute; margin-left : 36pt;;junk;width:72pt",
                       [&](const char* name, const char* value) { seen.push_back(std::string(name) + "=" + value); });
    EXPECT_EQ(seen, (std::vector<std::string>{"position=absolute", "margin-left=36pt", "width=72pt"}));
    seen.clear();
    FennikVmlEachStyle(nullptr, [&](const char* name, const char*) { seen.push_back(name); });
    EXPECT_TRUE(seen.empty());
}

TEST_F(VmlImporterTest, TheShapeOfTheIdOrSpidGivesItsPlaceAndPicture)
{
    struct Row {
        std::string part;
        bool found;
        int32_t left, top, width, height;
        const char* picture;
    };
    const std::string matched = "<v:imagedata o:relid='rId3' o:title=''/>";
    const std::string first = Shape("id='_x0000_s1024' style='margin-left:1pt;width:2pt;height:3pt'", matched);
    const std::string second = Shape(
        "style='position:absolute;margin-left:36pt;margin-top:18pt;width:72pt;"
        "height:48pt' id='_x0000_s1025'",
        "<v:imagedata o:relid='rId7'/>");
    const std::string spid = Shape("id='other' o:spid='_x0000_s1025' style='width:48pt;height:36.75pt'", matched);
    const std::string idFirst = Shape("id='_x0000_s1025' style='margin-left:0;margin-top:0;width:48pt;height:36.75pt'");
    const Row rows[] = {
        {first + second, true, 720, 360, 1440, 960, "rId7"},
        {spid, true, 0, 0, 960, 735, "rId3"},
        {idFirst, true, 0, 0, 960, 735, ""},
        {first, false, 0, 0, 0, 0, ""},
        {"", false, 0, 0, 0, 0, ""},
    };
    for (const Row& row : rows) {
        const auto importer = Imported(row.part);
        EXPECT_EQ(importer->found, row.found) << row.part;
        EXPECT_EQ(importer->left, row.left) << row.part;
        EXPECT_EQ(importer->top, row.top) << row.part;
        EXPECT_EQ(importer->width, row.width) << row.part;
        EXPECT_EQ(importer->height, row.height) << row.part;
        EXPECT_EQ(importer->imageRelationshipId, row.picture) << row.part;
        EXPECT_FALSE(importer->hasAnchor) << row.part;
    }
}

TEST_F(VmlImporterTest, TheAnchorTextGivesEightValuesInItsOrder)
{
    struct Row {
        const char* text;
        bool hasAnchor;
        std::array<int32_t, 8> anchor;
    };
    const Row rows[] = {
        {"1, 15, 0, 10, 3, 15, 4, 5", true, {1, 15, 0, 10, 3, 15, 4, 5}},
        {"\n 1, 15, 2, 10, 3, 31, 6, 9", true, {1, 15, 2, 10, 3, 31, 6, 9}},
        {"1,2,3,4,5,6,7,8,9", true, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"-1, -15, 0, 10, 3, +15, 4, 5", true, {1, 15, 0, 10, 3, 15, 4, 5}},
        {"1 2, 3,,5,6,7,8,9", true, {12, 3, 0, 5, 6, 7, 8, 9}},
        {"99999999999999999999, 99999, 2147483647, 40000, 0, 32767, 0, 32768",
         true,
         {INT32_MAX / 16, INT16_MAX, INT32_MAX / 16, INT16_MAX, 0, INT16_MAX, 0, INT16_MAX}},
        {"1, 2, 3, 4, 5, 6, 7", false, {1, 2, 3, 4, 5, 6, 7, 0}},
        {"", false, {}},
    };
    for (const Row& row : rows) {
        const auto importer = Imported(Anchored(row.text));
        EXPECT_TRUE(importer->found);
        EXPECT_EQ(importer->hasAnchor, row.hasAnchor) << row.text;
        EXPECT_EQ(importer->anchor, row.anchor) << row.text;
    }
}

TEST_F(VmlImporterTest, OnlyTheMatchedShapesDescendantsAreRead)
{
    const auto importer =
        Imported(Shape("id='_x0000_s1024'",
                       "<v:imagedata o:relid='rId9'/><x:ClientData><x:Anchor>9,9,9,9,9,9,9,9</x:Anchor>"
                       "</x:ClientData>") +
                 Shape("id='_x0000_s1025'",
                       "<v:fill/><x:Anchor>1,1,1,1,1,1,1,1</x:Anchor><x:ClientData><v:imagedata "
                       "o:relid='rId8'/><x:Other><x:Anchor>2,2,2,2,2,2,2,2</x:Anchor></x:Other>"
                       "</x:ClientData>"));
    EXPECT_TRUE(importer->found);
    EXPECT_EQ(importer->imageRelationshipId, "");
    EXPECT_FALSE(importer->hasAnchor) << "an anchor outside the client data, or deeper in it, is not read";
}

TEST_F(VmlImporterTest, AnchorValuesGoToTheirFieldsAndOthersAreIgnored)
{
    FennikVMLImporter importer(nullptr, "x");
    for (int index = -2; index < 10; ++index) {
        importer.setRCInfo(index, 100000 + index);
    }
    EXPECT_EQ(importer.anchor,
              (std::array<int32_t, 8>{100000, INT16_MAX, 100002, INT16_MAX, 100004, INT16_MAX, 100006, INT16_MAX}));
    importer.setRCInfo(0, -5);
    EXPECT_EQ(importer.anchor[0], 0);
}

}  // namespace
