// The engine's view of one platform address book: its contacts converted to and from the
// engine's contact records.
#pragma once

#include <cstdint>
#include <vector>

#include "kwd/base/collection/interfaces.h"
#include "kwd/social/addressbook.h"
#include "yx/base/maps.h"
#include "yx/base/string.h"
#include "yx/base/object_list.h"
#include "yx/core/account_services.h"
#include "yx/core/device_address_book_meta_data_store.h"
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

class YxQXVAddressBook;

// Tags only contacts that an engine account other than the phone's own has; reading a contact
// without tags asks the platform contact which account it came from.
class YxQXVDeviceAddressBookMetaDataStore : public YxDeviceAddressBookMetaDataStore {
public:
    YxQXVDeviceAddressBookMetaDataStore(YxQXVAddressBook* book, YxClientContext* context)
        : YxDeviceAddressBookMetaDataStore(context), book_(book)
    {}
    YxResult setAccountTagMap(int64_t id, const YxContactAccountTagMap& tags) override;

private:
    YxQXVAddressBook* book_;
};

// The engine's bridge over one platform book: the phone's own (account 254) or an account's.
class YxQXVAddressBook : public YxDeviceAddressBook,
                         public YxQXVRecordEventListenerManager,
                         public YxQXVRecordsClearedNotifier {
public:
    static constexpr uint8_t kOwnBookAccountId = 254;
    static constexpr uint16_t kContactsContentId = 258;

    YxQXVAddressBook(YxClientContext* context, YxClientAccount* account);
    ~YxQXVAddressBook() override;
    YxQXVAddressBook(const YxQXVAddressBook&) = delete;
    YxQXVAddressBook& operator=(const YxQXVAddressBook&) = delete;

    YxResult initialize() override;
    // The adapter goes at the engine's shutdown, the account's platform book and its contacts
    // stay for the next start: only a removed account or contacts service deletes them.
    void keepPlatformBook() { keepBook_ = true; }
    YxContactCapabilities getContactsCapabilities() override { return YxContactCapabilities(); }
    YxResult addContact(const YxContact& contact, uint8_t accountId, int64_t* newId) override;
    YxResult updateContact(int64_t id, const YxContact& contact) override;
    using YxDeviceAddressBook::updateContact;
    YxResult removeContact(int64_t id) override;
    YxResult removeAllData(uint8_t) override { return yx::kOk; }
    bool hasContact(int64_t id) override;
    YxResult getContact(int64_t id, const YxContact& templ, YxContact& out) override;
    YxResult getContactsList(YxObjectList& ids) override;
    YxResult getCategoryList(uint8_t accountId, YxObjectList& ids) override;
    YxResult getCategory(int64_t id, const YxContact& templ, YxContact& out) override;
    YxResult addCategory(const YxContact& category, uint8_t accountId, int64_t* newId) override;
    YxResult updateCategory(int64_t id, const YxContact& category) override;
    YxResult removeCategory(int64_t id) override;
    YxResult removeAllCategories(uint8_t accountId) override;
    bool isCategory(int64_t id) override;
    YxDeviceAddressBookMetaDataStore* createMetaDataStore() override;

    // Change events of the platform book; the engine's own writes are not heard back.
    void OnRecordChangedN(Kwd::Social::RecordChangeType eventType, Kwd::Social::RecordType recordType,
                          Kwd::Social::Record& record, Kwd::Base::Collection::IList* list1,
                          Kwd::Base::Collection::IList* list2) override;
    void OnVolumeChanged() override;
    static int32_t kwdToYxAddressBookChangeType(Kwd::Social::RecordChangeType eventType);

    YxResult addTagForNewContact(int64_t id);
    // The account a platform contact came from: 254 without service-provider fields, 0 for
    // fields of no engine account.
    uint8_t getContactAccountId(int64_t id, const YxString& ispName, const YxString& email) const;
    // The platform id of the account's book, -1 when it has none.
    static int64_t getAddressBookId(YxClientAccount* account, YxResult* result = nullptr);

    Kwd::Base::Collection::IList* getAllContactIds() const;
    bool contactHasCategory(const YxContact& contact, const YxString& categoryName) const;
    Kwd::Social::Category* getCategoryByName(const YxString& name) const;
    YxResult updateCategoriesForContact(const YxContact& contact, int64_t id);

    Kwd::Social::Addressbook& addressBook() { return addressBook_; }
    uint8_t accountId() const { return accountId_; }

    YxResult kwdContactToYxContact(const Kwd::Social::Contact& kwdContact, YxContact& out) const;
    YxResult yxContactToKwdContact(const YxContact& contact, Kwd::Social::Contact& kwdContact) const;
    YxResult cleanKwdContact(Kwd::Social::Contact& kwdContact) const;

    // The ids (YxLong) of the contacts that pass the chain of conditions (all without one),
    // sorted by the field of sortKey, appended to ids.
    YxResult getContactsList(uint32_t sortKey, bool unused, const YxCondition* conditions, uint32_t unused2,
                             int32_t unused3, YxObjectList& ids) override;
    // Every contact of the book in order, or null with the platform's last result.
    Kwd::Base::Collection::IList* getAllContacts() const;
    Kwd::Base::Collection::IList* getMatchedContactsList(const YxCondition& condition) const;
    static void applyQueryCondition(Kwd::Base::Collection::IList& contacts, const YxCondition& condition);

    // Starts the platform's clearing of every contact: "Not finished" (0x10002) until the
    // platform has told its end, then 0 once; the next call starts a new clear.
    YxResult removeAllContacts(uint8_t accountId) override;
    void notifyAllRecordsCleared(uint8_t accountId, uint16_t contentId) override;
    using YxDeviceAddressBook::onAllContactsRemoved;
    using YxDeviceAddressBook::onAllContactsUpdated;

    // E-mail addresses typed neither HOME nor WORK, and web addresses typed neither PRIVATE
    // nor BUSINESS, become OTHER: the only other kind the platform keeps.
    YxResult mapFields(YxContact& contact) override;
    // Through the platform's contact and back, as a stored contact reads.
    YxResult storedFormOf(const YxContact& contact, YxContact& out) override;

    static bool isAddressEmpty(const YxIntArrayMap& address);
    static YxString applyMaximumLength(const YxString& text, int maximum);
    static YxString getImageFileExtension(const YxString& mimeType);
    // The address and the engine's word of its network; false (logged) for another network.
    static bool kwdImAddressToYxImAddress(Kwd::Social::ImAddress& imAddress, YxString& value, YxString& typeWord);
    // False (logged) for a type word not of a known network (compared with case).
    static bool yxImAddressToKwdImAddress(const YxString& value, const YxString& typeWord,
                                          Kwd::Social::ImAddress& imAddress);
    // The parts present, each cut to the platform's limit; a failed city, region or postal code
    // stops it with the platform's result.
    static YxResult yxAddressToKwdAddress(const YxIntArrayMap& parts, Kwd::Social::Address& address);
    // Removes every file of the photos' temporary folder, "/Home/contactImage".
    static void cleanTmpImageFile();

private:
    // The platform tells a book's changes on a later turn, the engine's own among them: each
    // write of the engine is remembered until its echo comes and is dropped then.
    struct OwnChange {
        Kwd::Social::RecordType type;
        int64_t id;
        Kwd::Social::RecordChangeType change;
    };
    void expectOwnChange(Kwd::Social::RecordType type, int64_t id, Kwd::Social::RecordChangeType change);
    bool isOwnChange(Kwd::Social::RecordType type, int64_t id, Kwd::Social::RecordChangeType change);
    Kwd::result updateOwnCategory(const Kwd::Social::Category& category);
    void addCategoryNames(const Kwd::Social::Contact& kwdContact, YxContact& out) const;

    // Account id to 1 while its clear runs, 0 once the platform told its end.
    YxIntArrayMap pendingClears_;
    YxClientAccount* account_;
    uint8_t accountId_;
    // initialize opened the platform book (an account's is deleted with the adapter).
    bool opened_ = false;
    bool keepBook_ = false;
    std::vector<OwnChange> ownChanges_;
    Kwd::Social::Addressbook addressBook_;
};
