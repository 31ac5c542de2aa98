// Pictures drawn by the drawing context: every depth, keyed, masked, mirrored, stretched
// and tiled in turned contexts against cairo painting the same picture through the inverse
// matrix (judges/picture_judge.py, one Python process), and the rows of the calls' rules.
// Nearest sampling is ambiguous where a pixel's centre falls on a picture pixel's edge, so
// the stretches keep each destination size a multiple of the source's power of 2: no
// centre maps onto an edge.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "graphics/dib.h"
#include "graphics/tq_kdw_pen.h"
#include "scale_fixture.h"
#include "shapes_fixture.h"

namespace {

using dib_testing::Dib;
using dib_testing::DibJson;
using dib_testing::Json;
using dib_testing::JudgeTable;
using dib_testing::MakeDib;
using dib_testing::Num;

constexpr int kTarget = 64;
constexpr uint16_t kGreyGround = 0x7BEF;  // grey: neither black nor white shows through

// An 8-bit mask of 0 and 255 bytes over a picture's size: a diagonal band left out.
Dib BinaryMask(int width, int height)
{
    Dib mask = MakeDib(width, height, 8, 77);
    DibLayout layout;
    EXPECT_TRUE(ReadDibLayout(mask.get(), &layout));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            layout.pixels[static_cast<size_t>(y) * layout.rowSize + x] = ((x + y) / 3) % 3 == 0 ? 0 : 255;
        }
    }
    return mask;
}

// Palettes shorter than the depth holds, so indexes past them occur.
uint32_t ShortPalette(int bits) { return bits == 4 ? 12 : bits == 8 ? 200 : 0; }

// A transparent word that keys a value the picture holds: index 1, or its first pixel.
uint32_t KeyFor(const _tBITMAPINFOHEADER* picture, int bits)
{
    if (bits <= 8) {
        return TransparentIndexWord(1);
    }
    return TransparentRgb565Word(LoadPixel16(DibPixels(picture)));
}

enum class Call { BitBlt, StretchBlt, Tile, Mask };

struct PictureRow {
    const char* why;
    Call call;
    std::vector<int32_t> args;  // as the judge reads them for the call
    bool keyed;
    bool masked;
};

const std::vector<PictureRow>& PictureRows()
{
    static const std::vector<PictureRow> rows = {
        {"copied", Call::BitBlt, {20, 24, 0, 0, 24, 16}, false, false},
        {"a run mirrored left to right, keyed", Call::BitBlt, {14, 20, 3, 2, -18, 12}, true, false},
        {"mirrored upside down through a mask", Call::BitBlt, {18, 18, 0, 0, 24, -16}, false, true},
        {"stretched 7/3 by 3", Call::StretchBlt, {4, 8, 56, 48, 0, 0, 24, 16}, false, false},
        {"stretched, both widths negative", Call::StretchBlt, {56, 8, -44, 36, 2, 1, -20, 14}, true, false},
        {"stretched, mirrored both ways, masked", Call::StretchBlt, {58, 52, -48, -32, 0, 0, 24, 16}, false, true},
        {"tiled at 100 %", Call::Tile, {5, 7, 59, 57, 100}, false, false},
        {"tiled at 200 %", Call::Tile, {-10, 3, 61, 70, 200}, false, false},
        {"through a mask, stretched", Call::Mask, {8, 12, 48, 32}, false, true},
        {"through a mask at its own size", Call::Mask, {30, 20, 24, 16}, false, true},
        {"through a mask, 2 by 3", Call::Mask, {8, 8, 48, 48}, false, true},
    };
    return rows;
}

const char* CallName(Call call)
{
    switch (call) {
        case Call::BitBlt: return "bitBlt";
        case Call::StretchBlt: return "stretchBlt";
        case Call::Tile: return "tile";
        case Call::Mask: return "mask";
    }
    return "";
}

std::string Ints(const std::vector<int32_t>& values)
{
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        out += (i != 0 ? ", " : "") + Num(values[i]);
    }
    return out + "]";
}

class TqDCImage : public shapes_testing::ShapesTest {
protected:
    int Draw(const PictureRow& row, _tBITMAPINFOHEADER* picture, uint32_t key, _tBITMAPINFOHEADER* mask)
    {
        const std::vector<int32_t>& a = row.args;
        switch (row.call) {
            case Call::BitBlt:
                return dc->bitBlt(a[0], a[1], picture, a[2], a[3], a[4], a[5], key, rop::kSourceCopy, mask);
            case Call::StretchBlt:
                return dc->stretchBlt(a[0], a[1], a[2], a[3], picture, a[4], a[5], a[6], a[7], key, rop::kSourceCopy,
                                      mask);
            case Call::Tile: {
                BRect area(a[0], a[1], a[2], a[3]);
                dc->tileImage(picture, &area, a[4]);
                return 1;
            }
            case Call::Mask: return dc->drawMaskImage(picture, a[0], a[1], a[2], a[3], mask);
        }
        return 0;
    }

    // Every case's pixels more than a pixel from the rectangle's edge, 99.5 % as cairo's.
    void ExpectMatches(const JudgeTable& table, const std::vector<std::string>& whys,
                       const std::vector<std::vector<uint16_t>>& drawn)
    {
        const std::vector<std::vector<long>> cairo = table.Judge(Scratch(""));
        const size_t pixels = static_cast<size_t>(kTarget) * kTarget;
        for (size_t i = 0; i < drawn.size(); ++i) {
            ASSERT_EQ(cairo[i].size(), 2 * pixels) << whys[i];
            long compared = 0;
            long equal = 0;
            std::string first;
            for (size_t p = 0; p < pixels; ++p) {
                if (cairo[i][pixels + p] != 0) {
                    continue;
                }
                ++compared;
                if (drawn[i][p] == cairo[i][p]) {
                    ++equal;
                } else if (first.empty()) {
                    first = "first at (" + std::to_string(p % kTarget) + ", " + std::to_string(p / kTarget) + ")";
                }
            }
            EXPECT_GE(equal, compared * 995 / 1000)
                << whys[i] << ": " << compared - equal << " of " << compared << ", " << first;
        }
    }

    static std::string Case(const _tBITMAPINFOHEADER* picture, const _tBITMAPINFOHEADER* mask, uint32_t key, int angle,
                            const char* call, const std::vector<int32_t>& args)
    {
        return Json({{"width", Num(kTarget)},
                     {"height", Num(kTarget)},
                     {"background", Num(kGreyGround)},
                     {"picture", DibJson(picture)},
                     {"mask", mask != nullptr ? DibJson(mask) : "null"},
                     {"transparent", Num(key)},
                     {"angle", Num(angle)},
                     {"call", std::string("\"") + call + "\""},
                     {"args", Ints(args)}});
    }

    void Fill(uint16_t colour)
    {
        dc->clear(static_cast<uint8_t>((colour >> 8) & 0xF8), static_cast<uint8_t>((colour >> 3) & 0xFC),
                  static_cast<uint8_t>((colour << 3) & 0xF8));
    }
};

TEST_F(TqDCImage, PicturesMatchCairoThroughTheInverseMatrix)
{
    Bind(kTarget, kTarget);
    JudgeTable table("picture_judge.py");
    std::vector<std::string> whys;
    std::vector<std::vector<uint16_t>> drawn;
    for (int bits : {1, 4, 8, 16}) {
        Dib picture = MakeDib(24, 16, bits, 1000 + bits, ShortPalette(bits));
        Dib mask = BinaryMask(24, 16);
        for (int angle : {0, 30, 90, 200}) {
            dc->rotationAngle = static_cast<int16_t>(angle);
            for (const PictureRow& row : PictureRows()) {
                Fill(kGreyGround);
                const uint32_t key = row.keyed ? KeyFor(picture.get(), bits) : kNoTransparentColor;
                EXPECT_EQ(Draw(row, picture.get(), key, row.masked ? mask.get() : nullptr), 1) << row.why;
                drawn.push_back(Pixels());
                whys.push_back(std::string(row.why) + ", " + std::to_string(bits) + " bits, " + std::to_string(angle) +
                               " degrees");
                table.Add(
                    Case(picture.get(), row.masked ? mask.get() : nullptr, key, angle, CallName(row.call), row.args));
            }
        }
    }
    ExpectMatches(table, whys, drawn);
}

// How many RGB565 steps apart two pixels are, in the channel furthest apart.
int StepsApart(uint16_t a, uint16_t b)
{
    const auto apart = [](int x, int y) { return x > y ? x - y : y - x; };
    return std::max({apart(a >> 11, b >> 11), apart((a >> 5) & 63, (b >> 5) & 63), apart(a & 31, b & 31)});
}

// A picture without sharp edges: RGB565 waves, or indexes into a colour ramp that move a
// level at a time.
Dib SmoothDib(int width, int height, int bits)
{
    Dib dib = MakeDib(width, height, bits, 1);
    DibLayout layout;
    EXPECT_TRUE(ReadDibLayout(dib.get(), &layout));
    const int levels = bits == 16 ? 0 : 1 << bits;
    // Neighbouring entries a few levels apart, as a smooth picture's neighbours are.
    for (int i = 0; i < levels; ++i) {
        uint8_t* e = layout.palette + 4 * i;
        const int red = levels == 16 ? 64 + 4 * i : i;
        e[2] = static_cast<uint8_t>(red);
        e[1] = static_cast<uint8_t>(255 - red);
        e[0] = static_cast<uint8_t>(64 + red / 4);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* row = layout.pixels + static_cast<size_t>(y) * layout.rowSize;
            if (bits == 16) {
                StorePixel16(row + 2 * x, static_cast<uint16_t>(scale_testing::SmoothRgb565(x, y, width, height)));
                continue;
            }
            const int v = (x + y) * (levels - 1) / (width + height - 2);
            if (bits == 8) {
                row[x] = static_cast<uint8_t>(v);
            } else {
                row[x / 2] =
                    static_cast<uint8_t>((x % 2 == 0) ? (row[x / 2] & 0x0F) | v << 4 : (row[x / 2] & 0xF0) | v);
            }
        }
    }
    return dib;
}

// Pictures drawn smaller are averaged over the source pixels each drawn pixel covers, as
// PIL's BOX resize does: at whole ratios within one RGB565 step of it whatever the
// picture. PIL weighs only pixels whose centres a drawn pixel covers, ours also the parts
// of pixels it straddles, so at other ratios smooth pictures are compared: no pixel more
// than two steps off, at most 1 % more than one.
TEST_F(TqDCImage, ShrunkPicturesMatchPilBox)
{
    Bind(kTarget, kTarget);
    JudgeTable table("picture_judge.py");
    struct ShrinkRow {
        const char* why;
        bool whole;
        int width, height;
        std::vector<int32_t> args;  // dx, dy, dw, dh
    };
    const std::vector<ShrinkRow> rows = {
        {"half each way: 2 x 2 blocks", true, 24, 16, {4, 4, 12, 8}},
        {"a third and a quarter", true, 24, 16, {4, 4, 8, 4}},
        {"only the height, halved", true, 24, 16, {4, 4, 24, 8}},
        {"only the width, quartered, mirrored", true, 24, 16, {40, 4, -6, 16}},
        {"mirrored both ways, halved", true, 48, 32, {50, 40, -24, -16}},
        {"straddling pixels", false, 48, 32, {4, 4, 21, 13}},
        {"only the height", false, 48, 32, {4, 4, 48, 19}},
        {"only the width", false, 48, 32, {4, 4, 29, 32}},
        {"mirrored both ways", false, 48, 32, {60, 50, -33, -22}},
        {"a larger picture", false, 192, 128, {3, 5, 57, 41}},
    };
    std::vector<std::string> whys;
    std::vector<std::vector<uint16_t>> drawn;
    std::vector<bool> whole;
    for (int bits : {1, 4, 8, 16}) {
        for (const ShrinkRow& row : rows) {
            if (!row.whole && bits == 1) {
                continue;  // two colours have no smooth picture
            }
            Dib picture = row.whole ? MakeDib(row.width, row.height, bits, 3000 + bits, ShortPalette(bits))
                                    : SmoothDib(row.width, row.height, bits);
            Fill(kGreyGround);
            const std::vector<int32_t>& a = row.args;
            EXPECT_EQ(dc->stretchBlt(a[0], a[1], a[2], a[3], picture.get(), 0, 0, row.width, row.height,
                                     kNoTransparentColor, rop::kSourceCopy, nullptr),
                      1);
            drawn.push_back(Pixels());
            whole.push_back(row.whole);
            whys.push_back(std::string(row.why) + ", " + std::to_string(bits) + " bits");
            table.Add(Case(picture.get(), nullptr, kNoTransparentColor, 0, "shrink", a));
        }
    }
    const std::vector<std::vector<long>> pil = table.Judge(Scratch(""));
    const size_t pixels = static_cast<size_t>(kTarget) * kTarget;
    for (size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_EQ(pil[i].size(), 2 * pixels) << whys[i];
        long inside = 0;
        long beyondOne = 0;
        long beyondTwo = 0;
        std::string first;
        for (size_t p = 0; p < pixels; ++p) {
            const int steps = StepsApart(drawn[i][p], static_cast<uint16_t>(pil[i][p]));
            if (pil[i][pixels + p] != 0) {
                EXPECT_EQ(steps, 0) << whys[i] << ": outside the destination";
                continue;
            }
            ++inside;
            beyondOne += steps > 1 ? 1 : 0;
            beyondTwo += steps > 2 ? 1 : 0;
            if (steps > 1 && first.empty()) {
                first = "first at (" + std::to_string(p % kTarget) + ", " + std::to_string(p / kTarget) + ")";
            }
        }
        if (whole[i]) {
            EXPECT_EQ(beyondOne, 0) << whys[i] << ": " << first;
        } else {
            EXPECT_EQ(beyondTwo, 0) << whys[i] << ": " << first;
            EXPECT_LE(beyondOne * 100, inside) << whys[i] << ": " << first;
        }
    }
}

// Picture brushes fill a figure as the calls draw: a tiled brush as tileImage over the
// figure's box, a stretched one as the whole picture stretched onto it (turned with the
// figure when the brush turns with it).
TEST_F(TqDCImage, PictureBrushesMatchCairo)
{
    Bind(kTarget, kTarget);
    JudgeTable table("picture_judge.py");
    std::vector<std::string> whys;
    std::vector<std::vector<uint16_t>> drawn;
    TqKdwPen nullPen(255, 1, 0u);
    dc->setPen(&nullPen);
    const int32_t l = 6, t = 9, r = 54, b = 57;  // 48 × 48: no pixel centre on an edge
    for (int bits : {1, 4, 8, 16}) {
        Dib picture = MakeDib(24, 16, bits, 2000 + bits, ShortPalette(bits));
        Dib mask = BinaryMask(24, 16);
        const uint32_t key = KeyFor(picture.get(), bits);
        struct BrushRow {
            const char* why;
            int angle;
            std::function<void()> make;
            const char* call;
            std::vector<int32_t> args;
            bool masked;
            bool keyed;
        };
        const std::vector<BrushRow> rows = {
            {"tiled",
             0,
             [&] { brush->createDIBPatternBrush(picture.get(), kNoTransparentColor, 100); },
             "tile",
             {l, t, r, b, 100},
             false,
             false},
            {"tiled at 200 %, keyed",
             0,
             [&] { brush->createDIBPatternBrush(picture.get(), key, 200); },
             "tile",
             {l, t, r, b, 200},
             false,
             true},
            {"stretched",
             0,
             [&] { brush->createDIBBrush(picture.get(), 0, kNoTransparentColor, rop::kSourceCopy, nullptr); },
             "stretchBlt",
             {l, t, r - l, b - t, 0, 0, 24, 16},
             false,
             false},
            {"stretched through a mask, turned with the figure",
             30,
             [&] {
                 brush->createDIBBrush(picture.get(), 0, kNoTransparentColor, rop::kSourceCopy, mask.get());
                 brush->setEnableRotate(1);
             },
             "stretchBlt",
             {l, t, r - l, b - t, 0, 0, 24, 16},
             true,
             false},
        };
        for (const BrushRow& row : rows) {
            Fill(kGreyGround);
            brush->setEnableRotate(0);
            row.make();
            dc->rotationAngle = static_cast<int16_t>(row.angle);
            dc->rectangle(l, t, r, b);
            dc->rotationAngle = 0;
            drawn.push_back(Pixels());
            whys.push_back(std::string(row.why) + ", " + std::to_string(bits) + " bits");
            table.Add(Case(picture.get(), row.masked ? mask.get() : nullptr, row.keyed ? key : kNoTransparentColor,
                           row.angle, row.call, row.args));
        }
        brush->createSolidBrush(0u);
    }
    dc->setPen(pen);
    ExpectMatches(table, whys, drawn);
}

// A palette picture of one row per string, a hex digit an index; entries 0x00BBGGRR.
Dib IndexDib(int bits, const std::vector<uint32_t>& palette, const std::vector<std::string>& rows)
{
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    Dib dib = MakeDib(width, height, bits, 1, static_cast<uint32_t>(palette.size()));
    DibLayout layout;
    EXPECT_TRUE(ReadDibLayout(dib.get(), &layout));
    for (size_t i = 0; i < palette.size(); ++i) {
        uint8_t* e = layout.palette + 4 * i;
        e[0] = static_cast<uint8_t>(palette[i] >> 16);
        e[1] = static_cast<uint8_t>(palette[i] >> 8);
        e[2] = static_cast<uint8_t>(palette[i]);
    }
    std::memset(layout.pixels, 0, layout.rowSize * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = layout.pixels + static_cast<size_t>(y) * layout.rowSize;
        for (int x = 0; x < width; ++x) {
            const unsigned v = static_cast<unsigned>(std::stoi(rows[y].substr(x, 1), nullptr, 16));
            if (bits == 8) {
                row[x] = static_cast<uint8_t>(v);
            } else {
                const int perByte = 8 / bits;
                const int shift = 8 - bits * (x % perByte + 1);
                row[x / perByte] |= static_cast<uint8_t>(v << shift);
            }
        }
    }
    return dib;
}

// A 16-bit picture of one row: the given words.
Dib WordDib(const std::vector<uint16_t>& words)
{
    Dib dib = MakeDib(static_cast<int>(words.size()), 1, 16, 1);
    for (size_t x = 0; x < words.size(); ++x) {
        StorePixel16(DibPixels(dib.get()) + 2 * x, words[x]);
    }
    return dib;
}

constexpr uint32_t kImageRed = 0x0000FF;
constexpr uint32_t kImageGreen = 0x00FF00;
constexpr uint32_t kImageBlue = 0xFF0000;
const uint16_t kImageRed565 = shapes_testing::Rgb565(kImageRed);
const uint16_t kImageGreen565 = shapes_testing::Rgb565(kImageGreen);
const uint16_t kImageBlue565 = shapes_testing::Rgb565(kImageBlue);
const uint16_t kImageWhite565 = 0xFFFF;

std::vector<uint16_t> Row(TqDC* dc, int y, int from, int to)
{
    std::vector<uint16_t> out;
    for (int x = from; x < to; ++x) {
        out.push_back(dc->getPixel16(x, y));
    }
    return out;
}

TEST_F(TqDCImage, MirroredOneBitPictureReadsFromItsLastColumn)
{
    // Width 10: column 9 is bit 6 of byte 1, the only blue pixel.
    Dib picture = IndexDib(1, {kImageRed, kImageBlue}, {"0000000001"});
    ASSERT_EQ(dc->bitBlt(0, 0, picture.get(), 0, 0, -10, 1, kNoTransparentColor, rop::kSourceCopy, nullptr), 1);
    EXPECT_EQ(Row(dc, 0, 0, 3), (std::vector<uint16_t>{kImageBlue565, kImageRed565, kImageRed565}));
    EXPECT_EQ(dc->getPixel16(9, 0), kImageRed565);
    EXPECT_EQ(dc->getPixel16(10, 0), kImageWhite565) << "at its own size";
}

TEST_F(TqDCImage, KeysCompareIndexesOrColoursByDepth)
{
    struct KeyRow {
        const char* why;
        Dib picture;
        uint32_t transparent;
        std::vector<uint16_t> want;
    };
    std::vector<KeyRow> rows;
    // Entries 1 and 2 have the same colour: only index 1 is keyed.
    rows.push_back({"index key",
                    IndexDib(4, {kImageGreen, kImageRed, kImageRed}, {"0120"}),
                    TransparentIndexWord(1),
                    {kImageGreen565, kImageWhite565, kImageRed565, kImageGreen565}});
    rows.push_back({"an index key masked to the depth",
                    IndexDib(8, {kImageGreen, kImageRed}, {"0110"}),
                    TransparentIndexWord(0x101),
                    {kImageGreen565, kImageWhite565, kImageWhite565, kImageGreen565}});
    rows.push_back({"the red key on a 16-bit picture",
                    WordDib({kImageRed565, kImageGreen565, kImageRed565, kImageBlue565}),
                    kImageRed,
                    {kImageWhite565, kImageGreen565, kImageWhite565, kImageBlue565}});
    rows.push_back({"the red key on an 8-bit picture does nothing",
                    IndexDib(8, {kImageRed, kImageGreen}, {"0101"}),
                    kImageRed,
                    {kImageRed565, kImageGreen565, kImageRed565, kImageGreen565}});
    rows.push_back({"a raw RGB565 key",
                    WordDib({kImageRed565, kImageGreen565, kImageRed565, kImageBlue565}),
                    TransparentRgb565Word(kImageGreen565),
                    {kImageRed565, kImageWhite565, kImageRed565, kImageBlue565}});
    rows.push_back({"indexes past the palette take entry 0",
                    IndexDib(4, {kImageBlue, kImageGreen}, {"01f9"}),
                    kNoTransparentColor,
                    {kImageBlue565, kImageGreen565, kImageBlue565, kImageBlue565}});
    for (const KeyRow& row : rows) {
        Clear();
        ASSERT_EQ(dc->bitBlt(0, 0, row.picture.get(), 0, 0, 4, 1, row.transparent, rop::kSourceCopy, nullptr), 1)
            << row.why;
        EXPECT_EQ(Row(dc, 0, 0, 4), row.want) << row.why;
    }
}

TEST_F(TqDCImage, SourceRunsAreClampedToThePicture)
{
    std::vector<uint16_t> words;
    for (int x = 0; x < 40; ++x) {
        words.push_back(static_cast<uint16_t>(0x0841 * (x % 31)));
    }
    Dib picture = WordDib(words);
    auto column = [&](int x) { return words[static_cast<size_t>(x)]; };
    struct ClampRow {
        const char* why;
        int32_t dx, dw, sx, sw;
        std::vector<uint16_t> want;  // destination columns dx .. dx + 3
    };
    const std::vector<ClampRow> rows = {
        {"sx 30 sw 50 of 40: columns 30 to 39 over the whole width",
         0,
         20,
         30,
         50,
         {column(30), column(30), column(31), column(31)}},
        {"a run starting before the picture shows its first columns",
         0,
         20,
         -5,
         15,
         {column(0), column(0), column(1), column(1)}},
        {"a negative run keeps its length, mirrored", 0, 20, 10, -10, {column(19), column(19), column(18), column(18)}},
        {"both widths negative draw unmirrored from dx + dw",
         20,
         -10,
         5,
         -10,
         {column(5), column(6), column(7), column(8)}},
    };
    for (const ClampRow& row : rows) {
        Clear();
        ASSERT_EQ(dc->stretchBltYield(row.dx, 0, row.dw, 1, picture.get(), row.sx, 0, row.sw, 1, kNoTransparentColor,
                                      rop::kSourceCopy, nullptr),
                  1)
            << row.why;
        const int left = row.dw < 0 ? row.dx + row.dw : row.dx;
        EXPECT_EQ(Row(dc, 0, left, left + 4), row.want) << row.why;
    }
    Clear();
    for (int32_t sx : {40, 100}) {
        EXPECT_EQ(dc->stretchBltYield(0, 0, 10, 1, picture.get(), sx, 0, 5, 1, kNoTransparentColor, rop::kSourceCopy,
                                      nullptr),
                  0)
            << "a run past the picture";
    }
    EXPECT_EQ(
        dc->stretchBltYield(0, 0, 10, 1, picture.get(), -3, 0, -5, 1, kNoTransparentColor, rop::kSourceCopy, nullptr),
        0);
    EXPECT_EQ(TotalInk(), 0);
}

// Every call that must draw nothing: 0 and the target untouched.
TEST_F(TqDCImage, RefusedCallsDrawNothing)
{
    Dib picture = MakeDib(8, 8, 16, 5);
    Dib mask = BinaryMask(8, 8);
    Dib smallMask = BinaryMask(4, 8);
    Dib wideMask = MakeDib(8, 8, 16, 6);
    Dib runLengths = MakeDib(8, 8, 8, 7);
    runLengths.get()->biCompression = 1;
    // A known depth the pictures do not have: 24 bits over a block 8 bits a pixel holds.
    Dib deep = MakeDib(8, 8, 8, 8);
    deep.get()->biWidth = 2;
    deep.get()->biBitCount = 24;
    deep.get()->biClrUsed = 0;
    Dib unknownDepth = MakeDib(8, 8, 8, 8);
    unknownDepth.get()->biBitCount = 2;
    const unsigned long none = kNoTransparentColor;
    const unsigned long copy = rop::kSourceCopy;
    struct Refusal {
        const char* why;
        std::function<int()> call;
    };
    const std::vector<Refusal> rows = {
        {"no source", [&] { return dc->bitBlt(0, 0, nullptr, 0, 0, 8, 8, none, copy, nullptr); }},
        {"run-length rows", [&] { return dc->bitBlt(0, 0, runLengths.get(), 0, 0, 8, 8, none, copy, nullptr); }},
        {"24 bits", [&] { return dc->bitBlt(0, 0, deep.get(), 0, 0, 2, 8, none, copy, nullptr); }},
        {"2 bits", [&] { return dc->bitBlt(0, 0, unknownDepth.get(), 0, 0, 8, 8, none, copy, nullptr); }},
        {"zero source width", [&] { return dc->bitBlt(0, 0, picture.get(), 0, 0, 0, 8, none, copy, nullptr); }},
        {"zero destination width",
         [&] { return dc->stretchBlt(0, 0, 0, 8, picture.get(), 0, 0, 8, 8, none, copy, nullptr); }},
        {"bitBlt with a mask of another size",
         [&] { return dc->bitBlt(0, 0, picture.get(), 0, 0, 8, 8, none, copy, smallMask.get()); }},
        {"stretchBlt with a 16-bit mask",
         [&] { return dc->stretchBlt(0, 0, 16, 16, picture.get(), 0, 0, 8, 8, none, copy, wideMask.get()); }},
        {"drawMaskImage with a mask of another size",
         [&] { return dc->drawMaskImage(picture.get(), 0, 0, 16, 16, smallMask.get()); }},
        {"drawMaskImage without a height", [&] { return dc->drawMaskImage(picture.get(), 0, 0, 16, 0, mask.get()); }},
        {"a source width of INT_MIN",
         [&] { return dc->bitBlt(0, 0, picture.get(), 0, 0, INT32_MIN, 8, none, copy, nullptr); }},
        {"a destination ending past INT_MAX",
         [&] { return dc->stretchBlt(INT32_MAX - 4, 0, 10, 8, picture.get(), 0, 0, 8, 8, none, copy, nullptr); }},
        {"a mirrored destination starting before INT_MIN",
         [&] { return dc->stretchBlt(INT32_MIN + 4, 0, -10, 8, picture.get(), 0, 0, 8, 8, none, copy, nullptr); }},
        {"a mask image ending past INT_MAX",
         [&] { return dc->drawMaskImage(picture.get(), INT32_MAX - 4, 0, 16, 16, mask.get()); }},
    };
    for (const Refusal& row : rows) {
        Clear();
        EXPECT_EQ(row.call(), 0) << row.why;
        EXPECT_EQ(TotalInk(), 0) << row.why;
    }
    BRect area(0, 0, 64, 64);
    dc->tileImage(picture.get(), &area, 0);
    dc->tileImage(runLengths.get(), &area, 100);
    EXPECT_EQ(TotalInk(), 0) << "tiles of scale 0, tiles of an unusable picture";
    dc->beginPath(1);
    EXPECT_EQ(dc->bitBlt(0, 0, picture.get(), 0, 0, 8, 8, none, copy, nullptr), 0) << "while recording";
    EXPECT_EQ(dc->drawMaskImage(picture.get(), 0, 0, 8, 8, mask.get()), 0) << "while recording";
    dc->tileImage(picture.get(), &area, 100);
    dc->endPath();
    EXPECT_EQ(TotalInk(), 0);
    TqDC unbound;
    EXPECT_EQ(unbound.bitBlt(0, 0, picture.get(), 0, 0, 8, 8, none, copy, nullptr), 0);
    EXPECT_EQ(unbound.drawMaskImage(picture.get(), 0, 0, 8, 8, mask.get()), 0);
}

// Destinations reaching billions of pixels out (the picture's positions far past what a
// 24.8 interpolator holds) sample only inside the picture: the sanitizers see every read.
TEST_F(TqDCImage, FarAndWideDestinationsSampleInsideThePicture)
{
    Dib picture = MakeDib(24, 16, 4, 9, 12);
    for (int angle : {0, 30}) {
        dc->rotationAngle = static_cast<int16_t>(angle);
        Clear();
        EXPECT_EQ(dc->stretchBlt(-1000000000, -1000000000, 2000000000, 2000000000, picture.get(), 0, 0, 24, 16,
                                 kNoTransparentColor, rop::kSourceCopy, nullptr),
                  1);
        EXPECT_GT(TotalInk(), 0) << angle << " degrees: the picture's middle shows";
        Clear();
        EXPECT_EQ(dc->stretchBlt(-2000000000, 0, 2000000040, 16, picture.get(), 0, 0, 24, 16, kNoTransparentColor,
                                 rop::kSourceCopy, nullptr),
                  1);
        BRect area(0, 0, 64, 64);
        dc->tileImage(picture.get(), &area, 1000000);
        dc->tileImage(picture.get(), &area, 1);
    }
    // A picture 2^24 columns wide shrunk onto the target: its positions pass what 24.8
    // integers hold, upright and turned.
    Dib wide = MakeDib(1 << 24, 1, 1, 10);
    for (int angle : {0, 30}) {
        dc->rotationAngle = static_cast<int16_t>(angle);
        Clear();
        EXPECT_EQ(
            dc->stretchBlt(0, 0, 64, 64, wide.get(), 0, 0, 1 << 24, 1, kNoTransparentColor, rop::kSourceCopy, nullptr),
            1);
        EXPECT_GT(TotalInk(), 0) << angle << " degrees";
    }
}

// Each memory request of a shrinking call refused in turn: the call ends, the context is
// back to source copy with an empty rasterizer, and nothing it took stays.
TEST_F(TqDCImage, ARefusedRequestLeavesTheContextAsBefore)
{
    Dib picture = MakeDib(48, 32, 8, 12);
    Dib mask = BinaryMask(48, 32);
    TqKdwPen nullPen(255, 1, 0u);
    struct RefusalRow {
        const char* why;
        std::function<void()> call;
    };
    const std::vector<RefusalRow> rows = {
        {"an inverting stretch",
         [&] {
             dc->stretchBlt(2, 2, 21, 13, picture.get(), 0, 0, 48, 32, kNoTransparentColor, rop::kSourceInvert,
                            nullptr);
         }},
        {"a masked picture", [&] { dc->drawMaskImage(picture.get(), 2, 2, 21, 13, mask.get()); }},
        {"a stretched picture brush", [&] { dc->rectangle(2, 2, 23, 15); }},
    };
    dc->setPen(&nullPen);
    brush->createDIBBrush(picture.get(), 0, kNoTransparentColor, rop::kSourceCopy, nullptr);
    for (const RefusalRow& row : rows) {
        const int refusals = base_testing::SweepAllocationFailures({
            [&] { Clear(); },
            row.call,
            [&] {
                EXPECT_EQ(dc->pixelFormat->trop().code, rop::kSourceCopy) << row.why;
                EXPECT_FALSE(dc->rasterizer.rewind_scanlines()) << row.why;
            },
            nullptr,
            true,
        });
        EXPECT_GE(refusals, 2) << row.why << ": the two weight tables at least";
        EXPECT_GT(TotalInk(), 0) << row.why << ": the last run drew";
    }
    dc->setPen(pen);
    brush->createSolidBrush(0u);
}

// drawMaskImage drawing smaller averages the mask with the colours: a mask of alternate 0
// and 255 halved leaves every drawn pixel half covered, where nearest sampling would leave
// each wholly painted or wholly not.
TEST_F(TqDCImage, AMaskedPictureDrawnSmallerAveragesItsMask)
{
    Dib picture = MakeDib(8, 8, 16, 13);
    Dib mask = MakeDib(8, 8, 8, 14);
    DibLayout pixels;
    DibLayout alpha;
    ASSERT_TRUE(ReadDibLayout(picture.get(), &pixels));
    ASSERT_TRUE(ReadDibLayout(mask.get(), &alpha));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            StorePixel16(pixels.pixels + static_cast<size_t>(y) * pixels.rowSize + 2 * x, kImageRed565);
            alpha.pixels[static_cast<size_t>(y) * alpha.rowSize + x] = (x + y) % 2 == 0 ? 255 : 0;
        }
    }
    dc->clear(0, 0, 0);
    ASSERT_EQ(dc->drawMaskImage(picture.get(), 4, 4, 4, 4, mask.get()), 1);
    for (int y = 4; y < 8; ++y) {
        for (const uint16_t p : Row(dc, y, 4, 8)) {
            EXPECT_NEAR(p >> 11, 15, 1) << "half red at row " << y;
            EXPECT_EQ(p & 0x07FF, 0) << "no green or blue at row " << y;
        }
    }
    dc->rotationAngle = 90;
    dc->clear(0, 0, 0);
    ASSERT_EQ(dc->drawMaskImage(picture.get(), 4, 4, 4, 4, mask.get()), 1);
    int whole = 0;
    for (int y = 4; y < 8; ++y) {
        for (const uint16_t p : Row(dc, y, 4, 8)) {
            whole += (p >> 11) == 31 ? 1 : 0;
        }
    }
    EXPECT_GT(whole, 0) << "turned pictures are sampled, not averaged";
}

TEST_F(TqDCImage, TernaryOperationsLastOneCall)
{
    Dib picture = MakeDib(16, 16, 8, 11);
    dc->clear(0x12, 0x34, 0x56);
    const std::vector<uint16_t> before = Pixels();
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(
            dc->stretchBlt(3, 3, 40, 40, picture.get(), 0, 0, 16, 16, kNoTransparentColor, rop::kSourceInvert, nullptr),
            1);
        EXPECT_EQ(dc->pixelFormat->trop().code, rop::kSourceCopy);
    }
    EXPECT_EQ(Pixels(), before) << "inverting twice restores the target";
}

}  // namespace
