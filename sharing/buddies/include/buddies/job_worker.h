#pragma once

#include <atomic>

#include "buddies/buddy_events.h"
#include "kwd/runtime/thread.h"

namespace Vexel {

// What the job worker asks of the application. Every call may come from the worker's
// thread: the application keeps the flags atomic and the sign-in request under a lock, and
// applies a result (signed-in flag, stored account) on its own thread when the worker's
// event arrives.
class IFacebookAccountHost {
public:
    virtual ~IFacebookAccountHost() = default;
    virtual bool IsSignedInFacebook() const = 0;
    virtual Kwd::result GetSignInRequestedFacebookIdPwd(Kwd::Base::String& id, Kwd::Base::String& password) const = 0;
    virtual void SetIsProgressingFacebookSignIn(bool on) = 0;
    virtual void SetIsProgressingFacebookSignOut(bool on) = 0;
    // The gateway's blocking calls.
    virtual Kwd::result SignInFacebookBlocking(const Kwd::Base::String& id, const Kwd::Base::String& password) = 0;
    virtual Kwd::result SignOutFacebookBlocking() = 0;
    // Application::SendUserEvent (safe from any thread).
    virtual void PostToApplication(RequestId id) = 0;
};

// The background thread of the Facebook sign-in (9936; 9939 or 9938) and sign-out (9940;
// 9943 or 9942), which block on the SNS gateway: an event-driven thread handling one event
// at a time in the order posted.
class VexelJobWorker : public Kwd::Base::Runtime::Thread {
public:
    explicit VexelJobWorker(IFacebookAccountHost& host) : host_(host) {}
    // Constructs (event-driven, 64 KiB stack, middle priority) and starts the thread.
    Kwd::result ConstructAndStart();

    void OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* args) override;
    RequestId GetCurRequestId() const { return current_.load(); }

private:
    IFacebookAccountHost& host_;
    std::atomic<RequestId> current_{0};
};

}  // namespace Vexel
