// The PowerPoint 97 shape of the slide editor: anchors, text boxes and placeholders read
// from record bodies, the group fit, the text written for a line list (UTF-16 whenever 8
// bits cannot hold it), the table's row property, and the font entity atom.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ebase/tq_alloc.h"
#include "fcommon/tqutil.h"
#include "ppt/ppt97_shape.h"
#include "ppt_fixture.h"
#include "wordproc/char_set.h"
#include "wordproc/line.h"
#include "wordproc_fixture.h"

using ppt_test::Atom;
using ppt_test::Join;
using ppt_test::Put16;
using ppt_test::Put32;

namespace {

Bytes Anchor16(std::initializer_list<int16_t> values)
{
    Bytes out;
    for (const int16_t v : values) {
        Put16(out, static_cast<uint16_t>(v));
    }
    return out;
}

Bytes Anchor32(std::initializer_list<int32_t> values)
{
    Bytes out;
    for (const int32_t v : values) {
        Put32(out, static_cast<uint32_t>(v));
    }
    return out;
}

Bytes Utf16(const std::u16string& text)
{
    Bytes out;
    for (const char16_t c : text) {
        Put16(out, c);
    }
    return out;
}

// A line list of one line per text, each paragraph but the last ended by a line break.
struct LineText {
    explicit LineText(const std::vector<std::u16string>& paragraphs)
    {
        for (size_t p = 0; p < paragraphs.size(); ++p) {
            auto* line = new CLine(&list);
            for (const char16_t c : paragraphs[p]) {
                line->charSets()->Add(CCharSet(c, 0, CCharSet::kText, 0));
            }
            if (p + 1 < paragraphs.size()) {
                line->charSets()->Add(CCharSet(10, 0, CCharSet::kText, 0));
            }
            list.insertAtTail(line);
        }
    }
    ~LineText() { list.removeAll(); }
    CLineList list;
};

}  // namespace

// The engine's pools and a document for the line lists.
class Ppt97Shape : public wordproc_testing::FaceDocument {};

TEST_F(Ppt97Shape, AnchorsReadInTheirTwoWidthsAsTwips)
{
    // Master units become twips as × 1440 / 575 (575 to the inch).
    const struct {
        const char* name;
        Bytes body;
        bool client;
        bool accepted;
        BRect rect;
    } rows[] = {
        {"client, 8 bytes: top, left, right, bottom", Anchor16({575, 1150, 2300, 1725}), true, true,
         BRect(2880, 1440, 5760, 4320)},
        {"client, 16 bytes", Anchor32({575, 1150, 1725, 2300}), true, true, BRect(2880, 1440, 4320, 5760)},
        {"child, 8 bytes: left, top, right, bottom", Anchor16({575, 1150, 2300, 1725}), false, true,
         BRect(1440, 2880, 5760, 4320)},
        {"child, 16 bytes", Anchor32({-575, 0, 575, 1150}), false, true, BRect(-1440, 0, 1440, 2880)},
        {"client of 12 bytes", Bytes(12, 0), true, false, BRect(1, 2, 3, 4)},
        {"child of 4 bytes", Bytes(4, 0), false, false, BRect(1, 2, 3, 4)},
    };
    for (const auto& row : rows) {
        CPPShape shape;
        shape.m_rect = BRect(1, 2, 3, 4);
        const uint32_t size = static_cast<uint32_t>(row.body.size());
        const bool read =
            row.client ? shape.readClientAnchor(row.body.data(), size) : shape.readChildAnchor(row.body.data(), size);
        EXPECT_EQ(read, row.accepted) << row.name;
        EXPECT_EQ(shape.m_rect.left, row.rect.left) << row.name;
        EXPECT_EQ(shape.m_rect.top, row.rect.top) << row.name;
        EXPECT_EQ(shape.m_rect.right, row.rect.right) << row.name;
        EXPECT_EQ(shape.m_rect.bottom, row.rect.bottom) << row.name;
    }
}

TEST_F(Ppt97Shape, AClientTextBoxGivesTypeTextRunsAndField)
{
    Bytes type;
    Put32(type, 1);
    const Bytes runs = {9, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes box = Join({Atom(3999, type), Atom(4008, {'H', 'e', 'l', 'l', 'o'}), Atom(4001, runs),
                            Atom(4056, {0, 0, 0, 0}), Atom(4006, Bytes(4, 0))});
    CPPShape shape;
    ASSERT_EQ(shape.readClientTextBox(box.data(), static_cast<uint32_t>(box.size())), 1);
    EXPECT_EQ(shape.m_nTextType, 1);
    EXPECT_EQ(shape.m_b16BitText, 0) << "a text bytes atom is 8-bit";
    EXPECT_EQ(shape.textCharacters(), u"Hello");
    EXPECT_EQ(shape.m_styleRuns.count(), runs.size());
    EXPECT_EQ(shape.m_bField, 1);
    EXPECT_NE(shape.m_pRuler, nullptr);

    const Bytes chars = Atom(4000, Utf16(u"\uD55C\uAE00"));
    CPPShape unicode;
    ASSERT_EQ(unicode.readClientTextBox(chars.data(), static_cast<uint32_t>(chars.size())), 1);
    EXPECT_EQ(unicode.m_b16BitText, 1);
    EXPECT_EQ(unicode.textCharacters(), u"\uD55C\uAE00");
}

TEST_F(Ppt97Shape, ARecordPastItsTextBoxEndsTheWalkKeepingWhatCameBefore)
{
    Bytes box = Join({Atom(4008, {'a', 'b'}), Atom(4001, Bytes(6, 0))});
    box.resize(box.size() - 2);  // the run atom claims two bytes more than there are
    CPPShape shape;
    EXPECT_EQ(shape.readClientTextBox(box.data(), static_cast<uint32_t>(box.size())), 0);
    EXPECT_EQ(shape.textCharacters(), u"ab");
    EXPECT_EQ(shape.m_styleRuns.count(), 0u);
}

TEST_F(Ppt97Shape, AnOutlineTextIsAHeaderATextAndOptionalRuns)
{
    Bytes type;
    Put32(type, 0);
    const struct {
        const char* name;
        Bytes records;
        int result;
        std::u16string text;
    } rows[] = {
        {"header and text", Join({Atom(3999, type), Atom(4000, Utf16(u"Title"))}), 1, u"Title"},
        {"with runs", Join({Atom(3999, type), Atom(4008, {'x'}), Atom(4001, Bytes(10, 0))}), 1, u"x"},
        {"text first", Join({Atom(4008, {'x'}), Atom(3999, type)}), 0, u""},
        {"header alone", Atom(3999, type), 0, u""},
    };
    for (const auto& row : rows) {
        CPPShape shape;
        EXPECT_EQ(shape.readOutlineTextBox(row.records.data(), static_cast<uint32_t>(row.records.size())), row.result)
            << row.name;
        EXPECT_EQ(shape.textCharacters(), row.text) << row.name;
    }
}

TEST_F(Ppt97Shape, APlaceholderAtomIsEightBytes)
{
    const Bytes atom = {7, 0, 0, 0, 13, 2, 0x17, 0x03};
    CPPShape shape;
    ASSERT_TRUE(shape.readPlaceholerAtom(atom.data(), 8));
    EXPECT_EQ(shape.m_pPlaceholder->m_nPosition, 7u);
    EXPECT_EQ(shape.m_pPlaceholder->m_nId, 13);
    EXPECT_EQ(shape.m_pPlaceholder->m_nSize, 2);
    EXPECT_EQ(shape.m_pPlaceholder->m_nUnused, 0x0317);
    CPPShape other;
    EXPECT_FALSE(other.readPlaceholerAtom(atom.data(), 7));
    EXPECT_EQ(other.m_pPlaceholder, nullptr);
}

TEST_F(Ppt97Shape, AGroupFitsItsChildrenScaledATableMoved)
{
    for (const bool table : {false, true}) {
        CPPShape group;
        group.m_bTable = table ? 1 : 0;
        group.m_rect = BRect(1000, 1000, 3000, 2000);
        auto* first = new CPPShape();
        first->m_rect = BRect(0, 0, 100, 100);
        auto* second = new CPPShape();
        second->m_rect = BRect(100, 50, 200, 100);
        ASSERT_TRUE(group.addChild(first));
        ASSERT_TRUE(group.addChild(second));
        group.resizeObjs();
        if (table) {
            EXPECT_EQ(second->m_rect.left, 1100);
            EXPECT_EQ(second->m_rect.bottom, 1100) << "a table's cells keep their sizes";
        } else {
            // The children's box (0, 0)-(200, 100) scaled to 2000 × 1000.
            EXPECT_EQ(first->m_rect.right, 2000);
            EXPECT_EQ(second->m_rect.left, 2000);
            EXPECT_EQ(second->m_rect.top, 1500);
            EXPECT_EQ(second->m_rect.right, 3000);
            EXPECT_EQ(second->m_rect.bottom, 2000);
        }
    }
}

TEST_F(Ppt97Shape, TextIsWrittenInUtf16WheneverEightBitsCannotHoldIt)
{
    const struct {
        const char* name;
        uint8_t sixteenBit;
        std::vector<std::u16string> paragraphs;
        uint8_t written16;
        std::u16string text;
    } rows[] = {
        {"the default form is UTF-16", 1, {u"ab", u"c"}, 1, u"ab\rc"},
        {"8-bit for Latin-1", 0, {u"caf\u00E9"}, 0, u"caf\u00E9"},
        // Written a byte a character, Hangul lost its high bytes.
        {"8-bit asked, Hangul kept as UTF-16", 0, {u"\uD55C\uAE00 ok"}, 1, u"\uD55C\uAE00 ok"},
    };
    for (const auto& row : rows) {
        LineText lines(row.paragraphs);
        CPPShape shape;
        shape.m_b16BitText = row.sixteenBit;
        ASSERT_EQ(shape.createTextCode(&lines.list, 1000), 1) << row.name;
        EXPECT_EQ(shape.m_b16BitText, row.written16) << row.name;
        EXPECT_EQ(shape.textCharacters(), row.text) << row.name;
        unsigned length = 0;
        EXPECT_EQ(shape.getTextData(length), shape.m_pText) << row.name;
        EXPECT_EQ(length, row.text.size() * (row.written16 != 0 ? 2 : 1)) << row.name;
    }
}

TEST_F(Ppt97Shape, TextStopsAtTheCountGivenAndIsHandedOver)
{
    LineText lines({u"abcdef"});
    CPPShape shape;
    ASSERT_EQ(shape.createTextBytesAtom(&lines.list, 3), 1);
    unsigned length = 0;
    uint8_t* text = shape.releaseTextData(length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), length), "abc");
    EXPECT_EQ(shape.m_pText, nullptr);
    TqFree(text);
}

TEST_F(Ppt97Shape, CharacterRunsCarryTheExtendedFormatIndex)
{
    CPPShape shape;
    shape.m_nExtFormatIndex = 2;
    auto run = std::make_unique<CPPTCharFormat>();
    run->m_nCount = 4;
    run->m_nMask = CPPTCharFormat::kBold;
    run->m_nStyle = 1;
    shape.AddCharFormat(std::move(run));
    ASSERT_EQ(shape.m_pStyleTextProp->charRuns().size(), 1u);
    const CPPTCharFormat& added = *shape.m_pStyleTextProp->charRuns()[0];
    EXPECT_EQ(added.m_nMask, CPPTCharFormat::kBold | (2u << 10));
    EXPECT_EQ(added.m_nStyle, 1u | (2u << 10));
    unsigned length = 0;
    EXPECT_EQ(shape.createNumberInfo(length), nullptr);
    EXPECT_EQ(length, 0u);
}

TEST_F(Ppt97Shape, AFontEntityIsSixtyEightBytes)
{
    Bytes body = Utf16(u"Gulim");
    body.resize(64, 0);
    body.insert(body.end(), {129, 2, 3, 0x31});
    CFontEntityAtom font;
    ASSERT_EQ(font.setData(body.data(), static_cast<uint32_t>(body.size())), CFontEntityAtom::kSize);
    EXPECT_EQ(font.faceLength(), 5u);
    EXPECT_EQ(font.m_nCharSet, 129);
    EXPECT_EQ(font.m_nPitchAndFamily, 0x31);
    uint8_t written[CFontEntityAtom::kSize];
    font.getData(written);
    EXPECT_EQ(Bytes(written, written + CFontEntityAtom::kSize), body);

    CFontEntityAtom shortOne;
    EXPECT_EQ(shortOne.setData(body.data(), 67), 0u);
    // A face that fills all 32 units is ended at the 32nd.
    Bytes full(64, 'A');
    full.resize(68, 0);
    CFontEntityAtom filled;
    ASSERT_EQ(filled.setData(full.data(), 68), 68u);
    EXPECT_EQ(filled.faceLength(), 31u);
}

TEST_F(Ppt97Shape, AGroupOfAnchorsAtTheLimitsFitsWithoutOverflow)
{
    CPPShape group;
    group.m_rect = BRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    auto* child = new CPPShape();
    child->m_rect = BRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    ASSERT_TRUE(group.addChild(child));
    auto* other = new CPPShape();
    other->m_rect = BRect(0, 0, 1, 1);
    ASSERT_TRUE(group.addChild(other));
    group.resizeObjs();
    EXPECT_EQ(child->m_rect.left, INT32_MIN);
    EXPECT_EQ(child->m_rect.right, INT32_MAX);
    group.m_bTable = 1;
    group.m_rect = BRect(INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX);
    group.resizeObjs();
    EXPECT_EQ(child->m_rect.right, INT32_MAX) << "held to the 32-bit range";
}
