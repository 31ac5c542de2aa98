#pragma once

#include "engine/gostra_eng_interface.h"
#include "engine/gostra_push_manager.h"

// The store's sign-in made without a screen, from the platform account: a login request
// whose answer it keeps itself (it listens to the engine, not through a form). On the two
// models that sign in with the platform account, "not a member" (3001) becomes a membership
// registration and a second login; never a third. It acts only on its own transactions: a
// form's refused login leaves the automatic sign-in as it is.
class GostraAutoLogin : public IGostraEngInterfaceCb, public IGostraPushManagerObserver {
public:
    static constexpr int kMostLogins = 2;

    GostraAutoLogin() = default;
    ~GostraAutoLogin() override;
    GostraAutoLogin(const GostraAutoLogin&) = delete;
    GostraAutoLogin& operator=(const GostraAutoLogin&) = delete;

    result Construct(CGostraEngInterface* engine);
    // E_FAILURE when the platform account is not signed in; else the login is on its way
    // (or refused for having been tried twice, which is logged).
    result SignIn();
    result SendLoginRequest();
    result SendJoinRegisterRequest(const Kwd::Base::String& userId);
    result SendRegisterWebOTAServiceRequest();
    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;
    void OnPushServiceRegistered(RequestId reqId, const Kwd::Base::String& registrationId, result r,
                                 const Kwd::Base::String& errorCode, const Kwd::Base::String& errorMsg) override;
    void OnPushServiceUnregistered(RequestId, result, const Kwd::Base::String&, const Kwd::Base::String&) override {}
    result SignOut() { return E_SUCCESS; }

    bool IsSigned() const { return signed_; }
    void SetSignInStatus(bool value) { signed_ = value; }
    Kwd::Base::String GetRetrievedEmail() const { return signed_ ? email_ : Kwd::Base::String(); }
    Kwd::Base::String GetRetrievedPassword() const { return signed_ ? password_ : Kwd::Base::String(); }
    // The transaction of the answer awaited (0 for none).
    int PendingTransaction() const { return pendingTid_; }
    int LoginAttempts() const { return loginAttempts_; }

private:
    result Send(CGostraReqSpecBase& request);
    void FollowLogin(const CGostraRespSpecBase& answer, int code);
    // Automatic sign-in off (saved) and the SNS sign-ins forgotten.
    void GiveUp();
    void LeavePushManager();

    Kwd::Base::String email_;
    Kwd::Base::String password_;
    CGostraEngInterface* engine_ = nullptr;
    int loginAttempts_ = 0;
    bool signed_ = false;
    int pendingTid_ = 0;
    bool observingPush_ = false;
};
