// How an update reaches a stored appointment, key by key.
#include <algorithm>
#include <string>

#include "yx/base/confidential.h"
#include "yx/base/logger.h"
#include "yx/records/appointment.h"
#include "yx/records/appointment_merger.h"
#include "yx/sync/sync_package.h"

namespace {

// Every key a complete update stands for, so those it leaves out are removed: all but the
// date-time stamp, the conflict marker and the colour.
constexpr int32_t kFullKeyList[] = {
    Yx_KEY_CALENDAR_SUMMARY,
    Yx_KEY_CALENDAR_DESCRIPTION,
    Yx_KEY_CALENDAR_DESCRIPTION_INFO,
    Yx_KEY_CALENDAR_LOCATION,
    Yx_KEY_CALENDAR_START_TIME,
    Yx_KEY_CALENDAR_PRIORITY,
    Yx_KEY_CALENDAR_CLASS,
    Yx_KEY_CALENDAR_STATUS,
    Yx_KEY_CALENDAR_BUSY_TYPE,
    Yx_KEY_CALENDAR_REMINDER,
    Yx_KEY_CALENDAR_REMINDER_MINUTES,
    Yx_KEY_CALENDAR_ALL_DAY,
    Yx_KEY_CALENDAR_ANNIVERSARY,
    Yx_KEY_CALENDAR_CATEGORIES,
    Yx_KEY_CALENDAR_ORGANIZER,
    Yx_KEY_CALENDAR_ATTENDEES,
    Yx_KEY_CALENDAR_ATTENDEE_INFO,
    Yx_KEY_CALENDAR_GLOBAL_MEETING_ID,
    Yx_KEY_CALENDAR_MEETING_STATUS,
    Yx_KEY_CALENDAR_CRITICAL_TIME,
    Yx_KEY_CALENDAR_RECURRENCE_ID,
    Yx_KEY_CALENDAR_RECURRENCE_DATES,
    Yx_KEY_CALENDAR_DELETED_OCCURRENCES,
    Yx_KEY_CALENDAR_RECURRENCE_RULE,
    Yx_KEY_CALENDAR_EXCEPTIONS,
    Yx_KEY_CALENDAR_TIME_ZONE,
    Yx_KEY_CALENDAR_RECURRING,
    Yx_KEY_CALENDAR_END_TIME,
};

YxLogger* appointmentLog() { return YxLogger::getLogger("appcommon.appointment"); }

bool fineTracing()
{
    YxLogger* root = YxLogger::getRootLogger();
    return root && root->isFineTraceEnabled();
}

YxString masked(const YxObject& value)
{
    return YxgetConfidentialAppointmentSummary(value.isNull() ? YxString(u"null") : value.toString(), 8, 1);
}

}  // namespace

YxResult YxAppointment::applyUpdates(const YxSyncItemData& update)
{
    YxLogger* log = appointmentLog();
    if (log)
        log->trace("Entering YxAppointment::applyUpdates().");
    if (update.isNull())
        return yx::kOk;
    const bool complete = update.isCompleteObject();
    const bool tracing = log && fineTracing();
    for (int32_t i = 0; i < update.getCount(); ++i) {
        const int32_t key = update.getKeyAt(i);
        const YxObject value = update.getAt(i);
        if (tracing)
            log->fineTrace("applyUpdates: Handling element %d (key %d): %ws", i, key, masked(value).c_str());
        if (value.isNull()) {
            if (log)
                log->trace("applyUpdates: Removing element (key %d)", key);
            remove(key);
            continue;
        }
        if (tracing)
            log->fineTrace("applyUpdates: Current value in *this: %ws", masked(get(key)).c_str());
        switch (key) {
            case Yx_KEY_CALENDAR_DESCRIPTION: applyDescription(update); break;
            case Yx_KEY_CALENDAR_DESCRIPTION_INFO: break;  // with the description
            case Yx_KEY_CALENDAR_ATTENDEES:
            case Yx_KEY_CALENDAR_EXCEPTIONS: applyListUpdate(key, value, complete); break;
            default: YxIntArrayMap::put(key, value); break;
        }
        if (tracing)
            log->fineTrace("applyUpdates: Final value in *this: %ws", masked(get(key)).c_str());
    }
    if (complete)
        for (const int32_t key : kFullKeyList)
            if (!update.containsKey(key))
                remove(key);
    return yx::kOk;
}

void YxAppointment::applyListUpdate(int32_t key, const YxObject& value, bool complete)
{
    if (complete || value.getType() != YX_TYPE_LIST) {
        YxIntArrayMap::put(key, value);
        return;
    }
    const YxObjectList pieces(value);
    for (uint32_t i = 0; i < pieces.getSize(); ++i) {
        const YxObject piece = pieces.getAt(i);
        if (piece.isNull())
            continue;
        if (key == Yx_KEY_CALENDAR_ATTENDEES)
            updateAttendee(YxMeetingParticipant(piece));
        else
            updateException(YxAppointment(piece));
    }
}

// A piece of a longer description lands at its start position. The server's offset is
// trusted only up to the full size it announces: past it the piece is refused, so a wild
// offset cannot make the text grow by gigabytes of padding.
void YxAppointment::applyDescription(const YxSyncItemData& update)
{
    const YxAppointment incoming(update);
    const YxString piece = incoming.getDescription();
    const YxPartialSyncDataInfo info = incoming.getDescriptionInfo();
    if (info.isNull() || !hasDescription()) {
        setDescription(piece);
        if (info.isNull())
            remove(Yx_KEY_CALENDAR_DESCRIPTION_INFO);
        else
            setDescriptionInfo(info.clone());
        return;
    }
    YxLogger* log = appointmentLog();
    if (log)
        log->debug("Updating existing appointment description info with partial data.");
    const YxString current = getDescription().isNull() ? YxString(u"") : getDescription();
    const uint32_t start = info.getStartPos(), full = info.getFullSize();
    if (start > full) {
        if (log)
            log->warning("Refused partial message description data starting at %u past its full size %u", start, full);
        return;
    }
    // The full size is the server's too: a hole is filled only up to what one lost item could
    // have carried, so start 0xFFFFFFF0 of full 0xFFFFFFFF cannot pad by four billion spaces.
    if (start > current.length() && start - current.length() > yx::sync::kMaxSerializedItemBytes) {
        if (log)
            log->warning("Refused partial message description data leaving a hole of %u", start - current.length());
        return;
    }
    YxString text(current.substring(0, std::min(start, current.length())));
    if (start > current.length()) {
        if (log)
            log->warning("Found hole in partial message description data update, filling with spaces");
        // In one append: space by space each append copies the text, quadratic in the hole.
        const std::u16string spaces(start - current.length(), u' ');
        text.append(spaces.data(), static_cast<int32_t>(spaces.size()));
    }
    text.append(piece);
    setDescription(text);
    if (text.length() == full) {
        remove(Yx_KEY_CALENDAR_DESCRIPTION_INFO);
        return;
    }
    YxPartialSyncDataInfo remaining{YxIntArrayMap()};
    remaining.setFullSize(full);
    setDescriptionInfo(remaining);
}

YxResult YxAppointment::updateException(const YxAppointment& e)
{
    YxObjectList list = getList(Yx_KEY_CALENDAR_EXCEPTIONS);
    if (list.isNull()) {
        YxObjectList made;
        if (made.isNull() || yx::failed(made.add(e)))
            return yx::kOk;
        YxIntArrayMap::put(Yx_KEY_CALENDAR_EXCEPTIONS, made);
        return yx::kOk;
    }
    const uint32_t at = exceptionIndexFor(list, e);
    if (at < list.getSize() && e.equals(list.getAt(at))) {
        YxAppointment stored(list.getAt(at));
        return stored.applyUpdates(e);
    }
    list.insertAt(at, e);
    return yx::kOk;
}

YxSyncItem YxAppointmentMerger::doMerge(const YxSyncItem& logged, const YxSyncItem& incoming)
{
    if (incoming.isNull() || incoming.getItemData().isNull())
        return logged;
    YxSyncItem merged(incoming.getParentFolderId(), incoming.getId(), incoming.getLocalChangeCount(),
                      incoming.getRemoteChangeCount(), incoming.getDataType());
    merged.setUpdateType(logged.getUpdateType());
    const YxSyncItemData older = logged.isNull() ? YxSyncItemData(YxObject()) : logged.getItemData();
    if (older.isNull()) {
        merged.setItemData(incoming.getItemData());
        return merged;
    }
    const YxSyncItemData data(older.deepClone());
    if (incoming.getDataType() == YxFolder::kDataType)
        YxFolder(data).applyUpdates(incoming.getItemData());
    else
        YxAppointment(data).applyUpdates(incoming.getItemData());
    merged.setItemData(data);
    return merged;
}
