// The property mapping both ways: a table imported onto a frame and exported again gives
// the same entries for every property the mapping knows, and the cases the format's
// readers rely on (the default fill, dashes, gradients, arrow sizes, WordArt shadows,
// contrast) come out as they should.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ebase/tq_alloc.h"
#include "ole/ms_draw_manager.h"
#include "ole_fixture.h"
#include "rt/mem_pool.h"
#include "ole/ms_draw_mapping.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"

namespace ole_testing {
namespace {

using Entries = std::vector<std::pair<uint16_t, int32_t>>;

class DrawingMapping : public OleTest {
protected:
    // The shape of the table read by a manager with one picture in its store.
    CMSShape* Read(CMSDrawManager& manager, uint16_t type, const Entries& entries, const Bytes& complex = {})
    {
        CMSFBSE entry;
        entry.m_data[0] = kBlipPNG;
        manager.m_blips.Add(entry);
        const Bytes records = Shape(type, 1026, 0, Opt(entries, complex));
        return manager.readmsofbtSpContainer(records.data() + 8, static_cast<uint32_t>(records.size() - 8), nullptr);
    }
};

// The table exported from the frame.
std::unique_ptr<CMSShapeProperty> Exported(CFrame& frame)
{
    auto table = std::make_unique<CMSShapeProperty>();
    char hasText = 0;
    EXPECT_EQ(table->convertZadDrawToMsDraw(&frame, hasText, 0), 1);
    return table;
}

std::string Name(uint16_t id) { return "property " + std::to_string(id & 0x3FFF); }

// A complex array of 16-bit values: count, allocated count, element size, the values.
Bytes ComplexArray(uint16_t count, uint16_t allocated, uint16_t elementSize, std::initializer_list<uint16_t> values)
{
    Bytes out;
    Put16(out, count);
    Put16(out, allocated);
    Put16(out, elementSize);
    for (uint16_t value : values) {
        Put16(out, value);
    }
    return out;
}

struct RoundTrip {
    const char* why;
    int kind;
    uint16_t shapeType;
    bool picture;
    Entries entries;
    Bytes complex = {};
    bool dropShape = false;  // exported as a text frame of its own (without its shape object)
};

TEST_F(DrawingMapping, ImportedThenExportedGivesTheSameProperties)
{
    const Bytes vertices = ComplexArray(3, 3, 0xFFF0, {0, 0, 21600, 0, 10800, 21600});
    const Bytes segments = ComplexArray(6, 7, 2, {0x4000, 0x0002, 0x2001, 0xAA00, 0x6001, 0x8000});
    const Bytes guides = ComplexArray(1, 2, 8, {0x2000, 0x400, 5400, 0});
    const Bytes name = {'a', 0, '.', 0, 'p', 0, 'n', 0, 'g', 0};
    // Segment codes whose kinds the engine shares with others (a line of kind 1, a curve of
    // kind 3, an escape with bits the engine drops) come back as the file gave them.
    const Bytes codes = ComplexArray(6, 7, 2, {0x4000, 0x1002, 0x3001, 0xB302, 0x6001, 0x8000});
    const Bytes sites = ComplexArray(2, 2, 0xFFF0, {0, 10800, 21600, 10800});
    const Bytes directions = ComplexArray(2, 2, 4, {0, 0x5A, 0, 0x10E});
    const Bytes handles =
        ComplexArray(1, 1, 36, {0x2000, 0, 0, 0, 0x100, 0, 0, 0, 0, 0x8000, 0, 0x8000, 0, 0x8000, 0, 0x8000, 0, 0});
    const Bytes textRects = ComplexArray(1, 1, 16, {0, 0, 0, 0, 21600, 0, 21600, 0});
    std::vector<RoundTrip> rows = {
        {"a solid red rectangle with a black 1 pt line, turned 30 degrees",
         CFrame::kRect,
         1,
         false,
         {{4, 30 << 16},
          {384, 0},
          {385, 0x0000FF},
          {447, 0x100010},
          {448, 0},
          {459, 12700},
          {461, 0},
          {462, 0},
          {511, 0x80008}}},
        {"a double dotted line with a half-transparent fill",
         CFrame::kEllipse,
         3,
         false,
         {{384, 0}, {385, 0x00FF00}, {386, 32897}, {448, 0x123456}, {461, 1}, {462, 2}, {511, 0x80008}}},
        {"arrowheads and their sizes",
         CFrame::kLine,
         20,
         false,
         {{448, 0xFF0000}, {464, 2}, {465, 5}, {466, 2}, {467, 1}, {468, 0}, {469, 2}, {511, 0x180008}}},
        {"a linear gradient at -90 degrees, focus 50",
         CFrame::kRect,
         1,
         false,
         {{384, 4}, {385, 0x0000FF}, {387, 0xFFFFFF}, {395, static_cast<int32_t>(0xFFA60000u)}, {396, 50}}},
        {"a gradient at -135 degrees, focus 100", CFrame::kRect, 1, false, {{384, 4}, {395, -135 * 65536}, {396, 100}}},
        {"a gradient from the centre with its two changes", CFrame::kRect, 1, false, {{384, 5}, {397, 0}, {398, 0}}},
        {"no fill", CFrame::kRect, 1, false, {{447, 0x100000}}},
        {"a shadow", CFrame::kRect, 1, false, {{512, 0}, {513, 0x808080}, {517, 25400}, {518, 12700}, {575, 0x20002}}},
        {"wrap distances", CFrame::kRect, 1, false, {{900, 63500}, {901, 31750}, {902, 127000}, {903, 12700}}},
        {"behind the text", CFrame::kRect, 1, false, {{959, 0x200020}}},
        {"anchored in the line", CFrame::kRect, 1, false, {{1343, 0x10001}}},
        {"a picture with its crop, contrast, brightness and names",
         CFrame::kRect,
         75,
         true,
         {{256, 0x1000},
          {257, 0x2000},
          {258, 0x3000},
          {259, 0x4000},
          {0x4000 | 260, 1},
          {0x8000 | 261, 10},
          {264, static_cast<int32_t>(msdraw::ContrastValueOf(40))},
          {265, -30 * 327},
          {319, 0x600000},
          {0xC000 | 897, 10}},
         Join({name, name})},
        {"a text box's insets, wrapping, anchor and flow",
         CFrame::kTextBox,
         1,
         false,
         {{129, 127000}, {130, 6350}, {131, 190500}, {132, 635}, {133, 2}, {135, 1}, {136, 1}},
         {},
         true},
        {"a text box that wraps, anchored at its foot", CFrame::kTextBox, 1, false, {{133, 0}, {135, 2}}, {}, true},
        {"custom geometry",
         CFrame::kTextBox,
         100,
         false,
         {{320, 10},
          {321, 20},
          {322, 21600},
          {323, 21600},
          {0x8000 | 325, static_cast<int32_t>(vertices.size())},
          {0x8000 | 326, static_cast<int32_t>(segments.size())},
          {327, 5400},
          {328, -200},
          {0x8000 | 342, static_cast<int32_t>(guides.size())}},
         Join({vertices, segments, guides})},
        {"custom geometry's limits, handles, connection sites, text rectangles and segment codes",
         CFrame::kTextBox,
         100,
         false,
         {{322, 21600},
          {323, 21600},
          {0x8000 | 325, static_cast<int32_t>(vertices.size())},
          {0x8000 | 326, static_cast<int32_t>(codes.size())},
          {0x8000 | 337, static_cast<int32_t>(sites.size())},
          {0x8000 | 338, static_cast<int32_t>(directions.size())},
          {339, 43200},
          {340, -10},
          {0x8000 | 341, static_cast<int32_t>(handles.size())},
          {0x8000 | 343, static_cast<int32_t>(textRects.size())}},
         Join({vertices, codes, sites, directions, handles, textRects})},
        {"a shape of a diagram", CFrame::kRect, 1, false, {{1280, 0}}},
        {"the extra layout flag", CFrame::kRect, 1, false, {{959, 0x80008}}},
    };
    // Each line dashing and style the engine keeps (dashings 1 and 6, 3 and 8 share theirs).
    for (int32_t dash : {0, 2, 3, 4, 5, 7, 9, 10}) {
        rows.push_back({"a line dashing", CFrame::kRect, 1, false, {{448, 0}, {461, dash % 5}, {462, dash}}});
    }
    for (const RoundTrip& r : rows) {
        SCOPED_TRACE(r.why);
        CMSDrawManager manager;
        CMSShape* shape = Read(manager, r.shapeType, r.entries, r.complex);
        ASSERT_NE(shape, nullptr) << r.why;
        std::unique_ptr<CFrame> frame(NewFrame(r.kind, r.shapeType, r.picture));
        ASSERT_EQ(manager.setDrawAttribute(frame.get(), shape, nullptr), 1) << r.why;
        if (r.dropShape) {
            frame->setShape(nullptr);
        }
        const std::unique_ptr<CMSShapeProperty> out = Exported(*frame);
        for (const auto& [id, value] : r.entries) {
            const _FOPTE* written = out->find(id & 0x3FFF);
            ASSERT_NE(written, nullptr) << r.why << ": " << Name(id);
            const _FOPTE* read = shape->m_pOPT->find(id & 0x3FFF);
            EXPECT_EQ(written->value, read->value) << r.why << ": " << Name(id);
            EXPECT_EQ(written->id, read->id) << r.why << ": " << Name(id);
            uint32_t writtenLength = 0, readLength = 0;
            const uint8_t* writtenData = out->complexOf(*written, writtenLength);
            const uint8_t* readData = shape->m_pOPT->complexOf(*read, readLength);
            ASSERT_EQ(writtenLength, readLength) << r.why << ": " << Name(id);
            EXPECT_EQ(Bytes(writtenData, writtenData + writtenLength), Bytes(readData, readData + readLength))
                << r.why << ": " << Name(id);
        }
    }
}

// The frame's flips go to the shape record's flags, not to the property table.
TEST_F(DrawingMapping, FlipsBecomeTheShapeRecordsFlags)
{
    struct Row {
        Entries entries;
        uint32_t flags;
    } rows[] = {
        {{}, 0},
        {{{62, 1}}, kShapeFlipV},
        {{{63, 1}}, kShapeFlipH},
        {{{62, 1}, {63, 1}}, kShapeFlipV | kShapeFlipH},
        {{{62, 0}, {63, 0}}, 0},
    };
    for (const int kind : {CFrame::kRect, CFrame::kTextBox}) {
        for (const Row& r : rows) {
            CMSDrawManager manager;
            CMSShape* shape = Read(manager, 1, r.entries.empty() ? Entries{{4, 0}} : r.entries);
            ASSERT_NE(shape, nullptr);
            std::unique_ptr<CFrame> frame(NewFrame(kind, 1));
            ASSERT_EQ(manager.setDrawAttribute(frame.get(), shape, nullptr), 1);
            EXPECT_EQ(CMSShapeProperty::getShapeFlipFlags(frame.get()), r.flags) << "kind " << kind;
            const std::unique_ptr<CMSShapeProperty> out = Exported(*frame);
            EXPECT_EQ(out->find(62), nullptr);
            EXPECT_EQ(out->find(63), nullptr);
        }
    }
    EXPECT_EQ(CMSShapeProperty::getShapeFlipFlags(nullptr), 0u);
    CFrame bare;
    bare.m_nType = CFrame::kTextBox;
    EXPECT_EQ(CMSShapeProperty::getShapeFlipFlags(&bare), 0u) << "a frame without a drawing has no flips";
}

// A text box marked to have no insets writes none, whatever its insets; an unmarked one
// writes those that differ from the defaults. An empty handle array is no geometry.
TEST_F(DrawingMapping, MarksAndKeptGeometryShapeTheExport)
{
    for (const uint8_t noInset : {0, 1}) {
        std::unique_ptr<CFrame> frame(NewFrame(CFrame::kTextBox, 1));
        frame->m_rcInner = BRect(200, 100, 300, 50);
        frame->m_drawingMarks.noInset = noInset;
        frame->setShape(nullptr);
        const std::unique_ptr<CMSShapeProperty> out = Exported(*frame);
        for (uint16_t id = 129; id <= 132; ++id) {
            EXPECT_EQ(out->find(id) != nullptr, noInset == 0) << Name(id) << ", no inset " << int{noInset};
        }
    }
    std::unique_ptr<CFrame> frame(NewFrame(CFrame::kTextBox, 100));
    void* block = TqMalloc(sizeof(BArray<uint8_t>));
    ASSERT_NE(block, nullptr);
    ASSERT_NE(frame->getShape()->geometryAtts.Add({msdraw::kGeometryAdjustHandles, new (block) BArray<uint8_t>()}),
              nullptr);
    CMSShapeProperty out;
    char hasText = 0;
    EXPECT_EQ(out.convertZadDrawToMsDraw(frame.get(), hasText, 0), 0);
}

// A floating frame's references (page, margin, paragraph, line, column) written as the
// relations readers place it by: the column's was written as the page's, and a reader moved
// the frame across the page by the margin.
TEST_F(DrawingMapping, AFramesReferencesAreWrittenAsTheirRelations)
{
    constexpr struct {
        uint8_t reference;
        int32_t relation;
    } kCases[] = {{0, 1}, {1, 0}, {2, 2}, {3, 3}, {4, 2}, {9, 2}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(int{c.reference});
        std::unique_ptr<CFrame> frame(NewFrame(CFrame::kTextBox, 1));
        frame->m_nHorzRel = frame->m_nVertRel = c.reference;
        const std::unique_ptr<CMSShapeProperty> out = Exported(*frame);
        for (uint16_t id : {912, 914}) {
            const _FOPTE* relation = out->find(id);
            ASSERT_NE(relation, nullptr) << id;
            EXPECT_EQ(relation->value, c.relation) << id;
        }
    }
}

// A text box grows to its text only when its frame does: one of a fixed height written as
// growing was shrunk by a reader to its one line.
TEST_F(DrawingMapping, ATextBoxFitsItsShapeToItsTextOnlyWhenItsFrameGrows)
{
    constexpr uint8_t kHeightFollowsText = 0x10;
    for (const bool grows : {false, true}) {
        std::unique_ptr<CFrame> frame(NewFrame(CFrame::kTextBox, 1));
        frame->m_flags[1] = static_cast<uint8_t>(grows ? frame->m_flags[1] | kHeightFollowsText
                                                       : frame->m_flags[1] & ~kHeightFollowsText);
        frame->setShape(nullptr);
        const std::unique_ptr<CMSShapeProperty> out = Exported(*frame);
        const _FOPTE* flags = out->find(191);
        ASSERT_NE(flags, nullptr) << "grows " << grows;
        EXPECT_EQ(flags->value, grows ? 0x20012 : 0x20010) << "the fit bit with its use bit";
    }
}

TEST_F(DrawingMapping, ContrastComesBackAsItWasRead)
{
    // Every contrast the import gives (positive ones are even) is written so that it reads
    // the same; an odd one written by the editor comes back as the next even one.
    for (int32_t contrast = -100; contrast <= 100; ++contrast) {
        const int32_t expected = contrast > 0 && contrast % 2 != 0 ? contrast + 1 : contrast;
        EXPECT_EQ(msdraw::ContrastOf(msdraw::ContrastValueOf(contrast)), expected) << contrast;
    }
    // Through a picture frame: the value of a file, read, written, read.
    for (uint32_t value : {0u, 30000u, 65535u, 65536u, 70000u, 131072u, 655360u, 0x7FFFFFFFu}) {
        CMSDrawManager manager;
        CMSFBSE entry;
        manager.m_blips.Add(entry);
        const Bytes records = Shape(75, 1026, 0, Opt({{0x4000 | 260, 1}, {264, static_cast<int32_t>(value)}}));
        CMSShape* shape =
            manager.readmsofbtSpContainer(records.data() + 8, static_cast<uint32_t>(records.size() - 8), nullptr);
        std::unique_ptr<CFrame> frame(NewFrame(CFrame::kRect, 75, true));
        manager.setDrawAttribute(frame.get(), shape, nullptr);
        const int32_t read = static_cast<CImageObject*>(frame.get())->m_settings.contrast;
        const std::unique_ptr<CMSShapeProperty> out = Exported(*frame);
        ASSERT_NE(out->find(264), nullptr);
        EXPECT_EQ(msdraw::ContrastOf(static_cast<uint32_t>(out->find(264)->value)), read) << value;
        // Positive contrasts are no longer one constant.
        if (read > 0) {
            EXPECT_NE(static_cast<uint32_t>(out->find(264)->value), 51u * 65536u) << value;
        }
    }
}

TEST_F(DrawingMapping, ImportCasesTheReadersRelyOn)
{
    // A rectangle without properties: no fill for document kind 11, solid for others.
    for (int32_t kind : {11, 0}) {
        CMSDrawManager manager;
        manager.m_nDocKind = kind;
        const Bytes records = Shape(1, 1026, 0);
        CMSShape* shape =
            manager.readmsofbtSpContainer(records.data() + 8, static_cast<uint32_t>(records.size() - 8), nullptr);
        std::unique_ptr<CFrame> frame(NewFrame(CFrame::kRect, 1));
        frame->getDrawObj()->m_Brush.m_nFillType = 9;
        ASSERT_EQ(manager.setDrawAttribute(frame.get(), shape, nullptr), 1);
        EXPECT_EQ(frame->getDrawObj()->m_Brush.m_nFillType, kind == 11 ? 0 : 1) << kind;
    }
    const struct {
        const char* why;
        int kind;
        uint16_t type;
        Entries entries;
        std::function<void(CFrame&)> check;
    } rows[] = {
        {"line dashing 6 gives dash 4",
         CFrame::kRect,
         1,
         {{462, 6}},
         [](CFrame& f) { EXPECT_EQ(f.getDrawObj()->m_Pen.m_nLineStyle, 4); }},
        {"line dashing 1 gives dash 4 too",
         CFrame::kRect,
         1,
         {{462, 1}},
         [](CFrame& f) { EXPECT_EQ(f.getDrawObj()->m_Pen.m_nLineStyle, 4); }},
        {"a fill angle of -90 degrees with focus 50 gives gradient kind 5",
         CFrame::kRect,
         1,
         {{384, 4}, {395, static_cast<int32_t>(0xFFA60000u)}, {396, 50}},
         [](CFrame& f) {
             EXPECT_EQ(f.getDrawObj()->m_Brush.m_nFillType, CBrushObj::kFillGradient);
             EXPECT_EQ(f.getDrawObj()->m_Brush.m_nGradient, 5);
         }},
        {"arrow width 2 and length 1 give size 8",
         CFrame::kLine,
         20,
         {{464, 1}, {466, 2}, {467, 1}},
         [](CFrame& f) { EXPECT_EQ(f.getDrawObj()->m_Pen.getStartArrowSizeIndex(), 8); }},
        {"a WordArt shadow's offset y of 1725 gives 3 and leaves x",
         CFrame::kTextBox,
         136,
         {{512, 0}, {518, 1725}, {575, 0x20002}},
         [](CFrame& f) {
             ASSERT_NE(f.getShape()->m_pShadow, nullptr);
             EXPECT_EQ(f.getShape()->m_pShadow->m_nOffsetY, 3);
             EXPECT_EQ(f.getShape()->m_pShadow->m_nOffsetX, CShadowObj::kDefaultImportedOffset);
         }},
        {"a shadow never switched on is none",
         CFrame::kRect,
         1,
         {{512, 0}, {517, 25400}},
         [](CFrame& f) { EXPECT_EQ(f.getDrawObj()->m_pShadow, nullptr); }},
        {"a picture frame without a line set has none",
         CFrame::kRect,
         75,
         {{385, 0}},
         [](CFrame& f) {
             EXPECT_EQ(f.getDrawObj()->m_Pen.m_nLineStyle, 0);
             EXPECT_EQ(f.getDrawObj()->m_Pen.m_nColor, CDrawObj::kNoColour);
             EXPECT_EQ(f.getDrawObj()->m_Pen.m_nWidth, 15);
         }},
        {"line flags without the line bits draw none",
         CFrame::kRect,
         1,
         {{448, 0}, {511, 0x80000}},
         [](CFrame& f) { EXPECT_EQ(f.getDrawObj()->m_Pen.m_nLineStyle, 0); }},
        {"a washed-out picture loses the fixed contrast and brightness",
         CFrame::kRect,
         75,
         {{0x4000 | 260, 1}, {264, static_cast<int32_t>(msdraw::ContrastValueOf(-70))}, {265, 70 * 327}, {319, 0x4}},
         [](CFrame& f) {
             const CPictureSettings& s = static_cast<CImageObject&>(f).m_settings;
             EXPECT_EQ(s.contrast, 0);
             EXPECT_EQ(s.brightness, 0);
         }},
    };
    for (const auto& r : rows) {
        CMSDrawManager manager;
        CMSShape* shape = Read(manager, r.type, r.entries);
        ASSERT_NE(shape, nullptr) << r.why;
        std::unique_ptr<CFrame> frame(NewFrame(r.kind, r.type, r.type == 75));
        ASSERT_EQ(manager.setDrawAttribute(frame.get(), shape, nullptr), 1) << r.why;
        SCOPED_TRACE(r.why);
        r.check(*frame);
    }
}

TEST_F(DrawingMapping, WrittenTablesHoldTheirEntriesThenTheirComplexData)
{
    CMSShapeProperty plain;
    plain.AddData(448, 0, 0, 0x0000FF);
    plain.AddData(384, 0, 0, 0);
    plain.AddData(4, 0, 0, 5 << 16);
    uint32_t length = 0;
    std::unique_ptr<uint8_t, decltype(&TqFree)> bytes(plain.writeData(length), &TqFree);
    ASSERT_EQ(length, 18u);  // 6 bytes an entry, no complex data
    // The sets in order: transform, fill, line.
    EXPECT_EQ(TqUtil::getShort(bytes.get(), 0), 4);
    EXPECT_EQ(TqUtil::getShort(bytes.get(), 6), 384);
    EXPECT_EQ(TqUtil::getShort(bytes.get(), 12), 448);
    EXPECT_EQ(TqUtil::getInt(bytes.get(), 14), 0x0000FF);

    CMSShapeProperty withName;
    const uint8_t name[] = {'x', 0, 'y', 0};
    withName.AddComplex(261, 0, name, sizeof(name));
    withName.AddData(260, 1, 0, 3);
    std::unique_ptr<uint8_t, decltype(&TqFree)> named(withName.writeData(length), &TqFree);
    ASSERT_EQ(length, 16u);
    EXPECT_EQ(static_cast<uint16_t>(TqUtil::getShort(named.get(), 0)), 0x8000 | 261);
    EXPECT_EQ(static_cast<uint16_t>(TqUtil::getShort(named.get(), 6)), 0x4000 | 260);
    EXPECT_EQ(Bytes(named.get() + 12, named.get() + 16), Bytes(name, name + 4));
    // Read back, the complex entry finds its data.
    CMSShapeProperty read;
    ASSERT_EQ(read.setTable(named.get(), length, 2), 1);
    uint32_t held = 0;
    const uint8_t* data = read.complexOf(*read.find(261), held);
    ASSERT_EQ(held, 4u);
    EXPECT_EQ(Bytes(data, data + held), Bytes(name, name + 4));
}

TEST_F(DrawingMapping, ShapeTypesOfFrames)
{
    const struct {
        int kind;
        int shapeType;  // of the frame's shape object; -1 for none
        bool picture;
        int16_t expected;
    } rows[] = {
        {CFrame::kLine, -1, false, 20},     {CFrame::kRect, -1, false, 1},   {CFrame::kRect, -1, true, 75},
        {CFrame::kEllipse, -1, false, 3},   {CFrame::kPie, -1, false, 3},    {CFrame::kPoly, -1, false, 0},
        {CFrame::kArc, -1, false, 19},      {CFrame::kTextBox, 5, false, 5}, {CFrame::kTextBox, 202, false, 202},
        {CFrame::kTextBox, -1, false, 202}, {CFrame::kCell, -1, false, 1},   {CFrame::kTextBox, 100, false, 0},
    };
    for (const auto& r : rows) {
        std::unique_ptr<CFrame> frame(NewFrame(r.kind, r.shapeType > 0 ? r.shapeType : 1, r.picture));
        if (r.shapeType < 0 && !CFrame::isDrawObjType(r.kind)) {
            frame->setShape(nullptr);
        }
        EXPECT_EQ(CMSShapeProperty::getShapeType(frame.get()), r.expected) << r.kind << " " << r.shapeType;
    }
}

}  // namespace
}  // namespace ole_testing
