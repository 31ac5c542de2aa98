#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kwdhost/test_folder.h"
#include "music/request/request_manager.h"
#include "music_harness.h"
#include "tools_common/run_command.h"

using Kwd::Base::String;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A served clip of the given size, in a folder of the case's own.
struct ServedClip {
    ServedClip(const std::string& name, std::size_t bytes) : path(folder.File("clip-" + name))
    {
        std::ofstream out(path, std::ios::binary);
        for (std::size_t i = 0; i < bytes; ++i) {
            out.put(static_cast<char>(i * 7 + i / 251));
        }
    }
    const kwdhost::TestFolder folder;
    const std::string path;
};

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(PreviewRequests, TheClipsAddressComesFromTheReply)
{
    struct Case {
        const char* name;
        const char* body;
        const char* heard;
        const char* url;
    };
    const Case cases[] = {
        {"an address", "<response status=\"ok\"><url>http://clips/1.mp3</url></response>", "completed 24",
         "http://clips/1.mp3"},
        {"no address", "<response status=\"ok\"></response>", "completed 24", ""},
        {"a status that is not ok", "<response status=\"busy\"><url>x</url></response>", "error 24 1", ""},
        {"no XML", "not xml", "error 24 1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicHarness h;
        h.fixture.Script("/1.2/track/preview", json{{"body", c.body}});
        h.OnUi([] { RequestManager::ms_this->RequestPreview(String("T 1&2")); });
        ASSERT_TRUE(h.WaitForEvents(1));
        Heard heard = h.recorder.Events().front();
        EXPECT_EQ(heard.line, c.heard);
        EXPECT_EQ(heard.data.strParam2.ToUtf8(), c.url);
        json sent = h.fixture.RequestsTo("/1.2/track/preview");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["params"], json::parse(R"([["trackid","T 1&2"],["redirect","false"],
                                                    ["oauth_consumer_key","orvanekey"]])"))
            << sent[0]["query"];
    }
}

TEST(PreviewRequests, AClipIsSavedOnlyWithRoomAndWhole)
{
    struct Case {
        const char* name;
        const char* storage;
        bool internal;
        std::size_t bytes;
        json answer;  // "path" is filled in
        const char* heard;
        bool saved;
    };
    const Case cases[] = {
        {"room inside", "Home=1000000\n", true, 500000, {{"kind", "file"}}, "completed 25", true},
        {"room on the card", "Storagecard=1000000\n", false, 500000, {{"kind", "file"}}, "completed 25", true},
        {"no room inside", "Home=1500000\n", true, 2000000, {{"kind", "file"}}, "error 25 7", false},
        {"no room on the card", "Storagecard=1500000\n", false, 2000000, {{"kind", "file"}}, "error 25 8", false},
        {"a cut body", "", true, 500000, {{"kind", "file"}, {"cut_at", 200000}}, "error 25 6", false},
        {"not found", "", true, 1000, {{"status", 404}}, "error 25 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicHarness h(std::string("[storage]\n") + c.storage);
        const ServedClip served(std::to_string(c.bytes), c.bytes);
        const std::string& clip = served.path;
        json answer = c.answer;
        answer["path"] = clip;
        h.fixture.Script("/clips/c.mp3", answer);
        std::string target = c.internal ? "/Home/preview.mp3" : "/Storagecard/preview.mp3";
        fs::create_directories(fs::path(h.HostPath(target)).parent_path());
        std::ofstream(h.HostPath(target)) << "an older clip";
        h.OnUi([&] {
            RequestManager::ms_this->RequestPreviewDownload(String("t1"), String((h.Base() + "/clips/c.mp3").c_str()),
                                                            String(target.c_str()), c.internal);
        });
        ASSERT_TRUE(h.WaitForEvents(1));
        EXPECT_EQ(h.recorder.Lines().back(), c.heard);
        if (c.saved) {
            EXPECT_EQ(FileBytes(h.HostPath(target)), FileBytes(clip));
        } else {
            EXPECT_NE(FileBytes(h.HostPath(target)), FileBytes(clip));
        }
    }
}
