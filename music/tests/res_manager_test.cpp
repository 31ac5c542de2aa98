#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
        host.Call([this] {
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
