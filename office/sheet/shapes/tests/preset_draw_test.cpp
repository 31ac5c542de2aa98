// Drawing presets and arrow heads into a real context: open figures, the context's settings
// put back, heads along their lines, and the word art's shadow and text passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "base_fixture.h"
#include "device_target.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_window_dc.h"
#include "xls_shape_device.h"

namespace {

using view_testing::DeviceTarget;

constexpr int32_t kBlack = 0x02000000;
constexpr uint32_t kDeviceBlack = 0x000000;
constexpr uint32_t kWhite = view_testing::kWhite;

class PresetDrawing : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        device_ = std::make_unique<DeviceTarget>(120, 120);
        wdc_ = std::make_unique<xlsWindowDC>(nullptr, device_->dc(), 96, 96);
        painter_ = std::make_unique<xlsSheetPainter>();
        painter_->init(wdc_.get());
        brush_.set(1, kBlack, kBlack, false);
        pen_.set(1, kBlack, 30, false);  // two pixels
    }
    void TearDown() override
    {
        painter_.reset();
        wdc_.reset();
        device_.reset();
        EngineBase::TearDown();
    }

    void Draw(xlsShape& shape, BRect rect)
    {
        BRect clip = rect;
        shape.draw(painter_.get(), rect, rect.right - rect.left, rect.bottom - rect.top, clip, brush_, pen_, 255);
    }

    std::unique_ptr<DeviceTarget> device_;
    std::unique_ptr<xlsWindowDC> wdc_;
    std::unique_ptr<xlsSheetPainter> painter_;
    xlsBrush brush_;
    xlsPen pen_;
};

TEST_F(PresetDrawing, OpenFigureIsStrokedNotFilledNorClosed)
{
    xlsShapeRectangle shape(nullptr);
    // An L: across the top and down the right side, fill code 2.
    xlsShapeInfo* info = shape.makePolygon(3, 1, xlsShapeInfo::kOpenFigure);
    info->set(0, 0, 0, xlsShapeUnit::unitMoveTo);
    info->set(1, 1000, 0, xlsShapeUnit::unitLineTo);
    info->set(2, 1000, 1000, xlsShapeUnit::unitLineTo);
    Draw(shape, BRect(10, 10, 110, 110));
    EXPECT_NE(device_->Pixel(60, 10), kWhite);   // the top line
    EXPECT_NE(device_->Pixel(110, 60), kWhite);  // the right line
    EXPECT_EQ(device_->Pixel(85, 40), kWhite);   // inside: not filled
    EXPECT_EQ(device_->Pixel(60, 60), kWhite);   // the diagonal back to the start: not drawn

    // The same units with the plain fill code are filled and closed.
    device_->Clear();
    xlsShapeRectangle filled(nullptr);
    xlsShapeInfo* plain = filled.makePolygon(3, 1, 0);
    plain->units = info->units;
    Draw(filled, BRect(10, 10, 110, 110));
    EXPECT_EQ(device_->Pixel(85, 40), kDeviceBlack);
}

// The lines of an open figure meet as one stroke: a wide pen's outer corner is filled, not
// left as the notch two lines ending square would leave.
TEST_F(PresetDrawing, AnOpenFiguresCornerIsJoinedNotNotched)
{
    xlsShapeRectangle shape(nullptr);
    xlsShapeInfo* info = shape.makePolygon(3, 1, xlsShapeInfo::kOpenFigure);
    info->set(0, 0, 0, xlsShapeUnit::unitMoveTo);
    info->set(1, 1000, 0, xlsShapeUnit::unitLineTo);
    info->set(2, 1000, 1000, xlsShapeUnit::unitLineTo);
    pen_.set(1, kBlack, 8 * 15, false);  // eight pixels: four either side of the corner at (100, 20)
    Draw(shape, BRect(20, 20, 100, 100));
    EXPECT_EQ(device_->Pixel(102, 18), kDeviceBlack) << "the corner's outer square";
    EXPECT_EQ(device_->Pixel(60, 18), kDeviceBlack);
    EXPECT_EQ(device_->Pixel(102, 60), kDeviceBlack);
    EXPECT_EQ(device_->Pixel(107, 13), kWhite);
}

TEST_F(PresetDrawing, DrawsLeaveTheContextAsFound)
{
    const xlsShapeDeviceState before = xlsShapeDevice::Snapshot(device_->dc());
    for (int type : {1, 2, 13, 41, 59, 85, 97, 185, 206}) {
        std::unique_ptr<xlsPresetShape> shape(xlsPresetShape::createPresetShape(type, nullptr));
        shape->setRotation(-90);
        shape->setFlipCode(3);
        Draw(*shape, BRect(20, 20, 100, 80));
        EXPECT_TRUE(xlsShapeDevice::Snapshot(device_->dc()) == before) << type;
    }
    xlsDrawArrow arrow;
    arrow.setArrowType(1, 5);
    const tagBPoint line[2] = {{10, 60}, {110, 60}};
    arrow.draw(device_->dc(), 100, 1, line, 2);
    EXPECT_TRUE(xlsShapeDevice::Snapshot(device_->dc()) == before);
}

TEST_F(PresetDrawing, HugeAdjustValuesDrawWithinRange)
{
    // Values a file may hold reach every outline and then the device: nothing overflows.
    for (int type = 1; type <= 206; ++type) {
        for (int32_t value : {INT32_MAX, INT32_MIN}) {
            std::unique_ptr<xlsPresetShape> shape(xlsPresetShape::createPresetShape(type, nullptr));
            if (shape == nullptr) {
                continue;
            }
            for (int i = 0; i < 10; ++i) {
                shape->setAdjustValue(i, i % 2 == 0 ? value : -value - 1);
            }
            Draw(*shape, BRect(10, 10, 110, 60));
        }
    }
}

template <typename T>
BArray<T> ArrayOf(std::initializer_list<T> items)
{
    BArray<T> array;
    array.resize(static_cast<uint32_t>(items.size()));
    uint32_t at = 0;
    for (const T& item : items) {
        *array.at(at++) = item;
    }
    return array;
}

TEST_F(PresetDrawing, FarVerticesOfAShapesOwnGeometryDrawWithinRange)
{
    // Literal vertices anywhere in the int range: a move, two lines, and an ellipse whose
    // centre and radius lie far outside the 21600 box.
    BRect box(0, 0, 21600, 21600);
    const int32_t far = 2000000000;
    BArray<_tagShapeVertices> vertices = ArrayOf<_tagShapeVertices>({{5, far, 5, -far},
                                                                     {5, far, 5, far},
                                                                     {5, 0, 5, 0},
                                                                     {5, -far, 5, far},
                                                                     {5, far / 2, 5, far / 2},
                                                                     {5, 0, 5, 360}});
    BArray<_tagShapeSegment> segments =
        ArrayOf<_tagShapeSegment>({{4, 1, 0}, {1, 2, 0}, {5, 1, 0}, {16, 0, 0}, {17, 0, 0}});
    BArray<_tagShapeProperty> props = ArrayOf<_tagShapeProperty>({{1, reinterpret_cast<intptr_t>(&box)},
                                                                  {3, reinterpret_cast<intptr_t>(&vertices)},
                                                                  {4, reinterpret_cast<intptr_t>(&segments)}});
    xlsShape shape(nullptr);
    shape.SetTmplProperty(&props);
    Draw(shape, BRect(10, 10, 110, 110));
    EXPECT_EQ(shape.getPointList().count(), 6U);
}

// A box from far-off anchors wider or taller than an int is measured in 64 bits and not
// drawn; one within reach is.
TEST_F(PresetDrawing, ABoxBeyondAnIntIsMeasuredNotOverflowed)
{
    xlsShapeRectangle shape(nullptr);
    shape.getBrush()->TqCopy(&brush_);
    shape.getPen()->TqCopy(&pen_);
    BRect clip(0, 0, 120, 120);
    for (BRect rect : {BRect(INT32_MIN + 10, 20, INT32_MAX - 10, 60), BRect(20, INT32_MIN + 10, 60, INT32_MAX - 10)}) {
        EXPECT_TRUE(shape.paintOnSheet(painter_.get(), rect, clip));
        EXPECT_EQ(device_->Pixel(40, 40), kWhite);
    }
    BRect within(20, 20, 60, 60);
    EXPECT_TRUE(shape.paintOnSheet(painter_.get(), within, clip));
    EXPECT_EQ(device_->Pixel(40, 40), kDeviceBlack);
}

TEST_F(PresetDrawing, ArrowHeadsAlongTheirLines)
{
    wdc_->getFillStyle().TqCopy(&brush_);
    wdc_->getLineStyle().TqCopy(&pen_);
    wdc_->updatePenBrush();
    xlsDrawArrow arrow;
    arrow.setArrowType(1, 1);
    arrow.setArrowSize(true, 8);
    arrow.setArrowSize(false, 8);
    const tagBPoint line[2] = {{20, 60}, {100, 60}};
    EXPECT_EQ(arrow.draw(device_->dc(), 100, 0, line, 2), 1);
    wdc_->finishPenBrush();
    // Size 8 at zoom 100: 10 pixels along the line, 10 across, from each tip inwards.
    EXPECT_EQ(device_->Pixel(24, 60), kDeviceBlack);
    EXPECT_EQ(device_->Pixel(96, 60), kDeviceBlack);
    EXPECT_NE(device_->Pixel(16, 60), kDeviceBlack);  // nothing beyond the tips
    EXPECT_NE(device_->Pixel(104, 60), kDeviceBlack);
    EXPECT_NE(device_->Pixel(60, 60), kDeviceBlack);  // nor between the heads
}

TEST(SheetArrowRecord, SizesAnglesAndDefaults)
{
    xlsDrawArrow arrow;
    EXPECT_TRUE(arrow.isDefault());
    arrow.setArrowSize(true, 7);
    arrow.setArrowSize(false, 9);
    int sw = -1, sl = -1, ew = -1, el = -1;
    arrow.getArrowWidthLength(sw, sl, ew, el);
    EXPECT_EQ(sw, 2);
    EXPECT_EQ(sl, 1);
    EXPECT_EQ(ew, 0);
    EXPECT_EQ(el, 0);
    EXPECT_DOUBLE_EQ(xlsDrawArrow::calcAngle({0, 0}, {10, 0}), 0);
    EXPECT_DOUBLE_EQ(xlsDrawArrow::calcAngle({10, 0}, {0, 0}), 180);
    EXPECT_DOUBLE_EQ(xlsDrawArrow::calcAngle({0, 10}, {0, 0}), 90);
    EXPECT_DOUBLE_EQ(xlsDrawArrow::calcAngle({0, 0}, {0, 10}), 270);
    EXPECT_NEAR(xlsDrawArrow::calcAngle({0, 0}, {10, 10}), 315, 1e-9);
    // Kinds and sizes outside the tables draw nothing.
    EXPECT_EQ(xlsDrawArrow::drawArrowObject(nullptr, 100, 9, 1, 0, {0, 0}, 0), 0);
    EXPECT_EQ(xlsDrawArrow::drawArrowObject(nullptr, 100, 4, 6, 0, {0, 0}, 0), 0);
}

}  // namespace

// The columns of row y drawn in `colour`, left to right.
std::vector<int> ColumnsOf(const DeviceTarget& device, int y, uint32_t colour)
{
    std::vector<int> columns;
    for (int x = 0; x < 120; ++x) {
        if (device.Pixel(x, y) == colour) {
            columns.push_back(x);
        }
    }
    return columns;
}

TEST_F(PresetDrawing, OnDrawFillsThroughTheBrushAndFramesOnePixelIn)
{
    constexpr int32_t kRed = 0x020000FF;  // red in the low byte
    constexpr uint32_t kDeviceRed = view_testing::kRed;
    // The pen's own frame of the whole box, to measure OnDraw's against.
    xlsShapeRectangle plain(nullptr);
    plain.getPen()->set(1, kBlack, 15, false);  // a pixel
    plain.getPen()->drawTemplate(wdc_.get(), BRect(10, 10, 110, 60), &plain);
    const std::vector<int> whole = ColumnsOf(*device_, 35, kDeviceBlack);
    ASSERT_EQ(whole.size(), 2u);
    struct Case {
        bool filled;
        bool framed;
    } const cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filled " << c.filled << " framed " << c.framed);
        device_->Clear();
        xlsShapeRectangle shape(nullptr);
        shape.getBrush()->set(c.filled ? 1 : 0, kRed, kRed, false);
        shape.getPen()->set(static_cast<int16_t>(c.framed ? 1 : xlsPen::kNoLine), kBlack, 15, false);
        EXPECT_EQ(shape.OnDraw(wdc_.get(), 10, 10, 110, 60), 1);
        const std::vector<int> frame = ColumnsOf(*device_, 35, kDeviceBlack);
        if (c.framed) {
            // The left side where the pen puts it, the right one pixel in.
            EXPECT_EQ(frame, (std::vector<int>{whole[0], whole[1] - 1}));
        } else {
            EXPECT_TRUE(frame.empty());
        }
        // The fill spans the whole box, under the frame where they meet.
        const std::vector<int> fill = ColumnsOf(*device_, 35, kDeviceRed);
        if (c.filled) {
            ASSERT_FALSE(fill.empty());
            EXPECT_EQ(fill.front(), 10);
            EXPECT_EQ(fill.back(), 109);
            EXPECT_EQ(fill.size(), c.framed ? 99u : 100u);
        } else {
            EXPECT_TRUE(fill.empty());
        }
    }
}

TEST_F(PresetDrawing, APensTemplateDrawsGuideUnitsGreyAndSkipsUnitsWithoutPen)
{
    constexpr uint32_t kGrey = 0xC0C0C0;
    xlsShapeRectangle shape(nullptr);
    const struct {
        int x;
        uint8_t penCode;
    } lines[] = {{300, xlsShapeInfo::kGuidePen}, {500, 1}, {700, xlsShapeInfo::kNoPen}};
    for (const auto& line : lines) {
        xlsShapeInfo* info = shape.makePolygon(2, line.penCode, xlsShapeInfo::kOpenFigure);
        info->set(0, line.x, 0, xlsShapeUnit::unitMoveTo);
        info->set(1, line.x, 1000, xlsShapeUnit::unitLineTo);
    }
    xlsPen pen;
    pen.set(1, kBlack, 15, false);
    pen.drawTemplate(wdc_.get(), BRect(10, 10, 110, 110), &shape);
    const std::vector<int> grey = ColumnsOf(*device_, 60, kGrey);
    const std::vector<int> black = ColumnsOf(*device_, 60, kDeviceBlack);  // the plain unit's line alone
    ASSERT_EQ(grey.size(), 1u);
    ASSERT_EQ(black.size(), 1u);
    EXPECT_EQ(black[0] - grey[0], 20);  // 200 units of 1000 over 100 pixels
    for (int x = black[0] + 1; x < 120; ++x) {
        EXPECT_EQ(device_->Pixel(x, 60), kWhite) << x;  // nothing of the unit without pen
    }
}

namespace {

// The word art's two passes: the shadow first, its outline the text's own moved by the
// shadow's offset, then the text over it in its own fill, the same with a shadow or without.
class WordArtPasses : public PresetDrawing {
protected:
    static constexpr uint32_t kRed = 0xF80000;  // as the target keeps it: 5 bits of red
    static constexpr uint32_t kBlue = 0x0000F8;
    static constexpr int32_t kShadowPixels = 6;

    void SetUp() override
    {
        PresetDrawing::SetUp();
        view_testing::StartFonts();
        brush_.set(1, 0x020000FF, 0x020000FF, false);  // red
        pen_.set(255, kBlack, 0, false);               // no line: the fill alone shows
    }
    void TearDown() override
    {
        view_testing::EndFonts();
        PresetDrawing::TearDown();
    }
    std::vector<bool> Mask(uint32_t colour) const
    {
        std::vector<bool> mask;
        for (uint32_t p : device_->Pixels()) {
            mask.push_back(p == colour);
        }
        return mask;
    }
    static int64_t Count(const std::vector<bool>& mask) { return std::count(mask.begin(), mask.end(), true); }
    std::vector<bool> Drawn(const xlsShadow* shadow)
    {
        device_->Clear();
        std::unique_ptr<xlsShapeWordArt> art(
            static_cast<xlsShapeWordArt*>(xlsPresetShape::createPresetShape(136, nullptr)));
        art->setText(BString("HI"));
        xlsWordArtText text;
        text.fontSize = 36;
        text.faceName = BString("DejaVu Sans");
        art->setTextAttributes(text);
        if (shadow != nullptr) {
            art->setShadowRecord(std::make_unique<xlsShadow>(*shadow));
        }
        Draw(*art, BRect(30, 30, 70, 70));
        return Mask(kRed);
    }
    bool At(const std::vector<bool>& mask, int32_t x, int32_t y) const
    {
        return x >= 0 && y >= 0 && x < device_->Width() && y < device_->Height() &&
               mask[static_cast<size_t>(y * device_->Width() + x)];
    }
    bool Near(const std::vector<bool>& mask, double x, double y, int reach) const
    {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                if (At(mask, static_cast<int32_t>(std::lround(x)) + dx, static_cast<int32_t>(std::lround(y)) + dy)) {
                    return true;
                }
            }
        }
        return false;
    }
    static xlsShadow BlueOffsetShadow()
    {
        xlsShadow shadow;
        shadow.type = 0;  // an offset shadow
        shadow.colour = {0x00, 0x00, 0xFF};
        shadow.offsetX = shadow.offsetY = kShadowPixels * 15;  // twips at 96 dpi
        return shadow;
    }
};

TEST_F(WordArtPasses, TheShadowIsTheTextsOutlineMovedByItsOffsetDrawnUnderTheText)
{
    const std::vector<bool> alone = Drawn(nullptr);
    ASSERT_GT(Count(alone), 100) << "the text is drawn in its fill";
    EXPECT_EQ(Count(Mask(kBlue)), 0);

    const xlsShadow shadow = BlueOffsetShadow();
    const std::vector<bool> text = Drawn(&shadow);
    const std::vector<bool> shade = Mask(kBlue);
    EXPECT_EQ(text, alone) << "the text is drawn last, where it was without a shadow";
    ASSERT_GT(Count(shade), 100);
    int64_t strays = 0;
    int64_t expected = 0;
    int64_t missing = 0;
    for (int32_t y = 0; y < device_->Height(); ++y) {
        for (int32_t x = 0; x < device_->Width(); ++x) {
            // Each shadow pixel has the text's pixel the offset back (within a pixel of
            // rounding) ...
            if (At(shade, x, y) && !Near(alone, x - kShadowPixels, y - kShadowPixels, 1)) {
                ++strays;
            }
            // ... and each pixel of the moved text that the text leaves uncovered is the
            // shadow's: the whole outline is drawn, not a part.
            if (At(alone, x - kShadowPixels, y - kShadowPixels) && !Near(alone, x, y, 1)) {
                ++expected;
                missing += At(shade, x, y) ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(strays, 0) << "shadow pixels off the text's moved outline";
    EXPECT_GT(expected, 50);
    EXPECT_EQ(missing, 0) << missing << " of " << expected;
}

// The shadow pass is drawn at the shadow's opacity, the text over it at the object's.
TEST_F(WordArtPasses, AHalfOpaqueShadowShowsThePaperThroughAndTheTextStaysWhole)
{
    const std::vector<bool> alone = Drawn(nullptr);
    xlsShadow shadow = BlueOffsetShadow();
    shadow.opacity = 128;
    EXPECT_EQ(Drawn(&shadow), alone);
    EXPECT_EQ(Count(Mask(kBlue)), 0) << "no pixel of the shadow is its full colour";
    int64_t blended = 0;
    for (int32_t y = 0; y < device_->Height(); ++y) {
        for (int32_t x = 0; x < device_->Width(); ++x) {
            const uint32_t p = device_->Pixel(x, y);
            // Blue over white at about half: red and green half down, blue full.
            const int red = static_cast<int>(p >> 16);
            if (At(alone, x - kShadowPixels, y - kShadowPixels) && !Near(alone, x, y, 1)) {
                EXPECT_NEAR(red, 0x7C, 0x10) << x << ", " << y;
                EXPECT_EQ(p & 0xFF, 0xF8u) << x << ", " << y;
                ++blended;
            }
        }
    }
    EXPECT_GT(blended, 50);
}

// A perspective shadow of the scales a shadow starts with (1, the shadow its text's size) is
// the offset shadow: scaled neither to nothing nor past the page.
TEST_F(WordArtPasses, APerspectiveShadowOfUnitScalesIsTheOffsetShadow)
{
    const xlsShadow offset = BlueOffsetShadow();
    Drawn(&offset);
    const std::vector<bool> cast = Mask(kBlue);
    ASSERT_GT(Count(cast), 100);
    xlsShadow perspective = offset;
    perspective.type = 2;
    Drawn(&perspective);
    EXPECT_EQ(Mask(kBlue), cast);
}

TEST_F(WordArtPasses, AShadowOfNoKnownTypeDrawsNoShadowPass)
{
    const std::vector<bool> alone = Drawn(nullptr);
    xlsShadow shadow = BlueOffsetShadow();
    shadow.type = 9;
    EXPECT_EQ(Drawn(&shadow), alone);
    EXPECT_EQ(Count(Mask(kBlue)), 0);
}

}  // namespace
