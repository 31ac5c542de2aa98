#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/thumbnail_cache.h"
#include "content/web2mobile_content_manager.h"
#include "kwd/base/numbers.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "tools_common/run_command.h"
#include "vexel_testing/vexel_fixture_client.h"

using Kwd::RequestId;
using Kwd::Base::String;
using Vexel::ThumbnailCache;
using Vexel::Web2MobileContentManager;

namespace {

struct Event {
    RequestId id;
    int tag;
    bool operator==(const Event& other) const { return id == other.id && tag == other.tag; }
};

// A device with the content manager, the stand-in serving pictures, and the events heard.
class Thumbnails : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(fixture.HttpPort(), 0);
        std::filesystem::create_directories(host.HostPath("/Home/C"));
        host.Call([&] {
            ASSERT_EQ(manager.Construct(), E_SUCCESS);
            manager.SetUserEventSink([this](RequestId id, Kwd::Base::Collection::IList* args) {
                int tag = -1;
                if (args && args->GetCount() == 1) {
                    tag = static_cast<const Kwd::Base::Integer*>(args->GetAt(0))->ToValue();
                }
                if (args) {
                    args->RemoveAll(true);
                    delete args;
                }
                events.push_back({id, tag});
            });
        });
    }

    bool Load(const std::string& id, int kind = 0, int tag = 7, bool force = false)
    {
        bool ready = false;
        host.Call([&] {
            ready = manager.LoadThumbnail(String(id.c_str()), 2, L"/Home/C/", String(fixture.Url("/p/" + id).c_str()),
                                          kind, tag, force);
        });
        return ready;
    }

    bool WaitForEvents(std::size_t count)
    {
        return host.WaitFor([&] {
            std::size_t heard = 0;
            host.Call([&] { heard = events.size(); });
            return heard >= count;
        });
    }

    int GetsOf(const std::string& id)
    {
        int gets = 0;
        for (const auto& request : fixture.Requests()) {
            gets += request["method"] == "GET" && request["path"] == "/p/" + id ? 1 : 0;
        }
        return gets;
    }

    // "FORMAT WxH" of a written file as Debian's python3-pil reads it, or the error.
    std::string Judged(const std::string& platformPath)
    {
        const auto outcome = vorn::tools::run_command(
            "/usr/bin/python3 -c 'import sys; from PIL import Image; i = Image.open(sys.argv[1]); i.load(); "
            "print(i.format, \"%dx%d\" % i.size)' " +
            vorn::tools::shell_quoted(host.HostPath(platformPath)) + " 2>&1");
        return outcome.out;
    }

    bool Exists(const std::string& platformPath) { return std::filesystem::exists(host.HostPath(platformPath)); }

    kwdhost::Host host;
    VexelFixture fixture;
    Web2MobileContentManager manager;
    std::vector<Event> events;
};

nlohmann::json Picture(const char* format, int width, int height)
{
    return nlohmann::json::array({{{"image", {{"format", format}, {"width", width}, {"height", height}}}}});
}

TEST(ThumbnailFit, PicturesShrinkToFitAndAreNeverEnlarged)
{
    struct Case {
        int width, height, fittedWidth, fittedHeight;
    };
    const Case cases[] = {
        {912, 300, 456, 150}, {200, 600, 100, 300}, {456, 300, 456, 300},  {300, 200, 300, 200},
        {4096, 1, 456, 1},    {1, 4096, 1, 300},    {1368, 900, 456, 300}, {457, 300, 456, 299},
    };
    for (const Case& c : cases) {
        const auto fitted = ThumbnailCache::FittedSize(c.width, c.height);
        EXPECT_EQ(fitted.width, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(fitted.height, c.fittedHeight) << c.width << "x" << c.height;
    }
}

// Every served format comes out fitted, in both files, as an independent reader sees them;
// the next load finds it at once and asks nothing more.
TEST_F(Thumbnails, ServedPicturesAreFittedAndWrittenAsThumbAndJpg)
{
    struct Case {
        const char* id;
        const char* format;
        int width, height;
        const char* judged;
    };
    const Case cases[] = {
        {"j1", "JPEG", 912, 300, "JPEG 456x150\n"},
        {"p1", "PNG", 200, 600, "JPEG 100x300\n"},
        {"g1", "GIF", 300, 200, "JPEG 300x200\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        fixture.Script(std::string("/p/") + c.id, Picture(c.format, c.width, c.height));
        events.clear();
        EXPECT_FALSE(Load(c.id, 0, 41));
        ASSERT_TRUE(WaitForEvents(1));
        EXPECT_EQ(events, (std::vector<Event>{{7404, 41}}));
        EXPECT_EQ(Judged(std::string("/Home/C/") + c.id + ".thumb"), c.judged);
        EXPECT_EQ(Judged(std::string("/Home/C/") + c.id + ".jpg"), c.judged);
        EXPECT_FALSE(Exists(std::string("/Home/C/") + c.id + ".thumb.part"));
        EXPECT_TRUE(Load(c.id));
        EXPECT_TRUE(Load(c.id, ThumbnailCache::kPictureKind));
        host.Call([&] {
            Kwd::Graphics::Bitmap* bitmap = nullptr;
            bool failed = true;
            manager.LookupThumbnail(String(c.id), bitmap, failed);
            ASSERT_NE(bitmap, nullptr);
            EXPECT_FALSE(failed);
            EXPECT_EQ(std::to_string(bitmap->GetWidth()) + "x" + std::to_string(bitmap->GetHeight()) + "\n",
                      std::string(c.judged).substr(5));
        });
        EXPECT_EQ(GetsOf(c.id), 1);
    }
    // A manager of a later run finds the thumbnails on disk.
    Web2MobileContentManager later;
    bool ready = false;
    host.Call([&] {
        ASSERT_EQ(later.Construct(), E_SUCCESS);
        ready = later.LoadThumbnail(L"p1", 2, L"/Home/C/", String(fixture.Url("/p/p1").c_str()), 0, 1, false);
    });
    EXPECT_TRUE(ready);
    EXPECT_EQ(GetsOf("p1"), 1);
}

TEST_F(Thumbnails, AFailedDownloadGives7999LeavesNoFileAndIsNotAskedAgain)
{
    struct Case {
        const char* id;
        nlohmann::json answers;
    };
    const Case cases[] = {
        {"missing", nlohmann::json::array({{{"status", 404}, {"body", "no"}}})},
        {"refused", nlohmann::json::array({{{"status", 500}, {"body", "no"}}})},
        {"notapicture", nlohmann::json::array({{{"status", 200}, {"body", "<html>hello</html>"}}})},
        {"dropped", nlohmann::json::array({{{"drop", true}}})},
        {"truncated", Picture("PNG", 300, 300)},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.id);
        if (c.answers[0].contains("image")) {
            c.answers[0]["truncate"] = 200;
        }
        fixture.Script(std::string("/p/") + c.id, c.answers);
        events.clear();
        EXPECT_FALSE(Load(c.id, 0, 9));
        ASSERT_TRUE(WaitForEvents(1));
        EXPECT_EQ(events, (std::vector<Event>{{7999, 9}}));
        EXPECT_FALSE(Exists(std::string("/Home/C/") + c.id + ".thumb"));
        EXPECT_FALSE(Exists(std::string("/Home/C/") + c.id + ".jpg"));
        // The transport may retry a dropped connection once by itself; the app asks no more.
        const int gets = GetsOf(c.id);
        EXPECT_GE(gets, 1);
        EXPECT_FALSE(Load(c.id));
        EXPECT_FALSE(Load(c.id, ThumbnailCache::kPictureKind));
        EXPECT_FALSE(Load(c.id, 0, 9, true));
        host.RunUntilIdle();
        EXPECT_EQ(GetsOf(c.id), gets);
        EXPECT_EQ(events.size(), 1U);
        host.Call([&] {
            Kwd::Graphics::Bitmap* bitmap = nullptr;
            bool failed = false;
            manager.LookupThumbnail(String(c.id), bitmap, failed);
            EXPECT_EQ(bitmap, nullptr);
            EXPECT_TRUE(failed);
        });
    }
}

TEST_F(Thumbnails, APendingDownloadIsNotStartedTwiceAndACancelledOneIsNotHeard)
{
    nlohmann::json slow = Picture("PNG", 10, 10);
    slow[0]["delay_ms"] = 300;
    fixture.Script("/p/slow", slow);
    fixture.Script("/p/gone", slow);
    EXPECT_FALSE(Load("slow", 0, 1));
    EXPECT_FALSE(Load("slow", 0, 2));
    EXPECT_FALSE(Load("gone", 0, 3));
    host.Call([&] {
        EXPECT_TRUE(manager.Thumbnails().IsLoading(L"slow"));
        manager.CancelLoad(L"gone");
        EXPECT_FALSE(manager.Thumbnails().IsLoading(L"gone"));
    });
    ASSERT_TRUE(WaitForEvents(1));
    // Whatever the stand-in still answers the cancelled one comes to no one.
    host.WaitFor([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_EQ(events, (std::vector<Event>{{7404, 1}}));
    EXPECT_EQ(GetsOf("slow"), 1);
    EXPECT_FALSE(Exists("/Home/C/gone.thumb"));
}

TEST_F(Thumbnails, UnsafeIdsAndAPictureOnDiskAskNothing)
{
    EXPECT_FALSE(Load("../vexel_contents"));
    EXPECT_FALSE(Load("a/b"));
    std::ofstream(host.HostPath("/Home/C/have.jpg")) << "any bytes";
    EXPECT_TRUE(Load("have", ThumbnailCache::kPictureKind));
    // A picture whose replace a cut left unfinished is the picture on disk too.
    std::ofstream(host.HostPath("/Home/C/cut.jpg.new")) << "any bytes";
    EXPECT_TRUE(Load("cut", ThumbnailCache::kPictureKind));
    EXPECT_TRUE(Exists("/Home/C/cut.jpg"));
    host.RunUntilIdle();
    EXPECT_TRUE(fixture.Requests().empty());
    EXPECT_TRUE(events.empty());
}

// Forty decoded thumbnails stay; past that, the ones no longer in use go, oldest first,
// until 32 remain; ones in use are never dropped.
TEST_F(Thumbnails, AtMostFortyStayDecodedDroppingIdleOnesToThirtyTwo)
{
    const auto made = vorn::tools::run_command(
        "/usr/bin/python3 -c 'import sys; from PIL import Image\nfor n in range(50): "
        "Image.new(\"RGB\", (8, 6), (n, 0, 0)).save(sys.argv[1] + \"/t%d.thumb\" % n, \"JPEG\")' " +
        vorn::tools::shell_quoted(host.HostPath("/Home/C")));
    ASSERT_EQ(made.exit_code, 0) << made.err;
    auto decoded = [&] {
        int count = 0;
        host.Call([&] { count = manager.Thumbnails().DecodedCount(); });
        return count;
    };
    for (int n = 0; n < 45; ++n) {
        ASSERT_TRUE(Load("t" + std::to_string(n)));
    }
    EXPECT_EQ(decoded(), 45);  // all in use
    host.Call([&] {
        for (int n = 0; n < 20; ++n) {
            manager.CancelLoad(String(("t" + std::to_string(n)).c_str()));
        }
    });
    ASSERT_TRUE(Load("t45"));
    EXPECT_EQ(decoded(), 32);
    host.Call([&] {
        Kwd::Graphics::Bitmap* bitmap = nullptr;
        bool failed = false;
        manager.LookupThumbnail(L"t13", bitmap, failed);
        EXPECT_EQ(bitmap, nullptr);  // idle and among the oldest
        manager.LookupThumbnail(L"t14", bitmap, failed);
        EXPECT_NE(bitmap, nullptr);  // idle, but 32 remained without it going
        manager.LookupThumbnail(L"t20", bitmap, failed);
        EXPECT_NE(bitmap, nullptr);
        manager.LookupThumbnail(L"t44", bitmap, failed);
        EXPECT_NE(bitmap, nullptr);
        manager.CancelAll();
    });
    // Every one idle now: eight more make 40, the ninth drops nine idle ones.
    for (const char* id : {"t46", "t47", "t48", "t49", "t0", "t1", "t2", "t3"}) {
        ASSERT_TRUE(Load(id));
    }
    EXPECT_EQ(decoded(), 40);
    ASSERT_TRUE(Load("t4"));
    EXPECT_EQ(decoded(), 32);
    host.Call([&] {
        Kwd::Graphics::Bitmap* bitmap = nullptr;
        bool failed = false;
        manager.LookupThumbnail(L"t0", bitmap, failed);
        EXPECT_NE(bitmap, nullptr);  // in use
    });
    EXPECT_TRUE(fixture.Requests().empty());
}

// A write that fails at any step of storing a download leaves neither file (no half pair
// passes for a thumbnail later) and reports 7999; a run past the seam leaves both, whole.
TEST_F(Thumbnails, AFailedWriteAtAnyStepLeavesBothFilesOrNeither)
{
    bool reachedTheEnd = false;
    int failedRuns = 0;
    for (long step = 1; !reachedTheEnd && step < 100; ++step) {
        SCOPED_TRACE(step);
        const std::string id = "w" + std::to_string(step);
        fixture.Script("/p/" + id, Picture("JPEG", 600, 400));
        events.clear();
        host.Call([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
        });
        EXPECT_FALSE(Load(id, 0, static_cast<int>(step)));
        ASSERT_TRUE(WaitForEvents(1));
        host.Call([&] {
            reachedTheEnd = Kwd::Host::WriteFaults::Steps() < step;
            Kwd::Host::WriteFaults::FailAt(0);
        });
        const bool thumb = Exists("/Home/C/" + id + ".thumb");
        const bool picture = Exists("/Home/C/" + id + ".jpg");
        EXPECT_FALSE(Exists("/Home/C/" + id + ".thumb.part"));
        EXPECT_FALSE(Exists("/Home/C/" + id + ".jpg.part"));
        EXPECT_FALSE(Exists("/Home/C/" + id + ".thumb.new"));
        EXPECT_FALSE(Exists("/Home/C/" + id + ".jpg.new"));
        if (events.front().id == 7999) {
            ++failedRuns;
            EXPECT_FALSE(thumb);
            EXPECT_FALSE(picture);
        } else {
            EXPECT_EQ(events.front(), (Event{7404, static_cast<int>(step)}));
            EXPECT_EQ(Judged("/Home/C/" + id + ".thumb"), "JPEG 450x300\n");
            EXPECT_EQ(Judged("/Home/C/" + id + ".jpg"), "JPEG 450x300\n");
        }
    }
    EXPECT_TRUE(reachedTheEnd);
    EXPECT_GT(failedRuns, 0);
}

}  // namespace
