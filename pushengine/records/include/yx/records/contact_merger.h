// Folds two logged changes of one contact into one: the later change replaces the earlier
// one whole; the log decides the merged change's update type.
#pragma once

#include "yx/sync/log_change_merger.h"

class YxContactMerger : public YxLogChangeMerger {
public:
    // The earlier change (shared) when the later one or its item data is null.
    YxSyncItem doMerge(const YxSyncItem& first, const YxSyncItem& second) override;
};
