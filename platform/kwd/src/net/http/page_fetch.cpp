#include "page_fetch.h"

#include <strings.h>

#include <sstream>

#include "curl_engine.h"
#include "kwd/system/system_time.h"
#include "runtime/event_loop.h"
#include "trust_file.h"

namespace Kwd::Net::Http::Internal {

namespace {

constexpr std::size_t kLargestBody = 32u * 1024 * 1024;

// The value of header `name` in a raw header, trimmed; empty when absent.
std::string HeaderValue(const std::string& raw, const char* name)
{
    std::istringstream lines(raw);
    std::string prefix = std::string(name) + ":";
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > prefix.size() && strncasecmp(line.c_str(), prefix.c_str(), prefix.size()) == 0) {
            std::string value = line.substr(prefix.size());
            std::size_t first = value.find_first_not_of(" \t");
            std::size_t last = value.find_last_not_of(" \t\r");
            return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
        }
    }
    return std::string();
}

}  // namespace

struct PageFetch::State : TransferSink, std::enable_shared_from_this<State> {
    std::weak_ptr<Kwd::Internal::EventLoop> loop;
    std::function<void(const PageAnswer&)> answer;
    PageAnswer page;
    std::uint64_t transfer = 0;
    std::uint64_t timer = 0;
    bool done = false;

    void Finish(result r)
    {
        if (done) {
            return;
        }
        done = true;
        auto keep = shared_from_this();  // the answer may end the fetch
        page.r = r;
        CurlEngine::Instance().Cancel(transfer);
        if (auto l = loop.lock()) {
            l->CancelTimer(timer);
        }
        auto tell = std::move(answer);
        if (tell) {
            tell(page);
        }
    }

    void OnTransferHeader(const TransferHeader& header) override
    {
        page.status = header.status;
        page.location = HeaderValue(header.raw, "Location");
        page.contentType = HeaderValue(header.raw, "Content-Type");
        page.header = header.raw;
    }

    void OnTransferBody(const std::string& bytes) override { page.body += bytes; }

    void OnTransferEnd(TransferEnd end, result reason, const std::string&) override
    {
        Finish(end == TransferEnd::Completed ? E_SUCCESS : (IsFailed(reason) ? reason : Kwd::E_NETWORK_FAILED));
    }
};

std::shared_ptr<PageFetch> PageFetch::Start(const std::string& url, long timeoutMs,
                                            std::function<void(const PageAnswer&)> answer)
{
    Kwd::Internal::EventLoop* loop = Kwd::Internal::EventLoop::Current();
    if (loop == nullptr) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    auto fetch = std::shared_ptr<PageFetch>(new PageFetch());
    auto state = std::make_shared<State>();
    state->loop = loop->weak_from_this();
    state->answer = std::move(answer);
    fetch->state_ = state;
    TransferRequest request;
    request.url = url;
    // A page is fetched with the trust of the app's own sessions.
    request.extraTrustedPem = DeviceTrustedCertificates();
    request.maxBodyBytes = kLargestBody;  // the engine stops reading past it
    state->transfer = CurlEngine::Instance().Start(request, state->loop, state);
    long long now = 0;
    System::SystemTime::GetTicks(now);
    std::weak_ptr<State> weak = state;
    state->timer = loop->AddTimer(now + timeoutMs, [weak] {
        if (auto s = weak.lock()) {
            s->Finish(Kwd::E_TIMEOUT);
        }
    });
    SetLastResult(E_SUCCESS);
    return fetch;
}

PageFetch::~PageFetch()
{
    state_->answer = nullptr;
    state_->Finish(Kwd::E_OPERATION_CANCELED);
}

}  // namespace Kwd::Net::Http::Internal
