// How two logged changes of one item become one: the default rules by update type, and a
// dispatcher by data type to the content types' own mergers, which keep `merge` and replace
// how two changes' data combine (`doMerge`).
#pragma once

#include "yx/base/containers.h"
#include "yx/sync/sync_item.h"

class IYxLogChangeMerger {
public:
    virtual ~IYxLogChangeMerger() = default;
    // 1 when the two became one (in result), 0 when they must stay apart.
    virtual int merge(uint16_t type, const YxSyncItem& older, const YxSyncItem& newer, YxSyncItem& result,
                      bool force) = 0;
    virtual YxSyncItem doMerge(const YxSyncItem& older, const YxSyncItem& newer) = 0;
};

class YxLogChangeMerger : public IYxLogChangeMerger {
public:
    int merge(uint16_t type, const YxSyncItem& older, const YxSyncItem& newer, YxSyncItem& result, bool force) override;
    // Every key of the older change, then every key of the newer one, which wins.
    YxSyncItem doMerge(const YxSyncItem& older, const YxSyncItem& newer) override;
};

class YxLogChangeMergerManager : public IYxLogChangeMerger {
public:
    YxLogChangeMergerManager();

    // Not owned; *previous receives the merger it replaces. "Utility error" when the table
    // refuses the entry.
    YxResult addMerger(uint16_t type, IYxLogChangeMerger* merger, IYxLogChangeMerger** previous);
    YxResult removeMerger(uint16_t type, IYxLogChangeMerger** removed);
    // The default merger when none is registered for the type.
    IYxLogChangeMerger* getMerger(uint16_t type);

    int merge(uint16_t type, const YxSyncItem& older, const YxSyncItem& newer, YxSyncItem& result, bool force) override;
    // A null change: the registered mergers combine data.
    YxSyncItem doMerge(const YxSyncItem& older, const YxSyncItem& newer) override;

private:
    YxLogChangeMerger default_;
    // Keyed by the type itself, hashed and compared as a number.
    YxHashTable<void, IYxLogChangeMerger> mergers_;
};
