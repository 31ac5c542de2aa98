#pragma once

#include <memory>

#include "kwd/base/collection/interfaces.h"
#include "kwd/social/services/sns_profile.h"

namespace Kwd::Social::Services {

// Answers come on a later turn of the loop of the thread that constructed the gateway; on
// failure `errorCode` holds the result's name and `errorMsg` a line for people.
class ISnsGatewayListener {
public:
    virtual ~ISnsGatewayListener() = default;
    virtual void OnSnsLoggedInStatusReceived(RequestId reqId, const Base::String& serviceProvider, bool loggedIn,
                                             result r, const Base::String& errorCode, const Base::String& errorMsg) = 0;
};

class ISnsPeopleListener {
public:
    virtual ~ISnsPeopleListener() = default;
    // `profiles` (SnsProfile items, null on failure) is the listener's to delete with its
    // items; `pagingParam` is the page answered, its Next() leads to the following one.
    virtual void OnMySnsBuddiesReceivedN(RequestId reqId, Base::Collection::IList* profiles, bool hasNextPage,
                                         SnsPagingParam& pagingParam, result r, const Base::String& errorCode,
                                         const Base::String& errorMsg) = 0;
};

class ISnsPostListener {
public:
    virtual ~ISnsPostListener() = default;
    virtual void OnSnsPostPublished(RequestId reqId, const Base::String& postId, result r,
                                    const Base::String& errorCode, const Base::String& errorMsg) = 0;
};

// The device's link to the user's SNS accounts. Nothing leaves the machine: friends come
// from what the host scripted, and every post lands in the device's sns log.
class SnsGateway : public Base::Object {
public:
    SnsGateway();
    ~SnsGateway() override;
    SnsGateway(const SnsGateway&) = delete;
    SnsGateway& operator=(const SnsGateway&) = delete;

    // E_INVALID_STATE when constructed before or on a thread without a loop.
    result Construct(ISnsGatewayListener& listener);
    // Who hears of friend lists and of posts; null: nobody (answers are then dropped).
    void SetSnsPeopleListener(ISnsPeopleListener* listener);
    void SetSnsPostListener(ISnsPostListener* listener);

    // Each call gives its request id in `reqId` and answers in the listener. E_INVALID_STATE
    // before Construct; E_INVALID_ARG for an empty provider or an unconstructed paging.
    result GetLoggedInStatus(const Base::String& serviceProvider, RequestId& reqId);
    result GetBuddies(const Base::String& serviceProvider, const SnsPagingParam& pagingParam, RequestId& reqId);
    result PublishPost(const Base::String& serviceProvider, const SnsPostInfo& post, RequestId& reqId);

    // Blocking, for a worker thread: signs in to the provider with an account the host
    // scripted (E_SUCCESS, and the device keeps the sign-in) or refuses it (E_ILLEGAL_ACCESS
    // for another login or password, the injected failure, the failure of keeping it).
    // E_INVALID_STATE before Construct; E_INVALID_ARG for an empty provider, login or password.
    result SignIn(const Base::String& serviceProvider, const Base::String& loginId, const Base::String& password);
    // Blocking: forgets the sign-in to the provider (E_SUCCESS also when there was none);
    // the injected failure or that of keeping the change leaves it signed in.
    result SignOut(const Base::String& serviceProvider);

private:
    struct Link;
    std::shared_ptr<Link> link_;
};

}  // namespace Kwd::Social::Services
