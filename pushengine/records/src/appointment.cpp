#include "yx/records/appointment.h"

#include <algorithm>
#include <cstdio>

#include "calendar_check.h"
#include "yx/base/confidential.h"

namespace {

YxString& appendAscii(YxString& text, const char* ascii)
{
    for (; *ascii; ++ascii)
        text.append(static_cast<char16_t>(*ascii));
    return text;
}

int64_t millisOf(const YxDateTime& t) { return t.getMillisValue(); }

// A time of one side brought to UTC with that side's own zone, when it has one.
YxDateTime inUtc(const YxAppointment& side, const YxDateTime& t)
{
    const YxTimeZone zone = side.getTimeZone();
    return zone.isNull() || t.isNull() ? t : zone.convertToUTC(t);
}

// A recurrence date at the time of day of its side's start (0:00:00 without a start), in UTC.
YxDateTime recurrenceDateInUtc(const YxAppointment& side, uint32_t index)
{
    const YxDateTime date = side.getRecurrenceDate(index);
    if (date.isNull())
        return date;
    const YxDateTime start = side.getStartTime();
    const YxDateComponents d = date.dt()->components();
    const YxDateComponents s = start.isNull() ? YxDateComponents{} : start.dt()->components();
    const YxDateTime moved(YxDateTimeData::millisFromComponents(d.year, d.month, d.day, start.isNull() ? 0 : s.hour,
                                                                start.isNull() ? 0 : s.minute,
                                                                start.isNull() ? 0 : s.second, d.millis));
    return inUtc(side, moved);
}

bool sameInstant(const YxDateTime& a, const YxDateTime& b)
{
    return !a.isNull() && !b.isNull() && millisOf(a) == millisOf(b);
}

bool sameText(const YxString& a, const YxString& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.text() == b.text();
}

bool isEmptyText(const YxString& s) { return s.isNull() || s.length() == 0; }

}  // namespace

YxTimeZone YxAppointment::getTimeZone() const
{
    const YxObject zone = get(Yx_KEY_CALENDAR_TIME_ZONE);
    return zone.getType() == YX_TYPE_TIMEZONE ? YxTimeZone(zone) : YxTimeZone();
}

YxObject YxAppointment::elementAt(int32_t key, uint32_t index) const
{
    const YxObjectList list = getList(key);
    return index < list.getSize() ? list.getAt(index) : YxObject();
}

YxObjectList YxAppointment::listToAddTo(int32_t key)
{
    YxObjectList list = getList(key);
    if (!list.isNull())
        return list;
    list = YxObjectList();
    if (list.isNull() || yx::failed(store(key, list)))
        return YxObjectList(YxObject());
    return list;
}

void YxAppointment::clearList(int32_t key)
{
    YxObjectList list = listToAddTo(key);
    if (!list.isNull())
        list.clear();
}

YxResult YxAppointment::addCategory(const YxString& category)
{
    YxObjectList list = listToAddTo(Yx_KEY_CALENDAR_CATEGORIES);
    if (list.isNull())
        return yx::kOutOfMemory;
    return list.insertAt(list.getSortedIndexFor(category, true), category);
}

YxResult YxAppointment::addDate(int32_t key, const YxDateTime& t)
{
    YxObjectList list = listToAddTo(key);
    if (list.isNull())
        return yx::kOutOfMemory;
    const uint32_t at = list.getSortedIndexFor(t, true);
    if (at < list.getSize() && sameInstant(YxDateTime(list.getAt(at)), t))
        return yx::kOk;
    return list.insertAt(at, t);
}

bool YxAppointment::isOccurrenceDeleted(const YxDateTime& t) const
{
    const YxObjectList list = getList(Yx_KEY_CALENDAR_DELETED_OCCURRENCES);
    if (list.isNull() || t.isNull())
        return false;
    const uint32_t at = list.getSortedIndexFor(t, true);
    return at < list.getSize() && sameInstant(YxDateTime(list.getAt(at)), t);
}

YxResult YxAppointment::removeDeletedOccurrence(const YxDateTime& t)
{
    if (!isOccurrenceDeleted(t))
        return yx::kNotFound;
    YxObjectList list = getList(Yx_KEY_CALENDAR_DELETED_OCCURRENCES);
    list.removeAt(list.getSortedIndexFor(t, true));
    return yx::kOk;
}

int32_t YxAppointment::compare(const YxObject& other) const
{
    const YxDateTime mine = getRecurrenceId();
    const YxDateTime theirs =
        other.getType() == YX_TYPE_INT_ARRAY_MAP ? YxAppointment(other).getRecurrenceId() : YxDateTime();
    if (mine.isNull() || theirs.isNull())
        return YxObject::compare(other);
    return millisOf(mine) < millisOf(theirs) ? -1 : millisOf(mine) > millisOf(theirs) ? 1 : 0;
}

uint32_t YxAppointment::exceptionIndexFor(const YxObjectList& list, const YxAppointment& probe) const
{
    uint32_t lo = 0, hi = list.getSize();
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (probe.compare(list.getAt(mid)) > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

YxResult YxAppointment::addException(const YxAppointment& e)
{
    YxObjectList list = listToAddTo(Yx_KEY_CALENDAR_EXCEPTIONS);
    if (list.isNull())
        return yx::kOutOfMemory;
    return list.insertAt(exceptionIndexFor(list, e), e);
}

int64_t YxAppointment::findException(const YxDateTime& recurrenceId) const
{
    const YxObjectList list = getList(Yx_KEY_CALENDAR_EXCEPTIONS);
    YxAppointment probe;
    if (list.isNull() || recurrenceId.isNull() || probe.isNull() || yx::failed(probe.setRecurrenceId(recurrenceId)))
        return -1;
    const uint32_t at = exceptionIndexFor(list, probe);
    return at < list.getSize() && probe.equals(list.getAt(at)) ? int64_t{at} : -1;
}

YxAppointment YxAppointment::getException(const YxDateTime& recurrenceId) const
{
    const int64_t at = findException(recurrenceId);
    return YxAppointment(at < 0 ? YxObject() : getList(Yx_KEY_CALENDAR_EXCEPTIONS).getAt(static_cast<uint32_t>(at)));
}

YxResult YxAppointment::deleteException(const YxDateTime& recurrenceId)
{
    const int64_t at = findException(recurrenceId);
    if (at < 0)
        return yx::kNotFound;
    getList(Yx_KEY_CALENDAR_EXCEPTIONS).removeAt(static_cast<uint32_t>(at));
    return yx::kOk;
}

YxResult YxAppointment::addAttendee(const YxMeetingParticipant& p)
{
    YxObjectList list = listToAddTo(Yx_KEY_CALENDAR_ATTENDEES);
    return list.isNull() ? yx::kOutOfMemory : list.add(p);
}

YxResult YxAppointment::updateAttendee(const YxMeetingParticipant& p)
{
    const YxObjectList list = getAttendees();
    const YxString address = p.getEmailAddress();
    for (uint32_t i = 0; !address.isNull() && i < list.getSize(); ++i) {
        YxMeetingParticipant stored(list.getAt(i));
        const YxString storedAddress = stored.isNull() ? YxString() : stored.getEmailAddress();
        if (!storedAddress.isNull() && storedAddress.text().equalsIgnoreCase(address.text()))
            return stored.applyUpdates(p);
    }
    return addAttendee(p);
}

bool YxAppointment::hasSameAttendees(const YxAppointment& other) const
{
    const YxObjectList mine = getAttendees(), theirs = other.getAttendees();
    if (mine.isNull() || theirs.isNull())
        return mine.isNull() == theirs.isNull();
    if (mine.getSize() != theirs.getSize())
        return false;
    for (uint32_t i = 0; i < mine.getSize(); ++i)
        if (!YxMeetingParticipant(mine.getAt(i)).equals(theirs.getAt(i)))
            return false;
    return true;
}

YxResult YxAppointment::cropAttendeeList(uint32_t keep)
{
    YxObjectList list = getAttendees();
    if (list.isNull() || list.getSize() <= keep)
        return yx::kOk;
    YxPartialSyncListInfo info{YxIntArrayMap()};
    if (info.isNull() || yx::failed(info.setStartIndex(0)) || yx::failed(info.setFullCount(list.getSize())) ||
        yx::failed(setAttendeeInfo(info)))
        return yx::kOutOfMemory;
    while (list.getSize() > keep)
        list.removeAt(list.getSize() - 1);
    return yx::kOk;
}

YxResult YxAppointment::setDuration(int32_t minutes)
{
    const YxDateTime start = getStartTime();
    if (start.isNull())
        return yx::kInvalidState;
    YxDateTime end(millisOf(start));
    if (end.isNull())
        return yx::kOutOfMemory;
    end.dt()->addMinutes(minutes);
    return setEndTime(end);
}

int32_t YxAppointment::getDuration() const
{
    const YxDateTime start = getStartTime(), end = getEndTime();
    if (start.isNull() || end.isNull() || millisOf(end) < millisOf(start))
        return 0;
    const int64_t minutes = (static_cast<uint64_t>(millisOf(end)) - static_cast<uint64_t>(millisOf(start))) / 60000;
    return static_cast<int32_t>(std::min<int64_t>(minutes, INT32_MAX));
}

YxAppointment YxAppointment::getRecurrenceInstance(const YxDateTime& start) const
{
    if (!isRecurring() || start.isNull())
        return YxAppointment(YxObject());
    const YxAppointment exception = getException(start);
    if (!exception.isNull())
        return exception;
    YxAppointment instance(deepClone());
    if (instance.isNull())
        return instance;
    for (const int32_t key :
         {Yx_KEY_CALENDAR_RECURRENCE_DATES, Yx_KEY_CALENDAR_DELETED_OCCURRENCES, Yx_KEY_CALENDAR_RECURRENCE_RULE,
          Yx_KEY_CALENDAR_EXCEPTIONS, Yx_KEY_CALENDAR_RECURRING, Yx_KEY_CALENDAR_GLOBAL_MEETING_ID,
          Yx_KEY_CALENDAR_TIME_ZONE, Yx_KEY_CALENDAR_CRITICAL_TIME})
        instance.remove(key);
    const YxDateTime masterStart = getStartTime(), masterEnd = getEndTime();
    instance.setStartTime(YxDateTime(millisOf(start)));
    instance.setRecurrenceId(YxDateTime(millisOf(start)));
    // A master without both times has no length to carry: the instance has no end either.
    if (masterStart.isNull() || masterEnd.isNull())
        instance.remove(Yx_KEY_CALENDAR_END_TIME);
    else
        instance.setEndTime(YxDateTime(yx::addWrapping(millisOf(start), millisOf(masterEnd) - millisOf(masterStart))));
    return instance;
}

bool YxAppointment::isDuplicate(const YxAppointment& other) const
{
    if (isRecurring() != other.isRecurring() || getDuration() != other.getDuration())
        return false;
    if (!sameText(getSummary(), other.getSummary()))
        return false;
    const YxString here = getLocation(), there = other.getLocation();
    if (!isEmptyText(here) && !isEmptyText(there) && !sameText(here, there))
        return false;
    if (!isRecurring())
        return sameInstant(inUtc(*this, getStartTime()), inUtc(other, other.getStartTime()));
    if (hasRecurrenceDates() && other.hasRecurrenceDates()) {
        for (uint32_t i = 0; i < other.getNumberOfRecurrenceDates(); ++i)
            if (!sameInstant(recurrenceDateInUtc(*this, i), recurrenceDateInUtc(other, i)))
                return false;
        return true;
    }
    const YxRecurrenceRule mine = getRecurrenceRule(), theirs = other.getRecurrenceRule();
    if (mine.isNull() || theirs.isNull() || !mine.equalsIgnoreWeekStartAndLength(theirs))
        return false;
    return sameInstant(inUtc(*this, mine.getNthOccurrence(getStartTime(), 1)),
                       inUtc(other, theirs.getNthOccurrence(other.getStartTime(), 1)));
}

YxString YxAppointment::toShortString(uint32_t head, uint32_t tail) const
{
    const YxString summary = getSummary();
    YxString text;
    if (summary.isNull())
        text.append(u"<no summary>");
    else
        text.append(summary.length() > head + tail ? YxgetConfidentialAppointmentSummary(summary, head, tail)
                                                   : summary);
    char line[64];
    if (hasStartTime()) {
        const YxDateTime start = getStartTime();
        if (start.isNull()) {
            appendAscii(text, "invalid start time");
        } else {
            std::snprintf(line, sizeof line, ", starts at %04d-%02d-%02d %02d:%02d", start.getYear(), start.getMonth(),
                          start.getDay(), start.getHour(), start.getMinute());
            appendAscii(text, line);
        }
    }
    if (hasStartTime() && hasEndTime()) {
        std::snprintf(line, sizeof line, ", duration %d min", getDuration());
        appendAscii(text, line);
    }
    if (isRecurring()) {
        appendAscii(text, ", recurring");
        if (hasRecurrenceRule()) {
            static const char* const kNames[] = {" (daily)", " (weekly)", " (monthly)", " (yearly)"};
            const YxRecurrenceRule rule = getRecurrenceRule();
            if (rule.isNull())
                appendAscii(text, " (wrong rule)");
            else if (rule.getFrequency() <= Yx_RRULE_YEARLY)
                appendAscii(text, kNames[rule.getFrequency()]);
        }
    }
    return text;
}

YxString YxAppointment::toShortString(const YxSyncItem& item)
{
    if (item.isNull() || item.getDataType() != kDataType)
        return YxString(YxObject());
    const YxSyncItemData data = item.getItemData();
    return data.isNull() ? YxString(u"<null>") : YxAppointment(data).toShortString(8, 1);
}

YxResult YxAppointment::applyAdds(const YxSyncItemData&) { return yx::kUnsupported; }

YxResult YxAppointment::applyDeletes(const YxSyncItemData&) { return yx::kUnsupported; }

bool YxAppointment::isValidObject() const { return isValidObject(true); }

namespace {

// Each element a non-null integer map that `valid` accepts.
template <typename Valid>
bool validElements(const YxObjectList& list, const char* name, Valid valid)
{
    for (uint32_t i = 0; i < list.getSize(); ++i) {
        const YxObject element = list.getAt(i);
        if (element.isNull() || element.getType() != YX_TYPE_INT_ARRAY_MAP)
            return yx::calendar::missing(name);
        if (!valid(element))
            return false;
    }
    return true;
}

bool validDates(const YxObjectList& list, const char* name)
{
    for (uint32_t i = 0; i < list.getSize(); ++i)
        if (list.getAt(i).isNull() || list.getAt(i).getType() != YX_TYPE_DATETIME)
            return yx::calendar::missing(name);
    return true;
}

bool validTime(const YxIntArrayMap& map, int32_t key, bool required, const char* name)
{
    const YxObject value = map.get(key);
    if (value.isNull())
        return !required || yx::calendar::missing(name);
    if (value.getType() != YX_TYPE_DATETIME)
        return required ? yx::calendar::missing(name) : yx::calendar::wrongType(name);
    return true;
}

}  // namespace

// Exceptions are checked with the same procedure, but an exception of its own may hold none:
// a server's exceptions of exceptions would otherwise nest without bound.
bool YxAppointment::isValidObject(bool exceptionsAllowed) const
{
    static constexpr yx::calendar::KeyRule kRules[] = {
        {Yx_KEY_CALENDAR_SUMMARY, YX_TYPE_STRING, "get(Yx_KEY_CALENDAR_SUMMARY)"},
        {Yx_KEY_CALENDAR_DESCRIPTION, YX_TYPE_STRING, "get(Yx_KEY_CALENDAR_DESCRIPTION)"},
        {Yx_KEY_CALENDAR_DESCRIPTION_INFO, YX_TYPE_INT_ARRAY_MAP, "get(Yx_KEY_CALENDAR_DESCRIPTION_INFO)"},
        {Yx_KEY_CALENDAR_LOCATION, YX_TYPE_STRING, "get(Yx_KEY_CALENDAR_LOCATION)"},
        {Yx_KEY_CALENDAR_PRIORITY, YX_TYPE_SHORT, "get(Yx_KEY_CALENDAR_PRIORITY)"},
        {Yx_KEY_CALENDAR_CLASS, YX_TYPE_INTEGER, "get(Yx_KEY_CALENDAR_CLASS)"},
        {Yx_KEY_CALENDAR_STATUS, YX_TYPE_INTEGER, "get(Yx_KEY_CALENDAR_STATUS)"},
        {Yx_KEY_CALENDAR_BUSY_TYPE, YX_TYPE_INTEGER, "get(Yx_KEY_CALENDAR_BUSY_TYPE)"},
        {Yx_KEY_CALENDAR_REMINDER, YX_TYPE_BOOLEAN, "get(Yx_KEY_CALENDAR_REMINDER)"},
        {Yx_KEY_CALENDAR_REMINDER_MINUTES, YX_TYPE_INTEGER, "get(Yx_KEY_CALENDAR_REMINDER_MINUTES)"},
        {Yx_KEY_CALENDAR_ALL_DAY, YX_TYPE_BOOLEAN, "get(Yx_KEY_CALENDAR_ALL_DAY)"},
        {Yx_KEY_CALENDAR_ANNIVERSARY, YX_TYPE_BOOLEAN, "get(Yx_KEY_CALENDAR_ANNIVERSARY)"},
        {Yx_KEY_CALENDAR_CATEGORIES, YX_TYPE_LIST, "get(Yx_KEY_CALENDAR_CATEGORIES)"},
        {Yx_KEY_CALENDAR_ORGANIZER, YX_TYPE_INT_ARRAY_MAP, "get(Yx_KEY_CALENDAR_ORGANIZER)"},
        {Yx_KEY_CALENDAR_ATTENDEES, YX_TYPE_LIST, "get(Yx_KEY_CALENDAR_ATTENDEES)"},
        {Yx_KEY_CALENDAR_ATTENDEE_INFO, YX_TYPE_INT_ARRAY_MAP, "get(Yx_KEY_CALENDAR_ATTENDEE_INFO)"},
        {Yx_KEY_CALENDAR_GLOBAL_MEETING_ID, YX_TYPE_BLOB, "get(Yx_KEY_CALENDAR_GLOBAL_MEETING_ID)"},
        {Yx_KEY_CALENDAR_MEETING_STATUS, YX_TYPE_INTEGER, "get(Yx_KEY_CALENDAR_MEETING_STATUS)"},
        {Yx_KEY_CALENDAR_CRITICAL_TIME, YX_TYPE_DATETIME, "get(Yx_KEY_CALENDAR_CRITICAL_TIME)"},
        {Yx_KEY_CALENDAR_RECURRENCE_ID, YX_TYPE_DATETIME, "get(Yx_KEY_CALENDAR_RECURRENCE_ID)"},
        {Yx_KEY_CALENDAR_RECURRENCE_DATES, YX_TYPE_LIST, "get(Yx_KEY_CALENDAR_RECURRENCE_DATES)"},
        {Yx_KEY_CALENDAR_DELETED_OCCURRENCES, YX_TYPE_LIST, "get(Yx_KEY_CALENDAR_DELETED_OCCURRENCES)"},
        {Yx_KEY_CALENDAR_RECURRENCE_RULE, YX_TYPE_INT_ARRAY_MAP, "get(Yx_KEY_CALENDAR_RECURRENCE_RULE)"},
        {Yx_KEY_CALENDAR_EXCEPTIONS, YX_TYPE_LIST, "get(Yx_KEY_CALENDAR_EXCEPTIONS)"},
        {Yx_KEY_CALENDAR_TIME_ZONE, YX_TYPE_TIMEZONE, "get(Yx_KEY_CALENDAR_TIME_ZONE)"},
        {Yx_KEY_CALENDAR_RECURRING, YX_TYPE_BOOLEAN, "get(Yx_KEY_CALENDAR_RECURRING)"},
    };
    if (!YxSyncItemData::isValidObject())
        return false;
    const bool complete = isCompleteObject();
    if (!validTime(*this, Yx_KEY_CALENDAR_START_TIME, complete, "get(Yx_KEY_CALENDAR_START_TIME)") ||
        !validTime(*this, Yx_KEY_CALENDAR_END_TIME, complete, "get(Yx_KEY_CALENDAR_END_TIME)"))
        return false;
    if (!yx::calendar::checkRecord(*this, kRules))
        return false;
    if (!exceptionsAllowed && !get(Yx_KEY_CALENDAR_EXCEPTIONS).isNull())
        return yx::calendar::wrongType("get(Yx_KEY_CALENDAR_EXCEPTIONS)");
    const YxPartialSyncDataInfo descriptionInfo = getDescriptionInfo();
    if (!descriptionInfo.isNull() && !descriptionInfo.isValidObject())
        return false;
    const YxMeetingParticipant organizer = getOrganizer();
    if (!organizer.isNull() && !organizer.isValidObject())
        return false;
    if (!validElements(getAttendees(), "attendeeList.getAt(i)",
                       [](const YxObject& e) { return YxMeetingParticipant(e).isValidObject(); }))
        return false;
    const YxPartialSyncListInfo attendeeInfo = getAttendeeInfo();
    if (!attendeeInfo.isNull() && !attendeeInfo.isValidObject())
        return false;
    if (!validDates(getList(Yx_KEY_CALENDAR_RECURRENCE_DATES), "recurrenceDateList.getAt(i)") ||
        !validDates(getList(Yx_KEY_CALENDAR_DELETED_OCCURRENCES), "deletedOccurrences.getAt(i)"))
        return false;
    const YxRecurrenceRule rule = getRecurrenceRule();
    if (!rule.isNull() && !rule.isValidObject())
        return false;
    return validElements(getList(Yx_KEY_CALENDAR_EXCEPTIONS), "exceptions.getAt(i)",
                         [](const YxObject& e) { return YxAppointment(e).isValidObject(false); });
}

YxTimeZone YxCalendarFolder::getTimeZone() const
{
    const YxObject zone = get(Yx_KEY_CALENDAR_FOLDER_TIME_ZONE);
    return zone.getType() == YX_TYPE_TIMEZONE ? YxTimeZone(zone) : YxTimeZone();
}

YxString YxSyncServiceCalendarInfo::toShortString(const YxSyncItemData& data, uint16_t) const
{
    return YxAppointment(data).toShortString(8, 1);
}

bool YxSyncServiceCalendarInfo::isObjectValid(const YxSyncItemData& data, uint16_t) const
{
    return YxAppointment(data).isValidObject();
}
