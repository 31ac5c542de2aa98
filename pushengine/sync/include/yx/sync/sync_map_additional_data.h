// The sync map's small "additional data" file: the sync ids handed out (reserved in blocks
// of 8, so none is handed out twice across restarts), the ids of the latest removals, whose
// tombstones the map keeps, and the data store change count. Rewritten whole through a
// temporary twin at every change; the last whole copy is never the one written over.
#pragma once

#include <cstdint>

#include "yx/base/result.h"
#include "yx/base/string.h"
#include "yx/sync/replaced_file.h"

class YxAbstractFile;
class YxOutputStream;
class YxInputStream;

class YxSyncMapAdditionalDataManager {
public:
    static constexpr uint8_t kVersion = 2;
    static constexpr uint32_t kIdBlock = 8;
    static constexpr uint32_t kMaxDeletedIds = 10000;

    // Whether the map still holds an id: one so held is skipped when ids come round again.
    using IdInUse = bool (*)(void* context, uint32_t syncId);

    YxSyncMapAdditionalDataManager(const YxString& dataPath, const YxString& temporaryPath, uint32_t firstId,
                                   uint32_t lastId, uint32_t deletedCapacity, bool extraCreateFlag);
    ~YxSyncMapAdditionalDataManager();
    YxSyncMapAdditionalDataManager(const YxSyncMapAdditionalDataManager&) = delete;
    YxSyncMapAdditionalDataManager& operator=(const YxSyncMapAdditionalDataManager&) = delete;

    YxResult initialize();
    void setIdInUseCheck(IdInUse check, void* context)
    {
        idInUse_ = check;
        idInUseContext_ = context;
    }
    // The id is used only when the file holds a limit above it.
    YxResult getNextSyncId(uint32_t* syncId);
    // Files the removed id first; the id that falls off a full list is given in dropped
    // (else 0), and its tombstone leaves the map.
    YxResult itemDeleted(uint32_t syncId, uint32_t* dropped);
    uint32_t getDataStoreChangeCount() const { return dataStoreChangeCount_; }
    YxResult setCurDataStoreChangeCount(uint32_t count);
    YxResult updateDataStoreChangeCount();
    YxResult persistData();
    YxResult clearData(bool persist);

    uint32_t deletedIdCount() const { return used_; }
    uint32_t deletedIdAt(uint32_t index) const { return index < used_ ? deletedIds_[index] : 0; }

private:
    void logReplaceFailure(YxResult result) const;
    YxResult writeImage(YxOutputStream* out) const;
    YxResult readFile(YxAbstractFile* source, bool keep, uint8_t* version);
    YxResult readFields(YxInputStream* in, uint8_t version, uint32_t fileSize, bool keep);
    static YxResult verifyFile(void* context, YxAbstractFile* file);

    YxAbstractFile* data_;
    YxAbstractFile* temporary_;
    uint32_t firstId_;
    uint32_t lastId_;
    uint32_t nextId_;
    uint32_t limit_;
    uint32_t capacity_;
    uint32_t used_ = 0;
    uint32_t* deletedIds_;
    uint32_t dataStoreChangeCount_ = 0;
    uint32_t transactionIdNext_ = 0;
    uint32_t transactionIdLimit_ = 0;
    uint32_t createFlags_;
    IdInUse idInUse_ = nullptr;
    void* idInUseContext_ = nullptr;
    YxReplacedFile files_;
};
