// The sheet window's picture component: bytes decoded, the picture drawn 1:1, scaled down on
// the fly, enlarged once into a kept copy (in two steps when one side grows and the other
// shrinks), tiled; nothing drawn without a picture or from bytes that do not decode.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <zlib.h>

#include "base_fixture.h"
#include "device_target.h"
#include "graphics/dib.h"
#include "sheetframe/wnd_image.h"

namespace {

using view_testing::kBlue;
using view_testing::kRed;
using view_testing::kWhite;

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A 24-bit bitmap file of width x height: its left half red, its right half blue.
BArray<char> RedBlueBitmap(int width, int height)
{
    const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    std::vector<uint8_t> file = {'B', 'M'};
    Put32(file, 54 + row * static_cast<uint32_t>(height));
    Put32(file, 0);
    Put32(file, 54);
    Put32(file, 40);
    Put32(file, static_cast<uint32_t>(width));
    Put32(file, static_cast<uint32_t>(height));
    Put16(file, 1);
    Put16(file, 24);
    for (int i = 0; i < 6; ++i) {
        Put32(file, 0);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool red = x < width / 2;
            file.push_back(red ? 0 : 255);  // blue
            file.push_back(0);
            file.push_back(red ? 255 : 0);  // red
        }
        file.resize(file.size() + row - static_cast<uint32_t>(width) * 3, 0);
    }
    BArray<char> bytes;
    bytes.resize(static_cast<uint32_t>(file.size()));
    for (size_t i = 0; i < file.size(); ++i) {
        *bytes.at(static_cast<uint32_t>(i)) = static_cast<char>(file[i]);
    }
    return bytes;
}

// The picture's blocks come from the engine's heap, which the fixture checks is left as found.
// Within a step of the 16-bit target's channels: the decoder dithers to it.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16}) {
        const int da = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (da > 8 || da < -8) {
            return false;
        }
    }
    return true;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift : {24, 16, 8, 0}) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    PutBig32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBig32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// An RGBA PNG of width x height: its left half opaque red, its right half blue and wholly
// transparent.
BArray<char> RedAndClearPng(int width, int height)
{
    std::vector<uint8_t> rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const bool red = x < width / 2;
            rows.insert(rows.end(), {static_cast<uint8_t>(red ? 255 : 0), 0, static_cast<uint8_t>(red ? 0 : 255),
                                     static_cast<uint8_t>(red ? 255 : 0)});
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    EXPECT_EQ(compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
    packed.resize(packedSize);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    BArray<char> bytes;
    bytes.resize(static_cast<uint32_t>(png.size()));
    for (size_t i = 0; i < png.size(); ++i) {
        *bytes.at(static_cast<uint32_t>(i)) = static_cast<char>(png[i]);
    }
    return bytes;
}

class WndImage : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        target = std::make_unique<view_testing::DeviceTarget>(320, 200);
        image = std::make_unique<xlsWndImage>(nullptr, nullptr);
    }
    void TearDown() override
    {
        image.reset();
        target.reset();
        EngineBase::TearDown();
    }
    // Each pixel of the box (x, y, w, h) red in its left half and blue in its right; white
    // just outside it.
    void ExpectRedBlue(int x, int y, int w, int h)
    {
        for (int py = y; py < y + h; ++py) {
            for (int px = x; px < x + w; ++px) {
                // The scalers blend the pixels where the halves meet.
                if (px - x == w / 2 - 1 || px - x == w / 2) {
                    continue;
                }
                ASSERT_TRUE(Near(target->Pixel(px, py), px - x < w / 2 ? kRed : kBlue)) << px << "," << py;
            }
        }
        EXPECT_EQ(target->Pixel(x + w, y), kWhite);
        EXPECT_EQ(target->Pixel(x, y + h), kWhite);
    }

    std::unique_ptr<view_testing::DeviceTarget> target;
    std::unique_ptr<xlsWndImage> image;
};

TEST_F(WndImage, NothingIsDrawnWithoutAPicture)
{
    const std::vector<uint32_t> blank = target->Pixels();
    image->drawImage(target->dc(), 10, 10, 100, 50, false);
    EXPECT_EQ(image->getImageSize(), -1);
    BArray<char> junk;
    junk.resize(40);
    EXPECT_FALSE(image->setImage(&junk, 0, 0, 0)) << "bytes of no picture";
    EXPECT_FALSE(image->setImage(nullptr, 0, 0, 0));
    image->drawImage(target->dc(), 10, 10, 100, 50, false);
    EXPECT_EQ(target->Pixels(), blank);
    EXPECT_EQ(image->instanceof (), xlsImage::kImage);
}

TEST_F(WndImage, APictureDrawsOneToOneAndScaledDownOnTheFly)
{
    BArray<char> bytes = RedBlueBitmap(100, 50);
    ASSERT_TRUE(image->setImage(&bytes, 0, 0, 0));
    EXPECT_GT(image->getImageSize(), 0);
    image->drawImage(target->dc(), 10, 10, 100, 50, false);
    ExpectRedBlue(10, 10, 100, 50);

    target->Clear();
    image->drawImage(target->dc(), 20, 100, 50, 25, false);
    ExpectRedBlue(20, 100, 50, 25);
    EXPECT_EQ(DibWidth(image->getImage()), 100) << "a smaller draw keeps the picture";
    EXPECT_EQ(DibHeight(image->getImage()), 50);
}

// A 100 by 50 picture drawn at 200 by 25 is widened at its height of 50, then reduced to 25,
// and kept at 200 by 25 for later draws.
TEST_F(WndImage, AnEnlargedPictureIsKeptAtItsNewSize)
{
    BArray<char> bytes = RedBlueBitmap(100, 50);
    ASSERT_TRUE(image->setImage(&bytes, 0, 0, 0));
    image->drawImage(target->dc(), 10, 20, 200, 25, false);
    ExpectRedBlue(10, 20, 200, 25);
    EXPECT_EQ(DibWidth(image->getImage()), 200);
    EXPECT_EQ(DibHeight(image->getImage()), 25);
    target->Clear();
    image->drawImage(target->dc(), 30, 60, 200, 25, false);
    ExpectRedBlue(30, 60, 200, 25);

    ASSERT_TRUE(image->setImage(&bytes, 0, 0, 0));
    target->Clear();
    image->drawImage(target->dc(), 0, 0, 300, 150, false);
    ExpectRedBlue(0, 0, 300, 150);
    EXPECT_EQ(DibWidth(image->getImage()), 300);
}

TEST_F(WndImage, TiledThePictureRepeatsAtItsOwnSize)
{
    BArray<char> bytes = RedBlueBitmap(100, 50);
    ASSERT_TRUE(image->setImage(&bytes, 0, 0, 0));
    image->drawImage(target->dc(), 0, 0, 250, 120, true);
    for (int tileX : {0, 100}) {
        for (int tileY : {0, 50}) {
            EXPECT_TRUE(Near(target->Pixel(tileX + 10, tileY + 10), kRed)) << tileX << "," << tileY;
            EXPECT_TRUE(Near(target->Pixel(tileX + 90, tileY + 10), kBlue)) << tileX << "," << tileY;
        }
    }
    EXPECT_TRUE(Near(target->Pixel(210, 110), kRed)) << "the third tile across and down, cut by the box";
    EXPECT_EQ(target->Pixel(260, 10), kWhite);
    EXPECT_EQ(DibWidth(image->getImage()), 100) << "tiling keeps the picture";
}

// A picture with an alpha plane is drawn through it, scaled into the box: where it is clear
// the target shows through.
TEST_F(WndImage, APictureWithAlphaShowsTheTargetWhereItIsClear)
{
    BArray<char> bytes = RedAndClearPng(100, 50);
    ASSERT_TRUE(image->setImage(&bytes, 0, 0, 0));
    ASSERT_NE(image->getAlphaMask(), nullptr);
    image->drawImage(target->dc(), 10, 10, 200, 100, false);
    for (int y = 12; y < 108; y += 8) {
        EXPECT_TRUE(Near(target->Pixel(15, y), kRed)) << y;
        EXPECT_TRUE(Near(target->Pixel(105, y), kRed)) << y;
        EXPECT_EQ(target->Pixel(115, y), kWhite) << y;
        EXPECT_EQ(target->Pixel(205, y), kWhite) << y;
    }
    EXPECT_EQ(target->Pixel(15, 112), kWhite) << "nothing past the box";
    EXPECT_EQ(DibWidth(image->getImage()), 100) << "drawn through its alpha, the picture is kept";
}

}  // namespace
