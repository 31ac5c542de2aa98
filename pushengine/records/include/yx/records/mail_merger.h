// The change merger of the mail service's transaction log: two logged changes of one mail
// (or one mail folder) become one by merging the newer change's keys into a copy of the
// older one's data with the record's own rules, so that a body piece or a single recipient
// joins the earlier change instead of replacing it.
#pragma once

#include "yx/sync/log_change_merger.h"

class YxMailMerger : public YxLogChangeMerger {
public:
    YxMailMerger() = default;
    // The newer change's ids and counts with the older change's update type.
    YxSyncItem doMerge(const YxSyncItem& older, const YxSyncItem& newer) override;
};
