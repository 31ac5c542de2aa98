#include "kwd/web/web.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "net/http/page_fetch.h"
#include "runtime/event_loop.h"

namespace Kwd::Web::Controls {

namespace {

using Net::Http::Internal::PageAnswer;
using Net::Http::Internal::PageFetch;

constexpr long kPageTimeoutMs = 30000;
constexpr int kMostRedirections = 10;

bool IsWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// `location` read against the address it came from.
std::string Resolve(const std::string& base, const std::string& location)
{
    if (IsWebAddress(location)) {
        return location;
    }
    std::size_t hostStart = base.find("//") + 2;
    std::size_t pathStart = base.find('/', hostStart);
    std::string origin = base.substr(0, pathStart);
    if (!location.empty() && location[0] == '/') {
        return origin + location;
    }
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    return origin + path.substr(0, path.rfind('/') + 1) + location;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The text of the page's <title>, blanks folded; empty without one.
std::string TitleOf(const std::string& page)
{
    std::string lower = Lower(page);
    std::size_t open = lower.find("<title");
    std::size_t start = open == std::string::npos ? open : lower.find('>', open);
    std::size_t end = start == std::string::npos ? start : lower.find("</title", start);
    if (end == std::string::npos) {
        return std::string();
    }
    std::string title;
    for (char c : page.substr(start + 1, end - start - 1)) {
        bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!blank || (!title.empty() && title.back() != ' ')) {
            title += blank ? ' ' : c;
        }
    }
    return title.empty() || title.back() != ' ' ? title : title.substr(0, title.size() - 1);
}

}  // namespace

// One page load: its fetch and where its steps go; cut off from the control when it ends.
struct Web::Load : std::enable_shared_from_this<Load> {
    Web* web = nullptr;
    std::shared_ptr<PageFetch> fetch;
    std::weak_ptr<Kwd::Internal::EventLoop> loop;
    int redirections = 0;
    bool started = false;

    ILoadingListener* Listener() const { return web != nullptr ? web->loading_ : nullptr; }

    void End()
    {
        if (web != nullptr && web->load_.get() == this) {
            web->load_.reset();
        }
        web = nullptr;
    }

    void Later(std::function<void(Load&)> step)
    {
        std::weak_ptr<Load> self = weak_from_this();
        if (auto l = loop.lock()) {
            l->Post([self, step] {
                if (auto load = self.lock(); load && load->web != nullptr) {
                    step(*load);
                }
            });
        }
    }

    void Fail(LoadingErrorType error, const std::string& reason)
    {
        auto keep = shared_from_this();
        ILoadingListener* listener = Listener();
        End();
        if (listener != nullptr) {
            listener->OnLoadingErrorOccurred(error, Base::String(reason.c_str()));
        }
    }

    void Cancel()
    {
        auto keep = shared_from_this();
        ILoadingListener* listener = Listener();
        End();
        if (listener != nullptr) {
            listener->OnLoadingCanceled();
        }
    }

    void Navigate(const std::string& url)
    {
        auto keep = shared_from_this();
        if (!IsWebAddress(url)) {
            Fail(WEB_BAD_URL, url);
            return;
        }
        if (ILoadingListener* listener = Listener();
            listener != nullptr && listener->OnLoadingRequested(Base::String(url.c_str()), WEB_NAVIGATION_OTHER)) {
            Cancel();
            return;
        }
        if (web == nullptr) {
            return;  // the listener stopped or replaced the load
        }
        if (!started) {
            started = true;
            if (ILoadingListener* listener = Listener()) {
                listener->OnLoadingStarted();
            }
            if (web == nullptr) {
                return;
            }
        }
        web->url_ = Base::String(url.c_str());
        std::weak_ptr<Load> self = weak_from_this();
        fetch = PageFetch::Start(url, kPageTimeoutMs, [self, url](const PageAnswer& page) {
            if (auto load = self.lock(); load && load->web != nullptr) {
                load->Answered(url, page);
            }
        });
    }

    void Answered(const std::string& url, const PageAnswer& page)
    {
        auto keep = shared_from_this();
        if (IsFailed(page.r)) {
            Fail(page.r == Kwd::E_TIMEOUT ? WEB_REQUEST_TIMEOUT : WEB_NO_CONNECTION, GetErrorMessage(page.r));
            return;
        }
        if (page.status >= 300 && page.status < 400 && !page.location.empty()) {
            if (++redirections > kMostRedirections) {
                Fail(WEB_HTTP_RESPONSE, "too many redirections");
                return;
            }
            Navigate(Resolve(url, page.location));
            return;
        }
        if (page.status >= 400) {
            Fail(WEB_HTTP_RESPONSE, std::to_string(page.status));
            return;
        }
        std::string mime = Lower(page.contentType.substr(0, page.contentType.find(';')));
        ILoadingListener* listener = Listener();
        DecisionPolicy decision = listener != nullptr ? listener->OnWebDataReceived(Base::String(mime.c_str()),
                                                                                    Base::String(page.header.c_str()))
                                                      : WEB_DECISION_CONTINUE;
        if (web == nullptr) {
            return;
        }
        if (decision == WEB_DECISION_DOWNLOAD) {
            Download(page.body);
        } else if (decision == WEB_DECISION_IGNORE) {
            Cancel();
        } else {
            Show(page.body);
        }
    }

    void Show(const std::string& body)
    {
        web->title_ = Base::String(TitleOf(body).c_str());
        Base::String title = web->title_;
        ILoadingListener* listener = Listener();
        End();
        if (listener != nullptr) {
            listener->OnPageTitleReceived(title);
            listener->OnEstimatedProgress(100);
            listener->OnLoadingCompleted();
        }
    }

    void Download(const std::string& body)
    {
        IWebDownloadListener* download = web->download_;
        End();
        if (download == nullptr) {
            return;
        }
        Base::ByteBuffer chunk;
        chunk.Construct(static_cast<int>(body.size()));
        chunk.SetArray(reinterpret_cast<const byte*>(body.data()), 0, static_cast<int>(body.size()));
        chunk.Flip();
        download->OnWebChunkedDataReceived(chunk);
        download->OnWebDataDownloadCompleted();
    }
};

Web::Web() = default;

Web::~Web()
{
    if (load_) {
        load_->web = nullptr;
    }
}

result Web::Construct(const Graphics::Rectangle& rect)
{
    if (constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    result r = ConstructControl(rect);
    constructed_ = !IsFailed(r);
    return r;
}

result Web::SetSetting(const WebSetting& setting)
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    setting_ = setting;
    return E_SUCCESS;
}

result Web::LoadUrl(const Base::String& url)
{
    Kwd::Internal::EventLoop* loop = Kwd::Internal::EventLoop::Current();
    if (!constructed_ || loop == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    StopLoading();
    load_ = std::make_shared<Load>();
    load_->web = this;
    load_->loop = loop->weak_from_this();
    std::string address = url.ToUtf8();
    load_->Later([address](Load& load) { load.Navigate(address); });
    return E_SUCCESS;
}

result Web::StopLoading()
{
    if (!load_) {
        return E_SUCCESS;
    }
    std::shared_ptr<Load> stopped = load_;
    stopped->fetch.reset();
    ILoadingListener* listener = loading_;
    stopped->End();
    if (auto l = stopped->loop.lock(); l && listener != nullptr) {
        // Told later, as every step is; a control gone by then tells nobody.
        l->Post([listener, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) {
                listener->OnLoadingCanceled();
            }
        });
    }
    return E_SUCCESS;
}

bool Web::IsLoading() const { return load_ != nullptr; }

Base::String Web::GetUrl() const { return url_; }

Base::String Web::GetTitle() const { return title_; }

}  // namespace Kwd::Web::Controls
