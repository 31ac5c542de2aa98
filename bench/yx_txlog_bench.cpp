// The transaction log's fold over a bulk insert: 20,000 adds of new items, each written back to
// an in-memory store, by the log itself and, side by side in one run, by the plain scan of the
// whole log that each add used to make. It prints both sides' adds per second and exits 1 when
// the log falls under twice the scan's rate.
#include <cstdio>
#include <memory>

#include "best_seconds.h"
#include "tx_log_scan.h"
#include "yx/sync/sync_tx_log.h"

namespace {

constexpr uint32_t kAdds = 20000;
constexpr int kRounds = 3;

YxSyncItem newItem(uint32_t i)
{
    YxSyncItem item(7, static_cast<int32_t>(0x80000000u + i), 1, 0, 101);
    item.setUpdateType(YX_SYNC_UPDATE_ADD);
    return item;
}

struct StoreDeleter {
    void operator()(IYxTransactionalStore* store) const { destroyYxTransactionalStore(store); }
};
using StorePtr = std::unique_ptr<IYxTransactionalStore, StoreDeleter>;

StorePtr memStore()
{
    IYxTransactionalStore* made = nullptr;
    return StorePtr(createYxMemTransactionalStore(&made) == yx::kOk ? made : nullptr);
}

bool logAdds(YxLogChangeMerger& merger)
{
    const StorePtr store = memStore();
    YxResult opened = 1;
    if (!store)
        return false;
    YxSyncTxLog log(store.get(), &merger, &opened);
    for (uint32_t i = 0; i < kAdds && opened == yx::kOk; ++i)
        opened = log.logChange(0, newItem(i));
    return opened == yx::kOk && log.getChangeCount(0, YX_SYNC_ITEM_STATE_PENDING) == kAdds;
}

// The same write-back after every add: the whole map put and committed.
bool scanAdds(YxLogChangeMerger& merger)
{
    const StorePtr store = memStore();
    YxArrayMap logs;
    YxObjectList list;
    if (!store || !yx::sync::putChecked(logs, YxShort(0), list))
        return false;
    for (uint32_t i = 0; i < kAdds; ++i) {
        foldByScan(list, newItem(i), merger);
        if (store->put(YxSyncTxLog::kStoreKey, logs) != yx::kOk || store->commit() != yx::kOk)
            return false;
    }
    return list.getSize() == kAdds;
}

}  // namespace

int main()
{
    YxLogChangeMerger merger;
    const double indexed = bestSeconds(kRounds, [&] { return logAdds(merger); });
    const double scanned = bestSeconds(kRounds, [&] { return scanAdds(merger); });
    if (indexed < 0 || scanned < 0) {
        std::fprintf(stderr, "yx_txlog_bench: a run failed\n");
        return 1;
    }
    std::printf("%-40s %12s %12s\n", "20,000 adds to the transaction log", "log", "plain scan");
    std::printf("%-40s %12.0f %12.0f\n", "adds per second", kAdds / indexed, kAdds / scanned);
    return indexed * 2 <= scanned ? 0 : 1;
}
