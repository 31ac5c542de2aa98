// Folds two pending changes of one calendar item in the sync log into one: the logged change's
// kind, the newer change's ids and counters, the older data with the newer laid over it.
#pragma once

#include "yx/sync/log_change_merger.h"

class YxAppointmentMerger : public YxLogChangeMerger {
public:
    // The logged item itself when the incoming one or its data is null; the logged item is
    // never changed.
    YxSyncItem doMerge(const YxSyncItem& logged, const YxSyncItem& incoming) override;
};
