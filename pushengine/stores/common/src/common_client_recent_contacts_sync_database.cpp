#include "yx/stores/common_client_recent_contacts_sync_database.h"

#include <memory>
#include <new>

#include "yx/base/confidential.h"
#include "yx/base/datetime.h"
#include "contacts_store_log.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/records/contact.h"
#include "yx/stores/contact_duplicate_keys.h"
#include "yx/stores/simple_db.h"

namespace {

using yx::stores::contactsLog;
using yx::stores::rootLogs;

constexpr int64_t kRecordBase = 4096;
using Keys = YxContactDuplicateKeys;

// Public contact keys to where their values lie in a stored contact.
bool storedPathFor(uint32_t key, YxKeyPath& path)
{
    switch (key) {
        case 0x102001: path = YxKeyPath(Keys::kFormattedNameField, 1); return true;
        case 0x102005:
        case 0x102020:
        case 0x102021: path = YxKeyPath(Keys::kEmailField, 1); return true;
        case 0x102013: path = YxKeyPath(Keys::kNameField, 1, Keys::kGivenNamePart); return true;
        case 0x102014: path = YxKeyPath(Keys::kNameField, 1, Keys::kFamilyNamePart); return true;
        default: return false;
    }
}

int32_t chainLength(const YxCondition* chain)
{
    int32_t n = 0;
    if (chain)
        while (chain[n++].logicalOperator != Yx_LOGICAL_NONE) {
        }
    return n;
}

}  // namespace

YxCommonClientRecentContactsSyncDatabase::YxCommonClientRecentContactsSyncDatabase(YxCommonSyncDatabaseContext* context,
                                                                                   YxCommonSyncDatabaseService* service)
    : YxCommonClientSyncDatabase(context, service)
{}

YxCommonClientRecentContactsSyncDatabase::~YxCommonClientRecentContactsSyncDatabase()
{
    delete database_;
    cache_.clear();
}

YxResult YxCommonClientRecentContactsSyncDatabase::initialize(const YxString& name)
{
    YxResult result = YxCommonClientSyncDatabase::initialize(name);
    if (yx::failed(result))
        return result;
    YxCommonSyncDatabaseContext* context = getPlatformContext();
    YxCommonSyncDatabaseService* service = getSyncService();
    if (!context || !service)
        return yx::kInvalidState;
    const YxString path =
        context->getServiceDataFilePath(service->getAccountId(), service->getServiceId(), YxString(u"rcdb"));
    if (path.isNull())
        return yx::kOutOfMemory;
    result = YxSimpleDb::open(path, true, kRecordBase, &database_);
    if (yx::succeeded(result) && !database_->hasIndex(YxKeyPath(kLastUsedKey)))
        database_->addIndex(YxKeyPath(kLastUsedKey), YX_TYPE_DATETIME);
    if (yx::succeeded(result)) {
        // Stamps go on from the newest stored one, even when the clock went back.
        IdList newest = getItemList(nullptr);
        YxSyncItemData first;
        if (newest.size() > 0 && yx::succeeded(getItem(nullptr, newest.get(0), first, YxSyncItemData::wholeItem())))
            if (first.get(kLastUsedKey).getType() == YX_TYPE_DATETIME)
                lastStamp_ = YxDateTime(first.get(kLastUsedKey)).getMillisValue();
    }
    return result;
}

YxClientSyncDatabase::IdList YxCommonClientRecentContactsSyncDatabase::getItemList(Folder*)
{
    IdList list;
    YxObjectList ids;
    if (!database_ || ids.isNull() || yx::failed(database_->query(ids, kLastUsedKey, false, nullptr)))
        return list;
    for (uint32_t i = 0; i < ids.getSize(); ++i) {
        Item* item = createItemIdentifier(YxLong(ids.getAt(i)).getValue());
        if (!item)
            continue;
        list.add(item);
        item->release();
    }
    return list;
}

YxClientSyncDatabase::IdList YxCommonClientRecentContactsSyncDatabase::getItemList(Folder* folder, uint32_t sortKey,
                                                                                   bool ascending,
                                                                                   const YxCondition* chain,
                                                                                   int32_t start, int32_t limit)
{
    // The caller's chain stays as it was: the stored paths go into a copy.
    const int32_t n = chainLength(chain);
    std::unique_ptr<YxCondition[]> mapped(n ? new (std::nothrow) YxCondition[n] : nullptr);
    if (n && !mapped)
        return IdList();
    for (int32_t i = 0; i < n; ++i) {
        mapped[i] = chain[i];
        if (chain[i].path.getLength() > 0)
            storedPathFor(chain[i].path.getAt(0), mapped[i].path);
    }
    return YxCommonClientSyncDatabase::getItemList(folder, sortKey, ascending, n ? mapped.get() : nullptr, start,
                                                   limit);
}

YxDateTime YxCommonClientRecentContactsSyncDatabase::nextLastUsedTime()
{
    YxDateTime now = YxDateTime::now(true);
    if (now.isNull())
        return now;
    const int64_t millis = now.getMillisValue() > lastStamp_ ? now.getMillisValue() : lastStamp_ + 1;
    YxDateTime stamp(millis);
    if (!stamp.isNull())
        lastStamp_ = millis;
    return stamp;
}

YxResult YxCommonClientRecentContactsSyncDatabase::fillOutputs(int64_t id, Item** outItem, ChangeKey** outKey)
{
    if (outItem && !(*outItem = createItemIdentifier(id)))
        return yx::kOutOfMemory;
    if (outKey && !(*outKey = createItemChangeKey())) {
        if (outItem) {
            (*outItem)->release();
            *outItem = nullptr;
        }
        return yx::kOutOfMemory;
    }
    return yx::kOk;
}

YxResult YxCommonClientRecentContactsSyncDatabase::addItem(Folder* folder, const YxSyncItemData& data, Item** outItem,
                                                           ChangeKey** outKey)
{
    if (!database_ || data.isNull())
        return yx::kInvalidState;
    YxSyncItemData record(data);
    const YxDateTime stamp = nextLastUsedTime();
    if (stamp.isNull())
        return yx::kOutOfMemory;
    record.put(kLastUsedKey, stamp);

    Item* duplicate = nullptr;
    if (yx::succeeded(findDuplicate(folder, record, &duplicate)) && duplicate) {
        const YxResult updated = updateItem(folder, duplicate, record, nullptr, outItem, outKey);
        duplicate->release();
        return updated;
    }
    int64_t id = 0;
    if (!database_->addRecord(id, record))
        return yx::kFailed;
    const YxResult filled = fillOutputs(id, outItem, outKey);

    const IdList newestFirst = getItemList(folder);
    for (int32_t i = maxEntries_; i < newestFirst.size(); ++i)
        deleteItem(folder, newestFirst.get(i));
    cache_.put(YxLong(id), record);
    return filled;
}

bool YxCommonClientRecentContactsSyncDatabase::hasItem(Folder*, Item* item)
{
    return database_ && database_->hasRecord(yx::stores::numberOf(item));
}

YxResult YxCommonClientRecentContactsSyncDatabase::getItem(Folder*, Item* item, YxSyncItemData& data,
                                                           const YxSyncItemData&)
{
    const int64_t id = yx::stores::numberOf(item);
    YxObject record = cache_.get(YxLong(id));
    if (record.isNull()) {
        if (!database_)
            return yx::kNotFound;
        record = database_->getRecord(id, YxObject());
        if (record.isNull())
            return yx::kNotFound;
        cache_.put(YxLong(id), record);
    }
    data = YxSyncItemData(record);
    return yx::kOk;
}

YxResult YxCommonClientRecentContactsSyncDatabase::updateItem(Folder*, Item* item, const YxSyncItemData& data, Folder*,
                                                              Item** outItem, ChangeKey** outKey)
{
    const int64_t id = yx::stores::numberOf(item);
    const YxObject stored = database_ ? database_->getRecord(id, YxObject()) : YxObject();
    if (stored.isNull())
        return yx::kNotFound;
    const YxSyncItemData merged = mergeSyncItems(YxSyncItemData(stored), data);
    if (!database_->updateRecord(id, merged))
        return yx::kFailed;
    const YxResult filled = fillOutputs(id, outItem, outKey);
    cache_.put(YxLong(id), merged);
    return filled;
}

YxSyncItemData YxCommonClientRecentContactsSyncDatabase::mergeSyncItems(const YxSyncItemData& stored,
                                                                        const YxSyncItemData& update)
{
    YxSyncItemData merged = stored.clone();
    const YxObject used = update.isNull() ? YxObject() : update.get(kLastUsedKey);
    merged.put(kLastUsedKey, used.isNull() ? YxDateTime::now(false) : used);
    return merged;
}

YxResult YxCommonClientRecentContactsSyncDatabase::deleteItem(Folder*, Item* item)
{
    const int64_t id = yx::stores::numberOf(item);
    cache_.remove(YxLong(id));
    if (!database_ || !database_->hasRecord(id))
        return yx::kNotFound;
    return database_->removeRecord(id) ? yx::kOk : yx::kFailed;
}

YxClientSyncDatabase::Item* YxCommonClientRecentContactsSyncDatabase::firstMatch(Folder* folder, uint32_t sortKey,
                                                                                 const YxCondition* chain)
{
    const IdList found = getItemList(folder, sortKey, true, chain, 0, 1);
    if (found.size() == 0)
        return nullptr;
    Item* first = found.get(0);
    first->addRef();
    return first;
}

YxResult YxCommonClientRecentContactsSyncDatabase::findDuplicate(Folder* folder, const YxSyncItemData& data,
                                                                 Item** outItem)
{
    const Keys keys = Keys::of(YxContact(data));
    Item* found = nullptr;
    if (keys.hasName()) {
        YxCondition chain[2];
        keys.nameChain(chain);
        found = firstMatch(folder, Keys::kNameField, chain);
    } else if (Keys::isNonEmpty(keys.formattedName)) {
        YxCondition condition;
        Keys::defaultValueChain(condition, Keys::kFormattedNameField, keys.formattedName);
        found = firstMatch(folder, Keys::kFormattedNameField, &condition);
    }
    if (!found && Keys::isNonEmpty(keys.email)) {
        YxCondition condition;
        Keys::defaultValueChain(condition, Keys::kEmailField, keys.email);
        found = firstMatch(folder, Keys::kEmailField, &condition);
    }
    if (YxLogger* log = contactsLog())
        log->debug("found %d duplicates for '%ws %ws'", found ? 1 : 0,
                   YxgetConfidentialContactName(keys.givenName, 1).c_str(),
                   YxgetConfidentialContactName(keys.familyName, 1).c_str());
    if (!found)
        return yx::kNotFound;
    if (outItem)
        *outItem = found;
    else
        found->release();
    return yx::kOk;
}

YxResult YxCommonClientRecentContactsSyncDatabase::mergeEntries(const YxSyncItemData& first,
                                                                const YxSyncItemData& second, YxSyncItemData& merged)
{
    YxContact contact(first.clone());
    const YxResult result = contact.applyUpdates(second);
    if (yx::succeeded(result))
        merged = contact;
    return result;
}

YxResult YxCommonClientRecentContactsSyncDatabase::resetData()
{
    if (database_)
        database_->clear();
    cache_.clear();
    return yx::kOk;
}
