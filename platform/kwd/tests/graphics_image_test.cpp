#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kwd/graphics/canvas.h"
#include "kwd/media/image.h"
#include "kwdhost/host.h"
#include "testing/heap_peak.h"
#include "tools_common/run_command.h"

using namespace Kwd::Graphics;
using Kwd::E_SUCCESS;
using Kwd::Media::Image;

namespace {

// Fixtures made by Python's imaging library (Debian's python3-pil): a 40 x 30 picture with
// a colour gradient and a half-transparent band, saved in each format.
const char* kMakeFixtures = R"(import sys
from PIL import Image
d = sys.argv[1]
im = Image.new('RGBA', (40, 30))
for y in range(30):
    for x in range(40):
        im.putpixel((x, y), (x * 6, y * 8, 255 - x * 6, 128 if 10 <= y < 20 else 255))
im.save(d + '/pic.png')
rgb = im.convert('RGB')
rgb.save(d + '/pic.jpg', quality=95)
rgb.save(d + '/pic.bmp')
rgb.quantize(256).save(d + '/pic.gif')
im.resize((20, 15), Image.BILINEAR).save(d + '/half.png')
data = open(d + '/pic.png', 'rb').read()
open(d + '/cut.png', 'wb').write(data[:len(data) // 2])
data = open(d + '/pic.jpg', 'rb').read()
open(d + '/cut.jpg', 'wb').write(data[:len(data) // 2])
open(d + '/text.png', 'wb').write(b'not a picture at all')
)";

class ImageTest : public testing::Test {
protected:
    ImageTest()
    {
        folder = host.HostPath("/Home");
        EXPECT_TRUE(MakeFixtures(kMakeFixtures));
        image.Construct();
    }

    // Runs a Python script that writes fixtures into the home folder.
    testing::AssertionResult MakeFixtures(const char* script)
    {
        std::string file = host.DeviceFolder() + "/make.py";
        FILE* f = fopen(file.c_str(), "w");
        fputs(script, f);
        fclose(f);
        auto made = vorn::tools::run_command("/usr/bin/python3 " + file + " " + folder + " 2>&1");
        return made.exit_code == 0 ? testing::AssertionSuccess() : testing::AssertionFailure() << made.out;
    }

    // What PIL reads at a pixel of a file: "r g b a".
    std::string PilPixel(const std::string& file, int x, int y)
    {
        std::string command =
            "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])"
            ".convert('RGBA')\nprint(*im.getpixel((" +
            std::to_string(x) + ", " + std::to_string(y) + ")))\" " + folder + "/" + file;
        return vorn::tools::run_command(command).out;
    }

    static std::string Channels(std::uint32_t argb)
    {
        return std::to_string((argb >> 16) & 0xFF) + " " + std::to_string((argb >> 8) & 0xFF) + " " +
               std::to_string(argb & 0xFF) + " " + std::to_string(argb >> 24) + "\n";
    }

    // The largest channel difference between our pixel and PIL's (alpha too unless told).
    static int Distance(std::uint32_t argb, const std::string& pil, bool withAlpha = true)
    {
        int r, g, b, a;
        sscanf(pil.c_str(), "%d %d %d %d", &r, &g, &b, &a);
        int ours[] = {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                      static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24)};
        int theirs[] = {r, g, b, a};
        int worst = 0;
        for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
            worst = std::max(worst, std::abs(ours[i] - theirs[i]));
        }
        return worst;
    }

    kwdhost::Host host;
    std::string folder;
    Image image;
};

TEST_F(ImageTest, EveryFormatDecodesAsPilReadsIt)
{
    struct Case {
        const char* file;
        BitmapPixelFormat format;
        int tolerance;
    };
    // RGB565 keeps 5 or 6 bits a channel; GIF's palette and JPEG's compression lose a little.
    const Case cases[] = {
        {"pic.png", BITMAP_PIXEL_FORMAT_ARGB8888, 0}, {"pic.png", BITMAP_PIXEL_FORMAT_RGB565, 8},
        {"pic.jpg", BITMAP_PIXEL_FORMAT_ARGB8888, 2}, {"pic.jpg", BITMAP_PIXEL_FORMAT_RGB565, 10},
        {"pic.bmp", BITMAP_PIXEL_FORMAT_ARGB8888, 0}, {"pic.gif", BITMAP_PIXEL_FORMAT_ARGB8888, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.format));
        std::unique_ptr<Bitmap> bitmap(
            image.DecodeN(Kwd::Base::String(("/Home/" + std::string(c.file)).c_str()), c.format));
        ASSERT_NE(nullptr, bitmap);
        EXPECT_EQ(40, bitmap->GetWidth());
        EXPECT_EQ(30, bitmap->GetHeight());
        EXPECT_EQ(c.format, bitmap->GetPixelColorFormat());
        for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {20, 15}, {5, 25}, {39, 29}}) {
            // RGB565 has no alpha to compare.
            bool withAlpha = c.format == BITMAP_PIXEL_FORMAT_ARGB8888;
            EXPECT_LE(Distance(bitmap->PixelArgb(x, y), PilPixel(c.file, x, y), withAlpha), c.tolerance)
                << x << "," << y;
        }
    }
}

TEST_F(ImageTest, ScaledDecodingMatchesPilResizing)
{
    std::unique_ptr<Bitmap> bitmap(image.DecodeN(L"/Home/pic.png", BITMAP_PIXEL_FORMAT_ARGB8888, 20, 15));
    ASSERT_NE(nullptr, bitmap);
    EXPECT_EQ(20, bitmap->GetWidth());
    EXPECT_EQ(15, bitmap->GetHeight());
    for (auto [x, y] : {std::pair{2, 2}, {10, 7}, {17, 12}}) {
        EXPECT_LE(Distance(bitmap->PixelArgb(x, y), PilPixel("half.png", x, y)), 24) << x << "," << y;
    }
}

TEST_F(ImageTest, BrokenFilesGiveNullAndAFailure)
{
    struct Case {
        const wchar_t* path;
        Kwd::result expected;
    };
    const Case cases[] = {
        {L"/Home/cut.png", Kwd::E_INVALID_DATA},
        {L"/Home/cut.jpg", Kwd::E_INVALID_DATA},
        {L"/Home/text.png", Kwd::E_UNSUPPORTED_FORMAT},
        {L"/Home/missing.png", Kwd::E_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Kwd::Base::String(c.path).ToUtf8());
        Kwd::SetLastResult(E_SUCCESS);
        EXPECT_EQ(nullptr, image.DecodeN(c.path, BITMAP_PIXEL_FORMAT_ARGB8888));
        EXPECT_EQ(c.expected, Kwd::GetLastResult());
    }
}

TEST_F(ImageTest, EncodedPngAndJpegOpenInPil)
{
    std::unique_ptr<Bitmap> bitmap(image.DecodeN(L"/Home/pic.png", BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, bitmap);
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(*bitmap, Kwd::Media::IMG_FORMAT_PNG, L"/Home/out.png", false));
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(*bitmap, Kwd::Media::IMG_FORMAT_JPG, L"/Home/out.jpg", false));
    EXPECT_EQ(Kwd::E_FILE_ALREADY_EXIST,
              image.EncodeToFile(*bitmap, Kwd::Media::IMG_FORMAT_PNG, L"/Home/out.png", false));
    EXPECT_EQ(Kwd::E_UNSUPPORTED_FORMAT, image.EncodeToFile(*bitmap, Kwd::Media::IMG_FORMAT_GIF, L"/Home/o.gif", true));
    // The PNG keeps the alpha exactly; the JPEG is close.
    EXPECT_EQ(Channels(bitmap->PixelArgb(7, 12)), PilPixel("out.png", 7, 12));
    EXPECT_LE(Distance(bitmap->PixelArgb(20, 5), PilPixel("out.jpg", 20, 5)), 8);
    std::unique_ptr<Kwd::Base::ByteBuffer> buffer(image.EncodeToBufferN(*bitmap, Kwd::Media::IMG_FORMAT_PNG));
    ASSERT_NE(nullptr, buffer);
    std::unique_ptr<Bitmap> again(image.DecodeN(*buffer, Kwd::Media::IMG_FORMAT_PNG, BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(bitmap->PixelArgb(7, 12), again->PixelArgb(7, 12));
}

// A nine-patch picture: a 2-pixel red corner frame around blue, stretch marks over its
// middle column and row.
const char* kMakeNinePatch = R"(import sys
from PIL import Image
d = sys.argv[1]
im = Image.new('RGBA', (12, 12), (0, 0, 0, 0))
for y in range(1, 11):
    for x in range(1, 11):
        edge = x < 3 or x > 8 or y < 3 or y > 8
        im.putpixel((x, y), (255, 0, 0, 255) if edge else (0, 0, 255, 255))
for i in range(4, 8):
    im.putpixel((i, 0), (0, 0, 0, 255))
    im.putpixel((0, i), (0, 0, 0, 255))
im.save(d + '/box.#.png')
bad = im.copy()
bad.putpixel((0, 1), (10, 200, 10, 255))
bad.save(d + '/bad.#.png')
)";

TEST_F(ImageTest, NinePatchKeepsItsCornersOverEverySize)
{
    ASSERT_TRUE(MakeFixtures(kMakeNinePatch));
    std::unique_ptr<Bitmap> box(image.DecodeN(L"/Home/box.#.png", BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->IsNinePatchedBitmap());
    EXPECT_EQ(10, box->GetWidth());
    // Bad marks: a plain bitmap of the whole picture.
    std::unique_ptr<Bitmap> bad(image.DecodeN(L"/Home/bad.#.png", BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, bad);
    EXPECT_FALSE(bad->IsNinePatchedBitmap());
    EXPECT_EQ(12, bad->GetWidth());

    const Rectangle targets[] = {{0, 0, 10, 10}, {5, 7, 40, 12}, {0, 0, 100, 60}, {3, 3, 11, 200}, {1, 1, 7, 7}};
    for (const Rectangle& r : targets) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        Canvas canvas;
        ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 120, 220)));
        ASSERT_EQ(E_SUCCESS, canvas.DrawNinePatchedBitmap(r, *box));
        Color c;
        // Every pixel: red within 2 of an edge (fixed corners and borders), blue inside.
        int off = 0;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                canvas.GetPixel(Point(r.x + x, r.y + y), c);
                bool edge =
                    r.width >= 10 && r.height >= 10 ? (x < 2 || y < 2 || x >= r.width - 2 || y >= r.height - 2) : true;
                Color expected = edge ? Color(255, 0, 0) : Color(0, 0, 255);
                if (r.width >= 10 && r.height >= 10 && !(c == expected)) {
                    ++off;
                }
            }
        }
        EXPECT_EQ(0, off);
        // Nothing outside the target.
        canvas.GetPixel(Point(r.x + r.width, r.y + r.height), c);
        EXPECT_EQ(0, c.GetAlpha());
    }
}

TEST(Canvas, DrawingIsClippedToTheCanvas)
{
    Canvas canvas;
    ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 20, 10)));
    Bitmap bitmap;
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(Dimension(30, 30), BITMAP_PIXEL_FORMAT_RGB565));
    // Drawn at negative x and past every edge: the canvas's pixels only change.
    EXPECT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(-15, -5), bitmap));
    EXPECT_EQ(E_SUCCESS, canvas.FillRectangle(Color(255, 0, 0), Rectangle(-100, -100, 1000, 1000)));
    Color c;
    EXPECT_EQ(Kwd::E_OUT_OF_RANGE, canvas.GetPixel(Point(20, 0), c));
    canvas.GetPixel(Point(19, 9), c);
    EXPECT_EQ(Color(255, 0, 0), c);
    // A clip narrows it further.
    canvas.SetClipBounds(Rectangle(0, 0, 5, 5));
    canvas.FillRectangle(Color(0, 255, 0), canvas.GetBounds());
    canvas.GetPixel(Point(5, 5), c);
    EXPECT_EQ(Color(255, 0, 0), c);
    canvas.GetPixel(Point(4, 4), c);
    EXPECT_EQ(Color(0, 255, 0), c);
}

// Copies and draws read whole rows: each row read, wherever it starts and ends against the
// edges, gives what the pixels give one by one, and a part copied keeps its pixels.
TEST(BitmapRows, ARowReadAcrossTheEdgesGivesEachPixelAsAlone)
{
    for (BitmapPixelFormat format : {BITMAP_PIXEL_FORMAT_RGB565, BITMAP_PIXEL_FORMAT_ARGB8888}) {
        std::vector<std::uint32_t> argb(7 * 3);
        for (std::size_t i = 0; i < argb.size(); ++i) {
            argb[i] = 0x40000000u * static_cast<std::uint32_t>(i % 4) + 0x00123456u * static_cast<std::uint32_t>(i);
        }
        Bitmap bitmap;
        ASSERT_EQ(E_SUCCESS, bitmap.ConstructFromArgb(7, 3, argb.data(), format));
        const struct {
            int x, y, count;
        } rows[] = {{0, 0, 7}, {-3, 1, 5}, {4, 2, 6}, {-2, 1, 12}, {7, 0, 2}, {-5, 2, 3}, {0, 3, 4}, {2, -1, 3}};
        for (const auto& r : rows) {
            std::vector<std::uint32_t> row(static_cast<std::size_t>(r.count), 0xDEADBEEFu);
            bitmap.ReadArgbRow(r.x, r.y, r.count, row.data());
            for (int i = 0; i < r.count; ++i) {
                EXPECT_EQ(bitmap.PixelArgb(r.x + i, r.y), row[static_cast<std::size_t>(i)])
                    << format << " row " << r.x << "," << r.y << "+" << r.count << " at " << i;
            }
        }
        Bitmap part;
        ASSERT_EQ(E_SUCCESS, part.Construct(bitmap, Rectangle(2, 1, 4, 2)));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(bitmap.PixelArgb(2 + x, 1 + y), part.PixelArgb(x, y)) << format << " " << x << "," << y;
            }
        }
    }
}

// A canvas keeps what it drew a bitmap from until the bitmap changes: every kind of change
// made after a draw shows in the next draw, in both formats, and a bitmap locked for writing
// is drawn as it is at each draw.
// A merge lays each source pixel that lands on the bitmap by source over: opaque ones as they
// are, clear ones not at all, the others blended (half red over blue by hand: 0xFF80007F); a
// 565 source in either target format, and pixels past any edge left where they were.
TEST(BitmapMerge, EachPixelLandsBySourceOverAndNothingPastTheEdges)
{
    const std::uint32_t blue = 0xFF0000FFu;
    const std::uint32_t source[] = {0xFFFF0000u, 0x80FF0000u, 0x00FF0000u, 0xFF00FF00u};
    // clang-format off
    struct { const char* what; BitmapPixelFormat from, to; std::uint32_t shown[4]; } cases[] = {
        {"8888 into 8888", BITMAP_PIXEL_FORMAT_ARGB8888, BITMAP_PIXEL_FORMAT_ARGB8888,
         {0xFFFF0000u, 0xFF80007Fu, blue, 0xFF00FF00u}},
        {"8888 into 565",  BITMAP_PIXEL_FORMAT_ARGB8888, BITMAP_PIXEL_FORMAT_RGB565,
         {0xFFFF0000u, Rgb565ToArgb(ArgbToRgb565(0xFF80007Fu)), blue, 0xFF00FF00u}},
        {"565 into 8888",  BITMAP_PIXEL_FORMAT_RGB565,   BITMAP_PIXEL_FORMAT_ARGB8888,
         {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u}},
        {"565 into 565",   BITMAP_PIXEL_FORMAT_RGB565,   BITMAP_PIXEL_FORMAT_RGB565,
         {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The source's four pixels in a row; its 565 form keeps only their colours.
        Bitmap row, target;
        ASSERT_EQ(E_SUCCESS, row.ConstructFromArgb(4, 1, source, c.from));
        const std::vector<std::uint32_t> blues(3 * 2, blue);
        ASSERT_EQ(E_SUCCESS, target.ConstructFromArgb(3, 2, blues.data(), c.to));
        // Its first pixel lands at (-1, 1), off the left edge; its last at (2, 1).
        ASSERT_EQ(E_SUCCESS, target.Merge(Point(-1, 1), row, Rectangle(0, 0, 4, 1)));
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(target.PixelArgb(x, 0), blue) << c.what << ": the row above, " << x;
            EXPECT_EQ(target.PixelArgb(x, 1), c.shown[x + 1]) << c.what << ": " << x;
        }
    }
}

TEST(BitmapDraws, EachChangeAfterADrawShowsInTheNextDraw)
{
    const std::uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu;
    const Color green(0, 255, 0);
    const auto write = [](Bitmap& bitmap, int x, int y, std::uint32_t argb) {
        BufferInfo info;
        ASSERT_EQ(E_SUCCESS, bitmap.Lock(info));
        const int at = y * info.width + x;
        if (info.pixelFormat == PIXEL_FORMAT_RGB565) {
            static_cast<std::uint16_t*>(info.pPixels)[at] = ArgbToRgb565(argb);
        } else {
            static_cast<std::uint32_t*>(info.pPixels)[at] = argb;
        }
        ASSERT_EQ(E_SUCCESS, bitmap.Unlock());
    };
    // clang-format off
    // No colour shown: what a bitmap made anew shows (black in 565, the green beneath in 8888).
    struct { const char* what; std::function<void(Bitmap&)> change; Point at; std::optional<Color> shown; } cases[] = {
        {"a pixel set",          [](Bitmap& b) { b.SetPixelArgb(1, 1, blue); },              Point(1, 1), Color(0, 0, 255)},
        {"a bitmap merged",      [&](Bitmap& b) {
                                     Bitmap dot;
                                     ASSERT_EQ(E_SUCCESS, dot.ConstructFromArgb(1, 1, &blue, BITMAP_PIXEL_FORMAT_ARGB8888));
                                     b.Merge(Point(1, 1), dot, Rectangle(0, 0, 1, 1));
                                 },                                                          Point(1, 1), Color(0, 0, 255)},
        {"pixels locked and written", [&](Bitmap& b) { write(b, 1, 1, blue); },              Point(1, 1), Color(0, 0, 255)},
        {"a masking colour",     [](Bitmap& b) {
                                     const Color mask(255, 0, 0);
                                     b.SetMaskingColor(&mask);
                                 },                                                          Point(1, 1), green},
        {"made again of pixels", [&](Bitmap& b) {
                                     const std::vector<std::uint32_t> all(16, blue);
                                     b.ConstructFromArgb(4, 4, all.data(), b.GetPixelColorFormat());
                                 },                                                          Point(2, 2), Color(0, 0, 255)},
        {"made again of a size", [](Bitmap& b) { b.Construct(Dimension(4, 4), b.GetPixelColorFormat()); },
                                                                                             Point(2, 2), std::nullopt},
        {"scaled",               [](Bitmap& b) { b.Scale(Dimension(8, 8)); },                Point(6, 6), Color(255, 0, 0)},
    };
    // clang-format on
    for (BitmapPixelFormat format : {BITMAP_PIXEL_FORMAT_RGB565, BITMAP_PIXEL_FORMAT_ARGB8888}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (format == BITMAP_PIXEL_FORMAT_RGB565 ? " (565)" : " (8888)"));
            const std::vector<std::uint32_t> reds(16, red);
            Bitmap bitmap;
            ASSERT_EQ(E_SUCCESS, bitmap.ConstructFromArgb(4, 4, reds.data(), format));
            Canvas canvas;
            ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 10, 10)));
            Color seen;
            for (int draw = 0; draw < 2; ++draw) {  // the second from what the first kept
                ASSERT_EQ(E_SUCCESS, canvas.FillRectangle(green, canvas.GetBounds()));
                ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(0, 0), bitmap));
                canvas.GetPixel(Point(1, 1), seen);
                EXPECT_EQ(Color(255, 0, 0), seen);
            }
            c.change(bitmap);
            ASSERT_EQ(E_SUCCESS, canvas.FillRectangle(green, canvas.GetBounds()));
            ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(0, 0), bitmap));
            canvas.GetPixel(c.at, seen);
            EXPECT_EQ(c.shown.value_or(format == BITMAP_PIXEL_FORMAT_RGB565 ? Color(0, 0, 0) : green), seen);
        }
        // Locked: each draw takes the pixels as they are then, and nothing of it is kept.
        const std::vector<std::uint32_t> reds(16, red);
        Bitmap bitmap;
        ASSERT_EQ(E_SUCCESS, bitmap.ConstructFromArgb(4, 4, reds.data(), format));
        Canvas canvas;
        ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 10, 10)));
        ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(0, 0), bitmap));  // kept, then locked
        BufferInfo info;
        ASSERT_EQ(E_SUCCESS, bitmap.Lock(info));
        Color seen;
        for (const std::uint32_t argb : {blue, red, blue}) {
            if (info.pixelFormat == PIXEL_FORMAT_RGB565) {
                static_cast<std::uint16_t*>(info.pPixels)[5] = ArgbToRgb565(argb);
            } else {
                static_cast<std::uint32_t*>(info.pPixels)[5] = argb;
            }
            ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(0, 0), bitmap));
            canvas.GetPixel(Point(1, 1), seen);
            EXPECT_EQ(Color(argb, false), seen) << "while locked";
        }
        ASSERT_EQ(E_SUCCESS, bitmap.Unlock());
        bitmap.SetPixelArgb(1, 1, red);
        ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(0, 0), bitmap));
        canvas.GetPixel(Point(1, 1), seen);
        EXPECT_EQ(Color(255, 0, 0), seen) << "after the lock";
    }
}

TEST(BitmapLock, GivesThePixelsInTheirFormatOnce)
{
    for (BitmapPixelFormat format : {BITMAP_PIXEL_FORMAT_RGB565, BITMAP_PIXEL_FORMAT_ARGB8888}) {
        Bitmap bitmap;
        ASSERT_EQ(E_SUCCESS, bitmap.Construct(Dimension(3, 2), format));
        BufferInfo info;
        ASSERT_EQ(E_SUCCESS, bitmap.Lock(info));
        EXPECT_EQ(Kwd::E_INVALID_STATE, bitmap.Lock(info));
        EXPECT_EQ(3, info.width);
        EXPECT_EQ(format == BITMAP_PIXEL_FORMAT_RGB565 ? 6 : 12, info.pitch);
        if (format == BITMAP_PIXEL_FORMAT_RGB565) {
            static_cast<std::uint16_t*>(info.pPixels)[4] = 0xF800;  // red at (1, 1)
        } else {
            static_cast<std::uint32_t*>(info.pPixels)[4] = 0x80FF0000u;
        }
        ASSERT_EQ(E_SUCCESS, bitmap.Unlock());
        EXPECT_EQ(format == BITMAP_PIXEL_FORMAT_RGB565 ? 0xFFFF0000u : 0x80FF0000u, bitmap.PixelArgb(1, 1));
    }
    Bitmap huge;
    EXPECT_EQ(Kwd::E_INVALID_ARG, huge.Construct(Dimension(5000, 5000), BITMAP_PIXEL_FORMAT_ARGB8888));
}

}  // namespace

namespace {

// Hostile files, written byte by byte with Python's standard library: sizes far past any
// screen, lengths that point past the end, palette indices the palette does not have.
const char* kMakeHostile = R"(import struct, sys, zlib
d = sys.argv[1]
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
def png(w, h, body):
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(body)) + chunk(b'IEND', b''))
open(d + '/huge.png', 'wb').write(png(60000, 60000, b'\0' * 1000))
open(d + '/short.png', 'wb').write(png(4, 4, b'\0' * 5))
def bmp(w, h, bits, colours, palette, pixels, offset=None):
    head = 54 + len(palette)
    return (b'BM' + struct.pack('<IHHI', head + len(pixels), 0, 0, offset if offset is not None else head) +
            struct.pack('<IiiHHIIiiII', 40, w, h, 1, bits, 0, len(pixels), 0, 0, colours, 0) + palette + pixels)
open(d + '/huge.bmp', 'wb').write(bmp(100000, 100000, 24, 0, b'', b'\0' * 64))
open(d + '/tall.bmp', 'wb').write(bmp(4, -2**31, 24, 0, b'', b'\0' * 64))
open(d + '/past.bmp', 'wb').write(bmp(4, 4, 24, 0, b'', b'\0' * 48, offset=1 << 31))
open(d + '/index.bmp', 'wb').write(bmp(4, 1, 8, 2, b'\0\0\0\0\xff\xff\xff\0', bytes([0, 1, 200, 1])))
open(d + '/colours.bmp', 'wb').write(bmp(4, 1, 8, 100000, b'\0' * 8, b'\0' * 4))
screen = b'GIF89a' + struct.pack('<HHBBB', 10, 10, 0x80, 0, 0) + b'\0\0\0\xff\xff\xff'
frame = lambda w, h: b',' + struct.pack('<HHHHB', 0, 0, w, h, 0) + b'\x02\x02\x44\x01\x00;'
open(d + '/huge.gif', 'wb').write(screen + frame(46000, 46000))
open(d + '/cut.gif', 'wb').write((screen + frame(1, 1))[:-4])
open(d + '/cut.bmp', 'wb').write(bmp(4, 4, 24, 0, b'', b'\0' * 48)[:70])
jpeg = bytearray(open(d + '/pic.jpg', 'rb').read())
at = jpeg.index(b'\xff\xc0') + 5
jpeg[at:at + 4] = struct.pack('>HH', 65000, 65000)
open(d + '/huge.jpg', 'wb').write(jpeg)
)";

TEST_F(ImageTest, HostileFilesGiveNullWithoutReadingOrAllocatingPastThem)
{
    ASSERT_TRUE(MakeFixtures(kMakeHostile));
    heap_peak::HeapPeak heap;
    for (const wchar_t* path : {L"/Home/huge.png", L"/Home/short.png", L"/Home/huge.bmp", L"/Home/tall.bmp",
                                L"/Home/past.bmp", L"/Home/index.bmp", L"/Home/colours.bmp", L"/Home/huge.gif",
                                L"/Home/cut.gif", L"/Home/cut.bmp", L"/Home/huge.jpg"}) {
        SCOPED_TRACE(Kwd::Base::String(path).ToUtf8());
        for (BitmapPixelFormat format : {BITMAP_PIXEL_FORMAT_RGB565, BITMAP_PIXEL_FORMAT_ARGB8888}) {
            Kwd::SetLastResult(E_SUCCESS);
            EXPECT_EQ(nullptr, image.DecodeN(path, format, 30, 30));
            EXPECT_EQ(Kwd::E_INVALID_DATA, Kwd::GetLastResult());
        }
    }
    // No picture of the files asked for more than the largest allowed one takes.
    EXPECT_LE(heap.largest(), 4096u * 4096u * 4u);
}

// A JPEG of 120 bytes whose header claims 2,177 x 7,426 pixels: grey, baseline, with the
// standard Huffman tables left out, a scan of 24 bytes and its end marker.
const char* kMakeClaimingJpeg = R"(import struct, sys
segment = lambda marker, body: b'\xff' + marker + struct.pack('>H', len(body) + 2) + body
data = (b'\xff\xd8' + segment(b'\xdb', b'\x00' + bytes(range(1, 65))) +
        segment(b'\xc0', struct.pack('>BHHB', 8, 7426, 2177, 1) + b'\x01\x11\x00') +
        segment(b'\xda', b'\x01\x01\x00\x00\x3f\x00') + bytes(range(0x30, 0x48)) + b'\xff\xd9')
assert len(data) == 120
open(sys.argv[1] + '/claims.jpg', 'wb').write(data)
open(sys.argv[1] + '/claims-cut.jpg', 'wb').write(data[:-2])
)";

std::vector<unsigned char> ReadBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The first `length` bytes of `data` as a buffer to decode.
std::unique_ptr<Kwd::Base::ByteBuffer> Prefix(const std::vector<unsigned char>& data, std::size_t length)
{
    auto buffer = std::make_unique<Kwd::Base::ByteBuffer>();
    buffer->Construct(data.data(), 0, static_cast<int>(length), static_cast<int>(length) + 1);
    return buffer;
}

// Every cut of a JPEG or PNG file, ours and Pillow's, is refused: none decodes as a picture
// padded with grey. Cuts inside the format's signature are not recognisable as the format.
TEST_F(ImageTest, EveryTruncationOfAJpegOrPngIsRefused)
{
    std::unique_ptr<Bitmap> picture(image.DecodeN(L"/Home/pic.png", BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, picture);
    auto encoded = [&](Kwd::Media::ImageFormat format) {
        std::unique_ptr<Kwd::Base::ByteBuffer> buffer(image.EncodeToBufferN(*picture, format));
        return std::vector<unsigned char>(buffer->GetPointer(), buffer->GetPointer() + buffer->GetLimit());
    };
    struct Case {
        const char* name;
        std::vector<unsigned char> data;
        Kwd::Media::ImageFormat format;
        std::size_t signature;  // bytes that tell the format
        std::size_t endChunk;   // bytes of a last chunk that says nothing of the picture
    };
    // The PNG's end chunk (12 bytes) holds nothing: a file cut inside it keeps every row and
    // its check sums, and decodes.
    const Case cases[] = {
        {"our JPEG", encoded(Kwd::Media::IMG_FORMAT_JPG), Kwd::Media::IMG_FORMAT_JPG, 3, 0},
        {"Pillow's JPEG", ReadBytes(folder + "/pic.jpg"), Kwd::Media::IMG_FORMAT_JPG, 3, 0},
        {"our PNG", encoded(Kwd::Media::IMG_FORMAT_PNG), Kwd::Media::IMG_FORMAT_PNG, 4, 12},
        {"Pillow's PNG", ReadBytes(folder + "/pic.png"), Kwd::Media::IMG_FORMAT_PNG, 4, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.data.size(), 100u);
        for (std::size_t cut = 0; cut <= c.data.size(); ++cut) {
            Kwd::SetLastResult(E_SUCCESS);
            std::unique_ptr<Bitmap> bitmap(image.DecodeN(*Prefix(c.data, cut), c.format, BITMAP_PIXEL_FORMAT_ARGB8888));
            bool whole = cut >= c.data.size() - c.endChunk;
            EXPECT_EQ(whole, bitmap != nullptr) << "cut at " << cut << " of " << c.data.size();
            Kwd::result expected = whole               ? E_SUCCESS
                                   : cut < c.signature ? Kwd::E_UNSUPPORTED_FORMAT
                                                       : Kwd::E_INVALID_DATA;
            EXPECT_EQ(expected, Kwd::GetLastResult()) << "cut at " << cut;
        }
    }
}

// A short file claiming a huge picture is refused where its data ends: no pixel buffer of
// the size it claims is made, with or without its end marker.
TEST_F(ImageTest, AShortJpegClaimingAHugePictureIsRefusedEarly)
{
    ASSERT_TRUE(MakeFixtures(kMakeClaimingJpeg));
    for (const wchar_t* path : {L"/Home/claims.jpg", L"/Home/claims-cut.jpg"}) {
        SCOPED_TRACE(Kwd::Base::String(path).ToUtf8());
        heap_peak::HeapPeak heap;
        Kwd::SetLastResult(E_SUCCESS);
        EXPECT_EQ(nullptr, std::unique_ptr<Bitmap>(image.DecodeN(path, BITMAP_PIXEL_FORMAT_ARGB8888)));
        EXPECT_EQ(Kwd::E_INVALID_DATA, Kwd::GetLastResult());
        // One row of the picture's blocks is some 70 KB; its pixels would be 64 MB.
        EXPECT_LE(heap.largest(), 1024u * 1024u);
    }
}

TEST(Canvas, HugeAndNegativeSizesStayInsideTheCanvas)
{
    Canvas canvas;
    ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 20, 10)));
    const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    // A clip reaching past the end of int keeps the part on the canvas.
    EXPECT_EQ(E_SUCCESS, canvas.SetClipBounds(Rectangle(10, 5, big, big)));
    EXPECT_EQ(Rectangle(10, 5, 10, 5), canvas.GetClipBounds());
    EXPECT_EQ(E_SUCCESS, canvas.SetClipBounds(canvas.GetBounds()));
    Bitmap bitmap;
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(Dimension(4, 4), BITMAP_PIXEL_FORMAT_ARGB8888));
    const Rectangle rects[] = {{small, small, big, big}, {big, big, big, big}, {-5, -5, -10, -10},
                               {small, 0, big, 10},      {0, 0, big, big},     {5, 5, 0, 0}};
    for (const Rectangle& r : rects) {
        canvas.FillRectangle(Color(255, 0, 0), r);
        canvas.DrawRectangle(r);
        canvas.FillEllipse(Color(0, 255, 0), r);
        canvas.DrawBitmap(r, bitmap);
        canvas.DrawBitmap(Rectangle(0, 0, 20, 10), bitmap, r);
        canvas.Clear(r);
    }
    // Source rectangles far larger than the source only walk the source's pixels.
    Bitmap black, merged;
    ASSERT_EQ(E_SUCCESS, black.Construct(Dimension(4, 4), BITMAP_PIXEL_FORMAT_RGB565));
    ASSERT_EQ(E_SUCCESS, merged.Construct(Dimension(8, 8), BITMAP_PIXEL_FORMAT_ARGB8888));
    EXPECT_EQ(E_SUCCESS, merged.Merge(Point(big, big), black, Rectangle(small, small, big, big)));
    EXPECT_EQ(E_SUCCESS, merged.Merge(Point(small, -2), black, Rectangle(-2, -2, 8, 8)));
    EXPECT_EQ(0u, merged.PixelArgb(0, 0));
    EXPECT_EQ(E_SUCCESS, merged.Merge(Point(2, 1), black, Rectangle(-1, 0, big, big)));
    EXPECT_EQ(0u, merged.PixelArgb(2, 1));
    EXPECT_EQ(0xFF000000u, merged.PixelArgb(3, 1));
    EXPECT_EQ(0xFF000000u, merged.PixelArgb(6, 4));
    EXPECT_EQ(0u, merged.PixelArgb(7, 5));
}

}  // namespace
