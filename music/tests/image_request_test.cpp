#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "kwd/media/image.h"
#include "music/data/data_manager.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music_harness.h"

using Kwd::Base::String;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A 1 x 1 GIF, as small as the format allows.
const char kGif[] =
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
    "D\x01\x00;";

class Covers : public MusicHarness {
public:
    Covers()
    {
        OnUi([] {
            ResManager::Create();
            // A 200 x 100 picture as PNG and JPEG, by the platform's encoder.
            Kwd::Graphics::Bitmap picture;
            picture.Construct(Kwd::Graphics::Dimension(200, 100), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
            Kwd::Media::Image codec;
            codec.Construct();
            codec.EncodeToFile(picture, Kwd::Media::IMG_FORMAT_PNG, String("/Home/c.png"), true);
            codec.EncodeToFile(picture, Kwd::Media::IMG_FORMAT_JPG, String("/Home/c.jpg"), true);
            auto* album = new Album();
            album->strId = String("r1");
            DataManager::ms_this->AddAlbum(album);
            auto* track = new Track();
            track->strId = String("t1");
            DataManager::ms_this->AddTrack(track);
        });
        std::ofstream(HostPath("/Home/c.gif"), std::ios::binary).write(kGif, sizeof kGif - 1);
        std::ofstream(HostPath("/Home/bad.png")) << "these bytes are no picture";
    }
    ~Covers()
    {
        OnUi([] { ResManager::Destroy(); });
    }
    // Fetches `served` as `path` for an image type; the bitmap's size, or the error heard.
    std::string Fetch(int type, const std::string& path, const std::string& served, const char* owner = "r1")
    {
        fixture.Script(path, json{{"kind", "file"}, {"path", HostPath(served)}});
        std::size_t before = recorder.Events().size();
        String url((Base() + path).c_str());
        OnUi([&] { RequestManager::ms_this->RequestImage(ImageType(type), String(owner), url, false, 0); });
        host.WaitFor([&] { return recorder.Events().size() > before; });
        std::string heard = recorder.Events().back().line;
        if (heard != "completed 1") {
            return heard;
        }
        std::string size;
        OnUi([&] {
            Kwd::Graphics::Bitmap* bitmap =
                ResManager::ms_this->GetNetBitmap(ResManager::GenerateNetBitmapID(type, url));
            size = bitmap != nullptr ? std::to_string(bitmap->GetWidth()) + "x" + std::to_string(bitmap->GetHeight())
                                     : "none";
        });
        return size;
    }
};

}  // namespace

TEST(ImageRequests, CoversDecodeAtTheirTypesSize)
{
    struct Case {
        int type;
        const char* path;
        const char* served;
        const char* result;
    };
    const Case cases[] = {
        {3, "/img/a.png", "/Home/c.png", "480x480"},    {6, "/img/a.JPG", "/Home/c.jpg", "480x480"},
        {9, "/img/a.jpeg", "/Home/c.jpg", "480x480"},   {12, "/img/a.gif", "/Home/c.gif", "480x480"},
        {5, "/img/b.png", "/Home/c.png", "200x100"},    {1, "/img/c.gif", "/Home/c.gif", "1x1"},
        {3, "/img/a.webp", "/Home/c.png", "error 1 2"}, {3, "/img/bad.png", "/Home/bad.png", "error 1 2"},
        {2, "/img/a.tiff", "/Home/c.png", "error 1 2"},
    };
    Covers covers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + std::to_string(c.type));
        EXPECT_EQ(covers.Fetch(c.type, c.path, c.served), c.result);
    }
    std::string albumKey;
    covers.OnUi([&] { albumKey = DataManager::ms_this->GetAlbum(String("r1"))->strBitmapIdBig.ToUtf8(); });
    EXPECT_EQ(albumKey, "NetImage_3_" + covers.Base() + "/img/a.png");
}

TEST(ImageRequests, AHeldPictureCompletesWithoutTrafficAndTellsItsOwnerAgain)
{
    Covers covers;
    ASSERT_EQ(covers.Fetch(5, "/img/t.png", "/Home/c.png", "t1"), "200x100");
    covers.OnUi([] { DataManager::ms_this->GetTrack(String("t1"))->strBitmapIdMedium = String(); });
    ASSERT_EQ(covers.Fetch(5, "/img/t.png", "/Home/c.png", "t1"), "200x100");
    EXPECT_EQ(covers.fixture.RequestsTo("/img/t.png").size(), 1u);
    std::string key;
    covers.OnUi([&] { key = DataManager::ms_this->GetTrack(String("t1"))->strBitmapIdMedium.ToUtf8(); });
    EXPECT_EQ(key, "NetImage_5_" + covers.Base() + "/img/t.png");
    // An empty address is refused before any send.
    covers.OnUi([] { RequestManager::ms_this->RequestImage(ImageType(1), String("r1"), String(), false, 0); });
    ASSERT_TRUE(covers.host.WaitFor([&] { return covers.recorder.Lines().back() == "error 1 0"; }));
}

TEST(ImageRequests, ACachedPictureComesFromItsTypesFolderOnceTheMemoryDroppedIt)
{
    Covers covers;
    std::string folder = "/Home/Share/cache/image/big_album";
    fs::create_directories(covers.HostPath(folder));
    covers.fixture.Script("/img/big.png", json{{"kind", "file"}, {"path", covers.HostPath("/Home/c.png")}});
    String url((covers.Base() + "/img/big.png").c_str());
    auto fetch = [&] {
        std::size_t before = covers.recorder.Events().size();
        covers.OnUi([&] {
            RequestManager::ms_this->SetImageCacheDir(ImageType(3), String(folder.c_str()));
            RequestManager::ms_this->RequestImage(ImageType(3), String("r1"), url, true, 0);
        });
        covers.host.WaitFor([&] { return covers.recorder.Events().size() > before; });
        return covers.recorder.Events().back().line;
    };
    ASSERT_EQ(fetch(), "completed 1");
    EXPECT_FALSE(fs::is_empty(covers.HostPath(folder)));
    covers.OnUi([] { ResManager::ms_this->RemoveNetBitmap(true); });
    ASSERT_EQ(fetch(), "completed 1");
    EXPECT_EQ(covers.fixture.RequestsTo("/img/big.png").size(), 1u);
    bool held = false;
    covers.OnUi([&] { held = ResManager::ms_this->GetNetBitmap(ResManager::GenerateNetBitmapID(3, url)) != nullptr; });
    EXPECT_TRUE(held);
}
