#include "buddies/job_worker.h"

namespace Vexel {

using Kwd::Base::String;

Kwd::result VexelJobWorker::ConstructAndStart()
{
    Kwd::result r = Construct(L"VexelJobWorker", Kwd::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN,
                              Kwd::Base::Runtime::Thread::DEFAULT_STACK_SIZE, Kwd::Base::Runtime::THREAD_PRIORITY_MID);
    return IsFailed(r) ? r : Start();
}

void VexelJobWorker::OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* args)
{
    current_ = requestId;
    if (requestId == USER_EVENT_FACEBOOK_SIGN_IN) {
        host_.SetIsProgressingFacebookSignIn(true);
        bool signedIn = host_.IsSignedInFacebook();
        if (!signedIn) {
            String id;
            String password;
            host_.GetSignInRequestedFacebookIdPwd(id, password);
            signedIn = !IsFailed(host_.SignInFacebookBlocking(id, password));
        }
        host_.SetIsProgressingFacebookSignIn(false);
        host_.PostToApplication(signedIn ? USER_EVENT_FACEBOOK_SIGNED_IN : USER_EVENT_FACEBOOK_SIGN_IN_FAILED);
    } else if (requestId == USER_EVENT_FACEBOOK_SIGN_OUT) {
        host_.SetIsProgressingFacebookSignOut(true);
        const bool signedOut = !IsFailed(host_.SignOutFacebookBlocking());
        host_.SetIsProgressingFacebookSignOut(false);
        host_.PostToApplication(signedOut ? USER_EVENT_FACEBOOK_SIGNED_OUT : USER_EVENT_FACEBOOK_SIGN_OUT_FAILED);
    }
    if (args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
    current_ = 0;
}

}  // namespace Vexel
