#include "shell/gostra_view_base.h"

#include "engine/gostra_log.h"
#include "engine/gostra_net_http_param.h"
#include "engine/gostra_util.h"
#include "kwd/base/numbers.h"
#include "kwd/system/info.h"
#include "login_exchange.h"
#include "protocol/gostra_req.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;

GostraViewBase::GostraViewBase()
{
    expected_.Construct(10);
    imagePaths_.Construct(10);
    imageUrls_.Construct(10);
}

GostraViewBase::~GostraViewBase()
{
    RemoveAllImageRequests();
    CancelAllExpectedTransactions();
    ResetExpectedTransactionId();
    LeavePushManager();
}

void GostraViewBase::LeavePushManager()
{
    if (CGostraPushManager* push = CGostraPushManager::Existing()) {
        push->RemovePushManagerObserver(*this);
    }
}

namespace {

String PushRegistrationId()
{
    CGostraPushManager* push = CGostraPushManager::Existing();
    return push ? push->GetPushRegisterId() : String();
}

}  // namespace

result GostraViewBase::SendRegisterWebOTAServiceRequest()
{
    CGostraReqSpecRegisterWebOTAService request;
    if (!GostraLoginExchange::MakeRegisterWebOTAServiceRequest(request)) {
        return E_FAILURE;
    }
    const result r = SendRequest(EGOSTRA_INTERFACE_SPEC, request);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

result GostraViewBase::SendDeregisterWebOTAServiceRequest()
{
    const String registrationId = PushRegistrationId();
    if (registrationId.IsEmpty()) {
        return E_FAILURE;
    }
    CGostraReqSpecDeRegisterWebOTAService request;
    request.SetRegId(registrationId);
    const result r = SendRequest(EGOSTRA_INTERFACE_SPEC, request);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

void GostraViewBase::NoteWebDownloadRegistration(const CGostraRespSpecBase& response)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    const EGostraXmlFunctionId function = response.GetFunctionId();
    if (config != nullptr &&
        (function == EGOSTRA_FUNC_REGISTER_WEB_OTA_SERVICE || function == EGOSTRA_FUNC_DEREGISTER_WEB_OTA_SERVICE)) {
        config->SetWebOTADownloadEnabled(function == EGOSTRA_FUNC_REGISTER_WEB_OTA_SERVICE);
    }
}

void GostraViewBase::FollowPushService(const CGostraRespSpecBase& response)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    const EGostraXmlFunctionId function = response.GetFunctionId();
    int service = -1;
    if (function == EGOSTRA_FUNC_LOGIN && (response.GetErrorCode() == 0 || response.GetErrorCode() == 3010)) {
        // A value that is no number does nothing, as any other unknown value.
        Kwd::Base::Integer::Parse(String(response.Value("pushSvcYn").c_str()), service);
        GostraLog("[GOSTRA][WEBOTA] Push Svc Enabled value: %d", service);
    } else if (function == EGOSTRA_FUNC_JOIN_REGISTER) {
        service = 2;
    } else {
        return;
    }
    CGostraPushManager* push = CGostraPushManager::GetInstance();
    if (config == nullptr || push == nullptr || service < 0 || service > 2) {
        return;
    }
    config->SetWebOTADownloadEnabled(service == 1);
    if (service == 0) {
        push->DisablePush();
        return;
    }
    push->AddPushManagerObserver(*this);
    push->EnablePush();
}

void GostraViewBase::OnPushServiceRegistered(RequestId, const String&, result r, const String&, const String&)
{
    if (IsFailed(r)) {
        if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
            config->SetWebOTADownloadEnabled(false);
        }
    } else {
        SendRegisterWebOTAServiceRequest();
    }
    LeavePushManager();
}

result GostraViewBase::SendRequest(EGostraInterfaceType type, CGostraReqBase& request)
{
    GostraViewManager* manager = GostraViewManager::Instance();
    CGostraUtil* util = CGostraUtil::GetInstance();
    if (manager == nullptr || util == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    const int tId = util->GenerateUniqueTransactionId();
    request.SetTransactionId(tId);
    result r = manager->SendRequest(type, &request);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    if (type == EGOSTRA_INTERFACE_SPEC) {
        errorShown_ = false;
        AddExpectedTransactionId(tId);
    }
    return E_SUCCESS;
}

void GostraViewBase::RequestComplete(EGostraInterfaceType type, CGostraRespBase* response)
{
    if (response == nullptr) {
        return;
    }
    const int tId = response->GetTransactionId();
    switch (type) {
        case EGOSTRA_INTERFACE_SPEC: {
            if (!ContainsExpectedTransactionId(tId)) {
                return;
            }
            SetShowProcessing(false);
            SetShowRetrieving(false);
            RemoveExpectedTransactionId(tId);
            auto* spec = static_cast<CGostraRespSpecBase*>(response);
            if (spec->GetResultCode() != 0 || spec->GetErrorCode() != 0) {
                FillFormError(spec);
            } else {
                NoteWebDownloadRegistration(*spec);
                FillForm(spec);
            }
            FollowPushService(*spec);
            break;
        }
        case EGOSTRA_INTERFACE_IMG: {
            auto* image = static_cast<CGostraRespImgBase*>(response);
            if (!image->GetImgPath().IsEmpty()) {
                FillImage(image);
            }
            break;
        }
        case EGOSTRA_INTERFACE_APP: {
            auto* app = static_cast<CGostraRespAppBase*>(response);
            if (!app->GetAppPath().IsEmpty()) {
                FillDownload(app);
            }
            break;
        }
        case EGOSTRA_INTERFACE_ERROR:
            if (!ContainsExpectedTransactionId(tId)) {
                return;
            }
            SetShowProcessing(false);
            SetShowRetrieving(false);
            RemoveExpectedTransactionId(tId);
            FillError(static_cast<CGostraRespErrorBase*>(response));
            break;
        case EGOSTRA_INTERFACE_UPGRADE: break;
    }
}

result GostraViewBase::Load()
{
    SetShowRetrieving(true);
    result r = SendInitialRequest();
    if (IsFailed(r)) {
        SetShowRetrieving(false);
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

bool GostraViewBase::ContainsExpectedTransactionId(int tId) const { return expected_.Contains(tId); }

result GostraViewBase::Clean()
{
    CleanControls();
    Redraw();
    keptResponse_.reset();
    ResetExpectedTransactionId();
    RemoveAllImageRequests();
    errorShown_ = false;
    return E_SUCCESS;
}

void GostraViewBase::Refresh()
{
    Redraw();
    SendImageRequest();
}

void GostraViewBase::PrintExpectedTransactionList() const
{
    for (int i = 0; i < expected_.GetCount(); ++i) {
        int tId = 0;
        expected_.GetAt(i, tId);
        GostraLog("[GostraView] Expected transaction: %d", tId);
    }
}

void GostraViewBase::CancelAllExpectedTransactions()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return;
    }
    while (expected_.GetCount() > 0) {
        int tId = 0;
        expected_.GetAt(0, tId);
        expected_.RemoveAt(0);
        manager->CancelRequest(tId);
    }
}

result GostraViewBase::FillForm(CGostraRespSpecBase*) { return E_SUCCESS; }

result GostraViewBase::FillFormError(CGostraRespSpecBase* response)
{
    GostraViewManager* manager = GostraViewManager::Instance();
    if (manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    const int code = response->GetErrorCode() != 0 ? response->GetErrorCode() : response->GetResultCode();
    return manager->OpenErrorMessageBox(code, String());
}

result GostraViewBase::FillImage(CGostraRespImgBase* response)
{
    const String path = response->GetImgPath();
    const int index = FindImageUrlIndex(path);
    if (index >= 0) {
        RegisterImagePath(path, index);
        Redraw();
    }
    return E_SUCCESS;
}

void GostraViewBase::RegisterImagePath(const String& path, int index) { imagePaths_.SetAt(path, index); }

String GostraViewBase::ImagePathAt(int index) const
{
    String path;
    imagePaths_.GetAt(index, path);
    return path;
}

result GostraViewBase::SendImageRequest()
{
    if (imageUrls_.GetCount() == 0) {
        return E_SUCCESS;
    }
    if (GostraViewManager::Instance() == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    for (int i = imageUrls_.GetCount() - 1; i >= 0; --i) {
        String url, path;
        result r = imageUrls_.GetAt(i, url);
        if (!IsFailed(r)) {
            r = imagePaths_.GetAt(i, path);
        }
        if (!IsFailed(r) && !url.IsEmpty() && path.IsEmpty()) {
            CGostraReqImgBase request;
            request.SetImgUrl(url);
            r = SendRequest(EGOSTRA_INTERFACE_IMG, request);
        }
        if (IsFailed(r)) {
            GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
            return r;
        }
    }
    return E_SUCCESS;
}

int GostraViewBase::FindImageUrlIndex(const String& path) const
{
    String name;
    if (IsFailed(GostraViewUtil::GetFileNameFromPath(path, name))) {
        return -1;
    }
    for (int i = 0; i < imageUrls_.GetCount(); ++i) {
        String url, urlName;
        imageUrls_.GetAt(i, url);
        if (url.IsEmpty()) {
            continue;
        }
        // The engine files an image under the digest of its URL.
        if (CGostraNetHttpParamImg::CacheNameOf(url).Equals(name, false) ||
            (!IsFailed(GostraViewUtil::GetFileNameFromPath(url, urlName)) && urlName.Equals(name, false))) {
            return i;
        }
    }
    return -1;
}

void GostraViewBase::AddImageRequest(const String& url)
{
    imageUrls_.Add(url);
    imagePaths_.Add(String());
}

void GostraViewBase::SetImageRequestAt(const String& url, int index)
{
    if (!IsFailed(imageUrls_.SetAt(url, index))) {
        imagePaths_.SetAt(String(), index);
    }
}

void GostraViewBase::InsertImageRequestAt(const String& url, int index)
{
    if (!IsFailed(imageUrls_.InsertAt(url, index))) {
        imagePaths_.InsertAt(String(), index);
    }
}

void GostraViewBase::RemoveAllImageRequests()
{
    imageUrls_.RemoveAll();
    imagePaths_.RemoveAll();
}

Kwd::Graphics::Bitmap* GostraViewBase::LoadBitmapByUrl(const String& url, GostraBitmapId fallback, bool& fromFile)
{
    fromFile = false;
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    GostraResourceRepository* repository = GostraResourceRepository::Instance();
    if (config == nullptr || repository == nullptr) {
        return nullptr;
    }
    String name;
    if (url.IsEmpty() || IsFailed(GostraViewUtil::GetFileNameFromPath(url, name))) {
        // A product the server sent without a picture keeps its row, with the stand-in.
        return repository->BitmapById(fallback);
    }
    // The engine keeps each image under the digest of its URL, never under a name the
    // server chose.
    const String path = config->GetImgFolder() + CGostraNetHttpParamImg::CacheNameOf(url);
    Kwd::Graphics::Bitmap* bitmap = repository->CreateBitmapN(path);
    if (bitmap != nullptr) {
        const int index = FindImageUrlIndex(url);
        if (index >= 0) {
            RegisterImagePath(path, index);
        }
        fromFile = true;
        return bitmap;
    }
    return repository->BitmapById(fallback);
}
