#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/user_info.h"
#include "buddies/buddy_app.h"
#include "buddies/buddy_events.h"
#include "buddies/buddy_x.h"
#include "kwd/io/database.h"
#include "kwd/media/image.h"
#include "kwd/social/services/buddy_service.h"
#include "kwd/social/services/profile_service.h"

namespace Vexel {

class BuddyServiceAdapter;

// The user's buddies: kept in "/Home/vexel_buddies.db3" with their photos in "/Home/P/",
// requests sent, cancelled, answered and deleted through the platform's buddy service. Every
// operation named Request* starts one platform call and reports by user events; one call
// per operation runs at a time (its request id, -1 while idle).
class BuddyManager : public Kwd::Social::Services::IBuddyServiceListener,
                     public Kwd::Social::Services::IProfileServiceListener,
                     public Kwd::Media::IImageDecodeUrlEventListener {
public:
    static constexpr int kBuddiesPerPage = 100;
    static constexpr int kSentRequestsPerPage = 1000;
    static constexpr int kPhotoSize = 80;
    static constexpr long kPhotoTimeoutMs = 30000;
    static constexpr const wchar_t* kDatabasePath = L"/Home/vexel_buddies.db3";
    static constexpr const wchar_t* kPhotoFolder = L"/Home/P";

    explicit BuddyManager(IBuddyApp& app);
    ~BuddyManager() override;
    BuddyManager(const BuddyManager&) = delete;
    BuddyManager& operator=(const BuddyManager&) = delete;

    BuddyServiceAdapter& GetBuddyServiceAdapter() { return *adapter_; }

    // Downloads (pages asked one after the other).
    Kwd::result RequestBuddyList();
    Kwd::result RequestSentBuddyRequestList();
    Kwd::result RequestReceivedBuddyRequestList();
    // Batches over the to-be-sent and to-be-responded lists.
    Kwd::result RequestBuddyRequest();
    Kwd::result RequestCancelBuddyRequest(const Kwd::Social::Services::SentBuddyRequest& request);
    Kwd::result RequestRespondToBuddyRequest();
    Kwd::result RequestDeleteBuddy();
    // Profiles (basic and contact) into the database.
    Kwd::result RequestBuddyProfile(const Kwd::Base::String& userId);
    Kwd::result RequestBuddyProfiles();
    Kwd::result RequestBuddyRequesterProfiles();
    // Photos, one at a time, into "/Home/P/<id>_kwd.jpg".
    Kwd::result RequestDownloadBuddyPhotoUrls();
    Kwd::result RequestDownloadKwdMemberPhotoUrls();

    bool IsProgressingGetBuddyList() const { return getBuddyList_ != -1; }
    bool IsProgressingSentBuddyRequestList() const { return sentList_ != -1; }
    bool IsProgressingBuddyRequest() const { return buddyRequest_ != -1; }
    bool IsProgressingCancelBuddyRequest() const { return cancelRequest_ != -1; }
    bool IsProgressingReceivedBuddyRequestList() const { return receivedList_ != -1; }
    bool IsProgressingRespondToBuddyRequest() const { return respond_ != -1; }
    bool IsProgressingBuddyProfile() const { return buddyProfile_ != -1; }
    bool IsProgressingBuddyProfiles() const { return buddyProfiles_ != -1; }
    bool IsProgressingBuddyRequesterProfiles() const { return requesterProfiles_ != -1; }
    bool IsProgressingDelBuddy() const { return deleteBuddy_ != -1; }
    bool IsProgressingDownloadBuddyPhotoUrls() const { return buddyPhotos_.request != -1; }
    bool IsProgressingDownloadKwdMemberPhotoUrls() const { return memberPhotos_.request != -1; }

    void SetRequestRespondType(Kwd::Social::Services::BuddyResponseType type) { respondType_ = type; }
    Kwd::Social::Services::BuddyResponseType GetRequestRespondType() const { return respondType_; }
    bool IsDirtyBuddyList() const { return dirtyBuddyList_; }
    void SetDirtyBuddyList(bool dirty) { dirtyBuddyList_ = dirty; }
    bool IsDirtySentBuddyRequestList() const { return dirtySentList_; }
    void SetDirtySentBuddyRequestList(bool dirty) { dirtySentList_ = dirty; }
    bool IsDirtyReceivedBuddyRequestList() const { return dirtyReceivedList_; }
    void SetDirtyReceivedBuddyRequestList(bool dirty) { dirtyReceivedList_ = dirty; }
    void SetRequestDeleteBuddy(const Kwd::Base::String& userId) { deleteUserId_ = userId; }
    const Kwd::Base::String& GetRequestDeleteBuddy() const { return deleteUserId_; }
    const Kwd::Base::String& GetProfileUpdatingBuddyUserId() const { return profileUserId_; }

    using SentRequests = std::vector<Kwd::Social::Services::SentBuddyRequest>;
    using ReceivedRequests = std::vector<Kwd::Social::Services::ReceivedBuddyRequest>;
    using Ids = std::vector<Kwd::Base::String>;
    SentRequests& GetSentBuddyRequestList() { return sent_; }
    Ids& GetBuddyRequestListToBeSent() { return toBeSent_; }
    const Ids& GetBuddyRequestListSentSuccess() const { return sentSuccess_; }
    const Ids& GetBuddyRequestListSentFailure() const { return sentFailure_; }
    ReceivedRequests& GetReceivedBuddyRequestList() { return received_; }
    ReceivedRequests& GetBuddyRequestListToBeResponded() { return toBeResponded_; }
    int GetReceivedBuddyRequestCount() const { return static_cast<int>(received_.size()); }
    const Kwd::Social::Services::SentBuddyRequest* FindSentBuddyRequest(const Kwd::Base::String& userId) const;
    bool IsAlreadySentBuddyRequest(const Kwd::Base::String& userId) const
    {
        return FindSentBuddyRequest(userId) != nullptr;
    }
    bool IsExistInReceivedBuddyRequestList(Kwd::Base::String userId) const;

    int GetNewBuddyCount() const { return static_cast<int>(newBuddies_.size()); }
    bool IsNewBuddy(const Kwd::Base::String& userId) const;
    void AddToNewBuddyIdList(const Kwd::Base::String& userId);
    bool RemoveNewBuddy(const Kwd::Base::String& userId);
    void ClearNewBuddyList() { newBuddies_.clear(); }
    void RefreshNewBuddyIdList();
    void SetAllBuddiesNotNew();

    // The database.
    std::unique_ptr<BuddyItemModel> GetBuddyItemModel(const Kwd::Base::String& userId);
    void LoadBuddyItemModelsFromDB(std::vector<BuddyItemModel>& out);
    Kwd::result SaveBuddyItemModelsToDB(const std::vector<BuddyItemModel>& models);
    // The buddy-list download's one write: every app-buddy row replaced by `buddies` in one
    // transaction (new: absent from the former rows, or new there). All or nothing.
    Kwd::result InsertOrReplaceBuddiesToDB(const std::vector<Kwd::Social::Services::Buddy>& buddies);
    Kwd::result DelBuddiesFromDB();
    Kwd::result DelFacebookBuddiesFromDB();
    Kwd::result SaveFacebookBuddiesToDB();
    bool UserIDtoUserName(const Kwd::Base::String& userId, Kwd::Base::String& name);
    void GetAllBuddyIds(Ids& out);
    void GetAllKwdMemberIds(Ids& out);
    void GetBuddyProfilePhotoUrlFromDB(const Kwd::Base::String& userId, Kwd::Base::String& url);
    void GetKwdMemberProfilePhotoUrlFromDB(const Kwd::Base::String& userId, Kwd::Base::String& url);
    // The person's photo (the caller's), or the default picture.
    Kwd::Graphics::Bitmap* GetBuddyOrKwdMemberProfileImage(const Kwd::Base::String& userId);
    void GetLocalizedFirstChar(const Kwd::Base::String& name, wchar_t& letter);
    // The friends form's index groups, appended to `out`.
    void GetBuddyCategory(std::vector<Kwd::Base::String>& out);
    // The friends of one index letter (filter shorter than 2), or the new buddies.
    std::unique_ptr<std::vector<FriendData_t>> GetBuddies(Kwd::Base::String filter);
    std::vector<RequestData_t> GetBuddies2();
    Kwd::result UpdateBuddyProfilesToDB(const Kwd::Social::Services::BasicProfile* basic,
                                        const Kwd::Social::Services::ContactProfile* contact,
                                        const Kwd::Base::String& userId);
    Kwd::result InsertOrReplaceKwdMemberProfilesToDB(const Kwd::Social::Services::BasicProfile* basic,
                                                     const Kwd::Social::Services::ContactProfile* contact,
                                                     const Kwd::Base::String& userId);

    // Platform listeners.
    void OnBuddiesReceivedN(RequestId reqId, Kwd::Base::Collection::IList* buddies, int pageNo, int countPerPage,
                            int totalPageCount, int totalCount, Kwd::result r, const Kwd::Base::String& errorCode,
                            const Kwd::Base::String& errorMsg) override;
    void OnSentBuddyRequestsReceivedN(RequestId reqId, Kwd::Base::Collection::IList* requests, int pageNo,
                                      int countPerPage, int totalPageCount, int totalCount, Kwd::result r,
                                      const Kwd::Base::String& errorCode, const Kwd::Base::String& errorMsg) override;
    void OnReceivedBuddyRequestsReceivedN(RequestId reqId, Kwd::Base::Collection::IList* requests, int pageNo,
                                          int countPerPage, int totalPageCount, int totalCount, Kwd::result r,
                                          const Kwd::Base::String& errorCode,
                                          const Kwd::Base::String& errorMsg) override;
    void OnSentBuddyRequestCanceled(RequestId reqId, Kwd::result r, const Kwd::Base::String& errorCode,
                                    const Kwd::Base::String& errorMsg) override;
    void OnBuddyResponseSent(RequestId reqId, Kwd::result r, const Kwd::Base::String& errorCode,
                             const Kwd::Base::String& errorMsg) override;
    void OnBuddyRequestSent(RequestId reqId, Kwd::result r, const Kwd::Base::String& errorCode,
                            const Kwd::Base::String& errorMsg) override;
    void OnBuddyDeleted(RequestId reqId, Kwd::result r, const Kwd::Base::String& errorCode,
                        const Kwd::Base::String& errorMsg) override;
    void OnMyProfileReceived(RequestId, Kwd::Social::Services::BasicProfile* basic,
                             Kwd::Social::Services::PersonalProfile* personal,
                             Kwd::Social::Services::ContactProfile* contact,
                             Kwd::Social::Services::SocialProfile* social, Kwd::Social::Services::CustomProfile* custom,
                             Kwd::result, const Kwd::Base::String&, const Kwd::Base::String&) override;
    void OnMyProfileUpdated(RequestId, Kwd::Social::Services::ProfileType, Kwd::Base::Object* profile, Kwd::result,
                            const Kwd::Base::String&, const Kwd::Base::String&) override;
    void OnProfileReceived(RequestId reqId, Kwd::Social::Services::BasicProfile* basic,
                           Kwd::Social::Services::PersonalProfile* personal,
                           Kwd::Social::Services::ContactProfile* contact, Kwd::Social::Services::SocialProfile* social,
                           Kwd::Social::Services::CustomProfile* custom, Kwd::result r,
                           const Kwd::Base::String& errorCode, const Kwd::Base::String& errorMsg) override;
    void OnImageDecodeUrlReceived(RequestId reqId, Kwd::Graphics::Bitmap* bitmap, Kwd::result r,
                                  const Kwd::Base::String& errorCode, const Kwd::Base::String& errorMessage) override;

private:
    // One photo download: its queue of user ids, its decoder and its running request.
    struct PhotoQueue {
        std::deque<Kwd::Base::String> ids;
        Kwd::Media::Image decoder;
        RequestId request = -1;
        bool members = false;
    };
    // Profiles of several people, asked one at a time (the platform answers one per call).
    struct ProfileBatch {
        Ids ids;
        std::size_t next = 0;
        RequestId request = -1;
        bool failed = false;
    };

    void InitBuddyDatabase();
    void Log(const wchar_t* function, const Kwd::Base::String& tag, const Kwd::Base::String& message);
    // Adds a page's buddies that are not in yet.
    void CopyNewBuddies(const Kwd::Base::Collection::IList* page);
    void FinishBuddyList(bool succeeded);
    Kwd::result InsertBuddyRows(const std::vector<Kwd::Social::Services::Buddy>& buddies,
                                const std::vector<BuddyItemModel>& previous);
    void SendNextBuddyRequest();
    Kwd::result RespondToFirst();
    Kwd::result StartPhotoQueue(PhotoQueue& queue);
    void NextPhoto(PhotoQueue& queue);
    Kwd::result StartProfileBatch(ProfileBatch& batch, RequestId& operation, RequestId progressing, RequestId failed);
    void NextProfileOf(ProfileBatch& batch, RequestId& operation, RequestId done, RequestId failed);
    Kwd::Base::String TextOf(const wchar_t* sql, const Kwd::Base::String& userId);
    void IdsOf(const wchar_t* sql, Ids& out);
    Kwd::result RunBound(const wchar_t* sql, const std::vector<Kwd::Base::String>& values);

    IBuddyApp& app_;
    Kwd::Io::Database db_;
    bool dbOpen_ = false;
    Kwd::Social::Services::BuddyService buddyService_;
    Kwd::Social::Services::ProfileService profileService_;
    std::unique_ptr<BuddyServiceAdapter> adapter_;
    PhotoQueue buddyPhotos_;
    PhotoQueue memberPhotos_;
    ProfileBatch buddyBatch_;
    ProfileBatch requesterBatch_;

    std::vector<BuddyItemModel> previous_;
    std::vector<Kwd::Social::Services::Buddy> downloaded_;
    std::set<std::u16string> downloadedIds_;  // each buddy once, however many pages carried it
    int countAnnounced_ = -1;                 // the service's count of buddies on its first page
    Ids newBuddies_;
    SentRequests sent_;
    Ids toBeSent_;
    Ids sentSuccess_;
    Ids sentFailure_;
    std::size_t sendingIndex_ = static_cast<std::size_t>(-1);
    ReceivedRequests received_;
    ReceivedRequests toBeResponded_;

    RequestId getBuddyList_ = -1;
    RequestId sentList_ = -1;
    RequestId buddyRequest_ = -1;
    RequestId cancelRequest_ = -1;
    RequestId receivedList_ = -1;
    RequestId respond_ = -1;
    RequestId buddyProfile_ = -1;
    RequestId buddyProfiles_ = -1;
    RequestId requesterProfiles_ = -1;
    RequestId deleteBuddy_ = -1;
    Kwd::Social::Services::BuddyResponseType respondType_ = Kwd::Social::Services::BUDDY_RESPONSE_TYPE_ACCEPT;
    bool dirtyBuddyList_ = false;
    bool dirtySentList_ = false;
    bool dirtyReceivedList_ = false;
    Kwd::Base::String deleteUserId_;
    Kwd::Base::String profileUserId_;
};

// "/Home/P/<id>_kwd.jpg"; empty for an id that could not name a file safely.
Kwd::Base::String BuddyPhotoPath(const Kwd::Base::String& userId);

}  // namespace Vexel
