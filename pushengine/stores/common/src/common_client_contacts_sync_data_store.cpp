#include "yx/stores/common_client_contacts_sync_data_store.h"

#include <map>
#include <vector>

#include "contacts_store_log.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/sync/sync_map.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_map_item_iterator.h"

namespace {

using yx::stores::contactsLog;
using yx::stores::rootLogs;

using Services = YxContactsSyncStoreServices;

// Holds one reference to an identifier the caller was handed.
struct HeldItem {
    explicit HeldItem(YxSyncItemIdentifier* item = nullptr) : item(item) {}
    ~HeldItem()
    {
        if (item)
            item->release();
    }
    HeldItem(const HeldItem&) = delete;
    HeldItem& operator=(const HeldItem&) = delete;
    YxSyncItemIdentifier* item;
};

// The books the engine is writing on some account's behalf, with the depth of the writes. A
// server's change to a contact that other accounts share is not theirs to send either: the
// stores of every account over one book run on the engine's thread.
std::map<const YxDeviceAddressBook*, int>& engineWrites()
{
    static std::map<const YxDeviceAddressBook*, int> writes;
    return writes;
}

bool isEngineWriting(const YxDeviceAddressBook* book) { return book && engineWrites().count(book) != 0; }

// Beside the store's own reflection guard, for the other stores over the same book.
class EngineWrite {
public:
    explicit EngineWrite(const YxDeviceAddressBook* book) : book_(book)
    {
        if (book_)
            ++engineWrites()[book_];
    }
    ~EngineWrite()
    {
        if (book_ && --engineWrites()[book_] == 0)
            engineWrites().erase(book_);
    }
    EngineWrite(const EngineWrite&) = delete;
    EngineWrite& operator=(const EngineWrite&) = delete;

private:
    const YxDeviceAddressBook* book_;
};

// The platform makes the store before the database is initialised, which is when the database
// takes the book: the store asks the same services for it.
YxDeviceAddressBook* bookOf(YxCommonClientContactsSyncDatabase* database)
{
    if (!database)
        return nullptr;
    if (YxDeviceAddressBook* book = database->getAddressBook())
        return book;
    YxContactsSyncStoreServices* services = database->getContactsServices();
    return services ? services->getAddressBook() : nullptr;
}

}  // namespace

YxCommonClientContactsSyncDataStore::YxCommonClientContactsSyncDataStore(YxCommonClientContactsSyncDatabase* database,
                                                                         YxSyncDataStoreService* service)
    : YxClientSyncDataStore(database, service), book_(bookOf(database))
{
    if (book_)
        book_->addAddressBookListener(this);
    if (database)
        database->setDataStore(this);
}

YxCommonClientContactsSyncDataStore::~YxCommonClientContactsSyncDataStore()
{
    if (book_)
        book_->removeAddressBookListener(this);
    if (YxCommonClientContactsSyncDatabase* database = contactsDatabase())
        database->setDataStore(nullptr);
}

uint8_t YxCommonClientContactsSyncDataStore::accountId() const
{
    return getService() ? getService()->getAccountId() : Services::kLocalAccount;
}

bool YxCommonClientContactsSyncDataStore::isTaggedWithAccount(int64_t id)
{
    const YxIntArrayMap tags = book_ ? book_->getAccountTagMap(id) : YxIntArrayMap(YxObject());
    return !tags.isNull() && tags.containsKey(accountId());
}

void YxCommonClientContactsSyncDataStore::addAccountTag(int64_t id)
{
    if (!book_)
        return;
    YxIntArrayMap tags = book_->getAccountTagMap(id);
    if (tags.isNull())
        return;
    tags.putBoolean(accountId(), true);
    book_->setAccountTagMap(id, tags);  // a tag that could not be stored is met again next time
}

// ---- the server's changes ----

YxResult YxCommonClientContactsSyncDataStore::addItem(Folder* folder, const YxSyncItemData& data, Item** outItem,
                                                      ChangeKey** outKey)
{
    StReflectionGaurd guard(this);
    const EngineWrite writing(book_);
    const uint8_t account = accountId();
    if (YxLogger* log = contactsLog())
        log->debug("adding contact from account %d", int{account});
    YxCommonClientContactsSyncDatabase* database = contactsDatabase();
    if (!database)
        return yx::kInvalidState;
    Item* made = nullptr;
    ChangeKey* key = nullptr;
    YxResult result = yx::kOk;
    const HeldItem duplicate(duplicateToJoin(folder, data));
    if (duplicate.item)
        result = updateItem(folder, duplicate.item, data, nullptr, &made, &key);
    else
        result = YxClientSyncDataStore::addItem(folder, data, &made, &key);
    if (yx::succeeded(result) && made)
        addAccountTag(yx::stores::numberOf(made));
    if (outItem)
        *outItem = made;
    else if (made)
        made->release();
    if (outKey)
        *outKey = key;
    else if (key)
        key->release();
    return result;
}

YxSyncItemIdentifier* YxCommonClientContactsSyncDataStore::duplicateToJoin(Folder* folder, const YxSyncItemData& data)
{
    YxCommonClientContactsSyncDatabase* database = contactsDatabase();
    YxContactsSyncStoreServices* services = database->getContactsServices();
    if (accountId() == Services::kLocalAccount || !services ||
        !services->getContactsSetting(Services::kMergeDuplicatesOnClient))
        return nullptr;
    Item* duplicate = nullptr;
    if (yx::succeeded(database->findDuplicate(accountId(), folder, data, &duplicate)) && duplicate)
        return duplicate;
    // A person another account already brought is the same entry, tagged with both, so that
    // the phone's book shows it once; but only when the join changes nothing of the entry.
    if (yx::succeeded(database->findDuplicate(folder, data, &duplicate)) && duplicate &&
        isAnotherAccountsCopy(folder, duplicate, data))
        return duplicate;
    if (duplicate)
        duplicate->release();
    return nullptr;
}

// Two people of one name, a name differing in case or blanks, or the user's own contact (no
// sync account's tag) keep their entries: only an entry some other account brought and that
// already holds every field of the server's record, as it stands, is this record's copy.
bool YxCommonClientContactsSyncDataStore::isAnotherAccountsCopy(Folder* folder, Item* entry, const YxSyncItemData& data)
{
    const int64_t id = yx::stores::numberOf(entry);
    const YxIntArrayMap tags = book_ ? book_->getAccountTagMap(id) : YxIntArrayMap(YxObject());
    bool brought = false;
    for (int32_t i = 0; !tags.isNull() && i < tags.getCount(); ++i)
        brought = brought || tags.getKeyAt(i) != Services::kLocalAccount;
    // Compared as the book keeps them: a book that stores fewer fields, or in its own form,
    // reads the entry back the same way.
    YxSyncItemData stored;
    YxContact record;
    if (!brought || data.isNull() ||
        yx::failed(contactsDatabase()->getItem(folder, entry, stored, YxSyncItemData::wholeItem())) ||
        stored.isNull() || yx::failed(book_->storedFormOf(YxContact(data), record)) || record.isNull())
        return false;
    for (int32_t i = 0; i < record.getCount(); ++i)
        if (!stored.containsKey(record.getKeyAt(i)) || !stored.get(record.getKeyAt(i)).equals(record.getAt(i)))
            return false;
    return true;
}

YxResult YxCommonClientContactsSyncDataStore::updateItem(Folder* folder, Item* item, const YxSyncItemData& data,
                                                         Folder* newFolder, Item** outItem, ChangeKey** outKey)
{
    const EngineWrite writing(book_);
    return YxClientSyncDataStore::updateItem(folder, item, data, newFolder, outItem, outKey);
}

YxResult YxCommonClientContactsSyncDataStore::deleteItem(Folder* folder, Item* item)
{
    StReflectionGaurd guard(this);
    const EngineWrite writing(book_);
    const uint8_t account = accountId();
    YxLogger* log = contactsLog();
    if (log)
        log->debug("processing incoming delete for account %d", int{account});
    if (account == Services::kLocalAccount) {
        if (log)
            log->debug("this is a local service account - deleting contact directly");
        return YxClientSyncDataStore::deleteItem(folder, item);
    }
    const int64_t id = yx::stores::numberOf(item);
    YxIntArrayMap tags = book_ ? book_->getAccountTagMap(id) : YxIntArrayMap(YxObject());
    // Tags that could not be read, or that never named this account, say nothing of who else
    // shares the contact: it stays.
    if (tags.isNull() || !tags.containsKey(account)) {
        if (log)
            log->warning("not deleting contact 0x%llx: its tags do not name account %d",
                         static_cast<unsigned long long>(id), int{account});
        return tags.isNull() ? yx::kFailed : yx::kOk;
    }
    tags.remove(account);
    book_->setAccountTagMap(id, tags);
    if (tags.getCount() > 0) {
        if (log)
            log->debug("not deleting the contact because there are other accounts in the tag map");
        return yx::kOk;
    }
    if (log)
        log->debug("no more accounts for this contact - deleting from store");
    // The tags are a contact's: the category the book may number alike is not this delete's.
    YxCommonClientContactsSyncDatabase* database = contactsDatabase();
    const YxResult deleted =
        database ? database->deleteItemOfKind(item, YxCommonClientContactsSyncDatabase::RecordKind::kContact)
                 : yx::kInvalidState;
    if (yx::failed(deleted)) {
        // The contact stays, so it stays this account's.
        tags.putBoolean(account, true);
        book_->setAccountTagMap(id, tags);
    }
    return deleted;
}

// ---- the phone's changes ----

void YxCommonClientContactsSyncDataStore::notifyPhoneChange(int64_t id, uint8_t op, bool withKey,
                                                            const YxSyncItemData* data)
{
    YxCommonClientContactsSyncDatabase* database = contactsDatabase();
    if (!database)
        return;
    HeldItem item(database->createItemIdentifier(id));
    ChangeKey* key = withKey ? database->createItemChangeKey() : nullptr;
    if (item.item)
        database->notifyHandlers(nullptr, item.item, nullptr, nullptr, op, key, data);
    if (key)
        key->release();
}

void YxCommonClientContactsSyncDataStore::onContactAdded(int64_t id, const YxContact& contact)
{
    if (isEngineWriting(book_))
        return;
    YxLogger* log = contactsLog();
    if (log)
        log->debug("onContactAdded. id=%lld", static_cast<long long>(id));
    const uint8_t account = accountId();
    if (!getService() || !getService()->getSyncContentHandler() || account == Services::kLocalAccount) {
        if (log)
            log->debug("ignoring add for account id %d", int{account});
        return;
    }
    YxCommonClientContactsSyncDatabase* database = contactsDatabase();
    YxContactsSyncStoreServices* services = database ? database->getContactsServices() : nullptr;
    const bool tagged = isTaggedWithAccount(id);
    if (!tagged && !(services && services->getContactsSetting(Services::kSyncAddsFromClient))) {
        if (log)
            log->debug("client is current configured not to sync adds - ignoring");
        return;
    }
    if (log)
        log->debug("sending add for contact id %lld to account %d", static_cast<long long>(id), int{account});
    const YxSyncItemData data(contact);
    notifyPhoneChange(id, Yx_SYNC_OP_ADDED, true, &data);
    if (!tagged)
        addAccountTag(id);
}

void YxCommonClientContactsSyncDataStore::onContactUpdated(int64_t id, const YxContact& contact)
{
    if (isEngineWriting(book_))
        return;
    if (!isTaggedWithAccount(id))
        return;
    YxLogger* log = contactsLog();
    if (log)
        log->debug("sending update to contact id %lld to account %d", static_cast<long long>(id), int{accountId()});
    YxSyncItemData data(contact);
    if (data.isNull() || data.getCount() == 0) {
        YxCommonClientContactsSyncDatabase* database = contactsDatabase();
        HeldItem item(database ? database->createItemIdentifier(id) : nullptr);
        const YxResult read =
            item.item ? database->getItem(nullptr, item.item, data, YxSyncItemData::wholeItem()) : yx::kOutOfMemory;
        if (yx::failed(read)) {
            if (log)
                log->error("onContactChanged failed to retrieve data for contact id %lld. Error = %d",
                           static_cast<long long>(id), static_cast<int32_t>(read));
            return;
        }
    }
    if (log && rootLogs(yx::log::kTrace))
        log->trace("change data = %ws", YxContact(data).toShortString().c_str());
    notifyPhoneChange(id, Yx_SYNC_OP_CHANGED, true, &data);
}

void YxCommonClientContactsSyncDataStore::onContactRemoved(int64_t id)
{
    if (isEngineWriting(book_))
        return;
    if (!isTaggedWithAccount(id))
        return;
    if (YxLogger* log = contactsLog())
        log->debug("sending delete/prune for contact id %lld to account %d", static_cast<long long>(id),
                   int{accountId()});
    notifyPhoneChange(id, prune_ ? Yx_SYNC_OP_PRUNED : Yx_SYNC_OP_DELETED, false, nullptr);
}

void YxCommonClientContactsSyncDataStore::processDeferredUpdates()
{
    if (YxLogger* log = contactsLog())
        log->debug("processing deferred updates");
    const YxObjectList deferred = deferredContacts_;
    deferredContacts_ = YxObjectList();
    for (uint32_t i = 0; i < deferred.getSize(); ++i)
        onContactUpdated(YxLong(deferred.getAt(i)).getValue(), YxContact());
    if (book_)
        book_->dumpToLog();
}

void YxCommonClientContactsSyncDataStore::onAllContactsUpdated()
{
    YxCommonClientContactsSyncDatabase* database = contactsDatabase();
    YxContactsSyncStoreServices* services = database ? database->getContactsServices() : nullptr;
    const YxResult result =
        services ? services->startContactsResetTask(Services::kLocalAccount, false, false) : yx::kInvalidState;
    if (yx::failed(result))
        if (YxLogger* log = contactsLog())
            log->error("failed to start contacts reset task. Err=%d", static_cast<int32_t>(result));
}

void YxCommonClientContactsSyncDataStore::pruneAllMappedItems()
{
    YxCommonClientContactsSyncDatabase* database = contactsDatabase();
    YxSyncMap* map = database ? database->getServiceSyncMap() : nullptr;
    YxSyncLocalChangeHandler* handler = getService() ? getService()->getSyncContentHandler() : nullptr;
    if (!map || !handler)
        return;
    // The ids first: the walk must not meet the entries it removes.
    std::vector<int32_t> live;
    if (YxSyncMapItemIterator* walk = map->getMapIterator()) {
        void* next = nullptr;
        while (walk->getNext(&next)) {
            auto* entry = static_cast<YxSyncMapItem*>(next);
            if (!entry->isRemoved())
                live.push_back(entry->syncId());
            entry->release();
        }
        delete walk;
    }
    for (int32_t syncId : live) {
        YxSyncItemIdentifier* native = nullptr;
        YxResult result = map->getNativeIdFromSyncId(syncId, &native);
        HeldItem held(native);
        if (yx::succeeded(result) && native)
            result = handler->itemPruned(nullptr, native, 0);
        if (yx::succeeded(result) && native)
            map->dissociateItem(native);
        else if (YxLogger* log = contactsLog())
            log->error("failed to prune contact id %d. Err=%d", syncId, static_cast<int32_t>(result));
    }
}

void YxCommonClientContactsSyncDataStore::onAllContactsRemoved(uint8_t account, bool prune)
{
    YxLogger* log = contactsLog();
    if (log)
        log->debug("onAllContactsRemoved. accountId=%d, pruneItems=%d", int{account}, int{prune});
    if (account != accountId()) {
        if (log)
            log->debug("ignoring all removed notif for another account");
        return;
    }
    if (prune) {
        if (log)
            log->debug("marking all items as pruned");
        pruneAllMappedItems();
    }
    if (log)
        log->debug("issuing notification");
    if (YxCommonClientContactsSyncDatabase* database = contactsDatabase())
        database->notifyHandlers(nullptr, yx::stores::allItemsItem(), nullptr, yx::stores::allItemsFolder(),
                                 Yx_SYNC_OP_DELETED, nullptr, nullptr);
}
