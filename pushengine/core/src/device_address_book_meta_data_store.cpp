#include "yx/core/device_address_book_meta_data_store.h"

#include "yx/base/abstract_file.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/core/client_context.h"
#include "yx/sync/transactional_store.h"

namespace {

constexpr const char* kTagMapKey = "tag_map";

YxLogger* abLog() { return YxLogger::getLogger("sdapi.ab"); }

YxAbstractFile* fileIn(const YxString& folder, const char16_t* name)
{
    YxString path(folder.c_str());  // a copy of its own: append changes the shared text
    const uint32_t n = path.length();
    if (n == 0 || path.c_str()[n - 1] != u'/')
        path.append(u'/');
    return YxAbstractFile::instantiate(path.append(name));
}

bool isOldForm(const YxObject& stored) { return stored.getType() == YX_TYPE_INT_ARRAY_MAP; }

// The accounts a stored value names: the old form converted (the low byte of each key, in key
// order); a value of any other type (a damaged or foreign table) names none.
YxContactAccountTagMap tagsOf(const YxObject& stored)
{
    if (stored.isCompatibleType(YX_TYPE_BLOB))
        return YxContactAccountTagMap(stored);
    YxContactAccountTagMap tags;
    if (!isOldForm(stored))
        return tags;
    const YxOldContactAccountTagMap old(stored);
    for (int32_t i = 0; i < old.getCount(); ++i)
        tags.addAccount(static_cast<uint8_t>(old.getKeyAt(i)));
    return tags;
}

}  // namespace

YxDeviceAddressBookMetaDataStore::~YxDeviceAddressBookMetaDataStore() { destroyYxTransactionalStore(store_); }

YxResult YxDeviceAddressBookMetaDataStore::intialize()
{
    if (!context_)
        return yx::kInvalidParameter;
    const YxString folder = context_->getDataFilePath(0, YxString(u""));
    IYxTransactionalStore* store = nullptr;
    const YxResult r =
        createYxTransactionalStore(fileIn(folder, u"ab_meta.bin"), fileIn(folder, u"ab_meta.tmp"), &store);
    if (yx::failed(r) || !store) {
        if (YxLogger* l = abLog())
            l->warning("failed to create address book meta data store. Error = %d", static_cast<int>(r));
        return yx::failed(r) ? r : yx::kFailed;
    }
    destroyYxTransactionalStore(store_);
    store_ = store;
    const YxObject stored = store_->get(kTagMapKey);
    tagTable_ = stored.getType() == YX_TYPE_ARRAY_MAP ? YxArrayMap(stored) : YxArrayMap();
    return yx::kOk;
}

YxResult YxDeviceAddressBookMetaDataStore::save(const char* failureLine)
{
    YxResult r = yx::kFailed;
    if (store_) {
        r = store_->put(kTagMapKey, tagTable_);
        if (!yx::failed(r))
            r = store_->commit();
    }
    if (yx::failed(r) && failureLine)
        if (YxLogger* l = abLog())
            l->warning(failureLine, static_cast<int>(r));
    return r;
}

YxResult YxDeviceAddressBookMetaDataStore::setAccountTagMap(int64_t id, const YxContactAccountTagMap& tags)
{
    tagTable_.put(YxLong(id), tags);
    return save("failed to save account tag map. Error = %d");
}

YxResult YxDeviceAddressBookMetaDataStore::removeContactMetaData(int64_t id)
{
    tagTable_.remove(YxLong(id));
    return save("failed to save account meta data. Error = %d");
}

YxContactAccountTagMap YxDeviceAddressBookMetaDataStore::getAccountTagMap(int64_t id)
{
    const YxObject stored = tagTable_.get(YxLong(id));
    const YxContactAccountTagMap tags = tagsOf(stored);
    if (isOldForm(stored))
        setAccountTagMap(id, tags);
    return tags;
}

YxResult YxDeviceAddressBookMetaDataStore::removeAccountMetaData(uint8_t accountId)
{
    if (YxLogger* l = abLog(); l && l->isTraceEnabled())
        l->trace("removeAccountMetaData. accountId=%d", accountId);
    YxResult first = yx::kOk;
    for (int32_t i = tagTable_.getCount() - 1; i >= 0; --i) {
        YxContactAccountTagMap tags = tagsOf(tagTable_.getAt(i));
        if (!tags.hasAccount(accountId))
            continue;
        const YxResult removed = tags.removeAccount(accountId);
        if (yx::failed(removed) && !yx::failed(first))
            first = removed;
        if (tags.hasAnyAccount())
            tagTable_.putAt(i, tags);
        else
            tagTable_.removeAt(i);
    }
    const YxResult saved = save(nullptr);
    return yx::failed(first) ? first : saved;
}

void YxDeviceAddressBookMetaDataStore::getContactsForAccount(uint8_t accountId, YxObjectList& ids) const
{
    for (int32_t i = 0; i < tagTable_.getCount(); ++i)
        if (tagTable_.getKeyAt(i).getType() == YX_TYPE_LONG && tagsOf(tagTable_.getAt(i)).hasAccount(accountId))
            ids.add(tagTable_.getKeyAt(i));
}

void YxDeviceAddressBookMetaDataStore::dumpToLog() const
{
    YxLogger* l = abLog();
    if (!l || !l->isTraceEnabled())
        return;
    l->trace("##### Address Book meta-data #####");
    for (int32_t i = 0; i < tagTable_.getCount(); ++i)
        l->trace("    [%ws] : %ws", tagTable_.getKeyAt(i).toString().c_str(), tagTable_.getAt(i).toString().c_str());
}
