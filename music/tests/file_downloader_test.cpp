#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <memory>
#include <vector>
#include <mutex>

#include "kwd/host/screen.h"
#include "kwd/host/write_faults.h"
#include "kwd/ui/controls/frame.h"
#include "music/data/data_manager.h"
#include "music/data/db_manager.h"
#include "music/request/file_download_request.h"
#include "music/request/file_downloader.h"
#include "music/request/request_manager.h"
#include "music/string/string_table.h"
#include "music_harness.h"
#include "testing/case_sample.h"
#include "tools_common/run_command.h"

using Kwd::Base::String;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A short MP3, and one of about 5,000,000 bytes.
const std::string& Mp3(bool large) { return large ? MakeMp3("large", 125) : MakeMp3("short", 4); }

// The SHA-256 of the file's first `bytes` bytes (all of them when negative) by OpenSSL, in hex;
// empty when the file cannot be read. In the process: a Python start a digest was most of what
// these tests spent besides the downloads.
std::string Sha256Prefix(const std::string& path, long long bytes)
{
    std::ifstream file(path, std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!fs::is_regular_file(path) || !file || digest == nullptr ||
        EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) {
        return std::string();
    }
    std::vector<char> chunk(1 << 16);
    for (long long left = bytes < 0 ? std::numeric_limits<long long>::max() : bytes; left > 0 && file;) {
        file.read(chunk.data(), static_cast<std::streamsize>(std::min<long long>(left, chunk.size())));
        EVP_DigestUpdate(digest.get(), chunk.data(), static_cast<std::size_t>(file.gcount()));
        left -= file.gcount();
    }
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (file.bad() || EVP_DigestFinal_ex(digest.get(), sum, &length) != 1) {
        return std::string();
    }
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        static const char kDigits[] = "0123456789abcdef";
        hex += kDigits[sum[i] >> 4];
        hex += kDigits[sum[i] & 15];
    }
    return hex;
}

std::string Sha256(const std::string& path) { return Sha256Prefix(path, -1); }

constexpr const char* kDownloadStrings =
    "<resources><string name=\"STR_DOWNLOADING\">Downloading</string>"
    "<string name=\"STR_DOWNLOAD_COMPLETED\">Download completed</string>"
    "<string name=\"STR_DOWNLOAD_FAILED\">Download failed</string></resources>";

class DownloaderListener : public IFileDownloaderEventListener {
public:
    void OnFileHeaderReceived(RequestData* data) override { log_.Add("header " + std::to_string(data->iTotal)); }
    void OnFileProgress(long, long, const String&) override { ++progress; }
    void OnFileDownloadCompleted(RequestData*) override { log_.Add("completed"); }
    void OnFileAborted(RequestError error, RequestData*) override { log_.Add("aborted " + std::to_string(error)); }
    std::vector<std::string> Lines() { return log_.Lines(); }
    int progress = 0;

private:
    LineLog log_;
};

struct TrackNames {
    std::string id = "t1";
    std::string artist = "Art ist";
    std::string album = "Al/bum";
    std::string title = "Ti:tle";
    int duration = 0;
};

// The music harness with the downloader's singletons, as the application sets them up.
class Downloads : public MusicHarness {
public:
    explicit Downloads(const std::string& storage = "Media=100000000\nStoragecard=100000000\n",
                       const TrackNames& names = TrackNames())
        : MusicHarness("[storage]\n" + storage), names_(names)
    {
        std::string strings = HostPath("/Res/String/values-en/strings.xml");
        fs::create_directories(fs::path(strings).parent_path());
        std::ofstream(strings) << kDownloadStrings;
        OnUi([this] {
            // A frame, so that the downloader's message boxes can be answered.
            frame_ = new Kwd::Ui::Controls::Frame();
            frame_->Construct();
            StringTable::Create();
            DBManager::Create();
            RequestManager::ms_this->AllocateRequestQueue(REQUEST_FILE_DOWNLOAD, 1);
            for (RequestType type :
                 {REQUEST_FILE_DOWNLOAD, REQUEST_TRACK2, REQUEST_PREVIEW, REQUEST_PREVIEW_DOWNLOAD}) {
                RequestManager::ms_this->SetGlobalRequest(type, true);
            }
            FileDownloader::Create();
            FileDownloader::ms_this->AddFileDownloaderEventListener(&heard);
            auto* track = new Track();
            track->strId = String(names_.id.c_str());
            track->strTitle = String(names_.title.c_str());
            track->strArtistName = String(names_.artist.c_str());
            track->strReleaseId = String("r1");
            track->iDuration = names_.duration;
            DataManager::ms_this->AddTrack(track);
            auto* album = new Album();
            album->strId = String("r1");
            album->strTitle = String(names_.album.c_str());
            DataManager::ms_this->AddAlbum(album);
            auto* bought = new PurchasedTrackInfo();
            bought->strAlbumId = String("r1");
            bought->strTrackId = String(names_.id.c_str());
            bought->strDownloadUrl = String((Base() + "/files/track.mp3").c_str());
            bought->iBitRate = 320;
            bought->iRemainingDownloads = 3;
            bought->strFileFormat = String("MP3");
            DataManager::ms_this->AddTrackToPurchasedList(bought);
            auto* boughtAlbum = new PurchasedAlbumInfo();
            boughtAlbum->strAlbumId = String("r1");
            DataManager::ms_this->AddAlbumToPurchasedList(boughtAlbum);
        });
    }
    ~Downloads()
    {
        OnUi([] {
            FileDownloader::Destroy();
            DBManager::Destroy();
            StringTable::Destroy();
        });
        OnUi([this] { delete frame_; });
    }

    // How the test answers the message boxes the downloader shows.
    enum class Answer { Back, Yes };

    void Serve(const json& answers) { fixture.Script("/files/track.mp3", answers); }
    // Starts the track's download and waits for its end, answering each message box the
    // downloader puts on the screen (and only those: a slow transfer is no box).
    std::string Download(std::size_t events = 1, Answer answer = Answer::Back)
    {
        std::size_t before = Ends().size();
        auto ended = [&] { return Ends().size() >= before + events; };
        // Started from another thread: a message box holds the UI thread inside the call.
        std::future<void> started = std::async(
            std::launch::async, [this] { OnUi([this] { FileDownloader::ms_this->RequestDownload(Bought()); }); });
        const auto deadline = std::chrono::steady_clock::now() + kwdhost::kDefaultCap * 3;
        while (!host.WaitFor(ended, std::chrono::milliseconds(50)) && std::chrono::steady_clock::now() < deadline) {
            if (!BoxShown()) {
                continue;
            }
            ++answered;
            if (answer == Answer::Yes) {
                host.Tap(138, 518);
            } else {
                host.Key(Kwd::Ui::KEY_BACK);
            }
            // The box is gone before the next look, or it is answered twice.
            host.WaitFor([] { return !BoxShown(); }, std::chrono::seconds(10));
        }
        started.wait();
        std::vector<std::string> ends = Ends();
        return ends.size() > before ? ends.back() : "nothing";
    }
    // A message box is on the screen: its choices are drawn.
    static bool BoxShown()
    {
        for (const Kwd::Host::Screen::DrawnText& text : Kwd::Host::Screen::TextTrace()) {
            if (text.text == "OK" || text.text == "Yes") {
                return true;
            }
        }
        return false;
    }
    // The track's download running, its answer held, and a second track "t2" waiting.
    PurchasedTrackInfo* RunningWithASecondWaiting()
    {
        Serve({{"kind", "hold"}, {"then", {{"kind", "file"}, {"path", Mp3(false)}}}});
        PurchasedTrackInfo* second = nullptr;
        OnUi([&] {
            FileDownloader::ms_this->RequestDownload(Bought());
            second = new PurchasedTrackInfo(*Bought());
            second->strTrackId = String("t2");
            DataManager::ms_this->AddTrackToPurchasedList(second);
            FileDownloader::ms_this->AddToWaitingQueue(second);
        });
        return second;
    }
    // The last lines of the app's log, for a failure's message.
    std::string LogTail()
    {
        std::vector<std::string> lines = LogLines();
        std::string tail;
        for (std::size_t i = lines.size() > 25 ? lines.size() - 25 : 0; i < lines.size(); ++i) {
            tail += lines[i] + "\n";
        }
        return tail;
    }
    std::vector<std::string> Ends()
    {
        std::vector<std::string> ends;
        for (const std::string& line : heard.Lines()) {
            if (line.rfind("header", 0) != 0) {
                ends.push_back(line);
            }
        }
        return ends;
    }
    PurchasedTrackInfo* Bought() const
    {
        return DataManager::ms_this->GetPurchasedTrackInfoByTrackId(String(names_.id.c_str()));
    }
    PurchasedTrackInfo Status()
    {
        PurchasedTrackInfo copy;
        OnUi([&] { copy = *Bought(); });
        return copy;
    }
    std::string Sqlite(const std::string& sql) const
    {
        return vorn::tools::run_command("sqlite3 -batch " +
                                        vorn::tools::shell_quoted(HostPath("/Home/DownFileListDB")) + " " +
                                        vorn::tools::shell_quoted(sql) + " 2>&1")
            .out;
    }
    std::vector<std::string> RangesAsked()
    {
        std::vector<std::string> ranges;
        for (const auto& request : fixture.RequestsTo("/files/track.mp3")) {
            std::string range = "-";
            for (const auto& field : request["headers"]) {
                if (field[0] == "Range") {
                    range = field[1];
                }
            }
            ranges.push_back(range);
        }
        return ranges;
    }

    DownloaderListener heard;
    int answered = 0;

private:
    TrackNames names_;
    Kwd::Ui::Controls::Frame* frame_ = nullptr;
};

constexpr const char* kFinal = "/Media/Sounds/Art ist/Al_bum/Ti_tle_t1.MP3";
constexpr const char* kTemp = "/Media/Sounds/Art ist/Al_bum/Ti_tle_t1.TMP";

long long SizeOf(const std::string& path)
{
    return fs::exists(path) ? static_cast<long long>(fs::file_size(path)) : -1;
}

}  // namespace

TEST(TrackDownload, AServedFileEndsUnderItsNamesEqualAndListed)
{
    Downloads d;
    const std::string& mp3 = Mp3(true);
    d.Serve({{"kind", "file"}, {"path", mp3}});
    ASSERT_EQ(d.Download(), "completed");
    EXPECT_EQ(Sha256(d.HostPath(kFinal)), Sha256(mp3));
    EXPECT_FALSE(fs::exists(d.HostPath(kTemp)));
    std::string size = std::to_string(fs::file_size(mp3));
    EXPECT_EQ(d.Sqlite("SELECT track_id, artist, album, title, file_path, file_size, status FROM DownFileList;"),
              "t1|Art ist|Al/bum|Ti:tle|" + std::string(kFinal) + "|" + size + "|1\n");
    EXPECT_EQ(d.heard.Lines().front(), "header " + size);
    EXPECT_GT(d.heard.progress, 3);
    PurchasedTrackInfo bought = d.Status();
    EXPECT_EQ(bought.eStatus, PurchasedTrackInfo::DOWNLOADED);
    EXPECT_EQ(bought.iRemainingDownloads, 2);
    EXPECT_EQ(d.RangesAsked(), std::vector<std::string>{"-"});
    // The phone's notices: the running count, then the completion, both opening the list.
    std::string notices;
    for (const std::string& line : d.host.DeviceLog("notifications")) {
        notices += line + "\n";
    }
    EXPECT_NE(notices.find("1 Downloading"), std::string::npos) << notices;
    EXPECT_NE(notices.find("Download completed"), std::string::npos) << notices;
    EXPECT_NE(notices.find("PurchasedList"), std::string::npos) << notices;
}

TEST(TrackDownload, ACutTransferIsKeptPartialAndResumesFromItsLength)
{
    struct Case {
        const char* name;
        json resume;
        std::vector<std::string> ranges;
    };
    const std::string& mp3 = Mp3(true);
    const Case cases[] = {
        {"206 from the offset", {{"kind", "file"}, {"path", mp3}}, {"-", "bytes=1000000-"}},
        {"200 from the start", {{"kind", "file"}, {"path", mp3}, {"range", false}}, {"-", "bytes=1000000-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Downloads d;
        d.Serve({{{"kind", "file"}, {"path", mp3}, {"cut_at", 1000000}}, c.resume});
        // A connection lost mid-body is an aborted transfer: the network-error box, answered.
        EXPECT_EQ(d.Download(), "aborted 6");
        EXPECT_GT(d.answered, 0);
        EXPECT_FALSE(fs::exists(d.HostPath(kFinal)));
        EXPECT_EQ(SizeOf(d.HostPath(kTemp)), 1000000);
        EXPECT_EQ(d.Sqlite("SELECT file_size, status FROM DownFileList;"), std::to_string(fs::file_size(mp3)) + "|0\n");
        EXPECT_EQ(d.Status().eStatus, PurchasedTrackInfo::PARTLY);
        ASSERT_EQ(d.Download(), "completed");
        EXPECT_EQ(Sha256(d.HostPath(kFinal)), Sha256(mp3));
        EXPECT_EQ(d.RangesAsked(), c.ranges);
        EXPECT_EQ(d.Sqlite("SELECT status FROM DownFileList;"), "1\n");
    }
}

TEST(TrackDownload, AReplyThatDoesNotFitTheFileIsNeverCompleted)
{
    struct Case {
        const char* name;
        json then;       // the answers after the first cut
        long long kept;  // the temporary file's length after them: the file's first bytes only
    };
    const std::string& mp3 = Mp3(true);
    const json shifted = {{"kind", "file"}, {"path", mp3}, {"range_start", 0}};
    const Case cases[] = {
        {"range replies that start elsewhere, three in a row", {shifted, shifted, shifted}, 1000000},
        {"a range reply of no byte", {{{"kind", "file"}, {"path", mp3}, {"range_bytes", 0}}}, 1000000},
        {"a range reply past its own total", {{{"kind", "file"}, {"path", mp3}, {"range_total", 1000000}}}, 1000000},
        {"a second cut", {{{"kind", "file"}, {"path", mp3}, {"cut_at", 2000000}}}, 2000000},
        {"a range reply running on past its range",
         {{{"kind", "file"}, {"path", mp3}, {"range_bytes", 500000}, {"overrun", 3000000}}},
         1500000},
        {"a range reply running on past the file's end",
         {{{"kind", "file"}, {"path", mp3}, {"overrun", 3000000}}},
         static_cast<long long>(fs::file_size(mp3))},
        {"a whole reply without a length",
         {{{"kind", "file"}, {"path", mp3}, {"range", false}, {"overrun", 0}}},
         1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Downloads d;
        json answers = json::array({{{"kind", "file"}, {"path", mp3}, {"cut_at", 1000000}}});
        answers.insert(answers.end(), c.then.begin(), c.then.end());
        d.Serve(answers);
        d.Download();
        std::string second = d.Download();
        EXPECT_EQ(second.rfind("aborted", 0), 0u) << second;
        EXPECT_FALSE(fs::exists(d.HostPath(kFinal)));
        EXPECT_EQ(SizeOf(d.HostPath(kTemp)), c.kept);
        EXPECT_EQ(Sha256(d.HostPath(kTemp)), Sha256Prefix(mp3, c.kept));
        EXPECT_EQ(d.Sqlite("SELECT status FROM DownFileList;"), "0\n");
        EXPECT_NE(d.Status().eStatus, PurchasedTrackInfo::DOWNLOADED);
    }
}

// A range reply is taken only for the bytes it holds at the file's end: one that stops short
// is followed by a request for the rest, one that starts elsewhere is asked again, one that
// names another whole length (the service's file changed) starts the file again. Only the
// served file, byte for byte, is completed.
TEST(TrackDownload, ShortShiftedAndResizedRangesEndInTheServedFile)
{
    struct Case {
        const char* name;
        json then;  // the answers after a cut at 1,000,000 bytes
        std::vector<std::string> ranges;
        bool resized = false;  // the file completed is the other one
    };
    const std::string& mp3 = Mp3(true);
    const std::string& other = MakeMp3("resized", 100);  // of another length, past the cut
    const json file = {{"kind", "file"}, {"path", mp3}};
    auto with = [&](const json& change) {
        json answer = file;
        answer.update(change);
        return answer;
    };
    const long long size = static_cast<long long>(fs::file_size(mp3));
    const Case cases[] = {
        {"short ranges, one after the other",
         {with({{"range_bytes", 500000}}), with({{"range_bytes", 700000}}), file},
         {"-", "bytes=1000000-", "bytes=1500000-", "bytes=2200000-"}},
        {"a short range of one byte", {with({{"range_bytes", 1}}), file}, {"-", "bytes=1000000-", "bytes=1000001-"}},
        {"a range from another start, then the right one",
         {with({{"range_start", 0}}), with({{"range_start", 2000000}}), file},
         {"-", "bytes=1000000-", "bytes=1000000-", "bytes=1000000-"}},
        {"a short range of a whole length below the file's",
         {with({{"range_bytes", 400000}, {"range_total", 1500000}}), file},
         {"-", "bytes=1000000-", "-"}},
        {"a whole length above the file's", {with({{"range_total", size + 1}}), file}, {"-", "bytes=1000000-", "-"}},
        {"the service's file changed",
         {{{"kind", "file"}, {"path", other}}, {{"kind", "file"}, {"path", other}}},
         {"-", "bytes=1000000-", "-"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Downloads d;
        json answers = json::array({with({{"cut_at", 1000000}})});
        answers.insert(answers.end(), c.then.begin(), c.then.end());
        d.Serve(answers);
        EXPECT_EQ(d.Download(), "aborted 6");
        ASSERT_EQ(d.Download(), "completed") << d.LogTail();
        EXPECT_EQ(Sha256(d.HostPath(kFinal)), Sha256(c.resized ? other : mp3));
        EXPECT_FALSE(fs::exists(d.HostPath(kTemp)));
        EXPECT_EQ(d.RangesAsked(), c.ranges);
        EXPECT_EQ(d.Sqlite("SELECT status FROM DownFileList;"), "1\n");
        // One download, however many replies it took: one header told, one download counted.
        EXPECT_EQ(d.Status().iRemainingDownloads, 1);
    }
}

TEST(TrackDownload, RedirectsAndRefusalsEndWithTheirKind)
{
    struct Case {
        const char* name;
        json answer;
        const char* end;
        int remaining;
    };
    const Case cases[] = {
        {"ERRORCODE=2002", {{"status", 302}, {"location", "http://127.0.0.1:1/x?a=1&ERRORCODE=2002"}}, "aborted 3", 0},
        {"errorCode=2002", {{"status", 301}, {"location", "http://127.0.0.1:1/x?errorCode=2002"}}, "aborted 3", 0},
        {"ERRORCODE=2003", {{"status", 307}, {"location", "http://127.0.0.1:1/x?ERRORCODE=2003"}}, "aborted 0", 3},
        {"a redirect without Location", {{"status", 302}}, "aborted 0", 3},
        {"not found", {{"status", 404}}, "aborted 0", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Downloads d;
        d.Serve(c.answer);
        EXPECT_EQ(d.Download(), c.end);
        EXPECT_EQ(d.Status().iRemainingDownloads, c.remaining);
        EXPECT_EQ(d.Status().eStatus,
                  c.remaining == 0 ? PurchasedTrackInfo::NO_DOWNLOADS_LEFT : PurchasedTrackInfo::DOWNLOADABLE);
        EXPECT_FALSE(fs::exists(d.HostPath(kFinal)));
        EXPECT_EQ(d.fixture.RequestsTo("/x").size(), 0u);
    }
}

TEST(TrackDownload, NamesFromTheServiceStayInsideTheMusicFolder)
{
    struct Case {
        const char* name;
        const char* safe;
    };
    const Case cases[] = {{"AC/DC: Live?", "AC_DC_ Live_"},
                          {"  a*b\"c<d>e|f\\g  ", "a_b_c_d_e_f_g"},
                          {"..", "_"},
                          {".", "_"},
                          {"line\nbreak\x01", "line_break_"},
                          {"  ", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(FileDownloader::SafeName(String(c.name)).ToUtf8(), c.safe) << c.name;
    }
    TrackNames hostile;
    hostile.id = "../../Home/x";
    hostile.artist = "..";
    hostile.album = "../../Home";
    hostile.title = "a/../b";
    Downloads d("Media=100000000\nStoragecard=100000000\n", hostile);
    d.fixture.Script("/files/track.mp3", json{{"kind", "file"}, {"path", Mp3(false)}});
    ASSERT_EQ(d.Download(), "completed");
    std::vector<std::string> made;
    for (const auto& entry : fs::recursive_directory_iterator(d.HostPath("/Media"))) {
        if (entry.is_regular_file()) {
            made.push_back(fs::relative(entry.path(), d.HostPath("/Media")).string());
        }
    }
    EXPECT_EQ(made, std::vector<std::string>{"Sounds/_/.._.._Home/a_.._b_Homex.MP3"});
    EXPECT_FALSE(fs::exists(d.HostPath("/Home/x.MP3")));
}

TEST(TrackDownload, SpaceNeedsAreCountedIn64Bits)
{
    EXPECT_EQ(FileDownloader::SpaceNeeded(320, 240), 10342400);
    EXPECT_EQ(FileDownloader::SpaceNeeded(320, 0), 512000);
    EXPECT_EQ(FileDownloader::SpaceNeeded(1411, 200000), 176LL * 200000 * 1024 + 512000);
}

TEST(TrackDownload, TheStorageFollowsTheRoomAndWherePartialFilesLie)
{
    struct Case {
        const char* name;
        const char* storage;
        bool partialOnCard;
        const char* end;
        const char* landsIn;  // "" when nothing is written
        bool acceptCard = false;
    };
    // 240 s at 320 kbit/s needs 10,342,400 bytes.
    const Case cases[] = {
        {"room in both", "Media=50000000\nStoragecard=50000000\n", false, "completed", "/Media/Sounds/"},
        {"room in both, partial on the card", "Media=50000000\nStoragecard=50000000\n", true, "completed",
         "/Storagecard/Media/Sounds/"},
        {"room inside only, partial on the card", "Media=50000000\nStoragecard=10000000\n", true, "completed",
         "/Media/Sounds/"},
        {"room on the card only, partial there", "Media=10000000\nStoragecard=50000000\n", true, "completed",
         "/Storagecard/Media/Sounds/"},
        {"room nowhere", "Media=10000000\nStoragecard=10000000\n", false, "aborted 4", ""},
        {"room on the card only, the card not accepted", "Media=10000000\nStoragecard=50000000\n", false, "aborted 4",
         ""},
        {"room on the card only, the card accepted", "Media=10000000\nStoragecard=50000000\n", false, "completed",
         "/Storagecard/Media/Sounds/", true},
    };
    TrackNames names;
    names.duration = 240;
    const std::string& mp3 = Mp3(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Downloads d(c.storage, names);
        std::string cardTemp = d.HostPath(std::string("/Storagecard/Media/Sounds/Art ist/Al_bum/Ti_tle_t1.TMP"));
        if (c.partialOnCard) {
            fs::create_directories(fs::path(cardTemp).parent_path());
            std::ofstream(cardTemp) << std::string(1000, 'x');
            d.OnUi([&] {
                Kwd::Base::DateTime when;
                DBManager::ms_this->InsertFileInfoToDB(String("t1"), String(), String(), String(), String(),
                                                       static_cast<long long>(fs::file_size(mp3)), when, 0);
                d.Bought()->eStatus = PurchasedTrackInfo::PARTLY;
            });
        }
        d.Serve({{"kind", "file"}, {"path", mp3}});
        // A start cancelled for room tells of the stopped track (kind 0), then of the cancel.
        std::string end = d.Download(std::string(c.end) == "completed" ? 1 : 2,
                                     c.acceptCard ? Downloads::Answer::Yes : Downloads::Answer::Back);
        // Only the rows without room inside ask (or tell) the user.
        EXPECT_EQ(d.answered > 0, std::string(c.storage).rfind("Media=1000", 0) == 0 && !c.partialOnCard);
        EXPECT_EQ(end, c.end) << d.LogTail();
        if (*c.landsIn != '\0') {
            std::string final = d.HostPath(std::string(c.landsIn) + "Art ist/Al_bum/Ti_tle_t1.MP3");
            EXPECT_TRUE(fs::exists(final));
            bool stayedOnCard = std::string(c.landsIn) != "/Media/Sounds/";
            if (c.partialOnCard && !stayedOnCard) {
                EXPECT_FALSE(fs::exists(cardTemp));
            }
        } else {
            EXPECT_EQ(d.Ends(), (std::vector<std::string>{"aborted 0", "aborted 4"}));
            EXPECT_EQ(d.fixture.RequestsTo("/files/track.mp3").size(), 0u);
        }
    }
}

TEST(TrackDownload, LittleRoomAndNoLengthAskForTheTracksDetailsFirst)
{
    Downloads d("Media=20000000\nStoragecard=0\n");
    d.Serve({{"kind", "file"}, {"path", Mp3(false)}});
    ASSERT_EQ(d.Download(), "completed");
    std::vector<std::string> paths;
    for (const auto& request : d.fixture.Requests()) {
        paths.push_back(request["path"]);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/1.2/track/details", "/files/track.mp3"}));
}

TEST(TrackDownload, AFullStorageWhileWritingDeletesTheTemporaryFile)
{
    TrackNames names;
    names.duration = 1;
    Downloads d("Media=2000000\nStoragecard=0\n", names);
    d.Serve({{"kind", "file"}, {"path", Mp3(true)}});
    EXPECT_EQ(d.Download(), "aborted 4");
    EXPECT_FALSE(fs::exists(d.HostPath(kTemp)));
    EXPECT_FALSE(fs::exists(d.HostPath(kFinal)));
}

// Every step near the end (the move and the list), and a sample of the transfer's chunks;
// ORVANE_DOWNLOAD_SWEEP_FULL=1 fails every step in turn.
TEST(TrackDownload, AFailedWriteAtAnyStepNeverLeavesAFinalFileThatDiffers)
{
    const std::string& mp3 = Mp3(false);
    const char* full = std::getenv("ORVANE_DOWNLOAD_SWEEP_FULL");
    bool everyStep = full != nullptr && std::string(full) == "1";
    long steps = 0;
    {
        Downloads d;
        d.Serve({{"kind", "file"}, {"path", mp3}});
        d.OnUi([] { Kwd::Host::WriteFaults::Reset(); });
        ASSERT_EQ(d.Download(), "completed");
        d.OnUi([&] { steps = Kwd::Host::WriteFaults::Steps(); });
    }
    ASSERT_GT(steps, 3);
    // The first step and the last twelve always; one in seven of the others, moving on with
    // each commit (VORN_EVERY_CASE=TrackDownload every one).
    std::vector<size_t> ends = {0};
    for (long step = std::max(2L, steps - 11); step <= steps + 1; ++step)
        ends.push_back(static_cast<size_t>(step - 1));
    const case_sample::Sample sample(case_sample::CurrentTest(), static_cast<size_t>(steps + 1), everyStep ? 1 : 7,
                                     ends);
    for (const size_t index : sample.cases()) {
        const long step = static_cast<long>(index) + 1;
        SCOPED_TRACE(step);
        Downloads d;
        d.Serve({{"kind", "file"}, {"path", mp3}});
        d.OnUi([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
        });
        std::string end = d.Download();
        d.OnUi([] { Kwd::Host::WriteFaults::Reset(); });
        std::string status = d.Sqlite("SELECT status FROM DownFileList;");
        if (end == "completed") {
            EXPECT_EQ(Sha256(d.HostPath(kFinal)), Sha256(mp3));
            EXPECT_EQ(status, "1\n");
        } else {
            EXPECT_EQ(end.rfind("aborted", 0), 0u) << end;
            EXPECT_FALSE(fs::exists(d.HostPath(kFinal)));
            EXPECT_NE(status, "1\n");
        }
    }
}

TEST(TrackQueue, TracksQueueOnceAndAlbumsCountTheirProgress)
{
    TrackDownloadQueue queue;
    auto track = [](const char* id, const char* album) {
        auto info = std::make_unique<TrackDownloadInfo>();
        info->strTrackId = String(id);
        info->strAlbumId = String(album);
        return info;
    };
    EXPECT_TRUE(queue.Enqueue(track("a", "r")));
    EXPECT_TRUE(queue.Enqueue(track("b", "r")));
    EXPECT_TRUE(queue.Enqueue(track("c", "r")));
    EXPECT_TRUE(queue.Enqueue(track("d", "r")));
    EXPECT_FALSE(queue.Enqueue(track("b", "other")));
    EXPECT_EQ(queue.GetCountWaitingTrack(), 4);
    TrackDownloadInfo* first = queue.Dequeue();
    queue.CompleteRequest(first->strTrackId);
    TrackDownloadInfo* running = queue.Dequeue();
    running->iReceivedBytes = 500;
    running->iTotalBytes = 1000;
    int done = 0, count = 0, percent = 0;
    ASSERT_TRUE(queue.GetAlbumProgressInfo(String("r"), done, count, percent));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(percent, 37);
    running->iTotalBytes = 0;
    queue.GetAlbumProgressInfo(String("r"), done, count, percent);
    EXPECT_EQ(percent, 25);
    // Stopping a waiting track lowers the album's count; the running one stays.
    EXPECT_TRUE(queue.StopRequest(String("d"), nullptr));
    queue.GetAlbumProgressInfo(String("r"), done, count, percent);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(queue.GetCountDownloading(), 1);
    EXPECT_FALSE(queue.StopRequest(String("zz"), nullptr));
    EXPECT_FALSE(queue.GetAlbumProgressInfo(String("none"), done, count, percent));
}

TEST(TrackQueue, StoppingAWaitingTrackLeavesTheRunningOne)
{
    Downloads d;
    PurchasedTrackInfo* second = d.RunningWithASecondWaiting();
    d.OnUi([&] {
        EXPECT_FALSE(FileDownloader::ms_this->AddToWaitingQueue(second));
        EXPECT_TRUE(FileDownloader::ms_this->StopDownload(String("t2")));
        EXPECT_FALSE(FileDownloader::ms_this->IsWaiting(String("t1")));
    });
    EXPECT_EQ(d.Ends(), std::vector<std::string>{"aborted 0"});
    ASSERT_TRUE(d.host.WaitFor([&] { return d.fixture.InFlight() == 1; }));
    d.fixture.Release();
    d.host.WaitFor([&] { return d.Ends().size() >= 2; });
    EXPECT_EQ(d.Ends().back(), "completed");
}

TEST(TrackQueue, StoppingTheRunningTrackCancelsItsRequestAndKeepsTheWaitingOnes)
{
    Downloads d;
    d.RunningWithASecondWaiting();
    ASSERT_TRUE(d.host.WaitFor([&] { return d.fixture.InFlight() == 1; }));
    d.OnUi([&] { EXPECT_TRUE(FileDownloader::ms_this->StopDownload(String("t1"))); });
    EXPECT_EQ(d.Ends(), std::vector<std::string>{"aborted 0"});
    d.fixture.Release();
    d.host.RunUntilIdle();
    bool waiting = false;
    int downloading = -1;
    d.OnUi([&] {
        waiting = FileDownloader::ms_this->Queue().GetCountWaitingTrack() == 1;
        downloading = FileDownloader::ms_this->Queue().GetCountDownloading();
    });
    EXPECT_TRUE(waiting);
    EXPECT_EQ(downloading, 0);
    EXPECT_EQ(d.Ends(), std::vector<std::string>{"aborted 0"});
    EXPECT_FALSE(fs::exists(d.HostPath(kFinal)));
}

// A file name holds 255 bytes: a track with a longer title (or artist, or album) still downloads,
// its parts cut on whole characters.
TEST(TrackDownload, LongNamesAreCutToFitAFileName)
{
    std::string korean;
    for (int i = 0; i < 100; ++i) {
        korean += "\xEA\xB0\x80";  // U+AC00, 3 bytes
    }
    const std::string cut = korean.substr(0, 3 * (FileDownloader::kMaxNamePartBytes / 3));
    EXPECT_EQ(FileDownloader::SafeName(String(korean.c_str())).ToUtf8(), cut);
    EXPECT_EQ(FileDownloader::SafeName(String(std::string(300, 'T').c_str())).ToUtf8(),
              std::string(FileDownloader::kMaxNamePartBytes, 'T'));
    TrackNames names;
    names.artist = std::string(300, 'A');
    names.album = korean;
    names.title = std::string(300, 'T');
    Downloads d("Media=100000000\nStoragecard=100000000\n", names);
    const std::string& mp3 = Mp3(false);
    d.Serve({{"kind", "file"}, {"path", mp3}});
    ASSERT_EQ(d.Download(), "completed") << d.LogTail();
    const std::string final = "/Media/Sounds/" + std::string(FileDownloader::kMaxNamePartBytes, 'A') + "/" + cut + "/" +
                              std::string(FileDownloader::kMaxNamePartBytes, 'T') + "_t1.MP3";
    EXPECT_EQ(Sha256(d.HostPath(final)), Sha256(mp3));
    EXPECT_EQ(d.Sqlite("SELECT file_path, status FROM DownFileList;"), final + "|1\n");
}
