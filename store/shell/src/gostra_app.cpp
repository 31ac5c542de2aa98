#include "shell/gostra_app.h"

#include <memory>

#include "engine/gostra_log.h"
#include "engine/gostra_push_manager.h"
#include "engine/gostra_util.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/base/collection/hash_map.h"
#include "kwd/ui/controls/frame.h"
#include "shell/gostra_form_base.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_web_ota_helper.h"

using Kwd::Base::String;

namespace {

CGostraEventHandler* dispatcher = nullptr;

// A launch address: scheme and authority trimmed and upper-cased, the path as given.
struct LaunchAddress {
    String scheme, authority, path;
};

LaunchAddress ParseAddress(const String& text)
{
    LaunchAddress address;
    int at = -1;
    String rest = text;
    if (!IsFailed(text.IndexOf(String(L"://"), 0, at)) && at >= 0) {
        text.SubString(0, at, address.scheme);
        text.SubString(at + 3, rest);
        int slash = -1;
        if (!IsFailed(rest.IndexOf(L'/', 0, slash)) && slash >= 0) {
            rest.SubString(0, slash, address.authority);
            rest.SubString(slash, address.path);
        } else {
            address.authority = rest;
        }
    } else {
        address.path = text;
    }
    address.scheme.Trim();
    address.scheme.ToUpperCase();
    address.authority.Trim();
    address.authority.ToUpperCase();
    return address;
}

String TargetId(const String& path)
{
    String id;
    path.SubString(1, path.GetLength() - 1, id);
    return id;
}

String Argument(const Kwd::Base::Collection::IList* args, int index)
{
    const auto* text = args != nullptr ? dynamic_cast<const String*>(args->GetAt(index)) : nullptr;
    return text != nullptr ? *text : String();
}

}  // namespace

Kwd::App::Application* Gostra::CreateInstance() { return new Gostra(); }

Gostra::~Gostra() = default;

void Gostra::SubscribeEventObserver(CGostraUserEventObserver* observer)
{
    if (dispatcher != nullptr) {
        dispatcher->Subscribe(observer);
    }
}

void Gostra::UnSubscribeEventObserver(CGostraUserEventObserver* observer)
{
    if (dispatcher != nullptr) {
        dispatcher->UnSubscribe(observer);
    }
}

bool Gostra::OnAppInitializing(Kwd::App::AppRegistry&)
{
    handler_ = new CGostraEventHandler();
    handler_->Construct();
    dispatcher = handler_;
    CGostraUtil::SetEventHandler(handler_);
    // The application's window, which holds the form stack.
    frame_ = new Kwd::Ui::Controls::Frame();
    if (IsFailed(frame_->Construct())) {
        delete frame_;
        frame_ = nullptr;
        Terminate();
        return true;
    }
    CGostraUtil* util = CGostraUtil::GetInstance();
    GostraViewManager* manager = GostraViewManager::Instance();
    if (util == nullptr || manager == nullptr) {
        Terminate();
        return true;
    }
    std::unique_ptr<Kwd::Base::Collection::IList> args(GetAppArgumentListN());
    const EGostraStartMode mode = GetStartupMode(args.get());
    if (args) {
        args->RemoveAll(true);
    }
    util->Config()->SetStartupMode(mode);
    CGostraPushManager* push = CGostraPushManager::GetInstance();
    CGostraWebOTAHelper* webDownloads = CGostraWebOTAHelper::GetInstance();
    if (push != nullptr && webDownloads != nullptr) {
        push->AddPushEventObserver(*webDownloads);
    }
    result r =
        manager->StackForm(mode == EGOSTRA_START_NORMAL ? GOSTRA_FORM_SPLASH : GOSTRA_FORM_WEB_OTA_PROCESSING, nullptr);
    if (IsFailed(r)) {
        Terminate();
    }
    return true;
}

bool Gostra::OnAppTerminating(Kwd::App::AppRegistry&, bool)
{
    GostraLog("[Gostra] App Terminating!!");
    CGostraWebOTAHelper::RemoveInstance();  // leaves the engine that the view manager owns
    GostraViewManager::RemoveInstance();
    // The platform's push link belongs to this UI thread, which is going.
    CGostraPushManager::RemoveInstance();
    CGostraUtil::RemoveInstance();
    delete frame_;
    frame_ = nullptr;
    CGostraUtil::SetEventHandler(nullptr);
    dispatcher = nullptr;
    delete handler_;
    handler_ = nullptr;
    return true;
}

void Gostra::OnForeground()
{
    GostraLog("[GOSTRA][WEBOTA] App is on Forground!!!");
    GostraViewManager* manager = GostraViewManager::Existing();
    if (foreground_ || manager == nullptr) {
        return;
    }
    manager->RefreshCurrentView();
    if (manager->ReadyToUse()) {
        manager->RequestBdPendingJobs();
    }
    foreground_ = true;
}

void Gostra::OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* args)
{
    GostraLog("[UserEventReceived]0x%x", static_cast<unsigned>(requestId));
    if (IsFailed(HandleLanch(requestId, args))) {
        if (handler_ != nullptr) {
            handler_->HandleAppEvent(requestId, args);
        } else if (args != nullptr) {
            args->RemoveAll(true);
            delete args;
        }
        return;
    }
    if (args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
}

EGostraStartMode Gostra::GetStartupMode(const Kwd::Base::Collection::IList* args) const
{
    if (args == nullptr) {
        return EGOSTRA_START_NORMAL;
    }
    for (int i = 0; i < args->GetCount(); ++i) {
        GostraLog("[GOSTRA][ARGUS] argument1: %ls", Argument(args, i).GetPointer());
    }
    if (args->GetCount() != 3) {
        return EGOSTRA_START_NORMAL;
    }
    const String data = Argument(args, 2);
    std::unique_ptr<Kwd::Base::Collection::HashMap> map(CGostraUtil::GetParsedPushAppData(data));
    if (!map) {
        return EGOSTRA_START_NORMAL;
    }
    const auto* type = dynamic_cast<const String*>(map->GetValue(String(L"requestType")));
    const bool webDownload = type != nullptr && type->Equals(String(L"WebOTADL"), false);
    map->RemoveAll(true);
    if (webDownload) {
        GostraLog("[GOSTRA] It's WEB OTA MODE with appData: %ls", data.GetPointer());
        return EGOSTRA_START_WEB_DOWNLOAD;
    }
    return EGOSTRA_START_NORMAL;
}

void Gostra::HandleProductDetailTarget(const String& id)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    for (GostraFormId top : {GOSTRA_FORM_PRODUCT_DETAIL, GOSTRA_FORM_GUID_PRODUCT_DETAIL}) {
        if (manager->ContainsFormInStack(top) && manager->GetUpperFormId() == top) {
            manager->RemoveForm(false);
        }
    }
    if (id.IsEmpty()) {
        return;
    }
    GostraViewParam params;
    params.AddParam(VP_GUID, id);
    manager->StackForm(GOSTRA_FORM_GUID_PRODUCT_DETAIL, &params);
}

result Gostra::HandleLanch(RequestId requestId, const Kwd::Base::Collection::IList* args)
{
    if (requestId != Kwd::App::REQUEST_ID_RELAUNCH) {
        return E_FAILURE;
    }
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    GostraViewManager* manager = GostraViewManager::Existing();
    if (args == nullptr || args->GetCount() == 0 || config == nullptr || manager == nullptr) {
        return E_SUCCESS;
    }
    const LaunchAddress address = ParseAddress(Argument(args, 2));
    const bool ready = manager->ReadyToUse();
    if (address.scheme != String(L"ZIROZUVIDIR")) {
        if (!address.path.IsEmpty()) {
            if (!ready) {
                config->SetInitialAppId(address.path);
            } else {
                HandleProductDetailTarget(address.path);
            }
        }
        return E_SUCCESS;
    }
    if (address.authority == String(L"MAINPAGE")) {
        GostraLog("[Gostra] Main Page.");
        if (manager->FormCount() <= 0) {
            GostraLog("[GOSTRA] Invalid form count");
            return E_SUCCESS;
        }
        if (manager->FormCount() > 1) {
            manager->RemoveAllForms(1);
        }
        GostraFormBase* current = manager->CurrentForm();
        if (current != nullptr && current->FormId() == GOSTRA_FORM_FEATURED_LIST) {
            current->GoToFeaturedInitialPage();
        } else {
            manager->SwitchForm(GOSTRA_FORM_FEATURED_LIST, nullptr);
        }
        return E_SUCCESS;
    }
    if (address.path.IsEmpty()) {
        return E_SUCCESS;
    }
    const String id = TargetId(address.path);
    GostraViewParam params;
    if (address.authority == String(L"PRODUCTDETAIL")) {
        if (!ready) {
            if (!id.IsEmpty()) {
                config->SetInitialAppId(id);
            }
            return E_SUCCESS;
        }
        HandleProductDetailTarget(id);
    } else if (address.authority == String(L"CATEGORYLIST")) {
        if (id.IsEmpty()) {
            return E_SUCCESS;
        }
        if (!ready) {
            config->SetInitialCategoryId(id);
            return E_SUCCESS;
        }
        params.AddParam(VP_CATEGORY_ID, id);
        params.AddParam(VP_CATEGORY_NAME, String());
        manager->StackForm(GOSTRA_FORM_CATEGORY_PRODUCT_LIST, &params);
    } else if (address.authority == String(L"PRODUCTSETLIST")) {
        if (id.IsEmpty()) {
            return E_SUCCESS;
        }
        if (!ready) {
            config->SetInitialProductSetId(id);
            return E_SUCCESS;
        }
        params.AddParam(VP_PRODUCT_SET_ID, id);
        manager->StackForm(GOSTRA_FORM_PRODUCT_SET_LIST, &params);
    } else if (address.authority == String(L"PRODUCTLIST")) {
        if (id.IsEmpty()) {
            return E_SUCCESS;
        }
        if (!ready) {
            config->SetInitialAppId(id);
            return E_SUCCESS;
        }
        params.AddParam(VP_CONTENT_TYPE, id);
        manager->StackForm(GOSTRA_FORM_PREPOST_PRODUCT_LIST, &params);
    }
    return E_SUCCESS;
}

int GostraKwdMain(int argc, char** argv)
{
    AppLog("Application started.");
    Kwd::Base::Collection::ArrayList args;
    args.Construct(10);
    for (int i = 0; i < argc; ++i) {
        args.Add(new String(argv[i]));
    }
    result r = Kwd::App::Application::Execute(Gostra::CreateInstance, &args, 1);
    int status = 0;
    if (IsFailed(r)) {
        AppLogException("Application execution failed-[%s].", Kwd::GetErrorMessage(r));
        status = static_cast<int>(r & 0xFFFF);
    }
    args.RemoveAll(true);
    AppLog("Application finished.");
    return status;
}
