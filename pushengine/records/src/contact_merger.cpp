#include "yx/records/contact_merger.h"

YxSyncItem YxContactMerger::doMerge(const YxSyncItem& first, const YxSyncItem& second)
{
    if (second.isNull() || second.getItemData().isNull())
        return first;
    return second;
}
