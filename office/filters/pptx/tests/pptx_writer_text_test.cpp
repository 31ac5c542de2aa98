// The PPTX writer's slide text: a frame's lines as DrawingML text body records (paragraphs,
// runs, breaks, bullets, run and end-of-paragraph properties), and the custom geometry of
// polygons and free-drawn shapes as the element lists the DrawingML writer appends.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ebase/brect.h"
#include "ooxml/dml_geometry.h"
#include "ooxml/dml_shape.h"
#include "ooxml/dml_text_records.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_writer.h"
#include "rt/mem_pool.h"
#include "wordproc/bullet.h"
#include "wordproc/char_set.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "freeform_line.h"
#include "wordproc_fixture.h"

namespace {

// Where a line stands in its paragraph.
enum Position : int { kMiddle = 0, kFirst = 1, kLast = 2, kWhole = 3 };

class SlideText : public wordproc_testing::WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        frame = ListedFrame(CFrame::kTextBox, BRect(1440, 1440, 7200, 4320));
        arial = Att(u"Arial", 360);
    }

    // A line of the frame: the characters in the attribute, then a paragraph mark when
    // asked.
    CLine* AddLine(const std::u16string& text, uint16_t att, int position, bool mark, int para = 0)
    {
        auto* line = new CLine();
        CCharSetArray* chars = line->charSets();
        for (char16_t c : text) {
            chars->Add(CCharSet(static_cast<uint16_t>(c), att, 0, 0));
        }
        if (mark) {
            chars->Add(CCharSet(10, att, 0, 0));
        }
        line->m_nParaAttrID = para;
        line->setStatus(CLine::kParaPosition, position);
        frame->lineList()->insertAtTail(line);
        return line;
    }

    // The body of a new text box of one line "x" (ascent 200, descent 70) in the paragraph's look.
    std::unique_ptr<CTqDMLTextBody> OneParagraphBody(const CParaAtt& para)
    {
        Renew();
        frame = ListedFrame(CFrame::kTextBox, BRect(0, 0, 1440, 1440));
        CLine* line = AddLine(u"x", Att(u"Arial", 240), kWhole, true, doc->paraAttArray.getAttrID(para));
        line->m_nAscent = 200;
        line->m_nDescent = 70;
        return Body();
    }

    std::unique_ptr<CTqDMLTextBody> Body()
    {
        CPptxWriter writer(*doc);
        return std::unique_ptr<CTqDMLTextBody>(writer.setDMLTextBody(frame));
    }

    static std::string Text(const CTqDMLTextRun& run)
    {
        std::string out;
        const BString& content = run.text->getContent();
        for (uint32_t i = 0; i < content.length(); ++i) {
            out.push_back(static_cast<char>(content.at(i).unicode));
        }
        return out;
    }

    CFrame* frame = nullptr;
    uint16_t arial = 0;
};

TEST_F(SlideText, BodyPropertiesFollowTheFrame)
{
    frame->m_rcInner = BRect(144, 72, 0, 1);
    frame->setVerticalAlign(1);
    frame->m_flags2 |= 0x80;    // no wrap
    frame->m_flags[3] |= 0x04;  // autofit bits: shape grows with its text
    AddLine(u"A", arial, kWhole, true);
    const auto body = Body();
    ASSERT_NE(body, nullptr);
    const CTqDMLTextBodyProperty& pro = *body->bodyPro;
    EXPECT_EQ(pro.anchor, "ctr");
    EXPECT_EQ(pro.wrap, "none");
    EXPECT_EQ(pro.leftInset, 91440);
    EXPECT_EQ(pro.topInset, 45720);
    EXPECT_EQ(pro.rightInset, 0);
    EXPECT_EQ(pro.bottomInset, 635);
    EXPECT_EQ(pro.autofit, kDMLShapeAutofit);
    ASSERT_NE(body->listStyles, nullptr);
    EXPECT_TRUE(body->listStyles->levels.empty());
}

TEST_F(SlideText, InsetsPastThirtyTwoBitsOfEmuAreHeldAtTheirEnds)
{
    constexpr int32_t kFar = 4000000;  // twips; times 635 is past 32 bits
    frame->m_rcInner = BRect(kFar, -kFar, 0, 0);
    AddLine(u"A", arial, kWhole, true);
    const auto body = Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyPro->leftInset, INT32_MAX);
    EXPECT_EQ(body->bodyPro->topInset, INT32_MIN);
}

TEST_F(SlideText, RunSizesAreWholePoints)
{
    const struct {
        int twips;
        int32_t size;
    } rows[] = {{360, 1800}, {210, 1000}, {200, 1000}, {19, 100}, {0, 100}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.twips);
        Renew();
        frame = ListedFrame(CFrame::kTextBox, BRect(0, 0, 1440, 1440));
        AddLine(u"x", Att(u"Arial", row.twips), kWhole, true);
        const auto body = Body();
        ASSERT_EQ(body->paragraphs.size(), 1u);
        const CTqDMLParagraph& p = *body->paragraphs[0];
        ASSERT_EQ(p.runs.size(), 1u);
        EXPECT_EQ(p.runs[0]->runPro->size, row.size);
        ASSERT_NE(p.endParaRunPro, nullptr);
        EXPECT_EQ(p.endParaRunPro->size, row.size);
    }
}

TEST_F(SlideText, RunsAreEnglishWithKoreanAndParagraphEndsTheOtherWay)
{
    AddLine(u"Hi", arial, kWhole, true);
    const auto body = Body();
    const CTqDMLParagraph& p = *body->paragraphs.at(0);
    const CTqDMLTextRunPro& run = *p.runs.at(0)->runPro;
    EXPECT_EQ(run.lang, "en-US");
    EXPECT_EQ(run.altLang, "ko-KR");
    EXPECT_EQ(run.dirty, 0);
    EXPECT_EQ(run.smtClean, 0);
    EXPECT_EQ(p.endParaRunPro->lang, "ko-KR");
    EXPECT_EQ(p.endParaRunPro->altLang, "en-US");
    EXPECT_EQ(Text(*p.runs[0]), "Hi");
}

TEST_F(SlideText, AParagraphOverThreeLinesIsOneParagraphOfThreeRuns)
{
    AddLine(u"one ", arial, kFirst, false);
    AddLine(u"two ", arial, kMiddle, false);
    AddLine(u"three", arial, kLast, true);
    const auto body = Body();
    ASSERT_EQ(body->paragraphs.size(), 1u);
    const CTqDMLParagraph& p = *body->paragraphs[0];
    ASSERT_EQ(p.runs.size(), 3u);
    EXPECT_EQ(Text(*p.runs[0]), "one ");
    EXPECT_EQ(Text(*p.runs[2]), "three");
    EXPECT_NE(p.endParaRunPro, nullptr);
}

TEST_F(SlideText, AttributesThatDifferOnlyInSpacingShareARun)
{
    CTextAtt spaced = *doc->textAttArray.getAttr(arial);
    spaced.letterSpacing = 40;
    const uint16_t wide = doc->textAttArray.getAttrID(spaced);
    CTextAtt heavy = *doc->textAttArray.getAttr(arial);
    heavy.styleBits |= CTextAtt::kBold;
    const uint16_t bold = doc->textAttArray.getAttrID(heavy);
    CLine* line = AddLine(u"ab", arial, kWhole, false);
    line->charSets()->Add(CCharSet('c', wide, 0, 0));
    line->charSets()->Add(CCharSet('d', bold, 0, 0));
    line->charSets()->Add(CCharSet(10, bold, 0, 0));
    const auto body = Body();
    const CTqDMLParagraph& p = *body->paragraphs.at(0);
    ASSERT_EQ(p.runs.size(), 2u);
    EXPECT_EQ(Text(*p.runs[0]), "abc");
    EXPECT_EQ(Text(*p.runs[1]), "d");
    EXPECT_EQ(p.runs[1]->runPro->bold, 1);
}

TEST_F(SlideText, ASoftBreakContinuesTheParagraph)
{
    CLine* line = AddLine(u"a", arial, kWhole, false);
    line->charSets()->Add(CCharSet(11, arial, 0, 0));
    line->charSets()->Add(CCharSet('b', arial, 0, 0));
    line->charSets()->Add(CCharSet(10, arial, 0, 0));
    const auto body = Body();
    ASSERT_EQ(body->paragraphs.size(), 1u);
    const CTqDMLParagraph& p = *body->paragraphs[0];
    ASSERT_EQ(p.runs.size(), 3u);
    EXPECT_EQ(p.runs[1]->lineBreak, 1);
    ASSERT_NE(p.runs[1]->runPro, nullptr);
    EXPECT_EQ(p.runs[1]->runPro->size, 1800);
    EXPECT_EQ(Text(*p.runs[2]), "b");
}

TEST_F(SlideText, LineSpacingAndParagraphSpaces)
{
    const struct {
        uint8_t kind;
        double value;
        double written;
        uint8_t percent;
    } rows[] = {
        {CParaAtt::kPercent, 100, 87000, 1}, {CParaAtt::kPercent, 150, 129000, 1},
        {CParaAtt::kExact, 250, 1300, 0},  // 12.5 points rounds up
        {CParaAtt::kFixed, 30, 1500, 0},   // ascent 200 + descent 70 + 30
        {CParaAtt::kAtLeast, 300, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        CParaAtt para;
        para.lineSpaceKind = row.kind;
        para.lineSpace = row.value;
        para.spaceBefore = 130;
        para.spaceAfter = 0;
        para.leftIndent = 720;
        para.firstIndent = -360;
        para.defaultTab = 0;
        const auto body = OneParagraphBody(para);
        const CTqDMLParagraphPro& pro = *body->paragraphs.at(0)->paragraphPro;
        EXPECT_EQ(pro.lineSpacing, row.written);
        EXPECT_EQ(pro.lineSpacingPercent, row.percent);
        EXPECT_EQ(pro.spaceBefore, 700);
        EXPECT_EQ(pro.spaceAfter, 0);
        EXPECT_EQ(pro.marginLeft, 457200);
        EXPECT_EQ(pro.indent, -228600);
        EXPECT_EQ(pro.defaultTabSize, -1);
        EXPECT_EQ(pro.noBullet, 1);
        EXPECT_EQ(pro.alignment, "l");
    }
}

TEST_F(SlideText, ParagraphLengthsStayWithinWhatTheFormatTakes)
{
    // Spacing 0..158400 hundredths of a point or 0..13200000 thousandths of a percent, a
    // left margin of 0..51206400 EMU, an indent of as much either way.
    const struct {
        uint8_t kind;
        double space;
        int32_t before;
        int32_t left;
        int32_t first;
        double spacing;
        double written;
        int32_t margin;
        int32_t indent;
    } rows[] = {
        {CParaAtt::kPercent, 1e9, 0, 0, 0, 13200000, 0, 0, 0},
        {CParaAtt::kPercent, -100, 0, 0, 0, 0, 0, 0, 0},
        {CParaAtt::kExact, 1e7, 1000000, 100000, 100000, 158400, 158400, 51206400, 51206400},
        {CParaAtt::kExact, -200, -400, -720, -100000, 0, 0, 0, -51206400},
        {CParaAtt::kFixed, 2147483647.0, 0, 0, 0, 158400, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.space);
        CParaAtt para;
        para.lineSpaceKind = row.kind;
        para.lineSpace = row.space;
        para.spaceBefore = row.before;
        para.spaceAfter = row.before;
        para.leftIndent = row.left;
        para.firstIndent = row.first;
        para.defaultTab = 0;
        const auto body = OneParagraphBody(para);
        const CTqDMLParagraphPro& pro = *body->paragraphs.at(0)->paragraphPro;
        EXPECT_EQ(pro.lineSpacing, row.spacing);
        EXPECT_EQ(pro.spaceBefore, row.written);
        EXPECT_EQ(pro.spaceAfter, row.written);
        EXPECT_EQ(pro.marginLeft, row.margin);
        EXPECT_EQ(pro.indent, row.indent);
    }
}

TEST_F(SlideText, AlignmentByTheLowBits)
{
    const struct {
        uint8_t flags;
        const char* written;
    } rows[] = {{0, "l"}, {1, "r"}, {2, "ctr"}, {3, "just"}, {6, "dist"}, {7, "dist"}, {0x08, "ctr"}, {0x09, "ctr"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        Renew();
        frame = ListedFrame(CFrame::kTextBox, BRect(0, 0, 1440, 1440));
        CParaAtt para;
        para.paraFlags = row.flags;
        AddLine(u"x", Att(u"Arial", 240), kWhole, true, doc->paraAttArray.getAttrID(para));
        const auto body = Body();
        EXPECT_EQ(body->paragraphs.at(0)->paragraphPro->alignment, row.written);
    }
}

TEST_F(SlideText, HangulFacesAreEastAsianToo)
{
    AddLine(u"a", Att(u"\uB3CB\uC6C0", 240), kWhole, true);  // a Hangul face name
    AddLine(u"b", arial, kWhole, true);
    const auto body = Body();
    ASSERT_EQ(body->paragraphs.size(), 2u);
    const CTqDMLTextRunPro& hangul = *body->paragraphs[0]->runs.at(0)->runPro;
    ASSERT_NE(hangul.latin, nullptr);
    ASSERT_NE(hangul.eastAsian, nullptr);
    EXPECT_EQ(hangul.latin->typeface, "\xB5\xB8\xBF\xF2");  // the two syllables in code page 949
    EXPECT_NE(hangul.latin->charset, -1);
    // The second paragraph's font differs from the last one written: both faces, no family.
    const CTqDMLTextRunPro& latin = *body->paragraphs[1]->runs.at(0)->runPro;
    EXPECT_EQ(latin.latin->typeface, "Arial");
    ASSERT_NE(latin.eastAsian, nullptr);
    EXPECT_EQ(latin.latin->pitchFamily, -1);
}

TEST_F(SlideText, ALatinFaceAloneIsLatinOnly)
{
    AddLine(u"b", arial, kWhole, true);
    const auto body = Body();
    const CTqDMLTextRunPro& run = *body->paragraphs.at(0)->runs.at(0)->runPro;
    ASSERT_NE(run.latin, nullptr);
    EXPECT_EQ(run.latin->typeface, "Arial");
    EXPECT_EQ(run.eastAsian, nullptr);
}

TEST_F(SlideText, RunStyles)
{
    CTextAtt att = *doc->textAttArray.getAttr(arial);
    att.styleBits = CTextAtt::kSuperscript | CTextAtt::kSubscript | CTextAtt::kUnderline | CTextAtt::kItalic |
                    CTextAtt::kStrikeout | CTextAtt::kShadow;
    att.textColor = 0x00336699;
    AddLine(u"s", doc->textAttArray.getAttrID(att), kWhole, true);
    const auto body = Body();
    const CTqDMLParagraph& p = *body->paragraphs.at(0);
    const CTqDMLTextRunPro& run = *p.runs.at(0)->runPro;
    EXPECT_EQ(run.baseline, -25000);
    EXPECT_EQ(run.underline, "sng");
    EXPECT_EQ(run.italic, 1);
    EXPECT_EQ(run.bold, 0);
    EXPECT_EQ(run.strike, 1);
    EXPECT_EQ(run.color, 0x00336699);
    ASSERT_NE(run.effectList, nullptr);
    ASSERT_NE(run.effectList->outerShadow, nullptr);
    EXPECT_EQ(run.effectList->outerShadow->dir, 2700000);
    EXPECT_EQ(run.effectList->outerShadow->color, 0xC0C0C0);
    EXPECT_EQ(p.endParaRunPro->effectList, nullptr);
    EXPECT_EQ(p.endParaRunPro->underline, "sng");
}

TEST_F(SlideText, FramesOfOneLineWithoutText)
{
    // No characters and not the end of a paragraph: one default paragraph.
    AddLine(u"", arial, kFirst, false);
    auto body = Body();
    ASSERT_EQ(body->paragraphs.size(), 1u);
    EXPECT_TRUE(body->paragraphs[0]->runs.empty());
    EXPECT_EQ(body->paragraphs[0]->paragraphPro->defaultRunPro, nullptr);
    EXPECT_EQ(body->paragraphs[0]->endParaRunPro->lang, "ko-KR");
    body.reset();  // its texts live in the document's heap

    // The mark alone: its paragraph properties and end properties.
    Renew();
    frame = ListedFrame(CFrame::kTextBox, BRect(0, 0, 1440, 1440));
    AddLine(u"", Att(u"Arial", 240), kWhole, true);
    body = Body();
    ASSERT_EQ(body->paragraphs.size(), 1u);
    EXPECT_TRUE(body->paragraphs[0]->runs.empty());
    EXPECT_EQ(body->paragraphs[0]->paragraphPro->alignment, "l");
    EXPECT_EQ(body->paragraphs[0]->endParaRunPro->size, 1200);
    body.reset();

    // A space and the mark: an empty paragraph with its end properties.
    Renew();
    frame = ListedFrame(CFrame::kTextBox, BRect(0, 0, 1440, 1440));
    AddLine(u" ", Att(u"Arial", 240), kWhole, true);
    body = Body();
    ASSERT_EQ(body->paragraphs.size(), 1u);
    EXPECT_TRUE(body->paragraphs[0]->runs.empty());
    EXPECT_NE(body->paragraphs[0]->endParaRunPro, nullptr);
}

class SlideBullets : public SlideText {
protected:
    // A bullet of the type whose first level shows `character`; its id (from 1).
    int Bullet(uint16_t type, uint16_t character)
    {
        CBullet bullet;
        auto* item = new CBulletItem(0, 0, character, type, 0, "", "");
        EXPECT_EQ(bullet.getBulletItem(0) != nullptr ? bullet.addBulletItem(0, item) : bullet.addBulletItem(item), 1);
        return doc->bulletArray.getAttrID(bullet) + 1;
    }

    // A first line of a bulleted paragraph: the bullet's characters first.
    CLine* BulletLine(int bulletId, const std::u16string& marks, const std::u16string& text, uint16_t markAtt,
                      int position)
    {
        CLine* line = AddLine(u"", arial, position, false);
        for (char16_t c : marks) {
            line->charSets()->Add(CCharSet(static_cast<uint16_t>(c), markAtt, 0, CCharSet::kBulletSubType));
        }
        for (char16_t c : text) {
            line->charSets()->Add(CCharSet(static_cast<uint16_t>(c), arial, 0, 0));
        }
        if ((position & kLast) != 0) {
            line->charSets()->Add(CCharSet(10, arial, 0, 0));
        }
        line->m_nBulletID = bulletId;
        return line;
    }
};

TEST_F(SlideBullets, ANumberedParagraphIsArabicPeriod)
{
    CTextAtt red = *doc->textAttArray.getAttr(arial);
    red.textColor = 0x000000FF;
    BulletLine(Bullet(0, '1'), u"1.\t", u"first", doc->textAttArray.getAttrID(red), kWhole);
    const auto body = Body();
    const CTqDMLParagraph& p = *body->paragraphs.at(0);
    const CTqDMLParagraphPro& pro = *p.paragraphPro;
    EXPECT_EQ(pro.noBullet, 0);
    ASSERT_NE(pro.autoNum, nullptr);
    EXPECT_EQ(pro.autoNum->schemeType, "arabicPeriod");
    EXPECT_EQ(pro.autoNum->startAt, -1);
    EXPECT_EQ(pro.bulletTypeface, "+mj-lt");
    EXPECT_EQ(pro.bulletColor, 0x000000FF);
    ASSERT_EQ(p.runs.size(), 1u);
    EXPECT_EQ(Text(*p.runs[0]), "first");
}

TEST_F(SlideBullets, NumberingTypes)
{
    const struct {
        uint16_t type;
        const char16_t* marks;
        const char* scheme;
        const char* font;
    } rows[] = {{0, u"1)", "arabicParenR", "+mj-lt"},   {1, u"I.", "romanUcPeriod", "+mj-lt"},
                {2, u"i.", "romanLcPeriod", "+mj-lt"},  {3, u"A.", "alphaUcPeriod", "+mj-lt"},
                {4, u"a.", "alphaLcPeriod", "+mj-lt"},  {6, u"x.", "ea1JpnKorPeriod", "+mj-ea"},
                {7, u"x", "circleNumDbPlain", "+mj-ea"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scheme);
        Renew();
        frame = ListedFrame(CFrame::kTextBox, BRect(0, 0, 1440, 1440));
        arial = Att(u"Arial", 360);
        BulletLine(Bullet(row.type, 'x'), row.marks, u"t", arial, kWhole);
        const auto body = Body();
        const CTqDMLParagraphPro& pro = *body->paragraphs.at(0)->paragraphPro;
        ASSERT_NE(pro.autoNum, nullptr);
        EXPECT_EQ(pro.autoNum->schemeType, row.scheme);
        EXPECT_EQ(pro.bulletTypeface, row.font);
    }
}

TEST_F(SlideBullets, ASymbolBulletNamesItsCharacter)
{
    // The item keeps the low byte of the character only, as the importers make it.
    BulletLine(Bullet(CBulletItem::kBulletChar, 0x22), u"\u2022", u"dot", arial, kWhole);
    const auto body = Body();
    const CTqDMLParagraphPro& pro = *body->paragraphs.at(0)->paragraphPro;
    EXPECT_EQ(pro.noBullet, 0);
    EXPECT_EQ(pro.bulletChar, 0x2022);
    EXPECT_EQ(pro.autoNum, nullptr);
}

TEST_F(SlideBullets, ASymbolBulletFaceIsCutBetweenCharacters)
{
    // U+AC00 is the two bytes B0 A1 in code page 949; the name takes at most 31 bytes.
    const struct {
        const char* ascii;
        int syllables;
        int kept;
    } rows[] = {{"A", 15, 15}, {"", 16, 15}, {"AB", 15, 14}, {"", 15, 15}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.ascii) + "+" + std::to_string(row.syllables));
        Renew();
        frame = ListedFrame(CFrame::kTextBox, BRect(0, 0, 1440, 1440));
        arial = Att(u"Arial", 360);
        std::vector<BChar> units;
        for (const char* c = row.ascii; *c != 0; ++c) {
            units.emplace_back(static_cast<uint16_t>(*c));
        }
        units.insert(units.end(), static_cast<size_t>(row.syllables), BChar(0xAC00));
        CBullet bullet;
        bullet.setEngFaceName(BString(units.data(), static_cast<uint32_t>(units.size())));
        EXPECT_EQ(bullet.addBulletItem(new CBulletItem(0, 0, 0x22, CBulletItem::kBulletChar, 0, "", "")), 1);
        BulletLine(doc->bulletArray.getAttrID(bullet) + 1, u"\u2022", u"dot", arial, kWhole);
        std::string expected = row.ascii;
        for (int i = 0; i < row.kept; ++i) {
            expected += "\xB0\xA1";
        }
        const auto body = Body();
        EXPECT_EQ(body->paragraphs.at(0)->paragraphPro->bulletTypeface, expected);
    }
}

TEST_F(SlideBullets, AParagraphAfterABulletedOne)
{
    const int bullet = Bullet(0, '1');
    // A one-line paragraph without bullet after a bulleted one gets none.
    BulletLine(bullet, u"1.", u"a", arial, kWhole);
    AddLine(u"plain", arial, kWhole, true);
    auto body = Body();
    ASSERT_EQ(body->paragraphs.size(), 2u);
    EXPECT_EQ(body->paragraphs[1]->paragraphPro->noBullet, 1);
    EXPECT_EQ(body->paragraphs[1]->paragraphPro->autoNum, nullptr);
    body.reset();  // its texts live in the document's heap

    // A longer one keeps the earlier paragraph's bullet.
    Renew();
    frame = ListedFrame(CFrame::kTextBox, BRect(0, 0, 1440, 1440));
    arial = Att(u"Arial", 360);
    BulletLine(Bullet(0, '1'), u"1.", u"a", arial, kWhole);
    AddLine(u"one ", arial, kFirst, false);
    AddLine(u"two ", arial, kMiddle, false);
    AddLine(u"three", arial, kLast, true);
    body = Body();
    ASSERT_EQ(body->paragraphs.size(), 2u);
    ASSERT_NE(body->paragraphs[1]->paragraphPro->autoNum, nullptr);
    EXPECT_EQ(body->paragraphs[1]->paragraphPro->autoNum->schemeType, "arabicPeriod");
}

TEST_F(SlideText, ASlideNumberFrameHoldsTheField)
{
    frame->m_nType = 20;
    frame->m_pContent = frame->newElementByType(20);
    CLine* line = AddLine(u"\u2039#\u203A", arial, kWhole, true);
    ASSERT_EQ(line->getFrame(), frame);
    const auto body = Body();
    ASSERT_EQ(body->paragraphs.size(), 1u);
    const CTqDMLParagraph& p = *body->paragraphs[0];
    ASSERT_NE(p.field, nullptr);
    EXPECT_EQ(p.field->type, "slidenum");
    EXPECT_EQ(p.field->id, "{B9320F77-B9A0-41C5-862A-B4B631284C64}");
    ASSERT_NE(p.paragraphPro->defaultRunPro, nullptr);
    EXPECT_EQ(p.field->runPro->size, 1800);
    const BString& text = p.field->text->getContent();
    ASSERT_EQ(text.length(), 3u);
    EXPECT_EQ(text.at(0).unicode, 0x2039);
    EXPECT_EQ(text.at(2).unicode, 0x203A);
    EXPECT_TRUE(p.runs.empty());
}

// The element's children's names, in order.
std::vector<std::string> ChildNames(const CTqXmlElement* element)
{
    std::vector<std::string> names;
    for (int i = 0; element != nullptr && i < element->childCount(); ++i) {
        names.emplace_back(element->getChildElement(i)->getName().latin1());
    }
    return names;
}

std::string Attribute(const CTqXmlElement* element, const char* name)
{
    const BString* value = element->GetNodeValue(name);
    return value != nullptr ? std::string(value->latin1()) : "";
}

class SlideGeometry : public wordproc_testing::WordDoc {};

TEST_F(SlideGeometry, AClosedTrianglePolygon)
{
    CDrawPoly poly;
    const BPoint points[] = {{0, 100}, {50, 0}, {100, 100}};
    ASSERT_EQ(poly.setPoints(points, 3), 1);
    poly.m_bClosed = 1;
    CPptxWriter writer(*doc);
    const std::unique_ptr<CTqDMLCustomGeometry> geometry(writer.convertZadPoly2DMLShapeCustomGeometry(&poly));
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->adjustValueList->childCount(), 0);
    EXPECT_EQ(geometry->guideList->childCount(), 0);
    EXPECT_EQ(geometry->handleList->childCount(), 0);
    const CTqXmlElement* path = geometry->pathList->getChildElement(0);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Attribute(path, "w"), "100");
    EXPECT_EQ(Attribute(path, "h"), "100");
    EXPECT_EQ(ChildNames(path), (std::vector<std::string>{"a:moveTo", "a:lnTo", "a:lnTo", "a:close"}));
    const CTqXmlElement* sites = geometry->connectionSiteList.get();
    ASSERT_EQ(sites->childCount(), 3);
    const CTqXmlElement* last = sites->getChildElement(2)->getChildElement(0);
    EXPECT_EQ(Attribute(sites->getChildElement(2), "ang"), "0");
    EXPECT_EQ(Attribute(last, "x"), "100");
    EXPECT_EQ(Attribute(last, "y"), "100");
}

TEST_F(SlideGeometry, ACurvedPolygonTakesThreePointsACommand)
{
    CDrawPoly poly;
    const BPoint points[] = {{0, 0}, {10, 20}, {30, 40}, {50, 60}, {70, 80}};
    ASSERT_EQ(poly.setPoints(points, 5), 1);
    poly.m_bCurve = 1;
    CPptxWriter writer(*doc);
    const std::unique_ptr<CTqDMLCustomGeometry> geometry(writer.convertZadPoly2DMLShapeCustomGeometry(&poly));
    const CTqXmlElement* path = geometry->pathList->getChildElement(0);
    // The two points left over make no command.
    EXPECT_EQ(ChildNames(path), (std::vector<std::string>{"a:moveTo", "a:cubicBezTo"}));
    EXPECT_EQ(path->getChildElement(1)->childCount(), 3);
    EXPECT_EQ(Attribute(path, "w"), "50");

    CDrawPoly empty;
    const std::unique_ptr<CTqDMLCustomGeometry> none(writer.convertZadPoly2DMLShapeCustomGeometry(&empty));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->pathList->childCount(), 0);
    EXPECT_EQ(none->connectionSiteList->childCount(), 0);
}

TEST_F(SlideGeometry, AFreeDrawnShapesPathGuidesAndSites)
{
    CShape shape;
    shape.shapeType = 206;
    // The shape frees its geometry's arrays as the engine's heap blocks.
    auto* vertices =
        new (TqMalloc(sizeof(BArray<shape_geometry::_tagShapeVertices>))) BArray<shape_geometry::_tagShapeVertices>();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {200, 0}, {200, 100}, {100, 150}, {0, 100}}) {
        shape_geometry::_tagShapeVertices v{};
        v.x.value = x;
        v.y.value = y;
        vertices->Add(v);
    }
    auto* segments =
        new (TqMalloc(sizeof(BArray<shape_geometry::_tagShapeSegment>))) BArray<shape_geometry::_tagShapeSegment>();
    segments->Add({4, 1});   // move to the first vertex
    segments->Add({1, 1});   // a line
    segments->Add({2, 1});   // a curve through three vertices
    segments->Add({16, 0});  // close
    segments->Add({8, 1});   // no command of its own
    shape.geometryAtts.Add({3, vertices});
    shape.geometryAtts.Add({4, segments});
    CTqDMLShapePro pro;
    CPptxWriter writer(*doc);
    ASSERT_EQ(writer.convertZad2DMLShapeCustomGeometry(&shape, &pro), 1);
    const CTqDMLCustomGeometry& geometry = *pro.customGeometry;
    const CTqXmlElement* path = geometry.pathList->getChildElement(0);
    EXPECT_EQ(ChildNames(path), (std::vector<std::string>{"a:moveTo", "a:lnTo", "a:cubicBezTo", "a:close"}));
    EXPECT_EQ(Attribute(path, "w"), "200");
    EXPECT_EQ(Attribute(path, "h"), "150");
    ASSERT_EQ(geometry.guideList->childCount(), 6);
    EXPECT_EQ(Attribute(geometry.guideList->getChildElement(4), "name"), "TX2");
    EXPECT_EQ(Attribute(geometry.guideList->getChildElement(4), "fmla"), "*/ 0 w 200");
    EXPECT_EQ(Attribute(geometry.guideList->getChildElement(5), "fmla"), "*/ 100 h 150");
    ASSERT_EQ(geometry.connectionSiteList->childCount(), 3);
    const CTqXmlElement* pos = geometry.connectionSiteList->getChildElement(1)->getChildElement(0);
    EXPECT_EQ(Attribute(pos, "x"), "TX1");
    EXPECT_EQ(Attribute(pos, "y"), "TY1");

    CShape preset;
    preset.shapeType = 1;
    EXPECT_EQ(writer.convertZad2DMLShapeCustomGeometry(&preset, &pro), 0);
}

// A freeform line along one axis has no extent across it: the path is still at least 1 wide
// and high, so no guide divides by zero.
TEST_F(SlideGeometry, AStraightFreeformLineDividesByNoZero)
{
    const struct {
        const char* name;
        BPoint end;
        const char* width;
        const char* height;
    } rows[] = {{"vertical", {0, 200}, "1", "200"}, {"horizontal", {300, 0}, "300", "1"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CShape shape;
        pptx_testing::FreeformLine(shape, row.end);
        CTqDMLShapePro pro;
        CPptxWriter writer(*doc);
        ASSERT_EQ(writer.convertZad2DMLShapeCustomGeometry(&shape, &pro), 1);
        const CTqDMLCustomGeometry& geometry = *pro.customGeometry;
        const CTqXmlElement* path = geometry.pathList->getChildElement(0);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(Attribute(path, "w"), row.width);
        EXPECT_EQ(Attribute(path, "h"), row.height);
        ASSERT_EQ(geometry.guideList->childCount(), 4);
        for (int i = 0; i < geometry.guideList->childCount(); ++i) {
            const std::string formula = Attribute(geometry.guideList->getChildElement(i), "fmla");
            EXPECT_NE(formula.substr(formula.size() - 2), " 0") << formula;
        }
    }
}

// A file's segment counts are not trusted: a command is made only of vertices there are, and
// a run of closes is one close, so a count far past the vertices neither writes commands no
// reader takes (a line to no point) nor makes millions of them.
TEST_F(SlideGeometry, SegmentCountsPastTheVerticesMakeNoEmptyCommands)
{
    CShape shape;
    shape.shapeType = 206;
    auto* vertices =
        new (TqMalloc(sizeof(BArray<shape_geometry::_tagShapeVertices>))) BArray<shape_geometry::_tagShapeVertices>();
    for (int x : {0, 100}) {
        shape_geometry::_tagShapeVertices v{};
        v.x.value = x;
        v.y.value = 50;
        vertices->Add(v);
    }
    auto* segments =
        new (TqMalloc(sizeof(BArray<shape_geometry::_tagShapeSegment>))) BArray<shape_geometry::_tagShapeSegment>();
    segments->Add({4, 1});
    segments->Add({1, 65535});
    segments->Add({16, 65535});
    segments->Add({2, 65535});
    shape.geometryAtts.Add({3, vertices});
    shape.geometryAtts.Add({4, segments});
    CTqDMLShapePro pro;
    CPptxWriter writer(*doc);
    ASSERT_EQ(writer.convertZad2DMLShapeCustomGeometry(&shape, &pro), 1);
    const CTqXmlElement* path = pro.customGeometry->pathList->getChildElement(0);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(ChildNames(path), (std::vector<std::string>{"a:moveTo", "a:lnTo", "a:close"}));
}

}  // namespace
