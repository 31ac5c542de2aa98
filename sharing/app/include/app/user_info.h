#pragma once

#include <cstdint>
#include <memory>

#include <vector>

#include "kwd/base/string.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/social/services/sns_profile.h"

namespace Vexel {

// Where a friend record came from.
enum UserSource : std::uint8_t {
    USER_SOURCE_FACEBOOK = 0,
    USER_SOURCE_PHONEBOOK = 1,
    USER_SOURCE_BUDDY = 2,  // a buddy of the sharing service (named when one is deleted)
};

// A friend as the importers give it: e-mail addresses and phone numbers each joined by "^".
class UserInfo {
public:
    UserInfo(const Kwd::Base::String& emails, const Kwd::Base::String& phones, UserSource source);
    UserInfo(const Kwd::Base::String& emails, const Kwd::Base::String& phones, UserSource source,
             const Kwd::Base::String& photoUrl);

    // A Facebook friend's record, only when the profile has both e-mail addresses and phone
    // numbers; null otherwise.
    static std::unique_ptr<UserInfo> FromSnsProfileN(const Kwd::Social::Services::SnsProfile& profile);

    const Kwd::Base::String& GetEmails() const { return emails_; }
    const Kwd::Base::String& GetPhones() const { return phones_; }
    UserSource GetSource() const { return source_; }
    const Kwd::Base::String& GetPhotoURL() const { return photoUrl_; }
    void SetPhotoURL(const Kwd::Base::String& url) { photoUrl_ = url; }
    int GetIndex() const { return index_; }
    void SetIndex(int index) { index_ = index; }
    std::unique_ptr<UserInfo> GetCopy() const { return std::make_unique<UserInfo>(*this); }

private:
    Kwd::Base::String emails_;
    Kwd::Base::String phones_;
    UserSource source_;
    Kwd::Base::String photoUrl_;
    int index_ = 0;
};

// A friend as the friend lists show one: photo (null until loaded), name and user id.
struct FriendData_t {
    std::unique_ptr<Kwd::Graphics::Bitmap> photo;
    Kwd::Base::String name;
    Kwd::Base::String userId;
};

// Friends in titled groups: the titles, and each group's friends.
struct FriendsGroup_t {
    std::unique_ptr<std::vector<Kwd::Base::String>> titles;
    std::unique_ptr<std::vector<std::vector<FriendData_t>>> groups;
    // Both lists, empty, room for 10 each.
    void Construct()
    {
        titles = std::make_unique<std::vector<Kwd::Base::String>>();
        titles->reserve(10);
        groups = std::make_unique<std::vector<std::vector<FriendData_t>>>();
        groups->reserve(10);
    }
};

// A buddy request as the request lists show one.
struct RequestData_t {
    std::unique_ptr<Kwd::Graphics::Bitmap> photo;
    Kwd::Base::String name;
    Kwd::Base::String userId;
    Kwd::Base::String phone;
    int value = 0;
};

}  // namespace Vexel
