#include "kwd/social/services/buddy_service.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kwd/base/collection/array_list.h"
#include "social/services/social_state.h"

namespace Kwd::Social::Services {

namespace {

using Host::SocialPerson;
using Host::SocialService;
using Internal::ErrorCodeOf;
using Internal::ErrorMessageOf;
using Internal::SocialState;

bool Holds(const std::vector<SocialPerson>& people, const std::string& userId)
{
    return std::any_of(people.begin(), people.end(), [&](const SocialPerson& p) { return p.userId == userId; });
}

// The outcome of asking `userId` to be a buddy; a request that goes out is remembered.
result SendRequest(SocialState& state, const std::string& userId)
{
    if (result r = state.FailureOf(SocialService::Buddy); IsFailed(r)) {
        return r;
    }
    if (Holds(state.buddies, userId) ||
        std::find(state.sentRequests.begin(), state.sentRequests.end(), userId) != state.sentRequests.end()) {
        return Kwd::E_OBJ_ALREADY_EXIST;
    }
    if (!Holds(state.members, userId)) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    state.sentRequests.push_back(userId);
    return E_SUCCESS;
}

result CancelRequest(SocialState& state, const std::string& userId)
{
    if (result r = state.FailureOf(SocialService::Buddy); IsFailed(r)) {
        return r;
    }
    auto it = std::find(state.sentRequests.begin(), state.sentRequests.end(), userId);
    if (it == state.sentRequests.end()) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    state.sentRequests.erase(it);
    return E_SUCCESS;
}

result Respond(SocialState& state, const std::string& requesterId, BuddyResponseType response)
{
    if (result r = state.FailureOf(SocialService::Buddy); IsFailed(r)) {
        return r;
    }
    auto it = std::find_if(state.receivedRequests.begin(), state.receivedRequests.end(),
                           [&](const SocialPerson& p) { return p.userId == requesterId; });
    if (it == state.receivedRequests.end()) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    if (response == BUDDY_RESPONSE_TYPE_ACCEPT) {
        state.buddies.push_back(*it);
    }
    state.receivedRequests.erase(it);
    return E_SUCCESS;
}

result RemoveBuddy(SocialState& state, const std::string& userId)
{
    if (result r = state.FailureOf(SocialService::Buddy); IsFailed(r)) {
        return r;
    }
    auto it = std::find_if(state.buddies.begin(), state.buddies.end(),
                           [&](const SocialPerson& p) { return p.userId == userId; });
    if (it == state.buddies.end()) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    state.buddies.erase(it);
    return E_SUCCESS;
}

}  // namespace

struct BuddyService::Link {
    std::shared_ptr<Internal::AnswerQueue> answers;
    IBuddyServiceListener* listener = nullptr;

    // Answers a paged call with the items `take` makes of the state, or the injected failure.
    template <typename Item, typename Take, typename Tell>
    result Paged(int pageNo, int countPerPage, RequestId& reqId, Take take, Tell tell)
    {
        if (pageNo < 1 || countPerPage < 1) {
            return Kwd::E_INVALID_ARG;
        }
        reqId = Internal::AnswerQueue::NextRequest();
        result outcome = Internal::SocialFailure(SocialService::Buddy);
        std::vector<Item> all = Internal::TheSocialState().With(take);
        answers->Later([this, id = reqId, pageNo, countPerPage, outcome, all, tell] {
            Internal::Page page = Internal::PageOf(all.size(), pageNo, countPerPage);
            Base::Collection::ArrayList* items = nullptr;
            if (!IsFailed(outcome)) {
                items = new Base::Collection::ArrayList();
                for (std::size_t i = page.first; i < page.end; ++i) {
                    items->Add(new Item(all[i]));
                }
            }
            tell(*listener, id, items, page.totalPages, static_cast<int>(all.size()), outcome);
        });
        return E_SUCCESS;
    }

    // Answers a call that changes the state through `change`.
    template <typename Change, typename Tell>
    result Changing(RequestId& reqId, Change change, Tell tell)
    {
        reqId = Internal::AnswerQueue::NextRequest();
        result outcome = Internal::TheSocialState().With(change);
        answers->Later([this, id = reqId, outcome, tell] { tell(*listener, id, outcome); });
        return E_SUCCESS;
    }
};

BuddyService::BuddyService() = default;

BuddyService::~BuddyService() { Internal::CloseLink(link_); }

result BuddyService::Construct(IBuddyServiceListener& listener) { return Internal::ConstructLink(link_, listener); }

result BuddyService::GetBuddiesUsingApp(int pageNo, int countPerPage, RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    return link_->Paged<Buddy>(
        pageNo, countPerPage, reqId,
        [](SocialState& state) {
            std::vector<Buddy> buddies;
            for (const SocialPerson& p : state.buddies) {
                buddies.emplace_back(p.userId.c_str(), p.name.c_str());
            }
            return buddies;
        },
        [pageNo, countPerPage](IBuddyServiceListener& l, RequestId id, Base::Collection::IList* items, int pages,
                               int total, result r) {
            l.OnBuddiesReceivedN(id, items, pageNo, countPerPage, pages, total, r, ErrorCodeOf(r), ErrorMessageOf(r));
        });
}

result BuddyService::GetSentBuddyRequests(int pageNo, int countPerPage, RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    return link_->Paged<SentBuddyRequest>(
        pageNo, countPerPage, reqId,
        [](SocialState& state) {
            std::vector<SentBuddyRequest> sent;
            for (const std::string& id : state.sentRequests) {
                sent.emplace_back(id.c_str());
            }
            return sent;
        },
        [pageNo, countPerPage](IBuddyServiceListener& l, RequestId id, Base::Collection::IList* items, int pages,
                               int total, result r) {
            l.OnSentBuddyRequestsReceivedN(id, items, pageNo, countPerPage, pages, total, r, ErrorCodeOf(r),
                                           ErrorMessageOf(r));
        });
}

result BuddyService::GetReceivedBuddyRequests(int pageNo, int countPerPage, RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    return link_->Paged<ReceivedBuddyRequest>(
        pageNo, countPerPage, reqId,
        [](SocialState& state) {
            std::vector<ReceivedBuddyRequest> received;
            for (const SocialPerson& p : state.receivedRequests) {
                received.emplace_back(p.userId.c_str(), p.name.c_str());
            }
            return received;
        },
        [pageNo, countPerPage](IBuddyServiceListener& l, RequestId id, Base::Collection::IList* items, int pages,
                               int total, result r) {
            l.OnReceivedBuddyRequestsReceivedN(id, items, pageNo, countPerPage, pages, total, r, ErrorCodeOf(r),
                                               ErrorMessageOf(r));
        });
}

result BuddyService::CancelSentBuddyRequest(const SentBuddyRequest& request, RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    if (request.GetReceiverId().IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    return link_->Changing(
        reqId, [id = request.GetReceiverId().ToUtf8()](SocialState& state) { return CancelRequest(state, id); },
        [](IBuddyServiceListener& l, RequestId id, result r) {
            l.OnSentBuddyRequestCanceled(id, r, ErrorCodeOf(r), ErrorMessageOf(r));
        });
}

result BuddyService::RespondToBuddyRequest(const ReceivedBuddyRequest& request, BuddyResponseType response,
                                           RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    if (request.GetRequesterId().IsEmpty() ||
        (response != BUDDY_RESPONSE_TYPE_ACCEPT && response != BUDDY_RESPONSE_TYPE_DECLINE)) {
        return Kwd::E_INVALID_ARG;
    }
    return link_->Changing(
        reqId,
        [id = request.GetRequesterId().ToUtf8(), response](SocialState& state) { return Respond(state, id, response); },
        [](IBuddyServiceListener& l, RequestId id, result r) {
            l.OnBuddyResponseSent(id, r, ErrorCodeOf(r), ErrorMessageOf(r));
        });
}

result BuddyService::RequestBuddy(const Base::String& userId, RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    if (userId.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    return link_->Changing(
        reqId, [id = userId.ToUtf8()](SocialState& state) { return SendRequest(state, id); },
        [](IBuddyServiceListener& l, RequestId id, result r) {
            l.OnBuddyRequestSent(id, r, ErrorCodeOf(r), ErrorMessageOf(r));
        });
}

result BuddyService::DeleteBuddy(const Buddy& buddy, RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    if (buddy.GetUserId().IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    return link_->Changing(
        reqId, [id = buddy.GetUserId().ToUtf8()](SocialState& state) { return RemoveBuddy(state, id); },
        [](IBuddyServiceListener& l, RequestId id, result r) {
            l.OnBuddyDeleted(id, r, ErrorCodeOf(r), ErrorMessageOf(r));
        });
}

}  // namespace Kwd::Social::Services
