// Line styles in their small codes: attributes and their fall-backs, dashes, ends, joins,
// the line's own fill, custom dashes, and ends that belong to someone else.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/drawingml_line.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::OoxmlTest;
using ooxml_testing::ParseInto;

using DrawingmlLineTest = OoxmlTest;

const BCOfficeXLineStyle& OneLine(BCOfficeXLineStyleList& list, const std::string& xml)
{
    EXPECT_EQ(ParseInto(xml, &list), 1) << xml;
    EXPECT_EQ(list.lines.size(), 1u) << xml;
    static BCOfficeXLineStyle none(nullptr);
    return list.lines.empty() ? none : *list.lines.front();
}

TEST_F(DrawingmlLineTest, AttributesAndDashesTakeTheirCodes)
{
    struct Row {
        const char* xml;
        int width, cap, compound, alignment, dash;
    };
    const Row rows[] = {
        {"<a:ln/>", -1, 0, 0, 0, 0},
        {"<a:ln w='9525' cap='rnd' cmpd='dbl' algn='in'/>", 9525, 1, 1, 1, 0},
        {"<a:ln cap='sq' cmpd='sng' algn='ctr'/>", -1, 2, 2, 0, 0},
        {"<a:ln cap='odd' cmpd='thickThin' algn='odd'/>", -1, 2, 3, 1, 0},
        {"<a:ln cmpd='thinThick'/>", -1, 0, 4, 0, 0},
        {"<a:ln cmpd='tri'/>", -1, 0, 5, 0, 0},
        {"<a:ln cmpd='quad'/>", -1, 0, 2, 0, 0},
        {"<a:ln><a:prstDash val='dash'/></a:ln>", -1, 0, 0, 0, 1},
        {"<a:ln><a:prstDash val='longDash'/></a:ln>", -1, 0, 0, 0, 1},
        {"<a:ln><a:prstDash/></a:ln>", -1, 0, 0, 0, 1},
        {"<a:ln><a:prstDash val='solid'/></a:ln>", -1, 0, 0, 0, 7},
        {"<a:ln><a:prstDash val='lgDashDotDot'/></a:ln>", -1, 0, 0, 0, 6},
        {"<a:ln><a:prstDash val='sysDot'/></a:ln>", -1, 0, 0, 0, 11},
        {"<a:ln w='-2147483648'/>", INT32_MIN, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        BCOfficeXLineStyleList list(nullptr);
        const BCOfficeXLineStyle& line = OneLine(list, row.xml);
        EXPECT_EQ(line.width, row.width) << row.xml;
        EXPECT_EQ(line.cap, row.cap) << row.xml;
        EXPECT_EQ(line.compound, row.compound) << row.xml;
        EXPECT_EQ(line.alignment, row.alignment) << row.xml;
        EXPECT_EQ(line.presetDash, row.dash) << row.xml;
    }
}

TEST_F(DrawingmlLineTest, EndsDefaultToMedium)
{
    struct Row {
        const char* attributes;
        int type, length, width;
    };
    const Row rows[] = {
        {"type='triangle'", 5, 1, 1}, {"type='triangle' len='sm'", 5, 2, 1},
        {"len='lg' w='lg'", 0, 0, 0}, {"type='stealth' w='huge'", 4, 1, 2},
        {"type='none'", 0, 1, 1},     {"type='oval' len='med'", 3, 1, 1},
    };
    for (const Row& row : rows) {
        BCOfficeXLineStyleList list(nullptr);
        const BCOfficeXLineStyle& line = OneLine(list, std::string("<a:ln><a:headEnd type='arrow'/><a:headEnd ") +
                                                           row.attributes + "/><a:tailEnd type='diamond'/></a:ln>");
        ASSERT_NE(line.headEnd, nullptr);
        EXPECT_EQ(line.headEnd->type, row.type) << row.attributes << ": the second head end replaces the first";
        EXPECT_EQ(line.headEnd->length, row.length) << row.attributes;
        EXPECT_EQ(line.headEnd->width, row.width) << row.attributes;
        ASSERT_NE(line.tailEnd, nullptr);
        EXPECT_EQ(line.tailEnd->type, 2);
    }
}

TEST_F(DrawingmlLineTest, ChildrenSetJoinsFillAndCustomDash)
{
    BCOfficeXLineStyleList list(nullptr);
    const BCOfficeXLineStyle& line =
        OneLine(list,
                "<a:ln><a:gradFill/><a:solidFill><a:srgbClr val='FF0000'/></a:solidFill><a:noFill/><a:round/>"
                "<a:bevel/><a:miter lim='800000'/><a:custDash><a:ds d='100000' sp='50000'/><a:ds d='1'/>"
                "<a:other/><a:ds sp='-3'/></a:custDash><a:extLst><a:ds d='9'/></a:extLst><a:blipFill/></a:ln>");
    ASSERT_NE(line.fill, nullptr);
    EXPECT_EQ(line.fill->kind, BCOfficeXFillStyle::kSolid) << "the later fill replaces; blipFill is no line fill";
    EXPECT_EQ(line.noFill, 1) << "the fill stays beside the no-fill flag";
    EXPECT_EQ(line.round, 1);
    EXPECT_EQ(line.bevel, 1);
    ASSERT_NE(line.customDash, nullptr);
    ASSERT_EQ(line.customDash->stops.size(), 3u);
    EXPECT_EQ(line.customDash->stops[0].dash, 100000);
    EXPECT_EQ(line.customDash->stops[0].space, 50000);
    EXPECT_EQ(line.customDash->stops[1].space, 0);
    EXPECT_EQ(line.customDash->stops[2].space, -3);
}

TEST_F(DrawingmlLineTest, ListsHoldOnlyLines)
{
    BCOfficeXLineStyleList list(nullptr);
    ASSERT_EQ(ParseInto("<a:ln w='1'/><a:solidFill/><a:ln w='2'/><a:ln w='3'><a:ln w='4'/></a:ln>", &list), 1);
    ASSERT_EQ(list.lines.size(), 3u);
    EXPECT_EQ(list.GetLineStyle(2)->width, 3);
    EXPECT_EQ(list.GetLineStyle(3), nullptr);
    EXPECT_EQ(list.GetLineStyle(-1), nullptr);
}

// Ends that belong to someone else are left alone when the line goes (the sanitizer
// reports a double free otherwise); owned ends are freed (the leak check reports them).
TEST_F(DrawingmlLineTest, SharedEndsOutliveTheLine)
{
    FennikOfficeXLineEnd head;
    FennikOfficeXLineEnd tail;
    {
        BCOfficeXLineStyle line(nullptr);
        line.flags = BCOfficeXLineStyle::kSharedEnds;
        line.headEnd = &head;
        line.tailEnd = &tail;
    }
    BCOfficeXLineStyleList list(nullptr);
    OneLine(list, "<a:ln><a:headEnd/><a:tailEnd/><a:tailEnd/></a:ln>");
}

}  // namespace
