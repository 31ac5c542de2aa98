// Gzip streams judged by the gzip tool and zlib, and the yielding inflate on the fibers.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ebase/tq_gzio.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/thread.h"
#include "rt/thread_manager.h"
#include "scratch_folder.h"

namespace {

using base_testing::ScratchFolder;
using base_testing::Shell;

class Gzip : public base_testing::EngineBase {
protected:
    ScratchFolder scratch;
};

// Text-like bytes: compressible, but not trivially.
std::string Sample(size_t n, unsigned seed = 1)
{
    std::mt19937 random(seed);
    static const char* words[] = {"engine ", "page ", "\xb0\xa1 ", "zip ", "stream\n", "0123 ", "deflate "};
    std::string text;
    while (text.size() < n) {
        text += words[random() % 7];
    }
    text.resize(n);
    return text;
}

std::string ReadAll(gz_stream* s, int chunk = 1000)
{
    std::string out;
    std::vector<char> buffer(static_cast<size_t>(chunk));
    for (int n; (n = fennik_gzread(s, buffer.data(), static_cast<unsigned>(chunk))) > 0;) {
        out.append(buffer.data(), static_cast<size_t>(n));
    }
    return out;
}

// A gzip member built by hand, with the optional header fields the tool never writes.
std::string Member(const std::string& data, int flags)
{
    std::string out = {'\x1f', '\x8b', '\x08', static_cast<char>(flags), 0, 0, 0, 0, 0, 3};
    if (flags & 4) {
        out += std::string("\x03\x00xyz", 5);
    }
    if (flags & 8) {
        out += std::string("name.txt\0", 9);
    }
    if (flags & 16) {
        out += std::string("a comment\0", 10);
    }
    if (flags & 2) {
        out += "\x12\x34";
    }
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string packed(compressBound(static_cast<uLong>(data.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    out += packed;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    for (uLong word : {crc, static_cast<uLong>(data.size())}) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>(word >> (8 * i));
        }
    }
    return out;
}

gz_stream* OpenMemory(std::string& bytes)
{
    return fennik_gzopenMem(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), "rb");
}

TEST_F(Gzip, WhatTheEngineWritesPassesTheGzipTool)
{
    for (size_t size : {size_t{0}, size_t{1}, size_t{16384}, size_t{100000}}) {
        std::string data = Sample(size, static_cast<unsigned>(size));
        gz_stream* s = fennik_gzopen("out.gz", "wb9");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(fennik_gzwrite(s, data.data(), static_cast<unsigned>(data.size())), static_cast<int>(data.size()));
        EXPECT_EQ(fennik_gzputs(s, "tail"), 4);
        EXPECT_EQ(fennik_gzputc(s, '!'), '!');
        EXPECT_EQ(fennik_gzclose(s), Z_OK);
        int code = -1;
        Shell("gzip -t out.gz", &code);
        EXPECT_EQ(code, 0) << size;
        EXPECT_EQ(Shell("gzip -dc out.gz", &code), data + "tail!") << size;
    }
}

TEST_F(Gzip, TheToolsFilesReadBackWhateverTheChunks)
{
    std::string data = Sample(70000);
    scratch.Write("in.txt", data);
    int code = -1;
    Shell("gzip -k -9 in.txt", &code);
    ASSERT_EQ(code, 0);
    for (int chunk : {1, 7, 16384, 100000}) {
        gz_stream* s = fennik_gzopen("in.txt.gz", "rb");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(gzdirect(s), 0);
        EXPECT_EQ(ReadAll(s, chunk), data) << chunk;
        EXPECT_EQ(fennik_gzeof(s), 1);
        EXPECT_EQ(fennik_gzread(s, nullptr, 0), 0);
        EXPECT_EQ(fennik_gzclose(s), Z_OK);
    }
}

TEST_F(Gzip, HeaderFieldsMembersAndPlainData)
{
    struct Case {
        std::string bytes;
        std::string expected;
        int direct;
        const char* why;
    };
    const Case cases[] = {
        {Member("first", 0), "first", 0, "plain member"},
        {Member("fields", 2 | 4 | 8 | 16), "fields", 0, "extra, name, comment and header CRC"},
        {Member("one ", 8) + Member("two", 0), "one two", 0, "two members read as their concatenation"},
        {"not gzip at all", "not gzip at all", 1, "transparent"},
        {"x", "x", 1, "one byte"},
        {Member("padded", 0) + std::string(4, '\0'), "padded", 0, "bytes after the last member are not data"},
    };
    for (Case c : cases) {
        gz_stream* s = OpenMemory(c.bytes);
        ASSERT_NE(s, nullptr) << c.why;
        EXPECT_EQ(ReadAll(s, 3), c.expected) << c.why;
        EXPECT_EQ(gzdirect(s), c.direct) << c.why;
        EXPECT_EQ(fennik_gzclose(s), Z_OK) << c.why;
    }
}

TEST_F(Gzip, ACorruptedOrCutMemberDeliversItsDataThenFails)
{
    std::string good = Member(Sample(3000), 0);
    std::string badCrc = good;
    badCrc[badCrc.size() - 8] ^= 1;
    std::string cut = good.substr(0, good.size() - 100);
    std::string badMethod = good;
    badMethod[2] = 7;
    for (std::string* bytes : {&badCrc, &cut}) {
        gz_stream* s = OpenMemory(*bytes);
        std::string buffer(5000, '\0');
        int n = fennik_gzread(s, buffer.data(), 5000);
        EXPECT_GT(n, 0);
        EXPECT_EQ(buffer.substr(0, static_cast<size_t>(n)), Sample(3000).substr(0, static_cast<size_t>(n)));
        EXPECT_EQ(fennik_gzread(s, buffer.data(), 5000), -1);
        EXPECT_NE(fennik_gzclose(s), Z_OK);
    }
    gz_stream* s = OpenMemory(badMethod);
    char byte;
    EXPECT_EQ(fennik_gzread(s, &byte, 1), -1);
    fennik_gzclose(s);
}

// Every byte of a member flipped, and the member cut at every length: a read either fails
// or delivers exactly the data; it never crashes and never succeeds with other bytes.
TEST_F(Gzip, EveryCorruptedOrCutByteFailsOrDeliversTheData)
{
    std::string data = Sample(600, 9);
    std::string good = Member(data, 2 | 8);
    auto judge = [&data](std::string bytes, const std::string& why) {
        gz_stream* s = OpenMemory(bytes);
        ASSERT_NE(s, nullptr) << why;
        std::string out;
        bool failed = false;
        char buffer[97];
        for (int n; (n = fennik_gzread(s, buffer, sizeof(buffer))) != 0;) {
            if (n < 0) {
                failed = true;
                break;
            }
            out.append(buffer, static_cast<size_t>(n));
        }
        failed = fennik_gzclose(s) != Z_OK || failed;
        if (!failed) {
            EXPECT_EQ(out, data) << why;
        }
        uint8_t* whole = nullptr;
        int n = gzMemoryDeflate(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), whole);
        if (n > 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(whole), static_cast<size_t>(n)), data) << why;
            TqFree(whole);
        }
    };
    // The magic is left alone: without it the bytes are plain data, read as they stand.
    for (size_t at = 2; at < good.size(); ++at) {
        for (int flip : {0x01, 0x10, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(bytes[at] ^ flip);
            judge(bytes, "byte " + std::to_string(at) + " ^ " + std::to_string(flip));
        }
    }
    for (size_t length = 2; length < good.size(); ++length) {
        std::string cut = good.substr(0, length);
        gz_stream* s = OpenMemory(cut);
        ASSERT_NE(s, nullptr);
        std::string out;
        char buffer[97];
        for (int n; (n = fennik_gzread(s, buffer, sizeof(buffer))) > 0;) {
            out.append(buffer, static_cast<size_t>(n));
        }
        EXPECT_NE(fennik_gzclose(s), Z_OK) << "cut at " << length;
        uint8_t* whole = nullptr;
        EXPECT_EQ(gzMemoryDeflate(reinterpret_cast<const uint8_t*>(cut.data()), static_cast<int>(length), whole), 0)
            << "cut at " << length;
    }
}

TEST_F(Gzip, AFailingFileReadIsAnErrorNotAnEnd)
{
    std::mt19937 random(2);
    std::string data(100000, '\0');
    for (char& c : data) {
        c = static_cast<char>(random());
    }
    scratch.Write("d.txt", data);
    Shell("gzip -k d.txt");
    gz_stream* s = fennik_gzopen("d.txt.gz", "rb");
    ASSERT_NE(s, nullptr);
    porting::FailFileCall(porting::FileCall::Read, 1, true);
    std::string out = ReadAll(s);
    porting::FailFileCall(porting::FileCall::Read, 0);
    EXPECT_LT(out.size(), data.size());
    EXPECT_EQ(fennik_gzread(s, &out[0], 1), -1) << "the data was cut, not complete";
    fennik_gzclose(s);
}

// Each write to the file refused in turn, once, the writers' own answers ignored: the
// close reports the loss, or the file is whole and the gzip tool reads it back.
TEST_F(Gzip, AFailedWriteAtAnyStepIsReportedAtTheClose)
{
    // Bytes that do not compress, so that full buffers go out between the writers' calls.
    std::mt19937 random(4);
    std::string data(40000, '\0');
    for (char& c : data) {
        c = static_cast<char>(random());
    }
    for (long n = 1;; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " refused");
        porting::FailFileCall(porting::FileCall::Write, n);
        gz_stream* s = fennik_gzopen("w.gz", "wb");
        ASSERT_NE(s, nullptr);
        for (size_t at = 0; at < data.size(); at += 10000) {
            fennik_gzwrite(s, data.data() + at, 10000);
        }
        fennik_gzputs(s, "end");
        int closed = fennik_gzclose(s);
        bool refused = !porting::FileCallFailurePending(porting::FileCall::Write);
        porting::FailFileCall(porting::FileCall::Write, 0);
        if (!refused) {
            EXPECT_EQ(closed, Z_OK);
            int code = -1;
            EXPECT_EQ(Shell("gzip -dc w.gz", &code), data + "end");
            EXPECT_EQ(code, 0);
            break;
        }
        EXPECT_NE(closed, Z_OK);
    }
}

TEST_F(Gzip, WritingIntoTooSmallABufferFailsAtClose)
{
    std::string data = Sample(5000, 3);
    std::vector<uint8_t> roomy(8000, 0);
    gz_stream* s = fennik_gzopenMem(roomy.data(), static_cast<int>(roomy.size()), "wb");
    fennik_gzwrite(s, data.data(), static_cast<unsigned>(data.size()));
    EXPECT_EQ(fennik_gzclose(s), Z_OK);
    std::string written(roomy.begin(), roomy.end());
    gz_stream* back = OpenMemory(written);
    EXPECT_EQ(ReadAll(back), data);
    fennik_gzclose(back);

    std::vector<uint8_t> tiny(40, 0);
    s = fennik_gzopenMem(tiny.data(), static_cast<int>(tiny.size()), "wb");
    fennik_gzwrite(s, data.data(), static_cast<unsigned>(data.size()));
    EXPECT_EQ(fennik_gzclose(s), Z_ERRNO);
}

TEST_F(Gzip, SeekingTellingAndCharacters)
{
    std::string data = Sample(40000);
    std::string bytes = Member(data, 0);
    gz_stream* s = OpenMemory(bytes);
    EXPECT_EQ(fennik_gzseek(s, 0, SEEK_END), -1);
    EXPECT_EQ(fennik_gzseek(s, 30000, SEEK_SET), 30000);
    EXPECT_EQ(fennik_gzgetc(s), static_cast<unsigned char>(data[30000]));
    EXPECT_EQ(fennik_gztell(s), 30001);
    EXPECT_EQ(fennik_gzseek(s, 10, SEEK_SET), 10) << "backwards rewinds and reads on";
    EXPECT_EQ(fennik_gzungetc('Q', s), 'Q');
    EXPECT_EQ(fennik_gzgetc(s), 'Q');
    char line[64];
    ASSERT_NE(fennik_gzgets(s, line, sizeof(line)), nullptr);
    EXPECT_EQ(std::string(line), data.substr(10, std::strlen(line)));
    EXPECT_EQ(fennik_gzrewind(s), 0);
    EXPECT_EQ(fennik_gzgetc(s), static_cast<unsigned char>(data[0]));
    fennik_gzclose(s);

    s = fennik_gzopen("gap.gz", "wb");
    fennik_gzputs(s, "ab");
    EXPECT_EQ(fennik_gzseek(s, 5, SEEK_SET), 5) << "forward with zeros";
    fennik_gzputs(s, "c");
    EXPECT_EQ(fennik_gzseek(s, 1, SEEK_SET), -1) << "never backwards when writing";
    EXPECT_EQ(fennik_gzread(s, line, 1), Z_STREAM_ERROR);
    fennik_gzclose(s);
    EXPECT_EQ(Shell("gzip -dc gap.gz"), std::string("ab\0\0\0c", 6));
}

TEST_F(Gzip, OpeningRefusesBadArgumentsAndLeavesNothingWhenMemoryFails)
{
    uint8_t buffer[16] = {};
    EXPECT_EQ(fennik_gzopenMem(nullptr, 16, "rb"), nullptr);
    EXPECT_EQ(fennik_gzopenMem(buffer, 0, "rb"), nullptr);
    EXPECT_EQ(fennik_gzopenMem(buffer, 16, "b"), nullptr);
    EXPECT_EQ(fennik_gzopenMem(buffer, 16, nullptr), nullptr);
    EXPECT_EQ(fennik_gzopen("missing.gz", "rb"), nullptr);
    EXPECT_EQ(fennik_gzdopen(-1, "rb"), nullptr);
    EXPECT_EQ(fennik_gzread(nullptr, buffer, 1), Z_STREAM_ERROR);
    EXPECT_STREQ(fennik_gzerror(nullptr, nullptr), "");

    std::string bytes = Member(Sample(20000), 0);
    for (long n = 1; n < 8; ++n) {
        long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        FennikEscapePoint(0, [&] {
            if (gz_stream* s = OpenMemory(bytes)) {
                ReadAll(s);
                fennik_gzclose(s);
            }
            return 1;
        });
        rt::RefuseHeapPoolRequest(0);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "request " << n;
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
    }
}

TEST_F(Gzip, MemoryDeflateInflatesAWholeBuffer)
{
    std::string data = Sample(100000);
    std::string bytes = Member(data, 0);
    uint8_t* out = nullptr;
    int n = gzMemoryDeflate(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), out);
    ASSERT_EQ(n, static_cast<int>(data.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), data);
    TqFree(out);
    EXPECT_EQ(gzMemoryDeflate(nullptr, 5, out), 0);
    std::string cut = bytes.substr(0, bytes.size() / 2);
    EXPECT_EQ(gzMemoryDeflate(reinterpret_cast<const uint8_t*>(cut.data()), static_cast<int>(cut.size()), out), 0);
    EXPECT_EQ(out, nullptr);
}

TEST_F(Gzip, MemoryDeflateOfExactlyTwiceItsInput)
{
    // Random bytes followed by zeros, the zeros grown until the data is twice its member.
    std::mt19937 random(5);
    std::string head(1000, '\0');
    for (char& c : head) {
        c = static_cast<char>(random());
    }
    std::string data;
    std::string bytes;
    for (size_t zeros = 900;; ++zeros) {
        data = head + std::string(zeros, '\0');
        bytes = Member(data, 0);
        if (data.size() == 2 * bytes.size()) {
            break;
        }
        ASSERT_LT(data.size(), 2 * bytes.size() + 4);
    }
    uint8_t* out = nullptr;
    int n = gzMemoryDeflate(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), out);
    ASSERT_EQ(n, static_cast<int>(data.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), data);
    TqFree(out);
}

std::string Zlib(const std::string& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), 6);
    packed.resize(size);
    return packed;
}

TEST_F(Gzip, YieldingInflateRefusesBadAndCutDataAndSmallOutput)
{
    std::string data = Sample(50000);
    std::string packed = Zlib(data);
    std::vector<uint8_t> dest(data.size());
    uLongf room = dest.size();
    auto inflate = [&](const std::string& source, uLongf length) {
        return MemoryInflateYield(dest.data(), length, reinterpret_cast<const uint8_t*>(source.data()),
                                  static_cast<uLong>(source.size()));
    };
    EXPECT_EQ(inflate(packed, room), Z_OK);
    EXPECT_EQ(std::string(dest.begin(), dest.end()), data);
    EXPECT_EQ(inflate(packed.substr(0, packed.size() / 2), room), Z_DATA_ERROR);
    EXPECT_EQ(inflate("garbage!", room), Z_DATA_ERROR);
    EXPECT_EQ(inflate(packed, room - 1), Z_BUF_ERROR);
}

// An engine fiber running a function.
class FunctionThread : public FennikThreadImpl {
public:
    FunctionThread(FennikThreadAppContext& owner, std::function<void()> body, uint8_t id)
        : FennikThreadImpl(owner, {id, kWorkerStackSize * 2}), body_(std::move(body))
    {}
    void Run(FennikThreadAppContext&) override { body_(); }

private:
    std::function<void()> body_;
};

uint32_t FixedTick() { return 1000; }

class YieldingInflate : public Gzip {
protected:
    void SetUp() override
    {
        Gzip::SetUp();
        porting::SetTickSource(FixedTick);
        data = Sample(4 << 20, 9);
        packed = Zlib(data);
        dest.assign(data.size(), 0);
        for (size_t i = 0; i < data.size(); ++i) {
            dest[i] = static_cast<uint8_t>(data[i] ^ 0xFF);
        }
    }
    void TearDown() override
    {
        porting::SetTickSource(nullptr);
        Gzip::TearDown();
    }
    void Start(fennik_auto_ptr& slot, std::function<void()> body, uint8_t id)
    {
        FennikThread* handle = MakeThread<FunctionThread>(Tqcontext, slot, std::move(body), id);
        ASSERT_NE(handle, nullptr);
        Tqcontext.container.manager.RunThread(handle);
    }
    // Bytes of dest written so far: the matching prefix, measured on from `from`.
    size_t Written(size_t from) const
    {
        while (from < data.size() && dest[from] == static_cast<uint8_t>(data[from])) {
            ++from;
        }
        return from;
    }
    std::string data;
    std::string packed;
    std::vector<uint8_t> dest;
};

TEST_F(YieldingInflate, FourMegabytesInStepsOfAtMostSixteenKilobytes)
{
    int result = -99;
    bool done = false;
    Start(
        g_pLongProcessThread,
        [&] {
            uLongf room = dest.size();
            result = MemoryInflateYield(dest.data(), room, reinterpret_cast<const uint8_t*>(packed.data()),
                                        static_cast<uLong>(packed.size()));
            done = true;
        },
        2);
    size_t largestStep = 0;
    int turns = 0;
    Start(
        g_pGeneralThread,
        [&] {
            size_t seen = 0;
            while (!done) {
                size_t now = Written(seen);
                largestStep = std::max(largestStep, now - seen);
                seen = now;
                ++turns;
                FennikThreadYield(Tqcontext);
            }
        },
        0);
    int progressBefore = g_FennikThreadAtom.progressTotal;
    B_OnTimeoutForThread(1000);
    ASSERT_TRUE(done);
    EXPECT_EQ(result, Z_OK);
    EXPECT_TRUE(std::equal(dest.begin(), dest.end(), data.begin(),
                           [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
    EXPECT_LE(largestStep, 16384u);
    EXPECT_GE(turns, static_cast<int>(data.size() / 16384));
    EXPECT_GE(g_FennikThreadAtom.progressTotal - progressBefore, static_cast<int>(data.size() / 16384));
    EXPECT_LE(g_FennikThreadAtom.progressDone, g_FennikThreadAtom.progressTotal);
}

TEST_F(YieldingInflate, EndedMidWayItFreesZlibsState)
{
    long before = rt::HeapPoolBlocksInUse();
    bool finished = false;
    Start(
        g_pLongProcessThread,
        [&] {
            uLongf room = dest.size();
            MemoryInflateYield(dest.data(), room, reinterpret_cast<const uint8_t*>(packed.data()),
                               static_cast<uLong>(packed.size()));
            finished = true;
        },
        2);
    Start(
        g_pGeneralThread,
        [&] {
            for (int turn = 0; turn < 20; ++turn) {
                FennikThreadYield(Tqcontext);
            }
            FennikYieldToMainThread(Tqcontext);
        },
        0);
    B_OnTimeoutForThread(1000);
    EXPECT_GT(rt::HeapPoolBlocksInUse(), before) << "zlib's state is held mid-way";
    EXPECT_EQ(B_TerminateThread(2, kTqThreadErrCancel), 1);
    EXPECT_FALSE(finished);
    B_TerminateThread(0, kTqThreadErrCancel);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

}  // namespace
