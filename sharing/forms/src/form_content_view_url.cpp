#include <algorithm>
#include <string>

#include "app/marlo/form_helper.h"
#include "content/user_events.h"
#include "forms/content_viewer_forms.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"
#include "kwd/app/app_control.h"
#include "kwd/system/system_time.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Rectangle;
namespace FormHelper = Marlo::FormHelper;

namespace {

long long Ticks()
{
    long long now = 0;
    Kwd::System::SystemTime::GetTicks(now);
    return now;
}

bool IsStreamLink(const String& url)
{
    String link = url;
    link.Trim();
    link.ToLowerCase();
    return link.StartsWith(L"rtsp://", 0);
}

}  // namespace

FormContentViewURL::FormContentViewURL(Web2MobileContentManager* manager, const wchar_t* contentId)
    : ContentViewerForm(manager, CONTENT_TYPE_URL, contentId,
                        FormHelper::FOOTER_BIT_SHARE_VIA | FormHelper::FOOTER_BIT_OPEN_IN_BROWSER)
{
    timer_.Construct(*this);
}

result FormContentViewURL::_Set_LinkedControls()
{
    const result r = ContentViewerForm::_Set_LinkedControls();
    if (IsFailed(r)) {
        return r;
    }
    const Rectangle body = IsTallTitle() ? Rectangle(12, 156, 456, 446) : Rectangle(12, 112, 456, 490);
    web_ = new Kwd::Web::Controls::Web();
    web_->Construct(body);
    web_->SetLoadingListener(this);
    AddControl(*web_);
    failureLabel_ = new Kwd::Ui::Controls::Label();
    failureLabel_->Construct(body, L"");
    failureLabel_->SetShowState(false);
    return AddControl(*failureLabel_);
}

void FormContentViewURL::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    if (id == USER_EVENT_THUMBNAIL_LOADED && web_) {
        loadError_ = false;
        // The content's own address is a navigation like any link in its page.
        const String page(content_.pageUrl.c_str());
        if (!OnLoadingRequested(page, Kwd::Web::Controls::WEB_NAVIGATION_OTHER)) {
            web_->LoadUrl(page);
        }
    } else if (id == USER_EVENT_VIEWER_STOP_LOADING && web_) {
        web_->StopLoading();
    }
    ContentViewerForm::OnUserEventReceivedN(id, args);
}

void FormContentViewURL::OnLoadingStarted()
{
    DrawContentInfo(0);
    web_->SetShowState(false);
    tickStart_ = Ticks();
    timer_.Start(200);
}

void FormContentViewURL::OnEstimatedProgress(int progress) { DrawContentInfo(std::clamp(progress, 0, 100)); }

void FormContentViewURL::OnLoadingCompleted()
{
    timer_.Cancel();
    DrawContentInfo(-1);
    web_->SetShowState(true);
    failureLabel_->SetShowState(false);
    RequestRedraw();
}

void FormContentViewURL::OnLoadingErrorOccurred(Kwd::Web::Controls::LoadingErrorType, const String&)
{
    loadError_ = true;
    // The loading picture would cover the failure at the next tick.
    timer_.Cancel();
    DrawContentInfo(-1);
    web_->SetShowState(false);
    const Rectangle bounds = failureLabel_->GetBounds();
    if (auto picture = FailedPicture(Dimension(bounds.width, bounds.height), 170, 282, Color(255, 255, 255))) {
        failureLabel_->SetBackgroundBitmap(*picture);
    }
    failureLabel_->SetShowState(true);
    RequestRedraw();
}

void FormContentViewURL::OnTimerExpired(Kwd::Base::Runtime::Timer&)
{
    const long long start = Ticks();
    if (web_->GetShowState() || loadError_) {
        failureLabel_->SetShowState(loadError_);
        return;
    }
    const Rectangle bounds = failureLabel_->GetBounds();
    if (auto picture = LoadingPicture(Dimension(bounds.width, bounds.height))) {
        failureLabel_->SetBackgroundBitmap(*picture);
    }
    failureLabel_->SetShowState(true);
    failureLabel_->Invalidate(false);
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        main->AdvanceAnimationFrame();
    }
    tickStart_ = start;
    timer_.Start(NextTickDelay(start));
}

bool FormContentViewURL::OnLoadingRequested(const String& url, Kwd::Web::Controls::WebNavigationType)
{
    if (!IsStreamLink(url)) {
        return false;
    }
    StartAppControl(Kwd::App::APPCONTROL_PROVIDER_VIDEO, Kwd::App::APPCONTROL_OPERATION_PLAY,
                    {"type:video", "path:" + url.ToUtf8()});
    return true;
}

}  // namespace Vexel
