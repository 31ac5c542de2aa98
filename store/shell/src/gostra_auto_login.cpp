#include "shell/gostra_auto_login.h"

#include "engine/gostra_log.h"
#include "engine/gostra_sns_manager.h"
#include "engine/gostra_util.h"
#include "kwd/base/numbers.h"
#include "login_exchange.h"
#include "shell/gostra_form_base.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;

namespace {

int AnswerCode(const CGostraRespSpecBase& answer)
{
    return answer.GetErrorCode() != 0 ? answer.GetErrorCode() : static_cast<int>(answer.GetResultCode());
}

}  // namespace

GostraAutoLogin::~GostraAutoLogin()
{
    LeavePushManager();
    if (engine_ != nullptr) {
        if (pendingTid_ != 0) {
            engine_->CancelRequest(pendingTid_);
        }
        engine_->ReleaseInterfaceCb(this);
        engine_ = nullptr;
    }
}

result GostraAutoLogin::Construct(CGostraEngInterface* engine)
{
    if (engine == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (engine_ == engine) {
        return E_SUCCESS;
    }
    result r = engine->AppendInterfaceCb(this);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    engine_ = engine;
    return E_SUCCESS;
}

result GostraAutoLogin::SignIn()
{
    email_ = GostraLoginExchange::Identity(GostraLoginExchange::kLoginIdProperty);
    password_ = GostraLoginExchange::Identity(GostraLoginExchange::kPasswordProperty);
    if (email_.IsEmpty() || password_.IsEmpty()) {
        GostraLog("[Gostra - AutoSignIn] Tarvine Account is not signed!!");
        return E_FAILURE;
    }
    GostraLog("[Gostra - AutoSignIn] Signing in with the platform account");
    SendLoginRequest();
    return E_SUCCESS;
}

result GostraAutoLogin::Send(CGostraReqSpecBase& request)
{
    CGostraUtil* util = CGostraUtil::GetInstance();
    if (engine_ == nullptr || util == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (pendingTid_ != 0) {
        engine_->CancelRequest(pendingTid_);
        pendingTid_ = 0;
    }
    const int tId = util->GenerateUniqueTransactionId();
    request.SetTransactionId(tId);
    result r = engine_->SendRequest(EGOSTRA_INTERFACE_SPEC, &request);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    pendingTid_ = tId;
    return E_SUCCESS;
}

result GostraAutoLogin::SendLoginRequest()
{
    if (loginAttempts_ >= kMostLogins) {
        GostraLog("[GOSTRA][AutoSignIn] Request fail");
        return E_FAILURE;
    }
    CGostraReqSpecLogin login;
    if (!GostraLoginExchange::MakeLoginRequest(login)) {
        GostraLog("[Gostra - AutoSignIn] Tarvine Account is not signed!!");
        return E_FAILURE;
    }
    ++loginAttempts_;
    return Send(login);
}

result GostraAutoLogin::SendJoinRegisterRequest(const String& userId)
{
    if (GostraLoginExchange::Identity(GostraLoginExchange::kLoginIdProperty).IsEmpty()) {
        GostraLog("[GOSTRA] [%s] Failed to read a E-mail information", __func__);
        return E_FAILURE;
    }
    CGostraReqSpecJoinRegister join;
    GostraLoginExchange::MakeJoinRegisterRequest(join, userId);
    return Send(join);
}

result GostraAutoLogin::SendRegisterWebOTAServiceRequest()
{
    CGostraReqSpecRegisterWebOTAService request;
    if (!GostraLoginExchange::MakeRegisterWebOTAServiceRequest(request)) {
        return E_FAILURE;
    }
    return Send(request);
}

void GostraAutoLogin::GiveUp()
{
    if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        config->SetAutoLogin(false, true);
    }
    GostraSnsManager sns;
    if (!IsFailed(sns.Construct())) {
        sns.RemoveAuthResult();
    }
}

void GostraAutoLogin::LeavePushManager()
{
    if (observingPush_) {
        if (CGostraPushManager* push = CGostraPushManager::GetInstance()) {
            push->RemovePushManagerObserver(*this);
        }
        observingPush_ = false;
    }
}

void GostraAutoLogin::RequestComplete(EGostraInterfaceType type, CGostraRespBase* response)
{
    // Every answer of the application passes here: only this object's own count.
    if (response == nullptr || pendingTid_ == 0 || response->GetTransactionId() != pendingTid_) {
        return;
    }
    pendingTid_ = 0;
    if (type != EGOSTRA_INTERFACE_SPEC) {
        GostraLog("[GOSTRA] Auto login failed: no answer (%d)", static_cast<int>(type));
        return;
    }
    const auto& answer = *static_cast<CGostraRespSpecBase*>(response);
    const int code = AnswerCode(answer);
    switch (answer.GetFunctionId()) {
        case EGOSTRA_FUNC_LOGIN: FollowLogin(answer, code); break;
        case EGOSTRA_FUNC_JOIN_REGISTER:
            if (code == 0) {
                if (IsFailed(SendLoginRequest())) {
                    GostraLog("[GostraView] [%s] Failed to SendLoginRequest", __func__);
                }
            } else {
                GiveUp();
            }
            break;
        case EGOSTRA_FUNC_REGISTER_WEB_OTA_SERVICE:
            if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
                config->SetWebOTADownloadEnabled(true);
            }
            break;
        default: break;
    }
}

void GostraAutoLogin::FollowLogin(const CGostraRespSpecBase& answer, int code)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return;
    }
    if (code != 0 && code != 3010) {
        if (code == 3001 && GostraIsSpecialModel()) {
            if (IsFailed(SendJoinRegisterRequest(String(answer.Value("userID").c_str())))) {
                GostraLog("[GOSTRA] [%s] joinRegister not sent", __func__);
            }
            return;
        }
        GostraLog("[GOSTRA] Auto login refused: %d", code);
        GiveUp();
        return;
    }
    if (code == 3010) {
        config->SetCreditCardInfoNeeded(true);
    }
    GostraLoginExchange::StoreLoginAnswer(answer, engine_);
    signed_ = true;
    GostraViewManager* manager = GostraViewManager::Existing();
    GostraFormBase* form = manager != nullptr ? manager->CurrentForm() : nullptr;
    if (form != nullptr && form->FormId() == GOSTRA_FORM_MY_PAGE) {
        form->RefreshSignInOutState();
    }
    if (config->realAge < 0) {
        return;
    }
    int service = -1;
    Kwd::Base::Integer::Parse(String(answer.Value("pushSvcYn").c_str()), service);
    CGostraPushManager* push = CGostraPushManager::GetInstance();
    if (push == nullptr || service < 0 || service > 2) {
        GostraLog("[GOSTRA][WEBOTA] Push Svc value: %d", service);
        return;
    }
    config->SetWebOTADownloadEnabled(service == 1);
    if (service == 0) {
        push->DisablePush();
        return;
    }
    if (service == 2) {
        GostraLog("[GOSTRA][WEBOTA] push service none is impossible case on auto login.");
    }
    if (!observingPush_ && !IsFailed(push->AddPushManagerObserver(*this))) {
        observingPush_ = true;
    }
    push->EnablePush();
}

void GostraAutoLogin::OnPushServiceRegistered(RequestId, const String&, result r, const String&, const String&)
{
    if (!IsFailed(r)) {
        SendRegisterWebOTAServiceRequest();
    } else if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        config->SetWebOTADownloadEnabled(false);
    }
    LeavePushManager();
}
