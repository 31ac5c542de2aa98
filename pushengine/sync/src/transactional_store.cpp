#include "yx/sync/transactional_store.h"

#include "yx/base/abstract_file.h"
#include "yx/base/file_utils.h"

using yx::sync::putChecked;
using yx::sync::storeKey;

YxTransactionalStore::YxTransactionalStore(YxAbstractFile* primary, YxAbstractFile* temporary, YxResult& result)
    : primary_(primary), temporary_(temporary)
{
    result = contents_.isNull() ? yx::kOutOfMemory : rollback();
}

YxTransactionalStore::~YxTransactionalStore()
{
    primary_->release();
    temporary_->release();
}

YxObject YxTransactionalStore::get(const char* key) { return contents_.get(storeKey(key)); }

YxResult YxTransactionalStore::put(const char* key, const YxObject& value)
{
    if (!putChecked(contents_, storeKey(key), value))
        return yx::kOutOfMemory;
    dirty_ = true;
    return yx::kOk;
}

YxResult YxTransactionalStore::remove(const char* key)
{
    const YxString name = storeKey(key);
    if (name.isNull())
        return yx::kOutOfMemory;
    contents_.remove(name);
    dirty_ = true;
    return yx::kOk;
}

YxResult YxTransactionalStore::commit()
{
    if (!dirty_)
        return yx::kOk;
    const YxResult result = writeAndReplace();
    dirty_ = yx::failed(result);
    return result;
}

// Even the first commit goes through the temporary file: a primary written in place and cut
// short would never open again, while a damaged temporary is simply dropped at the next open.
YxResult YxTransactionalStore::writeAndReplace()
{
    YxResult result = YxFileUtils::writeToBinaryFile(temporary_, contents_);
    if (yx::succeeded(result))
        result = YxFileUtils::verifyBinaryFile(temporary_);
    if (yx::succeeded(result) && primary_->exists())
        result = deleteReported(primary_);
    if (yx::succeeded(result))
        result = primary_->rename(temporary_->getFullFileName(), primary_->getFullFileName());
    return result;
}

YxResult YxTransactionalStore::rollback()
{
    if (!dirty_)
        return yx::kOk;
    const YxResult result = recover();
    dirty_ = yx::failed(result);
    return result;
}

YxResult YxTransactionalStore::recover()
{
    const bool hasPrimary = primary_->exists();
    if (temporary_->exists()) {
        // A damaged temporary file is a commit cut short: the primary, when there is one, is
        // still whole, and without one no commit ever completed. Any other failure to read it
        // keeps it, since it may be the only copy.
        const YxResult verdict = YxFileUtils::verifyBinaryFile(temporary_);
        if (yx::succeeded(verdict))
            return promoteTemporary();
        if (verdict != yx::kPersistenceCorrupted)
            return verdict;
        const YxResult dropped = deleteReported(temporary_);
        if (yx::failed(dropped))
            return dropped;
    }
    if (hasPrimary)
        return readPrimary();
    contents_.clear();
    dirty_ = true;
    return commit();
}

YxResult YxTransactionalStore::promoteTemporary()
{
    if (primary_->exists()) {
        const YxResult deleted = deleteReported(primary_);
        if (yx::failed(deleted))
            return deleted;
    }
    const YxResult renamed = primary_->rename(temporary_->getFullFileName(), primary_->getFullFileName());
    return yx::failed(renamed) ? renamed : readPrimary();
}

YxResult YxTransactionalStore::readPrimary()
{
    YxObject stored;
    const YxResult result = YxFileUtils::readFromBinaryFile(primary_, stored);
    if (yx::failed(result))
        return result;
    if (stored.getType() != YX_TYPE_ARRAY_MAP)
        return yx::kPersistenceCorrupted;
    contents_ = YxArrayMap(stored);
    return yx::kOk;
}

YxResult YxTransactionalStore::deleteReported(YxAbstractFile* file)
{
    if (file->deleteFile())
        return yx::kOk;
    const YxResult error = file->getLastErrorCode();
    return yx::failed(error) ? error : yx::kOk;
}

YxResult createYxTransactionalStore(YxAbstractFile* primary, YxAbstractFile* temporary, IYxTransactionalStore** out)
{
    const auto refuse = [&](YxResult result) {
        if (primary)
            primary->release();
        if (temporary)
            temporary->release();
        return result;
    };
    if (out)
        *out = nullptr;
    if (!primary || !temporary || !out)
        return refuse(yx::kInvalidParameter);
    YxResult result = yx::kOk;
    auto* store = new YxTransactionalStore(primary, temporary, result);
    if (!store)
        return refuse(yx::kOutOfMemory);
    if (yx::failed(result)) {
        store->release();
        return result;
    }
    *out = store;
    return yx::kOk;
}

void destroyYxTransactionalStore(IYxTransactionalStore* store)
{
    if (store)
        store->release();
}
