#include "app/facebook.h"

namespace Vexel {

using Kwd::E_FAILURE;
using Kwd::E_SUCCESS;
using Kwd::IsFailed;
using Kwd::result;
using namespace Kwd::Social::Services;

namespace {
// The gateway's name for Facebook, for friends and posts alike.
const wchar_t* const kFacebook = L"facebook";
}  // namespace

FacebookContactImporter::FacebookContactImporter(UserEventSink sink) : sink_(std::move(sink)) {}

void FacebookContactImporter::SetSnsGateway(SnsGateway* gateway)
{
    gateway_ = gateway;
    if (gateway_) {
        gateway_->SetSnsPeopleListener(this);
    }
}

void FacebookContactImporter::Post(RequestId id) const
{
    if (sink_) {
        sink_(id, nullptr);
    }
}

result FacebookContactImporter::RequestFacebookBuddyList()
{
    if (IsProgressingFacebookBuddyList()) {
        Post(USER_EVENT_FACEBOOK_BUDDIES_PROGRESSING);
        return E_SUCCESS;
    }
    if (!dirty_) {
        Post(USER_EVENT_FACEBOOK_BUDDIES_DONE);
        return E_SUCCESS;
    }
    if (!gateway_) {
        requestId_ = -1;
        Post(USER_EVENT_FACEBOOK_BUDDIES_FAILED);
        return E_FAILURE;
    }
    Clear();
    SnsPagingParam paging;
    paging.Construct(kFriendsPerPage);
    RequestId id = -1;
    const result r = gateway_->GetBuddies(kFacebook, paging, id);
    if (IsFailed(r)) {
        requestId_ = -1;
        Post(USER_EVENT_FACEBOOK_BUDDIES_FAILED);
        return r;
    }
    requestId_ = id;
    Post(USER_EVENT_FACEBOOK_BUDDIES_PROGRESSING);
    return E_SUCCESS;
}

void FacebookContactImporter::OnMySnsBuddiesReceivedN(RequestId, Kwd::Base::Collection::IList* profiles,
                                                      bool hasNextPage, SnsPagingParam& pagingParam, result r,
                                                      const Kwd::Base::String&, const Kwd::Base::String&)
{
    std::unique_ptr<Kwd::Base::Collection::IList> page(profiles);
    if (page) {
        for (int i = 0; i < page->GetCount(); ++i) {
            const auto* profile = static_cast<const SnsProfile*>(page->GetAt(i));
            if (auto info = IsFailed(r) || !profile ? nullptr : UserInfo::FromSnsProfileN(*profile)) {
                info->SetIndex(static_cast<int>(friends_.size()) + 1);
                friends_.push_back(std::move(info));
            }
        }
        page->RemoveAll(true);
    }
    if (IsFailed(r)) {
        Finish(false);
        return;
    }
    if (!hasNextPage) {
        Finish(true);
        return;
    }
    RequestId next = -1;
    if (IsFailed(pagingParam.Next()) || !gateway_ || IsFailed(gateway_->GetBuddies(kFacebook, pagingParam, next))) {
        Finish(false);
        return;
    }
    requestId_ = next;
}

void FacebookContactImporter::Finish(bool succeeded)
{
    requestId_ = -1;
    // A list cut short by a failure is not the whole list: it stays dirty, so the next
    // request downloads it again rather than serving the partial one as complete.
    dirty_ = !succeeded;
    Post(succeeded ? USER_EVENT_FACEBOOK_BUDDIES_DONE : USER_EVENT_FACEBOOK_BUDDIES_FAILED);
}

FacebookPublisher::FacebookPublisher(UserEventSink sink) : sink_(std::move(sink)) {}

void FacebookPublisher::SetSnsGateway(SnsGateway* gateway)
{
    gateway_ = gateway;
    if (gateway_) {
        gateway_->SetSnsPostListener(this);
    }
}

void FacebookPublisher::Post(RequestId id) const
{
    if (sink_) {
        sink_(id, nullptr);
    }
}

result FacebookPublisher::RequestPublishContentToFacebook(const SnsPostInfo& post)
{
    if (IsProgressingPublishContentToFacebook()) {
        Post(USER_EVENT_FACEBOOK_PUBLISH_PROGRESSING);
        return E_SUCCESS;
    }
    if (!gateway_) {
        requestId_ = -1;
        Post(USER_EVENT_FACEBOOK_PUBLISH_FAILED);
        return E_FAILURE;
    }
    RequestId id = -1;
    const result r = gateway_->PublishPost(kFacebook, post, id);
    if (IsFailed(r)) {
        requestId_ = -1;
        Post(USER_EVENT_FACEBOOK_PUBLISH_FAILED);
        return r;
    }
    requestId_ = id;
    Post(USER_EVENT_FACEBOOK_PUBLISH_PROGRESSING);
    return E_SUCCESS;
}

void FacebookPublisher::OnSnsPostPublished(RequestId, const Kwd::Base::String&, result r, const Kwd::Base::String&,
                                           const Kwd::Base::String&)
{
    requestId_ = -1;
    Post(IsFailed(r) ? USER_EVENT_FACEBOOK_PUBLISH_FAILED : USER_EVENT_FACEBOOK_PUBLISHED);
}

}  // namespace Vexel
