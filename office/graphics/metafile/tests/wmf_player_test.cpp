// The metafile player over metafiles written record by record here from the published
// formats: colour regions where the records put them, the nominal sizes, and hostile
// records (forged sizes, zero divisors, counts past the points, cuts and mutations).
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <random>
#include <vector>

#include "dib_fixture.h"
#include "ebase/tq_units.h"
#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_bitmap.h"
#include "images/image_load.h"
#include "metafile/wmf_loader.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

using dib_testing::Dib;

class WmfPlayer : public dib_testing::DibTest {};

// A WMF written record by record: sizes in 16-bit words, parameters in record order.
class WmfWriter {
public:
    explicit WmfWriter(bool placeable = false, int16_t right = 0, int16_t bottom = 0, uint16_t inch = 0)
    {
        if (placeable) {
            Put32(0x9AC6CDD7);
            Put16(0);
            Put16(0);
            Put16(0);
            Put16(static_cast<uint16_t>(right));
            Put16(static_cast<uint16_t>(bottom));
            Put16(inch);
            Put32(0);
            Put16(0);
        }
        Put16(1);
        Put16(9);
        Put16(0x0300);
        Put32(0);
        Put16(4);
        Put32(0);
        Put16(0);
    }
    WmfWriter& Record(uint16_t function, std::initializer_list<int> words)
    {
        Put32(static_cast<uint32_t>(3 + words.size()));
        Put16(function);
        for (int w : words) {
            Put16(static_cast<uint16_t>(w));
        }
        return *this;
    }
    std::vector<uint8_t> End()
    {
        Record(0, {});
        return bytes;
    }
    void Put16(uint16_t v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Put32(uint32_t v)
    {
        Put16(static_cast<uint16_t>(v));
        Put16(static_cast<uint16_t>(v >> 16));
    }
    std::vector<uint8_t> bytes;
};

// Colours as the records name them (0x00BBGGRR) and as RGB565.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBlue565 = 0x001F;

// A 1000 × 1000 window, a red brush and a null pen: the shapes the test adds follow.
WmfWriter RedCanvas()
{
    WmfWriter w;
    w.Record(0x020B, {0, 0});                    // SETWINDOWORG
    w.Record(0x020C, {1000, 1000});              // SETWINDOWEXT
    w.Record(0x02FC, {0, kRed & 0xFFFF, 0, 0});  // CREATEBRUSHINDIRECT solid red
    w.Record(0x012D, {0});                       // SELECTOBJECT 0
    w.Record(0x02FA, {5, 0, 0, 0, 0});           // CREATEPENINDIRECT null
    w.Record(0x012D, {1});
    return w;
}

// Blue after the 2 x 2 dither of a truecolour bitmap: no red, blue near full.
bool IsBlue(uint16_t v) { return (v >> 11) == 0 && (v & 31) >= 28; }

uint16_t PixelAt(const _tBITMAPINFOHEADER* dib, int x, int y) { return LoadPixel16(DibPixelAddress(dib, x, y)); }

Dib Render(const std::vector<uint8_t>& data, int width, int height, uint32_t* word = nullptr)
{
    return Dib(ReadPtrWmf(data.data(), static_cast<int>(data.size()), 0, width, height, word));
}

TEST_F(WmfPlayer, ShapesLandWhereTheWindowMapsThem)
{
    WmfWriter w = RedCanvas();
    w.Record(0x041B, {500, 500, 100, 100});  // RECTANGLE bottom, right, top, left
    w.Record(0x02FC, {0, 0, kBlue >> 16, 0});
    w.Record(0x012D, {2});
    w.Record(0x0418, {900, 900, 600, 600});  // ELLIPSE
    std::vector<uint8_t> data = w.End();
    uint32_t word = 0xFFFFFFFF;
    Dib dib = Render(data, 200, 200, &word);
    ASSERT_TRUE(dib);
    EXPECT_EQ(word, 0xF7F7F7u);
    EXPECT_EQ(PixelAt(dib.get(), 60, 60), kRed565);     // inside the rectangle (20 … 100)
    EXPECT_EQ(PixelAt(dib.get(), 150, 150), kBlue565);  // the ellipse's centre
    EXPECT_EQ(PixelAt(dib.get(), 10, 10), 0xF7BE);      // the key colour around
    EXPECT_EQ(PixelAt(dib.get(), 190, 10), 0xF7BE);
    // The box of the red region is the rectangle's within 2 % of the picture.
    int left = 200, right = -1;
    for (int x = 0; x < 200; ++x) {
        if (PixelAt(dib.get(), x, 60) == kRed565) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_NEAR(left, 20, 4);
    EXPECT_NEAR(right, 100, 4);
}

TEST_F(WmfPlayer, DrawDirectPlaysOverWhatIsThere)
{
    WmfWriter w = RedCanvas();
    w.Record(0x041B, {500, 500, 100, 100});
    std::vector<uint8_t> data = w.End();
    Dib page(MakeDeviceDIB(100, 100, 16));
    ASSERT_TRUE(page);
    FillColorDDB(page.get(), 0x00FF00, 255);
    TqDC context;
    _TqBitmap target{page.get()};
    ASSERT_EQ(context.setBitmapDC(&target), 1);
    CMemoryLoader source;
    ASSERT_EQ(source.InitLoader(data.data(), 0, static_cast<int>(data.size())), 1);
    WmfLoader player;
    EXPECT_EQ(player.DrawDirect(&context, _TqRect{0, 0, 100, 100}, &source), 1);
    EXPECT_EQ(player.source, nullptr);
    EXPECT_EQ(PixelAt(page.get(), 30, 30), kRed565);
    EXPECT_EQ(PixelAt(page.get(), 80, 80), 0x07E0);  // the page's own green stays
    const uint8_t junk[40] = {};
    CMemoryLoader other;
    other.InitLoader(junk, 0, sizeof junk);
    EXPECT_EQ(player.DrawDirect(&context, _TqRect{0, 0, 100, 100}, &other), 0);
    context.clearBitmapDC();
}

TEST_F(WmfPlayer, DrawPtrMetaClipsCropsAndHandsOut)
{
    // A metafile all red, and one red in its left quarter only.
    WmfWriter w = RedCanvas();
    w.Record(0x041B, {1000, 1000, 0, 0});
    std::vector<uint8_t> data = w.End();
    WmfWriter q = RedCanvas();
    q.Record(0x041B, {1000, 250, 0, 0});
    std::vector<uint8_t> leftQuarter = q.End();
    auto page = [] {
        Dib dib(MakeDeviceDIB(100, 100, 16));
        FillColorDDB(dib.get(), 0x00FF00, 255);
        return dib;
    };
    struct Row {
        const std::vector<uint8_t>* data;
        _TqRect target;
        const double* crop;
        int result;
        int redFrom, redTo;  // columns of row 30 that turn red (-1: none)
    };
    static const double quarter[4] = {0.25, 0, 0.25, 0};
    static const double whole[4] = {0.5, 0, 0.5, 0};
    const Row rows[] = {
        {&data, {-20, 10, 60, 60}, nullptr, 1, 0, 59},  // over the left edge: the visible part at x = 0
        {&leftQuarter, {20, 10, 80, 60}, nullptr, 1, 20, 34},
        // Cropped by a quarter each side: drawn 120 wide from 30 left of the target, so its
        // left quarter lies wholly left of the target.
        {&leftQuarter, {20, 10, 80, 60}, quarter, 1, -1, -1},
        {&data, {20, 10, 70, 60}, whole, 0, -1, -1},       // crops summing to 1 draw nothing
        {&data, {120, 10, 170, 60}, nullptr, -1, -1, -1},  // outside the context
    };
    for (const Row& r : rows) {
        Dib dib = page();
        TqDC context;
        _TqBitmap target{dib.get()};
        ASSERT_EQ(context.setBitmapDC(&target), 1);
        EXPECT_EQ(DrawPtrMeta(&context, r.target, r.data->data(), static_cast<int>(r.data->size()), 0, kImageWmf,
                              nullptr, nullptr, r.crop),
                  r.result)
            << r.target.left;
        for (int x = 0; x < 100; ++x) {
            bool red = PixelAt(dib.get(), x, 30) == kRed565;
            bool inside = x >= r.redFrom + 1 && x <= r.redTo - 1;
            bool outside = r.redFrom < 0 || x < r.redFrom - 1 || x > r.redTo + 1;
            if (inside) {
                EXPECT_TRUE(red) << r.target.left << " column " << x;
            } else if (outside) {
                EXPECT_FALSE(red) << r.target.left << " column " << x;
            }
        }
        context.clearBitmapDC();
    }
    // Wholly inside, the scratch bitmap is handed out.
    Dib dib = page();
    TqDC context;
    _TqBitmap target{dib.get()};
    ASSERT_EQ(context.setBitmapDC(&target), 1);
    _TqBitmap out{};
    EXPECT_EQ(DrawPtrMeta(&context, _TqRect{10, 10, 50, 40}, data.data(), static_cast<int>(data.size()), 0, kImageWmf,
                          nullptr, &out, nullptr),
              1);
    ASSERT_NE(out.dib, nullptr);
    EXPECT_EQ(DibWidth(out.dib), 40);
    free_TqBitmap(&out);
    EXPECT_EQ(DrawPtrMeta(&context, _TqRect{10, 10, 50, 40}, nullptr, 10, 0, kImageWmf, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(DrawPtrMeta(nullptr, _TqRect{10, 10, 50, 40}, data.data(), 10, 0, kImageWmf, nullptr, nullptr, nullptr),
              -1);
    context.clearBitmapDC();
}

// Text needs the font manager over a font file of the system.
class WmfText : public WmfPlayer {
protected:
    void SetUp() override
    {
        WmfPlayer::SetUp();
        // Only the platform's font: the built-in roles' large files are not read.
        fonts_testing::SetFontFolders("/nonexistent", "/nonexistent");
        fonts_testing::ForgetEmbeddedFontData();
        fonts_testing::SetPlatformFontFiles({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
        manager_ = createFontManager();
        ASSERT_NE(manager_, nullptr);
    }
    void TearDown() override
    {
        if (manager_ != nullptr) {
            EndFontManager(manager_);
        }
        fonts_testing::SetPlatformFontFiles({});
        fonts_testing::SetFontFolders("", "");
        fonts_testing::ForgetEmbeddedFontData();
        WmfPlayer::TearDown();
    }
    // The box of the pixels that are not the key colour.
    static _TqRect Inked(const _tBITMAPINFOHEADER* dib)
    {
        _TqRect box{10000, 10000, -1, -1};
        for (int y = 0; y < DibHeight(dib); ++y) {
            for (int x = 0; x < DibWidth(dib); ++x) {
                if (PixelAt(dib, x, y) != 0xF7BE) {
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                           std::max(box.bottom, y)};
                }
            }
        }
        return box;
    }

private:
    _TqFontManager* manager_ = nullptr;
};

// CREATEFONTINDIRECT of a face and a height in logical units (the face as parameter bytes).
void CreateFont(WmfWriter& w, int height, const char* face)
{
    std::vector<int> words = {height, 0, 0, 0, 400, 0, 0, 0, 0};
    char bytes[32] = {};
    std::strncpy(bytes, face, 31);
    for (int i = 0; i < 32; i += 2) {
        words.push_back(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    w.Put32(static_cast<uint32_t>(3 + words.size()));
    w.Put16(0x02FB);
    for (int v : words) {
        w.Put16(static_cast<uint16_t>(v));
    }
}

TEST_F(WmfText, TextLandsAtItsAnchorInTheFontsHeight)
{
    // Window 1000 × 1000 onto 200 × 200: a font 150 units high is 30 pixels.
    WmfWriter w = RedCanvas();
    w.Record(0x0209, {0, 0x00FF});  // SETTEXTCOLOR blue
    CreateFont(w, 150, "DejaVu Sans");
    w.Record(0x012D, {2});
    // TEXTOUT "HH" at (500, 500), top-left aligned.
    w.Record(0x0521, {2, 'H' | ('H' << 8), 500, 500});
    std::vector<uint8_t> data = w.End();
    Dib dib = Render(data, 200, 200);
    ASSERT_TRUE(dib);
    _TqRect box = Inked(dib.get());
    ASSERT_GE(box.right, 0) << "no text drawn";
    EXPECT_GE(box.left, 98);
    EXPECT_LE(box.left, 106);
    EXPECT_GE(box.top, 98);
    EXPECT_LE(box.top, 112);
    EXPECT_LE(box.bottom - box.top, 32);
    EXPECT_GE(box.bottom - box.top, 14);
    EXPECT_TRUE(IsBlue(PixelAt(dib.get(), box.left + 1, (box.top + box.bottom) / 2)));
    // Right alignment ends the text at the anchor instead.
    WmfWriter right = RedCanvas();
    right.Record(0x012E, {2});  // TA_RIGHT
    CreateFont(right, 150, "DejaVu Sans");
    right.Record(0x012D, {2});
    right.Record(0x0521, {2, 'H' | ('H' << 8), 500, 500});
    Dib aligned = Render(right.End(), 200, 200);
    _TqRect end = Inked(aligned.get());
    EXPECT_LE(end.right, 102);
    EXPECT_GE(end.right, 90);
    // A text length past the record, and a length of 0, draw nothing.
    WmfWriter cut = RedCanvas();
    CreateFont(cut, 150, "DejaVu Sans");
    cut.Record(0x012D, {2});
    cut.Record(0x0521, {200, 'H' | ('H' << 8), 500, 500});
    cut.Record(0x0521, {0, 500, 500});
    Dib none = Render(cut.End(), 200, 200);
    EXPECT_EQ(Inked(none.get()).right, -1);
}

std::vector<uint8_t> FixtureBytes(const std::string& name)
{
    std::string path = std::string(IMAGES_FIXTURES_DIR) + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes;
    if (f != nullptr) {
        int c;
        while ((c = std::fgetc(f)) != EOF) {
            bytes.push_back(static_cast<uint8_t>(c));
        }
        std::fclose(f);
    }
    return bytes;
}

TEST_F(WmfPlayer, LibreOfficeMetafilesMatchItsPngExport)
{
    // A flat drawing of a red rectangle, a blue ellipse and a green triangle, exported by
    // LibreOffice as WMF, EMF and PNG: each colour's box within 2 % of the picture (the EMF
    // inside its margin of a twentieth).
    dib_testing::JudgeTable judge("image_judge.py");
    std::vector<Dib> kept;
    for (const char* name : {"shapes.wmf", "shapes.emf"}) {
        std::vector<uint8_t> data = FixtureBytes(name);
        ASSERT_FALSE(data.empty()) << name;
        tagIMG_INFO info{};
        ASSERT_EQ(GetWmfMemInfo(data.data(), static_cast<int>(data.size()), &info), 1) << name;
        EXPECT_NEAR(info.width, 378, 2) << name;
        EXPECT_NEAR(info.height, 302, 2) << name;
        Dib dib = Render(data, 378, 302);
        ASSERT_TRUE(dib) << name;
        bool emf = std::string(name) == "shapes.emf";
        judge.Add("{\"kind\": \"regions\", \"file\": \"" + std::string(IMAGES_FIXTURES_DIR) +
                  "/shapes.png\", \"dib\": " + dib_testing::DibJson(dib.get()) +
                  ", \"colours\": [[255, 0, 0], [0, 0, 255], [0, 255, 0]]" + (emf ? ", \"margin\": true" : "") + "}");
        kept.push_back(std::move(dib));
    }
    auto answers = judge.Judge(Scratch(""));
    for (size_t i = 0; i < answers.size(); ++i) {
        for (long perMille : answers[i]) {
            EXPECT_LE(perMille, 20) << (i == 0 ? "wmf" : "emf");
        }
    }
}

TEST_F(WmfPlayer, PolygonsAndTheirCounts)
{
    // POLYGON of two distinct points is a line; POLYPOLYGON whose counts pass its points
    // draws nothing.
    WmfWriter w = RedCanvas();
    w.Record(0x0324, {4, 100, 100, 500, 100, 500, 500, 100, 500});      // a square
    w.Record(0x0538, {1, 40, 600, 600, 900, 600, 900, 900, 600, 900});  // 40 points claimed, 4 given
    Dib dib = Render(w.End(), 200, 200);
    ASSERT_TRUE(dib);
    EXPECT_EQ(PixelAt(dib.get(), 60, 60), kRed565);
    EXPECT_EQ(PixelAt(dib.get(), 150, 150), 0xF7BE);
    WmfWriter ok = RedCanvas();
    ok.Record(0x0538, {1, 4, 600, 600, 900, 600, 900, 900, 600, 900});
    Dib drawn = Render(ok.End(), 200, 200);
    EXPECT_EQ(PixelAt(drawn.get(), 150, 150), kRed565);
}

TEST_F(WmfPlayer, HatchedBrushesUseTheEnginePatterns)
{
    // Hatch 0 (horizontal) plays as a solid brush of its colour; hatch 4 (cross) is pattern
    // 15 in the brush colour over black.
    for (int hatch : {0, 4}) {
        WmfWriter w = RedCanvas();
        w.Record(0x02FC, {2, kRed & 0xFFFF, 0, hatch});  // CREATEBRUSHINDIRECT hatched
        w.Record(0x012D, {2});
        w.Record(0x041B, {900, 900, 100, 100});
        Dib dib = Render(w.End(), 200, 200);
        ASSERT_TRUE(dib);
        int red = 0, black = 0;
        for (int y = 40; y < 160; ++y) {
            for (int x = 40; x < 160; ++x) {
                uint16_t v = PixelAt(dib.get(), x, y);
                red += v == kRed565 ? 1 : 0;
                black += v == 0 ? 1 : 0;
            }
        }
        if (hatch == 0) {
            EXPECT_EQ(red, 120 * 120);
        } else {
            EXPECT_GT(red, 0);
            EXPECT_GT(black, 0);
            EXPECT_EQ(red + black, 120 * 120);
        }
    }
}

TEST_F(WmfPlayer, SaveAndRestoreLevels)
{
    // Two saves and one restore go back to the state after the first save; a restore with
    // no level open does nothing.
    WmfWriter w = RedCanvas();
    w.Record(0x0127, {-1});  // RESTOREDC with nothing saved
    w.Record(0x001E, {});    // SAVEDC: red brush
    w.Record(0x02FC, {0, 0, kBlue >> 16, 0});
    w.Record(0x012D, {2});  // blue
    w.Record(0x001E, {});
    w.Record(0x0127, {-1});
    w.Record(0x041B, {500, 500, 100, 100});
    Dib dib = Render(w.End(), 200, 200);
    // The brush objects are not selected again on restore: the context keeps blue.
    EXPECT_EQ(PixelAt(dib.get(), 60, 60), kBlue565);
}

TEST_F(WmfPlayer, NominalSizes)
{
    tagIMG_INFO info{};
    std::vector<uint8_t> plain = WmfWriter().End();
    ASSERT_EQ(GetWmfMemInfo(plain.data(), static_cast<int>(plain.size()), &info), 1);
    EXPECT_EQ(info.type, kImageWmf);
    EXPECT_EQ(info.width, 400);
    EXPECT_EQ(info.height, 400);
    std::vector<uint8_t> placeable = WmfWriter(true, 1000, 1000, 1440).End();
    ASSERT_EQ(GetWmfMemInfo(placeable.data(), static_cast<int>(placeable.size()), &info), 1);
    EXPECT_EQ(info.width, 268);
    EXPECT_EQ(info.height, 268);
    // An EMF frame of 21,000 × 29,700 hundredths of a millimetre: 794 × 1123.
    std::vector<uint8_t> emf(108, 0);
    auto put = [&emf](size_t at, uint32_t v) { std::memcpy(emf.data() + at, &v, 4); };
    put(0, 1);
    put(4, 108);
    put(32, 21000);
    put(36, 29700);
    put(40, 0x464D4520);
    ASSERT_EQ(GetWmfMemInfo(emf.data(), static_cast<int>(emf.size()), &info), 1);
    EXPECT_EQ(info.type, kImageEmf);
    EXPECT_EQ(info.width, 794);
    EXPECT_EQ(info.height, 1123);
    _tagENHMETAHEADER header;
    ASSERT_EQ(TqGetEnhMetaFileHeader(emf.data(), static_cast<int>(emf.size()), header), 1);
    EXPECT_EQ(header.frame[2], 21000);
    ASSERT_EQ(TqGetEnhMetaFileHeader(placeable.data(), static_cast<int>(placeable.size()), header), 1);
    EXPECT_EQ(header.bounds[2], 1000);
    ASSERT_EQ(TqGetEnhMetaFileHeader(plain.data(), static_cast<int>(plain.size()), header), 1);
    EXPECT_EQ(header.bounds[2], 400);
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(TqGetEnhMetaFileHeader(junk, sizeof junk, header), 0);
    EXPECT_EQ(header.bounds[2], 0);
    EXPECT_EQ(GetWmfMemInfo(junk, sizeof junk, &info), 0);
    g_FennikThreadAtom.errorCode = 0;
    EXPECT_FALSE(Dib(ReadPtrWmf(junk, sizeof junk, 0, 10, 10, nullptr)));
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
}

// An EMF of a 100 × 100 mm frame over a device of 1000 × 1000 pixels and 100 × 100 mm,
// with a red rectangle over its left half.
std::vector<uint8_t> RedHalfEmf(uint32_t mmCx = 100, const std::vector<uint32_t>& records = {}, uint32_t frame = 10000)
{
    std::vector<uint8_t> e;
    auto put = [&e](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            e.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(1);
    put(88);
    for (uint32_t v : {0u, 0u, 999u, 999u, 0u, 0u, frame, frame, 0x464D4520u, 0x10000u,
                       0u, 6u, 3u,   0u,   0u, 0u, 1000u, 1000u, mmCx,        100u}) {
        put(v);
    }
    put(39), put(24), put(1), put(0), put(kRed), put(0);  // CREATEBRUSHINDIRECT 1
    put(37), put(12), put(1);                             // SELECTOBJECT 1
    put(37), put(12), put(0x80000008u);                   // the stock null pen
    if (records.empty()) {
        put(43), put(24), put(0), put(0), put(500), put(999);  // RECTANGLE
    }
    for (uint32_t v : records) {
        put(v);
    }
    put(14), put(20), put(0), put(0), put(0);
    return e;
}

TEST_F(WmfPlayer, TheImageApiReachesThePlayerOnceInstalled)
{
    InstallMetafileHooks();
    std::vector<uint8_t> placeable = WmfWriter(true, 1000, 1000, 1440).End();
    tagIMG_INFO info{};
    ASSERT_NE(GetImageInfoPtr(placeable.data(), static_cast<int>(placeable.size()), &info), 0);
    EXPECT_EQ(info.type, kImageWmf);
    EXPECT_EQ(info.width, 268);

    // Without a draw target a load renders a bitmap; with one the player draws onto the
    // target's context: mode 2 hands its bitmap back, mode 1 refuses metafiles.
    WmfWriter w = RedCanvas();
    w.Record(0x041B, {1000, 1000, 0, 0});
    std::vector<uint8_t> red = w.End();
    const int length = static_cast<int>(red.size());
    Dib rendered(
        LoadImagePtr(red.data(), length, 60, 60, kImageWmf, nullptr, nullptr, nullptr, 100, 0, nullptr, 1, nullptr));
    ASSERT_TRUE(rendered);
    EXPECT_EQ(PixelAt(rendered.get(), 30, 30), kRed565);
    for (uint8_t mode : {0, 1, 2}) {
        Dib page(MakeDeviceDIB(100, 100, 16));
        FillColorDDB(page.get(), 0x00FF00, 255);
        TqDC context;
        _TqBitmap pageBitmap{page.get()};
        ASSERT_EQ(context.setBitmapDC(&pageBitmap), 1);
        tagDrawTarget_Info target;
        target.dc = &context;
        target.rect = _TqRect{20, 10, 60, 50};
        target.mode = mode;
        g_FennikThreadAtom.errorCode = 0;
        EXPECT_EQ(
            LoadImagePtr(red.data(), length, 0, 0, kImageWmf, nullptr, nullptr, &target, 100, 0, nullptr, 1, nullptr),
            nullptr);
        EXPECT_EQ(PixelAt(page.get(), 40, 30), mode == 1 ? 0x07E0 : kRed565) << "mode " << int{mode};
        EXPECT_EQ(PixelAt(page.get(), 70, 30), 0x07E0) << "mode " << int{mode};
        EXPECT_EQ(g_FennikThreadAtom.errorCode, mode == 1 ? kImageNotDecoded : 0) << "mode " << int{mode};
        if (mode == 2) {
            ASSERT_NE(target.bitmap, nullptr);
            EXPECT_EQ(DibWidth(target.bitmap), 40);
            _TqBitmap handed{target.bitmap};
            free_TqBitmap(&handed);
        } else {
            EXPECT_EQ(target.bitmap, nullptr);
        }
        context.clearBitmapDC();
    }
    ImageMetafileHooks none;
    gImageMetafileHooks = none;
    EXPECT_EQ(GetImageInfoPtr(placeable.data(), static_cast<int>(placeable.size()), &info), 0);
}

TEST_F(WmfPlayer, EmfIsDrawnInsideItsMargin)
{
    std::vector<uint8_t> data = RedHalfEmf();
    Dib dib = Render(data, 200, 200);
    ASSERT_TRUE(dib);
    // The margin is 200 / 20 = 10 pixels: the rectangle spans x 10 … 100.
    EXPECT_EQ(PixelAt(dib.get(), 5, 100), 0xF7BE);
    EXPECT_EQ(PixelAt(dib.get(), 50, 100), kRed565);
    EXPECT_EQ(PixelAt(dib.get(), 150, 100), 0xF7BE);
    int left = 200, right = -1;
    for (int x = 0; x < 200; ++x) {
        if (PixelAt(dib.get(), x, 100) == kRed565) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_NEAR(left, 10, 4);
    EXPECT_NEAR(right, 100, 4);
    // A header with a zero millimetre size is ignored rather than divided by.
    Dib zero = Render(RedHalfEmf(0), 200, 200);
    EXPECT_TRUE(zero);
}

// A packed 24-bit DIB of one colour (0x00BBGGRR), rows padded to 4 bytes.
std::vector<uint8_t> PackedDib(int width, int height, uint32_t colour)
{
    std::vector<uint8_t> d(40, 0);
    auto put = [&d](size_t at, uint32_t v) { std::memcpy(d.data() + at, &v, 4); };
    put(0, 40);
    put(4, static_cast<uint32_t>(width));
    put(8, static_cast<uint32_t>(height));
    d[12] = 1;
    d[14] = 24;
    int row = (width * 3 + 3) / 4 * 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < row; ++x) {
            int c = x % 3;
            d.push_back(x < width * 3 ? static_cast<uint8_t>(colour >> (8 * (2 - c))) : 0);
        }
    }
    return d;
}

// A STRETCHDIB record: operation, usage, source and destination boxes, then the DIB.
void StretchDib(WmfWriter& w, int x, int y, int cx, int cy, const std::vector<uint8_t>& dib)
{
    w.Put32(static_cast<uint32_t>(3 + 11 + dib.size() / 2));
    w.Put16(0x0F43);
    for (int v : {0x0020, 0x00CC, 0, 8, 8, 0, 0, cy, cx, y, x}) {
        w.Put16(static_cast<uint16_t>(v));
    }
    w.bytes.insert(w.bytes.end(), dib.begin(), dib.end());
}

TEST_F(WmfPlayer, BitmapRecordsAndArcs)
{
    WmfWriter w = RedCanvas();
    StretchDib(w, 600, 100, 300, 300, PackedDib(8, 8, kBlue));   // blue at (120 … 180, 20 … 80)
    w.Record(0x061D, {0x0021, 0x00F0, 200, 200, 700, 100});      // PATBLT PATCOPY: red at (20 … 60, 140 … 180)
    w.Record(0x081A, {500, 900, 500, 100, 900, 900, 100, 100});  // PIE: the lower half of a circle
    std::vector<uint8_t> data = w.End();
    Dib dib = Render(data, 200, 200);
    ASSERT_TRUE(dib);
    EXPECT_TRUE(IsBlue(PixelAt(dib.get(), 150, 50))) << PixelAt(dib.get(), 150, 50);
    EXPECT_EQ(PixelAt(dib.get(), 40, 160), kRed565);
    EXPECT_EQ(PixelAt(dib.get(), 100, 150), kRed565);  // inside the pie, below the centre
    EXPECT_EQ(PixelAt(dib.get(), 100, 75), 0xF7BE);    // above the centre: outside the pie
    // GetAngle: y grows downward, so angles run counter-clockwise on the target.
    EXPECT_FLOAT_EQ(GetAngle({10, 0}, {0, 0}), 360.0f);
    EXPECT_FLOAT_EQ(GetAngle({0, 10}, {0, 0}), 270.0f);
    EXPECT_FLOAT_EQ(GetAngle({-10, 0}, {0, 0}), 180.0f);
    EXPECT_FLOAT_EQ(GetAngle({0, -10}, {0, 0}), 90.0f);
}

TEST_F(WmfPlayer, LargeStretchDibPlaysStreamedUnderARefusingHeap)
{
    // A 400 × 300 blue bitmap (360 kB) over the right half, then a red rectangle: whichever
    // request the heap refuses, a picture that comes back has played past the bitmap record
    // (without the stub, a refused record buffer ends playback before the rectangle). Blocks
    // are not counted here: the drawing context itself keeps pool blocks when a small
    // request of its own is refused (see the folder's README).
    WmfWriter w = RedCanvas();
    StretchDib(w, 500, 0, 500, 1000, PackedDib(400, 300, kBlue));
    w.Record(0x041B, {500, 400, 100, 100});
    std::vector<uint8_t> data = w.End();
    std::string path = Scratch("large.wmf");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    int shown = 0;
    bool refused = true;
    for (long n = 1; refused && n < 60; ++n) {
        refused = dib_testing::WithRefusal(n, [&] {
            Dib dib = Render(data, 100, 100);
            if (dib) {
                EXPECT_EQ(PixelAt(dib.get(), 20, 20), kRed565) << "refusing request " << n;
                shown += IsBlue(PixelAt(dib.get(), 75, 50)) ? 1 : 0;
            }
        });
    }
    EXPECT_GT(shown, 1);
    // The path form reads the same file: the bitmap and the rectangle.
    Dib fromFile(ReadWmf(path.c_str(), 100, 100, nullptr, 0));
    ASSERT_TRUE(fromFile);
    EXPECT_TRUE(IsBlue(PixelAt(fromFile.get(), 75, 50)));
    EXPECT_EQ(PixelAt(fromFile.get(), 20, 20), kRed565);
    g_FennikThreadAtom.errorCode = 0;
    EXPECT_FALSE(Dib(ReadWmf(Scratch("missing.wmf").c_str(), 100, 100, nullptr, 0)));
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
}

TEST_F(WmfPlayer, EmfPointListsAndTheirMinimumCounts)
{
    // POLYGON16 of a square over the right half is drawn; a 32-bit POLYGON of two distinct
    // points draws nothing; SETWORLDTRANSFORM halves what follows.
    auto pack16 = [](int16_t a, int16_t b) {
        return static_cast<uint32_t>(static_cast<uint16_t>(a)) |
               (static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16);
    };
    std::vector<uint32_t> records = {86,
                                     44,
                                     0,
                                     0,
                                     0,
                                     0,
                                     4,
                                     pack16(600, 100),
                                     pack16(900, 100),
                                     pack16(900, 400),
                                     pack16(600, 400),
                                     3,
                                     44,
                                     0,
                                     0,
                                     0,
                                     0,
                                     2,
                                     100,
                                     600,
                                     400,
                                     900};
    Dib dib = Render(RedHalfEmf(100, records), 200, 200);
    ASSERT_TRUE(dib);
    EXPECT_EQ(PixelAt(dib.get(), 150, 50), kRed565);
    EXPECT_EQ(PixelAt(dib.get(), 50, 150), 0xF7BE);
    std::vector<uint32_t> scaled = {35,
                                    32,
                                    0x3F000000u,
                                    0,
                                    0,
                                    0x3F000000u,
                                    0,
                                    0,  // 0.5, 0, 0, 0.5, 0, 0
                                    86,
                                    44,
                                    0,
                                    0,
                                    0,
                                    0,
                                    4,
                                    pack16(600, 100),
                                    pack16(900, 100),
                                    pack16(900, 400),
                                    pack16(600, 400)};
    Dib half = Render(RedHalfEmf(100, scaled), 200, 200);
    ASSERT_TRUE(half);
    EXPECT_EQ(PixelAt(half.get(), 150, 50), 0xF7BE);
    EXPECT_EQ(PixelAt(half.get(), 75, 25), kRed565);
}

TEST_F(WmfPlayer, EmfDibPatternBrushFillsWithItsPicture)
{
    std::vector<uint8_t> dib = PackedDib(8, 8, kBlue);
    std::vector<uint32_t> records = {94, static_cast<uint32_t>(32 + dib.size()), 2, 0, 32, 40,
                                     72, static_cast<uint32_t>(dib.size() - 40)};
    for (size_t i = 0; i < dib.size(); i += 4) {
        uint32_t v = 0;
        std::memcpy(&v, dib.data() + i, std::min<size_t>(4, dib.size() - i));
        records.push_back(v);
    }
    for (uint32_t v : {37u, 12u, 2u, 43u, 24u, 500u, 0u, 999u, 999u}) {
        records.push_back(v);
    }
    Dib picture = Render(RedHalfEmf(100, records), 200, 200);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(IsBlue(PixelAt(picture.get(), 150, 100))) << PixelAt(picture.get(), 150, 100);
    // Usage 1 (palette indexes) makes a solid white brush instead.
    records[3] = 1;
    Dib white = Render(RedHalfEmf(100, records), 200, 200);
    EXPECT_EQ(PixelAt(white.get(), 150, 100), 0xFFFF);
}

TEST_F(WmfPlayer, LargeStretchDibitsPlaysStreamedUnderARefusingHeap)
{
    // The EMF form: a 360 kB STRETCHDIBITS over the right half, then a red rectangle over the
    // left: every picture that comes back has played past the bitmap record.
    std::vector<uint8_t> dib = PackedDib(400, 300, kBlue);
    uint32_t bits = static_cast<uint32_t>(dib.size() - 40);
    std::vector<uint32_t> records = {81,  80 + static_cast<uint32_t>(dib.size()),
                                     0,   0,
                                     0,   0,
                                     500, 0,
                                     0,   0,
                                     400, 300,
                                     80,  40,
                                     120, bits,
                                     0,   0xCC0020,
                                     500, 999};
    for (size_t i = 0; i < dib.size(); i += 4) {
        uint32_t v = 0;
        std::memcpy(&v, dib.data() + i, std::min<size_t>(4, dib.size() - i));
        records.push_back(v);
    }
    for (uint32_t v : {43u, 24u, 0u, 0u, 400u, 999u}) {
        records.push_back(v);
    }
    std::vector<uint8_t> data = RedHalfEmf(100, records);
    Dib whole = Render(data, 100, 100);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(IsBlue(PixelAt(whole.get(), 75, 50)));
    EXPECT_EQ(PixelAt(whole.get(), 20, 50), kRed565);
    int shown = 0;
    bool refused = true;
    for (long n = 1; refused && n < 60; ++n) {
        refused = dib_testing::WithRefusal(n, [&] {
            Dib partial = Render(data, 100, 100);
            if (partial) {
                EXPECT_EQ(PixelAt(partial.get(), 20, 50), kRed565) << "refusing request " << n;
                shown += IsBlue(PixelAt(partial.get(), 75, 50)) ? 1 : 0;
            }
        });
    }
    EXPECT_GT(shown, 1);
}

TEST_F(WmfPlayer, HostileRecordsEndOrSkipWithinTheirBounds)
{
    // A record claiming 2 GB ends playback without asking the pool for it.
    WmfWriter w = RedCanvas();
    w.Put32(0x7FFFFFFF);
    w.Put16(0x041B);
    std::vector<uint8_t> data = w.bytes;
    const long before = rt::HeapPoolBlocksInUse();
    Dib dib = Render(data, 100, 100);
    EXPECT_TRUE(dib);
    dib = Dib();
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    // A zero window extent and a zero scale denominator are ignored.
    WmfWriter z = RedCanvas();
    z.Record(0x020C, {0, 0});
    z.Record(0x0412, {0, 1, 0, 1});
    z.Record(0x041B, {500, 500, 100, 100});
    Dib mapped = Render(z.End(), 200, 200);
    EXPECT_EQ(PixelAt(mapped.get(), 60, 60), kRed565);

    WmfWriter mixed = RedCanvas();
    StretchDib(mixed, 600, 100, 300, 300, PackedDib(8, 8, kBlue));
    mixed.Record(0x0817, {500, 900, 500, 100, 900, 900, 100, 100});
    mixed.Record(0x0521, {2, 'H' | ('H' << 8), 500, 500});
    std::vector<std::vector<uint8_t>> bases = {RedHalfEmf(), RedCanvas().Record(0x041B, {500, 500, 100, 100}).End(),
                                               mixed.End(), FixtureBytes("shapes.wmf"), FixtureBytes("shapes.emf")};
    // A third of the cuts and mutations in CI; all of them with VORN_PICTURE_SWEEPS_FULL=1.
    const char* fullSweeps = std::getenv("VORN_PICTURE_SWEEPS_FULL");
    const bool full = fullSweeps != nullptr && std::string(fullSweeps) == "1";
    std::mt19937 random(84);
    for (const auto& base : bases) {
        for (size_t cut = 1; cut < base.size(); cut += full ? 7 : 35) {
            std::vector<uint8_t> part(base.begin(), base.begin() + static_cast<long>(cut));
            const long held = rt::HeapPoolBlocksInUse();
            Render(part, 40, 40);
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), held) << "cut at " << cut;
        }
        for (int round = 0; round < (full ? 240 : 40); ++round) {
            std::vector<uint8_t> mutated = base;
            for (int k = 0; k < 1 + round % 4; ++k) {
                mutated[random() % mutated.size()] = static_cast<uint8_t>(random());
            }
            const long held = rt::HeapPoolBlocksInUse();
            Render(mutated, 40, 40);
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), held) << "round " << round;
        }
    }
}

}  // namespace

namespace {

// Each heap request of a render and of a play refused in turn: every block comes back, and
// whatever is returned is a whole picture.
TEST_F(WmfPlayer, EveryRefusedAllocationLeavesNothing)
{
    WmfWriter w = RedCanvas();
    w.Record(0x041B, {500, 500, 100, 100});               // RECTANGLE
    w.Record(0x0324, {3, 100, 100, 900, 100, 500, 900});  // POLYGON
    w.Record(0x001E, {});                                 // SAVEDC
    w.Record(0x02FA, {0, 3, 0, 0, 0});                    // CREATEPENINDIRECT solid, width 3
    w.Record(0x012D, {2});
    w.Record(0x0213, {800, 800});  // LINETO
    w.Record(0x0127, {0xFFFF});    // RESTOREDC -1
    w.Record(0x01F0, {2});         // DELETEOBJECT
    const std::vector<uint8_t> wmf = w.End();
    const std::vector<uint8_t> emf = RedHalfEmf();
    for (const std::vector<uint8_t>* data : {&wmf, &emf}) {
        const char* name = data == &wmf ? "wmf" : "emf";
        bool refused = true;
        for (long n = 1; refused && n < 200; ++n) {
            const long before = rt::HeapPoolBlocksInUse();
            refused = dib_testing::WithRefusal(n, [&] {
                Dib dib = Render(*data, 120, 120);
                if (dib) {
                    // Inside the rectangle and the triangle, off the line (a smaller render is
                    // kept at its own size).
                    EXPECT_EQ(PixelAt(dib.get(), DibWidth(dib.get()) * 45 / 100, DibHeight(dib.get()) * 3 / 10),
                              kRed565)
                        << name << " refusing request " << n;
                }
            });
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << name << " refusing request " << n;
        }
        EXPECT_FALSE(refused) << name << ": requests still refused after 200";
    }
}

// The bits of a float term as a record holds them.
uint32_t FloatBits(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

void Append(std::vector<uint32_t>& records, std::initializer_list<uint32_t> words)
{
    records.insert(records.end(), words);
}

constexpr uint32_t kRectangleLeftHalf[] = {43, 24, 0, 0, 500, 999};

TEST_F(WmfPlayer, TransformsWithTermsThatAreNoNumbersAreIgnored)
{
    // SETWORLDTRANSFORM and MODIFYWORLDTRANSFORM (each mode) with a NaN or an infinite term
    // are ignored: the red half lands as it does without them. Finite terms whose products
    // pass the float range still play, held to the int range.
    const Dib plain = Render(RedHalfEmf(), 200, 200);
    ASSERT_TRUE(plain);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        uint32_t type;
        int term;
        float value;
        uint32_t mode;
        bool ignored;
    } rows[] = {
        {35, 0, nan, 0, true},    {35, 3, inf, 0, true},    {35, 4, -inf, 0, true},   {35, 5, nan, 0, true},
        {36, 0, nan, 1, true},    {36, 3, inf, 2, true},    {36, 4, nan, 3, true},    {36, 1, -inf, 3, true},
        {35, 0, 1e30f, 0, false}, {36, 3, 1e30f, 1, false}, {36, 4, 3e38f, 2, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "record " << r.type << " term " << r.term << " " << r.value);
        float terms[6] = {1, 0, 0, 1, 0, 0};
        terms[r.term] = r.value;
        std::vector<uint32_t> records = {r.type, r.type == 35 ? 32u : 36u};
        for (float t : terms) {
            records.push_back(FloatBits(t));
        }
        if (r.type == 36) {
            records.push_back(r.mode);
        }
        // Twice over, so that a modification multiplies an already huge transform.
        std::vector<uint32_t> twice = records;
        twice.insert(twice.end(), records.begin(), records.end());
        twice.insert(twice.end(), std::begin(kRectangleLeftHalf), std::end(kRectangleLeftHalf));
        Dib dib = Render(RedHalfEmf(100, twice), 200, 200);
        ASSERT_TRUE(dib);
        if (r.ignored) {
            EXPECT_EQ(dib_testing::Pixels16(dib.get()), dib_testing::Pixels16(plain.get()));
        }
    }
}

// A STRETCHDIBITS of a 1 x 1 blue DIB into the box at x, y of cx by cy.
void StretchDibits(std::vector<uint32_t>& records, int32_t x, int32_t y, int32_t cx, int32_t cy)
{
    Append(records, {81, 80 + 44, 0,   0, 0, 0,        static_cast<uint32_t>(x),  static_cast<uint32_t>(y), 0, 0, 1, 1,
                     80, 40,      120, 4, 0, 0xCC0020, static_cast<uint32_t>(cx), static_cast<uint32_t>(cy)});
    Append(records, {40, 1, 1, 0x180001, 0, 4, 0, 0, 0, 0, kBlue});
}

TEST_F(WmfPlayer, CornersAtTheEdgeOfTheIntRangeAreHeldToIt)
{
    // Boxes and points at the int range's edges: corners are summed in 64 bits and held to
    // the range, bitmap boxes whose sides leave it are skipped, and the red half after them
    // still plays where it belongs.
    constexpr int32_t kMax = INT32_MAX;
    constexpr int32_t kMin = INT32_MIN;
    const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    struct Row {
        const char* what;
        std::vector<uint32_t> records;
    };
    std::vector<Row> rows;
    for (const auto& box : std::vector<std::array<int32_t, 4>>{{kMax, 0, kMax, 10},
                                                               {0, kMax, 10, kMax},
                                                               {kMin, kMin, kMin, kMin},
                                                               {kMax, kMax, kMin, kMin},
                                                               {-5, 0, kMax, 10},
                                                               {kMin, 0, kMax, 1}}) {
        Row row{"STRETCHDIBITS", {}};
        StretchDibits(row.records, box[0], box[1], box[2], box[3]);
        rows.push_back(row);
    }
    rows.push_back(
        {"a PATCOPY BITBLT without a bitmap", {76, 100, 0, 0, 0, 0, u(kMax), u(kMax), u(kMax), u(kMax), 0xF00021, 0, 0,
                                               0,  0,   0, 0, 0, 0, 0,       0,       0,       0,       0,        0}});
    // A fixed mapping mode from an origin at the range's edge, undone by a restore.
    rows.push_back({"a line in a fixed mode from the range's corner",
                    {33, 8,  17,      12,      2,  10, 16,      u(kMin), u(kMin), 27,      16, u(kMax), u(kMax),
                     54, 16, u(kMin), u(kMax), 30, 24, u(kMin), u(kMin), u(kMax), u(kMax), 34, 12,      u(-1)}});
    rows.push_back({"a rectangle and a pixel at the range's corners",
                    {33, 8, 43, 24, u(kMin), u(kMin), u(kMax), u(kMax), 15, 20, u(kMax), u(kMin), 0, 34, 12, u(-1)}});
    // Arcs and pies whose boxes a world transform of 1e6 (or -1e6) carries past the range:
    // their centres and angles from corners held at one end of it, or at both.
    for (float scale : {1e6f, -1e6f}) {
        for (uint32_t type : {45u, 47u}) {
            for (const auto& box :
                 std::vector<std::array<int32_t, 4>>{{kMax, kMax, kMax, kMax}, {kMin, kMin, kMax, kMax}}) {
                Row row{type == 45 ? "ARC through a huge world transform" : "PIE through a huge world transform",
                        {33, 8, 35, 32, FloatBits(scale), 0, 0, FloatBits(scale), 0, 0}};
                Append(row.records, {type, 40, u(box[0]), u(box[1]), u(box[2]), u(box[3]), u(box[0]), u(box[3]),
                                     u(box[2]), u(box[1]), 34, 12, u(-1)});
                rows.push_back(row);
            }
        }
    }
    for (Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.records.insert(r.records.end(), std::begin(kRectangleLeftHalf), std::end(kRectangleLeftHalf));
        Dib dib = Render(RedHalfEmf(100, r.records), 200, 200);
        ASSERT_TRUE(dib);
        EXPECT_EQ(PixelAt(dib.get(), 50, 100), kRed565);
    }
}

TEST_F(WmfText, TextAnchoredAtTheEdgeOfTheIntRangeIsHeldToIt)
{
    // Text whose anchor a world transform of 1e6 (or -1e6) holds at an end of the int
    // range: its alignment offsets, its rotation's centre and the rotated point are formed
    // in 64 bits and held to the range, and text that far out is not drawn; the red half
    // after it still plays.
    constexpr int32_t kMax = INT32_MAX;
    const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    for (float scale : {1e6f, -1e6f}) {
        for (uint32_t escapement : {0u, 900u, 1800u, 2700u}) {
            for (uint32_t align : {0u, 0x18u | 6u, 8u | 2u}) {
                SCOPED_TRACE(testing::Message() << scale << " escapement " << escapement << " align " << align);
                std::vector<uint32_t> records = {33, 8, 35, 32, FloatBits(scale), 0, 0, FloatBits(scale), 0, 0};
                // EXTCREATEFONTINDIRECTW 5: 40 units high at the escapement, no face.
                Append(records, {82, 104, 5, 40, 0, escapement, escapement, 400, 0, 0});
                records.insert(records.end(), 16, 0u);
                Append(records, {37, 12, 5, 22, 12, align});
                // EXTTEXTOUTW "AB", its bounds from the range's end back by one.
                Append(records, {84,
                                 80,
                                 u(kMax - 1),
                                 u(kMax - 1),
                                 u(kMax),
                                 u(kMax),
                                 1,
                                 FloatBits(1),
                                 FloatBits(1),
                                 u(kMax - 1),
                                 u(kMax),
                                 2,
                                 76,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 'A' | ('B' << 16),
                                 34,
                                 12,
                                 u(-1)});
                records.insert(records.end(), std::begin(kRectangleLeftHalf), std::end(kRectangleLeftHalf));
                Dib dib = Render(RedHalfEmf(100, records), 200, 200);
                ASSERT_TRUE(dib);
                EXPECT_EQ(PixelAt(dib.get(), 50, 100), kRed565);
            }
        }
    }
}

TEST_F(WmfPlayer, SavesPastTheDepthAreIgnored)
{
    // 256 saved states are kept; a later save is ignored, so the restore that would take
    // it back restores nothing. Each case saves, clips the rest to one corner, restores
    // and then fills the left half: red at its middle only when the clip was taken back.
    static_assert(WmfLoader::kMaxSaveDepth == 256);
    const struct {
        int saves;
        int restores;
        bool red;
    } rows[] = {{1, 1, true}, {256, 1, true}, {257, 1, false}, {257, 2, true}, {600, 344, false}, {600, 345, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.saves << " saves, " << r.restores << " restores");
        std::vector<uint32_t> records;
        for (int i = 0; i < r.saves; ++i) {
            Append(records, {33, 8});
        }
        Append(records, {30, 24, 0, 0, 10, 10});
        for (int i = 0; i < r.restores; ++i) {
            Append(records, {34, 12, static_cast<uint32_t>(-1)});
        }
        records.insert(records.end(), std::begin(kRectangleLeftHalf), std::end(kRectangleLeftHalf));
        Dib dib = Render(RedHalfEmf(100, records), 200, 200);
        ASSERT_TRUE(dib);
        EXPECT_EQ(PixelAt(dib.get(), 50, 100) == kRed565, r.red);
    }
}

// The process's peak resident memory from now on: the kernel's high-water mark is reset,
// and what it reaches later is read back.
class PeakMemory {
public:
    PeakMemory()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = Field("VmRSS:");
    }
    long GrowthKiB() const { return Field("VmHWM:") - start_; }

private:
    static long Field(const std::string& name)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(name, 0) == 0) {
                return std::stol(line.substr(name.size()));
            }
        }
        return -1;
    }
    long start_;
};

TEST_F(WmfPlayer, TwelveMegabytesOfSavesStayUnderSixtyFourMegabytes)
{
    // 2,000,000 SAVEDC records, the file and its playback together: the save stack is
    // bounded, and what it holds comes from the engine's pool.
    PeakMemory peak;
    WmfWriter w = RedCanvas();
    for (int i = 0; i < 2000000; ++i) {
        w.Record(0x001E, {});
    }
    w.Record(0x041B, {500, 500, 100, 100});
    const std::vector<uint8_t> data = w.End();
    ASSERT_GE(data.size(), 12000000u);
    const long blocks = rt::HeapPoolBlocksInUse();
    Dib dib = Render(data, 100, 100);
    ASSERT_TRUE(dib);
    EXPECT_EQ(PixelAt(dib.get(), 30, 30), kRed565);
    dib = Dib();
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks);
    EXPECT_LT(peak.GrowthKiB(), 64 * 1024);
}

TEST_F(WmfPlayer, CropsAndTargetsThatLeaveTheIntRangeAreRefused)
{
    // DrawPtrMeta widens the target by the crop fractions: fractions that are no finite
    // numbers, or a widened extent or offset past the int range, draw nothing (0); so do
    // targets whose own sides pass it.
    WmfWriter w = RedCanvas();
    w.Record(0x041B, {1000, 1000, 0, 0});
    const std::vector<uint8_t> data = w.End();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        _TqRect target;
        std::array<double, 4> crop;
        bool cropped;
        int result;
    } rows[] = {
        {"a quarter each side", {20, 10, 80, 60}, {0.25, 0, 0.25, 0}, true, 1},
        {"just under a sum of 1 across", {20, 10, 80, 60}, {0.5 - 1e-10, 0, 0.5 - 1e-10, 0}, true, 0},
        {"just under a sum of 1 down", {20, 10, 80, 60}, {0, 0.25, 0, 0.75 - 1e-9}, true, 0},
        {"NaN", {20, 10, 80, 60}, {nan, 0, 0, 0}, true, 0},
        {"minus infinity", {20, 10, 80, 60}, {-inf, 0, 0, 0}, true, 0},
        {"infinity below", {20, 10, 80, 60}, {0, 0, 0, inf}, true, 0},
        {"1e30 above", {20, 10, 80, 60}, {0, 1e30, 0, 0}, true, 0},
        {"1e30 against -1e30: a sum of 0, an offset past the range", {20, 10, 80, 60}, {1e30, 0, -1e30, 0}, true, 0},
        {"-1e30 against 1e30 down", {20, 10, 80, 60}, {0, -1e30, 0, 1e30}, true, 0},
        {"a target wider than the range", {INT32_MIN + 10, 10, INT32_MAX - 10, 60}, {}, false, 0},
        {"a target from the left edge to the range's end", {-20, 10, INT32_MAX, 60}, {}, false, 0},
        {"a target ending at the range's start", {5, 0, INT32_MIN, 60}, {}, false, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Dib page(MakeDeviceDIB(100, 100, 16));
        ASSERT_TRUE(page);
        TqDC context;
        _TqBitmap target{page.get()};
        ASSERT_EQ(context.setBitmapDC(&target), 1);
        const long blocks = rt::HeapPoolBlocksInUse();
        EXPECT_EQ(DrawPtrMeta(&context, r.target, data.data(), static_cast<int>(data.size()), 0, kImageWmf, nullptr,
                              nullptr, r.cropped ? r.crop.data() : nullptr),
                  r.result);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks);
        context.clearBitmapDC();
    }
}

TEST_F(WmfPlayer, FrameWindowExtentStartsAtTheDestinationsCorner)
{
    // An EMF whose frame is smaller than its bounds: SETWINDOWEXTEX builds the page
    // transform from the destination's top-left corner, wherever SETVIEWPORTORGEX moved
    // the viewport origin before it; the left half of the window fills the left half of
    // the picture inside its margin (10 pixels of 200).
    for (int32_t origin : {0, 300, -700}) {
        SCOPED_TRACE(origin);
        const auto at = static_cast<uint32_t>(origin);
        std::vector<uint32_t> records = {12, 16, at, at, 9, 16, 1000, 1000};  // SETVIEWPORTORGEX, SETWINDOWEXTEX
        records.insert(records.end(), std::begin(kRectangleLeftHalf), std::end(kRectangleLeftHalf));
        Dib dib = Render(RedHalfEmf(100, records, 500), 200, 200);
        ASSERT_TRUE(dib);
        EXPECT_EQ(PixelAt(dib.get(), 20, 100), kRed565);
        EXPECT_EQ(PixelAt(dib.get(), 80, 180), kRed565);
        EXPECT_NE(PixelAt(dib.get(), 150, 100), kRed565);
    }
}

TEST_F(WmfPlayer, FramesFromOneEndOfTheIntRangeToTheOtherMeasure)
{
    // The nominal size of an EMF whose frame corners lie at the range's ends: its sides
    // are formed in 64 bits and held to the range, then measured at 96 dots an inch.
    const struct {
        int32_t left, right;
        int32_t width;
    } rows[] = {{0, 2540, 96}, {INT32_MIN, INT32_MAX, TqMulDiv(INT32_MAX, 96, 2540)}, {INT32_MAX, INT32_MIN, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.left << " to " << r.right);
        std::vector<uint8_t> data = RedHalfEmf();
        for (int corner : {0, 1}) {
            const int32_t left = r.left, right = r.right;
            std::memcpy(data.data() + 24 + 4 * corner, &left, 4);
            std::memcpy(data.data() + 32 + 4 * corner, &right, 4);
        }
        tagIMG_INFO info{};
        ASSERT_EQ(GetWmfMemInfo(data.data(), static_cast<int>(data.size()), &info), 1);
        EXPECT_EQ(info.type, kImageEmf);
        EXPECT_EQ(info.width, r.width);
        EXPECT_EQ(info.height, r.width);
    }
}

}  // namespace
