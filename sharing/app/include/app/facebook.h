#pragma once

#include <memory>
#include <vector>

#include "app/user_info.h"
#include "content/user_events.h"
#include "kwd/social/services/sns_gateway.h"

namespace Vexel {

enum FacebookUserEvent : RequestId {
    USER_EVENT_FACEBOOK_BUDDIES_PROGRESSING = 9807,
    USER_EVENT_FACEBOOK_BUDDIES_DONE = 9808,
    USER_EVENT_FACEBOOK_BUDDIES_FAILED = 9809,
    USER_EVENT_FACEBOOK_PUBLISH_PROGRESSING = 9946,
    USER_EVENT_FACEBOOK_PUBLISH_FAILED = 9947,
    USER_EVENT_FACEBOOK_PUBLISHED = 9948,
};

// The user's Facebook friends, downloaded through the SNS gateway 16 a page.
class FacebookContactImporter : public Kwd::Social::Services::ISnsPeopleListener {
public:
    static constexpr int kFriendsPerPage = 16;

    explicit FacebookContactImporter(UserEventSink sink);
    // The application's gateway (null: none); the importer hears its friend pages.
    void SetSnsGateway(Kwd::Social::Services::SnsGateway* gateway);

    Kwd::result RequestFacebookBuddyList();
    bool IsProgressingFacebookBuddyList() const { return requestId_ != -1; }
    bool IsDirtyFacebookBuddyList() const { return dirty_; }
    void SetDirtyFacebookBuddyList(bool dirty) { dirty_ = dirty; }
    void Clear() { friends_.clear(); }
    const std::vector<std::unique_ptr<UserInfo>>& GetFacebookBuddyList() const { return friends_; }

    void OnMySnsBuddiesReceivedN(RequestId reqId, Kwd::Base::Collection::IList* profiles, bool hasNextPage,
                                 Kwd::Social::Services::SnsPagingParam& pagingParam, Kwd::result r,
                                 const Kwd::Base::String& errorCode, const Kwd::Base::String& errorMsg) override;

private:
    void Finish(bool succeeded);
    void Post(RequestId id) const;

    UserEventSink sink_;
    Kwd::Social::Services::SnsGateway* gateway_ = nullptr;
    RequestId requestId_ = -1;
    bool dirty_ = true;
    std::vector<std::unique_ptr<UserInfo>> friends_;
};

// Posts on the user's Facebook wall, one at a time.
class FacebookPublisher : public Kwd::Social::Services::ISnsPostListener {
public:
    explicit FacebookPublisher(UserEventSink sink);
    void SetSnsGateway(Kwd::Social::Services::SnsGateway* gateway);

    Kwd::result RequestPublishContentToFacebook(const Kwd::Social::Services::SnsPostInfo& post);
    bool IsProgressingPublishContentToFacebook() const { return requestId_ != -1; }

    void OnSnsPostPublished(RequestId reqId, const Kwd::Base::String& postId, Kwd::result r,
                            const Kwd::Base::String& errorCode, const Kwd::Base::String& errorMsg) override;

private:
    void Post(RequestId id) const;

    UserEventSink sink_;
    Kwd::Social::Services::SnsGateway* gateway_ = nullptr;
    RequestId requestId_ = -1;
};

}  // namespace Vexel
