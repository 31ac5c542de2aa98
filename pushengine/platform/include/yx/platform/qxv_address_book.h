// The engine's view of one platform address book: its contacts converted to and from the
// engine's contact records.
#pragma once

#include <cstdint>

#include "kwd/base/collection/interfaces.h"
#include "kwd/social/addressbook.h"
#include "yx/base/maps.h"
#include "yx/base/string.h"
#include "yx/base/object_list.h"
#include "yx/platform/qxv_record_event_listener.h"
#include "yx/records/contact.h"
#include "yx/stores/query_conditions.h"

class YxClientAccount;
class YxClientContext;

// Orders platform contacts by one engine field: the smallest number (4) or e-mail address (5
// and its aliases), the family name (1, 0x102014) or the given name (0x102001, 0x102013).
class KwdContactComparer : public Kwd::Base::Collection::IComparer {
public:
    explicit KwdContactComparer(uint32_t sortKey) : sortKey_(sortKey) {}
    Kwd::result Compare(const Kwd::Base::Object& obj1, const Kwd::Base::Object& obj2, int& cmp) const override;

private:
    uint32_t sortKey_;
};

// So far without its address-book base: the conversions, search and sort, and the clearing of
// an account's contacts.
class YxQXVAddressBook : public YxQXVRecordEventListenerManager, public YxQXVRecordsClearedNotifier {
public:
    static constexpr uint8_t kOwnBookAccountId = 254;
    static constexpr uint16_t kContactsContentId = 258;

    YxQXVAddressBook(YxClientContext* context, YxClientAccount* account);
    ~YxQXVAddressBook() override;
    YxQXVAddressBook(const YxQXVAddressBook&) = delete;
    YxQXVAddressBook& operator=(const YxQXVAddressBook&) = delete;

    Kwd::Social::Addressbook& addressBook() { return addressBook_; }
    uint8_t accountId() const { return accountId_; }

    YxResult kwdContactToYxContact(const Kwd::Social::Contact& kwdContact, YxContact& out) const;
    YxResult yxContactToKwdContact(const YxContact& contact, Kwd::Social::Contact& kwdContact) const;
    YxResult cleanKwdContact(Kwd::Social::Contact& kwdContact) const;

    // The ids (YxLong) of the contacts that pass the chain of conditions (all without one),
    // sorted by the field of sortKey, appended to ids.
    YxResult getContactsList(uint32_t sortKey, bool unused, const YxCondition* conditions, uint32_t unused2,
                             int32_t unused3, YxObjectList& ids);
    // Every contact of the book in order, or null with the platform's last result.
    Kwd::Base::Collection::IList* getAllContacts() const;
    Kwd::Base::Collection::IList* getMatchedContactsList(const YxCondition& condition) const;
    static void applyQueryCondition(Kwd::Base::Collection::IList& contacts, const YxCondition& condition);

    // Starts the platform's clearing of every contact: "Not finished" (0x10002) until the
    // platform has told its end, then 0 once; the next call starts a new clear.
    YxResult removeAllContacts(uint8_t accountId);
    void notifyAllRecordsCleared(uint8_t accountId, uint16_t contentId) override;

    // E-mail addresses typed neither HOME nor WORK, and web addresses typed neither PRIVATE
    // nor BUSINESS, become OTHER: the only other kind the platform keeps.
    static YxResult mapFields(YxContact& contact);

    static bool isAddressEmpty(const YxIntArrayMap& address);
    static YxString applyMaximumLength(const YxString& text, int maximum);
    static YxString getImageFileExtension(const YxString& mimeType);

private:
    void addCategoryNames(const Kwd::Social::Contact& kwdContact, YxContact& out) const;

    YxClientContext* context_;
    // Account id to 1 while its clear runs, 0 once the platform told its end.
    YxIntArrayMap pendingClears_;
    YxClientAccount* account_;
    uint8_t accountId_;
    Kwd::Social::Addressbook addressBook_;
};
