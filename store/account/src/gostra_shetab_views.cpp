#include "account/gostra_shetab_views.h"

#include <memory>

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;

namespace {

// "scheme://host[:port]" of an address, lower-cased; empty for one without "://".
std::string OriginOf(const std::string& url)
{
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0) {
        return std::string();
    }
    const std::size_t end = url.find_first_of("/?#", scheme + 3);
    std::string origin = url.substr(0, end);
    for (char& c : origin) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return origin;
}

const char* LoadingErrorText(Kwd::Web::Controls::LoadingErrorType error, const char* other)
{
    switch (error) {
        case Kwd::Web::Controls::WEB_ERROR_UNKNOWN: return "An Unknown error";
        case Kwd::Web::Controls::WEB_REQUEST_TIMEOUT: return "Request timeout";
        case Kwd::Web::Controls::WEB_NO_CONNECTION: return "Network is not in service";
        case Kwd::Web::Controls::WEB_MIME_NOT_SUPPORTED: return "The content type is not supported";
        case Kwd::Web::Controls::WEB_BAD_URL: return "The url is invalid";
        case Kwd::Web::Controls::WEB_HTTP_RESPONSE: return "HTTP response";
        default: return other;
    }
}

}  // namespace

String GostraShetabOutcome(const String& url, const String& page)
{
    const std::string address = url.ToUtf8();
    const std::string origin = OriginOf(address);
    if (origin.empty() || origin != OriginOf(page.ToUtf8())) {
        return String();
    }
    // Only a parameter of the address's own query counts: a "Status=" inside another
    // parameter's value (a redirect address, a typed search) is not the page's outcome.
    const std::size_t query = address.find('?');
    if (query == std::string::npos) {
        return String();
    }
    const std::string parameters = address.substr(query + 1, address.find('#', query) - query - 1);
    std::string outcome;
    std::size_t start = 0;
    while (start <= parameters.size()) {
        const std::size_t end = std::min(parameters.find('&', start), parameters.size());
        const std::string parameter = parameters.substr(start, end - start);
        if (parameter.rfind("Status=", 0) == 0) {
            outcome = parameter.substr(7);
        }
        start = end + 1;
    }
    return String(outcome.c_str());
}

GostraShetabRegisterForm::GostraShetabRegisterForm()
{
    formStyle_ = Kwd::Ui::Controls::FORM_STYLE_INDICATOR | Kwd::Ui::Controls::FORM_STYLE_FOOTER;
}

// Run when the form joins the frame: the page loads once the form is there.
result GostraShetabRegisterForm::OnInitializing()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    auto web = std::make_unique<Kwd::Web::Controls::Web>();
    result r = web->Construct(ClientRect());
    if (!IsFailed(r)) {
        web->SetLoadingListener(this);
        web->SetDownloadListener(this);
        r = AddControl(*web);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    web_ = web.release();
    Kwd::Web::Controls::WebSetting setting = web_->GetSetting();
    setting.SetJavascriptEnabled(true);
    setting.SetAutoImageLoadEnabled(true);
    if (IsFailed(web_->SetSetting(setting))) {
        GostraLog("[GostraView][%s] Failed to WebSetting", __func__);
    }
    page_ = config->GetIranDebitUrl();
    if (page_.IsEmpty()) {
        GostraLog("[GostraView]IranDebitUrl is null");
        return E_SUCCESS;
    }
    return web_->LoadUrl(page_);
}

bool GostraShetabRegisterForm::OnLoadingRequested(const String& url, Kwd::Web::Controls::WebNavigationType)
{
    if (GostraViewManager::Existing() == nullptr) {
        GostraLog("[GostraView]ViewManager is not allocated");
        return false;
    }
    const String outcome = GostraShetabOutcome(url, page_);
    if (outcome == String(L"AUTHORIZED")) {
        registrationSucceeded_ = true;
    } else if (outcome == String(L"FAIL")) {
        registrationFailed_ = true;
    }
    return false;
}

void GostraShetabRegisterForm::OnLoadingCompleted()
{
    GostraLog("[GostraView] Shetab page loaded");
    if (registrationSucceeded_) {
        if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
            config->SetCreditCardInfoNeeded(false);
        }
        registrationSucceeded_ = registrationFailed_ = false;
        GostraAccountControls::OpenMessage(0, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_REGISTERED"),
                                           kRegistered);
    } else if (registrationFailed_) {
        registrationSucceeded_ = registrationFailed_ = false;
        GostraAccountControls::OpenMessage(0, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_REGISTRATION_FAILED"),
                                           kFailed);
    }
}

void GostraShetabRegisterForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    if (popupId == GOSTRA_POPUP_ERROR && (returnValue == kRegistered || returnValue == kFailed)) {
        SetReturnValue(returnValue);
        if (GostraViewManager* manager = GostraViewManager::Existing()) {
            manager->RemoveForm(false);
        }
    }
}

void GostraShetabRegisterForm::OnFormBackRequested(Kwd::Ui::Controls::Form&)
{
    SetReturnValue(kAbandoned);
    if (GostraViewManager* manager = GostraViewManager::Existing()) {
        manager->RemoveForm(false);
    }
}

bool GostraShetabRegisterForm::OnHttpAuthenticationRequestedN(const String& host, const String&)
{
    GostraLog("[GostraView] Shetab page asks to authenticate at %s", host.ToUtf8().c_str());
    return false;
}

void GostraShetabRegisterForm::OnHttpAuthenticationCanceled()
{
    GostraLog("[GostraView] Shetab authentication canceled");
}

void GostraShetabRegisterForm::OnLoadingStarted() { GostraLog("[GostraView] Shetab page loading"); }

void GostraShetabRegisterForm::OnLoadingCanceled() { GostraLog("[GostraView] Shetab page loading canceled"); }

void GostraShetabRegisterForm::OnLoadingErrorOccurred(Kwd::Web::Controls::LoadingErrorType error, const String&)
{
    GostraLog("[GostraView] Shetab page: %s", LoadingErrorText(error, "Not Web Error"));
}

void GostraShetabRegisterForm::OnEstimatedProgress(int progress)
{
    GostraLog("[GostraView] Shetab page at %d%%", progress);
}

void GostraShetabRegisterForm::OnPageTitleReceived(const String& title)
{
    GostraLog("[GostraView] Shetab page title %s", title.ToUtf8().c_str());
}

Kwd::Web::Controls::DecisionPolicy GostraShetabRegisterForm::OnWebDataReceived(const String& mime, const String& header)
{
    GostraLog("[GostraView] Shetab page %s, %s", mime.ToUtf8().c_str(), header.ToUtf8().c_str());
    return Kwd::Web::Controls::WEB_DECISION_CONTINUE;
}

void GostraShetabRegisterForm::OnWebChunkedDataReceived(Kwd::Base::ByteBuffer&)
{
    GostraLog("[GostraView] Shetab page data");
}

void GostraShetabRegisterForm::OnWebDataDownloadCompleted() { GostraLog("[GostraView] Shetab page data done"); }

void GostraShetabRegisterForm::OnWebDownloadFailed(Kwd::Web::Controls::LoadingErrorType error)
{
    GostraLog("[GostraView] Shetab download: %s", LoadingErrorText(error, "Unexpected Error"));
}

void GostraShetabCardRegisterPopup::HandleButtonAction(int actionId)
{
    Answer(actionId, GOSTRA_RETURN_YES, GOSTRA_RETURN_NO);
}

void GostraShetabCardDeregisterPopup::HandleButtonAction(int actionId)
{
    Answer(actionId, GOSTRA_RETURN_YES, GOSTRA_RETURN_NO);
}
