#include "yx/records/mail_merger.h"

#include "record_merging.h"
#include "yx/records/mail.h"
#include "yx/records/voicemail.h"

YxSyncItem YxMailMerger::doMerge(const YxSyncItem& older, const YxSyncItem& newer)
{
    // The mail service's log holds its voicemails' changes too.
    if (isVoicemailRecord(older.getItemData()) || isVoicemailRecord(newer.getItemData()))
        return yx::records::mergeLoggedChanges<YxVoicemail>(older, newer, "YxMailMerger");
    return yx::records::mergeLoggedChanges<YxMail>(older, newer, "YxMailMerger");
}
