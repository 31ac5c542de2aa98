// Small persistent dictionaries from text keys to typed values, changed in memory and made
// durable as a whole by commit. The file-backed store keeps its map in one object file and
// replaces it through a verified temporary twin, so a cut at any write leaves the last
// committed map or the one before, and no failure ever takes the last whole copy; the
// memory-only store keeps nothing on disk.
#pragma once

#include "yx/base/maps.h"
#include "yx/sync/replaced_file.h"

class YxAbstractFile;
class YxInputStream;
class YxOutputStream;

class YxStore : public YxReleasable {
public:
    // A blob is written as its raw bytes, any other value in its binary form; "Not found"
    // and nothing written for a missing or null value.
    virtual YxResult get(const char* key, YxOutputStream* out);
    // The value, or a null object when there is none.
    virtual YxObject get(const char* key) = 0;
    // Stores everything the stream gives, up to its end, as one blob; a failing read stores
    // nothing.
    virtual YxResult put(const char* key, YxInputStream* in);
    virtual YxResult put(const char* key, const YxObject& value) = 0;
    virtual YxResult remove(const char* key) = 0;
};

class IYxTransactionalStore : public YxStore {
public:
    virtual YxResult commit() = 0;
    virtual YxResult rollback() = 0;
};

class YxTransactionalStore : public IYxTransactionalStore {
public:
    // Takes both files; result: that of the recovery run (rollback).
    YxTransactionalStore(YxAbstractFile* primary, YxAbstractFile* temporary, YxResult& result);
    ~YxTransactionalStore() override;
    YxTransactionalStore(const YxTransactionalStore&) = delete;
    YxTransactionalStore& operator=(const YxTransactionalStore&) = delete;

    using YxStore::get;
    using YxStore::put;
    YxObject get(const char* key) override;
    YxResult put(const char* key, const YxObject& value) override;
    YxResult remove(const char* key) override;
    YxResult commit() override;
    YxResult rollback() override;

private:
    YxResult writeAndReplace();
    YxResult recover();
    YxResult readPrimary();
    static YxResult verifyObjectFile(void* context, YxAbstractFile* file);

    bool dirty_ = true;
    YxArrayMap contents_;
    YxAbstractFile* primary_;
    YxAbstractFile* temporary_;
    YxReplacedFile files_;
};

class YxMemTransactionalStore : public IYxTransactionalStore {
public:
    // result: "Out of memory" when its maps could not be had.
    explicit YxMemTransactionalStore(YxResult& result);

    using YxStore::get;
    using YxStore::put;
    YxObject get(const char* key) override;
    YxResult put(const char* key, const YxObject& value) override;
    YxResult remove(const char* key) override;
    YxResult commit() override;
    YxResult rollback() override;

private:
    bool dirty_ = true;
    YxArrayMap pendingPuts_;
    YxArrayMap pendingRemovals_;
    YxArrayMap committed_;
};

// The store takes both files in every case, also when it refuses ("Invalid parameter" for a
// missing file or out pointer) or cannot be built: it releases them then. A store whose
// files cannot be brought back to a consistent state is not handed out (*out null).
YxResult createYxTransactionalStore(YxAbstractFile* primary, YxAbstractFile* temporary, IYxTransactionalStore** out);
YxResult createYxMemTransactionalStore(IYxTransactionalStore** out);
// Either kind; null is ignored.
void destroyYxTransactionalStore(IYxTransactionalStore* store);

namespace yx::sync {

// The key as the store holds it; null when memory runs out.
YxString storeKey(const char* key);
// Puts into the map and tells whether the entry is there: a map refuses growth silently.
bool putChecked(YxArrayMap& map, const YxObject& key, const YxObject& value);

}  // namespace yx::sync
