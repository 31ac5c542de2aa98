#pragma once

#include <memory>

#include "kwd/base/byte_buffer.h"
#include "kwd/base/string.h"
#include "kwd/ui/control.h"

namespace Kwd::Web::Controls {

enum LoadingErrorType {
    WEB_ERROR_UNKNOWN = 0,
    WEB_REQUEST_TIMEOUT = 1,
    WEB_NO_CONNECTION = 2,
    WEB_MIME_NOT_SUPPORTED = 3,
    WEB_BAD_URL = 4,
    WEB_HTTP_RESPONSE = 5,
};

enum WebNavigationType {
    WEB_NAVIGATION_LINK_CLICKED = 0,
    WEB_NAVIGATION_FORM_SUBMITTED = 1,
    WEB_NAVIGATION_BACKFORWARD = 2,
    WEB_NAVIGATION_RELOAD = 3,
    WEB_NAVIGATION_FORM_RESUBMITTED = 4,
    WEB_NAVIGATION_OTHER = 5,
};

// What the control does with an answer that is not a page to show.
enum DecisionPolicy {
    WEB_DECISION_DOWNLOAD = 0,
    WEB_DECISION_CONTINUE = 1,  // show it
    WEB_DECISION_IGNORE = 2,
};

// The steps of a page load, on the loop of the thread that made the control, never within
// the call that started or stopped it: a navigation is asked first (OnLoadingRequested, for the address loaded and
// for every redirection followed), then started, the answer's type told, the title, the
// progress and the end: completed, canceled or an error.
class ILoadingListener {
public:
    virtual ~ILoadingListener() = default;
    // The control has no user to ask: no page is loaded behind a password (answer unused).
    virtual bool OnHttpAuthenticationRequestedN(const Base::String& host, const Base::String& realm) { return false; }
    virtual void OnHttpAuthenticationCanceled() {}
    virtual void OnLoadingStarted() = 0;
    virtual void OnLoadingCanceled() = 0;
    virtual void OnLoadingErrorOccurred(LoadingErrorType error, const Base::String& reason) = 0;
    virtual void OnLoadingCompleted() = 0;
    virtual void OnEstimatedProgress(int progress) = 0;
    virtual void OnPageTitleReceived(const Base::String& title) = 0;
    // True stops the navigation (the load ends canceled).
    virtual bool OnLoadingRequested(const Base::String& url, WebNavigationType type) = 0;
    // `header` as the server sent it.
    virtual DecisionPolicy OnWebDataReceived(const Base::String& mime, const Base::String& header) = 0;
};

// The body of an answer the loading listener chose to download.
class IWebDownloadListener {
public:
    virtual ~IWebDownloadListener() = default;
    virtual void OnWebChunkedDataReceived(Base::ByteBuffer& chunk) = 0;
    virtual void OnWebDataDownloadCompleted() = 0;
    virtual void OnWebDownloadFailed(LoadingErrorType error) = 0;
};

class WebSetting : public Base::Object {
public:
    void SetJavascriptEnabled(bool enabled) { javascript_ = enabled; }
    bool IsJavascriptEnabled() const { return javascript_; }
    void SetAutoImageLoadEnabled(bool enabled) { images_ = enabled; }
    bool IsAutoImageLoadEnabled() const { return images_; }

private:
    bool javascript_ = true;
    bool images_ = true;
};

// A web page in a control, headless: the page is fetched over HTTP (redirections followed,
// at most 10), its title read and its load reported; no script runs and nothing is drawn.
class Web : public Ui::Control {
public:
    Web();
    ~Web() override;

    result Construct(const Graphics::Rectangle& rect);
    void SetLoadingListener(ILoadingListener* pLoadingListener) { loading_ = pLoadingListener; }
    void SetDownloadListener(IWebDownloadListener* pDownloadListener) { download_ = pDownloadListener; }
    result SetSetting(const WebSetting& setting);
    WebSetting GetSetting() const { return setting_; }

    // Stops a load under way (canceled) and loads `url`. E_INVALID_STATE before Construct or on
    // a thread without a loop; a URL that is not http or https ends in WEB_BAD_URL.
    result LoadUrl(const Base::String& url);
    // Ends a load under way as canceled.
    result StopLoading();
    bool IsLoading() const;
    // The address shown (after the redirections followed) and its title.
    Base::String GetUrl() const;
    Base::String GetTitle() const;

    struct Load;

private:
    bool constructed_ = false;
    ILoadingListener* loading_ = nullptr;
    IWebDownloadListener* download_ = nullptr;
    WebSetting setting_;
    std::shared_ptr<Load> load_;
    Base::String url_;
    Base::String title_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Kwd::Web::Controls
