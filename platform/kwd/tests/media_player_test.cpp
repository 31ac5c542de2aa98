#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kwd/content.h"
#include "kwd/host/media.h"
#include "kwd/media/player.h"
#include "kwd/system/info.h"
#include "kwdhost/host.h"
#include "tools_common/run_command.h"

using namespace Kwd;
using namespace Kwd::Media;
using namespace Kwd::Content;
using Kwd::Base::String;

namespace {

// One frame of a 44.1 kHz MP3: what two readers of its length may differ by.
constexpr long kFrameMs = 27;

// A clip as mutagen reads it back.
struct Clip {
    long lengthMs;
    std::string title;
    std::string artist;
    std::string album;
};

// The MP3s made once for the whole program by sox, lame and mutagen.
class Clips {
public:
    static const Clips& Get()
    {
        static Clips clips;
        return clips;
    }
    const std::string& Folder() const { return folder_; }
    const Clip& At(const std::string& name) const { return clips_.at(name); }
    bool Made() const { return !clips_.empty(); }

private:
    Clips()
    {
        char pattern[] = "/tmp/kwd-clips-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr)
            return;
        folder_ = made;
        auto outcome = vorn::tools::run_command("/usr/bin/python3 " + vorn::tools::shell_quoted(KWD_AUDIO_FIXTURE) +
                                                " " + vorn::tools::shell_quoted(folder_));
        std::istringstream lines(outcome.out);
        std::string line;
        while (outcome.exit_code == 0 && std::getline(lines, line)) {
            std::vector<std::string> f;
            std::istringstream fields(line);
            for (std::string field; std::getline(fields, field, '\t');) {
                f.push_back(field);
            }
            f.resize(5);
            clips_[f[0]] = {std::atol(f[1].c_str()), f[2], f[3], f[4]};
        }
    }
    // The clips take some 24 MB: a run leaves none of them behind.
    ~Clips()
    {
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }
    std::string folder_;
    std::map<std::string, Clip> clips_;
};

// A device with the clips under /Media/Music.
class MediaTest : public testing::Test {
protected:
    MediaTest()
    {
        std::filesystem::create_directories(host.HostPath("/Media/Music"));
        for (const char* name : {"short", "long", "bare"}) {
            std::filesystem::copy_file(Clips::Get().Folder() + "/" + name + ".mp3",
                                       host.HostPath(std::string("/Media/Music/") + name + ".mp3"));
        }
    }
    void SetUp() override { ASSERT_TRUE(Clips::Get().Made()) << "sox, lame or python3-mutagen missing"; }

    kwdhost::Host host;
};

struct Events : IPlayerEventListener {
    void OnPlayerOpened(result r) override { seen.push_back(std::string("opened ") + GetErrorMessage(r)); }
    void OnPlayerEndOfClip() override { seen.push_back("end"); }
    void OnPlayerSeekCompleted(result r) override { seen.push_back(std::string("seeked ") + GetErrorMessage(r)); }
    void OnPlayerBuffering(int) override { seen.push_back("buffering"); }
    void OnPlayerErrorOccurred(PlayerErrorReason) override { seen.push_back("error"); }
    void OnPlayerInterrupted() override { seen.push_back("interrupted"); }
    void OnPlayerReleased() override { seen.push_back("released"); }
    std::vector<std::string> seen;
};

}  // namespace

TEST_F(MediaTest, ClipsOpenAsynchronouslyAndPlayPauseSeekAndEndOnTheClock)
{
    for (const char* name : {"short", "long"}) {
        Events events;
        Player player;
        long length = Clips::Get().At(name).lengthMs;
        host.Call([&] {
            ASSERT_EQ(player.Construct(events), E_SUCCESS);
            ASSERT_EQ(player.OpenFile(String((std::string("/Media/Music/") + name + ".mp3").c_str()), true), E_SUCCESS);
            EXPECT_EQ(player.GetState(), PLAYER_STATE_OPENING);
            EXPECT_TRUE(events.seen.empty());
        });
        ASSERT_TRUE(host.RunUntilIdle());
        ASSERT_EQ(events.seen, std::vector<std::string>{"opened E_SUCCESS"}) << name;
        long duration = player.GetDuration();
        EXPECT_NEAR(duration, length, kFrameMs) << name;

        host.Call([&] { ASSERT_EQ(player.Play(), E_SUCCESS); });
        ASSERT_TRUE(host.Advance(1000));
        EXPECT_EQ(player.GetPosition(), 1000);
        host.Call([&] { ASSERT_EQ(player.Pause(), E_SUCCESS); });
        ASSERT_TRUE(host.Advance(5000));
        EXPECT_EQ(player.GetPosition(), 1000);  // a paused clip stands still
        EXPECT_EQ(player.GetState(), PLAYER_STATE_PAUSED);
        host.Call([&] {
            EXPECT_EQ(player.SeekTo(duration + 1), E_OUT_OF_RANGE);
            EXPECT_EQ(player.SeekTo(-1), E_OUT_OF_RANGE);
            ASSERT_EQ(player.SeekTo(duration - 500), E_SUCCESS);
            ASSERT_EQ(player.Play(), E_SUCCESS);
        });
        ASSERT_TRUE(host.Advance(499));
        EXPECT_EQ(player.GetState(), PLAYER_STATE_PLAYING);
        EXPECT_EQ(events.seen.back(), "seeked E_SUCCESS");
        ASSERT_TRUE(host.Advance(1));
        EXPECT_EQ(player.GetState(), PLAYER_STATE_ENDOFCLIP);
        EXPECT_EQ(player.GetPosition(), duration);
        EXPECT_EQ(events.seen.back(), "end");

        // Played again from the end, it starts over; stopped, it goes back to the start.
        host.Call([&] { ASSERT_EQ(player.Play(), E_SUCCESS); });
        ASSERT_TRUE(host.Advance(250));
        EXPECT_EQ(player.GetPosition(), 250);
        host.Call([&] {
            ASSERT_EQ(player.Stop(), E_SUCCESS);
            EXPECT_EQ(player.GetPosition(), 0);
            ASSERT_EQ(player.Close(), E_SUCCESS);
            EXPECT_EQ(player.GetDuration(), 0);
        });
    }
}

TEST_F(MediaTest, ALoopingClipStartsOverInsteadOfEnding)
{
    Events events;
    Player player;
    host.Call([&] {
        ASSERT_EQ(player.Construct(events), E_SUCCESS);
        ASSERT_EQ(player.OpenFile(String(L"/Media/Music/short.mp3")), E_SUCCESS);
        EXPECT_EQ(player.GetState(), PLAYER_STATE_OPENED);
        ASSERT_EQ(player.SetLooping(true), E_SUCCESS);
        ASSERT_EQ(player.Play(), E_SUCCESS);
    });
    long duration = player.GetDuration();
    ASSERT_TRUE(host.Advance(2 * duration + 100));
    EXPECT_EQ(player.GetState(), PLAYER_STATE_PLAYING);
    EXPECT_EQ(player.GetPosition(), 100);
    EXPECT_TRUE(events.seen.empty());
}

TEST_F(MediaTest, MissingUnplayableAndOutsideFilesAreRefusedAtTheOpen)
{
    std::filesystem::create_directories(host.HostPath("/Media/Bad"));
    std::ofstream(host.HostPath("/Media/Bad/text.mp3")) << "not a song at all";
    std::ofstream(host.HostPath("/Media/Bad/empty.mp3"));
    std::filesystem::create_directories(host.HostPath("/Media/Bad/folder.mp3"));
    std::filesystem::create_symlink(Clips::Get().Folder() + "/short.mp3", host.HostPath("/Media/Bad/out.mp3"));
    struct Case {
        const wchar_t* path;
        result expected;
    };
    Events events;
    Player player;
    host.Call([&] {
        ASSERT_EQ(player.Construct(events), E_SUCCESS);
        for (bool async : {false, true}) {
            for (Case c :
                 {Case{L"/Media/Music/none.mp3", E_FILE_NOT_FOUND}, Case{L"/Media/Bad/text.mp3", E_UNSUPPORTED_FORMAT},
                  Case{L"/Media/Bad/empty.mp3", E_UNSUPPORTED_FORMAT},
                  Case{L"/Media/Bad/folder.mp3", E_UNSUPPORTED_FORMAT}, Case{L"/Media/Bad/out.mp3", E_ILLEGAL_ACCESS},
                  Case{L"/Media/../../etc/passwd", E_ILLEGAL_ACCESS}, Case{L"relative.mp3", E_INVALID_ARG}}) {
                EXPECT_EQ(player.OpenFile(String(c.path), async), c.expected) << String(c.path).ToUtf8();
                EXPECT_EQ(player.GetState(), PLAYER_STATE_INITIALIZED);
            }
        }
        EXPECT_EQ(player.Play(), E_INVALID_STATE);
        EXPECT_EQ(player.Pause(), E_INVALID_STATE);
        EXPECT_EQ(player.Stop(), E_INVALID_STATE);
        EXPECT_EQ(player.SeekTo(0), E_INVALID_STATE);
        EXPECT_EQ(player.Close(), E_INVALID_STATE);
        EXPECT_EQ(player.SetVolume(101), E_OUT_OF_RANGE);
        EXPECT_EQ(player.SetVolume(-1), E_OUT_OF_RANGE);
        EXPECT_EQ(player.SetVolume(100), E_SUCCESS);
        EXPECT_EQ(player.GetVolume(), 100);
        ASSERT_EQ(player.OpenFile(String(L"/Media/Music/short.mp3")), E_SUCCESS);
        EXPECT_EQ(player.OpenFile(String(L"/Media/Music/short.mp3")), E_INVALID_STATE);
        EXPECT_EQ(player.Pause(), E_INVALID_STATE);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_TRUE(events.seen.empty());
    Player unconstructed;
    EXPECT_EQ(unconstructed.OpenFile(String(L"/Media/Music/short.mp3")), E_INVALID_STATE);
    EXPECT_EQ(unconstructed.Construct(events), E_INVALID_STATE);  // no loop on the test's thread
}

TEST_F(MediaTest, AnInterruptionPausesAndItsEndIsTold)
{
    Events events;
    auto* player = new Player();
    host.Call([&] {
        ASSERT_EQ(player->Construct(events), E_SUCCESS);
        ASSERT_EQ(player->OpenFile(String(L"/Media/Music/long.mp3")), E_SUCCESS);
        ASSERT_EQ(player->Play(), E_SUCCESS);
    });
    ASSERT_TRUE(host.Advance(2000));
    Host::InterruptMedia();
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(player->GetState(), PLAYER_STATE_PAUSED);
    ASSERT_TRUE(host.Advance(120000));  // past its end: a paused clip does not end
    EXPECT_EQ(player->GetPosition(), 2000);
    Host::ReleaseMedia();
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(events.seen, (std::vector<std::string>{"interrupted", "released"}));
    // A player deleted while playing hears nothing more, its end included.
    host.Call([&] {
        ASSERT_EQ(player->Play(), E_SUCCESS);
        delete player;
    });
    Host::InterruptMedia();
    ASSERT_TRUE(host.Advance(120000));
    EXPECT_EQ(events.seen.size(), 2u);
}

TEST_F(MediaTest, ContentSearchAndMetadataGiveWhatMutagenReads)
{
    std::unique_ptr<AudioMetadata> meta(ContentManagerUtil::GetAudioMetaN(String(L"/Media/Music/short.mp3")));
    ASSERT_TRUE(meta);
    const Clip& clip = Clips::Get().At("short");
    EXPECT_EQ(meta->GetTitle().ToUtf8(), clip.title);
    EXPECT_EQ(meta->GetArtist().ToUtf8(), clip.artist);
    EXPECT_EQ(meta->GetAlbumName().ToUtf8(), clip.album);
    EXPECT_NEAR(meta->GetDuration(), clip.lengthMs, kFrameMs);
    EXPECT_NEAR(meta->GetBitrate(), 128000, 2000);  // an average over the frames
    EXPECT_EQ(meta->GetFrequency(), 44100);
    std::unique_ptr<Graphics::Bitmap> art(meta->GetThumbnailN());
    ASSERT_TRUE(art);
    EXPECT_EQ(art->GetWidth(), 60);
    EXPECT_EQ(art->GetHeight(), 40);
    std::unique_ptr<AudioMetadata> bare(ContentManagerUtil::GetAudioMetaN(String(L"/Media/Music/bare.mp3")));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetTitle(), String());
    EXPECT_EQ(bare->GetThumbnailN(), nullptr);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
    EXPECT_EQ(ContentManagerUtil::GetAudioMetaN(String(L"/Media/Music/none.mp3")), nullptr);
    EXPECT_EQ(GetLastResult(), E_FILE_NOT_FOUND);

    // A copy on the memory card is found too; a file that is no MP3 is not.
    std::filesystem::create_directories(host.HostPath("/Storagecard/Sounds"));
    std::filesystem::copy_file(Clips::Get().Folder() + "/long.mp3", host.HostPath("/Storagecard/Sounds/b-long.mp3"));
    std::ofstream(host.HostPath("/Media/Music/fake.mp3")) << "noise";
    ContentSearch search;
    int pages = 0;
    int total = 0;
    EXPECT_EQ(search.SearchN(1, 20, pages, total, String(), String(L"Title"), SORT_ORDER_NONE), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
    EXPECT_EQ(search.Construct(CONTENT_TYPE_IMAGE), E_UNSUPPORTED_OPERATION);
    ASSERT_EQ(search.Construct(CONTENT_TYPE_AUDIO), E_SUCCESS);
    auto paths = [&](int page, int count, const wchar_t* column, SortOrder order) {
        std::vector<std::string> found;
        Base::Collection::IList* list = search.SearchN(page, count, pages, total, String(), String(column), order);
        if (list == nullptr) {
            return std::vector<std::string>{GetErrorMessage(GetLastResult())};
        }
        for (int i = 0; i < list->GetCount(); ++i) {
            found.push_back(
                static_cast<ContentSearchResult*>(list->GetAt(i))->GetContentInfo()->GetContentPath().ToUtf8());
        }
        list->RemoveAll(true);
        delete list;
        return found;
    };
    // By title: "" (bare), "Long Hum", "Long Hum" (the card's copy, later by path), "Morning Tone".
    EXPECT_EQ(
        paths(1, 3, L"Title", SORT_ORDER_NONE),
        (std::vector<std::string>{"/Media/Music/bare.mp3", "/Media/Music/long.mp3", "/Storagecard/Sounds/b-long.mp3"}));
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(paths(2, 3, L"Title", SORT_ORDER_NONE), std::vector<std::string>{"/Media/Music/short.mp3"});
    EXPECT_EQ(paths(3, 3, L"Title", SORT_ORDER_NONE), std::vector<std::string>{});
    EXPECT_EQ(paths(1, 1, L"Duration", SORT_ORDER_DESCENDING), std::vector<std::string>{"/Media/Music/long.mp3"});
    EXPECT_EQ(paths(1, 1, L"ContentFileName", SORT_ORDER_ASCENDING),
              std::vector<std::string>{"/Storagecard/Sounds/b-long.mp3"});
    EXPECT_EQ(paths(0, 3, L"Title", SORT_ORDER_NONE), std::vector<std::string>{"E_INVALID_ARG"});
    EXPECT_EQ(paths(1, 0, L"Title", SORT_ORDER_NONE), std::vector<std::string>{"E_INVALID_ARG"});
    EXPECT_EQ(paths(1, 3, L"Title; DROP TABLE", SORT_ORDER_NONE), std::vector<std::string>{"E_INVALID_ARG"});
    EXPECT_EQ(search.SearchN(1, 3, pages, total, String(L"Artist = 'x'"), String(L"Title"), SORT_ORDER_NONE), nullptr);
    EXPECT_EQ(GetLastResult(), E_UNSUPPORTED_OPERATION);
}

TEST_F(MediaTest, AnInfoFrameThatOvercountsIsNotBelieved)
{
    // The encoder's info frame claims four billion frames: the length is the frames' own.
    std::string path = host.HostPath("/Media/Music/short.mp3");
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    std::size_t info = bytes.find("Info");
    if (info == std::string::npos) {
        info = bytes.find("Xing");
    }
    ASSERT_NE(info, std::string::npos);
    file.seekp(static_cast<std::streamoff>(info + 8));
    file.write("\xff\xff\xff\xff", 4);
    file.close();
    std::unique_ptr<AudioMetadata> meta(ContentManagerUtil::GetAudioMetaN(String(L"/Media/Music/short.mp3")));
    ASSERT_TRUE(meta);
    EXPECT_GT(meta->GetDuration(), 0);
    EXPECT_LT(meta->GetDuration(), 4000);
}

TEST(MediaVolume, TheMediaVolumeStaysWithinItsBounds)
{
    kwdhost::Host host("[system]\nMaxMediaSoundVolume=7\n");
    int volume = -1;
    EXPECT_EQ(System::SettingInfo::GetValue(String(L"MediaSoundVolume"), volume), E_SUCCESS);
    EXPECT_EQ(volume, 9);
    EXPECT_EQ(System::SettingInfo::SetVolume(String(L"MediaSoundVolume"), 8), E_OUT_OF_RANGE);
    EXPECT_EQ(System::SettingInfo::SetVolume(String(L"MediaSoundVolume"), -1), E_OUT_OF_RANGE);
    EXPECT_EQ(System::SettingInfo::SetVolume(String(L"RingtoneVolume"), 3), E_INVALID_ARG);
    EXPECT_EQ(System::SettingInfo::SetVolume(String(L"MediaSoundVolume"), 7), E_SUCCESS);
    EXPECT_EQ(System::SettingInfo::GetValue(String(L"MediaSoundVolume"), volume), E_SUCCESS);
    EXPECT_EQ(volume, 7);
}
