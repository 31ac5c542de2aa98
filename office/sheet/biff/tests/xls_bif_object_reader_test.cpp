// The drawing records of Excel 97 sheets: the OfficeArt walk into shape settings, the
// picture store, geometry, colours, pens and brushes, and records whose counts and sizes
// claim more than they hold.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "sheetbiff/xls_bif_object_reader.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetshapes/xls_shape.h"
#include "sheetshapes/xls_shape_scribble.h"
#include "sheet_text.h"

namespace {

using SheetDrawingRecords = base_testing::EngineBase;
using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, int v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes& b, int64_t v)
{
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// An OfficeArt record; `length` overrides the header's length (-1: the payload's).
Bytes Rec(int version, int instance, int type, const Bytes& payload, int64_t length = -1)
{
    Bytes b;
    Put16(b, version | instance << 4);
    Put16(b, type);
    Put32(b, length >= 0 ? length : static_cast<int64_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts) {
        b.insert(b.end(), p.begin(), p.end());
    }
    return b;
}

Bytes Shape(int type, int flags, int spid = 1025)
{
    Bytes p;
    Put32(p, spid);
    Put32(p, flags);
    return Rec(2, type, 0xF00A, p);
}

struct Property {
    int id;
    int64_t value;
    Bytes complex;  // for complex properties; the value is its size unless given
};

Bytes Properties(const std::vector<Property>& props)
{
    Bytes table, data;
    for (const Property& p : props) {
        const bool complex = !p.complex.empty() || p.id & 0x8000;
        Put16(table, p.id | (complex ? 0x8000 : 0));
        Put32(table, complex && p.value == 0 ? static_cast<int64_t>(p.complex.size()) : p.value);
        data.insert(data.end(), p.complex.begin(), p.complex.end());
    }
    return Rec(3, static_cast<int>(props.size()), 0xF00B, Cat({table, data}));
}

Bytes ClientAnchor(int col1, int dx1, int row1, int dy1, int col2, int dx2, int row2, int dy2)
{
    Bytes p;
    Put16(p, 0);
    for (int v : {col1, dx1, row1, dy1, col2, dx2, row2, dy2}) {
        Put16(p, v);
    }
    return Rec(0, 0, 0xF010, p);
}

Bytes ShapeContainer(const Bytes& content) { return Rec(15, 0, 0xF004, content); }

Bytes Array(int count, int elementSize, const Bytes& elements)
{
    Bytes b;
    Put16(b, count);
    Put16(b, count);
    Put16(b, elementSize);
    b.insert(b.end(), elements.begin(), elements.end());
    return b;
}

Bytes Utf16(const std::string& text)
{
    Bytes b;
    for (char c : text) {
        Put16(b, static_cast<uint8_t>(c));
    }
    return b;
}

// A picture-store entry holding one embedded picture record.
Bytes PictureEntry(int instance, const Bytes& picture, int64_t declaredSize = -1, int headerBytes = 17)
{
    Bytes blip(static_cast<size_t>(headerBytes), 0xAB);
    blip.insert(blip.end(), picture.begin(), picture.end());
    Bytes embedded = Rec(0, instance, 0xF01E, blip);
    Bytes entry = {6, 6};
    entry.resize(2 + 16, 0);
    Put16(entry, 0xFF);
    Put32(entry, declaredSize >= 0 ? declaredSize : static_cast<int64_t>(embedded.size()));
    Put32(entry, 3);  // reference count
    Put32(entry, 0);  // delay offset
    entry.push_back(0);
    entry.push_back(0);  // name length
    entry.push_back(0);
    entry.push_back(0);
    entry.insert(entry.end(), embedded.begin(), embedded.end());
    return Rec(2, 6, 0xF007, entry);
}

struct Walk {
    xlsBook book;
    xlsBifObjectReader reader{nullptr, nullptr};
    void run(const Bytes& data) { reader.readMSODrawing(data.data(), static_cast<int>(data.size()), &book); }
};

TEST_F(SheetDrawingRecords, AShapeContainerGivesTypeAnchorFillAndLine)
{
    Walk w;
    w.run(
        ShapeContainer(Cat({Shape(1, 0x0A00 | 0x40),
                            Properties({{4, 45 << 16, {}}, {385, 0x0000FF, {}}, {459, 12700, {}}, {448, 0x00FF00, {}}}),
                            ClientAnchor(1, 100, 2, 50, 4, 0, 6, 128)})));
    EXPECT_EQ(w.reader.getShapeType(), 1);
    EXPECT_EQ(w.reader.getShapeID(), 1025);
    EXPECT_EQ(w.reader.getRotation(), 45);
    EXPECT_EQ(w.reader.getQuadrant(), 1);
    ASSERT_TRUE(w.reader.hasClientAnchor());
    const xlsPosRange& a = w.reader.getClientAnchor();
    EXPECT_EQ(a.getCol1(), 1);
    EXPECT_EQ(a.getRow1(), 2);
    EXPECT_EQ(a.getCol2(), 4);
    EXPECT_EQ(a.getRow2(), 6);
    EXPECT_EQ(a.m_left, 100);
    EXPECT_EQ(a.m_bottom, 128);
    xlsPen pen;
    w.reader.getPen(&pen);
    EXPECT_EQ(pen.getWeight(), 20);
    EXPECT_EQ(pen.getStyle(), xlsPen::kSolid);
    EXPECT_EQ(w.book.getPalette()->getRGB(pen.getColor()), 0x00FF00);
    xlsBrush brush;
    w.reader.getBrush(&brush, true);
    EXPECT_EQ(brush.getPattern(), 1);
    EXPECT_EQ(w.book.getPalette()->getRGB(brush.getFillColor()), 0xFF0000);  // red, low byte in the file
    EXPECT_FALSE(w.reader.wasCut());
}

TEST_F(SheetDrawingRecords, DefaultStylesOfPicturesAndOtherShapes)
{
    struct Case {
        int type;
        int fill;
        int dashing;
    } cases[] = {{75, -1, -1}, {1, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Walk w;
        w.run(ShapeContainer(Shape(c.type, 0x0A00)));
        EXPECT_EQ(w.reader.getFillType(), c.fill);
        EXPECT_EQ(w.reader.getDashing(), c.dashing);
        xlsBrush brush;
        w.reader.getBrush(&brush, true);
        EXPECT_EQ(brush.getPattern(), c.fill == -1 ? 0 : 1);
        xlsPen pen;
        w.reader.getPen(&pen);
        EXPECT_EQ(pen.getStyle(), c.dashing == -1 ? xlsPen::kNoLine : xlsPen::kSolid);
        EXPECT_EQ(pen.getWeight(), 15);  // 9525 EMU, 0.75 points
    }
    Walk group;
    group.run(ShapeContainer(Shape(0, 0x0A01)));
    EXPECT_EQ(group.reader.getShapeType(), 209);
    Walk plain;
    plain.run(ShapeContainer(Shape(100, 0x0A00)));
    EXPECT_EQ(plain.reader.getShapeType(), 206);
}

TEST_F(SheetDrawingRecords, PictureStoreEntriesKeepTheirPlaces)
{
    const Bytes png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    Bytes shortEntry(36, 0);
    Walk w;
    w.run(Rec(15, 0, 0xF000,
              Cat({Rec(15, 2, 0xF001,
                       Cat({Rec(2, 6, 0xF007, shortEntry), PictureEntry(0x6E1, png, -1, 33), PictureEntry(0x6E0, png),
                            // Sizes past the entry leave the slot empty.
                            PictureEntry(0x6E0, png, 0x7FFFFFF0), PictureEntry(0x6E0, png, 0xFFFFFFFF)}))})));
    ASSERT_EQ(w.book.getImageCount(), 5);
    EXPECT_EQ(w.book.getImage(0)->m_bytes.size(), 0u);
    for (int i : {1, 2}) {
        const xlsImageStruct* image = w.book.getImage(i);
        EXPECT_EQ(image->m_kind, 0x6E0);
        EXPECT_EQ(image->m_refCount, 3);
        ASSERT_EQ(image->m_bytes.size(), png.size());
        EXPECT_EQ(std::memcmp(image->m_bytes.data(), png.data(), png.size()), 0);
    }
    for (int i : {3, 4}) {
        EXPECT_EQ(w.book.getImage(i)->m_bytes.size(), 0u);
        EXPECT_EQ(w.book.getImage(i)->m_kind, 0);
    }
}

TEST_F(SheetDrawingRecords, SegmentsBecomeMergedCommands)
{
    Bytes vertices;
    for (int v : {0, 0, 100, 0, 100, 100, 0, 100}) {
        Put16(vertices, v);
    }
    Bytes segments;
    for (int s : {0x4000, 0x0001, 0x0001, 0x0001, 0x6001, 0x8000}) {
        Put16(segments, s);
    }
    Walk w;
    w.run(ShapeContainer(
        Cat({Shape(0, 0x0A00), Properties({{325, 0, Array(4, 4, vertices)}, {326, 0, Array(6, 2, segments)}})})));
    BArray<_tagShapeProperty>* geometry = w.reader.getShapeProperty();
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(geometry->count(), 3u);
    EXPECT_EQ((*geometry)[0].type, 1);
    auto* read = reinterpret_cast<BArray<_tagShapeVertices>*>((*geometry)[1].value);
    ASSERT_EQ(read->count(), 4u);
    EXPECT_EQ((*read)[2].x, 100);
    EXPECT_EQ((*read)[2].y, 100);
    auto* commands = reinterpret_cast<BArray<_tagShapeSegment>*>((*geometry)[2].value);
    const int expected[][2] = {{4, 1}, {1, 3}, {16, 0}, {17, 0}};
    ASSERT_EQ(commands->count(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ((*commands)[i].kind, expected[i][0]) << i;
        EXPECT_EQ((*commands)[i].count, expected[i][1]) << i;
    }
    EXPECT_EQ(w.reader.getShapeProperty(), nullptr);  // handed over once
    // A deep copy: its arrays are its own.
    BArray<_tagShapeProperty>* copy = xlsBifObjectReader::copyGeometryAtts(geometry);
    ASSERT_EQ(copy->count(), 3u);
    EXPECT_NE((*copy)[1].value, (*geometry)[1].value);
    xlsBifObjectReader::freeGeometryAtts(geometry);
    EXPECT_EQ(reinterpret_cast<BArray<_tagShapeSegment>*>((*copy)[2].value)->count(), 4u);
    xlsBifObjectReader::freeGeometryAtts(copy);
}

// Counts and sizes that claim more than the record holds.
TEST_F(SheetDrawingRecords, CountsAndSizesAreBoundedByTheData)
{
    Bytes twoVertices;
    for (int v : {1, 2, 3, 4}) {
        Put16(twoVertices, v);
    }
    Bytes oneSegment;
    Put16(oneSegment, 0x0001);
    Bytes oneGuide;
    for (int v : {0x2000, 1, 2, 3}) {
        Put16(oneGuide, v);
    }
    Walk w;
    w.run(ShapeContainer(Cat({Shape(0, 0x0A00), Properties({{325, 0, Array(60000, 4, twoVertices)},
                                                            {326, 0, Array(40000, 2, oneSegment)},
                                                            {342, 0, Array(30000, 8, oneGuide)}})})));
    BArray<_tagShapeProperty>* geometry = w.reader.getShapeProperty();
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(geometry->count(), 4u);
    EXPECT_EQ(reinterpret_cast<BArray<_tagShapeVertices>*>((*geometry)[1].value)->count(), 2u);
    EXPECT_EQ(reinterpret_cast<BArray<_tagShapeSegment>*>((*geometry)[2].value)->count(), 1u);
    EXPECT_EQ(reinterpret_cast<BArray<_tagCSCalculation>*>((*geometry)[3].value)->count(), 1u);
    xlsBifObjectReader::freeGeometryAtts(geometry);

    // A complex property longer than the record: neither it nor the data after it is read,
    // while the simple values of the table are.
    Walk big;
    big.run(ShapeContainer(Cat({Shape(1, 0x0A00), Properties({{896 | 0x8000, 1000, Utf16("AB")}, {385, 0x00FF00, {}}}),
                                ClientAnchor(3, 0, 4, 0, 5, 0, 6, 0)})));
    EXPECT_EQ(Utf8(big.reader.getShapeName()), "");
    xlsBrush brush;
    big.reader.getBrush(&brush, true);
    EXPECT_EQ(big.book.getPalette()->getRGB(brush.getFillColor()), 0x00FF00);
    EXPECT_TRUE(big.reader.hasClientAnchor());  // the next record starts at its place

    // A table whose count claims more entries than the record holds.
    Walk many;
    Bytes table = Properties({{385, 0x0000FF, {}}});
    table[0] = 0xF3;  // version 3, 4095 properties
    table[1] = 0xFF;
    many.run(ShapeContainer(Cat({Shape(1, 0x0A00), table, ClientAnchor(7, 0, 8, 0, 9, 0, 10, 0)})));
    EXPECT_EQ(many.reader.getClientAnchor().getCol1(), 7);
}

// Arrays whose size leaves their 6-byte header out (LibreOffice writes vertices so): every
// element is read, and the complex data after them still lines up.
TEST_F(SheetDrawingRecords, ArraysSizedWithoutTheirHeaderAreReadWhole)
{
    Bytes threeVertices;
    for (int v : {0, 0, 100, 0, 100, 50}) {
        Put32(threeVertices, v);
    }
    Bytes twoSegments;
    Put16(twoSegments, 0x4000);
    Put16(twoSegments, 0x0002);
    Walk w;
    w.run(ShapeContainer(Cat({Shape(0, 0x0A00), Properties({{325, 3 * 8, Array(3, 8, threeVertices)},
                                                            {326, 2 * 2, Array(2, 2, twoSegments)},
                                                            {896, 0, Utf16("s1")}})})));
    BArray<_tagShapeProperty>* geometry = w.reader.getShapeProperty();
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(geometry->count(), 3u);
    const auto* vertices = reinterpret_cast<BArray<_tagShapeVertices>*>((*geometry)[1].value);
    ASSERT_EQ(vertices->count(), 3u);
    EXPECT_EQ((*vertices)[2].y, 50);
    EXPECT_EQ(reinterpret_cast<BArray<_tagShapeSegment>*>((*geometry)[2].value)->count(), 2u);
    EXPECT_EQ(Utf8(w.reader.getShapeName()), "s1");
    xlsBifObjectReader::freeGeometryAtts(geometry);
}

// Handles, text rectangles, connection sites and their directions are kept whole, header
// and elements, for a save to write again, whether their size counts the header or not; an
// array whose header claims other than its bytes is not kept, so that a save never writes a
// claim of bytes it lacks. Other arrays and properties are not kept.
TEST_F(SheetDrawingRecords, GeometryArraysASaveNeedsAreKeptWhole)
{
    Bytes rectangle;
    for (int v : {0, 0, 21600, 21600}) {
        Put32(rectangle, v);
    }
    Bytes site;
    Put32(site, 10800);
    Put32(site, 0);
    struct Case {
        int id;
        int size;
        Bytes data;
        bool kept;
    } cases[] = {
        {0x0157, 16, Array(1, 16, rectangle), true},     // the elements' size alone
        {0x0157, 22, Array(1, 16, rectangle), true},     // with the header
        {0x0151, 8, Array(1, 8, site), true},            // a connection site
        {0x0152, 2, Array(1, 2, {4, 0}), true},          // its direction
        {0x0155, 36, Array(1, 36, Bytes(36, 0)), true},  // a handle
        {0x0157, 22, Array(2, 16, rectangle), false},    // claims two rectangles, holds one
        {0x0157, 4, {1, 0, 1, 0}, false},                // shorter than a header
        {0x0156, 14, Array(1, 8, Bytes(8, 0)), false},   // guides are the shape's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SCOPED_TRACE(c.size);
        Walk w;
        w.run(ShapeContainer(Cat({Shape(0, 0x0A00), Properties({{c.id, c.size, c.data}})})));
        const std::vector<xlsShape::KeptGeometryArray> kept = w.reader.takeKeptGeometryArrays();
        ASSERT_EQ(kept.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(kept[0].propertyId, c.id);
            EXPECT_EQ(kept[0].bytes, c.data);
        }
        xlsBifObjectReader::freeGeometryAtts(w.reader.getShapeProperty());
    }
}

TEST_F(SheetDrawingRecords, AGroupLongerThanItsParentEndsTheWalk)
{
    // The patriarch holds 100 bytes; the nested group claims 5000.
    Walk w;
    w.run(Cat({Rec(15, 0, 0xF002, {}, 6000), Rec(15, 0, 0xF003, {}, 100), Rec(15, 0, 0xF003, {}, 5000),
               ShapeContainer(Shape(1, 0x0A02))}));
    EXPECT_TRUE(w.reader.wasCut());
    EXPECT_FALSE(w.reader.hasShape());
    for (int64_t left : w.reader.getGroupRemaining()) {
        EXPECT_GE(left, -1);
        EXPECT_NE(left, 100 - 5008);
    }
    // A group that fits is followed into its children.
    Walk fits;
    fits.run(Cat({Rec(15, 0, 0xF003, {}, 200), Rec(15, 0, 0xF003, {}, 100), ShapeContainer(Shape(1, 0x0A02))}));
    EXPECT_FALSE(fits.reader.wasCut());
    EXPECT_TRUE(fits.reader.hasShape());
    EXPECT_TRUE(fits.reader.isChild());
}

TEST_F(SheetDrawingRecords, ColoursOfEveryKind)
{
    Walk w;
    w.run(ShapeContainer(Shape(1, 0x0A00)));
    struct Case {
        int32_t colour;
        int32_t fallback;
        int expected;
    } cases[] = {
        {0x08000005, 1, 1}, {0x0800000C, 1, 12},         {0x08000050, 0xFFFFFF, 1},
        {0x08000050, 0, 0}, {0x01000017, 0, 0x01000017}, {0x20000000, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.reader.getColor(c.colour, c.fallback), c.expected) << std::hex << c.colour;
    }
    // An RGB value answers the nearest palette entry: white is 9 in the default palette.
    EXPECT_EQ(w.book.getPalette()->getRGB(w.reader.getColor(0xFFFFFF, 0)), 0xFFFFFF);
}

TEST_F(SheetDrawingRecords, ArrowHeadsAndTheirSizes)
{
    Walk w;
    w.run(ShapeContainer(Cat({Shape(20, 0x0A00), Properties({{465, 1, {}}, {468, 2, {}}, {469, 0, {}}})})));
    std::unique_ptr<xlsDrawArrow> arrow(w.reader.getArrow());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getStartKind(), 0);
    EXPECT_EQ(arrow->getEndKind(), 1);
    EXPECT_EQ(arrow->getEndSize(), 2 * 3 + 0);
    Walk none;
    none.run(ShapeContainer(Shape(20, 0x0A00)));
    EXPECT_EQ(none.reader.getArrow(), nullptr);
}

// The walk through a sheet: MSODRAWING records, then OBJ records making the objects.
// An OBJ record of one object: its common subrecord and the end.
using biff_testing::ObjRecord;

TEST_F(SheetDrawingRecords, ASheetsDrawingRecordsBecomeItsShapes)
{
    Bytes first = Cat({Rec(15, 0, 0xF002, {}, 400), Rec(0, 1, 0xF008, Bytes(8, 0)), Rec(15, 0, 0xF003, {}, 300),
                       ShapeContainer(Cat({Rec(1, 0, 0xF009, Bytes(16, 0)), Shape(0, 0x05, 1024)})),
                       ShapeContainer(Cat({Shape(5, 0x0A00, 1025), Properties({{327, 5400, {}}}),
                                           ClientAnchor(1, 0, 1, 0, 3, 512, 4, 128)}))});
    Bytes second = ShapeContainer(Cat({Shape(3, 0x0A00, 1026), ClientAnchor(5, 0, 6, 0, 7, 0, 9, 0)}));
    std::vector<uint8_t> image = biff_testing::Workbook([](Bytes&) {},
                                                        [&](Bytes& s) {
                                                            biff_testing::Record(s, 0x00EC, first);
                                                            biff_testing::Record(s, 0x005D, ObjRecord(2, 1));
                                                            biff_testing::Record(s, 0x00EC, second);
                                                            biff_testing::Record(s, 0x005D, ObjRecord(3, 2));
                                                        });
    biff_testing::LoadedBook loaded(image);
    ASSERT_EQ(loaded.result, 1);
    xlsGRObjList* list = loaded.sheet()->getObjList();
    ASSERT_EQ(list->getCount(), 2);
    xlsGRObject* round = loaded.sheet()->getGRObject(1);
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->getShapeType(), 5);
    EXPECT_EQ(round->getAnchor().getCol2(), 3);
    EXPECT_EQ(round->getAnchor().m_right, 512);
    auto* shape = dynamic_cast<xlsShape*>(round);
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->hasAdjustValue(0));
    xlsGRObject* oval = loaded.sheet()->getGRObject(2);
    ASSERT_NE(oval, nullptr);
    EXPECT_EQ(oval->getShapeType(), 3);
    EXPECT_EQ(oval->getAnchor().getRow2(), 9);
}

// Column C four times as wide as the other columns and row 5 four times as tall.
void UnevenCells(Bytes& sheet)
{
    // COLINFO: first and last column, width in 256ths of a character, format, options, reserved.
    for (const auto& [from, to, width] : {std::array<int, 3>{0, 1, 2560}, {2, 2, 10240}, {3, 20, 2560}}) {
        Bytes info;
        for (int v : {from, to, width, 15, 0, 0}) {
            Put16(info, v);
        }
        biff_testing::Record(sheet, 0x007D, info);
    }
    // DEFAULTROWHEIGHT of its own (300 twips), then ROW: number, first and last column,
    // height, reserved; options (a height of its own).
    biff_testing::Record(sheet, 0x0225, {1, 0, 0x2C, 0x01});
    Bytes row;
    for (int v : {4, 0, 0, 1200, 0, 0}) {
        Put16(row, v);
    }
    Put32(row, 0x40);
    biff_testing::Record(sheet, 0x0208, row);
}

// A group of a square and an oval at `shift` in the group's own space (its stated rectangle
// twice as large as theirs, as a turned group's can be), then, when `followed`, a shape after it.
// A group of a square and an oval (units 100 to 700 both ways) over columns B to G and rows 3 to 8;
// `uneven` gives it UnevenCells.
std::vector<uint8_t> GroupOfTwo(int shift, bool followed, bool uneven = false)
{
    auto rect = [shift](int type, int left, int top, int right, int bottom) {
        Bytes p;
        for (int v : {left, top, right, bottom}) {
            Put32(p, v + shift);
        }
        return Rec(type == 0xF009 ? 1 : 0, 0, type, p);
    };
    const Bytes group = ShapeContainer(
        Cat({rect(0xF009, 0, 0, 1000, 1000), Shape(0, 0x0201, 1025), ClientAnchor(1, 0, 2, 0, 7, 0, 8, 0)}));
    const Bytes square = ShapeContainer(Cat({Shape(1, 0x0A02, 1026), rect(0xF00F, 100, 100, 400, 400)}));
    const Bytes oval = ShapeContainer(Cat({Shape(3, 0x0A02, 1027), rect(0xF00F, 400, 300, 700, 700)}));
    const Bytes after = ShapeContainer(Cat({Shape(1, 0x0A00, 1028), ClientAnchor(9, 0, 1, 0, 10, 0, 2, 0)}));
    const int64_t members = static_cast<int64_t>(group.size() + square.size() + oval.size());
    const Bytes first = Cat({Rec(15, 0, 0xF002, {}, 2000), Rec(0, 1, 0xF008, Bytes(8, 0)), Rec(15, 0, 0xF003, {}, 1000),
                             ShapeContainer(Cat({Rec(1, 0, 0xF009, Bytes(16, 0)), Shape(0, 0x05, 1024)})),
                             Rec(15, 0, 0xF003, {}, members), group});
    return biff_testing::Workbook([](Bytes&) {},
                                  [&](Bytes& s) {
                                      if (uneven) {
                                          UnevenCells(s);
                                      }
                                      biff_testing::Record(s, 0x00EC, first);
                                      biff_testing::Record(s, 0x005D, ObjRecord(0, 1));
                                      biff_testing::Record(s, 0x00EC, square);
                                      biff_testing::Record(s, 0x005D, ObjRecord(2, 2));
                                      biff_testing::Record(s, 0x00EC, oval);
                                      biff_testing::Record(s, 0x005D, ObjRecord(3, 3));
                                      if (followed) {
                                          biff_testing::Record(s, 0x00EC, after);
                                          biff_testing::Record(s, 0x005D, ObjRecord(2, 4));
                                      }
                                  });
}

// The children of GroupOfTwo and the shape after it on whole cells, 100 of their units a cell:
// their 600 units over the group's six columns and six rows.
void ExpectGroupOfTwoOnItsCells(biff_testing::LoadedBook& loaded, bool followed)
{
    struct Expected {
        int id, col1, row1, col2, row2;
    };
    for (const Expected& e : {Expected{2, 1, 2, 4, 5}, Expected{3, 4, 4, 7, 8}, Expected{4, 9, 1, 10, 2}}) {
        if (e.id == 4 && !followed) {
            continue;
        }
        SCOPED_TRACE(e.id);
        xlsGRObject* object = loaded.sheet()->getGRObject(e.id);
        ASSERT_NE(object, nullptr);
        const xlsPosRange& a = object->getAnchor();
        EXPECT_EQ(a.getCol1(), e.col1);
        EXPECT_EQ(a.getRow1(), e.row1);
        EXPECT_EQ(a.getCol2(), e.col2);
        EXPECT_EQ(a.getRow2(), e.row2);
        EXPECT_EQ(a.m_left, 0);
        EXPECT_EQ(a.m_top, 0);
        EXPECT_EQ(a.m_right, 0);
        EXPECT_EQ(a.m_bottom, 0);
    }
}

// A group's children are spread over its cells from their own extent: the group's stated
// coordinate rectangle does not place them.
TEST_F(SheetDrawingRecords, AGroupsChildrenSpanItsCellsByTheirExtent)
{
    // The group is closed by the shape after it, or else by the end of the sheet's records.
    for (const bool followed : {true, false}) {
        SCOPED_TRACE(followed ? "a shape after the group" : "the group last");
        biff_testing::LoadedBook loaded(GroupOfTwo(0, followed));
        ASSERT_EQ(loaded.result, 1);
        ASSERT_EQ(loaded.sheet()->getObjList()->getCount(), followed ? 4 : 3);
        ExpectGroupOfTwoOnItsCells(loaded, followed);
    }
}

// A group's space may lie at negative coordinates (they are signed in the file): its
// children's extent is theirs there too (an extent whose far edges started at 0 shrank them
// towards the group's top left: the oval ended at column 5, row 6).
TEST_F(SheetDrawingRecords, ChildrenAtNegativeCoordinatesSpanTheirGroupAsElsewhere)
{
    for (const int shift : {-1000, -100000}) {
        SCOPED_TRACE(shift);
        biff_testing::LoadedBook loaded(GroupOfTwo(shift, false));
        ASSERT_EQ(loaded.result, 1);
        ExpectGroupOfTwoOnItsCells(loaded, false);
    }
}

// The children's units spread over the group's width and height on the sheet, not over its
// count of cells: with column C four times as wide, the left half of the group (the square,
// units 100 to 400 of 100 to 700) is column B and seven eighths of C, and the oval starts
// there; with row 5 four times as tall, the square's bottom (half the height) lies five
// eighths into it and the oval's top (a third) a quarter. Spread evenly over the cells they
// ended at column E and row 6 (LibreOffice drew three equal children of such a group 123
// pixels wide each where the sheet showed them 112, 164 and 57 wide).
TEST_F(SheetDrawingRecords, ChildrenSpreadOverTheGroupsSizeNotItsCells)
{
    biff_testing::LoadedBook loaded(GroupOfTwo(0, false, true));
    ASSERT_EQ(loaded.result, 1);
    struct Expected {
        int id;
        int col1, left, row1, top, col2, right, row2, bottom;  // cells and their shares
    };
    for (const Expected& e : {Expected{2, 1, 0, 2, 0, 2, 896, 4, 160}, Expected{3, 2, 896, 4, 64, 7, 0, 8, 0}}) {
        SCOPED_TRACE(e.id);
        xlsGRObject* object = loaded.sheet()->getGRObject(e.id);
        ASSERT_NE(object, nullptr);
        const xlsPosRange& a = object->getAnchor();
        EXPECT_EQ((std::array<int, 8>{a.getCol1(), a.m_left, a.getRow1(), a.m_top, a.getCol2(), a.m_right, a.getRow2(),
                                      a.m_bottom}),
                  (std::array<int, 8>{e.col1, e.left, e.row1, e.top, e.col2, e.right, e.row2, e.bottom}));
    }
}

// Excel 5: the OBJ record's header, then its fill and line bytes.
TEST_F(SheetDrawingRecords, Excel5LinesAndFills)
{
    Bytes rectangle;
    Put32(rectangle, 1);
    for (int w : {2, 7, 0x0400, 1, 0, 2, 0, 4, 0, 9, 0, 0}) {
        Put16(rectangle, w);
    }
    rectangle.resize(34, 0);
    for (int b : {10, 12, 1, 0, 8, 2, 2, 0}) {  // fill: back, fore, pattern, auto; line: colour, style, weight, auto
        rectangle.push_back(static_cast<uint8_t>(b));
    }
    Put16(rectangle, 0);
    biff_testing::LoadedBook loaded(
        biff_testing::Workbook([](Bytes&) {}, [&](Bytes& s) { biff_testing::Record(s, 0x005D, rectangle); }, false));
    ASSERT_EQ(loaded.result, 1);
    xlsGRObject* object = loaded.sheet()->getGRObject(7);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getPen()->getStyle(), xlsPen::kRoundDot + 1);  // file style 2: square dots
    EXPECT_EQ(object->getPen()->getWeight(), 40);
    EXPECT_EQ(object->getPen()->getColor(), 8);
    EXPECT_EQ(object->getBrush()->getFillColor(), 12);
    EXPECT_EQ(object->getBrush()->getPatternColor(), 10);
    EXPECT_TRUE(object->isPrinted());
    EXPECT_EQ(object->getAnchor().getRow2(), 9);
}

// An Excel 5 polygon of `count` vertices (closed by its flag word), the bytes of the records
// after it given as they stand.
Bytes Polygon5(int count, int flags)
{
    Bytes polygon;
    Put32(polygon, 1);
    for (int w : {9, 3, 0x0400, 1, 0, 2, 0, 4, 0, 9, 0, 0}) {
        Put16(polygon, w);
    }
    polygon.resize(34, 0);
    for (int b : {10, 12, 1, 0, 8, 0, 0, 1}) {  // fill: back, fore, pattern, auto; line
        polygon.push_back(static_cast<uint8_t>(b));
    }
    Put16(polygon, 0);
    Put16(polygon, flags);
    polygon.resize(polygon.size() + 10, 0);
    Put16(polygon, count);
    polygon.resize(polygon.size() + 8, 0);
    return polygon;
}

// The vertices come from the COORDLIST record after the polygon, as far as its count and the
// records go (a vertex split by a CONTINUE record is whole); a vertex off the box refuses the
// list, and a polygon without one has no points; the records after it are read either way.
TEST_F(SheetDrawingRecords, Excel5PolygonsTakeTheirVerticesAsFarAsTheRecordsHoldThem)
{
    struct Case {
        const char* what;
        int count;
        std::vector<Bytes> after;  // COORDLIST (0x00A9) and CONTINUE (0x003C) data
        std::vector<int> points;
        bool closed;
    } cases[] = {
        {"whole", 3, {biff_testing::Words({0, 0, 16384, 8192, 0, 16384})}, {0, 0, 16384, 8192, 0, 16384}, true},
        {"fewer than its count", 4, {biff_testing::Words({0, 0, 16384, 16384})}, {0, 0, 16384, 16384}, false},
        {"more than its count", 2, {biff_testing::Words({0, 0, 100, 200, 300, 400})}, {0, 0, 100, 200}, false},
        {"split by a continue record",
         3,
         {biff_testing::Words({0, 0, 500}), biff_testing::Words({600, 16384, 16384})},
         {0, 0, 500, 600, 16384, 16384},
         true},
        {"a vertex off the box", 2, {biff_testing::Words({0, 0, 20000, 5})}, {}, false},
        {"no vertex record", 3, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int flags = c.closed ? 0x0100 : 0;
        biff_testing::LoadedBook loaded(biff_testing::Workbook(
            [](Bytes&) {},
            [&](Bytes& s) {
                biff_testing::Record(s, 0x005D, Polygon5(c.count, flags));
                for (size_t i = 0; i < c.after.size(); ++i) {
                    biff_testing::Record(s, i == 0 ? 0x00A9 : 0x003C, c.after[i]);
                }
                biff_testing::Record(s, 0x0203, {1, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
            },
            false));
        ASSERT_EQ(loaded.result, 1);
        auto* polygon = dynamic_cast<xlsShapeScribble*>(loaded.sheet()->getGRObject(3));
        ASSERT_NE(polygon, nullptr);
        std::vector<int> points;
        for (uint32_t i = 0; i < polygon->getPointList().count(); ++i) {
            points.push_back(polygon->getPointList().point(i).x);
            points.push_back(polygon->getPointList().point(i).y);
        }
        EXPECT_EQ(points, c.points);
        if (!c.points.empty()) {
            EXPECT_EQ(polygon->isClosed(), c.closed);
        }
        EXPECT_EQ(polygon->getBrush()->getFillColor(), 12);
        EXPECT_EQ(loaded.sheet()->getNumber(1, 0, false), 1) << "the cell after the polygon";
    }
}

}  // namespace

// Drawings of every kind (shapes of their own geometry, groups, pictures, text boxes), in a
// compound file and as a bare stream, read with heap requests refused, answered with null
// and unwound: nothing is written through null, nothing is left held.
TEST_F(SheetDrawingRecords, RefusedMemoryAtEachStepOfTheDrawingsLeavesNothingBroken)
{
    for (const char* name : {"libreoffice-biff8-shapes", "bare-biff8-shapes-pictures-text"}) {
        SCOPED_TRACE(name);
        const Bytes bytes =
            biff_testing::FileBytes(std::string(SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/") + name);
        std::unique_ptr<xlsBook> book;
        std::unique_ptr<xlsBookFile> file;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            book = std::make_unique<xlsBook>();
            file = std::make_unique<xlsBookFile>(book.get());
        };
        sweep.operation = [&] {
            int error = 0;
            if (file->read(bytes, &error) > 0) {
                for (int s = 0; s < book->getSheetCount(); ++s) {
                    int result = 0;
                    file->readPage(s, &result);
                }
            }
        };
        sweep.check = [] {};
        sweep.release = [&] {
            file.reset();
            book.reset();
        };
        // A spread of one request in 25 and those that once caught a fault (a brush's colours
        // and a picture's bytes written through null, a geometry list lost when unwound);
        // every request with VORN_EVERY_CASE=DrawingReadRefusals.
        sweep.stride = 25;
        sweep.sample = "DrawingReadRefusals";
        sweep.kept = {257, 2694, 2697, 2699};
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    }
}

namespace {

// One word-art shape (type 140) with the given properties, read as a sheet's only object.
std::unique_ptr<biff_testing::LoadedBook> ReadWordArt(const Bytes& properties)
{
    const Bytes first =
        Cat({Rec(15, 0, 0xF002, {}, 400), Rec(0, 1, 0xF008, Bytes(8, 0)), Rec(15, 0, 0xF003, {}, 300),
             ShapeContainer(Cat({Rec(1, 0, 0xF009, Bytes(16, 0)), Shape(0, 0x05, 1024)})),
             ShapeContainer(Cat({Shape(140, 0x0A00, 1025), properties, ClientAnchor(1, 0, 1, 0, 3, 0, 4, 0)}))});
    const std::vector<uint8_t> image = biff_testing::Workbook([](Bytes&) {},
                                                              [&](Bytes& s) {
                                                                  biff_testing::Record(s, 0x00EC, first);
                                                                  biff_testing::Record(s, 0x005D, ObjRecord(2, 1));
                                                              });
    return std::make_unique<biff_testing::LoadedBook>(image);
}

}  // namespace

// Word-art texts, shadows and adjust values a file gives: each within its record and within
// the range the drawing takes.
TEST_F(SheetDrawingRecords, WordArtShadowsAndAdjustValuesAreBoundedAndClamped)
{
    // The font name's complex data claims 4,000 bytes; the record ends after "Serif": no
    // bytes past the record are taken for it.
    Bytes face = Utf16("Serif");
    const std::unique_ptr<biff_testing::LoadedBook> loaded =
        ReadWordArt(Properties({{192, 0, Utf16("Vorn")},
                                {195, int64_t{30000} << 16, {}},  // 30,000 points
                                {255, 0x7031, {}},                // strike, bold, kerned vertical text path
                                {327, INT32_MAX, {}},
                                {328, INT32_MIN, {}},
                                {512, 2, {}},
                                {513, 0x00332211, {}},
                                {517, 2000000000, {}},  // EMU: far past any page
                                {575, 0x00020002, {}},
                                {197, 4000, face}}));
    ASSERT_EQ(loaded->result, 1);
    auto* art = dynamic_cast<xlsShapeWordArt*>(loaded->sheet()->getGRObject(1));
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->getText(), BString("Vorn"));
    const xlsWordArtText& text = art->getTextAttributes();
    EXPECT_TRUE(text.faceName.isEmpty());
    EXPECT_EQ(text.fontSize, xlsWordArtText::kMaxFontSize);
    EXPECT_EQ(text.textBold, 1);
    EXPECT_EQ(text.textStrike, 1);
    EXPECT_EQ(text.textPathFlag, 1);
    EXPECT_EQ(art->getAdjustValues().value[0], 360 << 16);
    EXPECT_EQ(art->getAdjustValues().value[1], -(360 << 16));
    const xlsShadow* shadow = art->getShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->type, 2);
    EXPECT_EQ(shadow->colour[0], 0x11);
    EXPECT_EQ(shadow->colour[2], 0x33);
    EXPECT_EQ(shadow->offsetX, xlsPen::kMaxWeight);
    // The settings the renderer gets are built from those values.
    EXPECT_EQ(art->makeUnitShape(BRect(0, 0, 1000, 1000)), 1);
    EXPECT_EQ(art->getShadowInfo().kind, 3);
    EXPECT_EQ(art->getWordartInfo().text.count(), 4u);
}

// A shadow's scales the records leave out are the format's: 1 from x to x and y to y, 0
// across; the shadow is read, and handed to the renderer, as with those scales written.
TEST_F(SheetDrawingRecords, AShadowsAbsentScalesAreOnesAlongAndNoughtsAcross)
{
    const auto read = [](std::vector<Property> scales) {
        std::vector<Property> properties{{192, 0, Utf16("Vorn")}, {512, 2, {}}, {517, 38100, {}}};
        properties.insert(properties.end(), scales.begin(), scales.end());
        properties.push_back({575, 0x00020002, {}});
        return ReadWordArt(Properties(properties));
    };
    const auto absent = read({});
    const auto written = read({{521, 65536, {}}, {522, 0, {}}, {523, 0, {}}, {524, 65536, {}}});
    for (auto* loaded : {absent.get(), written.get()}) {
        ASSERT_EQ(loaded->result, 1);
        auto* art = dynamic_cast<xlsShapeWordArt*>(loaded->sheet()->getGRObject(1));
        ASSERT_NE(art, nullptr);
        const xlsShadow* shadow = art->getShadow();
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->scaleXToX, xlsShadow::kUnitScale);
        EXPECT_EQ(shadow->scaleYToX, 0);
        EXPECT_EQ(shadow->scaleXToY, 0);
        EXPECT_EQ(shadow->scaleYToY, xlsShadow::kUnitScale);
        EXPECT_EQ(art->makeUnitShape(BRect(0, 0, 1000, 1000)), 1);
        EXPECT_EQ(art->getShadowInfo().scaleXToX, xlsShadow::kUnitScale);
        EXPECT_EQ(art->getShadowInfo().scaleYToY, xlsShadow::kUnitScale);
    }
}
