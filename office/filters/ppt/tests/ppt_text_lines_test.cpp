#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base_fixture.h"
#include "ebase/sv_stream.h"
#include "ppt/ppt_style_sheet.h"
#include "ppt/ppt_text_obj.h"
#include "ppt/ppt_text_records.h"
#include "ppt/qbimporter.h"
#include "ppt/qbshape.h"
#include "ppt/qbtext.h"
#include "ppt_text_fixture.h"
#include "scratch_folder.h"

using namespace ppt_test;

namespace {

// One paragraph run over the text and one character run, each with a mask and fields.
Bytes Style(uint32_t length, uint32_t paraMask, const Bytes& paraFields, uint32_t charMask, const Bytes& charFields)
{
    Bytes body;
    Put32(body, length);
    Put16(body, 0);
    Put32(body, paraMask);
    body.insert(body.end(), paraFields.begin(), paraFields.end());
    Put32(body, length);
    Put32(body, charMask);
    body.insert(body.end(), charFields.begin(), charFields.end());
    return Atom(PPT_PST_StyleTextPropAtom, body);
}

// A master style atom of the body type: one level whose character exception sets the size.
Bytes BodyStyleOfSize(uint16_t size)
{
    Bytes body;
    Put16(body, 1);
    Put32(body, 0);
    Put32(body, 1u << 17);
    Put16(body, size);
    return Atom(PPT_PST_TxMasterStyleAtom, body, kPptTextBody);
}

class TextLinesTest : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        PresentationPlan plan;
        plan.fonts = {"Arial", "MS Mincho", "Courier New", "Wingdings"};
        plan.masters[0].extra = {BodyStyleOfSize(40)};
        path = WritePresentation(scratch.path() + "/p.ppt", plan);
        ASSERT_TRUE(OpenManager());
    }
    // The manager over the presentation with its structure read (the masters' style sheets
    // among it), at the first slide.
    bool OpenManager()
    {
        manager = std::make_unique<PptImportManager>(BString(path.c_str()), 0);
        manager->makePptRecList();
        for (auto read : {&PptImportManager::readUserEditAtom, &PptImportManager::readDocAtom,
                          &PptImportManager::readSlidePersist, &PptImportManager::ReadFontCollection,
                          &PptImportManager::SetDefaultProperty, &PptImportManager::readSlideInfo}) {
            if (((*manager).*read)() == 0) {
                return false;
            }
        }
        manager->SetPageNum(0, PPT_SLIDEPAGE);
        return true;
    }
    void TearDown() override
    {
        manager.reset();
        EngineBase::TearDown();
    }

    // The text of a container's records, its paragraphs made into the shape's lines.
    std::vector<QbTextLine*> Lines(const Bytes& container, QbShape& shape, int textType = -1)
    {
        SvMemoryStream stream(container.data(), static_cast<uint32_t>(container.size()));
        PPTTextObj text(stream, manager.get(), manager->GetCurrentStyleSheet(), 0,
                        static_cast<uint32_t>(container.size()));
        std::vector<QbTextLine*> lines;
        for (PPTParagraphObj* p = text.First(); p != nullptr; p = text.Next()) {
            QbTextLine* line = manager->MakeTextLine(entry, *p, &shape, textType, nullptr);
            for (PPTPortionObj* r = line != nullptr ? p->First() : nullptr; r != nullptr; r = p->Next()) {
                int mode = -1;
                made.push_back(manager->MakeText(entry, line, *r, textType, mode));
                modes.push_back(mode);
            }
            lines.push_back(line);
        }
        return lines;
    }

    base_testing::ScratchFolder scratch;
    std::string path;
    std::unique_ptr<PptImportManager> manager;
    PptSlidePersistEntry entry;
    std::vector<int> modes;
    std::vector<int> made;  // MakeText's answers
};

TEST_F(TextLinesTest, TheMastersStylesComeFromTheFile)
{
    const PPTStyleSheet* sheet = manager->GetCurrentStyleSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->CharSheet(kPptTextBody)->levels[0].size, 40);
    EXPECT_EQ(sheet->CharSheet(kPptTextBody)->levels[2].size, 32) << "levels the atom leaves out";
    EXPECT_EQ(sheet->CharSheet(kPptTextHalfBody)->levels[0].size, 40) << "a derived type copies the body";
    QbShape shape;
    const std::vector<QbTextLine*> lines = Lines(Join({TextHeader(kPptTextBody), Chars(u"ab")}), shape);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_NE(lines[0], nullptr);
    EXPECT_EQ(manager->TextAttributes().Get(lines[0]->text(0).attIndex).size, 40);
    EXPECT_EQ(lines[0]->bullet != nullptr, true) << "body text is bulleted by default";
    EXPECT_EQ(lines[0]->spaceBefore, 20);
}

TEST_F(TextLinesTest, EqualFormatsShareOneAttribute)
{
    QbShape first;
    QbShape second;
    const Bytes text = Join({TextHeader(kPptTextOther), Chars(u"ab"), Style(3, 0, {}, 1u << 17, Words({18}))});
    const std::vector<QbTextLine*> a = Lines(text, first);
    const uint32_t pooled = manager->TextAttributes().count();
    EXPECT_EQ(pooled, 1u) << "without East Asian and ANSI fonts the three names are one";
    const std::vector<QbTextLine*> b = Lines(text, second);
    ASSERT_TRUE(a[0] != nullptr && b[0] != nullptr);
    EXPECT_EQ(a[0]->text(0).attIndex, b[0]->text(1).attIndex);
    EXPECT_EQ(manager->TextAttributes().count(), pooled);
    const QbTextAtt& att = manager->TextAttributes().Get(a[0]->text(0).attIndex);
    EXPECT_EQ(std::string(att.faceName.latin1()), "Arial");
    EXPECT_EQ(att.size, 18);
    EXPECT_EQ(att.shadowColor, -1);
}

// A text of many character runs, of many formats and repeated ones: each format has one
// attribute, found again by the runs that repeat it. Each run looked through the whole pool
// (these 8,001 runs took 3.7 s under the sanitizers, 0.13 s by the pool's index; a text atom
// holds 32,767 runs, a slide as many texts as it likes).
TEST_F(TextLinesTest, ManyFormatsEachHaveOneAttribute)
{
    constexpr uint32_t kSizes = 4000;
    constexpr uint32_t kRuns = 2 * kSizes;
    Bytes body;
    Put32(body, kRuns + 2);
    Put16(body, 0);
    Put32(body, 0);
    for (uint32_t i = 0; i < kRuns; ++i) {
        Put32(body, 1);
        Put32(body, 1u << 17);
        Put16(body, 1 + i % kSizes);
    }
    Put32(body, 2);
    Put32(body, 1u << 17 | 1u);  // size 1 again, and bold
    Put16(body, 1);
    Put16(body, 1);
    QbShape shape;
    const std::vector<QbTextLine*> lines =
        Lines(Join({TextHeader(kPptTextOther), Chars(std::u16string(kRuns + 1, u'a')),
                    Atom(PPT_PST_StyleTextPropAtom, body)}),
              shape);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_NE(lines[0], nullptr);
    const QbTextLine& line = *lines[0];
    ASSERT_EQ(line.length(), static_cast<int>(kRuns + 1));
    const QbTextAttTable& pool = manager->TextAttributes();
    EXPECT_EQ(pool.count(), kSizes + 1);
    for (uint32_t i = 0; i < kSizes; ++i) {
        ASSERT_EQ(line.text(static_cast<int>(i)).attIndex, line.text(static_cast<int>(i + kSizes)).attIndex) << i;
        ASSERT_EQ(pool.Get(line.text(static_cast<int>(i)).attIndex).size, static_cast<int32_t>(1 + i)) << i;
    }
    const QbTextAtt& bold = pool.Get(line.text(static_cast<int>(kRuns)).attIndex);
    EXPECT_NE(line.text(static_cast<int>(kRuns)).attIndex, line.text(0).attIndex);
    EXPECT_EQ(bold.size, 1);
    EXPECT_EQ(bold.bold, 1);
}

TEST_F(TextLinesTest, EachCharacterTakesTheAttributeOfItsFont)
{
    // Run font 2 (Courier New), East Asian font 1 (MS Mincho), ANSI font 0 (Arial).
    QbShape shape;
    const Bytes style = Style(5, 0, {}, 1u << 16 | 1u << 21 | 1u << 22, Words({2, 1, 0}));
    const std::vector<QbTextLine*> lines =
        Lines(Join({TextHeader(kPptTextOther), Chars(u"a\u3042\xF0A7x"), style}), shape);
    ASSERT_EQ(lines.size(), 1u);
    const QbTextLine& line = *lines[0];
    ASSERT_EQ(line.length(), 4);
    const QbTextAttTable& pool = manager->TextAttributes();
    auto face = [&](int i) { return std::string(pool.Get(line.text(i).attIndex).faceName.latin1()); };
    EXPECT_EQ(face(0), "Courier New") << "the run font is neither the East Asian nor the ANSI one";
    EXPECT_EQ(face(1), "MS Mincho");
    EXPECT_EQ(face(2), "Courier New") << "a symbol character";
    EXPECT_EQ(line.text(1).ch, 0x3042u);
    EXPECT_EQ(pool.count(), 3u);
}

TEST_F(TextLinesTest, LinesOfADirectionWordScaleTheirSizes)
{
    struct Row {
        uint16_t size;
        int32_t want;
    };
    for (const Row& row : {Row{40, 28}, Row{60, 39}, Row{30, 23}}) {
        QbShape shape;
        // Mask bit 21: the text direction.
        const Bytes style = Style(2, 1u << 21, Words({1}), 1u << 17, Words({row.size}));
        const std::vector<QbTextLine*> lines = Lines(Join({TextHeader(kPptTextOther), Chars(u"a"), style}), shape);
        ASSERT_NE(lines[0], nullptr);
        EXPECT_EQ(lines[0]->direction, 1);
        EXPECT_EQ(manager->TextAttributes().Get(lines[0]->text(0).attIndex).size, row.want) << row.size;
    }
}

TEST_F(TextLinesTest, BulletsAndNumbersOfTheParagraph)
{
    // Bullet on, character U+2013 in font 3 at 80 per cent, its own colour.
    QbShape shape;
    Bytes fields = Words({1, 0x2013, 3, 80});
    Put32(fields, 0xFE00FF00);
    const Bytes style = Style(2, 1u | 4u | 8u | 1u << 4 | 1u << 5 | 1u << 6 | 1u << 7, fields, 0, {});
    const std::vector<QbTextLine*> lines = Lines(Join({TextHeader(kPptTextOther), Chars(u"a"), style}), shape);
    ASSERT_NE(lines[0], nullptr);
    ASSERT_NE(lines[0]->bullet, nullptr);
    EXPECT_EQ(lines[0]->number, nullptr);
    EXPECT_EQ(lines[0]->bullet->ch, 0x2013);
    EXPECT_EQ(std::string(lines[0]->bullet->fontName.latin1()), "Wingdings");
    EXPECT_EQ(lines[0]->bullet->size, 80);
    EXPECT_EQ(lines[0]->bullet->followText, 0);
    EXPECT_EQ(lines[0]->bullet->color, QbColor(0, 0xFF, 0));
    // A bullet colour of the text (0xFF000000 without mask bit 2) follows the text.
    QbShape plain;
    Bytes other = Words({1});
    Put32(other, 0x00000000);
    const std::vector<QbTextLine*> follows =
        Lines(Join({TextHeader(kPptTextOther), Chars(u"a"), Style(2, 1u | 8u | 1u << 5, other, 0, {})}), plain);
    ASSERT_NE(follows[0]->bullet, nullptr);
    EXPECT_EQ(follows[0]->bullet->followText, 1);

    // Numbered: the paragraph's extension values name a scheme.
    PPTReadParagraph read;
    read.props.attributes.mask = 1;
    read.props.attributes.bulletOn = 1;
    read.props.extFlags = 1u << 24 | 1u << 25;
    read.props.hasScheme = 1;
    read.props.scheme = 0x001C0001;  // letters from 28
    read.portions.emplace_back();
    read.portions.back().text = BString("x");
    PPTParagraphObj paragraph(read, manager->GetCurrentStyleSheet(), kPptTextOther, PPTTextRulerInterpreter());
    QbShape numbered;
    QbTextLine* line = manager->MakeTextLine(entry, paragraph, &numbered, -1, nullptr);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->number, nullptr);
    EXPECT_EQ(line->bullet, nullptr);
    EXPECT_EQ(line->number->type, 4);
    EXPECT_EQ(line->number->number, 28);
    EXPECT_EQ(std::string(line->number->text.latin1()), "BB. ");
}

TEST_F(TextLinesTest, AParagraphPastTheLimitGivesNoLine)
{
    PPTReadParagraph read;
    read.portions.emplace_back();
    read.portions.back().text.fill(BChar('a'), 65536);
    PPTParagraphObj paragraph(read, nullptr, kPptTextOther, PPTTextRulerInterpreter());
    QbShape shape;
    EXPECT_EQ(manager->MakeTextLine(entry, paragraph, &shape, -1, nullptr), nullptr);
    EXPECT_EQ(shape.textBox, nullptr);
    read.portions.back().text.fill(BChar('a'), 65535);
    PPTParagraphObj longest(read, nullptr, kPptTextOther, PPTTextRulerInterpreter());
    QbTextLine* line = manager->MakeTextLine(entry, longest, &shape, -1, nullptr);
    ASSERT_NE(line, nullptr);
    int mode = 0;
    EXPECT_EQ(manager->MakeText(entry, line, *longest.First(), -1, mode), 1);
    EXPECT_EQ(line->length(), 65535);
}

TEST_F(TextLinesTest, SchemeColoursAndStyleBitSeven)
{
    entry.aColorScheme.aData[4] = 0x12;  // colour 1: 0x563412
    entry.aColorScheme.aData[5] = 0x34;
    entry.aColorScheme.aData[6] = 0x56;
    QbShape shape;
    // Colour word 0x01000000: scheme colour 1; style bit 7 set.
    Bytes fields = Words({0x80});
    Put32(fields, 0x01000000);
    const std::vector<QbTextLine*> lines =
        Lines(Join({TextHeader(kPptTextOther), Chars(u"a"), Style(2, 0, {}, 0x80u | 1u << 18, fields)}), shape);
    ASSERT_NE(lines[0], nullptr);
    const QbTextAtt& att = manager->TextAttributes().Get(lines[0]->text(0).attIndex);
    EXPECT_EQ(att.color, QbColor(0x12, 0x34, 0x56));
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back(), 2);
}

// A refused heap request anywhere in reading the styles and making the text: the manager
// and the shape free all they made, and a read that completes has the whole text.
TEST_F(TextLinesTest, EveryRefusedHeapRequestLeavesNothingBehind)
{
    const Bytes style = Style(6, 1u << 11, Words({1}), 1u << 17 | 1u << 16, Words({1, 20}));
    const Bytes container = Join({TextHeader(kPptTextBody),
                                  Chars(u"ab\rc\xF0A7"
                                        u"d"),
                                  style});
    std::unique_ptr<QbShape> shape;
    manager.reset();  // the fixture's: each run opens its own
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { shape = std::make_unique<QbShape>(); };
    sweep.operation = [&] {
        if (!OpenManager()) {
            return;
        }
        // A refusal answered with null is reported through the engine's error word and
        // may leave text out; what matters here is that nothing is left behind.
        Lines(container, *shape);
    };
    sweep.check = [] {};
    sweep.release = [&] {
        shape.reset();
        manager.reset();
    };
    sweep.stride = 7;
    sweep.sample = "TextLinesTest.EveryRefusedHeapRequestLeavesNothingBehind";
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 5);
    ASSERT_TRUE(OpenManager());
    made.clear();
    QbShape whole;
    const std::vector<QbTextLine*> lines = Lines(container, whole);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Narrow(lines[0]->toBString()) + "|" + Narrow(lines[1]->toBString()), "ab|c?d");
    EXPECT_EQ(made, (std::vector<int>{1, 1, 1, 1}));
}

}  // namespace
