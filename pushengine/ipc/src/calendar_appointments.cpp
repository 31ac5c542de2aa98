// The Calendar adapter's appointment commands: lists and reads, changes of whole appointments
// and of single occurrences with their meeting notices, and each day's counts. Each handler
// also serves its Ex twin, whose folder id the arguments hold apart.
#include <climits>

#include "calendar_adapter_access.h"
#include "yx/api/calendar_api.h"
#include "yx/base/scalars.h"
#include "yx/base/timezone.h"
#include "yx/records/appointment.h"
#include "yx/records/calendar_keys.h"
#include "yx/records/mail.h"

using namespace yx::ipc::calendar;

using Calendar = YxDeviceIPCCalendarAdapter;

namespace {

constexpr YxMeetingNoticeRecipientType kDefaultRecipients = Yx_MEETING_NOTICE_ALL_ATTENDEES;

// The service, and the folder an Ex command names (none for a null id; an id that names no
// folder is refused rather than read as the default calendar).
YxError targetOf(Calendar& adapter, const Calendar::Args& args, Target& target)
{
    if (YxError ready = serviceOf(adapter, args, target); ready.getCode() != 0)
        return ready;
    const YxObject folderId = args.folderId();
    if (folderId.isNull())
        return YxError::ok();
    target.folder.reset(folderOf(adapter, target.service, folderId));
    return target.folder ? YxError::ok() : folderMissing();
}

// The same with the appointment its id names.
YxError itemTargetOf(Calendar& adapter, const Calendar::Args& args, const YxObject& idText, Target& target)
{
    if (YxError found = targetOf(adapter, args, target); found.getCode() != 0)
        return found;
    target.item.reset(itemOf(adapter, target.service, idText));
    return target.item ? YxError::ok() : noNativeIdentifier();
}

// A client's property selection; null selects every property.
YxIntArrayMap selectionOf(const YxObject& given)
{
    return given.getType() == YX_TYPE_INT_ARRAY_MAP ? YxIntArrayMap(given) : YxIntArrayMap(YxObject());
}

YxIntArrayMap selectionOf(std::initializer_list<int32_t> keys)
{
    YxIntArrayMap selection;
    for (int32_t key : keys)
        selection.put(key, YxObject());
    return selection;
}

YxMeetingNoticeRecipientType recipientsOf(const YxObject& given)
{
    if (given.getType() != YX_TYPE_INTEGER)
        return kDefaultRecipients;
    return static_cast<YxMeetingNoticeRecipientType>(static_cast<uint8_t>(YxInteger(given).getValue()));
}

// The mail that goes with a meeting notice: the client's own copy, or none.
struct NoticeMail {
    explicit NoticeMail(const YxObject& given) : present(given.getType() == YX_TYPE_INT_ARRAY_MAP)
    {
        if (present)
            mail = YxMail(YxIntArrayMap(given).deepClone());
    }
    YxMail* get() { return present ? &mail : nullptr; }
    bool present;
    YxMail mail;
};

YxAppointment appointmentOf(const YxObject& given) { return YxAppointment(YxIntArrayMap(given).deepClone()); }

// The answer of a change that may hand out a new id.
void answerNewId(YxSyncItemIdentifier* made, YxObject& result)
{
    Owned<YxSyncItemIdentifier> held(made);
    if (held)
        result = held->serializeToString();
}

// The series with its exceptions only, for a change of one occurrence; null when not found.
YxAppointment seriesExceptionsOf(const Target& target)
{
    return YxCalendarGetAppointment(target.service, target.item.get(), target.folder.get(),
                                    selectionOf({Yx_KEY_CALENDAR_EXCEPTIONS}));
}

// The local date of a UTC time as a count of days: days of 23 or 25 hours are one date each,
// where a fixed 24 hours from the range's first midnight would drift by the clock change.
int64_t localDayNumber(const YxTimeZone& zone, const YxDateTime& utc)
{
    const int64_t local = zone.convertFromUTC(utc).getMillisValue();
    const int64_t day = local / YxDeviceIPCCalendarAdapter::kDayMillis;
    return local % YxDeviceIPCCalendarAdapter::kDayMillis < 0 ? day - 1 : day;
}

}  // namespace

// ---- reads ----

YxError YxDeviceIPCCalendarAdapter::handleGetAppointmentList(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = targetOf(*this, args, target); found.getCode() != 0)
        return found;
    result = syncIdListToStringList(YxCalendarGetAppointmentList(
        target.service, target.folder.get(), static_cast<uint32_t>(Yx_KEY_CALENDAR_START_TIME), false, nullptr));
    return YxError::ok();
}

YxError YxDeviceIPCCalendarAdapter::handleGetAppointmentSummaries(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = targetOf(*this, args, target); found.getCode() != 0)
        return found;
    const YxObjectList ids(args[1]);
    const YxIntArrayMap selection = selectionOf(args[2]);
    YxObjectList appointments;
    for (uint32_t i = 0; i < ids.getSize(); ++i) {
        const YxObject idText = ids.getAt(i);
        Owned<YxSyncItemIdentifier> item(itemOf(*this, target.service, idText));
        const YxAppointment appointment =
            item ? YxCalendarGetAppointment(target.service, item.get(), target.folder.get(), selection)
                 : YxAppointment(YxObject());
        if (appointment.isNull()) {
            if (YxLogger* log = calendarLog())
                log->warning("failed to load appointment %ws",
                             idText.getType() == YX_TYPE_STRING ? YxString(idText).c_str() : u"");
            continue;
        }
        appointments.add(withSyncId(appointment, item->serializeToString()));
    }
    result = appointments;
    return YxError::ok();
}

YxError YxDeviceIPCCalendarAdapter::handleGetAppointmentSummariesByDate(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = targetOf(*this, args, target); found.getCode() != 0)
        return found;
    YxObjectList summaries;
    const YxSyncItemIdentifierList ids =
        YxCalendarGetAppointmentSummaries(target.service, target.folder.get(), YxDateTime(args[1]), YxDateTime(args[2]),
                                          summaries, selectionOf(args[3]), UINT32_MAX);
    YxObjectList answered;
    for (uint32_t i = 0; i < summaries.getSize(); ++i) {
        const YxObject summary = summaries.getAt(i);
        if (summary.isNull() || static_cast<int32_t>(i) >= ids.size())
            return plain(kErrorFailed, yx::kOutOfMemory, u"failed to get appointment summary");
        answered.add(withSyncId(YxIntArrayMap(summary), ids.get(static_cast<int32_t>(i))->serializeToString()));
    }
    result = answered;
    return YxError::ok();
}

YxError YxDeviceIPCCalendarAdapter::handleGetAppointment(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = itemTargetOf(*this, args, args[1], target); found.getCode() != 0)
        return found;
    const YxIntArrayMap selection = selectionOf(args[3]);
    const YxAppointment appointment =
        args[2].isNull() ? YxCalendarGetAppointment(target.service, target.item.get(), target.folder.get(), selection)
                         : YxCalendarGetAppointmentOccurrence(target.service, target.item.get(), target.folder.get(),
                                                              YxDateTime(args[2]), selection);
    if (appointment.isNull())
        return plain(kErrorBadRequest, yx::kNotFound, u"appointment not found");
    result = withSyncId(appointment, target.item->serializeToString());
    return YxError::ok();
}

// ---- changes ----

YxError YxDeviceIPCCalendarAdapter::handleCreateAppointment(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = targetOf(*this, args, target); found.getCode() != 0)
        return found;
    YxAppointment appointment = appointmentOf(args[1]);
    const bool sendInvitation = args[2].getType() != YX_TYPE_BOOLEAN || YxBoolean(args[2]).getValue();
    NoticeMail mail(args[3]);
    YxSyncItemIdentifier* made = nullptr;
    const YxResult created = YxCalendarCreateAppointment(target.service, target.folder.get(), appointment, &made,
                                                         sendInvitation, mail.get());
    answerNewId(made, result);
    if (yx::failed(created)) {
        result = YxObject();
        return plain(kErrorFailed, created, u"failed to create appointment");
    }
    return YxError::ok();
}

YxError YxDeviceIPCCalendarAdapter::handleUpdateAppointment(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = itemTargetOf(*this, args, args[1], target); found.getCode() != 0)
        return found;
    YxAppointment appointment = appointmentOf(args[3]);
    if (args[4].getType() != YX_TYPE_BOOLEAN || YxBoolean(args[4]).getValue())
        appointment.setCompleteObject();
    const YxMeetingNoticeRecipientType recipients = recipientsOf(args[5]);
    NoticeMail mail(args[6]);
    YxResult changed = yx::kOk;
    YxSyncItemIdentifier* made = nullptr;
    if (args[2].isNull()) {
        changed = YxCalendarUpdateAppointment(target.service, target.item.get(), target.folder.get(), appointment,
                                              &made, recipients, mail.get());
    } else {
        const YxDateTime occurrence(args[2]);
        // A complete record replaces the occurrence whole: without its occurrence time the
        // exception would no longer stand for it, and each later change would add another.
        if (!appointment.hasRecurrenceId())
            appointment.setRecurrenceId(occurrence);
        const YxAppointment series = seriesExceptionsOf(target);
        YxAppointment exception = series.isNull() ? YxAppointment(YxObject()) : series.getException(occurrence);
        if (series.isNull())
            changed = yx::kNotFound;
        else if (exception.isNull())
            changed = YxCalendarAddException(target.service, target.item.get(), target.folder.get(), occurrence,
                                             appointment, recipients, mail.get());
        else if (yx::succeeded(changed = exception.applyUpdates(appointment)))
            changed = YxCalendarUpdateException(target.service, target.item.get(), target.folder.get(), occurrence,
                                                exception, recipients, mail.get());
    }
    answerNewId(made, result);
    if (yx::failed(changed)) {
        result = YxObject();
        return plain(kErrorFailed, changed, u"failed to update appointment");
    }
    return YxError::ok();
}

YxError YxDeviceIPCCalendarAdapter::handleDeleteAppointment(const Args& args, YxObject&)
{
    Target target;
    if (YxError found = itemTargetOf(*this, args, args[1], target); found.getCode() != 0)
        return found;
    const YxMeetingNoticeRecipientType recipients = recipientsOf(args[3]);
    NoticeMail mail(args[4]);
    YxResult deleted = yx::kOk;
    if (args[2].isNull()) {
        deleted =
            YxCalendarDeleteAppointment(target.service, target.item.get(), target.folder.get(), recipients, mail.get());
    } else {
        const YxDateTime occurrence(args[2]);
        const YxAppointment series = seriesExceptionsOf(target);
        if (series.isNull())
            deleted = yx::kNotFound;
        else if (!series.getException(occurrence).isNull())
            deleted = YxCalendarDeleteException(target.service, target.item.get(), target.folder.get(), occurrence);
        if (yx::succeeded(deleted))
            deleted = YxCalendarDeleteOccurrence(target.service, target.item.get(), target.folder.get(), occurrence,
                                                 recipients, mail.get());
    }
    return yx::failed(deleted) ? plain(kErrorFailed, deleted, u"failed to delete appointment") : YxError::ok();
}

// ---- day counts ----

uint64_t YxDeviceIPCCalendarAdapter::dayCount(const YxDateTime& start, const YxDateTime& end)
{
    const YxTimeZone zone = YxTimeZone::getCurrentTimeZone();
    return static_cast<uint64_t>(std::max<int64_t>(localDayNumber(zone, end) - localDayNumber(zone, start) + 1, 1));
}

std::vector<int32_t> YxDeviceIPCCalendarAdapter::countDayEvents(const YxObjectList& summaries, const YxDateTime& start,
                                                                const YxDateTime& end)
{
    const YxTimeZone zone = YxTimeZone::getCurrentTimeZone();
    const int64_t firstDay = localDayNumber(zone, start);
    const auto days = static_cast<int64_t>(dayCount(start, end));
    std::vector<int32_t> counts(static_cast<size_t>(days), 0);
    for (uint32_t i = 0; i < summaries.getSize(); ++i) {
        const YxAppointment summary(summaries.getAt(i));
        if (!summary.hasStartTime() || !summary.hasEndTime() || summary.getStartTime().isNull() ||
            summary.getEndTime().isNull()) {
            if (YxLogger* log = calendarLog())
                log->warning("appt is missing a start or end time - skipping");
            continue;
        }
        const int64_t first = std::max<int64_t>(localDayNumber(zone, summary.getStartTime()) - firstDay, 0);
        const int64_t last = std::min<int64_t>(localDayNumber(zone, summary.getEndTime()) - firstDay, days - 1);
        for (int64_t day = first; day <= last; ++day) {
            ++counts[static_cast<size_t>(day)];
            if (summary.isAllDay())
                break;
        }
    }
    return counts;
}

YxError YxDeviceIPCCalendarAdapter::handleGetDayEventCounts(const Args& args, YxObject& result)
{
    Target target;
    if (YxError found = targetOf(*this, args, target); found.getCode() != 0)
        return found;
    const YxDateTime start(args[1]), end(args[2]);
    // Refused before anything is read or made: a range of centuries would build millions of
    // counts only for the answer to be too large to send.
    if (!fitsOnePacket(dayCount(start, end) + 1))
        return tooLargeForOnePacket(u"days");
    YxObjectList summaries;
    YxCalendarGetAppointmentSummaries(target.service, target.folder.get(), start, end, summaries,
                                      selectionOf({Yx_KEY_CALENDAR_START_TIME, Yx_KEY_CALENDAR_END_TIME,
                                                   Yx_KEY_CALENDAR_SUMMARY, Yx_KEY_CALENDAR_ALL_DAY}),
                                      UINT32_MAX);
    YxObjectList counts;
    for (int32_t count : countDayEvents(summaries, start, end))
        counts.add(YxInteger(count));
    result = counts;
    return YxError::ok();
}
