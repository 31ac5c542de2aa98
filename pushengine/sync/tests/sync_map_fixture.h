// What the item manager's tests share: the identifiers they store (sync_map_ids.h) and the
// three objects a sync map opens over /Home.
#pragma once

#include <memory>
#include <string>

#include "port_fixture.h"
#include "sync_map_ids.h"
#include "yx/base/streams.h"
#include "yx/sync/binary_file_journalizer.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_map_additional_data.h"
#include "yx/sync/sync_map_item_manager.h"
#include "yx/sync/sync_service_info.h"

namespace yx::test {

// The journal, additional data and item manager of one map under /Home, opened in that
// order as a sync map opens them; `result` is the first failure.
struct OpenedMap {
    std::unique_ptr<YxBinaryFileJournalizer> journal;
    std::unique_ptr<YxSyncMapAdditionalDataManager> data;
    std::unique_ptr<YxSyncMapItemManager> manager;
    YxResult result = yx::kOk;
};

inline OpenedMap openMap(YxSyncServiceInfo* info, bool fullRewrite, uint32_t capacity, uint32_t deletedCapacity = 256)
{
    OpenedMap o;
    o.journal = std::make_unique<YxBinaryFileJournalizer>(YxString(u"/Home/journal.bin"),
                                                          YxString(u"/Home/journal_tmp.bin"), false);
    o.data = std::make_unique<YxSyncMapAdditionalDataManager>(YxString(u"/Home/add_data.bin"),
                                                              YxString(u"/Home/add_data_tmp.bin"), 0x80000000u,
                                                              0xFFFFFFFFu, deletedCapacity, false);
    o.result = o.data->initialize();
    o.manager = std::make_unique<YxSyncMapItemManager>(YxString(u"/Home/"), o.journal.get(), 1, o.data.get(), info, 20,
                                                       capacity, fullRewrite, false);
    if (o.result == yx::kOk)
        o.result = o.manager->initialize();
    return o;
}

// Every file a map keeps under /Home, the replacements and markers included.
inline const char* const kSyncMapFiles[] = {"/Home/map.bin",      "/Home/map2.bin",        "/Home/maptmp.bin",
                                            "/Home/idix.bin",     "/Home/idix2.bin",       "/Home/nidix.bin",
                                            "/Home/nidix2.bin",   "/Home/journal.bin",     "/Home/journal_tmp.bin",
                                            "/Home/add_data.bin", "/Home/add_data_tmp.bin"};

inline void wipeSyncMapFiles()
{
    for (const char* file : kSyncMapFiles)
        engineFile(file)->deleteFile();
}

}  // namespace yx::test
