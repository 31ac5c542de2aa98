#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <vector>

#include "kwd/graphics/bitmap.h"
#include "kwd/media/image.h"
#include "kwdhost/host.h"
#include "music/resource/res_manager.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
namespace fs = std::filesystem;

namespace {

// A picture of `side` x `side` pixels, 4 bytes a pixel.
Bitmap* Picture(int side)
{
    auto* bitmap = new Bitmap();
    bitmap->Construct(Kwd::Graphics::Dimension(side, side), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    return bitmap;
}

class Resources : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(host.HostPath("/Res/Common"));
        host.Call([] {
            // Two shipped pictures, written by the platform's encoder (the app cannot write /Res).
            Kwd::Media::Image codec;
            codec.Construct();
            std::unique_ptr<Bitmap> small(Picture(8));
            codec.EncodeToFile(*small, Kwd::Media::IMG_FORMAT_PNG, String("/Home/pop.PNG"), true);
            codec.EncodeToFile(*small, Kwd::Media::IMG_FORMAT_JPG, String("/Home/play.jpg"), true);
            ResManager::Create();
        });
        fs::copy_file(host.HostPath("/Home/pop.PNG"), host.HostPath("/Res/Common/pop.PNG"));
        fs::copy_file(host.HostPath("/Home/play.jpg"), host.HostPath("/Res/Common/play.jpg"));
        std::ofstream(host.HostPath("/Res/resource.xml"))
            << "<Resource><Common><Image><RES_CATEGORIES_IMAGE_GENRE_POP>/Res/Common/pop.PNG"
               "</RES_CATEGORIES_IMAGE_GENRE_POP><RES_CATEGORIES_IMAGE_GENRE_UNKNOWN>/Res/Common/pop.PNG"
               "</RES_CATEGORIES_IMAGE_GENRE_UNKNOWN><RES_BROKEN>/Res/Common/none.png</RES_BROKEN></Image></Common>"
               "<Player><Image><RES_PLAY>/Res/Common/play.jpg</RES_PLAY></Image></Player></Resource>";
    }
    void TearDown() override
    {
        host.Call([] { ResManager::Destroy(); });
    }
    ResManager& Res() { return *ResManager::ms_this; }

    kwdhost::Host host{"", "orvane"};
};

}  // namespace

TEST_F(Resources, GroupsLoadWithTheCommonOneAndLeaveWhenRemoved)
{
    host.Call([this] {
        EXPECT_TRUE(Res().Load(RES_GROUP_PLAYER));
        EXPECT_TRUE(Res().IsLoaded(RES_GROUP_ALL));
        EXPECT_TRUE(Res().Load(RES_GROUP_PLAYER));
        Bitmap* pop = Res().GetBitmap(String("RES_CATEGORIES_IMAGE_GENRE_POP"));
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->GetPixelColorFormat(), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        EXPECT_EQ(Res().GetBitmap(String("RES_CATEGORIES_IMAGE_GENRE_POP")), pop);
        Bitmap* play = Res().GetBitmap(String("RES_PLAY"));
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->GetPixelColorFormat(), Kwd::Graphics::BITMAP_PIXEL_FORMAT_RGB565);
        EXPECT_EQ(Res().GetBitmap(String("RES_BROKEN")), nullptr);
        EXPECT_EQ(Res().GetGenreBitmap(GenreType(99)), Res().GetBitmap(String("RES_CATEGORIES_IMAGE_GENRE_UNKNOWN")));
        Res().Remove(RES_GROUP_COMMON);
        EXPECT_EQ(Res().GetBitmap(String("RES_CATEGORIES_IMAGE_GENRE_POP")), nullptr);
        EXPECT_NE(Res().GetBitmap(String("RES_PLAY")), nullptr);
        Res().SetReadyToRemove(RES_GROUP_PLAYER);
        Res().SetReadyToLoad(RES_GROUP_PLAYER);
        Res().Remove();
        EXPECT_TRUE(Res().IsLoaded(RES_GROUP_PLAYER));
        EXPECT_TRUE(Res().Load());
        EXPECT_NE(Res().GetBitmap(String("RES_CATEGORIES_IMAGE_GENRE_POP")), nullptr);
    });
}

TEST_F(Resources, AMissingDescriptionLoadsNothing)
{
    fs::remove(host.HostPath("/Res/resource.xml"));
    host.Call([this] {
        EXPECT_FALSE(Res().Load(RES_GROUP_ALL));
        EXPECT_FALSE(Res().IsLoaded(RES_GROUP_COMMON));
        EXPECT_EQ(Res().GetBitmap(String("RES_PLAY")), nullptr);
    });
}

TEST_F(Resources, NetworkPicturesStayWithinTheirBudgetAndTheirUse)
{
    host.Call([this] {
        String a = ResManager::GenerateNetBitmapID(3, String("http://x/a.jpg"));
        EXPECT_EQ(a.ToUtf8(), "NetImage_3_http://x/a.jpg");
        EXPECT_EQ(Res().GetNetBitmap(String()), nullptr);
        Bitmap* first = Picture(100);
        ASSERT_TRUE(Res().SetNetBitmap(a, first));
        EXPECT_EQ(Res().GetNetImageMemory(), 40000u);
        // A second store of the id keeps the first picture and the count.
        EXPECT_TRUE(Res().SetNetBitmap(a, Picture(100)));
        EXPECT_EQ(Res().GetNetImageMemory(), 40000u);
        EXPECT_EQ(Res().GetNetBitmap(a), first);
        // Stored in form A, not read in form B: the next removal of unused pictures drops it.
        String b = ResManager::GenerateNetBitmapID(1, String("b"));
        Res().SetNetBitmap(b, Picture(10));
        Res().UpdateNetBitmapRefStatus();
        EXPECT_EQ(Res().GetNetBitmap(b), Res().GetNetBitmap(b));
        Res().RemoveNetBitmap(false);
        EXPECT_EQ(Res().GetNetBitmap(a), nullptr);
        EXPECT_NE(Res().GetNetBitmap(b), nullptr);
        EXPECT_EQ(Res().GetNetImageMemory(), 400u);
        // 5 MB held: the next store drops what the current form did not use...
        Res().UpdateNetBitmapRefStatus();
        for (int i = 0; i < 5; ++i) {
            Res().SetNetBitmap(ResManager::GenerateNetBitmapID(3, String(std::to_string(i).c_str())), Picture(512));
        }
        EXPECT_TRUE(Res().CheckMaxNetImageMemory());
        Res().SetNetBitmap(String("late"), Picture(1));
        EXPECT_NE(Res().GetNetBitmap(ResManager::GenerateNetBitmapID(3, String("4"))), nullptr);
        EXPECT_EQ(Res().GetNetBitmap(b), nullptr);
        // ...and a form switch over budget drops everything.
        Res().UpdateNetBitmapRefStatus();
        if (Res().CheckMaxNetImageMemory()) {
            Res().RemoveNetBitmap(true);
        }
        EXPECT_EQ(Res().GetNetImageMemory(), 0u);
        EXPECT_EQ(Res().GetNetBitmap(String("late")), nullptr);
    });
}

TEST_F(Resources, PicturesTurnUprightByTheirOrientation)
{
    // 4 x 2: the pixel of row r and column k holds 10 r + k.
    std::uint32_t pixels[8];
    for (int i = 0; i < 8; ++i) {
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>((i / 4) * 10 + i % 4);
    }
    struct Case {
        int orientation;
        int width, height;
        std::vector<int> rows;  // the new picture's pixels, row by row
    };
    const Case cases[] = {
        {2, 4, 2, {3, 2, 1, 0, 13, 12, 11, 10}}, {3, 4, 2, {13, 12, 11, 10, 3, 2, 1, 0}},
        {4, 4, 2, {10, 11, 12, 13, 0, 1, 2, 3}}, {5, 2, 4, {0, 10, 1, 11, 2, 12, 3, 13}},
        {6, 2, 4, {10, 0, 11, 1, 12, 2, 13, 3}}, {7, 2, 4, {13, 3, 12, 2, 11, 1, 10, 0}},
        {8, 2, 4, {3, 13, 2, 12, 1, 11, 0, 10}},
    };
    host.Call([&] {
        Bitmap source;
        ASSERT_FALSE(IsFailed(source.ConstructFromArgb(4, 2, pixels, Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888)));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.orientation);
            std::unique_ptr<Bitmap> turned(Res().CreateRotatedBitmap(&source, c.orientation));
            ASSERT_NE(turned, nullptr);
            ASSERT_EQ(turned->GetWidth(), c.width);
            ASSERT_EQ(turned->GetHeight(), c.height);
            Kwd::Graphics::BufferInfo info;
            ASSERT_FALSE(IsFailed(turned->Lock(info)));
            std::vector<int> got;
            for (int r = 0; r < info.height; ++r) {
                for (int k = 0; k < info.width; ++k) {
                    std::uint32_t word = 0;
                    std::memcpy(&word, static_cast<const char*>(info.pPixels) + r * info.pitch + k * 4, 4);
                    got.push_back(static_cast<int>(word & 0xFF));
                }
            }
            turned->Unlock();
            EXPECT_EQ(got, c.rows);
        }
        EXPECT_EQ(Res().CreateRotatedBitmap(&source, 1), nullptr);
        EXPECT_EQ(Res().CreateRotatedBitmap(&source, 9), nullptr);
        EXPECT_EQ(Res().CreateEmptyBitmap(4, 4, 4), nullptr);
        std::unique_ptr<Bitmap> empty(Res().CreateEmptyBitmap(4, 4, 1));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->GetPixelColorFormat(), Kwd::Graphics::BITMAP_PIXEL_FORMAT_RGB565);
    });
}

TEST_F(Resources, FittingKeepsProportionsOnlyWhenAsked)
{
    host.Call([this] {
        Bitmap wide;
        wide.Construct(Kwd::Graphics::Dimension(200, 100), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        Bitmap square;
        square.Construct(Kwd::Graphics::Dimension(100, 100), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        Kwd::Graphics::Color black(0, 0, 0);
        struct Case {
            Bitmap* source;
            int w, h;
            bool fit, fill;
            int gotW, gotH;
        };
        const Case cases[] = {{&wide, 100, 100, true, true, 100, 100},
                              {&wide, 100, 100, true, false, 100, 50},
                              {&wide, 100, 100, false, false, 100, 100},
                              {&square, 50, 50, true, false, 50, 50},
                              {&wide, 480, 480, true, true, 480, 480}};
        for (const Case& c : cases) {
            std::unique_ptr<Bitmap> fitted(Res().CreateResizedBitmap(c.source, c.w, c.h, c.fit, c.fill, black));
            ASSERT_NE(fitted, nullptr);
            EXPECT_EQ(fitted->GetWidth(), c.gotW);
            EXPECT_EQ(fitted->GetHeight(), c.gotH);
        }
        EXPECT_EQ(Res().CreateResizedBitmap(nullptr, 10, 10, true, true, black), nullptr);
    });
}

TEST_F(Resources, CropsTakeThePicturesCentre)
{
    host.Call([this] {
        // 300 x 200: its left 50 columns red, the rest blue.
        std::vector<std::uint32_t> argb(300 * 200);
        for (int i = 0; i < 300 * 200; ++i) {
            argb[static_cast<std::size_t>(i)] = i % 300 < 50 ? 0xFFFF0000u : 0xFF0000FFu;
        }
        Bitmap picture;
        picture.ConstructFromArgb(300, 200, argb.data(), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        ASSERT_TRUE(Res().SaveBitmap(&picture, Kwd::Media::IMG_FORMAT_PNG, String("/Home/wide.png"), true));
        EXPECT_FALSE(Res().SaveBitmap(nullptr, Kwd::Media::IMG_FORMAT_PNG, String("/Home/none.png"), true));
        std::unique_ptr<Bitmap> square(Res().CreateSquareClippedBitmap(String("/Home/wide.png"), 0, 0));
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->GetWidth(), 200);
        EXPECT_EQ(square->GetHeight(), 200);
        // Taken from x = 50: no red column is left.
        Kwd::Graphics::BufferInfo info;
        ASSERT_FALSE(IsFailed(square->Lock(info)));
        std::uint32_t first = 0;
        std::memcpy(&first, info.pPixels, 4);
        square->Unlock();
        EXPECT_EQ(first & 0x00FFFFFFu, 0x0000FFu);
        std::unique_ptr<Bitmap> scaled(Res().CreateSquareClippedBitmap(String("/Home/wide.png"), 64, 0));
        ASSERT_NE(scaled, nullptr);
        EXPECT_EQ(scaled->GetWidth(), 64);
        std::unique_ptr<Bitmap> ratio(Res().CreateAspectRatioClippedBitmap(String("/Home/wide.png"), 16, 9, 0));
        ASSERT_NE(ratio, nullptr);
        EXPECT_EQ(ratio->GetWidth(), 16);
        EXPECT_EQ(ratio->GetHeight(), 9);
        EXPECT_EQ(Res().CreateSquareClippedBitmap(String("/Home/missing.png"), 0, 0), nullptr);
    });
}
