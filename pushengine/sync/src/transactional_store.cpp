#include "yx/sync/transactional_store.h"

#include "yx/base/abstract_file.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/file_utils.h"

namespace {

constexpr uint32_t kImageBuffer = 1024;

}  // namespace

using yx::sync::putChecked;
using yx::sync::storeKey;

YxTransactionalStore::YxTransactionalStore(YxAbstractFile* primary, YxAbstractFile* temporary, YxResult& result)
    : primary_(primary), temporary_(temporary), files_(primary, temporary, verifyObjectFile, nullptr, 0)
{
    result = contents_.isNull() ? yx::kOutOfMemory : rollback();
}

YxResult YxTransactionalStore::verifyObjectFile(void*, YxAbstractFile* file)
{
    return YxFileUtils::verifyBinaryFile(file);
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
    YxDynamicBufferOutputStream image(kImageBuffer);
    const YxResult result = YxFileUtils::writeBinaryImage(contents_, &image);
    return yx::failed(result) ? result : files_.replace(image.getBuffer(), image.getLength());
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
    const YxResult recovered = files_.recover();
    if (recovered != yx::kNotFound)
        return yx::failed(recovered) ? recovered : readPrimary();
    contents_.clear();
    dirty_ = true;
    return commit();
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
