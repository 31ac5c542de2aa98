// Pictures drawn by the drawing context: every depth, keyed, masked, mirrored, stretched
// and tiled in turned contexts against cairo painting the same picture through the inverse
// matrix (judges/picture_judge.py, one Python process), and the rows of the calls' rules.
// Nearest sampling is ambiguous where a pixel's centre falls on a picture pixel's edge, so
// the stretches keep each destination size a multiple of the source's power of 2: no
// centre maps onto an edge.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "shapes_fixture.h"

namespace {

using dib_testing::Dib;
using dib_testing::DibJson;
using dib_testing::Json;
using dib_testing::JudgeTable;
using dib_testing::MakeDib;
using dib_testing::Num;

constexpr int kTarget = 64;
constexpr uint16_t kBackground = 0x7BEF;  // grey: neither black nor white shows through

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
    };
    return rows;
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

    void Fill(uint16_t colour)
    {
        dc->clear(static_cast<uint8_t>((colour >> 8) & 0xF8), static_cast<uint8_t>((colour >> 3) & 0xFC),
                  static_cast<uint8_t>((colour << 3) & 0xF8));
    }
};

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
                Fill(kBackground);
                const uint32_t key = row.keyed ? KeyFor(picture.get(), bits) : kNoTransparentColor;
                EXPECT_EQ(Draw(row, picture.get(), key, row.masked ? mask.get() : nullptr), 1) << row.why;
                drawn.push_back(Pixels());
                whys.push_back(std::string(row.why) + ", " + std::to_string(bits) + " bits, " + std::to_string(angle) +
                               " degrees");
                table.Add(Json({{"width", Num(kTarget)},
                                {"height", Num(kTarget)},
                                {"background", Num(kBackground)},
                                {"picture", DibJson(picture.get())},
                                {"mask", row.masked ? DibJson(mask.get()) : "null"},
                                {"transparent", Num(key)},
                                {"angle", Num(angle)},
                                {"call", std::string("\"") + CallName(row.call) + "\""},
                                {"args", Ints(row.args)}}));
            }
        }
    }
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

}  // namespace
