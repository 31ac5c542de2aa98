// The platform HTTP client against replies that never end or pass its bound, each run in a
// fresh process of its own whose peak memory the kernel counts: whatever the server sends,
// the request ends with its code (too large, the time-out's cancel, or success for a body
// within the bound) and the process holds no more than the bound and a few MiB besides.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "http_client_fixture.h"
#include "kwdhost/program_run.h"
#include "kwdhost/server_process.h"

using namespace yx::test;

namespace {

constexpr char kUrlVariable[] = "YX_BOUNDED_REPLY_URL";
constexpr char kOutVariable[] = "YX_BOUNDED_REPLY_OUT";
constexpr size_t kCap = YxQXVHTTPClient::kMaxBodyBytes;
// The text is two bytes a character, made once from the buffer it was decoded into: a body at
// the bound holds 2 MiB twice for a moment, besides the platform's own buffers and the
// sanitizer's shadow of it all (a rise of some 6.5 MiB in all, measured); a body of unknown
// length grows its buffer by doubling, the old one held while the new fills (9.7 MiB at most,
// measured, for the bound in pieces of one byte).
constexpr size_t kFewMiB = 10u << 20;
constexpr YxResult kCanceled = 0xC0010009;

// The kernel's count of this process's resident bytes: "VmRSS" now, "VmHWM" its peak.
size_t statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stoull(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// getrusage's peak would keep that of the forked test before the exec: the process's own
// peak is its "VmHWM", brought down to what it holds now.
void restartPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

class OneBoundedReply : public HttpClientOnHost {};

// The measured process: one request to the reply named in its environment; it writes the
// result, the body's length and how far its peak memory rose above what it held before.
TEST_F(OneBoundedReply, DISABLED_EndsWithinTheBound)
{
    const char* url = std::getenv(kUrlVariable);
    const char* out = std::getenv(kOutVariable);
    ASSERT_TRUE(url && out) << "run by EachEndsByItsCodeWithinTheBound only";
    // The platform's HTTP thread, its libraries and first buffers come with the first request.
    const std::string warmUp(url);
    ASSERT_EQ(request(0, warmUp.substr(0, warmUp.find('/', 7)) + "/body/10"), yx::kOk);
    ASSERT_TRUE(waitForEnds(1));
    ended = Ended();
    restartPeak();
    const size_t before = statusBytes("VmRSS");
    ASSERT_EQ(request(1, url), yx::kOk);
    const std::string target(url);
    if (target.find("/trickle") != std::string::npos || target.find("/chunk-line") != std::string::npos) {
        // A byte a second of real time, or bytes that never make a body: on the platform
        // clock, far slower than its time-out.
        for (int second = 0; second < 600 && ended.results.empty(); ++second)
            ASSERT_TRUE(host.Advance(1000));
    }
    ASSERT_TRUE(waitForEnds(1));
    const size_t peak = statusBytes("VmHWM");
    const size_t rise = peak > before ? peak - before : 0;  // both counts lag by a few pages
    host.Call([&] {
        const YxString body = ended.transactions[0].getResponse().getMessageBody();
        std::ofstream(out) << ended.results[0] << " " << (body.isNull() ? -1 : int64_t{body.length()}) << " " << rise;
    });
}

TEST(BoundedReplies, EachEndsByItsCodeWithinTheBound)
{
    kwdhost::ServerProcess server({"python3", KWD_HTTP_SERVER});
    ASSERT_NE(server.Port(), 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    const char* tmp = std::getenv("TMPDIR");
    const std::string out = std::string(tmp ? tmp : "/tmp") + "/bounded-reply-" + std::to_string(getpid());
    // A freed block goes back at once, so that the peak is what the client holds, not what
    // the sanitizer keeps of what it let go.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + ":quarantine_size_mb=0";
    // clang-format off
    // `body`: the length of a body that fits; -1 for the others. A chunk size past 63 bits or
    // not hex breaks the connection (the platform's network failure, taken as a cancel); a
    // chunk-size line without end never makes a body, so the time-out ends it; nothing asks for
    // a content coding, so a compressed bomb comes as its few KiB.
    struct { std::string path; YxResult result; int64_t body; } cases[] = {
        {"/endless",                                YxQXVHTTPClient::kBodyTooLarge, -1},
        {"/endless-chunked",                        YxQXVHTTPClient::kBodyTooLarge, -1},
        {"/announce/" + std::to_string(kCap + 1),   YxQXVHTTPClient::kBodyTooLarge, -1},
        {"/body/" + std::to_string(kCap - 1),       yx::kOk,                        int64_t{kCap} - 1},
        {"/body/" + std::to_string(kCap),           yx::kOk,                        int64_t{kCap}},
        {"/body/" + std::to_string(kCap + 1),       YxQXVHTTPClient::kBodyTooLarge, -1},
        {"/trickle",                                kCanceled,                      -1},
        {"/endless-header",                         YxQXVHTTPClient::kBodyTooLarge, -1},
        {"/chunk-size/FFFFFFFFFFFFFFFF",            kCanceled,                      -1},
        {"/chunk-size/7FFFFFFFFFFFFFFF",            YxQXVHTTPClient::kBodyTooLarge, -1},
        {"/chunk-size/zz",                          kCanceled,                      -1},
        {"/chunk-line",                             kCanceled,                      -1},
        {"/gzip/" + std::to_string(16 * kCap),      yx::kOk,                        -1},
        {"/under/10",                               yx::kOk,                        10},
        {"/short/100",                              kCanceled,                      -1},
        {"/tiny/" + std::to_string(kCap),           yx::kOk,                        int64_t{kCap}},
        {"/tiny/" + std::to_string(kCap + 1),       YxQXVHTTPClient::kBodyTooLarge, -1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::remove(out.c_str());
        const kwdhost::ProgramRun run =
            kwdhost::RunThisProgramTest("OneBoundedReply.DISABLED_EndsWithinTheBound",
                                        {std::string(kUrlVariable) + "=" + base + c.path,
                                         std::string(kOutVariable) + "=" + out, "ASAN_OPTIONS=" + options},
                                        std::chrono::seconds(120));
        ASSERT_EQ(run.exitCode, 0) << run.error;
        std::ifstream said(out);
        YxResult result = 0;
        int64_t body = 0;
        size_t rise = 0;
        ASSERT_TRUE(said >> result >> body >> rise) << "the child wrote nothing";
        EXPECT_EQ(result, c.result) << std::hex << result;
        if (c.body >= 0)
            EXPECT_EQ(body, c.body) << "the whole body, a character a byte";
        EXPECT_LE(rise, kCap + kFewMiB) << "MiB: " << rise / (1 << 20);
    }
    std::remove(out.c_str());
}

}  // namespace
