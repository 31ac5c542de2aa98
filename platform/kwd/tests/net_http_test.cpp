#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "kwd/net.h"
#include "kwdhost/host.h"
#include "kwdhost/lent_server.h"
#include "kwdhost/server_process.h"
#include "net/http/trust_file.h"
#include "tls_certificate.h"

using namespace Kwd;
using namespace Kwd::Base;
using namespace Kwd::Net::Http;

namespace {

// Records a transaction's events as text ("header 200", "read", "completed", "aborted
// E_SYSTEM", "certificate") and reads the body as it comes; a test may act inside events.
struct Recorder : IHttpTransactionEventListener {
    using Action = std::function<void(HttpSession&, HttpTransaction&)>;

    void OnTransactionHeaderCompleted(HttpSession& s, HttpTransaction& t, int, bool) override
    {
        events.push_back("header " + std::to_string(t.GetResponse()->GetStatusCode()));
        Act(onHeader, s, t);
    }
    void OnTransactionReadyToRead(HttpSession& s, HttpTransaction& t, int available) override
    {
        ++reads;
        announced += available;
        if (events.empty() || events.back() != "read") {
            events.push_back("read");
        }
        if (ByteBuffer* part = t.GetResponse()->ReadBodyN()) {
            body.append(reinterpret_cast<const char*>(part->GetPointer()), static_cast<std::size_t>(part->GetLimit()));
            delete part;
        }
        Act(onRead, s, t);
    }
    void OnTransactionCompleted(HttpSession& s, HttpTransaction& t) override
    {
        events.push_back("completed");
        Act(onEnd, s, t);
    }
    void OnTransactionAborted(HttpSession& s, HttpTransaction& t, result r) override
    {
        events.push_back(std::string("aborted ") + GetErrorMessage(r));
        Act(onEnd, s, t);
    }
    void OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int) override { events.push_back("write"); }
    void OnTransactionCertVerificationRequiredN(HttpSession& s, HttpTransaction& t, String* cert) override
    {
        events.push_back("certificate");
        certificate = cert->ToUtf8();
        delete cert;
        Act(onCertificate, s, t);
    }
    static void Act(const Action& action, HttpSession& s, HttpTransaction& t)
    {
        if (action) {
            action(s, t);
        }
    }
    int Ends() const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const std::string& e) {
            return e == "completed" || e.rfind("aborted", 0) == 0;
        }));
    }

    std::vector<std::string> events;
    std::string body;
    std::string certificate;
    int reads = 0;
    int announced = 0;
    Action onHeader, onRead, onEnd, onCertificate;
};

// One session with one transaction, as apps use them.
struct Exchange {
    std::unique_ptr<HttpSession> session;
    HttpTransaction* transaction = nullptr;  // the session deletes it
    Recorder recorder;
};

std::vector<std::string> Completed(int status) { return {"header " + std::to_string(status), "read", "completed"}; }

std::string ServerScript() { return KWD_HTTP_SERVER; }

// The program's stand-in (http_server.py --lent, over TLS with `tls` given), taken by one test
// at a time and made fresh for it: a server on a new port, with none of the last test's
// releases, drops, streams or connections.
class HttpStandIn {
public:
    explicit HttpStandIn(const std::vector<std::string>& tls = {})
        : lent_(Command(tls)), told_(nlohmann::json::parse(lent_.Info(), nullptr, false))
    {
        port_ = static_cast<unsigned short>(told_.is_object() ? told_.value("port", 0) : 0);
    }

    unsigned short Port() const { return port_; }
    // A new server on a new port speaking HTTPS with `certificate` and `key` in place of the
    // current one (until the next holder's fresh); its port, 0 when it did not start.
    unsigned short ServeTls(const std::string& certificate, const std::string& key)
    {
        const nlohmann::json command = {{"cmd", "fresh"}, {"tls", {certificate, key}}};
        const std::string line =
            kwdhost::ExchangeLine(told_.value("control", 0), command.dump(), std::chrono::seconds(30));
        const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
        const bool ok = answer.is_object() && answer.value("ok", false);
        port_ = static_cast<unsigned short>(ok ? answer.value("port", 0) : 0);
        return port_;
    }

private:
    static std::vector<std::string> Command(const std::vector<std::string>& tls)
    {
        std::vector<std::string> argv = {"python3", ServerScript(), "--lent"};
        if (!tls.empty()) {
            argv.push_back("--tls");
            argv.insert(argv.end(), tls.begin(), tls.end());
        }
        return argv;
    }

    kwdhost::LentServer lent_;
    nlohmann::json told_;
    unsigned short port_ = 0;
};

class NetHttp : public testing::Test {
protected:
    NetHttp() : host("", "http") {}

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(server.Port()); }

    // On the UI thread: opens a session on `hostAddr` (unless `x` has one) and submits one GET
    // of `uri`.
    void Submit(Exchange& x, const std::string& hostAddr, const std::string& uri, const HttpHeader* common = nullptr,
                NetHttpCookieFlag cookies = NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL)
    {
        if (!x.session) {
            x.session = std::make_unique<HttpSession>();
            ASSERT_EQ(
                x.session->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(hostAddr.c_str()), common, cookies),
                E_SUCCESS);
        }
        x.transaction = x.session->OpenTransactionN();
        ASSERT_NE(x.transaction, nullptr);
        ASSERT_EQ(x.transaction->AddHttpTransactionListener(x.recorder), E_SUCCESS);
        ASSERT_EQ(x.transaction->GetRequest()->SetUri(String(uri.c_str())), E_SUCCESS);
        ASSERT_EQ(x.transaction->Submit(), E_SUCCESS);
    }

    // The same from the test's thread.
    void Start(Exchange& x, const std::string& hostAddr, const std::string& uri, const HttpHeader* common = nullptr,
               NetHttpCookieFlag cookies = NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL)
    {
        host.Call([&] { Submit(x, hostAddr, uri, common, cookies); });
    }

    // The recorders are written on the UI thread as events come, so they are read there too.
    bool WaitOnUi(const std::function<bool()>& condition)
    {
        return host.WaitFor([&] {
            bool met = false;
            host.Call([&] { met = condition(); });
            return met;
        });
    }

    bool WaitForEnd(Exchange& x)
    {
        return WaitOnUi([&] { return x.recorder.Ends() > 0; });
    }

    void Finish(Exchange& x)
    {
        host.Call([&] { x.session.reset(); });
    }

    kwdhost::Host host;
    HttpStandIn server;
};

}  // namespace

TEST_F(NetHttp, GetCarriesTheSessionsAndTheRequestsHeaders)
{
    HttpHeader common;
    ASSERT_EQ(common.AddField(String(L"X-Kwd-Common"), String(L"session")), E_SUCCESS);
    Exchange x;
    Start(x, Base() + "/ignored/path", "/echo", &common);
    ASSERT_TRUE(WaitForEnd(x));
    EXPECT_EQ(x.recorder.events, Completed(200));
    EXPECT_NE(x.recorder.body.find("METHOD GET\nPATH /echo\n"), std::string::npos) << x.recorder.body;
    EXPECT_NE(x.recorder.body.find("H x-kwd-common: session\n"), std::string::npos) << x.recorder.body;
    EXPECT_EQ(x.recorder.announced, static_cast<int>(x.recorder.body.size()));
    Finish(x);
}

TEST_F(NetHttp, PostSendsItsBodyWithTheRequestsOwnHeader)
{
    std::string body("name=%ED%95%9C&zero=\0&x=1", 26);
    Exchange x;
    host.Call([&] {
        x.session = std::make_unique<HttpSession>();
        ASSERT_EQ(x.session->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(Base().c_str()), nullptr),
                  E_SUCCESS);
        x.transaction = x.session->OpenTransactionN();
        x.transaction->AddHttpTransactionListener(x.recorder);
        HttpRequest* request = x.transaction->GetRequest();
        ASSERT_EQ(request->SetUri(String((Base() + "/echo").c_str())), E_SUCCESS);  // absolute serves too
        ASSERT_EQ(request->SetMethod(NET_HTTP_METHOD_POST), E_SUCCESS);
        request->GetHeader()->AddField(String(L"Content-Type"), String(L"application/x-www-form-urlencoded"));
        for (const std::string& part : {body.substr(0, 10), body.substr(10)}) {  // two writes, one body
            ByteBuffer bytes;
            bytes.Construct(reinterpret_cast<const byte*>(part.data()), 0, static_cast<int>(part.size()),
                            static_cast<int>(part.size()));
            ASSERT_EQ(request->WriteBody(bytes), E_SUCCESS);
        }
        ASSERT_EQ(x.transaction->Submit(), E_SUCCESS);
    });
    ASSERT_TRUE(WaitForEnd(x));
    EXPECT_EQ(x.recorder.events, Completed(200));
    const std::string& echo = x.recorder.body;
    EXPECT_NE(echo.find("METHOD POST\n"), std::string::npos) << echo;
    EXPECT_NE(echo.find("H content-type: application/x-www-form-urlencoded\n"), std::string::npos) << echo;
    EXPECT_NE(echo.find("H content-length: 26\n"), std::string::npos) << echo;
    EXPECT_EQ(echo.substr(echo.find("\nBODY ") + 6), body);
    Finish(x);
}

TEST_F(NetHttp, StatusesReachTheAppUnfollowed)
{
    // clang-format off
    struct { int status; const wchar_t* field; const wchar_t* value; } cases[] = {
        {200, L"Content-Length", L"10"},
        {206, L"content-range",  L"bytes 0-9/100"},
        {302, L"LOCATION",       L"/elsewhere"},  // answered, not followed
        {404, L"Content-Length", L"10"},
    };
    // clang-format on
    for (const auto& c : cases) {
        Exchange x;
        Start(x, Base(), "/status/" + std::to_string(c.status));
        ASSERT_TRUE(WaitForEnd(x)) << c.status;
        EXPECT_EQ(x.recorder.events, Completed(c.status));
        EXPECT_EQ(x.recorder.body, "status " + std::to_string(c.status));
        host.Call([&] {
            HttpHeader* header = x.transaction->GetResponse()->GetHeader();
            Collection::IEnumerator* values = header->GetFieldValuesN(String(c.field));
            ASSERT_NE(values, nullptr) << c.status;
            ASSERT_EQ(values->MoveNext(), E_SUCCESS);
            EXPECT_EQ(*static_cast<String*>(values->GetCurrent()), String(c.value));
            EXPECT_NE(values->MoveNext(), E_SUCCESS);
            delete values;
            std::unique_ptr<String> raw(header->GetRawHeaderN());
            EXPECT_TRUE(raw->StartsWith(String(("HTTP/1.1 " + std::to_string(c.status)).c_str()), 0));
            EXPECT_TRUE(raw->EndsWith(String(L"\r\n\r\n")));
        });
        Finish(x);
    }
}

TEST_F(NetHttp, ABigBodyArrivesWholeInSeveralReads)
{
    Exchange x;
    Start(x, Base(), "/big");
    ASSERT_TRUE(WaitForEnd(x));
    EXPECT_EQ(x.recorder.events, Completed(200));
    std::string expected(2 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expected[i] = static_cast<char>(i % 251);
    }
    EXPECT_GT(x.recorder.reads, 1);
    EXPECT_EQ(x.recorder.announced, static_cast<int>(expected.size()));
    EXPECT_TRUE(x.recorder.body == expected) << x.recorder.body.size() << " bytes";
    Finish(x);
}

TEST_F(NetHttp, AStallIsAbortedOncePastTheTimeOut)
{
    // clang-format off
    struct { const char* path; std::vector<std::string> before; } cases[] = {
        {"/stall-header", {}},                 // nothing ever answers
        {"/stall-body",   {"header 200", "read"}},  // the body stops half-way
    };
    // clang-format on
    for (const auto& c : cases) {
        Exchange x;
        Start(x, Base(), c.path);
        ASSERT_TRUE(WaitOnUi([&] { return x.recorder.events == c.before; })) << c.path;
        ASSERT_TRUE(host.Advance(HttpSession::TIME_OUT - 1));
        EXPECT_EQ(x.recorder.events, c.before) << c.path;
        ASSERT_TRUE(host.Advance(1));
        std::vector<std::string> expected = c.before;
        expected.push_back("aborted E_SYSTEM");
        EXPECT_EQ(x.recorder.events, expected) << c.path;
        ASSERT_TRUE(host.Advance(3 * HttpSession::TIME_OUT));
        host.Call([&] { EXPECT_EQ(x.session->CloseTransaction(*x.transaction), E_SUCCESS); });
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(x.recorder.events, expected) << c.path;
        Finish(x);
    }
    EXPECT_EQ(E_SYSTEM, 0xA0000B61UL);
}

// A body that ends at a close before the length its header promised is cut short, whatever
// that length: one past 64 bits included. Each /short/ answer sends 10 bytes.
TEST_F(NetHttp, ABodyShorterThanItsLengthIsAborted)
{
    // clang-format off
    struct { const char* length; bool whole; } cases[] = {
        {"10", true},
        {"000000000000000000000010", true},  // many digits, a small number
        {"11", false},
        {"1000", false},
        {"9223372036854775807", false},
        {"9223372036854775808", false},
        {"18446744073709551615", false},
        {"18446744073709551616", false},
        {"99999999999999999999", false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        Exchange x;
        Start(x, Base(), std::string("/short/") + c.length);
        ASSERT_TRUE(WaitForEnd(x));
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(x.recorder.events.back(), c.whole ? "completed" : "aborted E_NETWORK_FAILED");
        EXPECT_EQ(x.recorder.Ends(), 1);
        EXPECT_EQ(x.recorder.body, c.whole || !x.recorder.body.empty() ? "0123456789" : "");
        Finish(x);
    }
}

// The time-out counts from the transaction's last bytes, not from its start.
TEST_F(NetHttp, BytesThatKeepComingMoveTheTimeOut)
{
    Exchange x;
    Start(x, Base(), "/drip");
    ASSERT_TRUE(WaitOnUi([&] { return x.recorder.body.size() == 10; }));
    ASSERT_TRUE(host.Advance(HttpSession::TIME_OUT - 1000));
    Exchange release;
    Start(release, Base(), "/release");
    ASSERT_TRUE(WaitForEnd(release));
    ASSERT_TRUE(WaitOnUi([&] { return x.recorder.body.size() == 15; }));
    ASSERT_TRUE(host.Advance(HttpSession::TIME_OUT - 1));
    EXPECT_EQ(x.recorder.Ends(), 0);
    ASSERT_TRUE(host.Advance(1));
    EXPECT_EQ(x.recorder.events.back(), "aborted E_SYSTEM");
    EXPECT_EQ(x.recorder.Ends(), 1);
    Finish(release);
    Finish(x);
}

TEST_F(NetHttp, AnotherTransactionsBytesDoNotKeepAStalledOneAlive)
{
    Exchange x;
    Start(x, Base(), "/stall-body");
    ASSERT_TRUE(WaitOnUi([&] { return x.recorder.reads > 0; }));
    ASSERT_TRUE(host.Advance(HttpSession::TIME_OUT / 2));
    // Another transaction's bytes are not this one's.
    Exchange other;
    Start(other, Base(), "/big");
    ASSERT_TRUE(WaitForEnd(other));
    ASSERT_TRUE(host.Advance(HttpSession::TIME_OUT / 2));
    EXPECT_EQ(x.recorder.events.back(), "aborted E_SYSTEM");
    EXPECT_EQ(x.recorder.Ends(), 1);
    Finish(other);
    Finish(x);
}

namespace {

// The stand-in's answer to a GET of `path`, over a plain socket, so that a loop the test
// holds can ask too.
std::string ServerSays(unsigned short port, const std::string& path)
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    std::string answer;
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
        ::send(s, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        for (ssize_t n; (n = ::recv(s, buffer, sizeof buffer, 0)) > 0;) {
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(s);
    std::size_t body = answer.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : answer.substr(body + 4);
}

// A connection to loopback's `port` that has sent `request`; -1 when it did not connect.
int Asking(unsigned short port, const std::string& request)
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return -1;
    }
    ::send(s, request.data(), request.size(), MSG_NOSIGNAL);
    return s;
}

// What comes on `s` until its end or `quiet` without a byte; `ended` says which.
std::string Heard(int s, std::chrono::milliseconds quiet, bool& ended)
{
    std::string heard;
    ended = false;
    for (;;) {
        pollfd ready{s, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(quiet.count())) <= 0) {
            return heard;
        }
        char buffer[4096];
        const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ended = true;
            return heard;
        }
        heard.append(buffer, static_cast<std::size_t>(n));
    }
}

// The largest of a "min default max" line of /proc/sys.
std::size_t LargestOf(const char* setting)
{
    std::ifstream file(setting);
    std::size_t least = 0, usual = 0, largest = 0;
    file >> least >> usual >> largest;
    return largest;
}

// The first offset at which `bytes` leave the stand-in's i % 251 pattern; npos when none.
std::size_t LeavesThePattern(const std::string& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) != i % 251) {
            return i;
        }
    }
    return std::string::npos;
}

}  // namespace

// An app that does not read for a while holds back the server, not the phone's memory: the
// engine stops reading once its bound waits on the app's loop, and goes on, losing nothing,
// once the app reads. The app's loop is held from the first chunk until the stand-in's writes
// stop getting through (or have passed what the bound and both sockets' buffers can hold).
TEST_F(NetHttp, AnAppThatDoesNotReadHoldsBackTheServerNotItsMemory)
{
    const std::size_t socketsHold = LargestOf("/proc/sys/net/ipv4/tcp_rmem") + LargestOf("/proc/sys/net/ipv4/tcp_wmem");
    const std::size_t held = socketsHold + (2u << 20);  // and the engine's bound, a fraction of that
    // clang-format off
    struct { std::string path; bool endless; } cases[] = {
        {"/endless",                                  true},
        {"/body/" + std::to_string(held + (4u << 20)), false},  // longer than all that holds it
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Exchange x;
        std::string state;
        x.recorder.onRead = [&](HttpSession& s, HttpTransaction& t) {
            for (bool first = state.empty(); first;) {
                state = ServerSays(server.Port(), "/stalled");
                if (state.rfind("no", 0) != 0) {
                    break;
                }
                if (std::stoull(state.substr(3)) > held) {
                    s.CloseTransaction(t);  // the engine reads on: no need to wait for the memory to go
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        };
        Start(x, Base(), c.path);
        ASSERT_TRUE(WaitOnUi([&] { return !state.empty(); }));
        if (state.rfind("yes", 0) != 0) {
            ADD_FAILURE() << state << " with at most " << held << " held";
            ASSERT_TRUE(WaitForEnd(x));
            Finish(x);
            continue;
        }
        const std::size_t sent = std::stoull(state.substr(4));
        if (c.endless) {
            ASSERT_TRUE(WaitOnUi([&] { return x.recorder.body.size() > sent + (1u << 20); }));
            host.Call([&] { x.session->CloseTransaction(*x.transaction); });
        }
        ASSERT_TRUE(WaitForEnd(x));
        EXPECT_EQ(x.recorder.events.back(), c.endless ? "aborted E_OPERATION_CANCELED" : "completed");
        EXPECT_EQ(LeavesThePattern(x.recorder.body), std::string::npos) << "no chunk lost nor repeated";
        if (!c.endless) {
            EXPECT_EQ(x.recorder.body.size(), held + (4u << 20));
        }
        Finish(x);
    }
}

// Transfers paused together because their app does not read can be closed while paused; the
// engine lets them go and serves the next request whole.
TEST_F(NetHttp, TransfersPausedTogetherCloseAndTheEngineGoesOn)
{
    Exchange xs[4];
    std::string state;
    xs[0].recorder.onRead = [&](HttpSession&, HttpTransaction&) {
        for (int wait = 0; state.empty() && wait < 500; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (ServerSays(server.Port(), "/stalled").rfind("yes", 0) == 0) {
                state = "stalled";
            }
        }
        for (Exchange& x : xs) {
            x.session->CloseTransaction(*x.transaction);
        }
        state += " closed";
    };
    // Submitted in one turn of the loop, so that the first read finds every session made.
    host.Call([&] {
        for (Exchange& x : xs) {
            Submit(x, Base(), "/endless");
        }
    });
    ASSERT_TRUE(WaitOnUi([&] { return !state.empty(); }));
    EXPECT_EQ(state, "stalled closed");
    for (Exchange& x : xs) {
        ASSERT_TRUE(WaitForEnd(x));
        EXPECT_EQ(x.recorder.events.back(), "aborted E_OPERATION_CANCELED");
        EXPECT_EQ(LeavesThePattern(x.recorder.body), std::string::npos);
        Finish(x);
    }
    Exchange next;
    Start(next, Base(), "/body/300000");
    ASSERT_TRUE(WaitForEnd(next));
    EXPECT_EQ(next.recorder.events.back(), "completed");
    EXPECT_EQ(next.recorder.body.size(), 300000u);
    EXPECT_EQ(LeavesThePattern(next.recorder.body), std::string::npos);
    Finish(next);
}

// A header without end is refused once it passes its bound, and the app hears why.
TEST_F(NetHttp, AHeaderWithoutEndIsRefused)
{
    Exchange x;
    Start(x, Base(), "/endless-header");
    ASSERT_TRUE(WaitForEnd(x));
    EXPECT_EQ(x.recorder.events, (std::vector<std::string>{"aborted E_MAX_EXCEEDED"}));
    Finish(x);
}

namespace {

// An HTTPS server whose certificate, made on the spot by the openssl command, no one trusts.
class NetHttps : public NetHttp {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(pair.Make()); }
    static void TearDownTestSuite() { pair.Remove(); }

    NetHttps() : tls({pair.certificate, pair.key}) {}

    std::string SecureBase() const { return "https://127.0.0.1:" + std::to_string(tls.Port()); }

    static TestCertificate pair;
    HttpStandIn tls;
};

TestCertificate NetHttps::pair;

// A certificate of another name and key than the server's.
std::string OtherCertificate()
{
    const std::string path = testing::TempDir() + "kwd-other-" + std::to_string(getpid()) + ".pem";
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
        "-subj /CN=elsewhere -keyout /dev/null -out " +
        path + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string text = ReadText(path);
    std::filesystem::remove(path);
    return text;
}

}  // namespace

TEST_F(NetHttps, AnUnverifiedCertificateGivesTheCallbackThenOneAbort)
{
    // Whatever the listener does in the callback, the transaction never goes on with it.
    // clang-format off
    struct { const char* what; std::function<void(HttpSession&, HttpTransaction&)> act; } cases[] = {
        {"nothing", nullptr},
        {"resume",  [](HttpSession&, HttpTransaction& t) { EXPECT_EQ(t.Resume(), E_INVALID_OPERATION); }},
        {"close",   [](HttpSession& s, HttpTransaction& t) { EXPECT_EQ(s.CloseTransaction(t), E_SUCCESS); }},
    };
    // clang-format on
    for (const auto& c : cases) {
        Exchange x;
        x.recorder.onCertificate = c.act;
        Start(x, SecureBase(), "/echo");
        ASSERT_TRUE(WaitForEnd(x)) << c.what;
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(x.recorder.events, (std::vector<std::string>{"certificate", "aborted E_INVALID_CERTIFICATE"}))
            << c.what;
        EXPECT_NE(x.recorder.certificate.find("-----BEGIN CERTIFICATE-----"), std::string::npos) << c.what;
        Finish(x);
    }
}

TEST_F(NetHttps, ACertificateTheDeviceTrustsIsVerified)
{
    std::filesystem::copy_file(pair.certificate, host.DeviceFolder() + "/trusted-certs.pem");
    Exchange x;
    Start(x, SecureBase(), "/status/200");
    ASSERT_TRUE(WaitForEnd(x));
    EXPECT_EQ(x.recorder.events, Completed(200));
    Finish(x);
}

// The stores read from trust files are kept for later connections: each session still trusts
// exactly what its device's file holds when it starts, whatever an earlier one trusted.
TEST_F(NetHttps, EachSessionTrustsWhatItsDevicesFileHoldsThen)
{
    const std::string trustFile = host.DeviceFolder() + "/trusted-certs.pem";
    const std::string server = ReadText(pair.certificate);
    const std::vector<std::string> rejected = {"certificate", "aborted E_INVALID_CERTIFICATE"};
    // clang-format off
    struct { const char* what; std::optional<std::string> file; std::vector<std::string> events; } steps[] = {
        {"the server's certificate",          server,                                    Completed(200)},
        {"no file",                           std::nullopt,                              rejected},
        {"another certificate only",          OtherCertificate(),                        rejected},
        {"the server's again",                server,                                    Completed(200)},
        {"a damaged block",                   "-----BEGIN CERTIFICATE-----\nnot base64\n"
                                              "-----END CERTIFICATE-----\n",              {"aborted E_NETWORK_FAILED"}},
        {"the server's after damage",         server,                                    Completed(200)},
    };
    // clang-format on
    // More texts than the engine keeps stores of, each trusting the server: every one read as
    // it stands, the first again after the others pushed it out.
    std::vector<std::string> manyFiles;
    for (int i = 0; i < 12; ++i) {
        manyFiles.push_back("# file " + std::to_string(i) + "\n" + server);
    }
    manyFiles.push_back(manyFiles.front());
    auto runWith = [&](const std::optional<std::string>& file, const std::vector<std::string>& events,
                       const std::string& what) {
        std::filesystem::remove(trustFile);
        if (file) {
            std::ofstream(trustFile, std::ios::binary) << *file;
        }
        Exchange x;
        Start(x, SecureBase(), "/status/200");
        ASSERT_TRUE(WaitForEnd(x)) << what;
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(x.recorder.events, events) << what;
        Finish(x);
    };
    for (const auto& step : steps) {
        runWith(step.file, step.events, step.what);
    }
    for (std::size_t i = 0; i < manyFiles.size(); ++i) {
        runWith(manyFiles[i], Completed(200), "text " + std::to_string(i));
    }
    runWith(std::nullopt, rejected, "no file at the end");
}

namespace {

// `text` with comment lines after it, `size` bytes in all.
std::string Padded(std::string text, std::size_t size)
{
    while (text.size() < size) {
        std::size_t line = std::min<std::size_t>(64, size - text.size());
        text += std::string(line - 1, '#') + "\n";
    }
    return text;
}

}  // namespace

// A trust file is taken only whole, as a plain file of the device's own, and a text whose
// every block does not read fails its transfers before any handshake: a file that cannot be
// taken never leaves the server trusted, nor the device's transfers waiting.
TEST_F(NetHttps, ATrustFileThatCannotBeTakenWholeFailsItsTransfers)
{
    const std::string trustFile = host.DeviceFolder() + "/trusted-certs.pem";
    const std::string elsewhere = testing::TempDir() + "kwd-trust-" + std::to_string(getpid()) + ".pem";
    const std::string server = ReadText(pair.certificate);
    const std::vector<std::string> rejected = {"certificate", "aborted E_INVALID_CERTIFICATE"};
    const std::vector<std::string> refused = {"aborted E_NETWORK_FAILED"};
    auto text = [&](const std::string& bytes) {
        return [&trustFile, bytes] { std::ofstream(trustFile, std::ios::binary) << bytes; };
    };
    const std::size_t largest = Kwd::Net::Http::Internal::kLargestTrustFileBytes;
    // clang-format off
    struct { const char* what; std::function<void()> make; std::vector<std::string> events; } cases[] = {
        {"an empty file",                         text(""),                                     rejected},
        {"the server's, then a cut block",        text(server + server.substr(0, 100)),         refused},
        {"the server's, then its key",            text(server + ReadText(pair.key)),            Completed(200)},
        {"the server's, then a block of another kind",
                                                  text(server + "-----BEGIN NOTE-----\naGk=\n-----END NOTE-----\n"),
                                                                                                Completed(200)},
        {"the server's, then a locked block",     text(server + Locked(server)),                refused},
        {"the server's, at the largest size",     text(Padded(server, largest)),                Completed(200)},
        {"the server's, a byte past it",          text(Padded(server, largest + 1)),            refused},
        {"a link to the server's",                [&] { std::ofstream(elsewhere) << server;
                                                        std::filesystem::create_symlink(elsewhere, trustFile); },
                                                                                                refused},
        {"a folder",                              [&] { std::filesystem::create_directory(trustFile); },
                                                                                                refused},
        {"a pipe no one writes to",               [&] { ASSERT_EQ(::mkfifo(trustFile.c_str(), 0600), 0); },
                                                                                                refused},
        {"the server's, plainly",                 text(server),                                 Completed(200)},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::filesystem::remove_all(trustFile);
        c.make();
        Exchange x;
        Start(x, SecureBase(), "/status/200");
        ASSERT_TRUE(WaitForEnd(x)) << c.what;
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(x.recorder.events, c.events) << c.what;
        Finish(x);
    }
    std::filesystem::remove(elsewhere);
}

namespace {

// Certificates for 127.0.0.1 beside the suite's self-signed one, made by the openssl command:
// a root, an intermediate it signed and a leaf the intermediate signed ("chain.pem" serves the
// leaf with its intermediate, "leaf.pem" the leaf alone); the leaf's key self-signed with a
// validity that ended before it began ("expired.pem"); one for another name and address
// ("other.pem"). Every one for a day or two. The intermediate's revocation lists, each after
// the root in a trust file: one revoking nothing ("root-unrevoked.pem"), one revoking the leaf
// ("root-revoked.pem"). The leaf with trust settings: for mail only ("leaf-for-mail.pem"),
// refused for servers ("leaf-not-for-servers.pem").
struct TestChain {
    std::string folder = testing::TempDir() + "kwd-chain-" + std::to_string(getpid());

    bool Make() const
    {
        std::filesystem::create_directories(folder);
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
        const std::string script =
            "cd " + folder +
            " && printf 'basicConstraints=critical,CA:TRUE\\nkeyUsage=critical,keyCertSign,cRLSign\\n' >ca.ext" +
            " && printf 'subjectAltName=IP:127.0.0.1\\n' >leaf.ext" + " && openssl req -x509" + key +
            "-days 2 -subj /CN=root -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign "
            "-keyout root.key -out root.pem" +
            " && openssl req" + key + "-subj /CN=intermediate -keyout mid.key -out mid.csr" +
            " && openssl x509 -req -in mid.csr -CA root.pem -CAkey root.key -CAcreateserial -days 2 -extfile ca.ext "
            "-out mid.pem" +
            " && openssl req" + key + "-subj /CN=127.0.0.1 -keyout leaf.key -out leaf.csr" +
            " && openssl x509 -req -in leaf.csr -CA mid.pem -CAkey mid.key -CAcreateserial -days 2 -extfile leaf.ext "
            "-out leaf.pem" +
            " && openssl x509 -req -in leaf.csr -signkey leaf.key -days -1 -extfile leaf.ext -out expired.pem" +
            " && openssl req -x509" + key +
            "-days 2 -subj /CN=elsewhere -addext subjectAltName=DNS:elsewhere,IP:127.0.0.2 "
            "-keyout other.key -out other.pem" +
            " && cat leaf.pem mid.pem >chain.pem" +
            " && printf '[ca]\\ndefault_ca=mid\\n[mid]\\ndatabase=index.txt\\ncrlnumber=crlnumber\\n"
            "default_md=sha256\\ndefault_crl_days=2\\n' >ca.cnf && : >index.txt && echo 01 >crlnumber" +
            " && openssl ca -config ca.cnf -keyfile mid.key -cert mid.pem -gencrl -out unrevoked.crl" +
            " && openssl ca -config ca.cnf -keyfile mid.key -cert mid.pem -revoke leaf.pem" +
            " && openssl ca -config ca.cnf -keyfile mid.key -cert mid.pem -gencrl -out revoked.crl" +
            " && cat root.pem unrevoked.crl >root-unrevoked.pem && cat root.pem revoked.crl >root-revoked.pem" +
            " && openssl x509 -in leaf.pem -trustout -addtrust emailProtection -out leaf-for-mail.pem" +
            " && openssl x509 -in leaf.pem -trustout -addreject serverAuth -out leaf-not-for-servers.pem";
        return std::system(("(" + script + ") >/dev/null 2>&1").c_str()) == 0;
    }

    std::string Path(const std::string& name) const { return folder + "/" + name; }

    ~TestChain()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

}  // namespace

// A certificate the device trusts verifies only the server it names, while it is valid, and a
// chain only up to a certificate trusted; whatever the sessions before it verified, and with a
// session of another trust running beside it.
TEST_F(NetHttps, TrustVerifiesTheNameTheDatesAndTheChain)
{
    TestChain chain;
    ASSERT_TRUE(chain.Make());
    const std::string trustFile = host.DeviceFolder() + "/trusted-certs.pem";
    const std::vector<std::string> rejected = {"certificate", "aborted E_INVALID_CERTIFICATE"};
    // clang-format off
    struct { const char* what; const char* serves; const char* key; const char* trusts; bool verified; } cases[] = {
        {"a chain to a trusted root",           "chain.pem",   "leaf.key",  "root.pem",                 true},
        {"a chain to an untrusted root",        "chain.pem",   "leaf.key",  "other.pem",                false},
        {"a chain to a trusted intermediate",   "chain.pem",   "leaf.key",  "mid.pem",                  true},
        {"a chain its lists do not revoke",     "chain.pem",   "leaf.key",  "root-unrevoked.pem",       true},
        {"a chain whose leaf a list revokes",   "chain.pem",   "leaf.key",  "root-revoked.pem",         false},
        {"the leaf without its intermediate",   "leaf.pem",    "leaf.key",  "root.pem",                 false},
        {"the leaf itself trusted",             "leaf.pem",    "leaf.key",  "leaf.pem",                 true},
        {"the leaf trusted for mail only",      "leaf.pem",    "leaf.key",  "leaf-for-mail.pem",        false},
        {"the leaf refused for servers",        "leaf.pem",    "leaf.key",  "leaf-not-for-servers.pem", false},
        {"an expired certificate",              "expired.pem", "leaf.key",  "expired.pem",              false},
        {"a certificate of another name",       "other.pem",   "other.key", "other.pem",                false},
    };
    // clang-format on
    // One stand-in serves every case's certificate, each from a new port of its own.
    HttpStandIn serving;
    for (const auto& c : cases) {
        ASSERT_NE(serving.ServeTls(chain.Path(c.serves), chain.Path(c.key)), 0) << c.what;
        const std::string base = "https://127.0.0.1:" + std::to_string(serving.Port());
        // Each case's session runs beside one that trusts the suite's own server.
        std::filesystem::copy_file(pair.certificate, trustFile, std::filesystem::copy_options::overwrite_existing);
        Exchange beside;
        host.Call([&] {
            beside.session = std::make_unique<HttpSession>();
            ASSERT_EQ(
                beside.session->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(SecureBase().c_str()), nullptr),
                E_SUCCESS);
        });
        std::filesystem::copy_file(chain.Path(c.trusts), trustFile, std::filesystem::copy_options::overwrite_existing);
        Exchange x;
        host.Call([&] {
            Submit(beside, SecureBase(), "/status/200");
            Submit(x, base, "/status/200");
        });
        ASSERT_TRUE(WaitForEnd(x)) << c.what;
        ASSERT_TRUE(WaitForEnd(beside)) << c.what;
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(x.recorder.events, c.verified ? Completed(200) : rejected) << c.what;
        EXPECT_EQ(beside.recorder.events, Completed(200)) << c.what;
        Finish(x);
        Finish(beside);
    }
}

TEST_F(NetHttp, SessionsPastTheLimitAnswerMaxExceeded)
{
    host.Call([&] {
        std::vector<std::unique_ptr<HttpSession>> sessions;
        HttpSession refused;
        EXPECT_EQ(refused.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(L"ftp://127.0.0.1"), nullptr),
                  E_INVALID_ARG);  // a refused session takes no place
        for (int i = 0; i < HttpSession::MAX_SESSION_COUNT; ++i) {
            sessions.push_back(std::make_unique<HttpSession>());
            ASSERT_EQ(
                sessions.back()->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(Base().c_str()), nullptr),
                E_SUCCESS);
        }
        HttpSession extra;
        result r = extra.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(Base().c_str()), nullptr);
        EXPECT_STREQ(GetErrorMessage(r), "E_MAX_EXCEEDED");
        sessions.pop_back();
        EXPECT_EQ(extra.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(Base().c_str()), nullptr), E_SUCCESS);
    });
}

TEST_F(NetHttp, TransactionsPastTheLimitAreNotOpened)
{
    host.Call([&] {
        HttpSession session;
        EXPECT_EQ(session.OpenTransactionN(), nullptr);
        EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
        ASSERT_EQ(session.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(Base().c_str()), nullptr), E_SUCCESS);
        EXPECT_EQ(session.GetMaxTransactionCount(), HttpSession::MAX_TRANSACTION_COUNT);
        std::vector<HttpTransaction*> open;
        for (int i = 0; i < HttpSession::MAX_TRANSACTION_COUNT; ++i) {
            open.push_back(session.OpenTransactionN());
            ASSERT_NE(open.back(), nullptr);
        }
        EXPECT_EQ(session.OpenTransactionN(), nullptr);
        EXPECT_EQ(GetLastResult(), E_MAX_EXCEEDED);
        delete open.back();
        EXPECT_NE(session.OpenTransactionN(), nullptr);  // the session deletes it
    });
}

TEST_F(NetHttp, ClosingGivesOneAbortAndNothingAfter)
{
    Exchange x;
    Start(x, Base(), "/stall-body");
    ASSERT_TRUE(WaitOnUi([&] { return x.recorder.reads > 0; }));
    host.Call([&] {
        EXPECT_EQ(x.session->CloseTransaction(*x.transaction), E_SUCCESS);
        EXPECT_EQ(x.recorder.Ends(), 0);  // told on a later turn, not inside the call
        EXPECT_EQ(x.session->CloseAllTransactions(), E_SUCCESS);
    });
    ASSERT_TRUE(host.Advance(2 * HttpSession::TIME_OUT));
    EXPECT_EQ(x.recorder.events, (std::vector<std::string>{"header 200", "read", "aborted E_OPERATION_CANCELED"}));
    host.Call([&] { EXPECT_EQ(x.transaction->Submit(), E_INVALID_STATE); });

    HttpSession other;
    host.Call([&] {
        ASSERT_EQ(other.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(Base().c_str()), nullptr), E_SUCCESS);
        EXPECT_EQ(other.CloseTransaction(*x.transaction), E_OBJ_NOT_FOUND);
        HttpTransaction* unsent = x.session->OpenTransactionN();
        unsent->GetRequest()->SetUri(String(L"/echo"));
        EXPECT_EQ(x.session->CloseTransaction(*unsent), E_SUCCESS);
        EXPECT_EQ(unsent->Submit(), E_INVALID_STATE);
    });
    Finish(x);
}

// A close that comes while the finished transfer's reports still wait on the loop wins: the
// app hears of one end, the abort, and nothing of what the transfer had left.
TEST_F(NetHttp, ACloseAfterTheTransferEndedButBeforeItsReportsGivesOneEnd)
{
    Exchange x;
    host.Call([&] {
        Submit(x, Base(), "/status/200");
        // The UI thread is busy while the transfer runs to its end on the HTTP thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(x.session->CloseTransaction(*x.transaction), E_SUCCESS);
    });
    ASSERT_TRUE(WaitForEnd(x));
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(x.recorder.events, (std::vector<std::string>{"aborted E_OPERATION_CANCELED"}));
    Finish(x);
}

TEST_F(NetHttp, AListenerMayDeleteItsTransactionOrSessionInAnyEvent)
{
    // clang-format off
    struct { const char* when; bool session; } cases[] = {
        {"header", false}, {"read", false}, {"end", false},
        {"header", true},  {"read", true},  {"end", true},
    };
    // clang-format on
    for (const auto& c : cases) {
        Exchange x;
        Recorder::Action drop = [&](HttpSession&, HttpTransaction& t) {
            if (c.session) {
                x.session.reset();
            } else {
                delete &t;
            }
        };
        std::string when = c.when;
        (when == "header" ? x.recorder.onHeader : when == "read" ? x.recorder.onRead : x.recorder.onEnd) = drop;
        Start(x, Base(), "/big");
        ASSERT_TRUE(WaitOnUi([&] { return x.recorder.events.size() >= (when == "end" ? 3u : 1u); })) << when;
        // A transaction started after the deletion ends after anything the deleted one had left.
        Exchange barrier;
        Start(barrier, Base(), "/big");
        ASSERT_TRUE(WaitForEnd(barrier));
        std::vector<std::string> expected = Completed(200);
        expected.resize(when == "header" ? 1 : when == "read" ? 2 : 3);
        EXPECT_EQ(x.recorder.events, expected) << when << (c.session ? " session" : " transaction");
        if (when == "read") {
            EXPECT_EQ(x.recorder.reads, 1);
        }
        Finish(barrier);
        Finish(x);
    }
}

TEST_F(NetHttp, AnAutomaticSessionKeepsItsCookiesAManualOneLeavesThemToTheApp)
{
    for (NetHttpCookieFlag flag : {NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC, NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL}) {
        Exchange x;
        Start(x, Base(), "/set-cookie", nullptr, flag);
        ASSERT_TRUE(WaitForEnd(x));
        x.recorder = Recorder();
        Start(x, Base(), "/echo", nullptr, flag);
        ASSERT_TRUE(WaitForEnd(x));
        bool sent = x.recorder.body.find("H cookie: kwd=crumb\n") != std::string::npos;
        EXPECT_EQ(sent, flag == NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC) << x.recorder.body;
        Finish(x);
    }
}

TEST_F(NetHttp, AServerThatCannotBeReachedAbortsTheTransaction)
{
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);  // nothing listens on that port now
    Exchange x;
    Start(x, "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)), "/echo");
    ASSERT_TRUE(WaitForEnd(x));
    EXPECT_EQ(x.recorder.events, (std::vector<std::string>{"aborted E_CONNECTION_FAILED"}));
    Finish(x);
}

TEST_F(NetHttp, BadInputIsRefusedClearly)
{
    // clang-format off
    struct { const wchar_t* host; result r; } hosts[] = {
        {L"",                     E_INVALID_ARG},
        {L"ftp://127.0.0.1",      E_INVALID_ARG},
        {L"http://",              E_INVALID_ARG},
        {L"http://a b",           E_INVALID_ARG},
        {L"127.0.0.1:8080",       E_SUCCESS},  // a bare host is plain http
        {L"HTTPS://127.0.0.1/x",  E_SUCCESS},
    };
    struct { const wchar_t* uri; result r; } uris[] = {
        {L"",                     E_INVALID_ARG},
        {L"file:///etc/passwd",   E_INVALID_ARG},
        {L"echo",                 E_INVALID_ARG},
        {L"/a b",                 E_INVALID_ARG},
        {L"/a\r\nX-Evil: 1",      E_INVALID_ARG},
        {L"/echo?q=1",            E_SUCCESS},
        {L"https://example.invalid/x", E_SUCCESS},
    };
    struct { const wchar_t* name; const wchar_t* value; result r; } fields[] = {
        {L"",          L"v",            E_INVALID_ARG},
        {L"A:B",       L"v",            E_INVALID_ARG},
        {L"A B",       L"v",            E_INVALID_ARG},
        {L"X-Kwd",     L"v\r\nX-Evil: 1", E_INVALID_ARG},
        {L"X-Kwd",     L"v; w=1",       E_SUCCESS},
    };
    // clang-format on
    host.Call([&] {
        for (const auto& c : hosts) {
            HttpSession session;
            EXPECT_EQ(session.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(c.host), nullptr), c.r) << c.host;
        }
        HttpSession session;
        ASSERT_EQ(session.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(Base().c_str()), nullptr), E_SUCCESS);
        EXPECT_EQ(session.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(Base().c_str()), nullptr),
                  E_INVALID_STATE);
        HttpTransaction* transaction = session.OpenTransactionN();
        HttpRequest* request = transaction->GetRequest();
        for (const auto& c : uris) {
            EXPECT_EQ(request->SetUri(String(c.uri)), c.r) << c.uri;
        }
        for (const auto& c : fields) {
            EXPECT_EQ(request->GetHeader()->AddField(String(c.name), String(c.value)), c.r) << c.name;
        }
        EXPECT_EQ(request->SetMethod(static_cast<NetHttpMethod>(0x41)), E_INVALID_ARG);
        EXPECT_EQ(session.OpenTransactionN()->Submit(), E_INVALID_STATE);  // no URI
    });
    Net::NetConnection stopped;
    HttpSession onConnection;
    EXPECT_EQ(onConnection.Construct(stopped, NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(Base().c_str()), nullptr),
              E_INVALID_STATE);
    HttpSession session;
    ASSERT_EQ(session.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(Base().c_str()), nullptr), E_SUCCESS);
    HttpTransaction* transaction = session.OpenTransactionN();
    transaction->GetRequest()->SetUri(String(L"/echo"));
    EXPECT_EQ(transaction->Submit(), E_INVALID_STATE);  // this thread runs no loop
}

// A request whose connection closes unanswered is reported, never sent again: the server
// may have acted on it. The first call leaves a connection open for the second to reuse.
TEST_F(NetHttp, ATransactionWhoseConnectionClosesUnansweredIsNotSentAgain)
{
    Exchange warm, dropped, count;
    Start(warm, Base(), "/echo");
    ASSERT_TRUE(WaitForEnd(warm));
    EXPECT_EQ(warm.recorder.events, Completed(200));
    Start(dropped, Base(), "/drop");
    ASSERT_TRUE(WaitForEnd(dropped));
    EXPECT_EQ(dropped.recorder.events.back().rfind("aborted", 0), 0u);
    Start(count, Base(), "/count/drop");
    ASSERT_TRUE(WaitForEnd(count));
    EXPECT_EQ(count.recorder.body, "1");
    Finish(warm);
    Finish(dropped);
    Finish(count);
}

// The stand-ins' start-up wait: signals that cut the wait short and a thread that keeps the
// allocator busy (as the HTTP engine's does) while the server is started.
TEST(ServerProcessStart, TheFirstLineArrivesThroughSignalsAndBusyThreads)
{
    struct sigaction quiet {};
    quiet.sa_handler = [](int) {};
    sigemptyset(&quiet.sa_mask);
    quiet.sa_flags = 0;  // no restart: every signal cuts a wait short
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGUSR1, &quiet, &before), 0);
    const pthread_t waiter = ::pthread_self();
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        while (!stop) {
            std::vector<std::string> churn(64, std::string(200, 'x'));
            ::pthread_kill(waiter, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        unsigned short port;
    };
    const Case cases[] = {
        {"late line", {"/bin/sh", "-c", "sleep 0.3; printf 4242; sleep 0.1; echo; exec sleep 30"}, 4242},
        {"silent exit", {"/bin/sh", "-c", "exit 0"}, 0},
        {"no such program", {"/nonexistent/stand-in"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        kwdhost::ServerProcess server(c.argv);
        EXPECT_EQ(server.Port(), c.port);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
    stop = true;
    busy.join();
    ::sigaction(SIGUSR1, &before, nullptr);
}

// Through a proxy, the tunnel's own answer ("200 Connection established") is the proxy's, not
// the server's: the app hears the server's header, and only from a server its device trusts
// (a trust file that cannot be taken fails the transfer there too).
TEST_F(NetHttps, ThroughAProxyTheAppHearsOnlyTheServer)
{
    const std::string trustFile = host.DeviceFolder() + "/trusted-certs.pem";
    const String proxy(("127.0.0.1:" + std::to_string(server.Port())).c_str());
    const std::string trusted = ReadText(pair.certificate);
    // clang-format off
    struct { const char* what; std::optional<std::string> file; const char* uri; std::vector<std::string> events; }
    cases[] = {
        {"a trusted server's 404",     trusted,                   "/status/404", Completed(404)},
        {"an untrusted server",        std::nullopt,              "/status/200", {"certificate", "aborted E_INVALID_CERTIFICATE"}},
        {"a file with a locked block", trusted + Locked(trusted), "/status/200", {"aborted E_NETWORK_FAILED"}},
        {"a trusted server again",     trusted,                   "/status/200", Completed(200)},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::filesystem::remove(trustFile);
        if (c.file) {
            std::ofstream(trustFile, std::ios::binary) << *c.file;
        }
        Exchange x;
        host.Call([&] {
            x.session = std::make_unique<HttpSession>();
            ASSERT_EQ(x.session->Construct(NET_HTTP_SESSION_MODE_NORMAL, &proxy, String(SecureBase().c_str()), nullptr),
                      E_SUCCESS);
            Submit(x, SecureBase(), c.uri);
        });
        ASSERT_TRUE(WaitForEnd(x)) << c.what;
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(x.recorder.events, c.events) << c.what;
        Finish(x);
    }
}

// The stand-in the HTTP tests take in turn keeps nothing of the test before: every state its
// answers keep is changed and a connection left hanging, then the next holder's server has
// none of it, and the old port serves no one.
TEST(NetHttpStandIn, TheNextHolderFindsNothingOfTheTestBefore)
{
    TestCertificate pair;
    ASSERT_TRUE(pair.Make());
    unsigned short before = 0;
    int hanging = -1;
    {
        HttpStandIn first;
        before = first.Port();
        ASSERT_NE(before, 0);
        ServerSays(before, "/drop");
        ASSERT_EQ(ServerSays(before, "/count/drop"), "1");
        ASSERT_EQ(ServerSays(before, "/release"), "released");
        ASSERT_EQ(ServerSays(before, "/body/1000").size(), 1000u);
        ASSERT_EQ(ServerSays(before, "/stalled"), "done 1000");
        hanging = Asking(before, "GET /stall-header HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_GE(hanging, 0);
        // A certificate given for a case is that holder's alone too.
        ASSERT_NE(first.ServeTls(pair.certificate, pair.key), 0);
        ASSERT_EQ(ServerSays(first.Port(), "/status/200"), "") << "a plain request answered over TLS";
        ASSERT_EQ(ServerSays(before, "/count/drop"), "") << "the port of the plain server before still served";
    }
    HttpStandIn next;
    ASSERT_NE(next.Port(), 0);
    EXPECT_NE(next.Port(), before);
    EXPECT_EQ(ServerSays(next.Port(), "/status/200"), "status 200") << "plain again";
    EXPECT_EQ(ServerSays(next.Port(), "/count/drop"), "0");
    EXPECT_EQ(ServerSays(next.Port(), "/stalled"), "done 0");
    // Not released: /drip sends its first 10 bytes and then waits.
    const int drip = Asking(next.Port(), "GET /drip HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_GE(drip, 0);
    bool ended = false;
    const std::string dripped = Heard(drip, std::chrono::milliseconds(500), ended);
    EXPECT_FALSE(ended);
    EXPECT_EQ(dripped.substr(dripped.find("\r\n\r\n") + 4), "0123456789");
    ::close(drip);
    // The connection the test before left hanging was ended, with no answer.
    EXPECT_EQ(Heard(hanging, std::chrono::seconds(10), ended), "");
    EXPECT_TRUE(ended) << "the last test's connection still open";
    ::close(hanging);
    pair.Remove();
}
