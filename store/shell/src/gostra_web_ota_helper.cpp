#include "shell/gostra_web_ota_helper.h"

#include "answer_values.h"
#include "engine/gostra_log.h"
#include "engine/gostra_net_bd_connection.h"
#include "engine/gostra_util.h"
#include "kwd/app/app_manager.h"
#include "kwd/app/application.h"
#include "kwd/security/identity_info.h"
#include "protocol/gostra_sizes.h"
#include "shell/gostra_app.h"
#include "shell/gostra_form_base.h"
#include "shell/gostra_popup_base.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;

namespace {

CGostraWebOTAHelper* webOtaInstance = nullptr;

constexpr GostraPopupId kWebOtaInfoPopup = 2022;
constexpr GostraPopupId kWebOtaProcessingPopup = 2023;

// The text value of a push message's key, or null.
const String* PushValue(const Kwd::Base::Collection::HashMap& map, const wchar_t* key)
{
    return dynamic_cast<const String*>(map.GetValue(String(key)));
}

bool FailedAnswer(const CGostraRespBase& response)
{
    return response.GetResultCode() != 0 || response.GetErrorCode() != 0;
}

}  // namespace

CGostraWebOTAHelper* CGostraWebOTAHelper::GetInstance()
{
    if (webOtaInstance == nullptr) {
        auto* helper = new CGostraWebOTAHelper();
        if (IsFailed(helper->Construct())) {
            delete helper;
            return nullptr;
        }
        webOtaInstance = helper;
    }
    return webOtaInstance;
}

CGostraWebOTAHelper* CGostraWebOTAHelper::Existing() { return webOtaInstance; }

void CGostraWebOTAHelper::RemoveInstance()
{
    delete webOtaInstance;
    webOtaInstance = nullptr;
}

result CGostraWebOTAHelper::Construct() { return productQueue_.Construct(10); }

CGostraWebOTAHelper::~CGostraWebOTAHelper()
{
    if (CGostraPushManager* push = CGostraPushManager::Existing()) {
        push->RemovePushEventObserver(*this);
    }
    GostraViewManager* manager = GostraViewManager::Existing();
    if (engine_ != nullptr && manager != nullptr && manager->EngInterface() == engine_) {
        engine_->ReleaseInterfaceCb(this);
    }
    StopTimer();
}

result CGostraWebOTAHelper::SetGostraEngInterface(CGostraEngInterface* engine)
{
    if (engine == nullptr) {
        return E_FAILURE;
    }
    if (engine_ == engine) {
        return E_SUCCESS;
    }
    engine_ = engine;
    return engine->AppendInterfaceCb(this);
}

void CGostraWebOTAHelper::OnPushMessageReceived(const Kwd::App::PushMessage& message)
{
    const String text = message.GetText();
    if (!text.IsEmpty()) {
        ProcessPushMessage(CGostraUtil::GetParsedPushAppData(text));
    }
}

void CGostraWebOTAHelper::ProcessPushMessage(Kwd::Base::Collection::HashMap* map)
{
    if (map == nullptr) {
        return;
    }
    std::unique_ptr<Kwd::Base::Collection::HashMap> owned(map);
    struct Cleanup {
        Kwd::Base::Collection::HashMap& map;
        ~Cleanup() { map.RemoveAll(true); }
    } cleanup{*owned};
    const String* type = PushValue(*owned, L"requestType");
    if (type == nullptr) {
        return;
    }
    GostraLog("[GOSTRA][PUSH] Current RequestType: %ls and Pushed RequestType: %ls", L"WebOTADL", type->GetPointer());
    if (*type != String(L"WebOTADL")) {
        return;
    }
    StartTimer();
    const String* productId = PushValue(*owned, L"productID");
    if (productId == nullptr) {
        GostraLog("[GOSTRA][WEBOTA] No Product ID");
        return;
    }
    GostraLog("[GOSTRA][WEBOTA] Callback called with ProductId: %ls", productId->GetPointer());
    // Launching the store's own id brings a store in the background forward.
    Kwd::App::Application* app = Kwd::App::Application::GetInstance();
    if (app != nullptr && app->GetAppUiState() != Kwd::App::APP_UI_STATE_FOREGROUND) {
        result launched = Kwd::App::AppManager::GetInstance()->LaunchApplication(String(L"8v7ev8a551"));
        if (IsFailed(launched)) {
            GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(launched));
        }
    }
    const String* account = PushValue(*owned, L"accountName");
    if (account == nullptr) {
        GostraLog("[GOSTRA][WEBOTA] No Pushed Account name");
        accountMismatch_ = true;
        return;
    }
    String signedIn;
    Kwd::Security::Identity::IdentityInfo::GetValue(1, signedIn);
    if (signedIn.IsEmpty() || signedIn != *account) {
        GostraLog("[GOSTRA][WEBOTA] Tarvine Account is not signed or another account!!");
        accountMismatch_ = true;
        return;
    }
    EnqueueProductId(*productId);
    result r = SendNextProductDetailsRequest();
    if (IsFailed(r)) {
        GostraLog("[GOSTRA][WEBOTA] Failed SendProductDetailsRequest with message: %s", Kwd::GetErrorMessage(r));
    }
}

void CGostraWebOTAHelper::EnqueueProductId(const String& productId) { productQueue_.Add(productId); }

String* CGostraWebOTAHelper::DequeueProductId()
{
    String first;
    if (IsFailed(productQueue_.GetAt(0, first))) {
        return nullptr;
    }
    productQueue_.RemoveAt(0);
    return new String(first);
}

result CGostraWebOTAHelper::SendNextProductDetailsRequest()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (engine_ == nullptr || config == nullptr) {
        return E_FAILURE;
    }
    if (busy_) {
        return Kwd::E_INVALID_STATE;
    }
    if (productQueue_.GetCount() == 0) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    if (!ready_) {
        return E_FAILURE;
    }
    CGostraNetBdConnection* agent = engine_->GetBDConnection();
    if (!CGostraUtil::IsApplicationRunning(String(STR_VODUVUR_APPID)) || agent == nullptr || !agent->IsVODuvurAlive()) {
        GostraLog("[GOSTRA][WEBOTA] BDAent is NOT running.");
        return E_FAILURE;
    }
    std::unique_ptr<String> productId(DequeueProductId());
    CGostraReqSpecProductDetails request;
    request.SetProductId(*productId);
    request.SetImei(config->GetImei());
    request.SetImgSizes(256, 256, 480, 800);
    request.SetSource(String());
    const int tId = CGostraUtil::GetInstance()->GenerateUniqueTransactionId();
    request.SetTransactionId(tId);
    result r = engine_->SendRequest(EGOSTRA_INTERFACE_SPEC, &request);
    if (IsFailed(r)) {
        return r;  // the product is dropped
    }
    pending_[tId] = *productId;
    busy_ = true;
    return E_SUCCESS;
}

result CGostraWebOTAHelper::SendDownloadUriRequest(const CGostraRespSpecProductDetails* details)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (details == nullptr || engine_ == nullptr || config == nullptr) {
        busy_ = false;
        return E_FAILURE;
    }
    const int tId = CGostraUtil::GetInstance()->GenerateUniqueTransactionId();
    result r = E_SUCCESS;
    if (details->GetLoadType() == 2) {
        CGostraReqSpecDownloadUri request;
        request.SetOrderId(details->GetOrderId());
        request.SetOrderItemSeq(String(L"1"));
        request.SetProductId(details->GetProductId());
        request.SetImei(config->GetImei());
        request.SetTransactionId(tId);
        r = engine_->SendRequest(EGOSTRA_INTERFACE_SPEC, &request);
    } else {
        CGostraReqSpecDownloadUriEx request;
        request.SetProductId(details->GetProductId());
        request.SetImei(config->GetImei());
        request.SetTransactionId(tId);
        r = engine_->SendRequest(EGOSTRA_INTERFACE_SPEC, &request);
    }
    if (IsFailed(r)) {
        busy_ = false;
        return r;
    }
    details_[tId] = GostraAnswer::CopyOf(*details);
    pending_[tId] = details->GetProductId();
    return E_SUCCESS;
}

result CGostraWebOTAHelper::SendAppDownloadRequest(int transactionId, const String& downloadUri)
{
    auto found = details_.find(transactionId);
    const auto* details =
        found == details_.end() ? nullptr : dynamic_cast<const CGostraRespSpecProductDetails*>(found->second.get());
    if (details == nullptr || engine_ == nullptr) {
        GostraLog("[GOSTRA][WEBOTA] No ProductDetails in SendAppDownloadRequest");
        return Kwd::E_OBJ_NOT_FOUND;
    }
    GostraLog("[GOSTRA][WEBOTA] Found ProductDetails in SendAppDownloadRequest");
    // A size the server cannot mean downloads nothing.
    if (downloadUri.IsEmpty() || !GostraIsValidSize(details->GetRealContentSize()) ||
        !(details->GetRealContentSize() > 0) || !GostraIsValidSize(details->GetInstallSize())) {
        return E_FAILURE;
    }
    CGostraReqAppBase request;
    request.SetAppUri(downloadUri);
    request.SetProductId(details->GetProductId());
    request.SetAppName(GostraPackageNameOf(details->GetGuid(), details->GetContentType()));
    request.SetContentSize(details->GetRealContentSize());
    request.SetAppId(details->GetGuid());
    request.SetOrderId(details->GetOrderId());
    request.SetIconUrl(details->GetProductImgUrl());
    request.SetIconPath(String());
    request.SetLoadType(details->GetLoadType());
    request.SetContentType(details->GetContentType());
    request.SetInstallSize(GostraSizeToInt32(details->GetInstallSize()));
    request.SetAppVersion(details->GetVersion());
    request.SetTransactionId(CGostraUtil::GetInstance()->GenerateUniqueTransactionId());
    return engine_->SendRequest(EGOSTRA_INTERFACE_APP, &request);
}

void CGostraWebOTAHelper::ShowError(int errorCode)
{
    if (GostraViewManager* manager = GostraViewManager::Existing()) {
        manager->ClosePopup(GOSTRA_POPUP_ANY);
        manager->OpenErrorMessageBox(errorCode, String());
    }
}

void CGostraWebOTAHelper::FinishProduct()
{
    busy_ = false;
    SendNextProductDetailsRequest();
}

void CGostraWebOTAHelper::HandleDetails(int, const CGostraRespSpecBase& response)
{
    GostraLog("[GOSTRA][WEBOTA] Received Response of EGOSTRAXML_FID_PRODUCTDETAILS");
    const auto* details = dynamic_cast<const CGostraRespSpecProductDetails*>(&response);
    if (FailedAnswer(response) || details == nullptr) {
        ShowError(response.GetErrorCode() != 0 ? response.GetErrorCode() : response.GetResultCode());
        FinishProduct();
        return;
    }
    bool installed = false;
    String installedVersion;
    GostraViewUtil::CheckAppInstalled(details->GetContentType(), details->GetGuid(), installed, installedVersion);
    int order = 1;
    if (installed && IsFailed(GostraViewUtil::CompareVersionString(details->GetVersion(), installedVersion, order))) {
        order = 0;  // versions that cannot be compared: not newer
    }
    GostraLog("[GOSTRA][WEBOTA] Pushed App(%ls) version is %ls", details->GetGuid().GetPointer(),
              details->GetVersion().GetPointer());
    GostraLog("[GOSTRA][WEBOTA] Installed App(%ls) version is %ls", details->GetGuid().GetPointer(),
              installedVersion.GetPointer());
    if (installed && order <= 0) {
        GostraLog("[GOSTRA][WEBOTA] App %ls is already installed.", details->GetGuid().GetPointer());
        busy_ = false;  // the next product comes with the next tick
        return;
    }
    SendDownloadUriRequest(details);
}

void CGostraWebOTAHelper::HandleDownloadUri(int tId, const CGostraRespSpecBase& response)
{
    GostraLog("[GOSTRA][WEBOTA] Received Response of EGOSTRAXML_FID_DOWNLOAD");
    const auto* address = dynamic_cast<const CGostraRespSpecDownloadUri*>(&response);
    if (FailedAnswer(response) || address == nullptr) {
        GostraLog("[GOSTRA][WEBOTA] Failed to get download uri.");
        ShowError(response.GetErrorCode() != 0 ? response.GetErrorCode() : response.GetResultCode());
    } else {
        SendAppDownloadRequest(tId, address->GetDownloadUri());
    }
    details_.erase(tId);
    FinishProduct();
}

void CGostraWebOTAHelper::RequestComplete(EGostraInterfaceType type, CGostraRespBase* response)
{
    if (response == nullptr) {
        return;
    }
    const int tId = response->GetTransactionId();
    if (pending_.count(tId) == 0) {
        return;
    }
    pending_.erase(tId);
    if (type == EGOSTRA_INTERFACE_ERROR) {
        GostraLog("[GOSTRA][WEBOTA] Received Response of EGOSTRA_INTERFACE_ERROR");
        details_.erase(tId);
        ShowError(response->GetErrorCode());
        FinishProduct();
        return;
    }
    if (type != EGOSTRA_INTERFACE_SPEC) {
        return;
    }
    const auto& spec = static_cast<const CGostraRespSpecBase&>(*response);
    switch (spec.GetFunctionId()) {
        case EGOSTRA_FUNC_PRODUCT_DETAIL: HandleDetails(tId, spec); break;
        case EGOSTRA_FUNC_DOWNLOAD:
        case EGOSTRA_FUNC_DOWNLOAD_EX: HandleDownloadUri(tId, spec); break;
        default: break;
    }
}

bool CGostraWebOTAHelper::IsNoPopupOrProcessingPopup() const
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return false;
    }
    GostraPopupBase* popup = manager->CurrentPopup();
    return popup == nullptr || popup->PopupId() == kWebOtaProcessingPopup;
}

result CGostraWebOTAHelper::CheckUnreadPushAndTerminate()
{
    CGostraNetBdConnection* agent = engine_ ? engine_->GetBDConnection() : nullptr;
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    CGostraPushManager* push = CGostraPushManager::Existing();
    if (agent == nullptr || manager == nullptr || config == nullptr) {
        return E_FAILURE;
    }
    const bool finished = IsNoPopupOrProcessingPopup() && agent->GetRequestCountInQueue(0, false) == 0 &&
                          productQueue_.GetCount() == 0 && !busy_ &&
                          (push == nullptr || push->GetUnreadPushMessageCount() == 0);
    if (!finished) {
        if (manager->CurrentPopup() == nullptr) {
            result r = manager->OpenPopup(kWebOtaProcessingPopup, nullptr);
            if (IsFailed(r)) {
                GostraLog("[GOSTRA][WEBOTA] Failed to Open Processing Popup with message: %s", Kwd::GetErrorMessage(r));
            }
        }
        return E_FAILURE;
    }
    if (config->startMode != EGOSTRA_START_WEB_DOWNLOAD) {
        StopTimer();
        if (manager->CurrentPopup() != nullptr && manager->CurrentPopup()->PopupId() == kWebOtaProcessingPopup) {
            manager->ClosePopup(kWebOtaProcessingPopup);
        }
        return E_SUCCESS;
    }
    GostraLog("[GOSTRA][WEBOTA] Request Terminate on Web OTA mode");
    if (terminateArmed_) {
        StopTimer();
        if (Kwd::App::Application* app = Kwd::App::Application::GetInstance()) {
            app->Terminate();
        }
    } else {
        StartTimer();
        terminateArmed_ = true;
    }
    return E_SUCCESS;
}

result CGostraWebOTAHelper::CancelRequest(int transactionId)
{
    pending_.erase(transactionId);
    if (engine_ == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    result r = engine_->CancelRequest(transactionId);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

void CGostraWebOTAHelper::OnTimerExpired(Kwd::Base::Runtime::Timer&)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (accountMismatch_ && manager != nullptr && IsNoPopupOrProcessingPopup()) {
        accountMismatch_ = false;
        manager->ClosePopup(GOSTRA_POPUP_ANY);
        result r = manager->OpenPopup(kWebOtaInfoPopup, nullptr);
        if (IsFailed(r)) {
            GostraLog("[GOSTRA][WEBOTA] Failed to Open Error Popup with message: %s", Kwd::GetErrorMessage(r));
        }
    }
    if (!IsFailed(CheckUnreadPushAndTerminate())) {
        return;
    }
    if (productQueue_.GetCount() > 0) {
        result r = SendNextProductDetailsRequest();
        if (IsFailed(r)) {
            GostraLog("[GOSTRA][WEBOTA] Failed SendProductDetailsRequest in OnTimerExpired with message: %s",
                      Kwd::GetErrorMessage(r));
        }
    }
    StartTimer();
}

result CGostraWebOTAHelper::StartTimer()
{
    if (!timer_) {
        auto timer = std::make_unique<Kwd::Base::Runtime::Timer>();
        result r = timer->Construct(*this);
        if (IsFailed(r)) {
            return r;
        }
        timer_ = std::move(timer);
    }
    return timer_->Start(kTimerMs);
}

void CGostraWebOTAHelper::StopTimer()
{
    // Cancelled, not deleted: this runs inside the timer's own expiry too. The helper's end
    // deletes it.
    if (timer_) {
        timer_->Cancel();
    }
}
