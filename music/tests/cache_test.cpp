#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "music/request/base_request.h"
#include "byte_buffers.h"

using Kwd::Base::ByteBuffer;
using Kwd::Base::String;

namespace {

// A request that is never sent: its cache is what is under test.
class CacheOnly : public BaseRequest {
public:
    CacheOnly() : BaseRequest(RequestData(), nullptr, false, false) { SetCacheDir(String("/Home/Share/cache/data")); }
    bool Request() override { return false; }
    bool RequestCompleted(ByteBuffer*) override { return true; }
};

std::string Text(ByteBuffer* buffer)
{
    std::unique_ptr<ByteBuffer> hold(buffer);
    return buffer == nullptr ? "<none>"
                             : std::string(reinterpret_cast<const char*>(buffer->GetPointer()),
                                           static_cast<std::size_t>(buffer->GetLimit()));
}

}  // namespace

TEST(ReplyCache, KeysThatFoldAlikeKeepTheirOwnReplies)
{
    kwdhost::Host host("", "orvane");
    CacheOnly cache;
    // Under a fold by byte addition into 32 places these collide: 'a' + 'a' == 'b' + '`', and
    // a long text cut at its character count loses the rest.
    const std::string keys[] = {std::string(33, 'a'),
                                "b" + std::string(31, 'a') + "`",
                                "http://h/1.2/track/chart?toDate=20261219",
                                "http://h/1.2/track/chart?toDate=20261219x",
                                "http://h/a\xc3\xa9",
                                "http://h/a\xc3\xa8"};
    std::set<std::string> paths;
    for (const std::string& key : keys) {
        String path;
        ASSERT_TRUE(cache.GetCacheFilePath(String(key.c_str()), path));
        std::string name = path.ToUtf8().substr(path.ToUtf8().rfind('/') + 1);
        EXPECT_EQ(name.size(), 44u);
        EXPECT_EQ(name.find('/'), std::string::npos);
        paths.insert(path.ToUtf8());
        ASSERT_TRUE(cache.SaveToCache(String(key.c_str()), *Bytes("reply of " + key)));
    }
    EXPECT_EQ(paths.size(), std::size(keys));
    for (const std::string& key : keys) {
        EXPECT_EQ(Text(cache.LoadFromCacheN(String(key.c_str()))), "reply of " + key);
    }
    String none;
    EXPECT_FALSE(cache.GetCacheFilePath(String(), none));
    EXPECT_EQ(Text(cache.LoadFromCacheN(String("never stored"))), "<none>");
    EXPECT_TRUE(cache.RemoveCacheFile(String(keys[0].c_str())));
    EXPECT_FALSE(cache.RemoveCacheFile(String(keys[0].c_str())));
    EXPECT_EQ(Text(cache.LoadFromCacheN(String(keys[1].c_str()))), "reply of " + keys[1]);
}

TEST(ReplyCache, AFailedWriteAtEachStepLeavesTheOldReplyOrTheNewWhole)
{
    kwdhost::Host host("", "orvane");
    CacheOnly cache;
    const String key("http://h/1.2/track/chart?toDate=20261219");
    const std::string old(5000, 'o');
    const std::string fresh(9000, 'n');
    ASSERT_TRUE(cache.SaveToCache(key, *Bytes(old)));
    Kwd::Host::WriteFaults::Reset();
    ASSERT_TRUE(cache.SaveToCache(key, *Bytes(fresh)));
    long steps = Kwd::Host::WriteFaults::Steps();
    ASSERT_GE(steps, 3);
    for (long n = 1; n <= steps; ++n) {
        ASSERT_TRUE(cache.SaveToCache(key, *Bytes(old)));
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(n);
        bool saved = cache.SaveToCache(key, *Bytes(fresh));
        Kwd::Host::WriteFaults::Reset();
        std::string held = Text(cache.LoadFromCacheN(key));
        // Never half a reply: the old one, the new one, or none (the request goes to the network).
        EXPECT_TRUE(held == old || held == fresh || held == "<none>") << "step " << n << ": " << held.size();
        if (saved) {
            EXPECT_EQ(held, fresh) << "step " << n;
        }
    }
}

TEST(ReplyCache, RemovingAllEmptiesOnlyItsOwnFolderOfPlainFiles)
{
    kwdhost::Host host("", "orvane");
    CacheOnly data;
    CacheOnly images;
    images.SetCacheDir(String("/Home/Share/cache/image"));
    const String keys[] = {String("http://h/1.2/release/chart"), String("http://h/1.2/track/chart"),
                           String("http://h/1.2/release/new")};
    for (const String& key : keys) {
        ASSERT_TRUE(data.SaveToCache(key, *Bytes("reply")));
    }
    ASSERT_TRUE(images.SaveToCache(keys[0], *Bytes("picture")));
    // What a cut write leaves beside its place is a plain file too, and goes with the rest.
    const std::filesystem::path folder = host.HostPath("/Home/Share/cache/data");
    std::ofstream(folder / "left.part") << "half";
    std::ofstream(folder / ".hidden") << "kept";
    std::filesystem::create_directories(folder / "sub");
    std::ofstream(folder / "sub" / "inner") << "kept";

    EXPECT_TRUE(data.RemoveAllCacheFile());
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left, (std::set<std::string>{".hidden", "sub"}));
    EXPECT_TRUE(std::filesystem::exists(folder / "sub" / "inner"));
    for (const String& key : keys) {
        EXPECT_EQ(Text(data.LoadFromCacheN(key)), "<none>");
    }
    EXPECT_EQ(Text(images.LoadFromCacheN(keys[0])), "picture");
    // The emptied folder takes new replies.
    ASSERT_TRUE(data.SaveToCache(keys[1], *Bytes("again")));
    EXPECT_EQ(Text(data.LoadFromCacheN(keys[1])), "again");
    EXPECT_EQ(data.GetMaxCacheToManage(), 0);

    CacheOnly missing;
    missing.SetCacheDir(String("/Home/Share/cache/none"));
    EXPECT_FALSE(missing.RemoveAllCacheFile());
    EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Home/Share/cache/none")));
}
