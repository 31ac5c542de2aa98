#include "yx/records/mail_merger.h"

#include "record_merging.h"
#include "yx/records/mail.h"

YxSyncItem YxMailMerger::doMerge(const YxSyncItem& older, const YxSyncItem& newer)
{
    return yx::records::mergeLoggedChanges<YxMail>(older, newer, "YxMailMerger");
}
