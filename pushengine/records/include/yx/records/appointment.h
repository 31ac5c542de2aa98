// The engine's calendar item: one event with its times, texts, reminder, meeting data and
// recurrence (rule, explicit dates, deleted occurrences, changed occurrences called
// exceptions). A handle on a shared map: values set are stored by reference, not copied.
#pragma once

#include <cstdint>

#include "yx/base/timezone.h"
#include "yx/records/calendar_keys.h"
#include "yx/records/meeting_participant.h"
#include "yx/records/recurrence_rule.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_attachment.h"
#include "yx/sync/sync_item.h"
#include "yx/sync/sync_item_data.h"
#include "yx/sync/sync_service_content_info.h"

// The numbers are the calendar store's; the record keeps them as they are.
using YxAppointmentClass = uint8_t;
using YxAppointmentStatus = uint8_t;
using YxAppointmentBusyType = uint8_t;
using YxAppointmentMeetingStatus = uint8_t;
using YxCalendarFolderAccessLevel = uint8_t;

class YxAppointment : public YxSyncItemData {
public:
    static constexpr uint16_t kDataType = 101;
    static constexpr YxAppointmentBusyType kDefaultBusyType = 3;

    YxAppointment() : YxSyncItemData(YxIntArrayMap()) {}
    // Shares the other's map.
    explicit YxAppointment(const YxObject& data) : YxSyncItemData(data) {}
    YxAppointment clone() const { return YxAppointment(deepClone()); }

    YxResult setSummary(const YxString& s) { return store(Yx_KEY_CALENDAR_SUMMARY, s); }
    YxString getSummary() const { return getString(Yx_KEY_CALENDAR_SUMMARY); }
    bool hasSummary() const { return containsKey(Yx_KEY_CALENDAR_SUMMARY); }
    YxResult setDescription(const YxString& s) { return store(Yx_KEY_CALENDAR_DESCRIPTION, s); }
    YxString getDescription() const { return getString(Yx_KEY_CALENDAR_DESCRIPTION); }
    bool hasDescription() const { return containsKey(Yx_KEY_CALENDAR_DESCRIPTION); }
    // Present while the description is a leading part of a longer text.
    YxResult setDescriptionInfo(const YxPartialSyncDataInfo& i) { return store(Yx_KEY_CALENDAR_DESCRIPTION_INFO, i); }
    YxPartialSyncDataInfo getDescriptionInfo() const
    {
        return YxPartialSyncDataInfo(getIntArrayMap(Yx_KEY_CALENDAR_DESCRIPTION_INFO));
    }
    bool hasDescriptionInfo() const { return containsKey(Yx_KEY_CALENDAR_DESCRIPTION_INFO); }
    YxResult setLocation(const YxString& s) { return store(Yx_KEY_CALENDAR_LOCATION, s); }
    YxString getLocation() const { return getString(Yx_KEY_CALENDAR_LOCATION); }
    bool hasLocation() const { return containsKey(Yx_KEY_CALENDAR_LOCATION); }
    YxResult setStartTime(const YxDateTime& t) { return store(Yx_KEY_CALENDAR_START_TIME, t); }
    YxDateTime getStartTime() const { return getDateTime(Yx_KEY_CALENDAR_START_TIME); }
    bool hasStartTime() const { return containsKey(Yx_KEY_CALENDAR_START_TIME); }
    YxResult setEndTime(const YxDateTime& t) { return store(Yx_KEY_CALENDAR_END_TIME, t); }
    YxDateTime getEndTime() const { return getDateTime(Yx_KEY_CALENDAR_END_TIME); }
    bool hasEndTime() const { return containsKey(Yx_KEY_CALENDAR_END_TIME); }
    // 0 to 9.
    YxResult setPriority(uint8_t p) { return yx::sync::putShort(*this, Yx_KEY_CALENDAR_PRIORITY, p); }
    uint8_t getPriority() const { return static_cast<uint8_t>(getShort(Yx_KEY_CALENDAR_PRIORITY, 0)); }
    bool hasPriority() const { return containsKey(Yx_KEY_CALENDAR_PRIORITY); }
    YxResult setClass(YxAppointmentClass c) { return yx::sync::putInt(*this, Yx_KEY_CALENDAR_CLASS, c); }
    YxAppointmentClass getClass() const { return byte(Yx_KEY_CALENDAR_CLASS, 0); }
    bool hasClass() const { return containsKey(Yx_KEY_CALENDAR_CLASS); }
    YxResult setStatus(YxAppointmentStatus s) { return yx::sync::putInt(*this, Yx_KEY_CALENDAR_STATUS, s); }
    YxAppointmentStatus getStatus() const { return byte(Yx_KEY_CALENDAR_STATUS, 0); }
    bool hasStatus() const { return containsKey(Yx_KEY_CALENDAR_STATUS); }
    void nullifyStatus() { remove(Yx_KEY_CALENDAR_STATUS); }
    YxResult setBusyType(YxAppointmentBusyType b) { return yx::sync::putInt(*this, Yx_KEY_CALENDAR_BUSY_TYPE, b); }
    YxAppointmentBusyType getBusyType() const { return byte(Yx_KEY_CALENDAR_BUSY_TYPE, kDefaultBusyType); }
    bool hasBusyType() const { return containsKey(Yx_KEY_CALENDAR_BUSY_TYPE); }
    void nullifyBusyType() { remove(Yx_KEY_CALENDAR_BUSY_TYPE); }
    YxResult setReminder(bool on) { return yx::sync::putBoolean(*this, Yx_KEY_CALENDAR_REMINDER, on); }
    bool isReminderSet() const { return getBoolean(Yx_KEY_CALENDAR_REMINDER, false); }
    bool hasReminder() const { return containsKey(Yx_KEY_CALENDAR_REMINDER); }
    // Before the start.
    YxResult setReminderMinutes(int32_t m) { return yx::sync::putInt(*this, Yx_KEY_CALENDAR_REMINDER_MINUTES, m); }
    int32_t getReminderMinutes() const { return getInt(Yx_KEY_CALENDAR_REMINDER_MINUTES, 0); }
    bool hasReminderMinutes() const { return containsKey(Yx_KEY_CALENDAR_REMINDER_MINUTES); }
    YxResult setAllDay(bool on) { return yx::sync::putBoolean(*this, Yx_KEY_CALENDAR_ALL_DAY, on); }
    bool isAllDay() const { return getBoolean(Yx_KEY_CALENDAR_ALL_DAY, false); }
    bool hasAllDay() const { return containsKey(Yx_KEY_CALENDAR_ALL_DAY); }
    void nullifyAllDay() { remove(Yx_KEY_CALENDAR_ALL_DAY); }
    YxResult setAnniversary(bool on) { return yx::sync::putBoolean(*this, Yx_KEY_CALENDAR_ANNIVERSARY, on); }
    bool isAnniversary() const { return getBoolean(Yx_KEY_CALENDAR_ANNIVERSARY, false); }
    bool hasAnniversary() const { return containsKey(Yx_KEY_CALENDAR_ANNIVERSARY); }
    YxResult setOrganizer(const YxMeetingParticipant& p) { return store(Yx_KEY_CALENDAR_ORGANIZER, p); }
    YxMeetingParticipant getOrganizer() const
    {
        return YxMeetingParticipant(getIntArrayMap(Yx_KEY_CALENDAR_ORGANIZER));
    }
    bool hasOrganizer() const { return containsKey(Yx_KEY_CALENDAR_ORGANIZER); }
    YxResult setGlobalMeetingId(const YxBlob& id) { return store(Yx_KEY_CALENDAR_GLOBAL_MEETING_ID, id); }
    YxBlob getGlobalMeetingId() const { return getBlob(Yx_KEY_CALENDAR_GLOBAL_MEETING_ID); }
    bool hasGlobalMeetingId() const { return containsKey(Yx_KEY_CALENDAR_GLOBAL_MEETING_ID); }
    // 0 to 6.
    YxResult setMeetingStatus(YxAppointmentMeetingStatus s)
    {
        return yx::sync::putInt(*this, Yx_KEY_CALENDAR_MEETING_STATUS, s);
    }
    YxAppointmentMeetingStatus getMeetingStatus() const { return byte(Yx_KEY_CALENDAR_MEETING_STATUS, 0); }
    bool hasMeetingStatus() const { return containsKey(Yx_KEY_CALENDAR_MEETING_STATUS); }
    YxResult setCriticalTime(const YxDateTime& t) { return store(Yx_KEY_CALENDAR_CRITICAL_TIME, t); }
    YxDateTime getCriticalTime() const { return getDateTime(Yx_KEY_CALENDAR_CRITICAL_TIME); }
    bool hasCriticalTime() const { return containsKey(Yx_KEY_CALENDAR_CRITICAL_TIME); }
    // On an exception or an occurrence: the start of the occurrence it stands for.
    YxResult setRecurrenceId(const YxDateTime& t) { return store(Yx_KEY_CALENDAR_RECURRENCE_ID, t); }
    YxDateTime getRecurrenceId() const { return getDateTime(Yx_KEY_CALENDAR_RECURRENCE_ID); }
    bool hasRecurrenceId() const { return containsKey(Yx_KEY_CALENDAR_RECURRENCE_ID); }
    YxResult setRecurrenceRule(const YxRecurrenceRule& r) { return store(Yx_KEY_CALENDAR_RECURRENCE_RULE, r); }
    YxRecurrenceRule getRecurrenceRule() const
    {
        return YxRecurrenceRule(getIntArrayMap(Yx_KEY_CALENDAR_RECURRENCE_RULE));
    }
    bool hasRecurrenceRule() const { return containsKey(Yx_KEY_CALENDAR_RECURRENCE_RULE); }
    YxResult setTimeZone(const YxTimeZone& z) { return store(Yx_KEY_CALENDAR_TIME_ZONE, z); }
    YxTimeZone getTimeZone() const;
    bool hasTimeZone() const { return containsKey(Yx_KEY_CALENDAR_TIME_ZONE); }
    YxResult setRecurring(bool on) { return yx::sync::putBoolean(*this, Yx_KEY_CALENDAR_RECURRING, on); }
    bool isRecurring() const { return getBoolean(Yx_KEY_CALENDAR_RECURRING, false); }
    bool hasRecurring() const { return containsKey(Yx_KEY_CALENDAR_RECURRING); }
    YxResult setDateTimeStamp(const YxDateTime& t) { return store(Yx_KEY_CALENDAR_DATE_TIME_STAMP, t); }
    YxDateTime getDateTimeStamp() const { return getDateTime(Yx_KEY_CALENDAR_DATE_TIME_STAMP); }
    bool hasDateTimeStamp() const { return containsKey(Yx_KEY_CALENDAR_DATE_TIME_STAMP); }
    YxResult setCalendarColor(const YxString& s) { return store(Yx_KEY_CALENDAR_COLOR_ID, s); }
    YxString getCalendarColor() const { return getString(Yx_KEY_CALENDAR_COLOR_ID); }
    bool hasCalendarColor() const { return containsKey(Yx_KEY_CALENDAR_COLOR_ID); }

    // Categories, kept ascending by code point; equal ones stay side by side.
    void clearCategories() { clearList(Yx_KEY_CALENDAR_CATEGORIES); }
    YxResult addCategory(const YxString& category);
    uint32_t getNumberOfCategories() const { return getList(Yx_KEY_CALENDAR_CATEGORIES).getSize(); }
    YxString getCategory(uint32_t index) const { return YxString(elementAt(Yx_KEY_CALENDAR_CATEGORIES, index)); }
    bool hasCategories() const { return containsKey(Yx_KEY_CALENDAR_CATEGORIES); }

    // Attendees, in the order they came.
    void clearAttendees() { clearList(Yx_KEY_CALENDAR_ATTENDEES); }
    // The key stays, with a null value.
    void nullifyAttendees() { YxIntArrayMap::put(Yx_KEY_CALENDAR_ATTENDEES, YxObject()); }
    YxResult addAttendee(const YxMeetingParticipant& p);
    // The first attendee with the same e-mail address ignoring case takes p's values; else p
    // is appended.
    YxResult updateAttendee(const YxMeetingParticipant& p);
    // Equal participants index by index; both lists missing counts as the same.
    bool hasSameAttendees(const YxAppointment& other) const;
    uint32_t getNumberOfAttendees() const { return getAttendees().getSize(); }
    YxMeetingParticipant getAttendee(uint32_t index) const
    {
        return YxMeetingParticipant(elementAt(Yx_KEY_CALENDAR_ATTENDEES, index));
    }
    YxObjectList getAttendees() const { return getList(Yx_KEY_CALENDAR_ATTENDEES); }
    YxResult setAttendees(const YxObjectList& list) { return store(Yx_KEY_CALENDAR_ATTENDEES, list); }
    bool hasAttendees() const { return containsKey(Yx_KEY_CALENDAR_ATTENDEES); }
    YxResult setAttendeeInfo(const YxPartialSyncListInfo& i) { return store(Yx_KEY_CALENDAR_ATTENDEE_INFO, i); }
    YxPartialSyncListInfo getAttendeeInfo() const
    {
        return YxPartialSyncListInfo(getIntArrayMap(Yx_KEY_CALENDAR_ATTENDEE_INFO));
    }
    bool hasAttendeeInfo() const { return containsKey(Yx_KEY_CALENDAR_ATTENDEE_INFO); }
    // Keeps the first `keep` attendees and records the full count, start index 0.
    YxResult cropAttendeeList(uint32_t keep);

    // Explicit occurrence dates and deleted occurrences: ascending, without duplicates,
    // matched to the millisecond.
    YxResult addRecurrenceDate(const YxDateTime& t) { return addDate(Yx_KEY_CALENDAR_RECURRENCE_DATES, t); }
    uint32_t getNumberOfRecurrenceDates() const { return getList(Yx_KEY_CALENDAR_RECURRENCE_DATES).getSize(); }
    YxDateTime getRecurrenceDate(uint32_t index) const
    {
        return YxDateTime(elementAt(Yx_KEY_CALENDAR_RECURRENCE_DATES, index));
    }
    bool hasRecurrenceDates() const { return containsKey(Yx_KEY_CALENDAR_RECURRENCE_DATES); }
    void removeRecurrenceDates() { remove(Yx_KEY_CALENDAR_RECURRENCE_DATES); }
    YxResult addDeletedOccurrence(const YxDateTime& t) { return addDate(Yx_KEY_CALENDAR_DELETED_OCCURRENCES, t); }
    uint32_t getNumberOfDeletedOccurrences() const { return getList(Yx_KEY_CALENDAR_DELETED_OCCURRENCES).getSize(); }
    YxDateTime getDeletedOccurrence(uint32_t index) const
    {
        return YxDateTime(elementAt(Yx_KEY_CALENDAR_DELETED_OCCURRENCES, index));
    }
    // "Not found" when it is not in the list.
    YxResult removeDeletedOccurrence(const YxDateTime& t);
    bool isOccurrenceDeleted(const YxDateTime& t) const;
    bool hasDeletedOccurrences() const { return containsKey(Yx_KEY_CALENDAR_DELETED_OCCURRENCES); }
    void removeDeletedOccurrences() { remove(Yx_KEY_CALENDAR_DELETED_OCCURRENCES); }

    // Exceptions, ascending by recurrence id.
    void clearExceptions() { clearList(Yx_KEY_CALENDAR_EXCEPTIONS); }
    YxResult addException(const YxAppointment& e);
    uint32_t getNumberOfExceptions() const { return getList(Yx_KEY_CALENDAR_EXCEPTIONS).getSize(); }
    YxAppointment getException(uint32_t index) const
    {
        return YxAppointment(elementAt(Yx_KEY_CALENDAR_EXCEPTIONS, index));
    }
    // A null appointment when none stands for that occurrence.
    YxAppointment getException(const YxDateTime& recurrenceId) const;
    YxResult deleteException(const YxDateTime& recurrenceId);
    // The stored exception with e's recurrence id takes e as an update; else e is inserted.
    YxResult updateException(const YxAppointment& e);
    bool hasExceptions() const { return containsKey(Yx_KEY_CALENDAR_EXCEPTIONS); }
    void removeExceptions() { remove(Yx_KEY_CALENDAR_EXCEPTIONS); }

    // "Invalid state" without a start.
    YxResult setDuration(int32_t minutes);
    // Whole minutes, 0 without both times or when the end is before the start.
    int32_t getDuration() const;
    bool hasDuration() const { return hasStartTime() && hasEndTime(); }

    // By recurrence id when both have one, else as maps.
    int32_t compare(const YxObject& other) const;
    bool equals(const YxObject& other) const { return compare(other) == 0; }
    // The appointment of one occurrence: its exception when there is one, else a copy of this
    // one moved to `start` without the series' own keys. Null when not recurring.
    YxAppointment getRecurrenceInstance(const YxDateTime& start) const;
    bool isDuplicate(const YxAppointment& other) const;
    // For logs: the summary masked between its first `head` and last `tail` characters.
    YxString toShortString(uint32_t head, uint32_t tail) const;
    YxString toShortString() const override { return toShortString(8, 1); }
    static YxString toShortString(const YxSyncItem& item);

    YxResult applyAdds(const YxSyncItemData& update) override;
    YxResult applyUpdates(const YxSyncItemData& update) override;
    YxResult applyDeletes(const YxSyncItemData& update) override;
    bool isValidObject() const override;

private:
    uint8_t byte(int32_t key, uint8_t fallback) const { return static_cast<uint8_t>(getInt(key, fallback)); }
    YxResult store(int32_t key, const YxObject& value) { return yx::sync::putValue(*this, key, value); }
    YxObject elementAt(int32_t key, uint32_t index) const;
    // The stored list, made and stored when the key is absent; null when memory ran out.
    YxObjectList listToAddTo(int32_t key);
    void clearList(int32_t key);
    YxResult addDate(int32_t key, const YxDateTime& t);
    // The sorted position of the exception for `probe`'s recurrence id in `list`.
    uint32_t exceptionIndexFor(const YxObjectList& list, const YxAppointment& probe) const;
    // The index of the exception for that occurrence, -1 when there is none.
    int64_t findException(const YxDateTime& recurrenceId) const;
    bool isValidObject(bool exceptionsAllowed) const;
    void applyDescription(const YxSyncItemData& update);
    void applyListUpdate(int32_t key, const YxObject& value, bool complete);
};

// The folder of a calendar account, with its access level and display settings.
class YxCalendarFolder : public YxFolder {
public:
    YxCalendarFolder() : YxFolder(YxIntArrayMap()) {}
    explicit YxCalendarFolder(const YxObject& data) : YxFolder(data) {}

    // The calendar service's numbers, read as 8 bits.
    YxResult setAccessLevel(YxCalendarFolderAccessLevel l)
    {
        return yx::sync::putInt(*this, Yx_KEY_CALENDAR_FOLDER_ACCESS_LEVEL, l);
    }
    YxCalendarFolderAccessLevel getAccessLevel() const
    {
        return static_cast<YxCalendarFolderAccessLevel>(getInt(Yx_KEY_CALENDAR_FOLDER_ACCESS_LEVEL, 0));
    }
    bool hasAccessLevel() const { return containsKey(Yx_KEY_CALENDAR_FOLDER_ACCESS_LEVEL); }
    YxResult setHidden(bool on) { return yx::sync::putBoolean(*this, Yx_KEY_CALENDAR_FOLDER_HIDDEN, on); }
    bool isHidden() const { return getBoolean(Yx_KEY_CALENDAR_FOLDER_HIDDEN, false); }
    bool hasHidden() const { return containsKey(Yx_KEY_CALENDAR_FOLDER_HIDDEN); }
    YxResult setSelected(bool on) { return yx::sync::putBoolean(*this, Yx_KEY_CALENDAR_FOLDER_SELECTED, on); }
    bool isSelected() const { return getBoolean(Yx_KEY_CALENDAR_FOLDER_SELECTED, false); }
    bool hasSelected() const { return containsKey(Yx_KEY_CALENDAR_FOLDER_SELECTED); }
    YxResult setCanEdit(bool on) { return yx::sync::putBoolean(*this, Yx_KEY_CALENDAR_FOLDER_CAN_EDIT, on); }
    bool isCanEdit() const { return getBoolean(Yx_KEY_CALENDAR_FOLDER_CAN_EDIT, false); }
    bool hasCanEdit() const { return containsKey(Yx_KEY_CALENDAR_FOLDER_CAN_EDIT); }
    YxResult setDefaultFolder(bool on) { return yx::sync::putBoolean(*this, Yx_KEY_CALENDAR_FOLDER_IS_DEFAULT, on); }
    bool isDefaultFolder() const { return getBoolean(Yx_KEY_CALENDAR_FOLDER_IS_DEFAULT, false); }
    bool hasDefaultFolder() const { return containsKey(Yx_KEY_CALENDAR_FOLDER_IS_DEFAULT); }
    YxResult setSummary(const YxString& s) { return yx::sync::putValue(*this, Yx_KEY_CALENDAR_FOLDER_SUMMARY, s); }
    YxString getSummary() const { return getString(Yx_KEY_CALENDAR_FOLDER_SUMMARY); }
    bool hasSummary() const { return containsKey(Yx_KEY_CALENDAR_FOLDER_SUMMARY); }
    YxResult setLocation(const YxString& s) { return yx::sync::putValue(*this, Yx_KEY_CALENDAR_FOLDER_LOCATION, s); }
    YxString getLocation() const { return getString(Yx_KEY_CALENDAR_FOLDER_LOCATION); }
    bool hasLocation() const { return containsKey(Yx_KEY_CALENDAR_FOLDER_LOCATION); }
    YxResult setTimeZone(const YxTimeZone& z) { return yx::sync::putValue(*this, Yx_KEY_CALENDAR_FOLDER_TIME_ZONE, z); }
    YxTimeZone getTimeZone() const;
    bool hasTimeZone() const { return containsKey(Yx_KEY_CALENDAR_FOLDER_TIME_ZONE); }
    YxResult setColor(const YxString& s) { return yx::sync::putValue(*this, Yx_KEY_CALENDAR_FOLDER_COLOR_ID, s); }
    YxString getColor() const { return getString(Yx_KEY_CALENDAR_FOLDER_COLOR_ID); }
    bool hasColor() const { return containsKey(Yx_KEY_CALENDAR_FOLDER_COLOR_ID); }
};

// The calendar content (257) as the sync service sees it.
class YxSyncServiceCalendarInfo : public YxSyncServiceContentInfo {
public:
    static constexpr uint16_t kContentId = 257;

    uint16_t getContentId() const override { return kContentId; }
    YxString toShortString(const YxSyncItemData& data, uint16_t dataType) const override;
    bool isObjectValid(const YxSyncItemData& data, uint16_t dataType) const override;
};
