#pragma once

#include "engine/gostra_eng_interface.h"

// The store's sign-in made without a screen, from the platform account: one login request,
// whose answer it keeps itself (it listens to the engine, not through a form).
class GostraAutoLogin : public IGostraEngInterfaceCb {
public:
    GostraAutoLogin() = default;
    ~GostraAutoLogin() override;
    GostraAutoLogin(const GostraAutoLogin&) = delete;
    GostraAutoLogin& operator=(const GostraAutoLogin&) = delete;

    result Construct(CGostraEngInterface* engine);
    // E_FAILURE when the platform account is not signed in; else the login is on its way.
    result SignIn();
    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;

    // The transaction of the login awaited (0 for none).
    int PendingTransaction() const { return pendingTid_; }

private:
    CGostraEngInterface* engine_ = nullptr;
    int pendingTid_ = 0;
};
