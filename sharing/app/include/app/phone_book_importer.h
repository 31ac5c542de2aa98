#pragma once

#include <memory>
#include <vector>

#include "app/user_info.h"
#include "content/user_events.h"
#include "kwd/social/addressbook.h"

namespace Vexel {

enum PhoneBookUserEvent : RequestId {
    USER_EVENT_CONTACT_BUDDIES_PROGRESSING = 9803,
    USER_EVENT_CONTACT_BUDDIES_DONE = 9804,
    USER_EVENT_CONTACT_BUDDIES_FAILED = 9805,
};

// The phone book's contacts as friend records, read 20 a page. The list is read again only
// when it is dirty (at the start, and after a failed read, whose partial list is not kept).
class PhoneBookContactImporter {
public:
    static constexpr int kContactsPerPage = 20;

    explicit PhoneBookContactImporter(UserEventSink sink,
                                      Kwd::Social::AddressbookId book = Kwd::Social::DEFAULT_ADDRESSBOOK_ID);

    // 9803 while one runs, 9804 once the list is there (at once when it is not dirty),
    // 9805 when the phone book cannot be read.
    void RequestContactBuddyList();
    bool IsProgressingContactBuddyList() const { return progressing_; }
    bool IsDirtyContactBuddyList() const { return dirty_; }
    void SetDirtyContactBuddyList() { dirty_ = true; }
    const std::vector<std::unique_ptr<UserInfo>>& GetContactBuddyList() const { return list_; }

    // A contact's record: its e-mail addresses and its phone numbers, each joined by "^".
    static std::unique_ptr<UserInfo> FromContact(const Kwd::Social::Contact& contact);

private:
    bool ReadBook();
    void Post(RequestId id) const;

    UserEventSink sink_;
    Kwd::Social::AddressbookId book_;
    std::vector<std::unique_ptr<UserInfo>> list_;
    bool progressing_ = false;
    bool dirty_ = true;
};

}  // namespace Vexel
