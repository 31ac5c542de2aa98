#include "shell/gostra_auto_login.h"

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "login_exchange.h"

GostraAutoLogin::~GostraAutoLogin()
{
    if (engine_ != nullptr) {
        if (pendingTid_ != 0) {
            engine_->CancelRequest(pendingTid_);
        }
        engine_->ReleaseInterfaceCb(this);
    }
}

result GostraAutoLogin::Construct(CGostraEngInterface* engine)
{
    if (engine == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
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
    CGostraUtil* util = CGostraUtil::GetInstance();
    if (engine_ == nullptr || util == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    CGostraReqSpecLogin login;
    if (!GostraLoginExchange::MakeLoginRequest(login)) {
        GostraLog("[GOSTRA] The platform account is not signed in");
        return E_FAILURE;
    }
    if (pendingTid_ != 0) {
        engine_->CancelRequest(pendingTid_);
    }
    const int tId = util->GenerateUniqueTransactionId();
    login.SetTransactionId(tId);
    result r = engine_->SendRequest(EGOSTRA_INTERFACE_SPEC, &login);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    pendingTid_ = tId;
    return E_SUCCESS;
}

void GostraAutoLogin::RequestComplete(EGostraInterfaceType type, CGostraRespBase* response)
{
    if (response == nullptr || pendingTid_ == 0 || response->GetTransactionId() != pendingTid_) {
        return;
    }
    pendingTid_ = 0;
    if (type != EGOSTRA_INTERFACE_SPEC) {
        GostraLog("[GOSTRA] Auto login failed: no answer (%d)", static_cast<int>(type));
        return;
    }
    auto* spec = static_cast<CGostraRespSpecBase*>(response);
    if (spec->GetResultCode() != 0 || spec->GetErrorCode() != 0) {
        GostraLog("[GOSTRA] Auto login refused: %d", spec->GetErrorCode());
        return;
    }
    GostraLoginExchange::StoreLoginAnswer(*spec, engine_);
}
