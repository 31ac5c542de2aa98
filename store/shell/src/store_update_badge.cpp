#include "store_update_badge.h"

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/app/application.h"
#include "kwd/app/notification_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;

namespace {

String StoreAppId()
{
    const CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config != nullptr && !config->GetStoreAppId().IsEmpty()) {
        return config->GetStoreAppId();
    }
    Kwd::App::Application* app = Kwd::App::Application::GetInstance();
    return app != nullptr ? app->GetAppId() : String();
}

Kwd::result BadgeFailed(Kwd::result r)
{
    GostraLog("[GostraView] update badge: %s", Kwd::GetErrorMessage(r));
    return r;
}

}  // namespace

Kwd::result GostraLowerStoreUpdateBadge()
{
    const String appId = StoreAppId();
    bool installed = false;
    String version;
    Kwd::result r = GostraViewUtil::CheckAppInstalled(EGOSTRA_CONTENT_APPLICATION, appId, installed, version);
    if (IsFailed(r)) {
        return BadgeFailed(r);
    }
    if (!installed) {
        return E_SUCCESS;
    }
    Kwd::App::NotificationManager notifications;
    if (IsFailed(r = notifications.Construct())) {
        return BadgeFailed(r);
    }
    const int badge = notifications.GetBadgeNumber(appId);
    if (IsFailed(r = Kwd::GetLastResult())) {
        return BadgeFailed(r);
    }
    if (badge <= 0) {
        return E_SUCCESS;
    }
    r = notifications.NotifyByAppId(appId, badge - 1);
    return IsFailed(r) ? BadgeFailed(r) : E_SUCCESS;
}
