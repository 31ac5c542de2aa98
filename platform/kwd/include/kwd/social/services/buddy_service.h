#pragma once

#include <memory>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/string.h"

namespace Kwd::Social::Services {

// A person on the device's social service.
class Buddy : public Base::Object {
public:
    Buddy() = default;
    Buddy(const Base::String& userId, const Base::String& userName) : userId_(userId), userName_(userName) {}
    Base::String GetUserId() const { return userId_; }
    Base::String GetUserName() const { return userName_; }

private:
    Base::String userId_;
    Base::String userName_;
};

// A buddy request the user sent and the other side has not answered yet.
class SentBuddyRequest : public Base::Object {
public:
    explicit SentBuddyRequest(const Base::String& receiverId) : receiverId_(receiverId) {}
    Base::String GetReceiverId() const { return receiverId_; }

private:
    Base::String receiverId_;
};

// A buddy request someone sent the user.
class ReceivedBuddyRequest : public Base::Object {
public:
    ReceivedBuddyRequest(const Base::String& requesterId, const Base::String& requesterName)
        : requesterId_(requesterId), requesterName_(requesterName)
    {}
    Base::String GetRequesterId() const { return requesterId_; }
    Base::String GetRequesterName() const { return requesterName_; }

private:
    Base::String requesterId_;
    Base::String requesterName_;
};

// How the user answers a received request.
enum BuddyResponseType : int { BUDDY_RESPONSE_TYPE_ACCEPT = 2, BUDDY_RESPONSE_TYPE_DECLINE = 3 };

// Answers come on a later turn of the loop of the thread that constructed the service; on
// failure the lists are null and `errorCode`, `errorMsg` say why. Lists are the listener's
// to delete with their items.
class IBuddyServiceListener {
public:
    virtual ~IBuddyServiceListener() = default;
    virtual void OnBuddiesReceivedN(RequestId reqId, Base::Collection::IList* buddies, int pageNo, int countPerPage,
                                    int totalPageCount, int totalCount, result r, const Base::String& errorCode,
                                    const Base::String& errorMsg) = 0;
    virtual void OnSentBuddyRequestsReceivedN(RequestId reqId, Base::Collection::IList* requests, int pageNo,
                                              int countPerPage, int totalPageCount, int totalCount, result r,
                                              const Base::String& errorCode, const Base::String& errorMsg) = 0;
    virtual void OnReceivedBuddyRequestsReceivedN(RequestId reqId, Base::Collection::IList* requests, int pageNo,
                                                  int countPerPage, int totalPageCount, int totalCount, result r,
                                                  const Base::String& errorCode, const Base::String& errorMsg) = 0;
    virtual void OnSentBuddyRequestCanceled(RequestId reqId, result r, const Base::String& errorCode,
                                            const Base::String& errorMsg) = 0;
    virtual void OnBuddyResponseSent(RequestId reqId, result r, const Base::String& errorCode,
                                     const Base::String& errorMsg) = 0;
    virtual void OnBuddyRequestSent(RequestId reqId, result r, const Base::String& errorCode,
                                    const Base::String& errorMsg) = 0;
    virtual void OnBuddyDeleted(RequestId reqId, result r, const Base::String& errorCode,
                                const Base::String& errorMsg) = 0;
};

// The user's buddies on the device's social service, as the host scripted them.
class BuddyService : public Base::Object {
public:
    BuddyService();
    ~BuddyService() override;
    BuddyService(const BuddyService&) = delete;
    BuddyService& operator=(const BuddyService&) = delete;

    // E_INVALID_STATE when constructed before or on a thread without a loop.
    result Construct(IBuddyServiceListener& listener);

    // Each call gives its request id in `reqId` and answers in the listener. E_INVALID_STATE
    // before Construct; E_INVALID_ARG for a page below 1, fewer than one item a page or an
    // empty user id.
    result GetBuddiesUsingApp(int pageNo, int countPerPage, RequestId& reqId);
    result GetSentBuddyRequests(int pageNo, int countPerPage, RequestId& reqId);
    // Answers E_OBJ_NOT_FOUND for someone the service does not know, E_OBJ_ALREADY_EXIST for
    // a buddy or someone already asked.
    result RequestBuddy(const Base::String& userId, RequestId& reqId);
    result GetReceivedBuddyRequests(int pageNo, int countPerPage, RequestId& reqId);
    // Answers E_OBJ_NOT_FOUND for a request that is not (or no longer) pending.
    result CancelSentBuddyRequest(const SentBuddyRequest& request, RequestId& reqId);
    // Accepting makes the requester a buddy; either answer ends the request. E_INVALID_ARG for
    // another response type; answers E_OBJ_NOT_FOUND for a request that is not pending.
    result RespondToBuddyRequest(const ReceivedBuddyRequest& request, BuddyResponseType response, RequestId& reqId);
    // Answers E_OBJ_NOT_FOUND for someone who is no buddy.
    result DeleteBuddy(const Buddy& buddy, RequestId& reqId);

private:
    struct Link;
    std::shared_ptr<Link> link_;
};

}  // namespace Kwd::Social::Services
