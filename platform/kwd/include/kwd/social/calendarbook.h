#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "kwd/base/byte_buffer.h"
#include "kwd/base/date_time.h"
#include "kwd/locales/time_zone.h"
#include "kwd/social/record.h"
#include "kwd/social/recurrence.h"

namespace Kwd::Social {

using CalendarbookId = long long;

enum AttendeeRole {
    ATTENDEE_ROLE_ATTENDEE = 0,
    ATTENDEE_ROLE_REQUIRED_ATTENDEE = 1,
    ATTENDEE_ROLE_ORGANIZER = 2,
};

enum AttendeeStatus {
    ATTENDEE_STATUS_NONE = 0,
    ATTENDEE_STATUS_NOT_RESPONDED = 1,
    ATTENDEE_STATUS_ACCEPTED = 2,
    ATTENDEE_STATUS_DECLINED = 3,
    ATTENDEE_STATUS_TENTATIVE = 4,
};

class Attendee : public Base::Object {
public:
    // E_INVALID_ARG for an empty address.
    result SetEmail(const Base::String& email);
    result SetName(const Base::String& name);
    result SetRole(AttendeeRole role);
    result SetStatus(AttendeeStatus status);
    Base::String GetEmail() const { return email_; }
    Base::String GetName() const { return name_; }
    AttendeeRole GetRole() const { return role_; }
    AttendeeStatus GetStatus() const { return status_; }

private:
    Base::String email_;
    Base::String name_;
    AttendeeRole role_ = ATTENDEE_ROLE_ATTENDEE;
    AttendeeStatus status_ = ATTENDEE_STATUS_NONE;
};

// The kinds of a series' exceptions: occurrences left out, occurrences changed.
enum RecurrenceExceptionType {
    EXCEPTION_TYPE_EXDATE = 1,
    EXCEPTION_TYPE_CHANGE = 2,
};

// A calendar event. Times are UTC instants; the zone says where they were meant. Status,
// sensitivity, busy status and priority are small numbers of the calendar's own (0 to 3,
// 0 to 2, 0 to 3 and 0 to 2).
class CalEvent : public Record {
public:
    CalEvent();
    RecordType GetRecordType() const override { return RECORD_TYPE_EVENT; }

    // E_INVALID_ARG for an end before the start.
    result SetStartAndEndTime(const Base::DateTime& start, const Base::DateTime& end);
    Base::DateTime GetStartTime() const { return start_; }
    Base::DateTime GetEndTime() const { return end_; }
    void SetAllDayEvent(bool allDay) { allDay_ = allDay; }
    bool IsAllDayEvent() const { return allDay_; }
    result SetSubject(const Base::String& subject);
    result SetLocation(const Base::String& location);
    result SetDescription(const Base::String& description);
    Base::String GetSubject() const { return subject_; }
    Base::String GetLocation() const { return location_; }
    Base::String GetDescription() const { return description_; }
    result SetTimeZone(const Locales::TimeZone& timeZone);
    Locales::TimeZone GetTimeZone() const { return zone_; }
    // Minutes before the start (0 to 40320; E_INVALID_ARG otherwise), or none.
    result SetReminder(std::optional<int> minutesBefore);
    std::optional<int> GetReminder() const { return reminder_; }
    // E_INVALID_ARG for a value out of its range.
    result SetStatus(int status);
    result SetSensitivity(int sensitivity);
    result SetBusyStatus(int busyStatus);
    result SetPriority(int priority);
    int GetStatus() const { return status_; }
    int GetSensitivity() const { return sensitivity_; }
    int GetBusyStatus() const { return busy_; }
    int GetPriority() const { return priority_; }
    // When the event was last stamped (by its organiser's calendar, say); the least date
    // until set.
    result SetTimeStamp(const Base::DateTime& timeStamp);
    Base::DateTime GetTimeStamp() const { return timeStamp_; }
    // The event's global id; null (last result E_OBJ_NOT_FOUND) when it has none.
    result SetUID(const Base::ByteBuffer* uid);
    Base::ByteBuffer* GetUIDN() const;

    // Makes the event a series, or (null) a single event again, which also forgets the
    // occurrences left out. E_INVALID_STATE on an instance.
    result SetRecurrence(const Recurrence* pRecurrence);
    // Null when the event does not repeat.
    const Recurrence* GetRecurrence() const { return recurrence_ ? &*recurrence_ : nullptr; }
    // Leaves the occurrence starting at `date` out of the series (and forgets its change, if
    // it had one). E_INVALID_STATE when the
    // event does not repeat, E_INVALID_ARG for a date before the start or past the end date.
    result RemoveRecurrenceException(const Base::DateTime& date);
    // Keeps a changed occurrence (an instance GetInstanceN gave, then changed) in place of
    // the one it stands for. E_INVALID_STATE when the event does not repeat, E_INVALID_ARG
    // for an event that is no instance, E_OBJ_NOT_FOUND for an occurrence the series has not.
    result AddRecurrenceException(const CalEvent& instance);
    // The starts of the occurrences left out (EXCEPTION_TYPE_EXDATE) or changed
    // (EXCEPTION_TYPE_CHANGE), as Base::DateTime in ascending order; null with E_INVALID_ARG
    // for another type.
    Base::Collection::IList* GetRecurrenceExceptionsN(int type) const;
    // The occurrence of the series starting at `date`: its changed form when it has one, else
    // the event moved there; with the record id of the series. Null with E_INVALID_STATE when
    // the event does not repeat, E_OBJ_NOT_FOUND for a date before the start, past the end
    // date, or left out.
    CalEvent* GetInstanceN(const Base::DateTime& date) const;
    // An occurrence GetInstanceN gave; a calendar keeps series, not occurrences.
    bool IsInstance() const { return recurrenceId_.has_value(); }
    // The start of the occurrence an instance stands for.
    Base::DateTime GetRecurrenceId() const { return recurrenceId_.value_or(start_); }

    result AddAttendee(const Attendee& attendee);
    // E_OBJ_NOT_FOUND when no attendee has that address.
    result RemoveAttendee(const Attendee& attendee);
    // A list of Attendee the caller deletes with its items.
    Base::Collection::IList* GetAllAttendeesN() const;

private:
    friend class EventRows;
    Base::DateTime start_;
    Base::DateTime end_;
    bool allDay_ = false;
    Base::String subject_;
    Base::String location_;
    Base::String description_;
    Locales::TimeZone zone_;
    std::optional<int> reminder_;
    int status_ = 0;
    int sensitivity_ = 0;
    int busy_ = 0;
    int priority_ = 1;
    std::optional<std::string> uid_;
    Base::DateTime timeStamp_;
    std::vector<Attendee> attendees_;
    std::optional<Recurrence> recurrence_;
    std::vector<long long> leftOut_;                                // ticks, ascending
    std::map<long long, std::shared_ptr<const CalEvent>> changed_;  // by their occurrence's start
    std::optional<Base::DateTime> recurrenceId_;
};

// The device's calendars, kept with the address books in the device's "social.db".
class CalendarbookManager : public Base::Object {
public:
    result Construct();
    // The new calendar's id; -1 with the last result E_INVALID_ARG for an empty name.
    CalendarbookId CreateCalendarbook(const Base::String& ispName, const Base::String& userName,
                                      const Base::String& name);
    // With its events; E_OBJ_NOT_FOUND for no such calendar.
    result DeleteCalendarbook(CalendarbookId id);

private:
    bool constructed_ = false;
};

// One calendar. Every change, whoever makes it, reaches the listeners of the calendar.
class Calendarbook : public Base::Object {
public:
    Calendarbook();
    ~Calendarbook() override;
    Calendarbook(const Calendarbook&) = delete;
    Calendarbook& operator=(const Calendarbook&) = delete;

    // E_OBJ_NOT_FOUND for no such calendar; with a listener, E_INVALID_STATE on a thread
    // without a loop.
    result Construct(CalendarbookId id, IRecordEventListener* pListener = nullptr);
    CalendarbookId GetId() const { return id_; }
    Base::String GetName() const;
    result UpdateName(const Base::String& name);

    // Keeps the event and gives it its record id; E_INVALID_ARG for one already kept or an
    // instance.
    result AddEvent(CalEvent& event);
    // E_OBJ_NOT_FOUND (0xA00009C5) for a record id the calendar has not: never another record.
    // E_INVALID_ARG for an instance, which would overwrite its series.
    result UpdateEvent(const CalEvent& event);
    result RemoveEvent(RecordId eventId);
    // Null with the last result E_OBJ_NOT_FOUND for a record id the calendar has not.
    CalEvent* GetEventN(RecordId eventId) const;
    // The ids of the calendar's events (as Base::LongLong), in the order they were added.
    Base::Collection::IList* GetEventIdsN() const;
    // Removes every event on a later turn, then tells `listener` how many went and the
    // calendar's listeners that it changed as a whole.
    result RemoveAllEvents(IRecordClearResultListener& listener);

private:
    bool Ready() const { return alive_ != nullptr; }

    CalendarbookId id_ = -1;
    IRecordEventListener* listener_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace Kwd::Social
