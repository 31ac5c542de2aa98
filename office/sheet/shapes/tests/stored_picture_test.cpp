// Stored pictures drawn into a box: a metafile played into it, and the inputs that draw
// nothing (no box, bytes that are no picture) reported as such with the page untouched.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base_fixture.h"
#include "device_target.h"
#include "xls_stored_picture.h"

namespace {

using view_testing::DeviceTarget;

constexpr uint32_t kDeviceRed = 0xF80000;  // red in the page's 565 pixels
constexpr int kWmfInstance = 0x216;
constexpr int kPngInstance = 0x6E0;

void Word(std::vector<uint8_t>& out, uint16_t w)
{
    out.push_back(static_cast<uint8_t>(w));
    out.push_back(static_cast<uint8_t>(w >> 8));
}

void Record(std::vector<uint8_t>& out, uint16_t function, const std::vector<uint16_t>& parameters)
{
    const uint32_t words = 3 + static_cast<uint32_t>(parameters.size());
    Word(out, static_cast<uint16_t>(words));
    Word(out, static_cast<uint16_t>(words >> 16));
    Word(out, function);
    for (uint16_t p : parameters) {
        Word(out, p);
    }
}

// A metafile of a 100 x 100 window filled by one red rectangle without an outline.
std::vector<uint8_t> RedSquareWmf()
{
    std::vector<uint8_t> records;
    Record(records, 0x020B, {0, 0});                  // SETWINDOWORG
    Record(records, 0x020C, {100, 100});              // SETWINDOWEXT
    Record(records, 0x02FC, {0, 0x00FF, 0x0000, 0});  // CREATEBRUSHINDIRECT: solid red
    Record(records, 0x012D, {0});                     // SELECTOBJECT
    Record(records, 0x02FA, {5, 0, 0, 0, 0});         // CREATEPENINDIRECT: no pen
    Record(records, 0x012D, {1});                     // SELECTOBJECT
    Record(records, 0x041B, {101, 101, 0, 0});        // RECTANGLE
    Record(records, 0x0000, {});                      // EOF
    std::vector<uint8_t> wmf;
    const uint32_t words = 9 + static_cast<uint32_t>(records.size() / 2);
    for (uint16_t w : {uint16_t{1}, uint16_t{9}, uint16_t{0x0300}, static_cast<uint16_t>(words),
                       static_cast<uint16_t>(words >> 16), uint16_t{2}, uint16_t{8}, uint16_t{0}, uint16_t{0}}) {
        Word(wmf, w);
    }
    wmf.insert(wmf.end(), records.begin(), records.end());
    return wmf;
}

class StoredPictures : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        device_ = std::make_unique<DeviceTarget>(80, 60);
    }
    void TearDown() override
    {
        device_.reset();
        EngineBase::TearDown();
    }
    bool Untouched() const
    {
        for (uint32_t pixel : device_->Pixels()) {
            if (pixel != view_testing::kWhite) {
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<DeviceTarget> device_;
};

TEST_F(StoredPictures, AMetafilePlaysIntoItsBox)
{
    const std::vector<uint8_t> wmf = RedSquareWmf();
    ASSERT_TRUE(DrawStoredPicture(device_->dc(), wmf.data(), static_cast<int>(wmf.size()), kWmfInstance,
                                  BRect(10, 10, 50, 40)));
    EXPECT_EQ(device_->Pixel(12, 12), kDeviceRed);
    EXPECT_EQ(device_->Pixel(47, 37), kDeviceRed);
    EXPECT_EQ(device_->Pixel(30, 5), view_testing::kWhite);   // above the box
    EXPECT_EQ(device_->Pixel(60, 25), view_testing::kWhite);  // right of it
}

// The store keeps metafiles deflated: such a one plays as its plain form does.
TEST_F(StoredPictures, ADeflatedMetafilePlaysIntoItsBox)
{
    const std::vector<uint8_t> wmf = RedSquareWmf();
    uLongf size = compressBound(static_cast<uLong>(wmf.size()));
    std::vector<uint8_t> deflated(size);
    ASSERT_EQ(compress(deflated.data(), &size, wmf.data(), static_cast<uLong>(wmf.size())), Z_OK);
    deflated.resize(size);
    ASSERT_TRUE(DrawStoredPicture(device_->dc(), deflated.data(), static_cast<int>(deflated.size()), kWmfInstance,
                                  BRect(10, 10, 50, 40)));
    EXPECT_EQ(device_->Pixel(12, 12), kDeviceRed);
    EXPECT_EQ(device_->Pixel(60, 25), view_testing::kWhite);
}

// A 4 x 4 red PNG.
const std::vector<uint8_t> kRedPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x02, 0x00, 0x00, 0x00, 0x26, 0x93, 0x09, 0x29, 0x00, 0x00, 0x00, 0x10, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x47, 0x0C, 0xC4, 0x71, 0x00, 0xAE, 0x93, 0x0F, 0xF1,
    0xD0, 0x5F, 0x23, 0x9E, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

TEST_F(StoredPictures, NothingToDrawLeavesThePage)
{
    const std::vector<uint8_t> wmf = RedSquareWmf();
    const std::vector<uint8_t> noise(64, 0x5A);
    struct Case {
        const char* what;
        const std::vector<uint8_t>* bytes;
        int kind;
        BRect box;
    };
    for (const Case& c :
         {Case{"an empty box", &wmf, kWmfInstance, BRect(10, 10, 10, 40)},
          Case{"a turned-over box", &wmf, kWmfInstance, BRect(50, 40, 10, 10)},
          Case{"no bytes", nullptr, kPngInstance, BRect(10, 10, 50, 40)},
          Case{"bytes of no picture", &noise, kPngInstance, BRect(10, 10, 50, 40)},
          Case{"a metafile of noise", &noise, kWmfInstance, BRect(10, 10, 50, 40)},
          Case{"a box wider than an int", &kRedPng, kPngInstance, BRect(INT32_MIN + 10, 10, INT32_MAX - 10, 40)},
          Case{"a box taller than an int", &kRedPng, kPngInstance, BRect(10, INT32_MIN + 10, 50, INT32_MAX - 10)}}) {
        SCOPED_TRACE(c.what);
        const uint8_t* data = c.bytes != nullptr ? c.bytes->data() : nullptr;
        const int length = c.bytes != nullptr ? static_cast<int>(c.bytes->size()) : 0;
        EXPECT_FALSE(DrawStoredPicture(device_->dc(), data, length, c.kind, c.box));
        EXPECT_TRUE(Untouched());
    }
    EXPECT_FALSE(DrawStoredPicture(nullptr, wmf.data(), static_cast<int>(wmf.size()), kWmfInstance, BRect(0, 0, 9, 9)));
}

TEST_F(StoredPictures, ARasterPictureIsDecodedOncePerSize)
{
    xlsDecodedPicture kept;
    const int length = static_cast<int>(kRedPng.size());
    for (int paint = 0; paint < 3; ++paint) {
        ASSERT_TRUE(kept.draw(device_->dc(), kRedPng.data(), length, kPngInstance, BRect(10, 10, 50, 40)));
    }
    EXPECT_EQ(kept.getDecodeCount(), 1);
    EXPECT_EQ(device_->Pixel(12, 12), kDeviceRed);
    // Moved, the same size: the kept picture; another size or other bytes: decoded again.
    ASSERT_TRUE(kept.draw(device_->dc(), kRedPng.data(), length, kPngInstance, BRect(30, 20, 70, 50)));
    EXPECT_EQ(kept.getDecodeCount(), 1);
    EXPECT_EQ(device_->Pixel(68, 48), kDeviceRed);
    ASSERT_TRUE(kept.draw(device_->dc(), kRedPng.data(), length, kPngInstance, BRect(0, 0, 8, 8)));
    EXPECT_EQ(kept.getDecodeCount(), 2);
    const std::vector<uint8_t> copy = kRedPng;
    ASSERT_TRUE(kept.draw(device_->dc(), copy.data(), length, kPngInstance, BRect(0, 0, 8, 8)));
    EXPECT_EQ(kept.getDecodeCount(), 3);
    // Bytes that do not decode are not tried again at every paint.
    const std::vector<uint8_t> noise(64, 0x5A);
    for (int paint = 0; paint < 2; ++paint) {
        EXPECT_FALSE(kept.draw(device_->dc(), noise.data(), 64, kPngInstance, BRect(0, 0, 8, 8)));
    }
    EXPECT_EQ(kept.getDecodeCount(), 4);
}

// Below 100 % a picture is decoded at the size it shows at 100 %: 100 x 80 on the screen at
// 50 % decodes at 200 x 160; at 100 % and above at the box's size.
TEST_F(StoredPictures, BelowFullSizeAPictureDecodesAtItsFullSize)
{
    const int length = static_cast<int>(kRedPng.size());
    struct Case {
        int zoom;
        int32_t width;
        int32_t height;
    };
    for (const Case& c : {Case{50, 200, 160}, Case{25, 400, 320}, Case{100, 100, 80}, Case{200, 100, 80}}) {
        SCOPED_TRACE(c.zoom);
        xlsDecodedPicture kept;
        ASSERT_TRUE(kept.draw(device_->dc(), kRedPng.data(), length, kPngInstance, BRect(0, 0, 100, 80), c.zoom));
        EXPECT_EQ(kept.getDecodedWidth(), c.width);
        EXPECT_EQ(kept.getDecodedHeight(), c.height);
        EXPECT_EQ(device_->Pixel(50, 40), kDeviceRed);
    }
    // Bytes that decode at no size: tried at 0.6, 0.36, ... of the size until a side is 0.
    xlsDecodedPicture none;
    const std::vector<uint8_t> noise(64, 0x5A);
    EXPECT_FALSE(none.draw(device_->dc(), noise.data(), 64, kPngInstance, BRect(0, 0, 10, 10), 100));
    EXPECT_EQ(none.getDecodedWidth(), 0);
}

// The engine's heap pool dropped and made again under a kept picture: the picture's blocks
// went with the old pool, and the next paint decodes anew.
TEST_F(StoredPictures, AKeptPictureOutlivesThePoolItCameFrom)
{
    xlsDecodedPicture kept;
    const int length = static_cast<int>(kRedPng.size());
    ASSERT_TRUE(kept.draw(device_->dc(), kRedPng.data(), length, kPngInstance, BRect(10, 10, 50, 40)));
    TearDown();
    SetUp();
    ASSERT_TRUE(kept.draw(device_->dc(), kRedPng.data(), length, kPngInstance, BRect(10, 10, 50, 40)));
    EXPECT_EQ(kept.getDecodeCount(), 2);
    EXPECT_EQ(device_->Pixel(12, 12), kDeviceRed);
    TearDown();
    SetUp();
}

}  // namespace
