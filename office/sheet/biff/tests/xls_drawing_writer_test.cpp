// The drawing objects of saved workbooks: their OfficeArt records, the picture store, OBJ
// and text records, read back by our reader and by LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "book_fixture.h"
#include "testing/heap_peak.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_layout.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetshapes/xls_shape.h"
#include "sheetshapes/xls_shape_group.h"
#include "sheetshapes/xls_shape_scribble.h"
#include "writer_fixture.h"

namespace drawing_writer_testing {

using biff_testing::ScratchFolder;
using writer_testing::BiffRecord;
using writer_testing::OfType;
using writer_testing::Opened;
using writer_testing::Save;
using writer_testing::Saved;
using writer_testing::Substream;
using writer_testing::WorkbookStream;
using DrawingWriter = base_testing::EngineBase;

std::string Path(const std::string& name) { return ScratchFolder() + "/" + name; }

// A 4 x 4 red PNG.
const std::vector<uint8_t> kPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x02, 0x00, 0x00, 0x00, 0x26, 0x93, 0x09, 0x29, 0x00, 0x00, 0x00, 0x10, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x47, 0x0C, 0xC4, 0x71, 0x00, 0xAE, 0x93, 0x0F, 0xF1,
    0xD0, 0x5F, 0x23, 0x9E, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

uint32_t Crc32(const std::vector<uint8_t>& bytes, size_t from)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

void Be32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    Be32(png, static_cast<uint32_t>(data.size()));
    const size_t at = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Be32(png, Crc32(png, at));
}

// A grey PNG of `side` x `side` pixels, stored without compression: a picture of some
// 3 x side^2 bytes, past what one record holds.
std::vector<uint8_t> StoredPng(int side)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < side; ++y) {
        raw.push_back(0);
        for (int x = 0; x < 3 * side; ++x) {
            raw.push_back(static_cast<uint8_t>((x * 7 + y * 13) & 0xFF));
        }
    }
    std::vector<uint8_t> zlib = {0x78, 0x01};
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        zlib.push_back(at + n == raw.size() ? 1 : 0);
        zlib.push_back(static_cast<uint8_t>(n)), zlib.push_back(static_cast<uint8_t>(n >> 8));
        zlib.push_back(static_cast<uint8_t>(~n)), zlib.push_back(static_cast<uint8_t>(~n >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
    }
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Be32(zlib, b << 16 | a);
    std::vector<uint8_t> png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    Be32(header, static_cast<uint32_t>(side));
    Be32(header, static_cast<uint32_t>(side));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", zlib);
    Chunk(png, "IEND", {});
    return png;
}

int AddImage(xlsBook* book, const std::vector<uint8_t>& bytes, int kind)
{
    auto* image = new xlsImageStruct();
    image->m_bytes.resize(static_cast<uint32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) {
        image->m_bytes[static_cast<uint32_t>(i)] = static_cast<char>(bytes[i]);
    }
    image->m_kind = kind;
    image->m_name = BString("red");
    book->AddImage(image);
    return book->getImageCount() - 1;
}

// Places the object over the cells (row1, col1) to (row2, col2) and hands it to the sheet.
template <typename T>
T* Place(xlsSheet* sheet, T* object, int row1, int col1, int row2, int col2)
{
    object->getAnchor().set(row1, col1, row2, col2);
    object->getAnchor().m_left = 100;
    object->getAnchor().m_top = 64;
    object->getAnchor().m_right = 512;
    object->getAnchor().m_bottom = 128;
    object->setBook(sheet->getBook());
    sheet->getObjList()->add(object);
    return object;
}

xlsShape* Picture(xlsSheet* sheet, int image, int row1, int col1, int row2, int col2)
{
    auto* frame = new xlsShape(sheet, xlsGRObject::kPicture);
    frame->setShapeType(xlsShape::kPictureFrame);
    frame->getBrush()->setImageIndex(image);
    return Place(sheet, frame, row1, col1, row2, col2);
}

// The sheet's objects in drawing order.
std::vector<xlsGRObject*> Objects(xlsSheet* sheet)
{
    std::vector<xlsGRObject*> objects;
    xlsGRIterator walk(sheet->getObjList());
    for (xlsGRObject* object = walk.getObj(); object != nullptr; object = walk.next()) {
        objects.push_back(object);
    }
    return objects;
}

// The OfficeArt records of a sheet's MSODRAWING records, their CONTINUE records with them.
std::vector<uint8_t> DrawingBytes(const std::vector<BiffRecord>& records, int type)
{
    std::vector<uint8_t> bytes;
    int last = 0;
    for (const BiffRecord& record : records) {
        if (record.type == type || (record.type == 0x003C && last == type)) {
            bytes.insert(bytes.end(), record.data.begin(), record.data.end());
        }
        if (record.type != 0x003C) {
            last = record.type;
        }
    }
    return bytes;
}

uint32_t Int(const std::vector<uint8_t>& b, size_t at)
{
    return at + 4 <= b.size() ? b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24 : 0;
}

struct ArtRecord {
    int type = 0;
    int instance = 0;
    size_t at = 0;  // of the content
    uint32_t length = 0;
};

// Every record of the OfficeArt bytes in order, containers' children after them.
std::vector<ArtRecord> Walk(const std::vector<uint8_t>& b)
{
    std::vector<ArtRecord> out;
    for (size_t at = 0; at + 8 <= b.size();) {
        ArtRecord r;
        const int verInstance = b[at] | b[at + 1] << 8;
        r.type = b[at + 2] | b[at + 3] << 8;
        r.instance = verInstance >> 4;
        r.length = Int(b, at + 4);
        r.at = at + 8;
        out.push_back(r);
        at += 8 + ((verInstance & 0x0F) == 0x0F ? 0 : r.length);
    }
    return out;
}

// The property tables of the shapes, by their order: id (without flags) to value.
std::vector<std::map<int, uint32_t>> Properties(const std::vector<uint8_t>& b)
{
    std::vector<std::map<int, uint32_t>> tables;
    for (const ArtRecord& r : Walk(b)) {
        if (r.type == 0xF00B) {
            std::map<int, uint32_t> table;
            for (int i = 0; i < r.instance; ++i) {
                const size_t at = r.at + 6 * static_cast<size_t>(i);
                table[(b[at] | b[at + 1] << 8) & 0x3FFF] = Int(b, at + 2);
            }
            tables.push_back(table);
        }
    }
    return tables;
}

// A rotated rectangle with a solid fill and a 20-twip line, a star with an adjust value, a
// line with a wide end head, a text box, and two frames showing one picture.
std::unique_ptr<xlsBook> ShapesBook()
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 0, 1);
    const int png = AddImage(book.get(), kPng, 0x6E0);
    auto* box = Place(sheet, new xlsShape(sheet, xlsGRObject::kRectangle), 1, 1, 4, 3);
    box->setShapeType(1);
    box->getBrush()->set(1, 10, 0, false);  // solid red
    box->getPen()->set(1, 12, 20, false);
    box->setRotation(45);
    xlsPresetShape* star = Place(sheet, xlsPresetShape::createPresetShape(12, sheet), 6, 1, 10, 4);
    star->setAdjustValue(0, 5000);
    auto* line = Place(sheet, new xlsShape(sheet, xlsGRObject::kLine), 12, 1, 14, 5);
    line->setShapeType(20);
    auto* arrow = new xlsDrawArrow();
    arrow->setArrowType(0, 1);
    arrow->setArrowSize(false, 7);  // wide, medium length
    line->getPen()->setArrow(arrow);
    auto* text = Place(sheet, new xlsShape(sheet, xlsGRObject::kTextBox), 1, 6, 3, 9);
    text->setShapeType(202);
    text->setHasText(true);
    text->setText(BString("Hello"));
    Picture(sheet, png, 6, 6, 9, 8);
    Picture(sheet, png, 11, 6, 14, 8);
    // A picture of more bytes than a record holds: the drawing group goes on in CONTINUE records.
    Picture(sheet, AddImage(book.get(), StoredPng(96), 0x6E0), 16, 1, 20, 4);
    return book;
}

// A group over the cells (row1, col1) to (row2, col2) of the members given, which are the
// sheet's already.
xlsShapeGroup* Group(xlsSheet* sheet, std::initializer_list<xlsGRObject*> members, int row1, int col1, int row2,
                     int col2)
{
    auto* group = Place(sheet, new xlsShapeGroup(sheet), row1, col1, row2, col2);
    for (xlsGRObject* member : members) {
        group->addChild(member);
    }
    return group;
}

xlsGRObject* Rectangle(xlsSheet* sheet, int row1, int col1, int row2, int col2)
{
    auto* box = Place(sheet, new xlsShape(sheet, xlsGRObject::kRectangle), row1, col1, row2, col2);
    box->setShapeType(1);
    return box;
}

// Groups in groups, each spanning its members as a read group does: an outer group of a
// rectangle and an inner group of an oval and a text box with text; a turned and mirrored
// group of two rectangles; a rectangle of its own. The sheet lists each group before its
// members, as a read does.
std::unique_ptr<xlsBook> GroupsBook()
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    auto* rectangle = Rectangle(sheet, 1, 1, 4, 3);
    auto* oval = Place(sheet, new xlsShape(sheet, xlsGRObject::kOval), 6, 2, 9, 4);
    oval->setShapeType(3);
    oval->getBrush()->set(1, 10, 0, false);
    auto* text = Place(sheet, new xlsShape(sheet, xlsGRObject::kTextBox), 10, 3, 12, 6);
    text->setShapeType(202);
    text->setHasText(true);
    text->setText(BString("Inner"));
    auto* inner = Group(sheet, {oval, text}, 6, 2, 12, 6);
    auto* outer = Group(sheet, {rectangle, inner}, 1, 1, 12, 6);
    auto* turned = Group(sheet, {Rectangle(sheet, 15, 1, 16, 3), Rectangle(sheet, 17, 2, 18, 5)}, 15, 1, 18, 5);
    turned->setRotation(30);
    turned->setFlipCode(1);
    Rectangle(sheet, 20, 1, 22, 3);
    // The list's order: each group before its members.
    xlsGRObjList* list = sheet->getObjList();
    const std::vector<xlsGRObject*> order{outer,
                                          rectangle,
                                          inner,
                                          oval,
                                          text,
                                          turned,
                                          turned->getChildren()[0],
                                          turned->getChildren()[1],
                                          list->getLastObj()};
    for (xlsGRObject* object : order) {
        list->bringToFront(object);
    }
    return book;
}

// A save of shapes, pictures and text, and of groups in groups, with heap requests refused,
// answered with null and unwound: it fails, or it wrote the whole file.
TEST_F(DrawingWriter, RefusedMemoryAtEachStepFailsTheSaveOrLeavesItWhole)
{
    const struct {
        std::unique_ptr<xlsBook> (*make)();
        int type;
    } books[] = {{ShapesBook, 11}, {ShapesBook, 4}, {GroupsBook, 11}};
    for (const auto& made : books) {
        const int type = made.type;
        SCOPED_TRACE(type);
        const std::string path = Path("refused" + std::to_string(type) + ".xls");
        std::vector<uint8_t> whole;
        {
            auto book = made.make();
            whole = Save(book.get(), type, path).bytes;
        }
        std::unique_ptr<xlsBook> book;
        int result = 0;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            book = made.make();
            result = 0;
        };
        sweep.operation = [&] { result = xlsWriteBook(book.get(), path.c_str(), type, nullptr); };
        sweep.check = [&] {
            if (result == 1) {
                EXPECT_EQ(biff_testing::FileBytes(path), whole) << "a save said whole that is not";
            }
        };
        sweep.release = [&] { book.reset(); };
        // A spread of one request in 10 and the one that once caught a fault (the root
        // entry's name refused, the save said whole); every request with
        // VORN_EVERY_CASE=DrawingSaveRefusals.
        sweep.stride = 10;
        sweep.sample = "DrawingSaveRefusals";
        sweep.kept = {4};
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    }
    g_FennikThreadAtom.saveResult = 0;
}

TEST_F(DrawingWriter, ShapesPicturesAndTextGoOutAndComeBack)
{
    auto book = ShapesBook();
    const std::string path = Path("shapes.xls");
    auto saved = Save(book.get(), 11, path);
    ASSERT_EQ(saved.result, 1);
    EXPECT_FALSE(saved.unsupported);
    const std::vector<uint8_t> stream = WorkbookStream(saved.bytes, 11);

    // One picture in the store for the two frames that show it, and the large one.
    const std::vector<uint8_t> group = DrawingBytes(Substream(stream, 0), 0x00EB);
    int entries = 0;
    for (const ArtRecord& r : Walk(group)) {
        entries += r.type == 0xF007 ? 1 : 0;
    }
    EXPECT_EQ(entries, 2);
    const std::vector<BiffRecord> records = Substream(stream, 1);
    EXPECT_EQ(OfType(records, 0x005D).size(), 7u);
    EXPECT_EQ(OfType(records, 0x01B6).size(), 1u);
    const std::vector<uint8_t> drawing = DrawingBytes(records, 0x00EC);
    const std::vector<ArtRecord> art = Walk(drawing);
    ASSERT_GE(art.size(), 6u);
    EXPECT_EQ(art[0].type, 0xF002);
    EXPECT_EQ(art[0].length, drawing.size() - 8) << "the drawing container holds every object's records";
    EXPECT_EQ(art[1].type, 0xF008);
    EXPECT_EQ(Int(drawing, art[1].at), 8u) << "the group shape and seven objects";
    EXPECT_EQ(art[2].type, 0xF003);
    const std::vector<std::map<int, uint32_t>> tables = Properties(drawing);
    ASSERT_EQ(tables.size(), 7u);
    EXPECT_EQ(tables[0].at(0x0004), 0x002D0000u) << "rotation 45";
    EXPECT_EQ(tables[0].at(0x01CB), 12700u) << "a 20-twip line";
    EXPECT_EQ(tables[1].at(0x0147), 5000u);
    EXPECT_EQ(tables[2].count(0x01CB), 0u) << "the default line has no width";
    EXPECT_EQ(tables[2].at(0x01D1), 1u);
    EXPECT_EQ(tables[2].at(0x01D4), 2u) << "width class 2";
    EXPECT_EQ(tables[4].at(0x0104), 1u);
    EXPECT_EQ(tables[5].at(0x0104), 1u) << "the second frame shows the first one's picture";

    Opened back(path);
    const std::vector<xlsGRObject*> objects = Objects(back.sheet());
    ASSERT_EQ(objects.size(), 7u);
    for (size_t frame : {4, 5, 6}) {
        EXPECT_STREQ(objects[frame]->className(), "xlsShapePictureFrame");
        EXPECT_EQ(objects[frame]->getType(), xlsGRObject::kPicture);
        EXPECT_EQ(objects[frame]->getShapeType(), xlsShape::kPictureFrame);
    }
    EXPECT_EQ(objects[0]->getRotation(), 45);
    EXPECT_EQ(objects[0]->getAnchor().getRow1(), 1);
    EXPECT_EQ(objects[0]->getAnchor().getCol2(), 3);
    EXPECT_EQ(objects[0]->getAnchor().m_left, 100);
    EXPECT_EQ(objects[0]->getAnchor().m_top, 64);
    EXPECT_EQ(objects[0]->getPen()->getWeight(), 20);
    EXPECT_EQ(objects[1]->getShapeType(), 12);
    ASSERT_NE(dynamic_cast<xlsShape*>(objects[1]), nullptr);
    EXPECT_EQ(dynamic_cast<xlsShape*>(objects[1])->getAdjustValues().value[0], 5000);
    ASSERT_NE(objects[2]->getPen()->getArrow(), nullptr);
    EXPECT_EQ(objects[2]->getPen()->getArrow()->getEndKind(), 1);
    EXPECT_EQ(objects[2]->getPen()->getArrow()->getEndSize(), 7);
    EXPECT_EQ(objects[3]->getText(), BString("Hello"));
    ASSERT_EQ(back.book->getImageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const xlsImageStruct* picture = back.book->getImage(i);
        const auto* bytes = reinterpret_cast<const uint8_t*>(picture->m_bytes.data());
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + picture->m_bytes.size()), i == 0 ? kPng : StoredPng(96));
    }
    EXPECT_EQ(objects[5]->getBrush()->getImageIndex(), 0);
    EXPECT_EQ(objects[6]->getBrush()->getImageIndex(), 1);
}

TEST_F(DrawingWriter, LibreOfficeReadsTheShapesKindsPlacesAndPictures)
{
    auto book = ShapesBook();
    const std::string folder = ScratchFolder() + "/drawing-judge";
    const std::string path = folder + "/shapes.xls";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + folder).exit_code, 0);
    ASSERT_EQ(Save(book.get(), 11, path).result, 1);
    biff_testing::WriteFile(folder + "/red.png", kPng);
    biff_testing::WriteFile(folder + "/grey.png", StoredPng(96));
    // Kinds, corner cells, line heads, texts, and the pictures' own bytes.
    EXPECT_EQ(biff_testing::RunJudge("drawing_judge.py " + folder + " " + path + " -- " + folder + "/red.png " +
                                     folder + "/grey.png"),
              "rect 1,1 3,4\n"
              "star5 1,6 4,10\n"
              "line 1,12 5,14 tailEnd=triangle/lg/med\n"
              "rect 6,1 9,3 'Hello'\n"
              "pic 6,6 8,9 red.png\n"
              "pic 6,11 8,14 red.png\n"
              "pic 1,16 4,20 grey.png\n");
}

// The property tables of the first sheet's shapes in a saved book.
std::vector<std::map<int, uint32_t>> SavedProperties(xlsBook* book, const std::string& name, bool* unsupported)
{
    auto saved = Save(book, 11, Path(name));
    EXPECT_EQ(saved.result, 1);
    *unsupported = saved.unsupported;
    return Properties(DrawingBytes(Substream(WorkbookStream(saved.bytes, 11), 1), 0x00EC));
}

// Scribbles go out as free forms of a complex path with their flags; one of two points, a
// line, keeps its vertices as well (written without them it would come back with no outline).
TEST_F(DrawingWriter, ScribblesKeepTheirPathAndFlags)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    auto* drawn = Place(sheet, new xlsShapeScribble(sheet), 1, 1, 4, 4);
    ASSERT_TRUE(drawn->setPoints({{0, 0}, {500, 1000}, {1000, 200}}, true));
    auto* line = Place(sheet, new xlsShapeScribble(sheet), 6, 1, 8, 4);
    ASSERT_TRUE(line->setPoints({{0, 0}, {1000, 1000}}, false));
    bool unsupported = true;
    const auto tables = SavedProperties(book.get(), "scribbles.xls", &unsupported);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].at(0x00BF), 0x00080008u);
    EXPECT_EQ(tables[0].at(0x0144), 4u);
    EXPECT_EQ(tables[0].at(0x0142), 1000u);
    EXPECT_EQ(tables[0].at(0x017F), 0x00010001u);
    EXPECT_EQ(tables[0].at(0x03BF), 0x00080000u);
    EXPECT_EQ(tables[1].at(0x017F), 0x00010000u) << "fewer than three vertices";

    Opened back(Path("scribbles.xls"));
    const std::vector<xlsGRObject*> objects = Objects(back.sheet());
    ASSERT_EQ(objects.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto* shape = dynamic_cast<const xlsShape*>(objects[i]);
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(shape->getTemplateGeometry(), nullptr) << i;
        EXPECT_EQ(shape->getTemplateGeometry()->vertices.count(), i == 0 ? 3u : 2u);
    }
    EXPECT_EQ(dynamic_cast<const xlsShape*>(objects[0])->getTemplateGeometry()->vertices[1].y, 1000);
}

TEST_F(DrawingWriter, FillAndLinePropertiesFollowTheObjects)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    // A white automatic fill with the default automatic hairline: only the hit-test flag.
    auto* plain = Place(sheet, new xlsShape(sheet, xlsGRObject::kRectangle), 1, 1, 2, 2);
    plain->getBrush()->set(1, 9, 0, true);
    plain->getPen()->set(1, 64, 15, true);
    plain->getPen()->setRawColor(0x08000040);
    auto* none = Place(sheet, new xlsShape(sheet, xlsGRObject::kRectangle), 3, 1, 4, 2);
    none->getBrush()->setPattern(0);
    none->getPen()->setStyle(xlsPen::kNoLine);
    auto* dashed = Place(sheet, new xlsShape(sheet, xlsGRObject::kRectangle), 5, 1, 6, 2);
    dashed->getPen()->set(xlsPen::kDash, 10, 40, false);
    auto* patterned = Place(sheet, new xlsShape(sheet, xlsGRObject::kOval), 7, 1, 8, 2);
    patterned->getBrush()->set(5, 10, 12, false);
    bool unsupported = true;
    const auto tables = SavedProperties(book.get(), "properties.xls", &unsupported);
    EXPECT_FALSE(unsupported);
    ASSERT_EQ(tables.size(), 4u);
    EXPECT_EQ(tables[0].at(0x01BF), 0x00010000u);
    EXPECT_EQ(tables[0].count(0x01CB), 0u);
    EXPECT_EQ(tables[0].at(0x01C0), 0x08000040u);
    EXPECT_EQ(tables[1].at(0x01BF), 0x00110000u) << "no fill";
    EXPECT_EQ(tables[1].at(0x01FF), 0x00080000u) << "no line";
    EXPECT_EQ(tables[1].count(0x01C0), 0u);
    EXPECT_EQ(tables[2].at(0x01CE), 6u) << "dashes";
    EXPECT_EQ(tables[2].at(0x01CB), 40u * 635);
    EXPECT_EQ(tables[2].at(0x01C0), 0x000000FFu) << "palette red as OfficeArt keeps it";
    EXPECT_EQ(tables[3].at(0x0180), 1u);
    EXPECT_EQ(tables[3].at(0x01BF), 0x00150014u);
    EXPECT_EQ(tables[3].at(0x0186), 1u) << "the pattern's bitmap, the store's first";

    Opened back(Path("properties.xls"));
    const std::vector<xlsGRObject*> objects = Objects(back.sheet());
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[1]->getBrush()->getPattern(), 0);
    EXPECT_EQ(objects[1]->getPen()->getStyle(), xlsPen::kNoLine);
    EXPECT_EQ(objects[2]->getPen()->getStyle(), xlsPen::kDash);
    // Colours come back as the palette's colours (the reader may give them entries of their own).
    const xlsPalette* palette = back.book->getPalette();
    EXPECT_EQ(palette->getRGB(objects[2]->getPen()->getColor()), 0xFF0000);
    EXPECT_EQ(objects[3]->getBrush()->getPattern(), 5);
    EXPECT_EQ(palette->getRGB(objects[3]->getBrush()->getFillColor()), 0xFF0000);
    EXPECT_EQ(palette->getRGB(objects[3]->getBrush()->getPatternColor()), 0x0000FF);
}

TEST_F(DrawingWriter, APatternImageOfAnotherSizeIsAnEmptyEntryAndSaid)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    const int odd = AddImage(book.get(), std::vector<uint8_t>(82, 0x55), 0x7A8);
    const int png = AddImage(book.get(), kPng, 0x6E0);
    auto* patterned = Place(sheet, new xlsShape(sheet, xlsGRObject::kRectangle), 1, 1, 2, 2);
    patterned->getBrush()->set(5, 10, 12, false);
    patterned->getBrush()->setImageIndex(odd);
    Picture(sheet, png, 3, 1, 5, 3);
    const std::string path = Path("odd-pattern.xls");
    auto saved = Save(book.get(), 11, path);
    ASSERT_EQ(saved.result, 1);
    EXPECT_TRUE(saved.unsupported);
    std::vector<ArtRecord> entries;
    const std::vector<uint8_t> group = DrawingBytes(Substream(WorkbookStream(saved.bytes, 11), 0), 0x00EB);
    for (const ArtRecord& r : Walk(group)) {
        if (r.type == 0xF007) {
            entries.push_back(r);
        }
    }
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].instance, 0);
    EXPECT_EQ(entries[0].length, 36u);
    EXPECT_EQ(entries[1].instance, 6) << "the picture after it keeps its own number";
    Opened back(path);
    ASSERT_EQ(back.book->getImageCount(), 2);
    EXPECT_EQ(back.book->getImage(1)->m_bytes.size(), kPng.size());
}

// Heads of every width and length class, narrow and short ones too (the format's default is
// medium, so those are the ones a writer must name).
TEST_F(DrawingWriter, ArrowHeadsOfEverySizeComeBack)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    for (int size = 0; size < xlsDrawArrow::kSizes; ++size) {
        auto* line = Place(sheet, new xlsShape(sheet, xlsGRObject::kLine), 2 * size, 1, 2 * size + 1, 4);
        line->setShapeType(20);
        auto* arrow = new xlsDrawArrow();
        arrow->setArrowType(1 + size % 5, 1 + (size + 2) % 5);
        arrow->setArrowSize(true, size);
        arrow->setArrowSize(false, xlsDrawArrow::kSizes - 1 - size);
        line->getPen()->setArrow(arrow);
    }
    const std::string path = Path("arrows.xls");
    ASSERT_EQ(Save(book.get(), 11, path).result, 1);
    Opened back(path);
    int size = 0;
    for (xlsGRObject* object : Objects(back.sheet())) {
        SCOPED_TRACE(size);
        const xlsDrawArrow* arrow = object->getPen()->getArrow();
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->getStartKind(), 1 + size % 5);
        EXPECT_EQ(arrow->getEndKind(), 1 + (size + 2) % 5);
        EXPECT_EQ(arrow->getStartSize(), size);
        EXPECT_EQ(arrow->getEndSize(), xlsDrawArrow::kSizes - 1 - size);
        ++size;
    }
    EXPECT_EQ(size, xlsDrawArrow::kSizes);
}

// The judge's lines split into words.
std::vector<std::vector<std::string>> JudgedShapes(const std::string& judged)
{
    std::vector<std::vector<std::string>> shapes;
    std::istringstream lines(judged);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> shape;
        for (std::string word; words >> word;) {
            shape.push_back(word);
        }
        shapes.push_back(shape);
    }
    return shapes;
}

// The user's road: a book LibreOffice wrote with shapes (presets, shapes of its own geometry,
// a connector with heads, a group), opened and saved here, reads in LibreOffice with each
// shape in its place and of its kind, presets and shapes of their own geometry alike, and the
// group as a group.
TEST_F(DrawingWriter, LibreOfficesShapesComeBackFromOurSaveInTheirPlaces)
{
    const std::string folder = ScratchFolder() + "/drawing-road";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + folder).exit_code, 0);
    const std::string source = folder + "/source.xls";
    biff_testing::WriteFile(
        source,
        biff_testing::FileBytes(SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/libreoffice-biff8-shapes"));
    Opened opened(source);
    const std::string ours = folder + "/ours.xls";
    auto saved = Save(opened.book.get(), 11, ours);
    ASSERT_EQ(saved.result, 1);
    EXPECT_FALSE(saved.unsupported);
    const auto judged = biff_testing::RunJudgeOfEach("drawing_judge.py " + folder + " " + source + " " + ours, 2);
    const auto theirs = JudgedShapes(judged[0]);
    const auto back = JudgedShapes(judged[1]);
    ASSERT_EQ(theirs.size(), 7u);
    ASSERT_EQ(back.size(), theirs.size());
    for (size_t i = 0; i < theirs.size(); ++i) {
        SCOPED_TRACE(i);
        // Kind, corner cells and heads: a shape of its own geometry is one only with the
        // handles, text rectangles and connection sites it came with, and the cells hold only
        // while the rows keep the height the file gave them.
        EXPECT_EQ(back[i], theirs[i]);
    }
}

// Excel 5's own objects: a dashed rectangle, an oval of a pattern, a line with an open head;
// a star the version has no record for.
std::unique_ptr<xlsBook> Excel5Book()
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    auto* box = Place(sheet, new xlsGRObject(sheet, xlsGRObject::kRectangle), 1, 1, 4, 3);
    box->getBrush()->set(1, 10, 0, false);
    box->getPen()->set(xlsPen::kDash, 12, 40, false);
    auto* oval = Place(sheet, new xlsGRObject(sheet, xlsGRObject::kOval), 6, 1, 10, 4);
    oval->getBrush()->set(5, 10, 12, false);
    auto* line = Place(sheet, new xlsGRObject(sheet, xlsGRObject::kLine), 12, 1, 14, 5);
    auto* arrow = new xlsDrawArrow();
    arrow->setArrowType(0, 2);
    arrow->setArrowSize(false, 4);
    line->getPen()->setArrow(arrow);
    Place(sheet, xlsPresetShape::createPresetShape(12, sheet), 1, 6, 4, 9);
    return book;
}

// LibreOffice's reading of the book saved as Excel 5 in its own scratch folder.
std::string JudgedExcel5Save(xlsBook* book, const std::string& folderName)
{
    const std::string folder = ScratchFolder() + "/" + folderName;
    const std::string path = folder + "/saved5.xls";
    EXPECT_EQ(vorn::tools::run_command("mkdir -p " + folder).exit_code, 0);
    EXPECT_EQ(Save(book, 4, path).result, 1);
    return biff_testing::RunJudge("drawing_judge.py " + folder + " " + path);
}

TEST_F(DrawingWriter, Excel5ObjectsGoOutAndComeBack)
{
    auto book = Excel5Book();
    const std::string path = Path("shapes5.xls");
    auto saved = Save(book.get(), 4, path);
    ASSERT_EQ(saved.result, 1);
    EXPECT_TRUE(saved.unsupported) << "the star";
    EXPECT_EQ(OfType(Substream(WorkbookStream(saved.bytes, 4), 1), 0x005D).size(), 3u);
    Opened back(path);
    const std::vector<xlsGRObject*> objects = Objects(back.sheet());
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->getType(), xlsGRObject::kRectangle);
    EXPECT_EQ(objects[0]->getAnchor().getRow2(), 4);
    EXPECT_EQ(objects[0]->getAnchor().m_right, 512);
    EXPECT_EQ(objects[0]->getPen()->getStyle(), xlsPen::kDash);
    EXPECT_EQ(objects[0]->getPen()->getWeight(), 40);
    EXPECT_EQ(objects[0]->getPen()->getColor(), 12);
    EXPECT_EQ(objects[0]->getBrush()->getPattern(), 1);
    EXPECT_EQ(objects[0]->getBrush()->getFillColor(), 10);
    EXPECT_EQ(objects[1]->getType(), xlsGRObject::kOval);
    EXPECT_EQ(objects[1]->getBrush()->getPattern(), 5);
    EXPECT_EQ(objects[1]->getBrush()->getFillColor(), 10);
    EXPECT_EQ(objects[1]->getBrush()->getPatternColor(), 12);
    EXPECT_EQ(objects[2]->getType(), xlsGRObject::kLine);
}

// Objects a delete marked (kept for its undo) are not the sheet's any more: neither
// version saves them, wherever they stand in the list.
TEST_F(DrawingWriter, DeletedObjectsAreNotSaved)
{
    for (const int type : {11, 4}) {
        SCOPED_TRACE(type);
        auto book = book_testing::NewBook();
        xlsSheet* sheet = book->getSheet(0);
        std::vector<xlsGRObject*> made;
        for (int i = 0; i < 4; ++i) {
            made.push_back(Place(sheet, xlsPresetShape::createPresetShape(1, sheet), 1 + 3 * i, 1, 2 + 3 * i, 2));
        }
        sheet->deleteGRObject(made[1]);
        sheet->deleteGRObject(made[2]);
        const std::string path = Path("deleted" + std::to_string(type) + ".xls");
        ASSERT_EQ(Save(book.get(), type, path).result, 1);
        Opened back(path);
        const std::vector<xlsGRObject*> objects = Objects(back.sheet());
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects[0]->getAnchor().getRow1(), 1);
        EXPECT_EQ(objects[1]->getAnchor().getRow1(), 10);
    }
}

TEST_F(DrawingWriter, LibreOfficeReadsExcel5Objects)
{
    auto book = Excel5Book();
    // The version's heads are all drawn as triangles by LibreOffice.
    EXPECT_EQ(JudgedExcel5Save(book.get(), "drawing-judge5"),
              "rect 1,1 3,4\n"
              "ellipse 1,6 4,10\n"
              "line 1,12 5,14 tailEnd=triangle/med/med\n");
}

// An anchor's corner cells and their offsets, as one list to compare.
std::vector<int> AnchorWords(const xlsPosRange& a)
{
    return {a.getRow1(), a.getCol1(), a.getRow2(), a.getCol2(), a.m_left, a.m_top, a.m_right, a.m_bottom};
}

// Polygons Excel 5 holds: a closed scribble drawn here, not filled, and an open free form of
// its own geometry in a box that does not start at 0 (as a file's may), filled.
std::unique_ptr<xlsBook> Excel5PolygonsBook()
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    auto* scribble = Place(sheet, new xlsShapeScribble(sheet), 1, 1, 4, 3);
    EXPECT_TRUE(scribble->setPoints({{0, 0}, {500, 1000}, {1000, 250}}, true));
    scribble->getBrush()->setPattern(0);
    auto* freeForm = Place(sheet, new xlsShape(sheet, xlsGRObject::kPolygon), 6, 2, 12, 5);
    freeForm->setShapeType(0);
    freeForm->getBrush()->set(1, 10, 0, false);
    BArray<_tagShapeVertices> vertices;
    vertices.resize(3);
    vertices[0] = {0, 100, 0, 100};
    vertices[1] = {0, 21700, 0, 5500};
    vertices[2] = {0, 10900, 0, 10900};
    BArray<_tagShapeSegment> path;
    path.resize(3);
    path[0] = {4, 1, 0};   // move to
    path[1] = {1, 2, 0};   // two lines
    path[2] = {17, 1, 0};  // end
    freeForm->setOwnGeometry(BRect(100, 100, 21700, 10900), vertices, path);
    return book;
}

// Our reader gives each polygon back in its cells with its vertices (16384ths of its box) and
// whether it is closed.
TEST_F(DrawingWriter, Excel5PolygonsComeBackWithTheirPointsAndClosedFlags)
{
    auto book = Excel5PolygonsBook();
    const std::string path = Path("polygons5.xls");
    auto saved = Save(book.get(), 4, path);
    ASSERT_EQ(saved.result, 1);
    EXPECT_FALSE(saved.unsupported);
    EXPECT_EQ(OfType(Substream(WorkbookStream(saved.bytes, 4), 1), 0x005D).size(), 2u);
    EXPECT_EQ(OfType(Substream(WorkbookStream(saved.bytes, 4), 1), 0x00A9).size(), 2u);
    Opened back(path);
    const std::vector<xlsGRObject*> objects = Objects(back.sheet());
    const std::vector<xlsGRObject*> made = Objects(book->getSheet(0));
    ASSERT_EQ(objects.size(), 2u);
    const std::vector<std::vector<int>> points = {{0, 0, 8192, 16384, 16384, 4096}, {0, 0, 16384, 8192, 8192, 16384}};
    const bool closed[] = {true, false};
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* polygon = dynamic_cast<const xlsShapeScribble*>(objects[i]);
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(polygon->getType(), xlsGRObject::kPolygon);
        EXPECT_EQ(polygon->isClosed(), closed[i]);
        std::vector<int> read;
        for (uint32_t p = 0; p < polygon->getPointList().count(); ++p) {
            read.push_back(polygon->getPointList().point(p).x);
            read.push_back(polygon->getPointList().point(p).y);
        }
        EXPECT_EQ(read, points[i]);
        EXPECT_EQ(AnchorWords(objects[i]->getAnchor()), AnchorWords(made[i]->getAnchor()));
    }
    EXPECT_EQ(objects[0]->getBrush()->getPattern(), 0);
    EXPECT_EQ(objects[1]->getBrush()->getFillColor(), 10);
}

// A polygon's vertices past one record go on in CONTINUE records and come back whole; a
// curved free form goes out as its vertices joined straight, and the save says so.
TEST_F(DrawingWriter, Excel5PolygonsOfManyVerticesAndCurvesAreKeptOrSaid)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    std::vector<BPoint> many;
    for (int i = 0; i < 1500; ++i) {
        many.emplace_back(i * 1000 / 1499, (i % 2) * 1000);
    }
    ASSERT_TRUE(Place(sheet, new xlsShapeScribble(sheet), 1, 1, 4, 3)->setPoints(many, false));
    const std::string path = Path("many5.xls");
    auto saved = Save(book.get(), 4, path);
    ASSERT_EQ(saved.result, 1);
    EXPECT_FALSE(saved.unsupported);
    Opened back(path);
    const std::vector<xlsGRObject*> objects = Objects(back.sheet());
    ASSERT_EQ(objects.size(), 1u);
    const auto* polygon = dynamic_cast<const xlsShapeScribble*>(objects[0]);
    ASSERT_NE(polygon, nullptr);
    ASSERT_EQ(polygon->getPointList().count(), 1500u);
    EXPECT_EQ(polygon->getPointList().point(1499).x, 16384);
    EXPECT_EQ(polygon->getPointList().point(1499).y, 16384);

    auto curved = Excel5PolygonsBook();
    auto* freeForm = dynamic_cast<xlsShape*>(Objects(curved->getSheet(0))[1]);
    BArray<_tagShapeSegment> curve;
    curve.resize(3);
    curve[0] = {4, 1, 0};
    curve[1] = {2, 1, 0};  // a curve through the next two vertices
    curve[2] = {17, 1, 0};
    BArray<_tagShapeVertices> vertices;
    vertices.TqDuplicate(freeForm->getTemplateGeometry()->vertices);
    freeForm->setOwnGeometry(BRect(100, 100, 21700, 10900), vertices, curve);
    auto said = Save(curved.get(), 4, Path("curved5.xls"));
    ASSERT_EQ(said.result, 1);
    EXPECT_TRUE(said.unsupported);
    EXPECT_EQ(OfType(Substream(WorkbookStream(said.bytes, 4), 1), 0x005D).size(), 2u);
}

// The version's polygon has no flips: a mirrored one goes out with its vertices mirrored, so
// that it reads back, unflipped, as it was drawn.
TEST_F(DrawingWriter, AMirroredPolygonGoesOutWithItsVerticesMirrored)
{
    const std::vector<std::vector<int>> expected = {
        {16384, 0, 8192, 16384, 0, 4096}, {0, 16384, 8192, 0, 16384, 12288}, {16384, 16384, 8192, 0, 0, 12288}};
    for (int flipCode : {1, 2, 3}) {
        SCOPED_TRACE(flipCode);
        auto book = Excel5PolygonsBook();
        Objects(book->getSheet(0))[0]->setFlipCode(flipCode);
        const std::string path = Path("mirrored5.xls");
        ASSERT_EQ(Save(book.get(), 4, path).result, 1);
        Opened back(path);
        const auto* polygon = dynamic_cast<const xlsShapeScribble*>(Objects(back.sheet())[0]);
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(polygon->getFlipCode(), 0);
        std::vector<int> read;
        for (uint32_t p = 0; p < polygon->getPointList().count(); ++p) {
            read.push_back(polygon->getPointList().point(p).x);
            read.push_back(polygon->getPointList().point(p).y);
        }
        EXPECT_EQ(read, expected[static_cast<size_t>(flipCode - 1)]);
    }
}

TEST_F(DrawingWriter, LibreOfficeReadsExcel5Polygons)
{
    auto book = Excel5PolygonsBook();
    const std::string folder = ScratchFolder() + "/polygon-judge5";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + folder).exit_code, 0);
    ASSERT_EQ(Save(book.get(), 4, folder + "/polygons5.xls").result, 1);
    // Each polygon in its cells, its points' box as thousandths of the path's own, and its
    // points in order; the scribble closed by its flag (unfilled, LibreOffice draws it as a
    // line back to its start), the free form closed as LibreOffice closes every filled one.
    EXPECT_EQ(biff_testing::RunJudge("polygon_judge.py " + folder + " " + folder + "/polygons5.xls"),
              "1,1 3,4 closed box=0,0-1000,1000 0,0 500,1000 1000,250\n"
              "2,6 5,12 closed box=0,0-1000,1000 0,0 1000,500 500,1000\n");
}

// Objects made as the sheet makes them, for a shape type, side by side in one row.
constexpr int kShapeLine = 20, kShapeRectangle = 1, kShapeRoundRectangle = 2, kShapeEllipse = 3, kShapeArc = 19,
              kShapeStar = 12, kShapeTextBox = 202;

std::unique_ptr<xlsBook> ShapeTypesBook(const std::vector<int>& shapeTypes)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    for (size_t at = 0; at < shapeTypes.size(); ++at) {
        const double left = 250.0 * static_cast<double>(at) + 10;
        EXPECT_NE(sheet->addGRObject(shapeTypes[at], left, 30, left + 150, 100), nullptr) << shapeTypes[at];
    }
    return book;
}

// Every kind Excel 5 holds: a line going up from its bottom left corner with a filled head
// at both ends, a rectangle, an ellipse and an arc.
std::unique_ptr<xlsBook> Excel5KindsBook()
{
    auto book = ShapeTypesBook({kShapeLine, kShapeRectangle, kShapeEllipse, kShapeArc});
    xlsGRObject* line = book->getSheet(0)->getFirstGRObject();
    auto* arrow = new xlsDrawArrow();
    arrow->setArrowType(1, 1);
    arrow->setArrowSize(true, 4);
    arrow->setArrowSize(false, 4);
    line->getPen()->setArrow(arrow);
    line->setFlipCode(2);
    return book;
}

// Our reader gives back each kind in its place, the line with its heads and direction.
TEST_F(DrawingWriter, EveryKindExcel5HoldsComesBack)
{
    auto book = Excel5KindsBook();
    const std::string path = Path("kinds5.xls");
    auto saved = Save(book.get(), 4, path);
    ASSERT_EQ(saved.result, 1);
    EXPECT_FALSE(saved.unsupported);
    Opened back(path);
    const std::vector<xlsGRObject*> objects = Objects(back.sheet());
    const std::vector<xlsGRObject*> made = Objects(book->getSheet(0));
    const int types[] = {xlsGRObject::kLine, xlsGRObject::kRectangle, xlsGRObject::kOval, xlsGRObject::kArc};
    ASSERT_EQ(objects.size(), 4u);
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(objects[i]->getType(), types[i]);
        EXPECT_EQ(AnchorWords(objects[i]->getAnchor()), AnchorWords(made[i]->getAnchor()));
    }
    EXPECT_EQ(objects[0]->getFlipCode(), 2);
    const xlsDrawArrow* arrow = objects[0]->getPen()->getArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(
        std::vector<int>({arrow->getStartKind(), arrow->getEndKind(), arrow->getStartSize(), arrow->getEndSize()}),
        std::vector<int>({1, 1, 4, 4}));
}

// LibreOffice reads the same save: each kind in its cells (the arc over columns 10 to 12 as
// the top right quarter of an ellipse twice its box, so from column 7 and down to row 6), and
// the line's heads.
TEST_F(DrawingWriter, LibreOfficeReadsEveryKindExcel5Holds)
{
    auto book = Excel5KindsBook();
    EXPECT_EQ(JudgedExcel5Save(book.get(), "drawing-judge-kinds5"),
              "line 0,0 1,3 headEnd=triangle/med/med tailEnd=triangle/med/med\n"
              "rect 3,0 5,3\n"
              "ellipse 6,0 8,3\n"
              "pie 7,0 12,6\n");
}

// What Excel 5 cannot hold is said: a round rectangle is kept with square corners, a star or
// a text box is left out; the version's own kinds save without a word.
TEST_F(DrawingWriter, WhatExcel5CannotHoldIsSaid)
{
    struct Case {
        int shapeType;
        size_t kept;
        bool unsupported;
    } cases[] = {{kShapeLine, 1, false},    {kShapeRectangle, 1, false}, {kShapeRoundRectangle, 1, true},
                 {kShapeEllipse, 1, false}, {kShapeArc, 1, false},       {kShapeStar, 0, true},
                 {kShapeTextBox, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shapeType);
        auto book = ShapeTypesBook({c.shapeType});
        auto saved = Save(book.get(), 4, Path("said5.xls"));
        ASSERT_EQ(saved.result, 1);
        EXPECT_EQ(saved.unsupported, c.unsupported);
        EXPECT_EQ(OfType(Substream(WorkbookStream(saved.bytes, 4), 1), 0x005D).size(), c.kept);
    }
}

// An object placed in twips inside its cells saves in both versions, its offsets turned into
// the parts of its cells both hold: the same anchor comes back from each.
TEST_F(DrawingWriter, AnObjectPlacedInTwipsKeepsItsPlaceInBothVersions)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    auto* box = Place(sheet, new xlsGRObject(sheet, xlsGRObject::kRectangle), 2, 1, 5, 3);
    box->setAbsoluteOffsets(true);
    box->getAnchor().m_left = 480;  // twips
    box->getAnchor().m_top = 255;
    box->getAnchor().m_right = 240;
    box->getAnchor().m_bottom = 0;
    std::vector<std::vector<int>> anchors;
    for (int type : {11, 4}) {
        SCOPED_TRACE(type);
        const std::string path = Path("twips" + std::to_string(type) + ".xls");
        auto saved = Save(book.get(), type, path);
        ASSERT_EQ(saved.result, 1);
        EXPECT_FALSE(saved.unsupported);
        Opened back(path);
        const std::vector<xlsGRObject*> objects = Objects(back.sheet());
        ASSERT_EQ(objects.size(), 1u);
        const xlsPosRange& a = objects[0]->getAnchor();
        anchors.push_back(AnchorWords(a));
    }
    EXPECT_EQ(anchors[0][4], 455) << "480 twips of a column of 1,080";
    EXPECT_EQ(anchors[1], anchors[0]);
}

// An offset past its cell (given so, or twips wider than the cell) is written as the cell's
// last part in both versions: written raw it would name a place in another cell.
TEST_F(DrawingWriter, OffsetsOutsideTheirCellsAreWrittenAtTheCellsEdge)
{
    struct Case {
        const char* name;
        bool twips;
        std::array<int32_t, 4> given;  // left, top, right, bottom
        std::array<int32_t, 4> back;
    };
    const Case cases[] = {
        {"parts past the cell", false, {2000, 400, 1500, 300}, {1023, 255, 1023, 255}},
        {"a whole cell, as files may give it", false, {1024, 256, 1024, 256}, {1023, 255, 1023, 255}},
        {"twips wider than the cell", true, {5000, 2000, 4000, 1000}, {1023, 255, 1023, 255}},
    };
    for (const Case& c : cases) {
        auto book = book_testing::NewBook();
        xlsSheet* sheet = book->getSheet(0);
        auto* box = Place(sheet, new xlsGRObject(sheet, xlsGRObject::kRectangle), 2, 1, 5, 3);
        box->setAbsoluteOffsets(c.twips);
        box->getAnchor().m_left = c.given[0];
        box->getAnchor().m_top = c.given[1];
        box->getAnchor().m_right = c.given[2];
        box->getAnchor().m_bottom = c.given[3];
        for (int type : {11, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", type " + std::to_string(type));
            const std::string path = Path("edges" + std::to_string(type) + ".xls");
            auto saved = Save(book.get(), type, path);
            ASSERT_EQ(saved.result, 1);
            Opened back(path);
            const std::vector<xlsGRObject*> objects = Objects(back.sheet());
            ASSERT_EQ(objects.size(), 1u);
            const xlsPosRange& a = objects[0]->getAnchor();
            EXPECT_EQ((std::vector<int>{a.getRow1(), a.getCol1(), a.getRow2(), a.getCol2()}),
                      (std::vector<int>{2, 1, 5, 3}));
            EXPECT_EQ((std::array<int32_t, 4>{a.m_left, a.m_top, a.m_right, a.m_bottom}), c.back);
        }
    }
}

// What every object carries comes back: its name, whether it is locked and printed, and a
// fill of a stored picture.
TEST_F(DrawingWriter, NamesFlagsAndPictureFillsComeBack)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    const int png = AddImage(book.get(), kPng, 0x6E0);
    auto* named = Place(sheet, new xlsShape(sheet, xlsGRObject::kRectangle), 1, 1, 2, 2);
    named->setName(BString("Box \u00E9"));
    named->setLocked(false);
    named->setPrint(false);
    auto* filled = Place(sheet, new xlsShape(sheet, xlsGRObject::kRectangle), 3, 1, 4, 2);
    filled->getBrush()->setPattern(xlsBrush::kPictureFill);
    filled->getBrush()->setImageIndex(png);
    const std::string path = Path("names.xls");
    auto saved = Save(book.get(), 11, path);
    ASSERT_EQ(saved.result, 1);
    EXPECT_FALSE(saved.unsupported);
    Opened back(path);
    const std::vector<xlsGRObject*> objects = Objects(back.sheet());
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->getName(), BString("Box \u00E9"));
    EXPECT_FALSE(objects[0]->isLocked());
    EXPECT_FALSE(objects[0]->isPrinted());
    EXPECT_TRUE(objects[1]->isLocked());
    EXPECT_TRUE(objects[1]->isPrinted());
    EXPECT_EQ(objects[1]->getBrush()->getPattern(), xlsBrush::kPictureFill);
    EXPECT_EQ(objects[1]->getBrush()->getImageIndex(), 0);
    EXPECT_EQ(back.book->getImageCount(), 1);
}

// A metafile goes into the store deflated, with its own size; read back, it is kept as the
// store holds it, and a second save stores those very bytes.
TEST_F(DrawingWriter, MetafilesAreStoredDeflatedWithTheirSize)
{
    // A metafile header and records enough to be worth deflating.
    std::vector<uint8_t> wmf = {1, 0, 9, 0, 0, 3};
    wmf.resize(4000, 0x11);
    auto book = book_testing::NewBook();
    Picture(book->getSheet(0), AddImage(book.get(), wmf, 0x216), 1, 1, 4, 4);
    auto blipOf = [](const Saved& saved) {
        const std::vector<uint8_t> group = DrawingBytes(Substream(WorkbookStream(saved.bytes, 11), 0), 0x00EB);
        for (const ArtRecord& r : Walk(group)) {
            if (r.type == 0xF007 && r.length > 36 + 8) {
                // The store entry's blip record follows its 36 bytes.
                const std::vector<uint8_t> entry(group.begin() + static_cast<long>(r.at + 36),
                                                 group.begin() + static_cast<long>(r.at + r.length));
                const ArtRecord blip = Walk(entry).front();
                EXPECT_EQ(blip.type, 0xF01B);
                return std::vector<uint8_t>(entry.begin() + 8, entry.end());
            }
        }
        return std::vector<uint8_t>();
    };
    const Saved first = Save(book.get(), 11, Path("wmf.xls"));
    ASSERT_EQ(first.result, 1);
    const std::vector<uint8_t> blip = blipOf(first);
    ASSERT_GT(blip.size(), 50u);
    EXPECT_EQ(Int(blip, 16), wmf.size()) << "the metafile's own size";
    const uint32_t stored = Int(blip, 16 + 4 + 16 + 8);
    EXPECT_EQ(stored, blip.size() - 50);
    EXPECT_LT(stored, wmf.size()) << "deflated";
    EXPECT_EQ(blip[48], 0) << "compressed";
    EXPECT_EQ(blip[49], 0xFE);
    Opened back(Path("wmf.xls"));
    const Saved second = Save(back.book.get(), 11, Path("wmf2.xls"));
    EXPECT_EQ(blipOf(second), blip);
}

// A metafile past the most a save takes is left out of the store, and said to be, without
// room asked for its deflated form first: the save holds little more than the picture's own
// copy of it.
TEST_F(DrawingWriter, AMetafileTooLargeToStoreIsDroppedWithoutRoomForIt)
{
    if (!heap_peak::HeapPeak::counted()) {
        GTEST_SKIP() << "the heap is counted under the sanitizer only";
    }
    constexpr size_t kPastTheLimit = (size_t{64} << 20) + 1;
    // A pool of the phone's size holds no such picture: this one holds it and more.
    struct LargerPool {
        int32_t was = gpMemPool->budget;
        LargerPool() { gpMemPool->budget = INT32_MAX; }
        ~LargerPool() { gpMemPool->budget = was; }
    } pool;
    std::vector<uint8_t> wmf = {1, 0, 9, 0, 0, 3};
    wmf.resize(kPastTheLimit, 0x11);
    auto book = book_testing::NewBook();
    Picture(book->getSheet(0), AddImage(book.get(), wmf, 0x216), 1, 1, 4, 4);
    wmf = std::vector<uint8_t>();
    Saved saved;
    size_t peak = 0;
    {
        heap_peak::HeapPeak heap;
        saved = Save(book.get(), 11, Path("huge-wmf.xls"));
        peak = heap.peak();
    }
    ASSERT_EQ(saved.result, 1);
    EXPECT_TRUE(saved.unsupported) << "the picture left out is said to be";
    EXPECT_LT(saved.bytes.size(), size_t{1} << 20);
    EXPECT_LT(peak, kPastTheLimit + kPastTheLimit / 2) << "a second buffer of the metafile's size";
}

// The private variant names its objects in a record of their own; other files do not.
TEST_F(DrawingWriter, OnlyThePrivateVariantWritesObjectNames)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    Place(sheet, new xlsGRObject(sheet, xlsGRObject::kRectangle), 1, 1, 4, 3)->setName(BString("Box"));
    struct Case {
        int type;
        std::vector<uint8_t> name;  // the record's data, empty for none
    };
    for (const Case& c : {Case{11, {}}, Case{4, {}}, Case{12, {3, 0, 'B', 'o', 'x'}}, Case{5, {3, 'B', 'o', 'x'}},
                          Case{13, {3, 0, 0, 'B', 'o', 'x'}}}) {
        SCOPED_TRACE(c.type);
        auto saved = Save(book.get(), c.type, Path("named.xls"));
        ASSERT_EQ(saved.result, 1);
        const bool bare = c.type == 5 || c.type == 12 || c.type == 13;  // the variant's bare streams
        const std::vector<uint8_t> stream = bare ? saved.bytes : WorkbookStream(saved.bytes, c.type);
        const std::vector<BiffRecord> names = OfType(Substream(stream, 1), 0x7EF1);
        ASSERT_EQ(names.size(), c.name.empty() ? 0u : 1u);
        if (!c.name.empty()) {
            EXPECT_EQ(names[0].data, c.name);
        }
        EXPECT_EQ(OfType(Substream(stream, 1), c.type == 5 ? 0x7EF0 : 0x005D).size(), 1u);
    }
}

// The complex data after a shape's property table, in the table's order.
std::vector<uint8_t> ComplexData(const std::vector<uint8_t>& b, size_t shape)
{
    size_t seen = 0;
    for (const ArtRecord& r : Walk(b)) {
        if (r.type == 0xF00B && seen++ == shape) {
            const size_t from = r.at + 6 * static_cast<size_t>(r.instance);
            return {b.begin() + static_cast<std::ptrdiff_t>(from),
                    b.begin() + static_cast<std::ptrdiff_t>(r.at + r.length)};
        }
    }
    return {};
}

// The presets' own properties around the base's: the standard body, the connectors' line
// path and fill flags, and the word art's text path with its text and font as complex data.
TEST_F(DrawingWriter, PresetsWriteTheirOwnPropertyBodies)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsPresetShape* rectangle = Place(sheet, xlsPresetShape::createPresetShape(1, sheet), 1, 1, 3, 3);
    rectangle->setAdjustValue(1, 2000);
    rectangle->setAdjustValue(4, 4000);
    xlsPresetShape* connector = Place(sheet, xlsPresetShape::createPresetShape(33, sheet), 4, 1, 6, 3);
    connector->getBrush()->set(5, 10, 12, false);  // a pattern: still no fill to hit
    auto* art = static_cast<xlsShapeWordArt*>(Place(sheet, xlsPresetShape::createPresetShape(140, sheet), 7, 1, 9, 3));
    art->setText(BString("Vorn!"));
    xlsWordArtText text;
    text.faceName = BString("Sans");
    text.fontSize = 24;
    text.textBold = 1;
    text.textPathFlag = 1;
    art->setTextAttributes(text);
    Place(sheet, xlsPresetShape::createPresetShape(136, sheet), 10, 1, 12, 3);  // size 36, no face, no text

    auto saved = Save(book.get(), 11, Path("presets.xls"));
    ASSERT_EQ(saved.result, 1);
    const std::vector<uint8_t> drawing = DrawingBytes(Substream(WorkbookStream(saved.bytes, 11), 1), 0x00EC);
    const auto tables = Properties(drawing);
    ASSERT_EQ(tables.size(), 4u);
    // Standard: text flags first, the present adjust values only, the group flags last.
    EXPECT_EQ(tables[0].at(0x00BF), 0x00080008u);
    EXPECT_EQ(tables[0].at(0x0148), 2000u);
    EXPECT_EQ(tables[0].at(0x014B), 4000u);
    EXPECT_EQ(tables[0].count(0x0147), 0u);
    EXPECT_EQ(tables[0].at(0x03BF), 0x00080000u);
    // Connector.
    EXPECT_EQ(tables[1].at(0x0144), 4u);
    EXPECT_EQ(tables[1].at(0x017F), 0x00010000u);
    EXPECT_EQ(tables[1].at(0x01BF), 0x00110000u);
    EXPECT_EQ(tables[1].at(0x03BF), 0x00080000u);
    // Word art.
    EXPECT_EQ(tables[2].at(0x00C0), 10u);
    EXPECT_EQ(tables[2].at(0x00C3), 24u << 16);
    EXPECT_EQ(tables[2].at(0x00C5), 8u);
    EXPECT_EQ(tables[2].at(0x00FF), 0xFFFFD700u | 0x20u | 0x7000u);
    EXPECT_EQ(tables[2].at(0x027F), 0x00010000u);
    EXPECT_EQ(tables[2].at(0x02BF), 0x000F0001u);
    EXPECT_EQ(tables[2].at(0x02FF), 0x001F0016u);
    const std::vector<uint8_t> complex = ComplexData(drawing, 2);
    const std::vector<uint8_t> expected = {'V', 0, 'o', 0, 'r', 0, 'n', 0, '!', 0, 'S', 0, 'a', 0, 'n', 0, 's', 0};
    ASSERT_GE(complex.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(complex.begin(), complex.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected)
        << "the text, no terminator, then the font";
    EXPECT_EQ(tables[3].count(0x00C0), 0u);
    EXPECT_EQ(tables[3].count(0x00C3), 0u);
    EXPECT_EQ(tables[3].count(0x00C5), 0u);

    // Read back: the word art's text and attributes, the connector's class.
    Opened back(Path("presets.xls"));
    const std::vector<xlsGRObject*> objects = Objects(back.sheet());
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_NE(dynamic_cast<xlsConnectorShape*>(objects[1]), nullptr);
    auto* read = dynamic_cast<xlsShapeWordArt*>(objects[2]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getText(), BString("Vorn!"));
    EXPECT_EQ(read->getTextAttributes().faceName, BString("Sans"));
    EXPECT_EQ(read->getTextAttributes().fontSize, 24);
    EXPECT_EQ(read->getTextAttributes().textBold, 1);
    EXPECT_EQ(read->getTextAttributes().textPathFlag, 1);
    EXPECT_EQ(read->getShapeType(), 140);
}

// Our kind of an object as LibreOffice's flat ODS names it, its line colour (RRGGBB), width
// in twips, end head and text: objects_judge.py's line for it.
std::string ObjectLine(xlsGRObject* object, const xlsPalette* palette)
{
    std::string kind = "other";
    auto* shape = dynamic_cast<xlsShape*>(object);
    if (dynamic_cast<xlsConnectorShape*>(object) != nullptr) {
        kind = "connector";
    } else if (object->getShapeType() == 156 && dynamic_cast<xlsShapeWordArt*>(object) != nullptr) {
        kind = "fontwork-wave";
    } else if (shape != nullptr && shape->getTemplateGeometry() != nullptr) {
        kind = "freeform";
    }
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X",
                  static_cast<unsigned>(palette->getRGB(object->getPen()->getColor()) & 0xFFFFFF));
    const xlsDrawArrow* arrow = object->getPen()->getArrow();
    std::string line = kind + " " + colour + " " + std::to_string(object->getPen()->getWeight()) + " " +
                       (arrow != nullptr && arrow->getEndKind() != 0 ? "head" : "-");
    const std::string text = object->getText().latin1();
    return text.empty() ? line : line + " " + text;
}

// Where an object lies as objects_judge.py's "  anchor" line gives it: both corners as
// column, 1/1024 of its width, row, 1/256 of its height, then the turn and the flips.
struct Placement {
    int corners[8] = {};
    int turn = 0;
    std::string flips;
};

Placement PlacementOf(const xlsGRObject* object)
{
    const xlsPosRange& a = object->getAnchor();
    Placement placed;
    const int corners[8] = {a.getCol1(), a.m_left,  a.getRow1(), a.m_top,
                            a.getCol2(), a.m_right, a.getRow2(), a.m_bottom};
    std::copy(std::begin(corners), std::end(corners), placed.corners);
    placed.turn = ((object->getRotation() % 360) + 360) % 360;
    const int flip = object->getFlipCode();
    placed.flips = std::string((flip & 1) != 0 ? "H" : "") + ((flip & 2) != 0 ? "V" : "");
    placed.flips = placed.flips.empty() ? "-" : placed.flips;
    return placed;
}

Placement ParsePlacement(const std::string& line)
{
    Placement placed;
    std::istringstream in(line);
    std::string word;
    in >> word;
    for (int& corner : placed.corners) {
        in >> corner;
    }
    in >> word >> placed.turn >> word >> placed.flips;
    return placed;
}

// LibreOffice gives frames in points rounded to its units: a corner may differ by a point
// (16/1024 of a column, 20/256 of a row).
void ExpectNear(const Placement& got, const Placement& want)
{
    for (int corner = 0; corner < 8; corner += 2) {
        const int unit = corner % 4 == 0 ? 1024 : 256;
        const int slack = corner % 4 == 0 ? 16 : 20;
        EXPECT_NEAR(got.corners[corner] * unit + got.corners[corner + 1],
                    want.corners[corner] * unit + want.corners[corner + 1], slack)
            << "corner value " << corner;
    }
    EXPECT_EQ(got.turn, want.turn);
    EXPECT_EQ(got.flips, want.flips);
}

// The user's road, reading: the connectors, free forms, arc and WordArt of a workbook
// LibreOffice wrote load with the kinds, line colours, widths, heads, texts, anchors, turns and
// flips LibreOffice's own reading of the same file lists. Its frames come in points rounded to
// its units: a corner may differ by a point (16/1024 of a column, 20/256 of a row).
TEST_F(DrawingWriter, LibreOfficesDrawingObjectsLoadAsLibreOfficeReadsThem)
{
    const std::string folder = ScratchFolder() + "/objects-road";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + folder).exit_code, 0);
    std::istringstream theirs(biff_testing::RunJudge("objects_judge.py " + folder));
    Opened opened(folder + "/xls/objects.xls");
    ASSERT_GT(opened.type, 0);
    const std::vector<xlsGRObject*> objects = Objects(opened.sheet());
    std::string line;
    size_t index = 0;
    for (; std::getline(theirs, line) && index < objects.size(); ++index) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ObjectLine(objects[index], opened.book->getPalette()), line);
        ASSERT_TRUE(std::getline(theirs, line));
        ExpectNear(PlacementOf(objects[index]), ParsePlacement(line));
    }
    EXPECT_EQ(index, objects.size());
    EXPECT_FALSE(std::getline(theirs, line)) << "LibreOffice lists more objects: " << line;
}

// Everything our reader keeps of an object that a save should give back: class, kind, place,
// fill, line and heads, text, picture bytes, adjust values, outline and shadow.
std::string OurReading(xlsGRObject* object, xlsBook* book)
{
    std::ostringstream out;
    const xlsPalette* palette = book->getPalette();
    const xlsPosRange& a = object->getAnchor();
    out << object->className() << " type " << object->getType() << " shape " << object->getShapeType() << " at "
        << a.getCol1() << ' ' << a.m_left << ' ' << a.getRow1() << ' ' << a.m_top << ' ' << a.getCol2() << ' '
        << a.m_right << ' ' << a.getRow2() << ' ' << a.m_bottom << " turn " << object->getRotation() << " flip "
        << object->getFlipCode();
    const xlsBrush* brush = object->getBrush();
    out << std::hex << " fill " << brush->getPattern() << ' ' << palette->getRGB(brush->getFillColor()) << ' '
        << palette->getRGB(brush->getPatternColor()) << std::dec << " variant " << brush->getGradientVariant() << ' '
        << brush->getGradientSubVariant() << " angle " << brush->getGradientAngle() << " opacity "
        << object->getOpacity();
    const xlsPen* pen = object->getPen();
    out << " line " << pen->getStyle();
    if (pen->getStyle() != xlsPen::kNoLine) {
        out << std::hex << ' ' << palette->getRGB(pen->getColor()) << std::dec << ' ' << pen->getWeight();
    }
    if (const xlsDrawArrow* arrow = pen->getArrow()) {
        out << " heads " << arrow->getStartKind() << ' ' << arrow->getStartSize() << ' ' << arrow->getEndKind() << ' '
            << arrow->getEndSize();
    }
    out << " text '" << object->getText().latin1() << "' align " << object->getTextAlign() << " turn "
        << object->getTextRotation();
    const int image = brush->getImageIndex();
    if (image >= 0 && image < book->getImageCount()) {
        const BArray<char>& bytes = book->getImage(image)->m_bytes;
        out << " picture " << book->getImage(image)->m_kind << " " << bytes.size() << ' '
            << std::hash<std::string>()(std::string(bytes.data(), bytes.size()));
    }
    if (const auto* shape = dynamic_cast<const xlsShape*>(object)) {
        const _AdjustValue& adjust = shape->getAdjustValues();
        for (int i = 0; i < 10; ++i) {
            out << (adjust.set[i] != 0 ? " a" + std::to_string(i) + "=" + std::to_string(adjust.value[i]) : "");
        }
        if (const auto* geometry = shape->getTemplateGeometry()) {
            out << " vertices";
            for (uint32_t i = 0; i < geometry->vertices.count(); ++i) {
                out << ' ' << geometry->vertices[i].x << ',' << geometry->vertices[i].y;
            }
        }
        if (const xlsShadow* shadow = shape->getShadow()) {
            out << " shadow " << shadow->type << ' ' << shadow->offsetX << ' ' << shadow->offsetY;
        }
    }
    if (const auto* art = dynamic_cast<const xlsShapeWordArt*>(object)) {
        const xlsWordArtText& t = art->getTextAttributes();
        out << " art " << t.faceName.latin1() << ' ' << t.fontSize << ' ' << t.textBold << t.textItalic << t.textStrike
            << t.textPathFlag;
    }
    return out.str();
}

// The texts of the objects as xlrd reads their text records, in file order.
std::vector<std::string> XlrdTexts(const std::string& path)
{
    std::vector<std::string> texts;
    std::istringstream lines(biff_testing::RunJudge("xlrd_objects.py " + path));
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" text ");
        if (at != std::string::npos) {
            texts.push_back(line.substr(at));
        }
    }
    return texts;
}

// The user's road, writing: a workbook LibreOffice wrote with rectangles (one with text in
// the middle, one turned), an ellipse, a mirrored block arrow, a callout with text at the
// bottom right, a line with a head, connectors (one dashed), closed and open free forms, an
// arc, a PNG and a JPEG picture, a group, a text box, a WordArt text, linear (one at 30
// degrees) and centred shades, a hatch and a half transparent fill, opened and saved here, reads in LibreOffice
// with each object of its kind, fill, line, head, picture and text and in its place, as the
// file it wrote reads, and in xlrd with the same text records; and our own reading of our
// save equals our reading of theirs.
TEST_F(DrawingWriter, LibreOfficeReadsOurSaveOfItsObjectsAsItWroteThem)
{
    const std::string folder = ScratchFolder() + "/objects-saved";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + folder).exit_code, 0);
    biff_testing::RunJudge("saved_objects_judge.py make " + folder +
                           " " SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/jpeg/grey.jpg");
    const std::string source = folder + "/xls/objects.xls";
    Opened opened(source);
    ASSERT_GT(opened.type, 0);
    const std::string ours = folder + "/ours.xls";
    const Saved saved = Save(opened.book.get(), 11, ours);
    ASSERT_EQ(saved.result, 1);
    EXPECT_FALSE(saved.unsupported);

    const auto judged =
        biff_testing::RunJudgeOfEach("saved_objects_judge.py read " + folder + " " + source + " " + ours, 2);
    std::istringstream theirs(judged[0]);
    std::istringstream back(judged[1]);
    size_t count = 0, members = 0;
    for (std::string want, got; std::getline(theirs, want); ++count) {
        SCOPED_TRACE(want);
        ASSERT_TRUE(std::getline(back, got)) << "LibreOffice reads fewer objects from our save";
        members += got.rfind("member ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(got, want);
        ASSERT_TRUE(std::getline(theirs, want) && std::getline(back, got));
        ExpectNear(ParsePlacement(got), ParsePlacement(want));
    }
    EXPECT_EQ(count, 22u);
    EXPECT_EQ(members, 2u);
    std::string more;
    EXPECT_FALSE(std::getline(back, more)) << "LibreOffice reads more objects from our save: " << more;

    // xlrd's reading of the text records: the texts with their alignments, turns and runs.
    EXPECT_EQ(XlrdTexts(ours), XlrdTexts(source));
    EXPECT_EQ(XlrdTexts(source).size(), 3u);

    // The group comes back a group of the same members, each where it was.
    Opened again(ours);
    const std::vector<xlsGRObject*> read = Objects(opened.sheet());
    const std::vector<xlsGRObject*> reread = Objects(again.sheet());
    ASSERT_EQ(reread.size(), read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(OurReading(reread[i], again.book.get()), OurReading(read[i], opened.book.get()));
        EXPECT_EQ(reread[i]->isGroup(), read[i]->isGroup());
        ASSERT_EQ(reread[i]->getChildren().size(), read[i]->getChildren().size());
        for (size_t c = 0; c < read[i]->getChildren().size(); ++c) {
            const auto at = [](const std::vector<xlsGRObject*>& all, const xlsGRObject* o) {
                return std::find(all.begin(), all.end(), o) - all.begin();
            };
            EXPECT_EQ(at(reread, reread[i]->getChildren()[c]), at(read, read[i]->getChildren()[c]));
        }
    }
    EXPECT_EQ(std::count_if(reread.begin(), reread.end(), [](const xlsGRObject* o) { return o->isGroup(); }), 1);
}

// The sheet's groups as the place of each in the list, each group's members by their places.
std::vector<std::vector<long>> GroupsOf(const std::vector<xlsGRObject*>& objects)
{
    std::vector<std::vector<long>> groups;
    for (const xlsGRObject* object : objects) {
        if (object->isGroup()) {
            std::vector<long> members{std::find(objects.begin(), objects.end(), object) - objects.begin()};
            for (const xlsGRObject* member : object->getChildren()) {
                members.push_back(std::find(objects.begin(), objects.end(), member) - objects.begin());
            }
            groups.push_back(members);
        }
    }
    return groups;
}

// Groups in groups go out as group containers in group containers, each member placed in its
// group's own space: our reader reads each group back with its members, every object where
// it was, the turned group turned and mirrored; LibreOffice reads the members as members of
// groups, each of its kind, text and place (those of the turned group turned with it).
TEST_F(DrawingWriter, GroupsInGroupsComeBackWithTheirMembersInPlace)
{
    auto book = GroupsBook();
    const std::string folder = ScratchFolder() + "/groups-saved";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + folder).exit_code, 0);
    const std::string path = folder + "/groups.xls";
    const Saved saved = Save(book.get(), 11, path);
    ASSERT_EQ(saved.result, 1);
    EXPECT_FALSE(saved.unsupported);
    const std::vector<xlsGRObject*> objects = Objects(book->getSheet(0));
    Opened back(path);
    const std::vector<xlsGRObject*> read = Objects(back.sheet());
    ASSERT_EQ(read.size(), objects.size());
    EXPECT_EQ(GroupsOf(read), GroupsOf(objects));
    EXPECT_EQ(GroupsOf(read), (std::vector<std::vector<long>>{{0, 1, 2}, {2, 3, 4}, {5, 6, 7}}));
    // Where each lies, exactly, and its text.
    auto place = [](const xlsGRObject* object) {
        const Placement p = PlacementOf(object);
        std::ostringstream out;
        for (int corner : p.corners) {
            out << corner << ' ';
        }
        out << "turn " << p.turn << " flips " << p.flips << " text '" << object->getText().latin1() << "'";
        return out.str();
    };
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(place(read[i]), place(objects[i]));
    }

    std::istringstream judged(biff_testing::RunJudge("saved_objects_judge.py read " + folder + " " + path));
    const char* kinds[] = {"member rectangle", "member ellipse",   "member mso-spt202",
                           "member rectangle", "member rectangle", "rectangle"};
    const size_t places[] = {1, 3, 4, 6, 7, 8};
    std::string line;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(kinds[i]);
        ASSERT_TRUE(std::getline(judged, line));
        EXPECT_EQ(line.rfind(kinds[i], 0), 0u) << line;
        ASSERT_TRUE(std::getline(judged, line));
        if (objects[places[i]]->getParent() != objects[5]) {
            ExpectNear(ParsePlacement(line), PlacementOf(objects[places[i]]));
        }
    }
    EXPECT_FALSE(std::getline(judged, line)) << "LibreOffice reads more: " << line;
}

// A group that lists a member twice writes it once; a group of no member is left out and
// said, its place taken by nothing.
TEST_F(DrawingWriter, EachMemberGoesOnceAndAGroupOfNoMemberIsSaid)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsGRObject* member = Rectangle(sheet, 2, 2, 5, 4);
    Group(sheet, {member, member}, 2, 2, 5, 4);
    Group(sheet, {}, 7, 2, 9, 4);
    Rectangle(sheet, 11, 2, 13, 4);
    const std::string path = Path("group-edges.xls");
    const Saved saved = Save(book.get(), 11, path);
    ASSERT_EQ(saved.result, 1);
    EXPECT_TRUE(saved.unsupported);
    Opened back(path);
    const std::vector<xlsGRObject*> read = Objects(back.sheet());
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(GroupsOf(read), (std::vector<std::vector<long>>{{0, 1}}));
    EXPECT_EQ(PlacementOf(read[1]).corners[2], 2);
    EXPECT_EQ(PlacementOf(read[2]).corners[2], 11);
}

// Groups nested deeper than a reader follows: the deepest lend their members to the group
// they are in, said, and every object keeps its place.
TEST_F(DrawingWriter, GroupsNestedPastTheReadersDepthLendTheirMembersUpward)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsGRObject* inner = Rectangle(sheet, 2, 2, 5, 4);
    const int depth = xlsShapeGroup::kMaxNesting + 2;
    for (int i = 0; i < depth; ++i) {
        inner = Group(sheet, {inner}, 2, 2, 5, 4);
    }
    const std::string path = Path("deep-groups.xls");
    const Saved saved = Save(book.get(), 11, path);
    ASSERT_EQ(saved.result, 1);
    EXPECT_TRUE(saved.unsupported);
    Opened back(path);
    const std::vector<xlsGRObject*> read = Objects(back.sheet());
    const auto groups = std::count_if(read.begin(), read.end(), [](const xlsGRObject* o) { return o->isGroup(); });
    EXPECT_GT(groups, 1);
    EXPECT_LT(groups, depth);
    for (const xlsGRObject* object : read) {
        EXPECT_EQ(PlacementOf(object).corners[0], 2);
        ExpectNear(PlacementOf(object), PlacementOf(read.front()));
    }
    EXPECT_EQ(std::count_if(read.begin(), read.end(), [](const xlsGRObject* o) { return !o->isGroup(); }), 1);
}

// Texts longer than a record: a text box's text of wide and narrow characters past the
// longest a text record holds, with a run at every hundredth character, and a word art's
// text path of 20,000 characters. xlrd asserts every continued record of the text starts
// with its option byte and ends where its characters do.
TEST_F(DrawingWriter, TextsLongerThanARecordGoOutWholeInTheirRecords)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    // Every seventh character a Hangul syllable, the rest Latin letters.
    auto mixed = [](int length, int every, uint16_t narrow) {
        std::vector<BChar> units;
        for (int i = 0; i < length; ++i) {
            units.emplace_back(i % every == 0 ? uint16_t{0xAC00} : narrow);
        }
        return BString(units.data(), static_cast<uint32_t>(units.size()));
    };
    const BString longText = mixed(40000, 7, 'a');
    auto* box = Place(sheet, new xlsShape(sheet, xlsGRObject::kTextBox), 1, 1, 3, 9);
    box->setShapeType(202);
    box->setHasText(true);
    box->setText(longText);
    for (int at = 0; at < 40000; at += 100) {
        box->getTextRuns().push_back(KDWxlsFormatInfo{at, at / 100 % 2});
    }
    auto* art = static_cast<xlsShapeWordArt*>(Place(sheet, xlsPresetShape::createPresetShape(140, sheet), 5, 1, 9, 3));
    const BString artText = mixed(20000, 3, 'b');
    art->setText(artText);
    const std::string path = Path("long-texts.xls");
    const Saved saved = Save(book.get(), 11, path);
    ASSERT_EQ(saved.result, 1);
    const std::vector<std::string> texts = XlrdTexts(path);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("runs 328"), std::string::npos) << texts[0].substr(texts[0].size() - 40);
    Opened back(path);
    const std::vector<xlsGRObject*> objects = Objects(back.sheet());
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->getText().length(), 32767u);
    EXPECT_EQ(objects[0]->getText(), longText.left(32767));
    EXPECT_EQ(objects[1]->getText(), artText);
}

// The shadow values the drawing records carry, in the order the reader takes them.
std::vector<int64_t> ShadowFields(const xlsShadow& s)
{
    return {s.type,      s.colour[0], s.colour[1],    s.colour[2],     s.highlight[0],  s.highlight[1], s.highlight[2],
            s.opacity,   s.offsetX,   s.offsetY,      s.secondOffsetX, s.secondOffsetY, s.scaleXToX,    s.scaleYToX,
            s.scaleXToY, s.scaleYToY, s.perspectiveX, s.perspectiveY,  s.originX,       s.originY};
}

// A shadow read from a file goes back with the shape, every value as it was read: an offset
// shadow, whose type the records leave to the default, and a perspective one that sets every
// value. Scales and opacities are ones a read makes (the file's units are coarser or finer
// than the kept ones), with negative values among them. A third's scales along are 0, which
// the reader would take as 1 were they left out.
TEST_F(DrawingWriter, AShapesShadowIsSavedAndReadBack)
{
    auto book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsShadow offset;
    offset.offsetX = 40;
    offset.offsetY = -40;
    offset.colour = {{0x10, 0x20, 0x30}};
    xlsShadow perspective;
    perspective.type = 2;
    perspective.highlight = {{0xFE, 0x01, 0x80}};
    perspective.opacity = 1;
    perspective.offsetX = -7;
    perspective.secondOffsetX = 3;
    perspective.secondOffsetY = -31680;
    perspective.scaleXToX = 164124;  // read from 65536
    perspective.scaleYToX = -2880;   // from -1150
    perspective.scaleXToY = 2;       // from 1
    perspective.scaleYToY = -82062;  // from -32768
    perspective.perspectiveX = 5;    // from 2
    perspective.perspectiveY = -5;
    perspective.originX = 1252;  // from 500
    perspective.originY = -1252;
    xlsShadow flat;
    flat.type = 2;
    flat.scaleXToX = flat.scaleYToY = 0;
    const std::vector<xlsShadow> shadows{offset, perspective, flat};
    for (size_t i = 0; i < shadows.size(); ++i) {
        const int row = 1 + 6 * static_cast<int>(i);
        xlsPresetShape* star = Place(sheet, xlsPresetShape::createPresetShape(12, sheet), row, 1, row + 4, 4);
        star->setShadowRecord(std::make_unique<xlsShadow>(shadows[i]));
    }
    const std::string path = Path("shadow.xls");
    ASSERT_EQ(Save(book.get(), 11, path).result, 1);
    Opened back(path);
    const std::vector<xlsGRObject*> objects = Objects(back.sheet());
    ASSERT_EQ(objects.size(), shadows.size());
    for (size_t i = 0; i < shadows.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* shape = dynamic_cast<const xlsShape*>(objects[i]);
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(shape->getShadow(), nullptr) << "the shadow was dropped";
        EXPECT_EQ(ShadowFields(*shape->getShadow()), ShadowFields(shadows[i]));
    }
}

// A shadow as the shadow judge prints it.
struct JudgedShadow {
    double dx = 0, dy = 0;
    std::string colour;
};

std::vector<JudgedShadow> JudgedShadows(const std::string& judged)
{
    std::vector<JudgedShadow> shadows;
    std::istringstream lines(judged);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        JudgedShadow shadow;
        words >> shadow.dx >> shadow.dy >> shadow.colour;
        shadows.push_back(shadow);
    }
    return shadows;
}

// The user's road: shadows LibreOffice wrote (offsets up and right, down and left, each of its
// own colour) read in LibreOffice from our save of the book as from the book itself, the
// offsets to the twip the objects keep them in.
TEST_F(DrawingWriter, LibreOfficeReadsOurSavedShadowsAsItWroteThem)
{
    const std::string folder = ScratchFolder() + "/drawing-shadows";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + folder).exit_code, 0);
    biff_testing::RunJudge("shadow_judge.py make " + folder);
    Opened opened(folder + "/source.xls");
    const std::string ours = folder + "/ours.xls";
    ASSERT_EQ(Save(opened.book.get(), 11, ours).result, 1);
    const auto judged =
        biff_testing::RunJudgeOfEach("shadow_judge.py read " + folder + " " + folder + "/source.xls " + ours, 2);
    const auto theirs = JudgedShadows(judged[0]);
    const auto back = JudgedShadows(judged[1]);
    ASSERT_EQ(theirs.size(), 2u);
    ASSERT_EQ(back.size(), theirs.size());
    for (size_t i = 0; i < theirs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(theirs[i].colour, "");
        EXPECT_EQ(back[i].colour, theirs[i].colour);
        EXPECT_NEAR(back[i].dx, theirs[i].dx, 1.0);
        EXPECT_NEAR(back[i].dy, theirs[i].dy, 1.0);
    }
}

}  // namespace drawing_writer_testing
