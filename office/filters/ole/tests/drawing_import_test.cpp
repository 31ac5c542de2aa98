// The drawing import's walks: LibreOffice's drawings as olefile and the judge's own walk
// read them, group membership, the labels between drawings, and hostile records (deep
// nesting, lengths past their container, tables past their record, pictures outside the
// stream, ids that name no shape), each refused or read in part without a fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ebase/sv_stream.h"
#include "ebase/tq_alloc.h"
#include "graphics/dib.h"
#include "rt/mem_pool.h"
#include "wordproc/fennik_image.h"
#include "ole/ms_draw_manager.h"
#include "ole_fixture.h"
#include "wordproc/draw_obj.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/drawing/picture_record.h"
#include "wordproc/frame.h"

namespace ole_testing {
namespace {

class DrawingImport : public OleTest {};

// The shape's parent: the group shape whose children list holds it, 0 at the top (of the
// drawing's list or of the stand-alone list that a drawing's group containers fill).
int32_t ParentOf(CMSDrawManager& manager, const CMSShape* shape)
{
    int32_t parent = 0;
    auto visit = [&](auto&& self, BArray<CMSShape*>* list, int32_t owner) -> void {
        for (uint32_t i = 0; list != nullptr && i < list->count(); ++i) {
            CMSShape* each = (*list)[i];
            if (each == shape) {
                parent = owner;
            }
            self(self, each->m_pChildren, each->m_nID);
        }
    };
    visit(visit, manager.m_pShapes, 0);
    visit(visit, manager.m_pAloneShapes, 0);
    return parent;
}

TEST_F(DrawingImport, LibreOfficeDrawingsReadAsTheJudgeReadsThem)
{
    const Drawings& drawings = LibreOfficeDrawings();
    ASSERT_FALSE(drawings.drawingData.empty());
    CMSDrawManager manager;
    ASSERT_EQ(manager.readDrawingData(drawings.drawingData.data(), static_cast<uint32_t>(drawings.drawingData.size())),
              1);
    uint32_t blips = 0;
    int32_t firstObject = 0;
    std::map<int32_t, uint32_t> propertyIndex;
    for (const std::string& line : drawings.judge) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "blip") {
            uint32_t type = 0, size = 0, delay = 0;
            in >> type >> size >> delay;
            ASSERT_LT(blips, manager.m_blips.count());
            const CMSFBSE& entry = manager.m_blips[blips++];
            EXPECT_EQ(entry.btWin32(), type);
            EXPECT_EQ(entry.size(), size);
            EXPECT_EQ(entry.foDelay(), delay);
        } else if (kind == "shape") {
            int32_t spid = 0, parent = 0;
            uint32_t type = 0, flags = 0;
            in >> spid >> type >> flags >> parent;
            CMSShape* shape = manager.findShape(spid);
            ASSERT_NE(shape, nullptr) << line;
            EXPECT_EQ(shape->m_nType, static_cast<int16_t>(type)) << line;
            EXPECT_EQ(shape->m_nFlags, flags) << line;
            EXPECT_EQ(ParentOf(manager, shape), parent) << line;
            if (firstObject == 0 && !shape->isPatriarch()) {
                firstObject = spid;
            }
        } else if (kind == "prop") {
            int32_t spid = 0, value = 0;
            uint16_t id = 0;
            in >> spid >> id >> value;
            CMSShape* shape = manager.findShape(spid);
            ASSERT_TRUE(shape != nullptr && shape->m_pOPT != nullptr) << line;
            // The entries of the property's set hold it, in the table's order.
            const BArray<_FOPTE>* set = shape->m_pOPT->entries(PropertySetOf(id));
            ASSERT_NE(set, nullptr) << line;
            bool found = false;
            for (uint32_t i = 0; i < set->count() && !found; ++i) {
                found = set->at(i)->propertyId() == id && set->at(i)->value == value;
            }
            EXPECT_TRUE(found) << line;
            ++propertyIndex[spid];
        }
    }
    EXPECT_EQ(blips, manager.m_blips.count());
    EXPECT_EQ(firstObject, FirstShapeId(1));
    EXPECT_EQ(FirstShapeId(1), 1026);
    EXPECT_EQ(FirstShapeId(2), 2050);
    for (const auto& [spid, count] : propertyIndex) {
        EXPECT_EQ(manager.findShape(spid)->m_pOPT->entryCount(), static_cast<int32_t>(count)) << spid;
    }
}

TEST_F(DrawingImport, TheFloatingPictureIsRecordedWhereItsRecordLies)
{
    const Drawings& drawings = LibreOfficeDrawings();
    CMSDrawManager manager;
    ASSERT_EQ(manager.readDrawingData(drawings.drawingData.data(), static_cast<uint32_t>(drawings.drawingData.size())),
              1);
    manager.m_pictureSource.streamKind = 1;
    SvMemoryStream stream(drawings.wordDocument.data(), static_cast<uint32_t>(drawings.wordDocument.size()));
    CMSShape* picture = nullptr;
    for (int32_t spid = 1024; spid < 1100 && picture == nullptr; ++spid) {
        CMSShape* shape = manager.findShape(spid);
        picture = shape != nullptr && shape->m_nType == 75 ? shape : nullptr;
    }
    ASSERT_NE(picture, nullptr);
    std::unique_ptr<CFrame> frame(NewFrame(CFrame::kRect, 75, true));
    auto* image = static_cast<CImageObject*>(frame.get());
    ASSERT_EQ(manager.setDrawAttribute(frame.get(), picture, &stream), 1);
    EXPECT_EQ(image->m_nLoaderKind, 1);
    EXPECT_EQ(image->m_nLoaderParam, static_cast<int32_t>(manager.m_blips[0].foDelay()));
    EXPECT_EQ(image->m_settings.pictureId, 1);
    ASSERT_EQ(manager.m_pictures.count(), 1u);
    EXPECT_EQ(manager.m_pictures[0], image);
    // LibreOffice's contrast and brightness come with the picture.
    EXPECT_NE(image->m_settings.given & CPictureSettings::kHasContrast, 0);
    EXPECT_GT(image->m_settings.contrast, 0);
    EXPECT_NE(image->m_settings.given & CPictureSettings::kHasBrightness, 0);
    EXPECT_LT(image->m_settings.brightness, 0);
    // The record the image names holds the PNG.
    int32_t length = 0;
    std::unique_ptr<uint8_t, decltype(&TqFree)> bytes(ReadPictureRecordRaw(&stream, image->m_nLoaderParam, &length),
                                                      &TqFree);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()) + 1, 3), "PNG");
    // Read at once as a store entry's picture, the same bytes.
    unsigned long size = 0;
    std::unique_ptr<CFennikImage> read(ImageRead(nullptr, &manager.m_blips[0], &stream, 0, &size, nullptr));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(size, static_cast<unsigned long>(length));
}

// The mean colour of a decoded picture, 0 to 255 a channel (red, green, blue).
std::vector<double> MeanColour(const _tBITMAPINFOHEADER* dib)
{
    std::vector<double> sums(3, 0);
    const int32_t width = DibWidth(dib);
    const int32_t height = DibHeight(dib);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = DibPixelAddress(dib, x, y);
            if (dib->biBitCount == 16) {
                const uint16_t word = LoadPixel16(p);
                sums[0] += ((word >> 11) & 31) * 255.0 / 31;
                sums[1] += ((word >> 5) & 63) * 255.0 / 63;
                sums[2] += (word & 31) * 255.0 / 31;
            } else {
                sums[0] += p[2];
                sums[1] += p[1];
                sums[2] += p[0];
            }
        }
    }
    for (double& sum : sums) {
        sum /= static_cast<double>(width) * height;
    }
    return sums;
}

std::vector<double> JudgedColour(const std::vector<std::string>& judge, const std::string& which)
{
    for (const std::string& line : judge) {
        std::istringstream in(line);
        std::string name;
        std::vector<double> colour(3, -1);
        if (in >> name >> colour[0] >> colour[1] >> colour[2] && name == which) {
            return colour;
        }
    }
    ADD_FAILURE() << "LibreOffice's drawing has no " << which << " picture";
    return std::vector<double>(3, -1);
}

// A picture with contrast 30 and brightness -20 read from LibreOffice's .doc draws with
// them, as LibreOffice's PDF of the same .doc draws it; one without settings draws as its
// plain decoding. Tolerance: 16 of 255 a channel. Our pictures decode to 5-6-5 bits, which
// leaves the plain picture's mean 2 to 4 levels below LibreOffice's smoothed one, and the
// image API's contrast curve is gentler than LibreOffice's (green, the channel it bends
// most, lands 13 levels apart). The settings move LibreOffice's means by 42 and 58 levels
// in red and green, so a picture drawn without them lies far outside.
TEST_F(DrawingImport, PictureSettingsDrawAsLibreOfficeDrawsThem)
{
    constexpr double kTolerance = 16;
    const Drawings& drawings = LibreOfficeDrawings();
    CMSDrawManager manager;
    ASSERT_EQ(manager.readDrawingData(drawings.pictureDrawingData.data(),
                                      static_cast<uint32_t>(drawings.pictureDrawingData.size())),
              1);
    manager.m_pictureSource.streamKind = 1;
    SvMemoryStream stream(drawings.pictureWordDocument.data(),
                          static_cast<uint32_t>(drawings.pictureWordDocument.size()));
    FennikDoc* const previous = theDOvizDoc;
    auto doc = std::make_unique<FennikDoc>();
    doc->SetWordStreams(&stream, nullptr);
    const std::vector<double> judged[2] = {JudgedColour(drawings.pictureJudge, "plain"),
                                           JudgedColour(drawings.pictureJudge, "adjusted")};
    int seen[2] = {0, 0};
    for (int32_t spid = 1024; spid < 1100; ++spid) {
        CMSShape* shape = manager.findShape(spid);
        if (shape == nullptr || shape->m_nType != 75) {
            continue;
        }
        std::unique_ptr<CFrame> frame(NewFrame(CFrame::kRect, 75, true));
        auto* image = static_cast<CImageObject*>(frame.get());
        ASSERT_EQ(manager.setDrawAttribute(frame.get(), shape, &stream), 1);
        const bool adjusted = (image->m_settings.given & CPictureSettings::kHasContrast) != 0;
        if (adjusted) {
            EXPECT_EQ(image->m_settings.contrast, 30);
            EXPECT_EQ(image->m_settings.brightness, -20);
        }
        ++seen[adjusted];
        CFennikImage* picture = image->GetDisplayableDIB(doc->imageArray, 0, 0);
        ASSERT_TRUE(picture != nullptr && picture->m_pLoaders != nullptr);
        int32_t size = 0;
        int32_t flag = 0;
        std::unique_ptr<_tBITMAPINFOHEADER, decltype(&TqFree)> drawn(
            picture->m_pLoaders->LoadDisplayImage(nullptr, size, flag, 0), &TqFree);
        ASSERT_NE(drawn, nullptr);
        const std::vector<double> mean = MeanColour(drawn.get());
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(mean[c], judged[adjusted][c], kTolerance)
                << (adjusted ? "adjusted" : "plain") << " channel " << c;
        }
        if (adjusted) {
            EXPECT_GT(std::abs(mean[1] - judged[0][1]), 2 * kTolerance) << "drawn unlike the plain picture";
        } else {
            int32_t plainSize = 0;
            std::unique_ptr<_tBITMAPINFOHEADER, decltype(&TqFree)> plain(
                ReadPictureRecordImage(&stream, image->m_nLoaderParam, nullptr, plainSize, 0, 0, 0, 0, 0, 0, 1),
                &TqFree);
            ASSERT_NE(plain, nullptr);
            const int64_t bytes = PictureDIBSize(plain.get());
            ASSERT_EQ(PictureDIBSize(drawn.get()), bytes);
            EXPECT_EQ(memcmp(drawn.get(), plain.get(), static_cast<size_t>(bytes)), 0) << "drawn as it decodes";
        }
    }
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 1);
    doc.reset();
    theDOvizDoc = previous;
}

// A picture read with a crop request of the mode that cuts while reading comes decoded at
// the frame's size and cut by the request's edges; the bytes of the record otherwise.
TEST_F(DrawingImport, PicturesCutWhileReadAreDecodedAtTheFramesSize)
{
    const Drawings& drawings = LibreOfficeDrawings();
    CMSDrawManager manager;
    ASSERT_EQ(manager.readDrawingData(drawings.drawingData.data(), static_cast<uint32_t>(drawings.drawingData.size())),
              1);
    ASSERT_GE(manager.m_blips.count(), 1u);
    SvMemoryStream stream(drawings.wordDocument.data(), static_cast<uint32_t>(drawings.wordDocument.size()));
    // The 40 x 30 picture at 96 dpi is 600 x 450 twips.
    auto read = [&](double left, double top, double right, double bottom) {
        tagBLIPCROPINFO crop;
        crop.mode = kCropWhileReading;
        crop.width = 600;
        crop.height = 450;
        crop.left = left;
        crop.top = top;
        crop.right = right;
        crop.bottom = bottom;
        unsigned long size = 0;
        std::unique_ptr<CFennikImage> image(ImageRead(nullptr, &manager.m_blips[0], &stream, 0, &size, &crop));
        EXPECT_NE(image, nullptr);
        EXPECT_TRUE(image == nullptr || image->m_pRaster != nullptr) << "decoded, not bytes";
        EXPECT_TRUE(image == nullptr || static_cast<int64_t>(size) == PictureDIBSize(image->m_pRaster));
        return image;
    };
    const std::unique_ptr<CFennikImage> whole = read(0, 0, 0, 0);
    const std::unique_ptr<CFennikImage> cut = read(0.25, 0.1, 0, 0.2);
    ASSERT_TRUE(whole != nullptr && whole->m_pRaster != nullptr && cut != nullptr && cut->m_pRaster != nullptr);
    EXPECT_EQ(DibWidth(whole->m_pRaster), 40);
    EXPECT_EQ(DibHeight(whole->m_pRaster), 30);
    EXPECT_EQ(DibWidth(cut->m_pRaster), 30);
    EXPECT_EQ(DibHeight(cut->m_pRaster), 21);
    const int bytes = whole->m_pRaster->biBitCount / 8;
    ASSERT_GT(bytes, 0);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{29, 20}, std::pair{7, 11}}) {
        const uint8_t* kept = DibPixelAddress(cut->m_pRaster, x, y);
        const uint8_t* source = DibPixelAddress(whole->m_pRaster, x + 10, y + 3);
        ASSERT_TRUE(kept != nullptr && source != nullptr);
        EXPECT_EQ(Bytes(kept, kept + bytes), Bytes(source, source + bytes)) << x << ", " << y;
    }
    // Without the mode, the record's bytes as they are.
    tagBLIPCROPINFO plain;
    plain.left = 0.25;
    std::unique_ptr<CFennikImage> raw(ImageRead(nullptr, &manager.m_blips[0], &stream, 0, nullptr, &plain));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->m_pRaster, nullptr);
    ASSERT_NE(raw->m_pRawData, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->m_pRawData->at(1)), 3), "PNG");
}

TEST_F(DrawingImport, LibreOfficeShapesConvertAsTheyWereDrawn)
{
    // The document's drawing as make_drawings.py gives it to LibreOffice: the values here are
    // its own (colours, widths in cm, the star's turn, the picture's 30 % and -20 %).
    const Drawings& drawings = LibreOfficeDrawings();
    CMSDrawManager manager;
    ASSERT_EQ(manager.readDrawingData(drawings.drawingData.data(), static_cast<uint32_t>(drawings.drawingData.size())),
              1);
    auto converted = [&](int32_t spid, int kind, bool picture) {
        CMSShape* shape = manager.findShape(spid);
        EXPECT_NE(shape, nullptr) << spid;
        std::unique_ptr<CFrame> frame(NewFrame(kind, shape != nullptr ? shape->m_nType : 1, picture));
        if (shape != nullptr) {
            EXPECT_EQ(manager.setDrawAttribute(frame.get(), shape, nullptr), 1) << spid;
        }
        return frame;
    };
    const std::unique_ptr<CFrame> rectangle = converted(1026, CFrame::kRect, false);
    const CDrawObj& red = *rectangle->getDrawObj();
    EXPECT_EQ(red.m_Brush.m_nFillType, CBrushObj::kFillSolid);
    EXPECT_EQ(red.m_Brush.m_nForeColor, 0x0000FFu);
    EXPECT_EQ(red.m_Pen.m_nColor, 0u);
    EXPECT_NEAR(red.m_Pen.m_nWidth, 57, 1);  // 0.1 cm
    EXPECT_NE(red.m_Pen.m_nLineStyle, 1);    // dashed
    EXPECT_NE(red.m_Pen.m_nLineStyle, 0);

    const std::unique_ptr<CFrame> ellipse = converted(1027, CFrame::kEllipse, false);
    const CDrawObj& blue = *ellipse->getDrawObj();
    EXPECT_EQ(blue.m_Brush.m_nForeColor, 0xCC6633u);
    EXPECT_EQ(blue.m_Pen.m_nColor, 0x003300u);
    ASSERT_NE(blue.m_pShadow, nullptr);
    EXPECT_NEAR(blue.m_pShadow->m_nOffsetX, 113, 1);  // 0.2 cm
    EXPECT_NEAR(blue.m_pShadow->m_nOffsetY, 113, 1);

    const std::unique_ptr<CFrame> line = converted(1028, CFrame::kLine, false);
    EXPECT_EQ(line->getDrawObj()->m_Pen.getStartArrowType(), 0);
    EXPECT_NE(line->getDrawObj()->m_Pen.getEndArrowType(), 0);
    EXPECT_EQ(line->getDrawObj()->m_Pen.m_nColor, 0x00AA00u);

    const std::unique_ptr<CFrame> star = converted(1034, CFrame::kTextBox, false);
    EXPECT_EQ(star->getShape()->m_nRotation, 330);  // 30 degrees against the clock

    const std::unique_ptr<CFrame> picture = converted(1035, CFrame::kRect, true);
    const CPictureSettings& settings = static_cast<CImageObject*>(picture.get())->m_settings;
    EXPECT_EQ(settings.contrast, 30);
    EXPECT_EQ(settings.brightness, -20);  // a negative value, read signed
}

TEST_F(DrawingImport, GroupsOwnTheirMembers)
{
    // [group shape, rectangle, nested [group shape, ellipse]], as the format's groups nest.
    const Bytes group = Container(
        0xF003,
        {Shape(0, 1024, kShapeGroup | kShapePatriarch), Shape(0, 1025, kShapeGroup), Shape(1, 1026, kShapeChild),
         Container(0xF003, {Shape(0, 1027, kShapeGroup | kShapeChild), Shape(3, 1028, kShapeChild)})});
    const Bytes drawing = Container(0xF002, {group});
    CMSDrawManager manager;
    ASSERT_EQ(manager.readmsofbtDgContainer(drawing.data() + 8, static_cast<uint32_t>(drawing.size() - 8)), 1);
    EXPECT_EQ(ParentOf(manager, manager.findShape(1026)), 1025);
    EXPECT_EQ(ParentOf(manager, manager.findShape(1027)), 1025);
    EXPECT_EQ(ParentOf(manager, manager.findShape(1028)), 1027);
    EXPECT_EQ(ParentOf(manager, manager.findShape(1025)), 0);
    EXPECT_EQ(manager.findShape(1029), nullptr);  // an id no shape has finds none
}

TEST_F(DrawingImport, ShapesAreFoundByIdAfterEachWalk)
{
    // Ids that repeat find the first shape read; shapes of a later walk are found too.
    const Bytes first = Container(0xF003, {Shape(1, 1026, 0), Shape(3, 1027, 0), Shape(20, 1026, 0)});
    CMSDrawManager manager;
    ASSERT_EQ(manager.readmsofbtSpgrContainer(first.data() + 8, static_cast<uint32_t>(first.size() - 8), nullptr), 1);
    EXPECT_EQ(manager.findShape(1026)->m_nType, 1);
    EXPECT_EQ(manager.findShape(1027)->m_nType, 3);
    EXPECT_EQ(manager.findShape(1028), nullptr);
    const Bytes second = Container(0xF003, {Shape(202, 1028, 0)});
    ASSERT_EQ(manager.readmsofbtSpgrContainer(second.data() + 8, static_cast<uint32_t>(second.size() - 8), nullptr), 1);
    ASSERT_NE(manager.findShape(1028), nullptr);
    EXPECT_EQ(manager.findShape(1028)->m_nType, 202);
    EXPECT_EQ(manager.findShape(-1), nullptr);
}

TEST_F(DrawingImport, TheLabelBeforeEachDrawingIsSkipped)
{
    Bytes fdgg;
    for (uint32_t value : {2049u, 2u, 2u, 2u, 1u, 1025u}) {  // two drawings saved, one cluster
        Put32(fdgg, value);
    }
    const Bytes dgg = Container(0xF000, {Record(0xF006, 0, fdgg)});
    const Bytes one = Container(0xF002, {Container(0xF003, {Shape(1, 1026, 0)})});
    const Bytes two = Container(0xF002, {Container(0xF003, {Shape(1, 2050, 0)})});
    const Bytes data = Join({dgg, Bytes{1}, one, Bytes{0}, two});
    CMSDrawManager manager;
    ASSERT_EQ(manager.readDrawingData(data.data(), static_cast<uint32_t>(data.size())), 1);
    EXPECT_EQ(manager.m_nCdgSaved, 2u);
    ASSERT_EQ(manager.m_clusters.count(), 2u);
    EXPECT_EQ(manager.m_clusters[1], 1025u);
    EXPECT_NE(manager.findShape(1026), nullptr);
    EXPECT_NE(manager.findShape(2050), nullptr);
}

// A drawing of `depth` group containers nested in one another.
Bytes NestedGroups(int depth)
{
    Bytes inner = Shape(1, 1026, 0);
    for (int i = 0; i < depth; ++i) {
        inner = Record(0xF003, 0, inner, 15);
    }
    return Record(0xF002, 0, inner, 15);
}

TEST_F(DrawingImport, HostileRecordsAreRefusedOrReadInPart)
{
    const struct {
        const char* why;
        Bytes drawing;  // a drawing container
        int result;
        int32_t found;  // a shape read before the fault, 0 for none
    } rows[] = {
        {"nested as deep as the bound allows", NestedGroups(CMSDrawManager::kMaxContainerDepth - 2), 1, 1026},
        {"nested 10,000 deep", NestedGroups(10000), 0, 0},
        {"a shape record past its container",
         Container(0xF002, {Container(0xF003, {Shape(1, 1026, 0), Bytes{0x0F, 0, 0x04, 0xF0, 0xFF, 0, 0, 0}})}), 0,
         1026},
        {"a header cut short", Join({Container(0xF002, {Container(0xF003, {Shape(1, 1026, 0), Bytes{1, 2, 3}})})}), 0,
         1026},
        {"a shape record too short for its id",
         Container(0xF002, {Container(0xF003, {Container(0xF004, {Record(0xF00A, 1, Bytes{1, 2})})})}), 0, 0},
        {"a group whose length passes the drawing", Container(0xF002, {Bytes{0x0F, 0, 0x03, 0xF0, 0xFF, 0xFF, 0, 0}}),
         0, 0},
    };
    for (const auto& r : rows) {
        CMSDrawManager manager;
        EXPECT_EQ(manager.readmsofbtDgContainer(r.drawing.data() + 8, static_cast<uint32_t>(r.drawing.size() - 8)),
                  r.result)
            << r.why;
        if (r.found != 0) {
            EXPECT_NE(manager.findShape(r.found), nullptr) << r.why;
        }
    }
    // A drawing group whose clusters run past their record.
    Bytes fdgg;
    for (uint32_t value : {2049u, 5u, 1u, 1u, 1u, 1025u}) {
        Put32(fdgg, value);
    }
    const Bytes dgg = Record(0xF006, 0, fdgg);
    CMSDrawManager manager;
    EXPECT_EQ(manager.readmsofbtDggContainer(dgg.data(), static_cast<uint32_t>(dgg.size())), 0);
    // Drawing data whose container claims more than the data holds.
    const Bytes data = Bytes{0x0F, 0, 0x00, 0xF0, 0x00, 0x10, 0, 0, 1, 2, 3};
    EXPECT_EQ(manager.readDrawingData(data.data(), static_cast<uint32_t>(data.size())), 0);
}

TEST_F(DrawingImport, PropertyTablesAreHeldToTheirRecord)
{
    // Three entries announced, two held: the two are read and the table is short.
    Bytes body;
    for (uint32_t id : {385u, 448u}) {
        Put16(body, id);
        Put32(body, 0x00FF00);
    }
    CMSShapeProperty table;
    EXPECT_EQ(table.setTable(body.data(), static_cast<uint32_t>(body.size()), 3), 0);
    EXPECT_EQ(table.entryCount(), 2);
    EXPECT_NE(table.find(448), nullptr);

    // A complex value longer than the data behind the entries has none; the one after it
    // neither (its start is unknown).
    Bytes complex;
    Put16(complex, 0x0041);
    Put16(complex, 0x0042);
    const Bytes opt = Opt({{0x8000 | 192, 1000}, {0x8000 | 197, 4}}, complex);
    CMSShapeProperty text;
    ASSERT_EQ(text.setTable(opt.data() + 8, static_cast<uint32_t>(opt.size() - 8), 2), 1);
    uint32_t length = 99;
    EXPECT_EQ(text.complexOf(*text.find(192), length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(text.complexOf(*text.find(197), length), nullptr);

    // Geometric text whose value passes the data converts without it.
    const Bytes shapeRecords = Shape(136, 1026, 0, opt);
    CMSDrawManager manager;
    ASSERT_NE(
        manager.readmsofbtSpContainer(shapeRecords.data() + 8, static_cast<uint32_t>(shapeRecords.size() - 8), nullptr),
        nullptr);
    std::unique_ptr<CFrame> frame(NewFrame(CFrame::kTextBox, 1));
    EXPECT_EQ(manager.setDrawAttribute(frame.get(), manager.findShape(1026), nullptr), 1);
    ASSERT_NE(manager.findShape(1026)->m_pWordArt, nullptr);
    EXPECT_EQ(manager.findShape(1026)->m_pWordArt->m_text.count(), 0u);
}

TEST_F(DrawingImport, PicturesOutsideTheStreamAreNone)
{
    Bytes bse(36, 0);
    bse[0] = kBlipPNG;
    const uint32_t delays[] = {0, 4000, 0xFFFFFFF0u, 0x80000000u};
    const Bytes streamBytes = Record(0xF01E, 0x6E0, Bytes(17 + 10, 0));
    for (uint32_t delay : delays) {
        Bytes entry = bse;
        for (int i = 0; i < 4; ++i) {
            entry[28 + i] = static_cast<uint8_t>(delay >> (8 * i));
        }
        const Bytes store = Record(0xF007, 6, entry, 2);
        const Bytes opt = Opt({{0x4000 | 260, 1}});
        const Bytes shape = Shape(75, 1026, 0, opt);
        CMSDrawManager manager;
        ASSERT_EQ(manager.readmsofbtBstoreContainer(store.data(), static_cast<uint32_t>(store.size())), 1);
        ASSERT_NE(manager.readmsofbtSpContainer(shape.data() + 8, static_cast<uint32_t>(shape.size() - 8), nullptr),
                  nullptr);
        manager.m_pictureSource.streamKind = 2;
        SvMemoryStream stream(streamBytes.data(), static_cast<uint32_t>(streamBytes.size()));
        std::unique_ptr<CFrame> frame(NewFrame(CFrame::kRect, 75, true));
        EXPECT_EQ(manager.setDrawAttribute(frame.get(), manager.findShape(1026), &stream), 1);
        auto* image = static_cast<CImageObject*>(frame.get());
        EXPECT_EQ(image->m_nLoaderKind, delay == 0 ? 2 : 0) << delay;
        EXPECT_EQ(manager.m_pictures.count(), delay == 0 ? 1u : 0u) << delay;
        std::unique_ptr<CFennikImage> read(ImageRead(nullptr, manager.m_blips.at(0), &stream, 0, nullptr, nullptr));
        EXPECT_EQ(read != nullptr, delay == 0) << delay;
    }
}

TEST_F(DrawingImport, TablesWithoutAShapeGoToThePreviousOne)
{
    const Bytes drawing = Container(
        0xF002,
        {Container(0xF003, {Shape(1, 1026, 0, Opt({{385, 0x0000FF}})), Container(0xF004, {Opt({{385, 0x00FF00}})})})});
    CMSDrawManager manager;
    ASSERT_EQ(manager.readmsofbtDgContainer(drawing.data() + 8, static_cast<uint32_t>(drawing.size() - 8)), 1);
    EXPECT_EQ(manager.findShape(1026)->m_pOPT->find(385)->value, 0x00FF00);
    // Without any shape before, the table has nowhere to go and is ignored.
    const Bytes alone = Container(0xF004, {Opt({{385, 1}})});
    CMSDrawManager empty;
    EXPECT_EQ(empty.readmsofbtSpContainer(alone.data() + 8, static_cast<uint32_t>(alone.size() - 8), nullptr), nullptr);
}

TEST_F(DrawingImport, PictureIdsAreHeldToTheStore)
{
    CMSDrawManager manager;
    EXPECT_EQ(manager.pictureEntry(1), nullptr);
    for (uint8_t type : {kBlipPNG, kBlipJPEG, kBlipEMF}) {
        CMSFBSE entry;
        entry.m_data[0] = type;
        manager.m_blips.Add(entry);
    }
    EXPECT_EQ(manager.pictureEntry(0)->btWin32(), kBlipPNG);  // 0 selects the first
    EXPECT_EQ(manager.pictureEntry(2)->btWin32(), kBlipJPEG);
    EXPECT_EQ(manager.pictureEntry(9)->btWin32(), kBlipEMF);  // past the store, the last
    EXPECT_EQ(manager.pictureEntry(-5)->btWin32(), kBlipPNG);
}

TEST_F(DrawingImport, RefusedMemoryAtEachStepLeavesNothingBehind)
{
    const Drawings& drawings = LibreOfficeDrawings();
    std::unique_ptr<CMSDrawManager> manager;
    std::vector<std::unique_ptr<CFrame>> frames;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { manager = std::make_unique<CMSDrawManager>(); };
    sweep.operation = [&] {
        manager->readDrawingData(drawings.drawingData.data(), static_cast<uint32_t>(drawings.drawingData.size()));
        for (int32_t spid = 1024; spid < 1040; ++spid) {
            CMSShape* shape = manager->findShape(spid);
            if (shape == nullptr) {
                continue;
            }
            frames.emplace_back(
                NewFrame(shape->m_nType == 75 ? CFrame::kRect : CFrame::kTextBox, 1, shape->m_nType == 75));
            if (frames.back() == nullptr) {
                continue;
            }
            manager->setDrawAttribute(frames.back().get(), shape, nullptr);
            CMSShapeProperty table;
            char hasText = 0;
            table.convertZadDrawToMsDraw(frames.back().get(), hasText, 0);
            uint32_t length = 0;
            TqFree(table.writeData(length));
        }
    };
    sweep.check = [] {};  // whatever was read in part, the sweep counts what is left
    sweep.release = [&] {
        frames.clear();
        manager.reset();
    };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 5);
}

}  // namespace
}  // namespace ole_testing
