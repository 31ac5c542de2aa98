#include "yx/platform/calendar_event_conversion.h"

#include <memory>

#include "kwd/base/collection/interfaces.h"
#include "calendar_log.h"
#include "yx/port/conversions.h"

namespace {

using Kwd::Social::Attendee;
using Kwd::Social::CalEvent;
using Kwd::Social::Recurrence;

constexpr int32_t kLongestReminder = 40320;
constexpr int64_t kDayMillis = 86400000;

using yx::cal::error;
using yx::cal::trace;

YxString textOf(const YxObject& value) { return value.isNull() ? YxString(u"null") : value.toString(); }

// A platform setter's failure, logged with its message and returned as the engine's result.
YxResult failed(const char* format, Kwd::result r)
{
    error(format, static_cast<unsigned>(r), Kwd::GetErrorMessage(r));
    return kwdResultToYxResult(r);
}

// Longer than `limit` UTF-16 units: the first `keep` and "...", never splitting a surrogate
// pair (a lone half would be a character no one wrote).
YxString cut(const YxString& text, uint32_t limit, uint32_t keep)
{
    if (text.length() <= limit)
        return text;
    const char16_t last = text.c_str()[keep - 1];
    if (last >= 0xD800 && last <= 0xDBFF)
        --keep;
    YxString shortened = text.substring(0, keep);
    shortened.append(u"...");
    return shortened;
}

bool atMidnight(const YxDateTime& t)
{
    return t.getHour() == 0 && t.getMinute() == 0 && t.getSecond() == 0 && t.getMillis() == 0;
}

int busyToKwd(uint8_t busy)
{
    static constexpr int kTable[] = {1, 2, 0};
    return busy < 3 ? kTable[busy] : 3;
}

uint8_t busyFromKwd(int busy)
{
    static constexpr uint8_t kTable[] = {2, 0, 1};
    return busy >= 0 && busy < 3 ? kTable[busy] : 3;
}

int priorityToKwd(uint8_t priority) { return priority == 5 ? 1 : priority >= 6 ? 0 : 2; }

uint8_t priorityFromKwd(int priority) { return priority == 1 ? 5 : priority == 0 ? 9 : 1; }

int appointmentStatusToKwd(uint8_t status)
{
    static constexpr int kTable[] = {1, 3, 2};
    return status < 3 ? kTable[status] : -1;
}

uint8_t appointmentStatusFromKwd(int status) { return status <= 1 ? 0 : status == 2 ? 2 : 1; }

int meetingStatusToKwd(uint8_t status)
{
    static constexpr int kTable[] = {0, 0, 0, 1, 1, 3, 2};
    return status < 7 ? kTable[status] : -1;
}

int weekStartToKwd(int8_t day) { return day >= 0 && day < 8 ? 1 << day : 0; }

int8_t weekStartFromKwd(int bits)
{
    for (int8_t day = 0; day < 31; ++day)
        if (bits >> day & 1)
            return day;
    return 0;
}

YxDateTime utcOf(const YxTimeZone& zone, const YxDateTime& t) { return zone.isNull() ? t : zone.convertToUTC(t); }

YxRecurrenceRule ruleFrom(const Recurrence& r)
{
    YxRecurrenceRule rule;
    const int frequency = r.GetFrequency();
    rule.setFrequency(static_cast<YxRecurrenceRuleFrequency>(frequency >= 0 && frequency <= 2 ? frequency : 3));
    rule.setFirstDayOfWeek(weekStartFromKwd(r.GetWeekStart()));
    rule.setInterval(r.GetInterval());
    if (r.GetCounts() != 0)
        rule.setCount(static_cast<uint32_t>(r.GetCounts()));
    if (r.GetUntil())
        rule.setUntil(kwdDateTimeToYxDateTime(*r.GetUntil()));
    if (r.GetDayOfMonth() != 0)
        rule.setByMonthDay(static_cast<uint8_t>(r.GetDayOfMonth()));
    if (r.GetMonthOfYear() != 0)
        rule.setByMonth(static_cast<uint8_t>(r.GetMonthOfYear()));
    if ((r.GetDayOfWeek() & 0x7F) != 0)
        rule.setDayOfWeekMask(static_cast<uint8_t>(r.GetDayOfWeek() & 0x7F));
    if (r.GetWeekOfMonth() != 0)
        rule.setDayInstanceNumber(static_cast<int8_t>(r.GetWeekOfMonth() == 5 ? -1 : r.GetWeekOfMonth()));
    return rule;
}

void readAttendees(const CalEvent& event, YxAppointment& appointment, uint32_t& added)
{
    std::unique_ptr<Kwd::Base::Collection::IList> list(event.GetAllAttendeesN());
    YxMeetingParticipant organizer;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        const auto* attendee = dynamic_cast<const Attendee*>(list->GetAt(i));
        if (!attendee) {
            const Kwd::result r = Kwd::GetLastResult();
            error("GetAllAttendeesN->GetAt(%d) failed! (result 0x%x, %s)", i, static_cast<unsigned>(r),
                  Kwd::GetErrorMessage(r));
            continue;
        }
        if (attendee->GetRole() == Kwd::Social::ATTENDEE_ROLE_ORGANIZER) {
            if (!yx::failed(kwdAttendeeToYxMeetingParticipant(*attendee, organizer))) {
                trace("kwdCalEventToYxAppointment add organizer - %ws", textOf(organizer).c_str());
                appointment.addAttendee(organizer);
            }
            continue;
        }
        YxMeetingParticipant participant;
        if (yx::failed(kwdAttendeeToYxMeetingParticipant(*attendee, participant)))
            continue;
        trace("kwdCalEventToYxAppointment add attendee - %ws", textOf(participant).c_str());
        appointment.addAttendee(participant);
        ++added;
    }
    if (list)
        list->RemoveAll(true);
    if (organizer.getCount() > 0 && added > 0)
        appointment.setOrganizer(organizer);
}

// Each date of a platform list, in order; the list is freed afterwards.
template <typename Visit>
YxResult forEachDate(Kwd::Base::Collection::IList* raw, const char* failure, Visit visit)
{
    std::unique_ptr<Kwd::Base::Collection::IList> list(raw);
    YxResult result = yx::kOk;
    for (int i = 0; list && i < list->GetCount() && !yx::failed(result); ++i) {
        const auto* date = dynamic_cast<const Kwd::Base::DateTime*>(list->GetAt(i));
        if (!date) {
            const Kwd::result r = Kwd::GetLastResult();
            error(failure, i, static_cast<unsigned>(r), Kwd::GetErrorMessage(r));
            result = kwdResultToYxResult(r);
            break;
        }
        result = visit(*date);
    }
    if (list)
        list->RemoveAll(true);
    return result;
}

YxResult readExceptions(const CalEvent& event, YxAppointment& appointment)
{
    trace("kwdCalEventToYxAppointment dealing with kwd exceptions...");
    const YxResult left = forEachDate(
        event.GetRecurrenceExceptionsN(Kwd::Social::EXCEPTION_TYPE_EXDATE),
        "GetRecurrenceExceptionsN(EXDATE)->GetAt(%d) failed! (result 0x%x, %s)", [&](const Kwd::Base::DateTime& date) {
            const YxDateTime t = kwdDateTimeToYxDateTime(date);
            trace("kwdCalEventToYxAppointment - addDeletedOccurrence %ws", textOf(t).c_str());
            return appointment.addDeletedOccurrence(t);
        });
    if (yx::failed(left))
        return left;
    return forEachDate(
        event.GetRecurrenceExceptionsN(Kwd::Social::EXCEPTION_TYPE_CHANGE),
        "GetRecurrenceExceptionsN(CHANGE)->GetAt(%d) failed! (result 0x%x, %s)", [&](const Kwd::Base::DateTime& date) {
            std::unique_ptr<CalEvent> instance(event.GetInstanceN(date));
            if (!instance)
                return failed("CalEvent::GetInstanceN failed! (result 0x%x, %s)", Kwd::GetLastResult());
            YxAppointment exception;
            const YxResult r = kwdCalEventToYxAppointment(*instance, exception, true);
            if (yx::failed(r))
                return r;
            trace("kwdCalEventToYxAppointment - addException '%ws'", exception.toShortString(8, 1).c_str());
            return appointment.addException(exception);
        });
}

}  // namespace

YxResult kwdCalEventToYxAppointment(const CalEvent& event, YxAppointment& appointment, bool exceptions)
{
    trace("kwdCalEventToYxAppointment - enter");
    const YxTimeZone zone = kwdTimeZoneToYxTimeZone(event.GetTimeZone());
    appointment.setTimeZone(zone);
    trace("kwdCalEventToYxAppointment setTimeZone - %ws", textOf(zone).c_str());
    if (event.IsInstance()) {
        if (!exceptions) {
            trace("kwdCalEventToYxAppointment - not sync exceptions because was configured as such.");
            return yx::kUnsupported;
        }
        appointment.setRecurrenceId(kwdDateTimeToYxDateTime(event.GetRecurrenceId()));
    } else if (std::unique_ptr<Kwd::Base::ByteBuffer> uid(event.GetUIDN()); uid) {
        YxBlob id;
        const YxResult r = kwdByteBufferToYxBlob(*uid, id);
        if (yx::failed(r)) {
            error("CalEvent(0x%x) : failed to convert GID to UID", static_cast<unsigned>(event.GetRecordId()));
            return r;
        }
        appointment.setGlobalMeetingId(id);
        trace("kwdCalEventToYxAppointment setGlobalMeetingId - %ws", textOf(id).c_str());
    } else {
        trace("CalEvent (0x%x) doesn't contain UID!!!", static_cast<unsigned>(event.GetRecordId()));
    }
    appointment.setAllDay(event.IsAllDayEvent());
    trace("kwdCalEventToYxAppointment setAllDay - %s", event.IsAllDayEvent() ? "true" : "false");
    const YxDateTime stamp = kwdDateTimeToYxDateTime(event.GetTimeStamp());
    appointment.setDateTimeStamp(stamp);
    trace("kwdCalEventToYxAppointment setDateTimeStamp - %ws", textOf(stamp).c_str());
    appointment.setCriticalTime(stamp);
    trace("kwdCalEventToYxAppointment setCriticalTime - %ws", textOf(stamp).c_str());

    YxDateTime start = kwdDateTimeToYxDateTime(event.GetStartTime());
    YxDateTime end = kwdDateTimeToYxDateTime(event.GetEndTime());
    trace("kwdCalEventToYxAppointment GetStartTime - %ws", textOf(start).c_str());
    trace("kwdCalEventToYxAppointment GetEndTime - %ws", textOf(end).c_str());
    if (event.IsAllDayEvent() && !start.isNull() && !end.isNull()) {
        const int64_t days = (end.getMillisValue() - start.getMillisValue()) / kDayMillis;
        const int64_t midnight =
            YxDateTimeData::millisFromComponents(start.getYear(), start.getMonth(), start.getDay(), 0, 0, 0, 0);
        start = utcOf(zone, YxDateTime(midnight));
        end = utcOf(zone, YxDateTime(midnight + (days == 0 ? 1 : days) * kDayMillis));
    }
    appointment.setStartTime(start);
    appointment.setEndTime(end);
    trace("kwdCalEventToYxAppointment setStartTime - %ws", textOf(start).c_str());
    trace("kwdCalEventToYxAppointment setEndTime - %ws", textOf(end).c_str());

    appointment.setSummary(kwdStringToYxString(event.GetSubject()));
    trace("kwdCalEventToYxAppointment setSummary - '%ws'", appointment.getSummary().c_str());
    appointment.setLocation(kwdStringToYxString(event.GetLocation()));
    trace("kwdCalEventToYxAppointment setLocation - '%ws'", appointment.getLocation().c_str());
    appointment.setDescription(kwdStringToYxString(event.GetDescription()));
    trace("kwdCalEventToYxAppointment setDescription - '%ws'", appointment.getDescription().c_str());
    appointment.setClass(static_cast<YxAppointmentClass>(event.GetSensitivity()));
    trace("kwdCalEventToYxAppointment setClass - %d", event.GetSensitivity());
    appointment.setBusyType(busyFromKwd(event.GetBusyStatus()));
    trace("kwdCalEventToYxAppointment setBusyType - %d", appointment.getBusyType());
    appointment.setPriority(priorityFromKwd(event.GetPriority()));
    trace("kwdCalEventToYxAppointment setPriority - %d", appointment.getPriority());
    appointment.setReminder(false);
    if (const std::optional<int> before = event.GetReminder(); before) {
        appointment.setReminder(true);
        appointment.setReminderMinutes(*before);
        trace("kwdCalEventToYxAppointment setMinutesBefore - %d", *before);
    }
    appointment.setRecurring(false);
    if (const Recurrence* recurrence = event.GetRecurrence(); recurrence) {
        appointment.setRecurring(true);
        const YxRecurrenceRule rule = ruleFrom(*recurrence);
        appointment.setRecurrenceRule(rule);
        trace("kwdCalEventToYxAppointment setRecurrenceRule - %ws", textOf(rule).c_str());
    }
    uint32_t attendees = 0;
    readAttendees(event, appointment, attendees);
    if (attendees == 0) {
        appointment.setStatus(appointmentStatusFromKwd(event.GetStatus()));
        trace("kwdCalEventToYxAppointment setStatus - %d", appointment.getStatus());
    }
    if (exceptions && event.GetRecurrence()) {
        const YxResult r = readExceptions(event, appointment);
        if (yx::failed(r))
            return r;
    }
    trace("kwdCalEventToYxAppointment - leave");
    return yx::kOk;
}

namespace {

// The rule as a platform recurrence: a count wins over an end date, and a series without
// either ends at the platform's last date.
YxResult writeRecurrence(const YxRecurrenceRule& rule, CalEvent& event)
{
    Recurrence r;
    const uint8_t frequency = rule.getFrequency();
    if (frequency > Yx_RRULE_YEARLY) {
        error("Unsupported event frequency: %d", frequency);
        return yx::kOk;
    }
    r.SetFrequency(static_cast<Kwd::Social::RecurFrequency>(frequency));
    trace("yxAppointmentToKwdCalEvent SetFrequency - %d", frequency);
    // A setter's failure ends the conversion; a value set is traced.
    YxResult done = yx::kOk;
    const auto set = [&done](Kwd::result k, const char* failure, const char* line, int value) {
        if (yx::failed(done))
            return;
        if (IsFailed(k))
            done = failed(failure, k);
        else
            trace(line, value);
    };
    const int weekStart = weekStartToKwd(rule.getFirstDayOfWeek());
    set(r.SetWeekStart(weekStart), "Recurrence::SetWeekStart failed! (result 0x%x, %s)",
        "yxAppointmentToKwdCalEvent SetWeekStart - %d", weekStart);
    if (rule.hasInterval())
        set(r.SetInterval(rule.getInterval()), "Recurrence::SetInterval failed! (result 0x%x, %s)",
            "yxAppointmentToKwdCalEvent SetInterval - %d", rule.getInterval());
    if (rule.hasCount()) {
        const int counts = static_cast<int>(rule.getCount());
        set(r.SetCounts(counts), "Recurrence::SetCounts failed! (result 0x%x, %s)",
            "yxAppointmentToKwdCalEvent SetCounts - %d", counts);
    } else if (!yx::failed(done)) {
        const YxDateTime until = rule.getUntil();
        const Kwd::Base::DateTime end =
            until.isNull() ? Kwd::Base::DateTime::GetMaxValue() : yxDateTimeToKwdDateTime(until);
        const Kwd::result k = r.SetUntil(&end);
        if (IsFailed(k))
            return failed("Recurrence::SetUntil failed! (result 0x%x, %s)", k);
        trace("yxAppointmentToKwdCalEvent SetUntil - %ws", kwdStringToYxString(end.ToString()).c_str());
    }
    if (frequency >= Yx_RRULE_MONTHLY && rule.hasByMonthDay())
        set(r.SetDayOfMonth(rule.getByMonthDay()), "Recurrence::SetDayOfMonth failed! (result 0x%x, %s)",
            "yxAppointmentToKwdCalEvent SetDayOfMonth - %d", rule.getByMonthDay());
    if (frequency == Yx_RRULE_YEARLY && rule.hasByMonth())
        set(r.SetMonthOfYear(rule.getByMonth()), "Recurrence::SetMonthOfYear failed! (result 0x%x, %s)",
            "yxAppointmentToKwdCalEvent SetMonthOfYear - %d", rule.getByMonth());
    const int mask = rule.getDayOfWeekMask() & 0x7F;
    if (frequency != Yx_RRULE_DAILY && mask != 0)
        set(r.SetDayOfWeek(mask), "Recurrence::SetDayOfWeek failed! (result 0x%x, %s)",
            "yxAppointmentToKwdCalEvent SetDayOfWeek - %d", mask);
    if (rule.hasDayInstanceNumber()) {
        const int8_t instance = rule.getDayInstanceNumber();
        const int week = instance == -1 ? Kwd::Social::LAST_WEEK_OF_MONTH : instance;
        set(r.SetWeekOfMonth(week), "Recurrence::SetWeekOfMonth failed! (result 0x%x, %s)",
            "yxAppointmentToKwdCalEvent SetWeekOfMonth - %d", week);
    }
    if (yx::failed(done))
        return done;
    Kwd::result k = E_SUCCESS;
    if (IsFailed(k = event.SetRecurrence(&r)))
        return failed("CalEvent::SetRecurrence failed! (result 0x%x, %s)", k);
    return yx::kOk;
}

YxResult writeTexts(const YxAppointment& appointment, CalEvent& event)
{
    struct Text {
        YxString value;
        uint32_t limit, keep;
        Kwd::result (CalEvent::*set)(const Kwd::Base::String&);
        const char* failure;
        const char* line;
    };
    const Text texts[] = {
        {appointment.getSummary(), 100, 96, &CalEvent::SetSubject, "CalEvent::SetSubject failed! (result 0x%x, %s)",
         "yxAppointmentToKwdCalEvent SetSubject - '%ws'"},
        {appointment.getLocation(), 100, 96, &CalEvent::SetLocation, "CalEvent::SetLocation failed! (result 0x%x, %s)",
         "yxAppointmentToKwdCalEvent SetLocation - '%ws'"},
        {appointment.getDescription(), 1000, 996, &CalEvent::SetDescription,
         "CalEvent::SetDescription failed! (result 0x%x, %s)", "yxAppointmentToKwdCalEvent SetDescription - '%ws'"},
    };
    for (const Text& t : texts) {
        if (t.value.isNull())
            continue;
        const YxString value = cut(t.value, t.limit, t.keep);
        const Kwd::result k = (event.*t.set)(yxStringToKwdString(value));
        if (IsFailed(k))
            return failed(t.failure, k);
        trace(t.line, value.c_str());
    }
    return yx::kOk;
}

YxResult writeAttendees(const YxAppointment& appointment, CalEvent& event, uint32_t& added)
{
    std::unique_ptr<Kwd::Base::Collection::IList> old(event.GetAllAttendeesN());
    for (int i = old ? old->GetCount() - 1 : -1; i >= 0; --i)
        if (const auto* a = dynamic_cast<const Attendee*>(old->GetAt(i)))
            event.RemoveAttendee(*a);
    if (old)
        old->RemoveAll(true);
    bool organizerAmong = false;
    const auto add = [&](const YxMeetingParticipant& participant, const char* line) {
        Attendee attendee;
        if (yx::failed(yxMeetingParticipantToKwdAttendee(participant, attendee)))
            return;
        if (IsFailed(event.AddAttendee(attendee)))
            return;
        trace(line, textOf(participant).c_str());
        ++added;
    };
    for (uint32_t i = 0; i < appointment.getNumberOfAttendees(); ++i) {
        const YxMeetingParticipant p = appointment.getAttendee(i);
        if (p.isNull())
            continue;
        organizerAmong = organizerAmong || p.getRole() == 0;
        add(p, "yxAppointmentToKwdCalEvent add attendee - %ws");
    }
    const YxMeetingParticipant organizer = appointment.getOrganizer();
    if (!organizerAmong && !organizer.isNull())
        add(organizer, "yxAppointmentToKwdCalEvent add organizer - %ws");
    return yx::kOk;
}

YxResult writeExceptions(const YxAppointment& appointment, CalEvent& event)
{
    trace("yxAppointmentToKwdCalEvent dealing with yx exceptions...");
    for (uint32_t i = 0; i < appointment.getNumberOfDeletedOccurrences(); ++i) {
        const YxDateTime date = appointment.getDeletedOccurrence(i);
        const Kwd::result k = event.RemoveRecurrenceException(yxDateTimeToKwdDateTime(date));
        if (IsFailed(k))
            return failed("CalEvent::RemoveRecurrenceException failed! (result 0x%x, %s)", k);
        trace("yxAppointmentToKwdCalEvent RemoveRecurrenceException - %ws", textOf(date).c_str());
    }
    for (uint32_t i = 0; i < appointment.getNumberOfExceptions(); ++i) {
        const YxAppointment exception = appointment.getException(i);
        std::unique_ptr<CalEvent> instance(event.GetInstanceN(yxDateTimeToKwdDateTime(exception.getRecurrenceId())));
        if (!instance)
            return failed("CalEvent::GetInstanceN failed! (result 0x%x, %s)", Kwd::GetLastResult());
        CalEvent changed(*instance);
        const YxResult r = yxAppointmentToKwdCalEvent(exception, changed, true);
        if (yx::failed(r))
            return r;
        const Kwd::result k = event.AddRecurrenceException(changed);
        if (IsFailed(k))
            return failed("CalEvent::AddRecurrenceException failed! (result 0x%x, %s)", k);
        trace("yxAppointmentToKwdCalEvent AddRecurrenceException - %ws", exception.toShortString(8, 1).c_str());
    }
    return yx::kOk;
}

}  // namespace

YxResult yxAppointmentToKwdCalEvent(const YxAppointment& appointment, CalEvent& event, bool exceptions)
{
    trace("yxAppointmentToKwdCalEvent - enter");
    if (!event.IsInstance())
        event.SetRecurrence(nullptr);
    const YxTimeZone zone = appointment.getTimeZone();
    Kwd::result k = E_SUCCESS;
    if (!zone.isNull()) {
        if (IsFailed(k = event.SetTimeZone(yxTimeZoneToKwdTimeZone(zone))))
            return failed("CalEvent::SetTimeZone failed! (result 0x%x, %s)", k);
        trace("yxAppointmentToKwdCalEvent SetTimeZone - %ws", textOf(zone).c_str());
        trace("yxAppointmentToKwdCalEvent GetTimeZone - %ws",
              textOf(kwdTimeZoneToYxTimeZone(event.GetTimeZone())).c_str());
    }
    if (appointment.hasGlobalMeetingId() && !appointment.getGlobalMeetingId().isNull()) {
        Kwd::Base::ByteBuffer uid;
        if (yx::failed(yxBlobToKwdByteBuffer(appointment.getGlobalMeetingId(), uid)))
            error("Failed to convert GID to UID!!");
        else if (IsFailed(k = event.SetUID(&uid)))
            return failed("CalEvent::SetGlobalMeetingId failed! (result 0x%x, %s)", k);
        else
            trace("yxAppointmentToKwdCalEvent SetUID - %ws", textOf(appointment.getGlobalMeetingId()).c_str());
    }
    event.SetAllDayEvent(appointment.isAllDay());
    const YxDateTime stamp =
        appointment.hasDateTimeStamp() ? appointment.getDateTimeStamp() : appointment.getCriticalTime();
    if (!stamp.isNull()) {
        event.SetTimeStamp(yxDateTimeToKwdDateTime(stamp));
        trace("yxAppointmentToKwdCalEvent SetTimeStamp - %ws", textOf(stamp).c_str());
    }

    YxDateTime start = appointment.getStartTime(), end = appointment.getEndTime();
    if (!start.isNull() && !end.isNull()) {
        if (atMidnight(start) && atMidnight(end) && start.getDay() != end.getDay()) {
            event.SetAllDayEvent(true);
        } else if (appointment.isAllDay() && !zone.isNull()) {
            start = zone.convertFromUTC(start);
            end = zone.convertFromUTC(end);
        }
        if (IsFailed(k = event.SetStartAndEndTime(yxDateTimeToKwdDateTime(start), yxDateTimeToKwdDateTime(end))))
            return failed("CalEvent::SetStartAndEndTime failed! (result 0x%x, %s)", k);
        trace("yxAppointmentToKwdCalEvent SetStartAndEndTime - %ws ~ %ws", textOf(start).c_str(), textOf(end).c_str());
    }
    trace("yxAppointmentToKwdCalEvent SetAllDayEvent - %s", event.IsAllDayEvent() ? "true" : "false");
    if (const YxResult r = writeTexts(appointment, event); yx::failed(r))
        return r;

    const uint8_t sensitivity = appointment.getClass();
    if (sensitivity <= 2) {
        event.SetSensitivity(sensitivity);
        trace("yxAppointmentToKwdCalEvent SetSensitivity - %d", sensitivity);
    } else {
        error("Unsupported event sensitivity: %d", sensitivity);
    }
    event.SetBusyStatus(busyToKwd(appointment.getBusyType()));
    trace("yxAppointmentToKwdCalEvent SetBusyStatus - %d", event.GetBusyStatus());
    event.SetPriority(priorityToKwd(appointment.getPriority()));
    trace("yxAppointmentToKwdCalEvent SetPriority - %d", event.GetPriority());

    if (appointment.isReminderSet()) {
        const int32_t minutes = appointment.getReminderMinutes();
        if (minutes >= 0) {
            if (IsFailed(k = event.SetReminder(std::min(minutes, kLongestReminder))))
                return failed("CalEvent::SetReminder failed! (result 0x%x, %s)", k);
            trace("yxAppointmentToKwdCalEvent SetMinutesBefore - %d", std::min(minutes, kLongestReminder));
        }
    } else if (IsFailed(k = event.SetReminder(std::nullopt))) {
        return failed("CalEvent::SetReminder(NULL) failed! (result 0x%x, %s)", k);
    } else {
        trace("yxAppointmentToKwdCalEvent SetReminder(NULL)");
    }

    const YxRecurrenceRule rule = appointment.getRecurrenceRule();
    if (!rule.isNull() && rule.isValidObject() && !event.IsInstance()) {
        trace("yxAppointmentToKwdCalEvent YxRRULE - %ws", textOf(rule).c_str());
        if (const YxResult r = writeRecurrence(rule, event); yx::failed(r))
            return r;
    }
    uint32_t attendees = 0;
    writeAttendees(appointment, event, attendees);
    const int status = attendees > 0 ? meetingStatusToKwd(appointment.getMeetingStatus())
                                     : appointmentStatusToKwd(appointment.getStatus());
    if (status >= 0) {
        event.SetStatus(status);
        trace("yxAppointmentToKwdCalEvent SetStatus %d", status);
    }
    if (exceptions && event.GetRecurrence())
        if (const YxResult r = writeExceptions(appointment, event); yx::failed(r))
            return r;
    trace("yxAppointmentToKwdCalEvent - leave");
    return yx::kOk;
}

YxResult kwdAttendeeToYxMeetingParticipant(const Attendee& attendee, YxMeetingParticipant& participant)
{
    const YxString email = kwdStringToYxString(attendee.GetEmail());
    if (email.isNull() || email.length() == 0) {
        error("Kwd::Social::Attendee::GetEmail returns empty email address!");
        return yx::kFailed;
    }
    if (participant.isNull())
        participant = YxMeetingParticipant(YxIntArrayMap());
    participant.setEmailAddress(email);
    trace("kwdAttendeeToYxMeetingParticipant setEmailAddress - %ws", email.c_str());
    const YxString name = kwdStringToYxString(attendee.GetName());
    participant.setDisplayName(name.isNull() || name.length() == 0 ? email : name);
    trace("kwdAttendeeToYxMeetingParticipant setDisplayName - %ws", participant.getDisplayName().c_str());
    static constexpr uint8_t kRoles[] = {2, 1, 0};
    const int role = attendee.GetRole();
    if (role >= 0 && role <= 2) {
        participant.setRole(kRoles[role]);
        trace("kwdAttendeeToYxMeetingParticipant setRole - %d", kRoles[role]);
    }
    static constexpr uint8_t kStatuses[] = {0, 0, 1, 2, 3};
    const int status = attendee.GetStatus();
    if (status >= 0 && status <= 4) {
        participant.setStatus(kStatuses[status]);
        trace("kwdAttendeeToYxMeetingParticipant setStatus - %d", kStatuses[status]);
    }
    participant.setParticipantType(0);
    participant.setAddressType(0);
    return yx::kOk;
}

YxResult yxMeetingParticipantToKwdAttendee(const YxMeetingParticipant& participant, Attendee& attendee)
{
    YxString email = participant.getEmailAddress();
    if (!email.isNull()) {
        const uint32_t mailto = email.find(u"mailto:");
        if (mailto != yx::kNpos)
            email = email.substring(mailto + 7, email.length() - mailto - 7);
    }
    Kwd::result k = attendee.SetEmail(yxStringToKwdString(email));
    if (IsFailed(k)) {
        error("Kwd::Social::Attendee::SetEmail failed! (result %d, %s)", static_cast<int>(k), Kwd::GetErrorMessage(k));
        return kwdResultToYxResult(k);
    }
    trace("yxMeetingParticipantToKwdAttendee SetEmail - %ws", email.c_str());
    const YxString name = participant.getDisplayName();
    if (!name.isNull() && IsFailed(k = attendee.SetName(yxStringToKwdString(name)))) {
        error("Kwd::Social::Attendee::SetName failed! (result %d, %s)", static_cast<int>(k), Kwd::GetErrorMessage(k));
        return kwdResultToYxResult(k);
    }
    if (!name.isNull())
        trace("yxMeetingParticipantToKwdAttendee SetName - %ws", name.c_str());
    static constexpr Kwd::Social::AttendeeRole kRoles[] = {Kwd::Social::ATTENDEE_ROLE_ORGANIZER,
                                                           Kwd::Social::ATTENDEE_ROLE_REQUIRED_ATTENDEE,
                                                           Kwd::Social::ATTENDEE_ROLE_ATTENDEE};
    const uint8_t role = participant.getRole();
    if (role <= 2) {
        attendee.SetRole(kRoles[role]);
        trace("yxMeetingParticipantToKwdAttendee SetRole - %d", static_cast<int>(kRoles[role]));
    } else {
        trace("yxMeetingParticipantToKwdAttendee : participant role 'other' is not supported at CalEvent");
    }
    static constexpr Kwd::Social::AttendeeStatus kStatuses[] = {
        Kwd::Social::ATTENDEE_STATUS_NONE, Kwd::Social::ATTENDEE_STATUS_ACCEPTED, Kwd::Social::ATTENDEE_STATUS_DECLINED,
        Kwd::Social::ATTENDEE_STATUS_TENTATIVE, Kwd::Social::ATTENDEE_STATUS_NONE};
    const uint8_t status = participant.getStatus();
    if (status <= 4) {
        attendee.SetStatus(kStatuses[status]);
        trace("yxMeetingParticipantToKwdAttendee SetStatus - %d", static_cast<int>(kStatuses[status]));
    }
    return yx::kOk;
}
