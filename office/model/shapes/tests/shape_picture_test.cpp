// Pictures of shapes: picture frames and picture fills from bare DIBs and PNGs (written by
// Python's standard library), flips and tiles, the decoder's ratio ladder, the editor's
// picture cache, the silhouette shadow, and WordArt shapes through the renderer.
#include "shapes_fixture.h"

#include <algorithm>

#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "graphics/dib.h"
#include "graphics/tq_kdw_pen.h"
#include "images/image_load.h"
#include "model/kdw_image.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"

namespace {

using namespace shapes_testing;

constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBlue565 = 0x001F;

// A bare 16-bit DIB whose left half is red and right half blue (or top and bottom).
std::vector<char> BareDib(int32_t w, int32_t h, bool vertical = false)
{
    _tBITMAPINFOHEADER* dib = MakeDeviceDIB(w, h, 16);
    DibLayout layout;
    EXPECT_TRUE(ReadDibLayout(dib, &layout));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const bool first = vertical ? y < h / 2 : x < w / 2;
            StorePixel16(DibPixelAddress(layout, x, y), first ? kRed565 : kBlue565);
        }
    }
    const size_t size = DibBlockSize(dib);
    std::vector<char> bytes(reinterpret_cast<char*>(dib), reinterpret_cast<char*>(dib) + size);
    TqFree(dib);
    return bytes;
}

std::vector<char> Png(int32_t w, int32_t h)
{
    const std::string hex = RunPython("make_png.py " + std::to_string(w) + " " + std::to_string(h), "");
    std::vector<char> bytes;
    for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// What the ladder asked of the decoder, and how many times it may fail first.
std::vector<int> gRatios;
int gFailures = 0;
_tBITMAPINFOHEADER* RecordingLoader(const uint8_t* data, int length, int width, int height, int type,
                                    uint32_t* transparent, const tagImageEffect* effect, int ratio)
{
    gRatios.push_back(ratio);
    if (static_cast<int>(gRatios.size()) <= gFailures) {
        return nullptr;
    }
    return LoadImagePtrYield(data, length, width, height, type, transparent, effect, nullptr, ratio, 0, nullptr, 0,
                             nullptr);
}

class ShapePicture : public ShapeTest {
protected:
    void SetUp() override
    {
        ShapeTest::SetUp();
        Bind(64, 48);
        gRatios.clear();
        gFailures = 0;
        gShapePictureLoader = RecordingLoader;
        image = new KDWImage();
    }
    void TearDown() override
    {
        delete image;
        gShapePictureLoader = saved;
        ShapeTest::TearDown();
    }
    void Hold(const std::vector<char>& bytes)
    {
        ASSERT_EQ(image->SetData(bytes.data(), static_cast<int32_t>(bytes.size())), 1);
    }
    // A picture frame over pixels (8, 8) to (40, 24).
    ShapePtr Frame()
    {
        ShapePtr shape = Make(75, Px(8), Px(8), Px(32), Px(16));
        shape->ownPicture.imageId = 0;
        shape->makeUnitShape();
        return shape;
    }

    KDWImage* image = nullptr;
    ShapePictureLoader saved = gShapePictureLoader;
};

TEST_F(ShapePicture, FramesDrawTheirPictureIntoTheBoxMirroredByFlips)
{
    struct Row {
        std::string what;
        bool png, flipH, flipV, vertical;
        uint16_t first, second;  // left and right (or top and bottom) of the box
    };
    const Row rows[] = {
        {"bare DIB", false, false, false, false, kRed565, kBlue565},
        {"bare DIB flipped", false, true, false, false, kBlue565, kRed565},
        {"bare DIB upside down", false, false, true, true, kBlue565, kRed565},
        {"PNG", true, false, false, false, kRed565, kBlue565},
        {"PNG flipped", true, true, false, false, kBlue565, kRed565},
    };
    const std::vector<char> png = Png(8, 4);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Bind(64, 48);
        delete image;
        image = new KDWImage();
        Hold(row.png ? png : BareDib(8, 4, row.vertical));
        ShapePtr frame = Frame();
        frame->flipH = row.flipH ? 1 : 0;
        frame->flipV = row.flipV ? 1 : 0;
        if (row.png) {
            frame->ownPicture.imageType = 0;  // detected from the bytes
        } else {
            frame->ownPicture.imageType = 12;
        }
        Draw(*frame, 0, BPoint(0, 0), nullptr, image);
        if (row.vertical) {
            EXPECT_EQ(Pixel(24, 10), row.first);
            EXPECT_EQ(Pixel(24, 21), row.second);
        } else {
            EXPECT_EQ(Pixel(12, 16), row.first);
            EXPECT_EQ(Pixel(36, 16), row.second);
        }
        EXPECT_EQ(Pixel(4, 4), 0xFFFF);
        EXPECT_EQ(image->bitmap, nullptr) << "the viewer caches nothing";
    }
    EXPECT_FALSE(gRatios.empty()) << "PNGs are decoded for the box";
    EXPECT_EQ(gRatios.front(), 80);
}

TEST_F(ShapePicture, TheFramesOutlineIsDrawnOverThePicture)
{
    Hold(BareDib(8, 4));
    ShapePtr frame = Frame();
    frame->ownPicture.imageType = 12;
    frame->penStyle = 1;
    frame->lineStyle = 1;
    frame->lineColour = 0x00FF00;
    frame->lineWidth = 30;
    Draw(*frame, 0, BPoint(0, 0), nullptr, image);
    EXPECT_EQ(Pixel(12, 8), To565(kGreen)) << "the top edge";
    EXPECT_EQ(Pixel(12, 16), kRed565);
}

TEST_F(ShapePicture, TiledFramesRepeatThePictureAtItsSize)
{
    Hold(BareDib(4, 4));
    ShapePtr frame = Frame();
    frame->ownPicture.imageType = 12;
    frame->ownPicture.effectFlags[2] = 1;
    Draw(*frame, 0, BPoint(0, 0), nullptr, image);
    std::vector<uint16_t> row;
    for (int32_t x = 8; x < 40; ++x) {
        row.push_back(Pixel(x, 12));
    }
    for (size_t x = 4; x < row.size(); ++x) {
        EXPECT_EQ(row[x], row[x - 4]) << x;
    }
    EXPECT_EQ(std::count(row.begin(), row.end(), kRed565), 16);
}

TEST_F(ShapePicture, ADibThatDoesNotFitItsRecordIsNotUsed)
{
    std::vector<char> bytes = BareDib(8, 4);
    bytes.resize(bytes.size() - 2);
    Hold(bytes);
    ShapePtr frame = Frame();
    frame->ownPicture.imageType = 12;
    Draw(*frame, 0, BPoint(0, 0), nullptr, image);
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(gRatios.empty());
}

// A bare 8-bit DIB of two palette entries (0 red, 1 blue): left half 0, right half 1.
std::vector<char> PaletteDib()
{
    std::vector<char> bytes;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            bytes.push_back(static_cast<char>(v >> (8 * i)));
        }
    };
    put(40, 4), put(4, 4), put(2, 4), put(1, 2), put(8, 2), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    put(2, 4), put(0, 4);                    // two entries
    put(0x00FF0000, 4), put(0xFF, 4);        // blue, green, red, reserved: red, then blue
    put(0x01010000, 4), put(0x01010000, 4);  // rows: 0 0 1 1
    return bytes;
}

// A negative option other than -1 names a palette index whose colour becomes the key of a
// picture drawn in place with effects (the option is a 32-bit word, also on a 64-bit host);
// an index the palette does not hold leaves the option as it is and reads nothing past it.
TEST_F(ShapePicture, APaletteIndexOptionKeysItsColour)
{
    struct Row {
        uint32_t option;
        uint16_t right;  // what the right half shows
    };
    for (const Row row : {Row{0x80000001u, 0xFFFF}, Row{0x800000FFu, kBlue565}}) {
        SCOPED_TRACE(row.option);
        Bind(64, 48);
        delete image;
        image = new KDWImage();
        Hold(PaletteDib());
        ShapePtr frame = Frame();
        frame->ownPicture.imageType = 12;
        frame->ownPicture.effectValue = 1;  // an effect that changes no colour
        frame->ownPicture.transparentColor = static_cast<int32_t>(row.option);
        Draw(*frame, 0, BPoint(0, 0), nullptr, image);
        EXPECT_EQ(Pixel(12, 16), kRed565);
        EXPECT_EQ(Pixel(36, 16), row.right);
    }
}

TEST_F(ShapePicture, PictureFillsFillTheOutline)
{
    Hold(Png(8, 4));
    ShapePtr shape = Make(1, Px(8), Px(8), Px(32), Px(16));
    shape->fillType = 4;
    shape->fillPicture.imageId = 0;
    shape->makeUnitShape();
    Draw(*shape, 0, BPoint(0, 0), image, nullptr);
    EXPECT_EQ(Pixel(12, 16), kRed565);
    EXPECT_EQ(Pixel(36, 16), kBlue565);
    EXPECT_EQ(Pixel(4, 4), 0xFFFF);
}

TEST_F(ShapePicture, ADecoderThatKeepsFailingWalksTheRatioLadderFrom80)
{
    Hold(Png(8, 4));
    ShapePtr shape = Make(1, Px(8), Px(8), Px(32), Px(16));
    shape->fillType = 4;
    shape->fillColour = kGreen;
    shape->makeUnitShape();
    gFailures = 100;
    Draw(*shape, 0, BPoint(0, 0), image, nullptr);
    const std::vector<int> ladder = {80, 75, 70, 65, 60, 55, 50, 45, 40, 35, 30, 25, 20, 15};
    EXPECT_EQ(gRatios, ladder);
    EXPECT_EQ(Count(), 0) << "no picture: no fill";
    gRatios.clear();
    gFailures = 3;
    Draw(*shape, 0, BPoint(0, 0), image, nullptr);
    EXPECT_EQ(gRatios, (std::vector<int>{80, 75, 70, 65}));
    EXPECT_EQ(Pixel(12, 16), kRed565) << "the fourth attempt decoded it";
}

TEST_F(ShapePicture, EditorsCacheTheScaledPicture)
{
    for (uint8_t mode : {uint8_t{1}, uint8_t{3}}) {
        SCOPED_TRACE(int{mode});
        Bind(64, 48);
        delete image;
        image = new KDWImage();
        Hold(Png(64, 32));
        view.editorMode = mode;
        ShapePtr shape = Make(1, Px(8), Px(8), Px(16), Px(8));
        shape->fillType = 4;
        shape->makeUnitShape();
        gRatios.clear();
        Draw(*shape, 0, BPoint(0, 0), image, nullptr);
        ASSERT_NE(image->bitmap, nullptr);
        EXPECT_EQ(image->work[0], 1) << "the cache flag";
        auto* cached = static_cast<_tBITMAPINFOHEADER*>(image->bitmap);
        EXPECT_LE(DibWidth(cached), 16) << "decoded for the box, or scaled down to it";
        EXPECT_EQ(Pixel(10, 12), kRed565);
        EXPECT_EQ(Pixel(22, 12), kBlue565);
        const size_t loads = gRatios.size();
        Bind(64, 48);
        view.editorMode = mode;
        Draw(*shape, 0, BPoint(0, 0), image, nullptr);
        EXPECT_EQ(gRatios.size(), loads) << "redraws use the cache";
        EXPECT_EQ(Pixel(10, 12), kRed565);
    }
    // The sheet editor does not cache.
    Bind(64, 48);
    delete image;
    image = new KDWImage();
    Hold(Png(64, 32));
    view.editorMode = 2;
    ShapePtr shape = Make(1, Px(8), Px(8), Px(16), Px(8));
    shape->fillType = 4;
    shape->makeUnitShape();
    Draw(*shape, 0, BPoint(0, 0), image, nullptr);
    EXPECT_EQ(image->bitmap, nullptr);
}

TEST_F(ShapePicture, ShadowsOfPictureFrames)
{
    Hold(BareDib(8, 4));
    // Without fill and with a transparent colour: the picture's silhouette in the shadow colour.
    ShapePtr frame = Frame();
    frame->ownPicture.imageType = 12;
    frame->ownPicture.transparentColor = 0x1000F800;
    frame->shadow.kind = 1;
    frame->shadow.color = kGreen;
    Draw(*frame, 1, BPoint(0, 0), nullptr, image);
    EXPECT_EQ(dc.polygonBrushKind, kTqBrushStretched);
    EXPECT_EQ(dc.polygonBrushRop, kGreen | 0x10000000u);
    EXPECT_EQ(Pixel(12, 16), 0xFFFF) << "the transparent half";
    EXPECT_EQ(Pixel(36, 16), To565(kGreen)) << "the rest in the shadow colour";
    // With a fill: a solid shadow of the outline.
    Bind(64, 48);
    ShapePtr filled = Frame();
    filled->fillType = 1;
    filled->fillColour = kRed;
    filled->shadow.kind = 1;
    filled->shadow.color = kGreen;
    Draw(*filled, 1, BPoint(0, 0), nullptr, image);
    EXPECT_EQ(dc.polygonBrushKind, kTqBrushSolid);
    EXPECT_EQ(dc.polygonBrushColour, kGreen);
    EXPECT_EQ(Pixel(12, 16), To565(kGreen));
    EXPECT_EQ(Count(static_cast<int32_t>(kRed)), 0) << "no picture in the shadow pass";
}

class WordArtShapes : public ShapeTest {
protected:
    void SetUp() override
    {
        ShapeTest::SetUp();
        fonts_testing::SetPlatformFontFiles({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
        manager = createFontManager();
        ASSERT_NE(manager, nullptr);
        Bind(200, 120);
    }
    void TearDown() override
    {
        EndFontManager(manager);
        fonts_testing::SetPlatformFontFiles({});
        ShapeTest::TearDown();
    }
    ShapePtr Art(const std::u16string& text, int32_t width = 160, int32_t height = 80)
    {
        KDWTmplPropWordArt prop;
        prop.text.resize(static_cast<uint32_t>(text.size()));
        for (size_t i = 0; i < text.size(); ++i) {
            prop.text[static_cast<uint32_t>(i)] = text[i];
        }
        prop.size = 40;
        ShapePtr shape = Make(136, Px(20), Px(20), Px(width), Px(height));
        shape->SetTmplProperty(&prop, 0, 0);
        shape->fillType = 1;
        shape->fillColour = kRed;
        shape->makeUnitShape();
        return shape;
    }
    _TqFontManager* manager = nullptr;
};

TEST_F(WordArtShapes, WordArtShapesDrawThroughTheRenderer)
{
    ShapePtr shape = Art(u"WA");
    g_FennikThreadAtom.errorCode = 0;
    Draw(*shape);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 0);
    EXPECT_GT(Count(static_cast<int32_t>(kRed)), 100);
    // In the shadow pass the shadow goes first, then the text.
    Bind(200, 120);
    shape->shadow.kind = 1;
    shape->shadow.color = kGreen;
    shape->shadow.offsetX = 60;
    shape->shadow.offsetY = 60;
    TqKdwBrush* brush = dc.curBrush;
    TqPen* pen = dc.curPen;
    Draw(*shape, 1);
    EXPECT_EQ(dc.curBrush, brush) << "the brush is put back";
    EXPECT_EQ(dc.curPen, pen);
    EXPECT_GT(Count(static_cast<int32_t>(kRed)), 100);
    EXPECT_EQ(dc.figureClipBox, nullptr);
    EXPECT_EQ(dc.rotationAngle, 0);
}

TEST_F(WordArtShapes, AFailingRendererLeavesError16)
{
    ShapePtr shape = Art(u"");
    g_FennikThreadAtom.errorCode = 0;
    Draw(*shape);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 16);
    EXPECT_EQ(Count(), 0);
    g_FennikThreadAtom.errorCode = 0;
}

}  // namespace

TEST_F(ShapePicture, EveryRefusedRequestOfAPictureDrawRestoresTheContext)
{
    Hold(Png(8, 4));
    SweepDrawRestores(
        [&] {
            ShapePtr frame = Frame();
            frame->fillType = 4;
            frame->fillPicture.imageId = 0;
            frame->rotation = 45;
            frame->flipV = 1;
            frame->penStyle = 1;
            frame->lineStyle = 1;
            frame->lineWidth = 30;
            return frame;
        },
        [&](KDWShape& shape) { Draw(shape, 0, BPoint(0, 0), image, image); });
}

// The editor keeps a copy of a picture it does not own (a bare DIB used in place) when the
// box is not smaller; a copy of 10,240 bytes or more is a large request. Refused, the draw
// must end: without the copy the fill brush is never made and the fill is silently lost.
TEST_F(ShapePicture, EveryRefusedRequestOfAnEditorCacheCopyEndsTheDraw)
{
    const std::vector<char> bytes = BareDib(80, 70);
    ASSERT_GE(bytes.size(), 10240u);
    ShapePtr shape;
    KDWImage* fill = nullptr;
    base_testing::FailureSweep sweep;
    sweep.escape = true;
    sweep.prepare = [&] {
        Bind(64, 48);
        view.editorMode = 1;
        fill = new KDWImage();
        ASSERT_EQ(fill->SetData(bytes.data(), static_cast<int32_t>(bytes.size())), 1);
        shape = Make(1, Px(2), Px(2), Px(90), Px(40));
        shape->fillType = 4;
        shape->fillPicture.imageId = 0;
        shape->fillPicture.imageType = 12;
        shape->makeUnitShape();
    };
    sweep.operation = [&] { Draw(*shape, 0, BPoint(0, 0), fill, nullptr); };
    sweep.check = [] {};
    sweep.release = [&] {
        shape.reset();
        delete fill;
        fill = nullptr;
        dc.abortPath();
    };
    // The whole run fills the box from the cached copy.
    sweep.prepare();
    sweep.operation();
    EXPECT_EQ(fill->work[0], 1) << "the cache flag";
    EXPECT_EQ(Pixel(10, 12), kRed565);
    sweep.release();
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

// A picture used in place gets its effects on a device copy of its size; a copy of 10,240
// bytes or more is a large request, and refused it must end the draw, not draw the picture
// without its effects.
TEST_F(ShapePicture, EveryRefusedRequestOfAnEffectsCopyEndsTheDraw)
{
    Hold(BareDib(80, 70));
    ASSERT_GE(image->length, 10240);
    SweepDrawRestores(
        [&] {
            ShapePtr frame = Frame();
            frame->ownPicture.imageType = 12;
            frame->ownPicture.effectFlags[0] = 1;  // inverted
            return frame;
        },
        [&](KDWShape& shape) { Draw(shape, 0, BPoint(0, 0), nullptr, image); });
}

// The renderer's work records are large blocks: refusing one fails the draw (error 16)
// rather than ending it, so this sweep takes either answer and checks the rest.
TEST_F(WordArtShapes, EveryRefusedRequestOfAWordArtDrawRestoresTheContext)
{
    TqKdwBrush callerBrush(0xFF0000u);
    TqKdwPen callerPen(1, 1, 0u);
    auto make = [&] {
        ShapePtr shape = Art(u"Wo", 50, 30);
        shape->shadow.kind = 1;
        shape->shadow.color = kGreen;
        shape->rotation = 20;
        return shape;
    };
    ShapePtr shape = make();
    Draw(*shape, 1);
    shape.reset();
    dc.abortPath();
    int refusals = 0;
    for (long n = 1; n < 10000; ++n) {
        SCOPED_TRACE(n);
        const long before = rt::HeapPoolBlocksInUse();
        shape = make();
        dc.setBrush(&callerBrush);
        dc.setPen(&callerPen);
        dc.fillAlpha = 200;
        dc.rotationAngle = 7;
        g_FennikThreadAtom.errorCode = 0;
        rt::RefuseHeapPoolRequest(n);
        FennikEscapePoint(0, [&] {
            Draw(*shape, 1);
            return 1;
        });
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        EXPECT_EQ(dc.curBrush, &callerBrush);
        EXPECT_EQ(dc.curPen, &callerPen);
        EXPECT_EQ(dc.fillAlpha, 200);
        EXPECT_EQ(dc.rotationAngle, 7);
        EXPECT_EQ(dc.figureClipBox, nullptr);
        if (refused) {
            EXPECT_TRUE(g_FennikThreadAtom.errorCode == -1 || g_FennikThreadAtom.errorCode == 16 ||
                        g_FennikThreadAtom.errorCode == kImageNotDecoded)
                << g_FennikThreadAtom.errorCode;
        } else {
            EXPECT_EQ(g_FennikThreadAtom.errorCode, 0);
        }
        shape.reset();
        dc.abortPath();
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        if (!refused || HasFailure()) {
            break;
        }
        ++refusals;
    }
    EXPECT_GT(refusals, 0);
}
