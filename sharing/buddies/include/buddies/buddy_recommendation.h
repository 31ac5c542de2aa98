#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/http_command_manager.h"
#include "app/user_info.h"
#include "buddies/buddy_app.h"
#include "buddies/buddy_x.h"

namespace Vexel {

class BuddyManager;

// The "<buddyListReq>" body: at most 32 people, their e-mail and phone texts escaped so
// that no text can end an element or add one.
class BuddyListXmlPageBuilder {
public:
    static constexpr int kMaxItems = 32;

    explicit BuddyListXmlPageBuilder(int version) : version_(version) {}
    Kwd::result Initialize();
    Kwd::result AddItem(const UserInfo& info);
    Kwd::result AppendNode(const char* name, const Kwd::Base::String& text);
    Kwd::result AppendNode(const char* name, int value);
    Kwd::result Finalize();
    void ToString(Kwd::Base::String& out) const { out = Kwd::Base::String(text_.c_str()); }

private:
    int version_;
    std::string text_;
};

// Reads a "buddyListRes" reply: the app users of "//buddyListRes/buddyList/buddyInfo".
class BuddyListXmlPageParser {
public:
    static constexpr const char* XPATH_BUDDY_INFO = "//buddyListRes/buddyList/buddyInfo";
    static constexpr const char* XPATH_PAGENO = "//buddyListRes/pageNo";
    static constexpr const char* XPATH_COUNTPERPAGE = "//buddyListRes/countPerPage";
    static constexpr const char* XPATH_STARTROW = "//buddyListRes/startRow";
    static constexpr const char* XPATH_ENDROW = "//buddyListRes/endRow";

    BuddyListXmlPageParser();
    ~BuddyListXmlPageParser();
    BuddyListXmlPageParser(const BuddyListXmlPageParser&) = delete;
    BuddyListXmlPageParser& operator=(const BuddyListXmlPageParser&) = delete;

    // True when the document was read; `out` then holds its app users, else it is emptied
    // and `error` says why.
    bool GetBuddyXList(const Kwd::Base::String& reply, UserSource source, std::vector<BuddyX>& out,
                       Kwd::Base::String& error);
    // One "buddyInfo" element (an xmlNode); null when its "index" is not a decimal integer.
    static std::unique_ptr<BuddyX> GetBuddyX(const void* node, UserSource source);
};

// Which phone-book or Facebook contacts already use the app, asked of the sharing service
// ("/buddy/list") and kept, sorted by display name, for the friend-requests form.
class BuddyServiceAdapter {
public:
    BuddyServiceAdapter(IBuddyApp& app, BuddyManager& buddies);

    HttpCommandManager& GetHttpCommandManager() { return http_; }
    bool IsRecommendationBasedOnContact() const { return basedOnContact_; }
    void SetRecommendationBasedOnContact(bool onContact) { basedOnContact_ = onContact; }
    bool IsProgressingBuddyRecommendationList() const { return progressing_; }
    void SetProgressingBuddyRecommendationList(bool on) { progressing_ = on; }

    Kwd::result RequestBuddyRecommendationList();
    bool LoadBuddyRecommendationLIstFromString(const Kwd::Base::String& reply);
    const std::vector<BuddyX>& GetBuddyRecommendationList();
    void RemoveBuddyRecommendationList() { recommended_.clear(); }
    bool IsExistInRecommendationBuddyList(const BuddyX& buddy) const;
    int GetIndexInRecommendationBuddyList(const Kwd::Base::String& userId) const;
    void RemoveMyBuddyListFromBuddyRecommendationList();
    void ApplyAlreayBuddyRequestSentToTheExistingBuddyRecommendationList();
    int GetNewAddedFacebookBuddyBasedRecCount() const { return newFacebookCount_; }
    void SetNewAddedFacebookBuddyBasedRecCount(int count) { newFacebookCount_ = count; }
    // Display names compared in lower case.
    static Kwd::result Compare(const BuddyX& a, const BuddyX& b, int& result);
    void MakeBuddyRecommendationRequestXml(Kwd::Base::String& out) const;
    void LoadUserInfoListToUpload();
    const std::vector<UserInfo>& GetUploadList() const { return upload_; }

private:
    IBuddyApp& app_;
    BuddyManager& buddies_;
    HttpCommandManager http_;
    bool progressing_ = false;
    bool basedOnContact_ = true;
    int newFacebookCount_ = 0;
    std::vector<UserInfo> upload_;
    std::vector<BuddyX> recommended_;
};

// The application's standard header fields of a request to the sharing service, each value
// given (the authorization among them); "Content-Length" is the HTTP client's.
struct ServiceHeaderValues {
    Kwd::Base::String authorization;
    Kwd::Base::String appId;
    Kwd::Base::String host;
    Kwd::Base::String userAgent;
    Kwd::Base::String deviceId;
    Kwd::Base::String deviceType;
    Kwd::Base::String platformType;
    Kwd::Base::String serviceType;
};
void FillHttpHeader(const ServiceHeaderValues& values, HttpFields& fields);

}  // namespace Vexel
