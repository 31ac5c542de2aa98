#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kwd/media/image.h"
#include "kwd/web.h"
#include "kwdhost/host.h"
#include "kwdhost/server_process.h"
#include "tls_certificate.h"

using namespace Kwd;
using namespace Kwd::Web::Controls;
using Kwd::Base::String;

namespace {

class WebTest : public testing::Test {
protected:
    WebTest() : server({"/usr/bin/python3", KWD_HTTP_SERVER}) {}
    void SetUp() override { ASSERT_NE(server.Port(), 0); }
    String Url(const std::string& path) const
    {
        return String(("http://127.0.0.1:" + std::to_string(server.Port()) + path).c_str());
    }

    kwdhost::Host host;
    kwdhost::ServerProcess server;
};

struct Decoded : Media::IImageDecodeUrlEventListener {
    void OnImageDecodeUrlReceived(RequestId reqId, Graphics::Bitmap* pBitmap, result r, const String& errorCode,
                                  const String&) override
    {
        std::unique_ptr<Graphics::Bitmap> bitmap(pBitmap);
        heard.push_back(std::to_string(reqId) + " " + GetErrorMessage(r) + " " +
                        (bitmap ? std::to_string(bitmap->GetWidth()) + "x" + std::to_string(bitmap->GetHeight())
                                : errorCode.ToUtf8()));
    }
    std::vector<std::string> heard;
};

struct Steps : ILoadingListener, IWebDownloadListener {
    void OnLoadingStarted() override { seen.push_back("started"); }
    void OnLoadingCanceled() override { seen.push_back("canceled"); }
    void OnLoadingErrorOccurred(LoadingErrorType error, const String& reason) override
    {
        seen.push_back("error " + std::to_string(error) + " " + reason.ToUtf8());
    }
    void OnLoadingCompleted() override { seen.push_back("completed"); }
    void OnEstimatedProgress(int progress) override { seen.push_back("progress " + std::to_string(progress)); }
    void OnPageTitleReceived(const String& title) override { seen.push_back("title " + title.ToUtf8()); }
    bool OnLoadingRequested(const String& url, WebNavigationType type) override
    {
        std::string text = url.ToUtf8();
        seen.push_back("requested " + text.substr(text.find('/', 8)) + " " + std::to_string(type));
        return text.find(stopAt) != std::string::npos;
    }
    DecisionPolicy OnWebDataReceived(const String& mime, const String&) override
    {
        seen.push_back("data " + mime.ToUtf8());
        return decision;
    }
    void OnWebChunkedDataReceived(Base::ByteBuffer& chunk) override
    {
        seen.push_back("chunk " + std::to_string(chunk.GetRemaining()));
    }
    void OnWebDataDownloadCompleted() override { seen.push_back("downloaded"); }
    void OnWebDownloadFailed(LoadingErrorType error) override { seen.push_back("download failed"); }

    std::vector<std::string> seen;
    std::string stopAt = "never";
    DecisionPolicy decision = WEB_DECISION_CONTINUE;
};

}  // namespace

TEST_F(WebTest, DecodeUrlGivesThePictureAtTheSizeAskedOrFailsByItsTimeOut)
{
    Decoded decoded;
    Media::Image image;
    RequestId picture = 0;
    RequestId missing = 0;
    RequestId held = 0;
    host.Call([&] {
        ASSERT_EQ(image.DecodeUrl(Url("/picture.png"), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 32, 24, picture, decoded,
                                  30000),
                  E_SUCCESS);
        ASSERT_EQ(image.DecodeUrl(Url("/nothing.png"), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 80, 80, missing, decoded,
                                  30000),
                  E_SUCCESS);
        ASSERT_EQ(
            image.DecodeUrl(Url("/stall-header"), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 80, 80, held, decoded, 30000),
            E_SUCCESS);
        RequestId unused = 0;
        EXPECT_EQ(image.DecodeUrl(String(), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 80, 80, unused, decoded, 30000),
                  E_INVALID_ARG);
        EXPECT_EQ(
            image.DecodeUrl(Url("/picture.png"), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 0, 80, unused, decoded, 30000),
            E_INVALID_ARG);
        EXPECT_EQ(
            image.DecodeUrl(Url("/picture.png"), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 80, 80, unused, decoded, 0),
            E_INVALID_ARG);
    });
    ASSERT_TRUE(host.WaitFor([&] { return decoded.heard.size() == 2; }));
    // The two fetches run side by side: either may answer first.
    std::vector<std::string> expected = {std::to_string(picture) + " E_SUCCESS 32x24",
                                         std::to_string(missing) + " E_FILE_NOT_FOUND E_FILE_NOT_FOUND"};
    std::sort(expected.begin(), expected.end());
    std::sort(decoded.heard.begin(), decoded.heard.end());
    EXPECT_EQ(decoded.heard, expected);
    ASSERT_TRUE(host.Advance(29999));
    EXPECT_EQ(decoded.heard.size(), 2u);  // the held reply is not given up early
    ASSERT_TRUE(host.Advance(1));
    ASSERT_EQ(decoded.heard.size(), 3u);
    EXPECT_EQ(decoded.heard[2], std::to_string(held) + " E_TIMEOUT E_TIMEOUT");
}

// A fetch reads no further than its bound: a body past 32 MiB, streamed or announced, and a
// header without end end it with E_MAX_EXCEEDED; a body just at the bound is read whole (and
// then found to be no picture).
TEST_F(WebTest, DecodeUrlReadsNoFurtherThanTheFetchBound)
{
    const std::size_t largest = 32u << 20;
    // clang-format off
    struct { std::string path; const char* result; } cases[] = {
        {"/endless",                                     "E_MAX_EXCEEDED"},
        {"/endless-chunked",                             "E_MAX_EXCEEDED"},
        {"/announce/" + std::to_string(largest + 1),     "E_MAX_EXCEEDED"},
        {"/endless-header",                              "E_MAX_EXCEEDED"},
        {"/body/" + std::to_string(largest),             "E_UNSUPPORTED_FORMAT"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Decoded decoded;
        Media::Image image;
        RequestId id = 0;
        host.Call([&] {
            ASSERT_EQ(image.DecodeUrl(Url(c.path), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 8, 8, id, decoded, 30000),
                      E_SUCCESS);
        });
        ASSERT_TRUE(host.WaitFor([&] { return !decoded.heard.empty(); }));
        EXPECT_EQ(decoded.heard[0], std::to_string(id) + " " + c.result + " " + c.result);
    }
}

TEST_F(WebTest, AnImageGoneBeforeTheAnswerTellsNobody)
{
    Decoded decoded;
    host.Call([&] {
        Media::Image image;
        RequestId id = 0;
        ASSERT_EQ(
            image.DecodeUrl(Url("/picture.png"), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 8, 8, id, decoded, 30000),
            E_SUCCESS);
    });
    ASSERT_TRUE(host.Advance(31000));
    EXPECT_TRUE(decoded.heard.empty());
}

TEST_F(WebTest, ThePageLoadsAndEachStepIsTold)
{
    Steps steps;
    auto* web = new Kwd::Web::Controls::Web();
    host.Call([&] {
        ASSERT_EQ(web->Construct(Graphics::Rectangle(0, 0, 480, 700)), E_SUCCESS);
        web->SetLoadingListener(&steps);
        web->SetDownloadListener(&steps);
        ASSERT_EQ(web->LoadUrl(Url("/go/One")), E_SUCCESS);
        EXPECT_TRUE(steps.seen.empty());
    });
    ASSERT_TRUE(host.WaitFor([&] { return !web->IsLoading(); }));
    EXPECT_EQ(steps.seen, (std::vector<std::string>{"requested /go/One 5", "started", "requested /page/One 5",
                                                    "data text/html", "title Page One", "progress 100", "completed"}));
    EXPECT_EQ(web->GetTitle(), String(L"Page One"));
    EXPECT_EQ(web->GetUrl(), Url("/page/One"));

    struct Case {
        std::string path;
        std::string stopAt;
        DecisionPolicy decision;
        std::vector<std::string> steps;
    };
    std::vector<Case> cases = {
        {"/status/404", "never", WEB_DECISION_CONTINUE, {"requested /status/404 5", "started", "error 5 404"}},
        {"/go/Two",
         "/page/",
         WEB_DECISION_CONTINUE,
         {"requested /go/Two 5", "started", "requested /page/Two 5", "canceled"}},
        {"/big",
         "never",
         WEB_DECISION_DOWNLOAD,
         {"requested /big 5", "started", "data application/octet-stream", "chunk 2097152", "downloaded"}},
        {"/page/x", "never", WEB_DECISION_IGNORE, {"requested /page/x 5", "started", "data text/html", "canceled"}},
    };
    for (const Case& c : cases) {
        steps.seen.clear();
        steps.stopAt = c.stopAt;
        steps.decision = c.decision;
        host.Call([&] { ASSERT_EQ(web->LoadUrl(Url(c.path)), E_SUCCESS); });
        ASSERT_TRUE(host.WaitFor([&] { return !web->IsLoading(); })) << c.path;
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(steps.seen, c.steps) << c.path;
    }

    // A bad address, and a page that never answers, end in errors of their own kind.
    steps.seen.clear();
    host.Call([&] { ASSERT_EQ(web->LoadUrl(String(L"file:///etc/passwd")), E_SUCCESS); });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(steps.seen, std::vector<std::string>{"error 4 file:///etc/passwd"});
    steps.seen.clear();
    steps.stopAt = "never";
    host.Call([&] { ASSERT_EQ(web->LoadUrl(Url("/stall-header")), E_SUCCESS); });
    ASSERT_TRUE(host.Advance(30000));
    EXPECT_EQ(steps.seen.back(), "error 1 E_TIMEOUT");

    // Stopped, a load says so once; a control deleted meanwhile hears nothing.
    steps.seen.clear();
    host.Call([&] {
        ASSERT_EQ(web->LoadUrl(Url("/stall-header")), E_SUCCESS);
        ASSERT_EQ(web->StopLoading(), E_SUCCESS);
    });
    ASSERT_TRUE(host.Advance(31000));
    EXPECT_EQ(steps.seen, std::vector<std::string>{"canceled"});
    steps.seen.clear();
    host.Call([&] {
        ASSERT_EQ(web->LoadUrl(Url("/page/late")), E_SUCCESS);
        delete web;
    });
    ASSERT_TRUE(host.Advance(31000));
    EXPECT_TRUE(steps.seen.empty());
}

// A page over HTTPS loads only when its certificate is one the device trusts: the control
// takes the device's trust store as the app's sessions do, with checking still on.
TEST(WebHttps, APageLoadsOnlyFromACertificateTheDeviceTrusts)
{
    TestCertificate pair;
    ASSERT_TRUE(pair.Make());
    kwdhost::Host host;
    kwdhost::ServerProcess tls({"/usr/bin/python3", KWD_HTTP_SERVER, "--tls", pair.certificate, pair.key});
    ASSERT_NE(tls.Port(), 0);
    const String page(("https://127.0.0.1:" + std::to_string(tls.Port()) + "/page/One").c_str());
    Steps steps;
    auto web = std::make_unique<Kwd::Web::Controls::Web>();
    host.Call([&] {
        ASSERT_EQ(web->Construct(Graphics::Rectangle(0, 0, 480, 700)), E_SUCCESS);
        web->SetLoadingListener(&steps);
        web->SetDownloadListener(&steps);
    });
    auto load = [&] {
        steps.seen.clear();
        host.Call([&] { ASSERT_EQ(web->LoadUrl(page), E_SUCCESS); });
        ASSERT_TRUE(host.WaitFor([&] { return !web->IsLoading(); }));
        ASSERT_TRUE(host.RunUntilIdle());
    };
    load();
    ASSERT_FALSE(steps.seen.empty());
    EXPECT_EQ(steps.seen.back().rfind("error ", 0), 0u) << steps.seen.back();
    EXPECT_EQ(std::count(steps.seen.begin(), steps.seen.end(), "completed"), 0);

    std::filesystem::copy_file(pair.certificate, host.DeviceFolder() + "/trusted-certs.pem");
    load();
    EXPECT_EQ(steps.seen.back(), "completed");
    EXPECT_EQ(web->GetTitle(), String(L"Page One"));
    host.Call([&] { web.reset(); });
}
