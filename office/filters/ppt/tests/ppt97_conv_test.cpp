// The PowerPoint 97 export conversion: units, placeholder types and shape flags as tables;
// tables, groups and texts as shapes; and whole documents written into a memory stream,
// walked record by record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ebase/bgarray.h"
#include "fonts/bbuffer.h"
#include "fonts/bdatastream.h"
#include "ole/ms_draw_records.h"
#include "ole/ms_shape_property.h"
#include "porting/host_seams.h"
#include "ppt/editable_presentation.h"
#include "ppt/ppt97_atoms.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_shape.h"
#include "rt/mem_pool.h"
#include "table_fixture.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/tables/table.h"
#include "wordproc_fixture.h"

// A named namespace: the one-file builds put other tests' helpers beside these.
namespace ppt97_conv_test {

constexpr int32_t kSlideWidth = 14400;  // ten inches
constexpr int32_t kSlideHeight = 10800;

// One record of a stream: where it starts, its header, and whether it lies inside its
// parent.
struct Record {
    uint32_t offset;
    uint16_t version;
    uint16_t instance;
    uint16_t type;
    uint32_t length;
    int depth;
};

uint32_t Le32(const std::string& s, size_t at)
{
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

uint16_t Le16(const std::string& s, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

// Every record from `from` to `to`, containers entered; a record passing its parent fails
// the test.
void Walk(const std::string& s, uint32_t from, uint32_t to, int depth, std::vector<Record>& out)
{
    uint32_t at = from;
    while (at + 8 <= to) {
        const uint16_t first = Le16(s, at);
        Record r{at,
                 static_cast<uint16_t>(first & 0xF),
                 static_cast<uint16_t>(first >> 4),
                 Le16(s, at + 2),
                 Le32(s, at + 4),
                 depth};
        ASSERT_LE(at + 8 + r.length, to) << "record " << r.type << " at " << at << " passes its container";
        out.push_back(r);
        if (r.version == 0xF) {
            Walk(s, at + 8, at + 8 + r.length, depth + 1, out);
        }
        at += 8 + r.length;
    }
    ASSERT_EQ(at, to) << "the records end inside a container";
}

std::string Bytes(BDataStream& stream)
{
    const BCharArray& held = stream.memory()->buffer();
    return std::string(held.data(), static_cast<size_t>(held.size()));
}

class Ppt97ConvTest : public wordproc_testing::WordDoc {
protected:
    void SetUp() override
    {
        wordproc_testing::WordDoc::SetUp();
        MakeSlideDocument(20);
        att = Att(u"Liberation Sans", 360);
    }

    // Slides of the presentation's size, each holding its slide.
    void Slides(int count)
    {
        ppt::PrepareEditablePages(*doc, count, kSlideWidth, kSlideHeight);
        for (int n = 1; n <= count; ++n) {
            doc->getEditingPage(n)->m_nSlideIndex = n;
        }
    }

    // A text frame of the document's frame list on slide `page`, one paragraph a text.
    CFrame* TextFrame(int page, const BRect& rect, const std::vector<std::u16string>& texts, int placeholder = -1)
    {
        CFrame* frame = ListedFrame(CFrame::kTextBox, rect, page);
        frame->m_nPageNum = page;
        frame->m_nPlaceholder = placeholder;
        for (const std::u16string& text : texts) {
            AppendParagraph(frame, text);
        }
        return frame;
    }

    void AppendParagraph(CFrame* frame, const std::u16string& text)
    {
        auto* line = new CLine();
        line->charSets()->resize(static_cast<uint32_t>(text.size() + 1));
        for (size_t i = 0; i < text.size(); ++i) {
            (*line->charSets())[static_cast<uint32_t>(i)] = CCharSet(static_cast<uint16_t>(text[i]), att, 0, 0);
        }
        (*line->charSets())[static_cast<uint32_t>(text.size())] = CCharSet(10, att, 0, 0);
        line->setStatus(CLine::kParaPosition, 3);
        frame->lineList()->insertAtTail(line);
    }

    // A converter on a slide's drawing: base 2048, the first four ids kept.
    std::unique_ptr<CPPTConv> SlideConverter()
    {
        auto conv = std::make_unique<CPPTConv>(doc);
        conv->m_nShapeIdBase = CPPTConv::kSlideShapeIdBase;
        conv->m_nNextShapeOffset = CPPTConv::kSlideFirstOffset;
        return conv;
    }

    // The whole stream written; the records walked.
    std::string Written(CPPTConv& conv, std::vector<Record>& records)
    {
        BDataStream stream;
        EXPECT_EQ(conv.createDocumentStreamContents(&stream), 1);
        std::string bytes = Bytes(stream);
        Walk(bytes, 0, static_cast<uint32_t>(bytes.size()), 0, records);
        return bytes;
    }

    uint16_t att = 0;
};

std::vector<uint16_t> ParaLevels(const CPPShape& shape)
{
    std::vector<uint16_t> levels;
    for (const auto& run : shape.m_pStyleTextProp->paraRuns()) {
        levels.push_back(run->m_nIndentLevel);
    }
    return levels;
}

uint32_t ParaTotal(const CPPShape& shape)
{
    uint32_t total = 0;
    for (const auto& run : shape.m_pStyleTextProp->paraRuns()) {
        total += run->m_nCount;
    }
    return total;
}

TEST_F(Ppt97ConvTest, TwipsBecomeMasterUnitsOf575ToTheInch)
{
    const struct {
        int32_t twips;
        int32_t master;
    } rows[] = {{0, 0}, {1440, 575}, {2880, 1150}, {720, 288}, {1, 0}, {3, 1}, {-1440, -575}, {14400, 5750}};
    for (const auto& row : rows) {
        EXPECT_EQ(CPPTConv::TwipsToMaster(row.twips), row.master) << row.twips;
    }
    BRect out;
    CPPTConv::convertFrameRect(BRect(1440, 720, 2880, 14400), &out);
    EXPECT_EQ(out.left, 575);
    EXPECT_EQ(out.top, 288);
    EXPECT_EQ(out.right, 1150);
    EXPECT_EQ(out.bottom, 5750);
}

TEST_F(Ppt97ConvTest, SlideSizeTypesFollowPaperKindAndSize)
{
    const struct {
        int kind;
        int32_t width;
        int32_t height;
        uint8_t type;
    } rows[] = {{11, 16228, 10819, 3}, {11, 14425, 10819, 4}, {11, 11540, 1443, 5}, {11, 14430, 1443, 6},
                {11, 5760, 4320, 6},   {2, 5760, 4320, 6},    {5, 5760, 4320, 6},   {8, 5760, 4320, 6},
                {1, 5760, 4320, 1},    {4, 5760, 4320, 2},    {0, 5760, 4320, 2},   {12, 5760, 4320, 2}};
    for (const auto& row : rows) {
        EXPECT_EQ(CPPTConv::SlideSizeTypeOf(row.kind, row.width, row.height), row.type)
            << row.kind << " " << row.width << "x" << row.height;
    }
}

TEST_F(Ppt97ConvTest, PlaceholderTypesOfFrames)
{
    Slides(1);
    const struct {
        int frameType;
        int placeholder;
        uint8_t objectFlag;
        int want;
    } rows[] = {
        {CFrame::kSlideNotes, -1, 1, 12}, {CFrame::kCell, 3, 1, 21},     {CFrame::kTextBox, -1, 1, 0},
        {CFrame::kTextBox, 2, 1, 2},      {CFrame::kTextBox, 19, 1, 14}, {CFrame::kTextBox, 19, 0, 19},
        {CFrame::kTextBox, 14, 0, 14},
    };
    CPPTConv conv(doc);
    for (const auto& row : rows) {
        CFrame frame;
        frame.m_nType = static_cast<uint8_t>(row.frameType);
        frame.m_nPlaceholder = row.placeholder;
        conv.m_bObjectPlaceholder = row.objectFlag;
        EXPECT_EQ(conv.getPlaceHolderType(&frame), row.want) << row.frameType << " " << row.placeholder;
    }
}

TEST_F(Ppt97ConvTest, ShapeFlagsOfModesAndPlaces)
{
    const struct {
        uint8_t master;
        uint8_t inGroup;
        int frameType;
        int placeholder;
        uint32_t want;
    } rows[] = {{0, 0, CFrame::kTextBox, 0, 0x0200},  {1, 0, CFrame::kTextBox, 0, 0x0A00},
                {0, 1, CFrame::kTextBox, 0, 0x0202},  {0, 0, CFrame::kCell, 21, 0x0202},
                {0, 0, CFrame::kTextBox, 12, 0x0220}, {1, 0, CFrame::kTextBox, 11, 0x0A20}};
    for (const auto& row : rows) {
        CPPTConv conv(doc);
        conv.m_nShapeIdBase = 2048;
        conv.m_nNextShapeOffset = 4;
        conv.m_bMasterMode = row.master;
        conv.m_bInGroup = row.inGroup;
        CFrame frame;
        frame.m_nType = static_cast<uint8_t>(row.frameType);
        CPPShape shape;
        shape.m_nPlaceholderType = row.placeholder;
        conv.convertFSPInfo(&shape, &frame);
        EXPECT_EQ(shape.m_nFlags, row.want) << int(row.master) << int(row.inGroup) << " " << row.frameType;
        EXPECT_EQ(shape.m_nID, 2052);
        EXPECT_EQ(conv.m_nNextShapeOffset, 5);
    }
}

TEST_F(Ppt97ConvTest, ATwoByTwoTableWithAllBordersGivesFourCellsAndTwelveLines)
{
    Slides(1);
    std::unique_ptr<CFrame> frame(
        wordproc_testing::GridTableFrame(doc, doc->getEditingPage(1), 2, 2, 1440, 1440, 2880, 1440));
    std::unique_ptr<CPPTConv> conv = SlideConverter();
    std::unique_ptr<CPPShape> table(conv->convertDrawObject(frame.get()));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_bTable, 1);
    EXPECT_EQ(table->m_nType, 0);
    EXPECT_EQ(table->m_nID, 2052);
    ASSERT_NE(table->children(), nullptr);
    std::vector<const CPPShape*> cells;
    std::vector<const CPPShape*> lines;
    for (uint32_t i = 0; i < table->children()->count(); ++i) {
        const CPPShape* member = table->children()->at(i);
        (member->m_nType == 20 ? lines : cells).push_back(member);
        EXPECT_NE(member->m_nFlags & kShapeChild, 0u) << i;
    }
    ASSERT_EQ(cells.size(), 4u);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(cells.back()->m_nID, 2056);
    EXPECT_EQ(lines.front()->m_nID, 2056 + 4 + 1) << "a gap of four ids follows the cells";
    EXPECT_EQ(cells.front()->m_nPlaceholderType, 21);
    ASSERT_NE(cells.front()->m_pRulerToWrite, nullptr);
    EXPECT_EQ(cells.front()->m_pRulerToWrite->m_nLeftMargin[4], 1152);
    // The table, four cells counted twice, twelve lines counted twice.
    EXPECT_EQ(conv->m_nShapeCount, 1 + 4 * 2 + 12 * 2);
    // The first line is the top edge of the first cell, in master units.
    EXPECT_EQ(lines.front()->m_rect.left, 575);
    EXPECT_EQ(lines.front()->m_rect.top, 575);
    EXPECT_EQ(lines.front()->m_rect.right, 1725);
    EXPECT_EQ(lines.front()->m_rect.bottom, 575);
}

TEST_F(Ppt97ConvTest, ATwoByTwoTableWritesItsRowHeightsAsTheTableProperty)
{
    // Rows 1439 twips high: 574.6 master units, which a truncating conversion would make 574.
    Slides(1);
    std::unique_ptr<CFrame> frame(
        wordproc_testing::GridTableFrame(doc, doc->getEditingPage(1), 2, 2, 1440, 1440, 2880, 1439));
    CPPTableShape shape;
    unsigned length = 7;
    unsigned instance = 7;
    EXPECT_EQ(shape.createTableProperty(length, instance), nullptr) << "no rows yet";
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(instance, 0u);
    EXPECT_EQ(shape.createTableInfo(nullptr), 0);

    ASSERT_EQ(shape.createTableInfo(static_cast<CBTable*>(frame->m_pContent)), 1);
    ASSERT_NE(shape.m_pTableProperty, nullptr);
    ASSERT_EQ(shape.m_pTableProperty->count, 2);
    EXPECT_EQ(shape.m_pTableProperty->values[0], 575u);
    EXPECT_EQ(shape.m_pTableProperty->values[1], 575u);

    std::unique_ptr<uint8_t, decltype(&TqFree)> bytes(shape.createTableProperty(length, instance), TqFree);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(instance, 2u);
    CMSShapeProperty written;
    ASSERT_EQ(written.setTable(bytes.get(), length, instance), 1);
    const _FOPTE* table = written.find(CPPTableShape::kTablePropertyId);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->value, 1);
    const _FOPTE* rows = written.find(CPPTableShape::kRowPropertyId);
    ASSERT_NE(rows, nullptr);
    EXPECT_NE(rows->id & _FOPTE::kComplex, 0);
    uint32_t size = 0;
    const uint8_t* list = written.complexOf(*rows, size);
    ASSERT_EQ(size, 6u + 2 * 4) << "count, allocated, element size, then the heights";
    const auto word = [list](uint32_t at) { return uint32_t{list[at]} | uint32_t{list[at + 1]} << 8; };
    const auto dword = [&word](uint32_t at) { return word(at) | word(at + 2) << 16; };
    EXPECT_EQ(word(0), 2u);
    EXPECT_EQ(word(2), 4u);
    EXPECT_EQ(word(4), 4u);
    EXPECT_EQ(dword(6), 575u);
    EXPECT_EQ(dword(10), 575u);
}

TEST_F(Ppt97ConvTest, AGroupMemberIsAChildAndAnEmptyGroupIsDropped)
{
    Slides(1);
    CFrame* member = TextFrame(1, BRect(1440, 1440, 2880, 2880), {u"in the group"});
    doc->frameList.unLink(member);
    auto group = std::make_unique<CFrame>();
    group->m_nType = CFrame::kGroup;
    group->m_pContent = new CFrameList();
    group->m_rcFrame = BRect(1440, 1440, 2880, 2880);
    std::unique_ptr<CPPTConv> conv = SlideConverter();
    std::unique_ptr<CPPShape> empty(conv->convertDrawObject(group.get()));
    EXPECT_EQ(empty, nullptr);

    group->getChildList()->insertAtTail(member);
    std::unique_ptr<CPPShape> shape(conv->convertDrawObject(group.get()));
    ASSERT_NE(shape, nullptr);
    EXPECT_NE(shape->m_nFlags & kShapeGroup, 0u);
    EXPECT_EQ(shape->m_nFlags & kShapeChild, 0u);
    ASSERT_EQ(shape->children()->count(), 1u);
    EXPECT_NE(shape->children()->at(0)->m_nFlags & kShapeChild, 0u);
    EXPECT_EQ(conv->m_bInGroup, 0) << "restored after the members";
}

TEST_F(Ppt97ConvTest, ALoneParagraphMarkIsNoText)
{
    Slides(1);
    CFrame* frame = TextFrame(1, BRect(0, 0, 2880, 1440), {u""});
    std::unique_ptr<CPPTConv> conv = SlideConverter();
    CPPShape shape;
    EXPECT_EQ(conv->convertLineList(frame, &shape), 0);
    EXPECT_EQ(shape.m_pText, nullptr);
}

TEST_F(Ppt97ConvTest, ParagraphLevelsOfMasterBodyAndBody)
{
    Slides(1);
    const struct {
        uint8_t master;
        int placeholder;
        std::vector<uint16_t> levels;
        bool charRuns;
    } rows[] = {{1, 2, {0, 1, 2}, false}, {0, 14, {0, 0, 0}, true}};
    for (const auto& row : rows) {
        CFrame* frame = TextFrame(1, BRect(0, 0, 2880, 1440), {u"one", u"two", u"\uD55C\uAE00"}, row.placeholder);
        std::unique_ptr<CPPTConv> conv = SlideConverter();
        conv->m_bMasterMode = row.master;
        CPPShape shape;
        shape.m_nPlaceholderType = row.placeholder;
        ASSERT_EQ(conv->convertLineList(frame, &shape), 1);
        EXPECT_EQ(ParaLevels(shape), row.levels) << row.placeholder;
        // Ten characters and the text's end, the last mark counted but not written.
        EXPECT_EQ(shape.m_nTextCount, 10);
        EXPECT_EQ(ParaTotal(shape), 11u);
        EXPECT_EQ(shape.m_pStyleTextProp->charRuns().empty(), !row.charRuns);
        ASSERT_EQ(shape.m_pStyleTextProp->siRuns().size(), 1u);
        EXPECT_EQ(shape.m_pStyleTextProp->siRuns()[0]->m_nCount, 11u);
        // Hangul is written as UTF-16, never cut to 8 bits.
        EXPECT_EQ(shape.textCharacters(), std::u16string(u"one\rtwo\r\uD55C\uAE00"));
    }
}

TEST_F(Ppt97ConvTest, CharacterRunsEndAtEveryParagraphMarkOutsideMasters)
{
    Slides(1);
    CFrame* frame = TextFrame(1, BRect(0, 0, 2880, 1440), {u"ab", u"cde"});
    std::unique_ptr<CPPTConv> conv = SlideConverter();
    CPPShape shape;
    ASSERT_EQ(conv->convertLineList(frame, &shape), 1);
    std::vector<uint32_t> counts;
    for (const auto& run : shape.m_pStyleTextProp->charRuns()) {
        counts.push_back(run->m_nCount);
    }
    EXPECT_EQ(counts, (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(shape.m_pStyleTextProp->siRuns()[0]->m_nLanguage, 1033);
}

TEST_F(Ppt97ConvTest, LineSpacingAsPercentOrNegatedMasterUnits)
{
    Slides(1);
    // The run's size is 360 twips (18 points).
    const struct {
        uint8_t kind;
        double space;
        int16_t want;
    } rows[] = {
        {CParaAtt::kPercent, 100, 87},  // (100 + 5) / 6 × 5, truncated
        {CParaAtt::kPercent, 160, 137},
        {CParaAtt::kFixed, 120, -8 * 24},  // 120 twips and the run's 360: 24 points
        {CParaAtt::kAtLeast, 240, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << int(row.kind) << " " << row.space);
        CParaAtt para;
        para.lineSpaceKind = row.kind;
        para.lineSpace = row.space;
        const int id = doc->paraAttArray.getAttrID(para);
        CFrame* frame = TextFrame(1, BRect(0, 0, 2880, 1440), {u"spaced"});
        frame->getFirstLine()->m_nParaAttrID = id;
        std::unique_ptr<CPPTConv> conv = SlideConverter();
        CPPShape shape;
        ASSERT_EQ(conv->convertLineList(frame, &shape), 1);
        const CPPTParaFormat& run = *shape.m_pStyleTextProp->paraRuns().front();
        EXPECT_NE(run.m_nMask & CPPTParaFormat::kLineSpacing, 0u);
        EXPECT_EQ(run.m_nLineSpacing, row.want);
    }
    // The reference run is the larger of those the attribute changes end: a 720-twip run
    // between two of 360 makes a fixed 120 twips 42 points.
    CParaAtt para;
    para.lineSpaceKind = CParaAtt::kFixed;
    para.lineSpace = 120;
    CFrame* frame = TextFrame(1, BRect(0, 0, 2880, 1440), {u"abc"});
    frame->getFirstLine()->m_nParaAttrID = doc->paraAttArray.getAttrID(para);
    frame->getFirstLine()->getCharSet(1)->attrId = Att(u"Liberation Sans", 720);
    std::unique_ptr<CPPTConv> conv = SlideConverter();
    CPPShape shape;
    ASSERT_EQ(conv->convertLineList(frame, &shape), 1);
    EXPECT_EQ(shape.m_pStyleTextProp->charRuns().size(), 3u);
    EXPECT_EQ(shape.m_pStyleTextProp->paraRuns().front()->m_nLineSpacing, -8 * 42);
}

TEST_F(Ppt97ConvTest, TwoSlidesWithoutNotesTakePersistIdsInWritingOrder)
{
    Slides(2);
    TextFrame(1, BRect(1440, 1440, 7200, 2880), {u"first"});
    TextFrame(2, BRect(1440, 1440, 7200, 2880), {u"second"});
    CPPTConv conv(doc);
    std::vector<Record> records;
    const std::string bytes = Written(conv, records);
    ASSERT_FALSE(HasFatalFailure());
    const CPPTPersistDirArray& persist = *conv.persistDirectory();
    ASSERT_EQ(persist.count(), 4u);
    const uint32_t types[] = {1000, 1016, 1006, 1006};
    for (uint32_t i = 0; i < persist.count(); ++i) {
        EXPECT_EQ(persist.at(i).m_nType, types[i]) << i;
        EXPECT_EQ(persist.at(i).m_nIndex, i) << i;
        EXPECT_EQ(Le16(bytes, persist.at(i).m_nOffset + 2), types[i]) << "the persist offset names its record";
    }
    EXPECT_EQ(conv.getLastSlideId(), 257u);
    // Top-level records: exactly the four containers.
    std::vector<uint16_t> top;
    for (const Record& r : records) {
        if (r.depth == 0) {
            top.push_back(r.type);
        }
    }
    EXPECT_EQ(top, (std::vector<uint16_t>{1000, 1016, 1006, 1006}));
    // The slide list's persist atoms: the master 0x80000001, the slides 256 and 257.
    std::vector<uint32_t> slideIds;
    for (const Record& r : records) {
        if (r.type == 1011) {
            slideIds.push_back(Le32(bytes, r.offset + 8 + 12));
        }
    }
    EXPECT_EQ(slideIds, (std::vector<uint32_t>{0x80000001u, 256u, 257u}));
    // The first shape of each slide: base + 4.
    std::vector<uint32_t> firstIds;
    uint32_t container = 0;
    bool taken = false;
    for (const Record& r : records) {
        if (r.depth == 0) {
            container = r.type;
            taken = false;
        }
        if (container == 1006 && r.type == 0xF00A && !taken) {
            const uint32_t flags = Le32(bytes, r.offset + 12);
            if ((flags & (kShapePatriarch | kShapeBackground)) == 0) {
                firstIds.push_back(Le32(bytes, r.offset + 8));
                taken = true;
            }
        }
    }
    EXPECT_EQ(firstIds, (std::vector<uint32_t>{2052, 2308}));
}

TEST_F(Ppt97ConvTest, ADocumentWithoutMastersWritesTheDefaultMaster)
{
    Slides(1);
    CPPTConv conv(doc);
    std::vector<Record> records;
    const std::string bytes = Written(conv, records);
    ASSERT_FALSE(HasFatalFailure());
    uint32_t container = 0;
    std::vector<uint32_t> masterShapeIds;
    std::vector<uint16_t> styles;
    int schemes = 0;
    for (const Record& r : records) {
        if (r.depth == 0) {
            container = r.type;
        }
        if (container != 1016) {
            continue;
        }
        if (r.type == 0xF008) {
            EXPECT_EQ(Le32(bytes, r.offset + 8), 6u) << "shape count";
            EXPECT_EQ(Le32(bytes, r.offset + 12), 1030u) << "current shape id";
        }
        if (r.type == 0xF00A) {
            masterShapeIds.push_back(Le32(bytes, r.offset + 8));
        }
        schemes += r.type == 2032 && r.depth == 1 ? 1 : 0;
        if (r.type == 4003) {
            styles.push_back(r.instance);
        }
    }
    EXPECT_EQ(schemes, 12 + 1);
    EXPECT_EQ(styles, (std::vector<uint16_t>{0, 1, 2, 5, 6, 7, 8}));
    int found = 0;
    for (uint32_t id : masterShapeIds) {
        found += id >= 1026 && id <= 1030 ? 1 : 0;
    }
    EXPECT_EQ(found, 5);
}

TEST_F(Ppt97ConvTest, NotesOnTheSecondSlideTakeTheNotesMasterAndTheirOwnPage)
{
    Slides(2);
    TextFrame(1, BRect(1440, 1440, 7200, 2880), {u"first"});
    SpecialFrame(doc->getEditingPage(2), CFrame::kSlideNotes, BRect(0, 0, 7200, 7200), {u"notes"}, att);
    CPPTConv conv(doc);
    std::vector<Record> records;
    const std::string bytes = Written(conv, records);
    ASSERT_FALSE(HasFatalFailure());
    const CPPTPersistDirArray& persist = *conv.persistDirectory();
    std::vector<uint32_t> types;
    for (uint32_t i = 0; i < persist.count(); ++i) {
        types.push_back(persist.at(i).m_nType);
    }
    EXPECT_EQ(types, (std::vector<uint32_t>{1000, 1016, 1008, 1006, 1006, 1008}));
    for (const Record& r : records) {
        if (r.type == 1001) {
            EXPECT_EQ(Le32(bytes, r.offset + 8 + 24), 3u) << "the document atom names the notes master";
        }
    }
}

TEST_F(Ppt97ConvTest, AStreamThatRefusesWritesFailsTheExport)
{
    Slides(1);
    TextFrame(1, BRect(1440, 1440, 7200, 2880), {u"first"});
    const std::string path = ::testing::TempDir() + "ppt97_conv_read_only";
    if (FILE* f = std::fopen(path.c_str(), "wb"); f != nullptr) {
        std::fclose(f);
    }
    BArray<char> name;
    name.store(path.c_str(), static_cast<uint32_t>(path.size() + 1));
    BDataStream stream(name, "rb");
    CPPTConv conv(doc);
    EXPECT_EQ(conv.createDocumentStreamContents(&stream), 0);
    EXPECT_EQ(conv.createDocumentStreamContents(nullptr), 0);
    std::remove(path.c_str());
}

TEST_F(Ppt97ConvTest, TwoFramesOfOnePictureShareOneStoreEntry)
{
    MakeSlideDocument(11);
    Slides(2);
    // Two small PNGs, one shown twice.
    const std::string hex = wordproc_testing::RunPython(
        "import io\nfrom PIL import Image\n"
        "for colour in ((10, 20, 30), (200, 20, 30)):\n"
        "    out = io.BytesIO()\n    Image.new('RGB', (4, 3), colour).save(out, 'PNG')\n"
        "    print(out.getvalue().hex())\n");
    std::vector<std::string> pictures(1);
    for (size_t i = 0; i + 1 < hex.size(); ++i) {
        if (hex[i] == '\n') {
            pictures.emplace_back();
            continue;
        }
        pictures.back().push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        ++i;
    }
    ASSERT_GE(pictures.size(), 2u);
    std::vector<CImageObject*> frames;
    for (const std::string* bytes : {&pictures[0], &pictures[0], &pictures[1]}) {
        auto* picture = new CImageObject();
        picture->m_nType = CFrame::kRect;
        picture->m_flags[1] |= CImageObject::kPictureFrameBit;
        picture->m_rcFrame = BRect(0, 0, 1440, 1440);
        picture->m_nPageNum = static_cast<int32_t>(frames.size()) + 1 > 2 ? 2 : 1;
        picture->m_pPage = doc->getEditingPage(picture->m_nPageNum);
        BArray<uint8_t> stored;
        ASSERT_NE(stored.store(reinterpret_cast<const uint8_t*>(bytes->data()), static_cast<uint32_t>(bytes->size())),
                  0);
        ASSERT_EQ(picture->replaceImageBytes(stored, 3, doc->imageArray), 1);
        doc->frameList.insertAtTail(picture);
        frames.push_back(picture);
    }
    CPPTConv conv(doc);
    ASSERT_EQ(conv.getPrevSaveDataInfo(), 1);
    ASSERT_EQ(conv.pictures().count(), 2u);
    EXPECT_EQ(conv.pictures()[0]->m_nUseCount, 2);
    EXPECT_EQ(conv.pictures()[1]->m_nUseCount, 1);
    EXPECT_EQ(frames[0]->m_settings.pictureId, 1);
    EXPECT_EQ(frames[1]->m_settings.pictureId, 1);
    EXPECT_EQ(frames[2]->m_settings.pictureId, 2);
    ASSERT_EQ(conv.pictureStore().count(), 2u);
    EXPECT_EQ(conv.pictureStore()[0]->cRef(), 2u);
    EXPECT_EQ(conv.pictureStore()[0]->foDelay(), 0u);
    EXPECT_EQ(conv.pictureStore()[1]->foDelay(), conv.pictureStore()[0]->size()) << "offsets run on";
    // The shape counts of the slides: two frames on the first, one on the last.
    EXPECT_EQ(conv.m_nSavedShapeCount, 3);
    EXPECT_EQ(conv.m_nMaxShapeId, 256 * 2 + 1796 + 1);

    // A second save stores the pictures again, whatever index the first left on the frames.
    CPPTConv again(doc);
    ASSERT_EQ(again.getPrevSaveDataInfo(), 1);
    EXPECT_EQ(again.pictures().count(), 2u);

    // A presentation read from PPTX keeps one entry a frame.
    doc->docType = 20;
    CPPTConv fromPptx(doc);
    ASSERT_EQ(fromPptx.getPrevSaveDataInfo(), 1);
    EXPECT_EQ(fromPptx.pictures().count(), 3u);
}

TEST_F(Ppt97ConvTest, AWriteThatFailsAtAnyStepFailsTheExport)
{
    Slides(2);
    TextFrame(1, BRect(1440, 1440, 7200, 2880), {u"first"});
    SpecialFrame(doc->getEditingPage(2), CFrame::kSlideNotes, BRect(0, 0, 7200, 7200), {u"notes"}, att);
    const std::string path = ::testing::TempDir() + "ppt97_conv_written";
    BArray<char> name;
    name.store(path.c_str(), static_cast<uint32_t>(path.size() + 1));
    int failed = 0;
    for (long n = 1; n < 200; ++n) {
        SCOPED_TRACE(::testing::Message() << "write " << n << " failing");
        int result = -1;
        {
            BDataStream stream(name, "wb");
            CPPTConv conv(doc);
            porting::FailFileCall(porting::FileCall::Write, n);
            result = conv.createDocumentStreamContents(&stream);
        }
        const bool fired = !porting::FileCallFailurePending(porting::FileCall::Write);
        porting::FailFileCall(porting::FileCall::Write, 0);
        if (!fired) {
            EXPECT_EQ(result, 1) << "the run past every write";
            break;
        }
        EXPECT_EQ(result, 0) << "a failed write is never a written stream";
        ++failed;
    }
    EXPECT_GE(failed, 4) << "the document, the master, the notes master, the slides and the notes page";
    std::remove(path.c_str());
}

TEST_F(Ppt97ConvTest, APatternBrushIsStoredAsItsPictureAndNamedByTheFill)
{
    MakeSlideDocument(11);
    Slides(1);
    std::vector<CFrame*> frames;
    for (int pattern : {3, 3, -1}) {
        auto* frame = new CFrame();
        frame->m_nType = CFrame::kRect;
        frame->m_rcFrame = BRect(1440, 1440, 2880, 2880);
        frame->m_nPageNum = 1;
        frame->m_pPage = doc->getEditingPage(1);
        auto* drawing = new CDrawRoundRect();
        drawing->m_Brush.m_nFillType = pattern > 0 ? CBrushObj::kFillPattern : CBrushObj::kFillSolid;
        drawing->m_Brush.m_nPattern = pattern;
        frame->setDrawObj(drawing);
        doc->frameList.insertAtTail(frame);
        frames.push_back(frame);
    }
    std::unique_ptr<CPPTConv> conv = SlideConverter();
    ASSERT_EQ(conv->getPrevSaveDataInfo(), 1);
    ASSERT_EQ(conv->pictures().count(), 1u) << "one pattern, one picture; a solid fill none";
    EXPECT_EQ(conv->pictures()[0]->m_nType, 3) << "PNG";
    EXPECT_EQ(conv->pictures()[0]->m_nUseCount, 2);
    EXPECT_EQ(conv->patternPictureOf(frames[0]), 1);
    EXPECT_EQ(conv->patternPictureOf(frames[1]), 1);
    EXPECT_EQ(conv->patternPictureOf(frames[2]), 0);
    // The fill names its picture.
    std::unique_ptr<CPPShape> shape(conv->convertDrawObject(frames[0]));
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(shape->m_pOPT, nullptr);
    const _FOPTE* blip = shape->m_pOPT->find(390);
    ASSERT_NE(blip, nullptr);
    EXPECT_EQ(blip->value, 1);
}

TEST_F(Ppt97ConvTest, AnEmptyPictureHolderIsWrittenAsARectangleAndLeftAsItWas)
{
    Slides(1);
    std::unique_ptr<CPPTConv> conv = SlideConverter();
    for (int placeholder : {25, 7}) {
        SCOPED_TRACE(placeholder);
        CFrame frame;
        frame.m_nType = CFrame::kRect;
        frame.m_nPlaceholder = placeholder;
        frame.m_rcFrame = BRect(1440, 1440, 2880, 2880);
        std::unique_ptr<CPPShape> shape(conv->convertDrawObject(&frame));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(frame.getDrawObj(), nullptr);
        ASSERT_NE(shape->m_pOPT, nullptr);
        // A frame without a drawing says it has no line; the holder's rectangle has its own.
        const _FOPTE* lineFlags = shape->m_pOPT->find(511);
        ASSERT_NE(lineFlags, nullptr);
        EXPECT_EQ(lineFlags->value == 0x80000, placeholder != 25);
    }
}

TEST_F(Ppt97ConvTest, EveryRefusedRequestFailsTheExportAndLeavesNothing)
{
    Slides(2);
    TextFrame(1, BRect(1440, 1440, 7200, 2880), {u"first", u"line"});
    std::unique_ptr<CFrame> table(
        wordproc_testing::GridTableFrame(doc, doc->getEditingPage(2), 2, 2, 1440, 1440, 2880, 1440));
    table->m_nPageNum = 2;
    doc->frameList.insertAtTail(table.release());
    SpecialFrame(doc->getEditingPage(2), CFrame::kSlideNotes, BRect(0, 0, 7200, 7200), {u"notes"}, att);
    std::unique_ptr<CPPTConv> conv;
    std::unique_ptr<BDataStream> stream;
    int result = -1;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        conv = std::make_unique<CPPTConv>(doc);
        stream = std::make_unique<BDataStream>();
        result = -1;
    };
    sweep.operation = [&] { result = conv->createDocumentStreamContents(stream.get()); };
    sweep.check = [&] { EXPECT_EQ(result, 0) << "a refused request is never a written stream"; };
    sweep.release = [&] {
        conv.reset();
        stream.reset();
    };
    sweep.stride = 7;
    sweep.sample = "Ppt97ConvRefusals";
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 20);
}

}  // namespace ppt97_conv_test
