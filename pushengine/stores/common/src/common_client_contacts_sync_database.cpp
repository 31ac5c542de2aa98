#include "yx/stores/common_client_contacts_sync_database.h"

#include "yx/base/confidential.h"
#include "yx/base/error_string.h"
#include "contacts_store_log.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/core/account_services.h"
#include "yx/records/contact.h"
#include "yx/stores/common_client_contacts_sync_data_store.h"
#include "yx/stores/contact_duplicate_keys.h"

namespace {

using yx::stores::contactsLog;
using yx::stores::rootLogs;

using Keys = YxContactDuplicateKeys;

// The contact's text for a log line, only when the root logger admits the level.
YxString textWhenLogged(const YxSyncItemData& data, YxLogLevel level)
{
    return rootLogs(level) ? YxContact(data).toShortString() : YxString(u"");
}

const char* errorText(YxResult result) { return getYxErrorString(result).c_str(); }

bool chainAsksForCategories(const YxCondition* chain)
{
    for (int32_t i = 0; chain; ++i) {
        const YxCondition& c = chain[i];
        if (c.path == YxKeyPath(YxCommonClientContactsSyncDatabase::kIsCategoryKey) &&
            c.comparison.getType() == Yx_COMPARE_EQUAL)
            return true;
        if (c.logicalOperator == Yx_LOGICAL_NONE)
            break;
    }
    return false;
}

}  // namespace

YxCommonClientContactsSyncDatabase::YxCommonClientContactsSyncDatabase(YxCommonSyncDatabaseContext* context,
                                                                       YxCommonSyncDatabaseService* service,
                                                                       YxContactsSyncStoreServices* contacts)
    : YxCommonClientSyncDatabase(context, service), contacts_(contacts)
{}

YxResult YxCommonClientContactsSyncDatabase::initialize(const YxString&)
{
    book_ = contacts_ ? contacts_->getAddressBook() : nullptr;
    return yx::kOk;
}

bool YxCommonClientContactsSyncDatabase::isCategory(const YxSyncItemData& data)
{
    return !data.isNull() && data.getBoolean(kIsCategoryKey, false);
}

bool YxCommonClientContactsSyncDatabase::isCategoryId(int64_t id) { return book_ && book_->isCategory(id); }

// ---- lists ----

YxClientSyncDatabase::IdList YxCommonClientContactsSyncDatabase::getItemList(Folder*)
{
    IdList list;
    YxObjectList ids;
    if (!book_ || ids.isNull())
        return list;
    const YxResult result = book_->getContactsList(ids);
    if (yx::failed(result)) {
        if (YxLogger* log = contactsLog())
            log->error("Failed to retrieve contact list from address book. Err=%d", static_cast<int32_t>(result));
        return list;
    }
    for (uint32_t i = 0; i < ids.getSize(); ++i)
        if (Item* item = createItemIdentifier(YxLong(ids.getAt(i)).getValue())) {
            list.add(item);
            item->release();
        }
    return list;
}

YxClientSyncDatabase::IdList YxCommonClientContactsSyncDatabase::getItemList(Folder* folder, uint32_t sortKey,
                                                                             bool ascending, const YxCondition* chain,
                                                                             int32_t start, int32_t limit)
{
    if (!book_)
        return IdList();
    YxObjectList ids;
    if (ids.isNull())
        return IdList();
    const bool categories = chainAsksForCategories(chain);
    const YxResult result = categories ? book_->getCategoryList(getSyncService()->getAccountId(), ids)
                                       : book_->getContactsList(sortKey, ascending, chain, start, limit, ids);
    if (!categories && result == yx::kUnsupported)
        return YxCommonClientSyncDatabase::getItemList(folder, sortKey, ascending, chain, start, limit);
    IdList list;
    if (yx::failed(result)) {
        if (YxLogger* log = contactsLog())
            log->error(categories ? "getCategoryList failed. err=[%s]" : "getContactsList failed. err=[%s]",
                       errorText(result));
        return list;
    }
    for (uint32_t i = 0; i < ids.getSize(); ++i)
        if (Item* item = createItemIdentifier(YxLong(ids.getAt(i)).getValue())) {
            list.add(item);
            item->release();
        }
    return categories ? applySearchConditions(list, folder, sortKey, ascending, chain, start, limit) : list;
}

// ---- items ----

bool YxCommonClientContactsSyncDatabase::hasItem(Folder*, Item* item)
{
    const int64_t id = yx::stores::numberOf(item);
    return book_ && (book_->isCategory(id) || book_->hasContact(id));
}

YxResult YxCommonClientContactsSyncDatabase::getItem(Folder*, Item* item, YxSyncItemData& data,
                                                     const YxSyncItemData& templateData)
{
    const int64_t id = yx::stores::numberOf(item);
    return readRecord(id, isCategoryId(id), data, templateData);
}

YxResult YxCommonClientContactsSyncDatabase::readRecord(int64_t id, bool category, YxSyncItemData& data,
                                                        const YxSyncItemData& templateData)
{
    if (YxLogger* log = contactsLog())
        log->trace("getContact. id=0x%llx", static_cast<unsigned long long>(id));
    if (!book_)
        return yx::kNotFound;
    YxContact contact;
    const YxResult result = category ? book_->getCategory(id, YxContact(templateData), contact)
                                     : book_->getContact(id, YxContact(templateData), contact);
    if (yx::failed(result)) {
        if (YxLogger* log = contactsLog())
            log->error("failed to get contact item. err=[%s]", errorText(result));
        return result;
    }
    data = contact;
    if (YxLogger* log = contactsLog(); log && rootLogs(yx::log::kTrace))
        log->trace("successfully retrieved contact item. id=0x%llx; data=%ws", static_cast<unsigned long long>(id),
                   contact.toShortString().c_str());
    return yx::kOk;
}

YxResult YxCommonClientContactsSyncDatabase::addItem(Folder*, const YxSyncItemData& data, Item** outItem,
                                                     ChangeKey** outKey)
{
    const uint8_t account = getSyncService()->getAccountId();
    if (YxLogger* log = contactsLog(); log && rootLogs(yx::log::kTrace))
        log->trace("addContact. accountId=%d, data=%ws", int{account}, textWhenLogged(data, yx::log::kTrace).c_str());
    if (!book_)
        return yx::kNotFound;
    int64_t id = 0;
    const YxResult result = isCategory(data) ? book_->addCategory(YxContact(data), account, &id)
                                             : book_->addContact(YxContact(data), account, &id);
    if (yx::failed(result)) {
        if (YxLogger* log = contactsLog())
            log->error("failed to add new contact item. err=[%s]", errorText(result));
        return result;
    }
    if (YxLogger* log = contactsLog())
        log->debug("successfully added new contact item. id=0x%llx", static_cast<unsigned long long>(id));
    if (outItem && !(*outItem = createItemIdentifier(id)))
        return yx::kOutOfMemory;
    if (outKey)
        *outKey = createItemChangeKey();
    return yx::kOk;
}

YxResult YxCommonClientContactsSyncDatabase::updateItem(Folder*, Item* item, const YxSyncItemData& data, Folder*,
                                                        Item** outItem, ChangeKey** outKey)
{
    const int64_t id = yx::stores::numberOf(item);
    return writeRecord(id, isCategoryId(id), data, outItem, outKey);
}

YxResult YxCommonClientContactsSyncDatabase::writeRecord(int64_t id, bool category, const YxSyncItemData& data,
                                                         Item** outItem, ChangeKey** outKey)
{
    YxLogger* log = contactsLog();
    if (log && rootLogs(yx::log::kTrace))
        log->trace("updateContact. id=0x%llx, data=%ws", static_cast<unsigned long long>(id),
                   textWhenLogged(data, yx::log::kTrace).c_str());
    if (!book_)
        return yx::kNotFound;
    YxContact existing;
    YxResult result = category ? book_->getCategory(id, YxContact(YxObject()), existing)
                               : book_->getUpdatedContact(id, YxContact(YxObject()), existing);
    if (yx::failed(result)) {
        if (log)
            log->error("updateItem failed to load existing contact. err=[%s]", errorText(result));
        return result;
    }
    if (log && rootLogs(yx::log::kFineTrace))
        log->fineTrace(" >>> existing contact: %ws", existing.toShortString().c_str());
    YxContact update(data.clone());
    if (update.isNull() != data.isNull())
        return yx::kOutOfMemory;
    result = book_->mapFields(update);
    if (yx::failed(result)) {
        if (log)
            log->error("updateItem failed to map fields. err=[%s]", errorText(result));
        return result;
    }
    YxContact written = update;
    if (isContactMergeNeeded()) {
        result = existing.applyUpdates(update);
        if (yx::failed(result)) {
            if (log)
                log->error("updateItem failed to apply updates. err=[%s]", errorText(result));
            return result;
        }
        written = existing;
        if (log && rootLogs(yx::log::kFineTrace))
            log->fineTrace(" <<< merged contact: %ws", written.toShortString().c_str());
    } else if (log && rootLogs(yx::log::kFineTrace)) {
        log->fineTrace(" <<< not merged: %ws", written.toShortString().c_str());
    }
    result = category ? book_->updateCategory(id, written)
                      : book_->updateContact(id, written, getSyncService()->getAccountId());
    if (yx::failed(result))
        return result;
    if (outItem && !(*outItem = createItemIdentifier(id)))
        return yx::kOutOfMemory;
    if (outKey)
        *outKey = createItemChangeKey();
    return yx::kOk;
}

YxResult YxCommonClientContactsSyncDatabase::deleteItem(Folder*, Item* item)
{
    const int64_t id = yx::stores::numberOf(item);
    return removeRecord(id, isCategoryId(id));
}

YxResult YxCommonClientContactsSyncDatabase::removeRecord(int64_t id, bool category)
{
    if (YxLogger* log = contactsLog())
        log->debug("removeContact. id=0x%llx", static_cast<unsigned long long>(id));
    if (!book_)
        return yx::kNotFound;
    const YxResult result = category ? book_->removeCategory(id) : book_->removeContact(id);
    return result == yx::kInvalidParameter ? yx::kNotFound : result;
}

// ---- records of a named kind ----

// The book's contact calls find only contacts; a category is asked for by its own call.
bool YxCommonClientContactsSyncDatabase::isOfKind(int64_t id, RecordKind kind)
{
    return kind == RecordKind::kContact || isCategoryId(id);
}

YxResult YxCommonClientContactsSyncDatabase::getItemOfKind(Item* item, RecordKind kind, YxSyncItemData& data,
                                                           const YxSyncItemData& templateData)
{
    const int64_t id = yx::stores::numberOf(item);
    if (!isOfKind(id, kind))
        return yx::kNotFound;
    return readRecord(id, kind == RecordKind::kCategory, data, templateData);
}

YxResult YxCommonClientContactsSyncDatabase::updateItemOfKind(Item* item, RecordKind kind, const YxSyncItemData& data)
{
    const int64_t id = yx::stores::numberOf(item);
    if (!isOfKind(id, kind))
        return yx::kNotFound;
    return writeRecord(id, kind == RecordKind::kCategory, data, nullptr, nullptr);
}

YxResult YxCommonClientContactsSyncDatabase::deleteItemOfKind(Item* item, RecordKind kind)
{
    const int64_t id = yx::stores::numberOf(item);
    if (!isOfKind(id, kind))
        return yx::kNotFound;
    return removeRecord(id, kind == RecordKind::kCategory);
}

// ---- duplicates and merging ----

YxClientSyncDatabase::IdList YxCommonClientContactsSyncDatabase::findDuplicates(Folder* folder,
                                                                                const YxSyncItemData& data)
{
    const Keys keys = Keys::of(YxContact(data));
    IdList found;
    if (keys.hasName()) {
        YxCondition chain[2];
        keys.nameChain(chain);
        found = getItemList(folder, Keys::kNameField, true, chain, 0, 1);
    } else if (Keys::isNonEmpty(keys.formattedName)) {
        YxCondition condition;
        Keys::defaultValueChain(condition, Keys::kFormattedNameField, keys.formattedName);
        found = getItemList(folder, Keys::kFormattedNameField, true, &condition, 0, 1);
    }
    if (YxLogger* log = YxLogger::getRootLogger())
        log->debug("found %d duplicates for '%ws %ws'", found.size(),
                   YxgetConfidentialContactName(keys.givenName, 1).c_str(),
                   YxgetConfidentialContactName(keys.familyName, 1).c_str());
    return found;
}

YxResult YxCommonClientContactsSyncDatabase::findDuplicate(Folder* folder, const YxSyncItemData& data, Item** outItem)
{
    const IdList found = findDuplicates(folder, data);
    if (found.size() == 0)
        return yx::kNotFound;
    if (outItem) {
        *outItem = found.get(0);
        (*outItem)->addRef();
    }
    return yx::kOk;
}

YxResult YxCommonClientContactsSyncDatabase::findDuplicate(uint8_t accountId, Folder* folder,
                                                           const YxSyncItemData& data, Item** outItem)
{
    const IdList found = findDuplicates(folder, data);
    for (int32_t i = 0; book_ && i < found.size(); ++i) {
        const YxIntArrayMap tags = book_->getAccountTagMap(yx::stores::numberOf(found.get(i)));
        if (tags.isNull() || !tags.containsKey(accountId))
            continue;
        if (outItem) {
            *outItem = found.get(i);
            (*outItem)->addRef();
        }
        return yx::kOk;
    }
    return yx::kNotFound;
}

YxResult YxCommonClientContactsSyncDatabase::mergeEntries(const YxSyncItemData& old, const YxSyncItemData& update,
                                                          YxSyncItemData& merged, bool mergeMode)
{
    YxContact contact(old.clone());
    if (contact.isNull() != old.isNull())
        return yx::kOutOfMemory;
    const YxResult result = contact.applyUpdates(update, mergeMode);
    if (yx::succeeded(result))
        merged = contact;
    return result;
}

YxSyncItemData YxCommonClientContactsSyncDatabase::mergeSyncItems(const YxSyncItemData& old,
                                                                  const YxSyncItemData& update)
{
    YxSyncItemData merged = old.clone();
    if (merged.isNull())
        return update;
    merged.putAll(update);
    return merged;
}

YxResult YxCommonClientContactsSyncDatabase::resetData()
{
    const YxResult result =
        contacts_ ? contacts_->startContactsResetTask(getSyncService()->getAccountId(), true, true) : yx::kInvalidState;
    if (yx::failed(result))
        if (YxLogger* log = contactsLog())
            log->error("failed to start contacts reset task. Err=%d", static_cast<int32_t>(result));
    return result;
}

void YxCommonClientContactsSyncDatabase::onSyncComplete()
{
    if (store_)
        store_->processDeferredUpdates();
}
