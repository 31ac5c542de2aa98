// Text bodies: body properties and their defaults, autofit and warps, paragraphs with their
// runs, breaks and fields, and the text of each as UTF-16.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/drawingml_paragraph_style.h"
#include "ooxml/drawingml_text_body.h"
#include "ooxml/drawingml_text_run.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::OoxmlTest;
using ooxml_testing::ParseInto;
using ooxml_testing::Utf8;

using DrawingmlTextBodyTest = OoxmlTest;

// The text body of one `txBody`.
std::unique_ptr<BCOfficeXShapeText> Body(const std::string& inner)
{
    auto body = std::make_unique<BCOfficeXShapeText>(nullptr);
    ooxml_testing::Into into(body.get());
    EXPECT_EQ(ParseInto("<a:txBody>" + inner + "</a:txBody>", &into), 1) << inner;
    return body;
}

TEST_F(DrawingmlTextBodyTest, BodyPropertiesTakeTheirFields)
{
    struct Row {
        const char* xml;
        int lIns, tIns, rIns, bIns, anchor, anchorCtr, wrap, horz, vert, vertText, rot, autofit;
    };
    const Row rows[] = {
        {"<a:bodyPr/>", 144, 72, 144, 72, 0, 255, 1, 2, 0, 0, 0, -1},
        {"<a:bodyPr lIns='0' tIns='91440' rIns='45720.9' bIns='x'/>", 0, 144, 72, 0, 0, 255, 1, 2, 0, 0, 0, -1},
        {"<a:bodyPr rot='-5400000' anchor='ctr' anchorCtr='1' wrap='none'/>", 144, 72, 144, 72, 3, 1, 0, 2, 0, 0, -90,
         -1},
        {"<a:bodyPr rot='21660000' anchor='b' wrap='square' horzOverflow='clip' vertOverflow='ellipsis' "
         "vert='vert270'/>",
         144, 72, 144, 72, 2, 255, 1, 1, 2, 6, 361, -1},
        {"<a:bodyPr anchor='middle' vert='sideways' horzOverflow='x' vertOverflow='overflow'/>", 144, 72, 144, 72, 0,
         255, 1, 2, 3, 0, 0, -1},
        // Lengths past 32 bits are held to them, not cast (as a fuzzed part once had it).
        {"<a:bodyPr tIns='4574444444444' lIns='-1e300' rIns='nan' bIns='1e999'/>", INT32_MIN, INT32_MAX, 0, INT32_MAX,
         0, 255, 1, 2, 0, 0, 0, -1},
        {"<a:bodyPr><a:spAutoFit/></a:bodyPr>", 144, 72, 144, 72, 0, 255, 1, 2, 0, 0, 0, 2},
        {"<a:bodyPr><a:noAutofit/><a:scene3d><a:camera/></a:scene3d><a:sp3d/></a:bodyPr>", 144, 72, 144, 72, 0, 255, 1,
         2, 0, 0, 0, -1},
    };
    for (const Row& row : rows) {
        const auto body = Body(row.xml);
        ASSERT_NE(body->bodyPr, nullptr) << row.xml;
        const BCOfficeXTextBodyProp& p = *body->bodyPr;
        EXPECT_EQ(p.lIns, row.lIns) << row.xml;
        EXPECT_EQ(p.tIns, row.tIns) << row.xml;
        EXPECT_EQ(p.rIns, row.rIns) << row.xml;
        EXPECT_EQ(p.bIns, row.bIns) << row.xml;
        EXPECT_EQ(p.anchor, row.anchor) << row.xml;
        EXPECT_EQ(p.anchorCtr, row.anchorCtr) << row.xml;
        EXPECT_EQ(p.wrap, row.wrap) << row.xml;
        EXPECT_EQ(p.horzOverflow, row.horz) << row.xml;
        EXPECT_EQ(p.vertOverflow, row.vert) << row.xml;
        EXPECT_EQ(p.vert, row.vertText) << row.xml;
        EXPECT_EQ(p.rot, row.rot) << row.xml;
        EXPECT_EQ(p.autofit, row.autofit) << row.xml;
    }
}

TEST_F(DrawingmlTextBodyTest, FlagsColumnsAutofitAndWarps)
{
    const auto body = Body(
        "<a:bodyPr numCol='2' spcCol='91440' rtlCol='1' compatLnSpc='1' forceAA='1' fromWordArt='1' "
        "spcFirstLastPara='1' upright='1'><a:normAutofit fontScale='62500' lnSpcReduction='20000'/>"
        "<a:prstTxWarp prst='textArchUp'><a:avLst><a:gd name='adj' fmla='val 10800000'/></a:avLst></a:prstTxWarp>"
        "</a:bodyPr>");
    const BCOfficeXTextBodyProp& p = *body->bodyPr;
    EXPECT_EQ(p.numCol, 2);
    EXPECT_EQ(p.spcCol, 91440);
    EXPECT_EQ(p.rtlCol, 1);
    EXPECT_EQ(p.compatLnSpc, 1);
    EXPECT_EQ(p.forceAA, 1);
    EXPECT_EQ(p.fromWordArt, 1);
    EXPECT_EQ(p.spcFirstLastPara, 1);
    EXPECT_EQ(p.upright, 1);
    EXPECT_EQ(p.autofit, 1);
    EXPECT_EQ(p.fontScale, 62500);
    EXPECT_EQ(p.lnSpcReduction, 20000);
    EXPECT_EQ(p.prstTxWarp, 144);

    struct Row {
        const char* name;
        int shape;
    };
    const Row rows[] = {{"textNoShape", 0},   {"textPlain", 136},     {"textCanDown", 175}, {"textWave4", 159},
                        {"textSlantUp", 172}, {"textFadeRight", 168}, {"TextPlain", -1},    {"", -1}};
    for (const Row& row : rows) {
        EXPECT_EQ(FennikOfficeXTextWarpShape(row.name), row.shape) << row.name;
    }
    const auto unknown = Body("<a:bodyPr><a:prstTxWarp prst='textPlain'/><a:prstTxWarp prst='odd'/></a:bodyPr>");
    EXPECT_EQ(unknown->bodyPr->prstTxWarp, 136) << "an unknown name leaves the warp";
}

TEST_F(DrawingmlTextBodyTest, ParagraphsRunsBreaksAndFields)
{
    const auto body = Body(
        "<a:bodyPr/><a:lstStyle><a:lvl1pPr algn='ctr'/></a:lstStyle>"
        "<a:p><a:pPr marL='914400'/><a:r><a:rPr sz='1200'/><a:t>a</a:t><a:t>&#xD55C;</a:t></a:r>"
        "<a:fld id='{1}' type='datetime1'><a:rPr b='1'/><a:pPr algn='r'/><a:t>3/1/2027</a:t></a:fld>"
        "<a:br><a:rPr sz='900'/></a:br><a:r><a:t>b</a:t></a:r><a:endParaRPr sz='1400'/></a:p>"
        "<a:p><a:fld type='slidenum'><a:t>&lt;#&gt;</a:t></a:fld><a:fld type='slidenum'><a:t>7</a:t></a:fld></a:p>"
        "<a:p/><a:extLst/>");
    ASSERT_NE(body->lstStyle, nullptr);
    ASSERT_NE(body->lstStyle->levels[0], nullptr);
    EXPECT_EQ(body->lstStyle->levels[0]->algn, 1);
    ASSERT_EQ(body->paragraphs.size(), 3u);

    const BCOfficeXTextParagraph& first = *body->paragraphs[0];
    ASSERT_NE(first.pPr, nullptr);
    EXPECT_EQ(first.pPr->marL, 1440);
    ASSERT_EQ(first.runs.size(), 3u);
    EXPECT_EQ(Utf8(first.runs[0]->text), "a\xED\x95\x9C") << "every `t` of a run adds to its text";
    ASSERT_NE(first.runs[0]->rPr, nullptr);
    EXPECT_EQ(first.runs[0]->rPr->size, 12);
    EXPECT_EQ(first.runs[0]->lineBreak, 0);
    EXPECT_EQ(first.runs[1]->lineBreak, 1);
    EXPECT_EQ(Utf8(first.runs[1]->text), "");
    ASSERT_NE(first.runs[1]->rPr, nullptr);
    EXPECT_EQ(first.runs[1]->rPr->size, 9);
    EXPECT_EQ(Utf8(first.runs[2]->text), "b");
    EXPECT_EQ(first.runs[2]->paragraph, &first);
    ASSERT_NE(first.field, nullptr);
    EXPECT_EQ(first.field->position, 0);
    EXPECT_EQ(Utf8(first.field->id), "{1}");
    EXPECT_EQ(Utf8(first.field->type), "datetime1");
    EXPECT_EQ(Utf8(first.field->text), "3/1/2027");
    ASSERT_NE(first.field->rPr, nullptr);
    EXPECT_EQ(first.field->rPr->bold, 1);
    ASSERT_NE(first.field->pPr, nullptr);
    EXPECT_EQ(first.field->pPr->algn, 6);
    ASSERT_NE(first.endParaRPr, nullptr);
    EXPECT_EQ(first.endParaRPr->size, 14);

    const BCOfficeXTextParagraph& second = *body->paragraphs[1];
    ASSERT_NE(second.field, nullptr);
    EXPECT_EQ(Utf8(second.field->text), "7") << "only the second field remains";
    EXPECT_EQ(second.field->position, 0) << "a field before any run";
    EXPECT_TRUE(body->paragraphs[2]->runs.empty());
}

TEST_F(DrawingmlTextBodyTest, BooleanAttributesReadTrueAndFalseAsTheirDigits)
{
    for (const ooxml_testing::BooleanRow& row : ooxml_testing::kBooleanRows) {
        const std::string v = row.value;
        const auto body =
            Body("<a:bodyPr anchorCtr='" + v + "' upright='" + v + "' rtlCol='" + v + "'/><a:p><a:pPr rtl='" + v +
                 "' eaLnBrk='" + v + "' hangingPunct='" + v + "'/><a:r><a:rPr b='" + v + "' i='" + v + "' noProof='" +
                 v + "'><a:hlinkClick highlightClick='" + v + "'/></a:rPr><a:t>x</a:t></a:r></a:p>");
        const auto expect = [&](int got, int otherwise, const char* what) {
            EXPECT_EQ(got, row.set < 0 ? otherwise : row.set) << what << "='" << v << "'";
        };
        const BCOfficeXTextBodyProp& p = *body->bodyPr;
        expect(p.anchorCtr, 255, "anchorCtr");
        expect(p.upright, 0, "upright");
        expect(p.rtlCol, 0, "rtlCol");
        ASSERT_EQ(body->paragraphs.size(), 1u);
        const BCOfficeXTextParagraph& paragraph = *body->paragraphs[0];
        expect(paragraph.pPr->rtl, 255, "rtl");
        expect(paragraph.pPr->eaLnBrk, 1, "eaLnBrk");
        expect(paragraph.pPr->hangingPunct, 0, "hangingPunct");
        ASSERT_EQ(paragraph.runs.size(), 1u);
        const BCOfficeXTextRunProp& run = *paragraph.runs[0]->rPr;
        expect(run.bold, 255, "b");
        expect(run.italic, 255, "i");
        expect(run.noProof, 255, "noProof");
        ASSERT_NE(run.hlinkClick, nullptr);
        expect(run.hlinkClick->highlightClick, 0, "highlightClick");
    }
}

TEST_F(DrawingmlTextBodyTest, SlideNumberMarksAndFieldPositions)
{
    struct Row {
        const char* xml;
        const char* text;
        int position;
    };
    const Row rows[] = {
        {"<a:fld type='slidenum'><a:t>&lt;#&gt;</a:t></a:fld>", "#", 0},
        {"<a:fld type='slidenum'><a:t>12</a:t></a:fld>", "12", 0},
        {"<a:fld type='datetime'><a:t>&lt;#&gt;</a:t></a:fld>", "<#>", 0},
        {"<a:fld type='slidenum'><a:t>#</a:t></a:fld>", "#", 0},
        {"<a:r><a:t>a</a:t></a:r><a:r><a:t>b</a:t></a:r><a:fld type='x'><a:t>f</a:t></a:fld>", "f", 1},
        {"<a:fld type='x'><a:t></a:t><a:odd>x</a:odd></a:fld>", "", 0},
    };
    for (const Row& row : rows) {
        const auto body = Body(std::string("<a:p>") + row.xml + "</a:p>");
        ASSERT_EQ(body->paragraphs.size(), 1u) << row.xml;
        ASSERT_NE(body->paragraphs[0]->field, nullptr) << row.xml;
        EXPECT_EQ(Utf8(body->paragraphs[0]->field->text), row.text) << row.xml;
        EXPECT_EQ(body->paragraphs[0]->field->position, row.position) << row.xml;
    }
}

TEST_F(DrawingmlTextBodyTest, ManyRunsKeepTheFieldPositionInItsSixteenBits)
{
    std::string xml = "<a:p>";
    for (int i = 0; i < 33000; ++i) {
        xml += "<a:r/>";
    }
    xml += "<a:fld type='x'/></a:p>";
    const auto body = Body(xml);
    ASSERT_EQ(body->paragraphs.size(), 1u);
    EXPECT_EQ(body->paragraphs[0]->runs.size(), 33000u);
    EXPECT_EQ(body->paragraphs[0]->field->position, INT16_MAX);
}

}  // namespace
