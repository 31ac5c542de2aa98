#pragma once

#include "app/user_info.h"
#include "kwd/io/database.h"
#include "kwd/social/services/buddy_service.h"

namespace Vexel {

// A person as the buddy service and the recommendation know one.
class BuddyX : public Kwd::Social::Services::Buddy {
public:
    BuddyX(const Kwd::Base::String& userId, const Kwd::Base::String& name, UserSource source, bool isAppUser);
    BuddyX(const BuddyX& other) = default;
    BuddyX& operator=(const BuddyX& other) = default;

    // Equal user ids.
    bool Equals(const Kwd::Base::Object& other) const override;
    int GetHashCode() const override { return GetUserId().GetHashCode(); }
    // The name, or the user id when the name is empty.
    Kwd::Base::String GetDisplayName() const;

    UserSource GetSource() const { return source_; }
    void SetSource(UserSource source) { source_ = source; }
    bool IsAppUser() const { return isAppUser_; }
    bool IsRequestAlreadySent() const { return requestAlreadySent_; }
    void SetRequestAlreadySent(bool sent) { requestAlreadySent_ = sent; }
    int GetIndex() const { return index_; }
    void SetIndex(int index) { index_ = index; }
    const Kwd::Base::String& GetLoginID() const { return loginId_; }
    void SetLoginID(const Kwd::Base::String& loginId) { loginId_ = loginId; }
    const Kwd::Base::String& GetPhotoImgUrl() const { return photoImgUrl_; }
    void SetPhotoImgUrl(const Kwd::Base::String& url) { photoImgUrl_ = url; }

private:
    UserSource source_;
    bool isAppUser_;
    bool requestAlreadySent_ = false;
    int index_ = 0;
    Kwd::Base::String loginId_;
    Kwd::Base::String photoImgUrl_;
};

// One row of the `buddies` table, read from a cursor on all its columns in table order.
class BuddyItemModel {
public:
    explicit BuddyItemModel(const Kwd::Io::DbEnumerator& row);
    BuddyItemModel(const Kwd::Base::String& userId, const Kwd::Base::String& userName, int isNew);

    const Kwd::Base::String& GetUserId() const { return userId_; }
    bool IsAppBuddy() const { return appBuddy_; }
    const Kwd::Base::String& GetUserName() const { return userName_; }
    const Kwd::Base::String& GetUserNameUppercase() const { return userNameUppercase_; }
    const Kwd::Base::String& GetHrefthumb() const { return hrefthumb_; }
    const Kwd::Base::String& GetFilepath() const { return filepath_; }
    const Kwd::Base::String& GetPhone() const { return phone_; }
    const Kwd::Base::String& GetEmail() const { return email_; }
    bool IsNew() const { return isNew_ > 0; }

private:
    Kwd::Base::String userId_;
    bool appBuddy_ = true;
    Kwd::Base::String userName_;
    Kwd::Base::String userNameUppercase_;
    Kwd::Base::String hrefthumb_;
    Kwd::Base::String filepath_;
    Kwd::Base::String phone_;
    Kwd::Base::String email_;
    int isNew_ = 0;
};

}  // namespace Vexel
