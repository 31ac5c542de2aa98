#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/gostra_util.h"
#include "store_harness.h"

namespace {

// Ten files of `total` bytes in all, each a minute older than the next (file 0 oldest).
void FillImageFolder(StoreHarness& store, std::size_t total)
{
    std::string folder = store.HostPath("/Home/Img") + "/";
    for (int i = 0; i < 10; ++i) {
        std::string path = folder + "cached" + std::to_string(i);
        std::size_t size = total / 10 + (i == 9 ? total % 10 : 0);
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        utimbuf times{};
        times.actime = times.modtime = 1300000000 + i * 60;
        ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(StoreCache, ARepeatedImageUrlIsAnsweredFromTheCache)
{
    StoreHarness store;
    ASSERT_EQ(store.SendImage(1, "/img/same.png?size=2"), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return store.Completions().size() == 1; }));
    ASSERT_EQ(store.SendImage(2, "/img/same.png?size=2"), E_SUCCESS);
    ASSERT_EQ(store.SendImage(3, "/other/same.png?size=2"), E_SUCCESS);  // same last segment
    ASSERT_TRUE(store.WaitFor([&] { return store.Completions().size() == 3; }));
    store.host.RunUntilIdle();
    EXPECT_EQ(store.fixture.Requests().size(), 2u);
    std::vector<Completion> done = store.Completions();
    EXPECT_EQ(store.CompletionsOf(1)[0].path, store.CompletionsOf(2)[0].path);
    EXPECT_NE(store.CompletionsOf(1)[0].path, store.CompletionsOf(3)[0].path);
    for (const Completion& c : done) {
        EXPECT_EQ(c.type, EGOSTRA_INTERFACE_IMG);
        EXPECT_EQ(c.path.rfind("/Home/Img/", 0), 0u) << c.path;
        std::ifstream image(store.HostPath(c.path), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.substr(0, 4), "\x89PNG") << c.path;
    }
    int open = -1;
    store.OnApp([&] { open = store.engine->HttpConnection()->Worker()->OpenTransactionCount(); });
    EXPECT_EQ(open, 0);  // the cache's answers counted their ends too
}

// Whatever an image URL holds, its file stays a name of its own inside the image folder.
TEST(StoreCache, HostileImageUrlsStayInTheImageFolder)
{
    StoreHarness store;
    const char* paths[] = {"/img/", "/img/..", "/img/../../GostraConfig.ini", "/a?b=/../../x", "/img/%2e%2e"};
    int tId = 1;
    for (const char* path : paths) {
        ASSERT_EQ(store.SendImage(tId++, path), E_SUCCESS);
    }
    ASSERT_TRUE(store.WaitFor([&] { return store.Completions().size() == std::size(paths); }));
    std::set<std::string> files;
    for (const Completion& c : store.Completions()) {
        EXPECT_EQ(c.type, EGOSTRA_INTERFACE_IMG);
        EXPECT_EQ(std::filesystem::path(c.path).parent_path(), "/Home/Img") << c.path;
        files.insert(c.path);
    }
    EXPECT_EQ(files.size(), std::size(paths));
    EXPECT_EQ(Names(store.HostPath("/Home/Img")).size(), std::size(paths));
}

TEST(StoreCache, TheFolderIsTrimmedToItsNewerHalfOnlyPastNinetyPercent)
{
    // A budget of 1,000 KiB: 921,600 bytes is 90 % of it exactly.
    // clang-format off
    struct { std::size_t total; std::vector<std::string> left; } cases[] = {
        {921600, {"cached0", "cached1", "cached2", "cached3", "cached4",
                  "cached5", "cached6", "cached7", "cached8", "cached9"}},
        {921601, {"cached5", "cached6", "cached7", "cached8", "cached9"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        // The engine trims as it starts.
        StoreHarness store("CacheSize=1000\n", true, [&](StoreHarness& s) {
            std::filesystem::create_directories(s.HostPath("/Home") + "/Img");  // resolved once it exists
            FillImageFolder(s, c.total);
        });
        EXPECT_EQ(Names(store.HostPath("/Home/Img")), c.left);
    }
}

// Two requests for one URL may be open at once (a list showing one icon twice): each answer
// streams into a file of its own, so the cached image is one whole answer, never a mix of the
// two nor one still growing.
TEST(StoreCache, TwoOpenRequestsForOneUrlCacheOneWholeAnswer)
{
    const int size = 3 * 1024 * 1024;  // many chunks each, so that the two interleave
    StoreHarness store;
    store.fixture.Script("/img/twice.png", {{{"kind", "hold"}, {"then", {{"size", size}}}},
                                            {{"kind", "hold"}, {"then", {{"size", size}}}}});
    ASSERT_EQ(store.SendImage(1, "/img/twice.png"), E_SUCCESS);
    ASSERT_EQ(store.SendImage(2, "/img/twice.png"), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return store.fixture.InFlight() == 2; }));
    store.fixture.Release();
    ASSERT_TRUE(store.WaitFor([&] { return store.Completions().size() == 2; }));
    store.host.RunUntilIdle();

    std::string served(size, '\0');
    for (int i = 0; i < size; ++i) {
        served[i] = static_cast<char>(i % 251);
    }
    for (const Completion& c : store.Completions()) {
        SCOPED_TRACE(c.tId);
        ASSERT_EQ(c.type, EGOSTRA_INTERFACE_IMG);
        std::ifstream image(store.HostPath(c.path), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.size(), served.size());
        EXPECT_TRUE(bytes == served);
    }
    EXPECT_EQ(Names(store.HostPath("/Home/Img")).size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(store.HostPath("/Home/Temp")));
}
