// The player's lists: "/Home/playlist.xml" read back by Python's XML parser and by the next
// start, under a failure or a cut at each write step, and damaged files set aside; the user
// albums' naming and limits; the all-tracks index; the recently played list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "kwd/host/read_faults.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "music/player/music_player.h"
#include "music/resource/res_manager.h"
#include "testing/child_exit.h"
#include "tools_common/run_command.h"

using Kwd::Base::String;
using Kwd::Host::WriteFaults;

namespace {

StreamingMp3AddInfo ListTrack(const std::string& id, const std::string& title)
{
    StreamingMp3AddInfo info;
    info.trackId = String(id.c_str());
    info.title = String(title.c_str());
    info.artistName = String("A ]]> & <b>");
    info.albumTitle = String("  two  spaces ");
    info.albumId = String("al&<1>");
    info.imageUrl1 = String("http://i/1?a=1&b=2");
    info.imageUrl2 = String("http://i/2");
    info.imageUrl3 = String("http://i/3");
    info.currency = String("\xe2\x82\xa9");
    info.formattedPrice = String("1,200 <won>");
    info.price = 1.99f;
    return info;
}

// The play list file and the all-tracks index (IndexText) against their goldens
// playlist_NAME.xml and all_tracks_NAME.txt.
void ExpectGoldens(const std::string& file, const std::string& index, const std::string& name)
{
    const auto golden = [](const std::string& path) {
        std::ifstream in(std::string(ORVANE_GOLDEN_DIR) + "/" + path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(file, golden("playlist_" + name + ".xml"));
    EXPECT_EQ(index + "\n", golden("all_tracks_" + name + ".txt"));
}

// Every field the file keeps, list by list, in order.
std::string DumpLists(const MusicPlayer& player)
{
    std::string out;
    auto list = [&out](const Playlist& tracks) {
        for (const auto& t : tracks.tracks) {
            out += "  " + std::to_string(t->kind) + "|" + t->filePath.ToUtf8() + "|" + t->title.ToUtf8() + "|" +
                   t->artistName.ToUtf8() + "|" + t->albumTitle.ToUtf8() + "|" + t->trackId.ToUtf8() + "|" +
                   t->albumId.ToUtf8() + "|" + t->imageUrl1.ToUtf8() + "|" + t->imageUrl2.ToUtf8() + "|" +
                   t->imageUrl3.ToUtf8() + "|" + t->currency.ToUtf8() + "|" + t->formattedPrice.ToUtf8() + "|" +
                   std::to_string(t->price) + "\n";
        }
    };
    out += "recent\n";
    list(*player.GetRecentPlaylist());
    for (int a = 0; a < player.GetMyAlbumCount(); ++a) {
        out += "album " + player.GetMyAlbum(a)->name.ToUtf8() + "\n";
        list(*player.GetMyAlbum(a));
    }
    return out;
}

std::string IndexText(const AllTracksMap& map)
{
    std::string out;
    for (int g = 0; g < map.GetGroupCount(); ++g) {
        out += map.GetGroupName(g).ToUtf8() + ":";
        for (int i = 0; i < map.GetCount(g); ++i) {
            const IndexedMp3Info* e = map.GetAt(g, i);
            out += " " + e->title.ToUtf8() + "@" + std::to_string(e->albumIndex) + "." + std::to_string(e->trackIndex);
        }
        out += ";";
    }
    return out;
}

std::string Repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

class PlayerLists : public testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override
    {
        host.Call([] {
            WriteFaults::Reset();
            Kwd::Host::ReadFaults::Reset();
            MusicPlayer::Destroy();
            ResManager::Destroy();
        });
    }
    // A fresh start: the player reads the file again.
    void Start()
    {
        host.Call([] {
            MusicPlayer::Destroy();
            ResManager::Destroy();
            ResManager::Create();
            MusicPlayer::Create();
        });
    }
    MusicPlayer& P() const { return *MusicPlayer::ms_this; }
    std::string Read(const std::string& path) const
    {
        std::ifstream in(host.HostPath(path), std::ios::binary);
        return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) : "<none>";
    }
    void Write(const std::string& path, const std::string& bytes) const
    {
        std::ofstream(host.HostPath(path), std::ios::binary) << bytes;
    }
    // Albums `first` to `last` and one recently played track.
    void Fill(int first, int last)
    {
        host.Call([&] {
            P().AddStreamingMp3InfoToRecentPlaylist(ListTrack("r1", "Recent <one>"), -1);
            for (int a = first; a <= last; ++a) {
                ASSERT_TRUE(P().CreateMyAlbum(String(("Rock & <Roll> ]]> " + std::to_string(a)).c_str())));
                P().AddStreamingMp3InfoToMyAlbum(a, ListTrack("t" + std::to_string(a), "x]]>]]>y&z"), -1);
                P().AddStreamingMp3InfoToMyAlbum(a, ListTrack("u" + std::to_string(a), "  Fish &amp; \"Chips\"  "), -1);
            }
        });
    }
    std::string Dumped()
    {
        std::string out;
        host.Call([&] { out = DumpLists(P()); });
        return out;
    }
    // The lists of "/Home/playlist.xml" as Python's xml.etree reads them, dumped as DumpLists
    // dumps the player's.
    vorn::tools::CommandOutcome ParsedByPython() const
    {
        const std::string script = host.DeviceFolder() + "/playlist-check.py";
        std::ofstream(script) << "import sys,xml.etree.ElementTree as E\n"
                                 "r=E.parse(sys.argv[1]).getroot()\n"
                                 "f=['Type','PathOrUrl','Name','Artist','Album','TrackID','AlbumID','Image',"
                                 "'MiddleImage','LargeImage','PriceUnit','FormattedPrice']\n"
                                 "def l(e):\n"
                                 "  for t in e.findall('Mp3Info'):\n"
                                 "    print('  '+'|'.join(t.findtext(x) for x in f)+'|%f'%float(t.findtext('Price')))\n"
                                 "print('recent'); l(r.find('RecentPlaylist'))\n"
                                 "for a in r.findall('Playlist'):\n"
                                 "  print('album '+a.findtext('Name')); l(a)\n";
        auto parsed =
            vorn::tools::run_command("/usr/bin/python3 " + script + " " + host.HostPath("/Home/playlist.xml"));
        std::filesystem::remove(script);
        return parsed;
    }
    // Runs `work`, the step `what` names, on the UI thread of a forked child that a power cut
    // may end; its exit code, -1 when it did not exit. One still running after the children's
    // patience is killed, and the test fails naming the step.
    int InChild(const std::string& what, const std::function<void()>& work)
    {
        int code = -1;
        host.Call([&] {
            const pid_t child = fork();
            if (child == 0) {
                work();
                _exit(0);
            }
            code = child_wait::ExitCode(child, what).value_or(-1);
        });
        return code;
    }

    kwdhost::Host host{"", "orvane"};
};

}  // namespace

TEST_F(PlayerLists, TheFileParsesAsXmlAndReadsBackEqualWithMarkupInEveryText)
{
    Fill(0, 1);
    bool saved = false;
    host.Call([&] { saved = P().SavePlaylist(); });
    ASSERT_TRUE(saved);
    const std::string before = Dumped();
    const auto parsed = ParsedByPython();
    EXPECT_EQ(parsed.out, before) << parsed.err;
    EXPECT_NE(before.find("x]]>]]>y&z"), std::string::npos);
    Start();
    EXPECT_EQ(Dumped(), before);
    host.Call([&] { EXPECT_FALSE(P().WasPlaylistSetAside()); });
}

TEST_F(PlayerLists, AFailureOrACutAtEachWriteStepLeavesTheOldOrTheNewListsAtTheNextStart)
{
    Fill(0, 0);
    host.Call([&] { ASSERT_TRUE(P().SavePlaylist()); });
    const std::string oldFile = Read("/Home/playlist.xml"), oldLists = Dumped();
    Fill(1, 1);
    const std::string newLists = Dumped();
    long steps = 0;
    host.Call([&] {
        WriteFaults::Reset();
        ASSERT_TRUE(P().SavePlaylist());
        steps = WriteFaults::Steps();
    });
    ASSERT_GE(steps, 3);
    for (const bool cut : {false, true}) {
        for (long n = 1; n <= steps; ++n) {
            SCOPED_TRACE((cut ? "cut at " : "failed at ") + std::to_string(n));
            std::filesystem::remove(host.HostPath("/Home/playlist.xml.new"));
            Write("/Home/playlist.xml", oldFile);
            Start();
            ASSERT_EQ(Dumped(), oldLists);
            Fill(1, 1);
            bool saved = true;
            if (cut) {
                EXPECT_EQ(InChild("the save cut at step " + std::to_string(n),
                                  [&] {
                                      WriteFaults::CutAt(n);
                                      P().SavePlaylist();
                                  }),
                          WriteFaults::kCutExitCode);
            } else {
                host.Call([&] {
                    WriteFaults::FailAt(n);
                    saved = P().SavePlaylist();
                    WriteFaults::Reset();
                });
            }
            Start();
            const std::string now = Dumped();
            EXPECT_TRUE(now == oldLists || now == newLists) << now;
            if (!cut && saved) {
                EXPECT_EQ(now, newLists);
            }
            host.Call([&] { EXPECT_FALSE(P().WasPlaylistSetAside()); });
            // The next save works and reads back.
            host.Call([&] { EXPECT_TRUE(P().SavePlaylist()); });
            const std::string kept = Dumped();
            Start();
            EXPECT_EQ(Dumped(), kept);
        }
    }
}

// A save that failed at some step and then, before any start, a save cut at some step: the
// next start reads lists that were saved, never a mix or none.
TEST_F(PlayerLists, ACutAfterAFailedSaveLeavesListsThatWereSaved)
{
    Fill(0, 0);
    host.Call([&] { ASSERT_TRUE(P().SavePlaylist()); });
    const std::string oldFile = Read("/Home/playlist.xml"), oldLists = Dumped();
    long steps = 0;
    host.Call([&] {
        WriteFaults::Reset();
        ASSERT_TRUE(P().SavePlaylist());
        steps = WriteFaults::Steps();
    });
    for (long failed = 1; failed <= steps; ++failed) {
        for (long cut = 1; cut <= steps; ++cut) {
            SCOPED_TRACE("failed at " + std::to_string(failed) + ", cut at " + std::to_string(cut));
            std::filesystem::remove(host.HostPath("/Home/playlist.xml.new"));
            Write("/Home/playlist.xml", oldFile);
            Start();
            std::string midLists, newLists;
            host.Call([&] {
                P().CreateMyAlbum(String("Mid"));
                midLists = DumpLists(P());
                P().CreateMyAlbum(String("New"));
                newLists = DumpLists(P());
                P().DeleteMyAlbum(2);
            });
            EXPECT_EQ(
                InChild("the save failed at step " + std::to_string(failed) + " and cut at " + std::to_string(cut),
                        [&] {
                            WriteFaults::FailAt(failed);
                            P().SavePlaylist();
                            WriteFaults::Reset();
                            P().CreateMyAlbum(String("New"));
                            WriteFaults::CutAt(cut);
                            P().SavePlaylist();
                        }),
                WriteFaults::kCutExitCode);
            Start();
            const std::string now = Dumped();
            EXPECT_TRUE(now == oldLists || now == midLists || now == newLists) << now;
        }
    }
}

TEST_F(PlayerLists, AnEmptyMalformedOrUnreadableFileIsSetAsideAndNeverOverwritten)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool readFault;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"not xml", "\x01\x02 garbage", false},
        {"cut short", "<Playlists>\n\t<RecentPlaylist>\n\t\t<Name>Rec", false},
        {"another root", "<Other><Playlist><Name>x</Name></Playlist></Other>\n", false},
        {"unreadable", "<Playlists>\n</Playlists>\n", true},
        {"nested past the format",
         "<Playlists><Playlist><Mp3Info><Name><b>x</b></Name></Mp3Info></Playlist></Playlists>", false},
        {"nested to exhaust the parser", Repeated("<a>", 200000), false},
        {"a tag never closed", "<Playlists>" + Repeated("<", 100000), false},
        {"bigger than any play list", "<Playlists>" + std::string(4u << 20, ' ') + "</Playlists>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(host.HostPath(std::string("/Home/playlist.xml.damaged")));
        Write("/Home/playlist.xml", c.bytes);
        host.Call([&] {
            MusicPlayer::Destroy();
            if (c.readFault) {
                Kwd::Host::ReadFaults::FailAt(1);
            }
            MusicPlayer::Create();
            Kwd::Host::ReadFaults::Reset();
            EXPECT_TRUE(P().WasPlaylistSetAside());
            EXPECT_EQ(P().GetMyAlbumCount(), 0);
            EXPECT_TRUE(P().CreateMyAlbum(String("New")));
            EXPECT_TRUE(P().SavePlaylist());
        });
        EXPECT_EQ(Read("/Home/playlist.xml.damaged"), c.bytes);
        EXPECT_NE(Read("/Home/playlist.xml").find("<Name><![CDATA[New]]></Name>"), std::string::npos);
    }
    // When the damaged file cannot be moved aside at start, no later save replaces it until it
    // could be moved.
    std::filesystem::remove(host.HostPath(std::string("/Home/playlist.xml.damaged")));
    Write("/Home/playlist.xml", "garbage");
    host.Call([&] {
        MusicPlayer::Destroy();
        WriteFaults::FailAt(1);
        MusicPlayer::Create();
        WriteFaults::Reset();
        P().CreateMyAlbum(String("Later"));
    });
    EXPECT_EQ(Read("/Home/playlist.xml"), "garbage");
    host.Call([&] {
        WriteFaults::FailAt(1);
        EXPECT_FALSE(P().SavePlaylist());
        WriteFaults::Reset();
    });
    EXPECT_EQ(Read("/Home/playlist.xml"), "garbage");
    host.Call([&] { EXPECT_TRUE(P().SavePlaylist()); });
    EXPECT_EQ(Read("/Home/playlist.xml.damaged"), "garbage");
    Start();
    host.Call([&] { ASSERT_EQ(P().GetMyAlbumCount(), 1); });
}

// A cut left the only copy beside the file's place: it is read, and when it cannot be read it
// is kept aside like a damaged file, never replaced by empty lists.
TEST_F(PlayerLists, TheOnlyCopyLeftBesideIsTakenOrKeptAside)
{
    Fill(0, 0);
    host.Call([&] { ASSERT_TRUE(P().SavePlaylist()); });
    const std::string saved = Read("/Home/playlist.xml"), lists = Dumped();
    for (const bool readFault : {false, true}) {
        SCOPED_TRACE(readFault ? "unreadable" : "readable");
        std::filesystem::remove(host.HostPath("/Home/playlist.xml"));
        std::filesystem::remove(host.HostPath("/Home/playlist.xml.damaged"));
        Write("/Home/playlist.xml.new", saved);
        host.Call([&] {
            MusicPlayer::Destroy();
            if (readFault) {
                Kwd::Host::ReadFaults::FailAt(1);
            }
            MusicPlayer::Create();
            Kwd::Host::ReadFaults::Reset();
            EXPECT_EQ(P().WasPlaylistSetAside(), readFault);
            P().CreateMyAlbum(String("After"));
            EXPECT_TRUE(P().SavePlaylist());
        });
        if (readFault) {
            EXPECT_EQ(Read("/Home/playlist.xml.damaged"), saved);
        } else {
            Start();
            host.Call([&] { EXPECT_EQ(P().GetMyAlbumCount(), 2); });
            EXPECT_EQ(Dumped().rfind(lists, 0), 0u);
        }
    }
}

TEST_F(PlayerLists, AlbumNamesFollowTheirRules)
{
    host.Call([&] {
        MusicPlayer& p = P();
        const String playlist = p.GetNewMyAlbumName();
        ASSERT_FALSE(playlist.IsEmpty());
        EXPECT_TRUE(p.CreateMyAlbum(String("Mine")));
        EXPECT_FALSE(p.CreateMyAlbum(String("Mine")));
        EXPECT_TRUE(p.CreateMyAlbum(String("MINE")));  // another spelling is another album
        EXPECT_TRUE(p.RenameMyAlbum(0, String("Mine")));
        EXPECT_FALSE(p.RenameMyAlbum(0, String("MINE")));
        EXPECT_FALSE(p.RenameMyAlbum(7, String("Other")));
        EXPECT_TRUE(p.RenameMyAlbum(1, String("Yours")));
        EXPECT_EQ(p.GetMyAlbum(1)->name.ToUtf8(), "Yours");
        // Numbers 1 and 3 taken (in another letter case): 2 is offered.
        String one = p.GetNewMyAlbumName();
        EXPECT_TRUE(p.CreateMyAlbum(one));
        String three = one;
        three.Replace(String(L"1"), String(L"3"));
        String threeUpper;
        three.ToUpper(threeUpper);
        EXPECT_TRUE(p.CreateMyAlbum(threeUpper));
        String two = one;
        two.Replace(String(L"1"), String(L"2"));
        EXPECT_EQ(p.GetNewMyAlbumName(), two);
        EXPECT_TRUE(p.DeleteMyAlbum(0));
        EXPECT_FALSE(p.DeleteMyAlbum(9));
        EXPECT_EQ(p.GetMyAlbum(0)->name.ToUtf8(), "Yours");
    });
}

TEST_F(PlayerLists, TheAlbumsHoldAThousandTracksAndTheLimitComesFirst)
{
    host.Call([&] {
        MusicPlayer& p = P();
        p.CreateMyAlbum(String("A"));
        p.CreateMyAlbum(String("B"));
        for (int i = 0; i < MusicPlayer::kMaxMyAlbumTracks; ++i) {
            ASSERT_EQ(p.AddStreamingMp3InfoToMyAlbum(i % 2, ListTrack("n" + std::to_string(i), "t"), -1), 0) << i;
        }
        EXPECT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("new", "t"), -1), 3);
        EXPECT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("n0", "t"), -1), 3);  // held, but full first
        EXPECT_EQ(p.GetMaxIndexNum(E_PLAYLIST_TYPE_MY_ALBUM, -1), 1000);
        EXPECT_EQ(p.GetMaxIndexNum(E_PLAYLIST_TYPE_MY_ALBUM, 1), 500);
        EXPECT_EQ(p.GetMaxIndexNum(E_PLAYLIST_TYPE_MY_ALBUM, 2), 0);
        EXPECT_TRUE(p.DeleteMp3InMyAlbum(0, 0));
        EXPECT_FALSE(p.DeleteMp3InMyAlbum(0, 600));
        EXPECT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("n2", "t"), -1), 2);
        EXPECT_EQ(p.AddStreamingMp3InfoToMyAlbum(5, ListTrack("x", "t"), -1), 1);
        EXPECT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("new", "t"), -1), 0);
        EXPECT_TRUE(p.FindMp3InMyAlbum(0, String("new"), String()));
        EXPECT_FALSE(p.FindMp3InMyAlbum(0, String(), String()));
    });
}

TEST_F(PlayerLists, TheAllTracksIndexGroupsByLetterAndListsEachTrackOnce)
{
    host.Call([&] {
        MusicPlayer& p = P();
        p.CreateMyAlbum(String("One"));
        p.CreateMyAlbum(String("Two"));
        p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("b", "beta"), -1);
        p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("A", "Apple"), -1);
        p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("a", "alpha"), -1);
        p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("9", "9 lives"), -1);
        p.AddStreamingMp3InfoToMyAlbum(1, ListTrack("b", "beta"), -1);  // the same track again
        const AllTracksMap& map = *p.GetAllTrackMap();
        EXPECT_EQ(IndexText(map), "9: 9 lives@0.3;A: alpha@0.2 Apple@0.1;B: beta@0.0;");
        EXPECT_EQ(map.GetCount(), 4);
        EXPECT_EQ(map.GetAt(2)->title.ToUtf8(), "Apple");
        EXPECT_EQ(p.GetMaxIndexNum(E_PLAYLIST_TYPE_ALL_TRACKS, 0), 4);
        // The rebuilt index is the one built track by track.
        const std::string built = IndexText(map);
        EXPECT_TRUE(p.UpdateAllTracksMap());
        EXPECT_EQ(IndexText(map), built);
        // beta leaves album One: still listed, now from album Two; then gone with its letter.
        EXPECT_TRUE(p.DeleteMp3InMyAlbum(0, 0));
        EXPECT_EQ(IndexText(map), "9: 9 lives@0.2;A: alpha@0.1 Apple@0.0;B: beta@1.0;");
        EXPECT_TRUE(p.DeleteMyAlbum(0));
        EXPECT_EQ(IndexText(map), "B: beta@0.0;");
        EXPECT_TRUE(p.DeleteMp3InMyAlbum(0, 0));
        EXPECT_EQ(IndexText(map), "");
        EXPECT_TRUE(p.UpdateAllTracksMap());
    });
}

TEST_F(PlayerLists, TheRecentListKeepsFiftyDistinctTracksNewestFirst)
{
    host.Call([&] {
        MusicPlayer& p = P();
        for (int i = 1; i <= 51; ++i) {
            p.AddStreamingMp3InfoToRecentPlaylist(ListTrack("r" + std::to_string(i), "t"), -1);
        }
        ASSERT_EQ(p.GetRecentCount(), 50);
        EXPECT_EQ(p.GetRecentAt(0)->trackId.ToUtf8(), "r51");
        EXPECT_EQ(p.GetRecentAt(49)->trackId.ToUtf8(), "r2");
        p.AddStreamingMp3InfoToRecentPlaylist(ListTrack("r10", "t"), -1);
        EXPECT_EQ(p.GetRecentCount(), 50);
        EXPECT_EQ(p.GetRecentAt(0)->trackId.ToUtf8(), "r10");
        int tens = 0;
        for (int i = 0; i < p.GetRecentCount(); ++i) {
            tens += p.GetRecentAt(i)->trackId.ToUtf8() == "r10";
        }
        EXPECT_EQ(tens, 1);
        EXPECT_FALSE(p.AddLocalMp3InfoToRecentPlaylist(String(), -1));
        EXPECT_FALSE(p.AddLocalMp3InfoToRecentPlaylist(String("/Media/Sounds/none.mp3"), -1));
        EXPECT_EQ(p.GetRecentCount(), 50);
    });
}

TEST_F(PlayerLists, DeletingAnAlbumKeepsThePlayingOneOrLeavesNothingCurrent)
{
    host.Call([&] {
        MusicPlayer& p = P();
        for (const char* name : {"A", "B", "C"}) {
            p.CreateMyAlbum(String(name));
            p.AddStreamingMp3InfoToMyAlbum(p.GetMyAlbumCount() - 1, ListTrack(name, name), -1);
        }
        p.m_playlistType = E_PLAYLIST_TYPE_MY_ALBUM;
        p.m_myAlbumIndex = 1;
        p.m_nowIndex = 0;
        EXPECT_TRUE(p.DeleteMyAlbum(0));  // an album before: the same one plays
        EXPECT_EQ(p.m_myAlbumIndex, 0);
        EXPECT_EQ(p.GetNowMp3Title().ToUtf8(), "B");
        EXPECT_TRUE(p.DeleteMyAlbum(0));  // the playing one: nothing of C becomes current
        EXPECT_EQ(p.GetNowMP3Info(), nullptr);
        EXPECT_FALSE(p.Play());
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_STOPPED);
    });
}

TEST_F(PlayerLists, AFileFromElsewhereGetsNoMoreThanTheListsHold)
{
    std::string file = "<Playlists>\n<RecentPlaylist><Name>r</Name>\n";
    auto track = [](int i) {
        return "<Mp3Info><Type>1</Type><Name>t" + std::to_string(i) + "</Name><TrackID>id" + std::to_string(i) +
               "</TrackID></Mp3Info>\n";
    };
    for (int i = 0; i < 60; ++i) {
        file += track(i);
    }
    file += "</RecentPlaylist>\n<Playlist><Name>big</Name>\n";
    for (int i = 0; i < 1200; ++i) {
        file += track(i);
    }
    file += "</Playlist>\n<Playlist><Name>more</Name>\n" + track(5000) + "</Playlist>\n</Playlists>\n";
    Write("/Home/playlist.xml", file);
    Start();
    host.Call([&] {
        EXPECT_EQ(P().GetRecentCount(), MusicPlayer::kMaxRecentTracks);
        EXPECT_EQ(P().GetMyAlbumMp3Count(), MusicPlayer::kMaxMyAlbumTracks);
        ASSERT_EQ(P().GetMyAlbumCount(), 2);
        EXPECT_EQ(P().GetMyAlbum(1)->GetCount(), 0);
        EXPECT_EQ(P().GetAllTrackMap()->GetCount(), MusicPlayer::kMaxMyAlbumTracks);
    });
}

TEST_F(PlayerLists, ATrackPutBeforeOthersKeepsTheIndexNamingTheRightTracks)
{
    host.Call([&] {
        MusicPlayer& p = P();
        p.CreateMyAlbum(String("One"));
        p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("b", "beta"), -1);
        p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("c", "gamma"), -1);
        p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("a", "alpha"), 0);
        p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("d", "delta"), 2);
        const AllTracksMap& map = *p.GetAllTrackMap();
        ASSERT_EQ(map.GetCount(), 4);
        for (int i = 0; i < map.GetCount(); ++i) {
            const IndexedMp3Info* entry = map.GetAt(i);
            const MP3Info* track = p.GetMyAlbumMP3Info(entry->albumIndex, entry->trackIndex);
            ASSERT_NE(track, nullptr) << i;
            EXPECT_EQ(track->title, entry->title) << i;
        }
        // Playing from the index: deleting a track before the current one keeps it current.
        p.m_playlistType = E_PLAYLIST_TYPE_ALL_TRACKS;
        p.m_nowIndex = 3;                         // gamma
        EXPECT_TRUE(p.DeleteMp3InMyAlbum(0, 0));  // alpha
        EXPECT_EQ(p.GetNowMp3Title().ToUtf8(), "gamma");
        p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("e", "epsilon"), -1);
        EXPECT_EQ(p.GetNowMp3Title().ToUtf8(), "gamma");
    });
}

TEST_F(PlayerLists, ListsTooBigToReadBackAreNotWritten)
{
    host.Call([&] { ASSERT_TRUE(P().SavePlaylist()); });
    const std::string before = Read("/Home/playlist.xml");
    host.Call([&] {
        MusicPlayer& p = P();
        p.CreateMyAlbum(String("Long"));
        const String address(std::string(1500, 'u').c_str());
        for (int i = 0; i < MusicPlayer::kMaxMyAlbumTracks; ++i) {
            StreamingMp3AddInfo info = ListTrack("l" + std::to_string(i), "t" + std::to_string(i));
            info.imageUrl1 = info.imageUrl2 = info.imageUrl3 = address;
            p.AddStreamingMp3InfoToMyAlbum(0, info, -1);
        }
        EXPECT_FALSE(p.SavePlaylist());
    });
    EXPECT_EQ(Read("/Home/playlist.xml"), before);
}

TEST_F(PlayerLists, TheAllTracksListPlaysByLetterAndKeepsItsTrackWhileTheAlbumsChange)
{
    host.Call([&] {
        MusicPlayer& p = P();
        p.CreateMyAlbum(String("One"));
        p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("b", "beta"), -1);
        p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("a", "alpha"), -1);
        p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("c", "Apple"), -1);
        EXPECT_FALSE(p.PlayAllTracks(2, 0));
        EXPECT_FALSE(p.PlayAllTracks(0, 2));
        EXPECT_TRUE(p.PlayAllTracks(0, 1));  // A: alpha, Apple
        EXPECT_EQ(p.m_nowIndex, 1);
        EXPECT_EQ(p.GetNowMp3Title().ToUtf8(), "Apple");
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_CONNECTING);
        EXPECT_EQ(p.GetMaxIndexNum(), 3);
        EXPECT_EQ(p.GetMP3Info(E_DIR_NEXT)->title.ToUtf8(), "beta");
        EXPECT_EQ(p.GetMP3Info(E_DIR_PREV)->title.ToUtf8(), "alpha");
        // A title before it: the same track stays current, one place on.
        p.AddStreamingMp3InfoToMyAlbum(0, ListTrack("0", "aardvark"), -1);
        EXPECT_EQ(p.m_nowIndex, 2);
        EXPECT_EQ(p.GetNowMp3Title().ToUtf8(), "Apple");
        EXPECT_EQ(p.GetMP3Info(E_DIR_PREV)->title.ToUtf8(), "alpha");
        // The track itself goes: stopped, the first track current.
        EXPECT_TRUE(p.DeleteMp3InMyAlbum(0, 2));
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_STOPPED);
        EXPECT_EQ(p.m_nowIndex, 0);
        EXPECT_EQ(p.GetNowMp3Title().ToUtf8(), "aardvark");
    });
}

// Every field comes back as it was saved, read by Python's XML parser and by the next start:
// plain fields (ids, image keys, prices) and the wrapped ones (names, paths), with the runs
// of blanks, the blanks at the ends and the markup that a parser could fold, cut or end on.
TEST_F(PlayerLists, EveryFieldComesBackAsSavedWhateverBlanksAndMarkupItHolds)
{
    const std::string values[] = {
        "a  b   c",    "\ttab\tin\t\tit\t",        "  leading",   "trailing  ", " ",        "\t",
        "<b>bold</b>", "fish & chips &amp; &#65;", "x]]>y]]]]>z", "]]>",        "a\t \t b",
    };
    host.Call([&] {
        ASSERT_TRUE(P().CreateMyAlbum(String("Awkward")));
        int index = 0;
        for (const std::string& value : values) {
            StreamingMp3AddInfo info;
            info.trackId = String((value + std::to_string(index)).c_str());  // unique: no track twice
            info.title = info.artistName = info.albumTitle = info.albumId = info.imageUrl1 = info.imageUrl2 =
                info.imageUrl3 = info.currency = info.formattedPrice = String(value.c_str());
            info.price = 0.5f;
            ASSERT_EQ(P().AddStreamingMp3InfoToMyAlbum(0, info, -1), 0);
            P().GetMyAlbumMP3Info(0, index)->filePath = String(value.c_str());
            ++index;
        }
        ASSERT_TRUE(P().SavePlaylist());
    });
    const std::string before = Dumped();
    const auto parsed = ParsedByPython();
    EXPECT_EQ(parsed.out, before) << parsed.err << Read("/Home/playlist.xml");
    for (const std::string& value : values) {
        EXPECT_NE(before.find("|" + value + "|" + value + "|"), std::string::npos) << "[" << value << "]";
    }
    Start();
    EXPECT_EQ(Dumped(), before);
}

// The file's bytes and the all-tracks order for texts that conversions and case folding could
// change: markup, section ends, characters XML cannot carry, invalid UTF-8, characters outside
// the first plane, letters whose case changes their length or differs by language. Both are
// kept as goldens: files already on phones are read back as these bytes, and users know
// their tracks in this order.
TEST_F(PlayerLists, TheFileBytesAndTheTracksOrderAreKeptForTrickyTitles)
{
    const std::string titles[] = {
        "x]]>]]>y&z",
        "]]]]>>",
        "a\x01"
        "b\x1f\tc\r\nd",
        "\xc3\x9cn\xc3\xaf"
        "c\xc3\xb6"
        "d\xc3\xa9",          // Ünïcödé
        "\xc3\xa9t\xc3\xa9",  // été
        "Eve",
        "eve",
        "\xc3\x89ve",                // Éve
        "\xe6\x97\xa5\xe6\x9c\xac",  // 日本
        "\xf0\x9f\x98\x80 smile",    // a character outside the first plane
        "stra\xc3\x9f"
        "e",                                                         // straße
        "\xc4\xb0stanbul",                                           // İstanbul
        "\xce\xa3\xce\xaf\xcf\x83\xcf\x85\xcf\x86\xce\xbf\xcf\x82",  // Σίσυφος
        "\xef\xbd\x81\xef\xbd\x82",                                  // ａｂ
        "bad \xff\xfe bytes",
        "  leading",
        "a",
        "A",
        "a",
        "\xc7\x85"
        "ab",  // ǅab
        "<b>&amp;</b>",
    };
    std::string index;
    host.Call([&] {
        ASSERT_TRUE(P().CreateMyAlbum(String("Tricky ]]> & \xc3\xa9")));
        int id = 0;
        for (const std::string& title : titles) {
            P().AddStreamingMp3InfoToMyAlbum(0, ListTrack("t" + std::to_string(id++), title), -1);
        }
        P().AddStreamingMp3InfoToRecentPlaylist(ListTrack("r1", titles[0]), -1);
        ASSERT_TRUE(P().SavePlaylist());
        index = IndexText(*P().GetAllTrackMap());
    });
    ExpectGoldens(Read("/Home/playlist.xml"), index, "tricky");
}

// Titles the platform's strings can hold but UTF-8 cannot: halves of UTF-16 pairs alone, in the
// wrong order or at the end, a NUL, non-characters, and a title long enough to need many
// sections. The file's bytes and the index are kept as goldens written before the file was
// built in UTF-8.
TEST_F(PlayerLists, TheFileBytesAndTheTracksOrderAreKeptForBrokenUtf16Titles)
{
    const std::u16string titles[] = {
        u"a\xD800"
        u"b",
        u"\xDC00z",
        u"\xDC00\xD800",
        u"end\xD83D",
        std::u16string(u"nul\0in", 6),
        u"\xFFFF\xFFFE",
        u"\x00C5ngstr\x00F6m",
    };
    std::u16string longTitle;
    for (int i = 0; i < 1000; ++i) {
        longTitle += u"\x03A9]]>";
    }
    std::string index;
    host.Call([&] {
        ASSERT_TRUE(P().CreateMyAlbum(String("Broken")));
        int id = 0;
        for (const std::u16string& title : titles) {
            StreamingMp3AddInfo track = ListTrack("t" + std::to_string(id++), "");
            track.title = String(title);
            P().AddStreamingMp3InfoToMyAlbum(0, track, -1);
        }
        StreamingMp3AddInfo track = ListTrack("long", "");
        track.title = String(longTitle);
        P().AddStreamingMp3InfoToMyAlbum(0, track, -1);
        ASSERT_TRUE(P().SavePlaylist());
        index = IndexText(*P().GetAllTrackMap());
    });
    ExpectGoldens(Read("/Home/playlist.xml"), index, "broken_utf16");
}
