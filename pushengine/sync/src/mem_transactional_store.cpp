#include "yx/sync/transactional_store.h"

using yx::sync::putChecked;
using yx::sync::storeKey;

YxMemTransactionalStore::YxMemTransactionalStore(YxResult& result)
{
    result = pendingPuts_.isNull() || pendingRemovals_.isNull() || committed_.isNull() ? yx::kOutOfMemory : yx::kOk;
}

YxObject YxMemTransactionalStore::get(const char* key)
{
    const YxString name = storeKey(key);
    const int32_t pending = pendingPuts_.indexOfKey(name);
    if (pending != -1)
        return pendingPuts_.getAt(pending);
    return pendingRemovals_.containsKey(name) ? YxObject() : committed_.get(name);
}

YxResult YxMemTransactionalStore::put(const char* key, const YxObject& value)
{
    const YxString name = storeKey(key);
    if (!putChecked(pendingPuts_, name, value))
        return yx::kOutOfMemory;
    pendingRemovals_.remove(name);
    dirty_ = true;
    return yx::kOk;
}

YxResult YxMemTransactionalStore::remove(const char* key)
{
    const YxString name = storeKey(key);
    if (!putChecked(pendingRemovals_, name, YxBoolean(true)))
        return yx::kOutOfMemory;
    pendingPuts_.remove(name);
    dirty_ = true;
    return yx::kOk;
}

YxResult YxMemTransactionalStore::commit()
{
    if (!dirty_)
        return yx::kOk;
    // Room first, so that a commit short of memory changes nothing.
    if (!yx::dataOf<YxArrayMapData>(committed_)->reserve(committed_.getCount() + pendingPuts_.getCount()))
        return yx::kOutOfMemory;
    for (int32_t i = 0; i < pendingPuts_.getCount(); ++i)
        committed_.put(pendingPuts_.getKeyAt(i), pendingPuts_.getAt(i));
    pendingPuts_.clear();
    for (int32_t i = 0; i < pendingRemovals_.getCount(); ++i)
        committed_.remove(pendingRemovals_.getKeyAt(i));
    pendingRemovals_.clear();
    dirty_ = false;
    return yx::kOk;
}

YxResult YxMemTransactionalStore::rollback()
{
    if (!dirty_)
        return yx::kOk;
    pendingPuts_.clear();
    pendingRemovals_.clear();
    dirty_ = false;
    return yx::kOk;
}

YxResult createYxMemTransactionalStore(IYxTransactionalStore** out)
{
    if (!out)
        return yx::kInvalidParameter;
    *out = nullptr;
    YxResult result = yx::kOutOfMemory;
    auto* store = new YxMemTransactionalStore(result);
    if (store && yx::failed(result))
        store->release();
    else
        *out = store;
    return result;
}
