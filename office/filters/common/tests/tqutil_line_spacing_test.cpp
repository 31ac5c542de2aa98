// Paragraph line spacing of the open document relative to its font group's default line,
// and one character's width and height in its attribute's face.
#include <gtest/gtest.h>

#include "fcommon/tqutil.h"
#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"
#include "wordproc_fixture.h"

namespace {

class LineSpacing : public wordproc_testing::WordDoc {
protected:
    static CParaAtt Spacing(uint8_t rule, double value)
    {
        CParaAtt para;
        para.lineSpaceKind = rule;
        para.lineSpace = value;
        return para;
    }
};

TEST_F(LineSpacing, AParagraphsSpacingIsRelativeToItsFontsLine)
{
    const uint16_t arial = Att(u"Arial", 1000);      // group 49: 114.7 %
    const uint16_t unknown = Att(u"Nowhere", 1000);  // Latin: 49; otherwise group 90, 131 %
    const uint16_t tahoma = Att(u"Tahoma", 1200);    // group 34: 121 %
    const CParaAtt multiple = Spacing(1, 150);
    const CParaAtt exact = Spacing(2, 300);
    const struct {
        const CParaAtt* para;
        uint16_t attr;
        char latin;
        int pptx;
        int doc;
        int docSingle;
    } rows[] = {
        // (size div 100) × value / (size × line / 100) × 100, and size × value / (size × line) × 240.
        {&multiple, arial, 1, 130, 313, 313},
        {&multiple, arial, 0, 130, 313, 313},
        {&multiple, unknown, 1, 130, 313, 313},
        {&multiple, unknown, 0, 114, 274, 274},
        {&multiple, tahoma, 1, 123, 297, 297},
        // Another rule: nothing in percent; 240, or the value relative to the line.
        {&exact, arial, 1, 0, 627, 240},
        {&exact, unknown, 0, 0, 549, 240},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "attr " << row.attr << " latin " << int(row.latin) << " rule " << int(row.para->lineSpaceKind));
        EXPECT_EQ(TqUtil::getPptxLineSpacePer(row.para, row.attr, row.latin), row.pptx);
        EXPECT_EQ(TqUtil::getDocLineSpace(row.para, row.attr, row.latin, 0), row.doc);
        EXPECT_EQ(TqUtil::getDocLineSpace(row.para, row.attr, row.latin, 1), row.docSingle);
    }
    EXPECT_EQ(TqUtil::getPptxLineSpacePer(nullptr, arial, 1), 0);
}

TEST_F(LineSpacing, ADocumentParagraphsRuleGivesItsExtraSpace)
{
    CParaAtt multiple = Spacing(1, 150);
    CParaAtt atLeast = Spacing(0, 250);
    const int16_t multipleId = static_cast<int16_t>(doc->paraAttArray.getAttrID(multiple));
    const int16_t atLeastId = static_cast<int16_t>(doc->paraAttArray.getAttrID(atLeast));
    EXPECT_EQ(TqUtil::getLineSpace(multipleId, 200), 100);
    EXPECT_EQ(TqUtil::getLineSpace(atLeastId, 200), 50);
    EXPECT_EQ(TqUtil::getLineSpace(atLeastId, 300), 0);
}

TEST_F(LineSpacing, ALinesHeightIsItsCharacterSpacingAndTallestInlineObject)
{
    CParaAtt multiple = Spacing(1, 150);
    multiple.spaceBefore = 20;
    multiple.spaceAfter = 30;
    const int16_t multipleId = static_cast<int16_t>(doc->paraAttArray.getAttrID(multiple));
    CParaAtt exact = Spacing(2, 260);
    const int16_t exactId = static_cast<int16_t>(doc->paraAttArray.getAttrID(exact));
    // Character 0 is as high as its attribute's size.
    const CCharSet sized(0, Att(u"Arial", 200), CCharSet::kText, 0);

    CFrame* inlineTall = ListedFrame(CFrame::kRect, BRect(0, 0, 99, 499));
    inlineTall->m_flags[1] = 0x1;
    CFrame* inlineLow = ListedFrame(CFrame::kRect, BRect(0, 0, 99, 89));
    inlineLow->m_flags[1] = 0x2;
    CFrame* floating = ListedFrame(CFrame::kRect, BRect(0, 0, 99, 699));
    floating->m_flags[1] = 0;
    CLine* text = EntriesLine({TextEntry(u'a')});
    CLine* tall = EntriesLine({TextEntry(u'a'), AnchorEntry(inlineTall)});
    CLine* low = EntriesLine({AnchorEntry(inlineLow), TextEntry(u'a')});
    CLine* afloat = EntriesLine({AnchorEntry(floating)});
    const struct {
        const char* what;
        const CLine* line;
        int16_t para;
        double spacing;
        int height;
    } rows[] = {
        // 200 × 150 % gives 100 more; then the space before and after.
        {"multiple", text, multipleId, 100, 100 + 200 + 20 + 30},
        {"exact", text, exactId, 60, 60 + 200},
        {"no line", nullptr, exactId, 60, 260},
        {"an inline object taller than the spacing", tall, multipleId, 100, 500},
        {"an inline object lower than the spacing", low, multipleId, 100, 350},
        {"an inline object taller than the exact spacing", low, exactId, 60, 90},
        {"a floating object", afloat, multipleId, 100, 350},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        double spacing = -1;
        EXPECT_EQ(TqUtil::getParaHeight(row.line, row.para, sized, spacing), row.height);
        EXPECT_EQ(spacing, row.spacing);
    }
}

TEST_F(LineSpacing, OneCharactersWidthAndHeightAreMeasuredInItsFace)
{
    const CTextAtt* arial = doc->textAttArray.getAttr(Att(u"Arial", 200));
    const int wide = TqUtil::getOneCharWidth('W', arial, 0);
    const int narrow = TqUtil::getOneCharWidth('i', arial, 0);
    EXPECT_GT(wide, narrow);
    EXPECT_GT(narrow, 0);
    EXPECT_LT(wide, 400) << "an advance of about an em at most";
    for (uint16_t breaking : {0x0D, 0x0A, 0x0B}) {
        EXPECT_EQ(TqUtil::getOneCharWidth(breaking, arial, 0), 0) << breaking;
    }
    EXPECT_EQ(TqUtil::getOneCharWidth('W', arial, 1), 100) << "half the size";
    const CTextAtt* sizeless = doc->textAttArray.getAttr(Att(u"Arial", 0));
    EXPECT_EQ(TqUtil::getOneCharWidth('W', sizeless, 0), 0);
    EXPECT_EQ(TqUtil::getOneCharHeight(0, arial), 200);
    EXPECT_GE(TqUtil::getOneCharHeight('W', arial), 200) << "a line is at least the size";
    EXPECT_LT(TqUtil::getOneCharHeight('W', arial), 400);
    EXPECT_EQ(TqUtil::getOneCharWidth('W', nullptr, 0), 0);
}

}  // namespace
