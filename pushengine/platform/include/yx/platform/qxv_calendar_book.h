// The platform calendars of the synchronised calendar folders: one book per account folder,
// found or made by the manager, which remembers in its folder database which platform
// calendar belongs to which folder. Logs on "kwd.cal".
#pragma once

#include <cstdint>

#include "kwd/social/calendarbook.h"
#include "yx/base/containers.h"
#include "yx/platform/qxv_record_event_listener.h"
#include "yx/records/appointment.h"

class YxClientAccountImpl;
class YxCommonSyncDatabaseContext;
class YxSimpleDb;

// The engine's handle on one platform calendar; forwards its events' changes.
class YxQXVCalendarBook : public Kwd::Social::IRecordEventListener {
public:
    static constexpr int32_t kNoCalendar = -1;

    // Folder 0 is an account's primary calendar. No platform object yet.
    YxQXVCalendarBook(int32_t accountId, int64_t folderId, int32_t calendarId);
    ~YxQXVCalendarBook() override;
    YxQXVCalendarBook(const YxQXVCalendarBook&) = delete;
    YxQXVCalendarBook& operator=(const YxQXVCalendarBook&) = delete;

    // "Failed" without a calendar id.
    YxResult initialize();
    YxResult updateCalendarName(const YxString& name);
    // Empty without a platform book.
    YxString getCalendarName() const;
    // The previous one.
    YxQXVRecordEventListener* setRecordEventListener(YxQXVRecordEventListener* listener);
    void OnRecordChangedN(Kwd::Social::RecordChangeType eventType, Kwd::Social::RecordType recordType,
                          Kwd::Social::Record& record, Kwd::Base::Collection::IList* list1,
                          Kwd::Base::Collection::IList* list2) override;

    int32_t getAccountId() const { return accountId_; }
    int64_t getFolderId() const { return folderId_; }
    // Its manager finds it under that folder from now on: the same calendar, another key.
    void setFolderId(int64_t folderId) { folderId_ = folderId; }
    int32_t getCalendarId() const { return calendarId_; }
    YxQXVKwdCalendarbook* getKwdCalendarBook() const { return book_; }
    // The platform object held: a number never handed out before each time initialize makes
    // one, 0 without. What was started on an earlier object is told apart by it, even where
    // the new object sits at the old one's address.
    uint64_t getPlatformGeneration() const { return generation_; }

private:
    int32_t accountId_;
    int64_t folderId_;
    int32_t calendarId_;
    YxQXVKwdCalendarbook* book_ = nullptr;
    uint64_t generation_ = 0;
    YxQXVRecordEventListener* listener_ = nullptr;
};

// The folder database's keys, beside the calendar folder's own name and default flag.
enum YxQXVCalendarFolderKey : int32_t {
    Yx_KEY_CAL_FOLDER_DB_FOLDER_ID = 0x1078C8,
    Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID = 0x1078C9,
    Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID = 0x1078CA,
    Yx_KEY_CAL_FOLDER_DB_IN_USE = 0x1078CB,
};

class YxQXVCalendarBookManager {
public:
    static constexpr uint16_t kCalendarService = 257;
    // The calendar service's setting that lists what it supports ("folders": several calendars).
    static constexpr uint32_t kCapabilitiesSetting = 8;

    explicit YxQXVCalendarBookManager(YxCommonSyncDatabaseContext* context);
    virtual ~YxQXVCalendarBookManager();
    YxQXVCalendarBookManager(const YxQXVCalendarBookManager&) = delete;
    YxQXVCalendarBookManager& operator=(const YxQXVCalendarBookManager&) = delete;

    YxResult initialize();
    // Over that folder database, owned from here on.
    YxResult initialize(YxSimpleDb* folderDb);
    // The new platform calendar's id, -1 when it could not be made.
    int32_t createCalendarId(const YxString& ispName, const YxString& userName, const YxString& calendarName);
    // The books of the account's folders, not initialised (initCalendarBooks follows).
    YxResult createCalendarBooks(YxClientAccountImpl* account);
    // The account folder's book, made (not initialised) when there is none.
    YxQXVCalendarBook* createCalendarBook(int32_t accountId, int64_t folderId, int32_t calendarId);
    YxQXVCalendarBook* getCalendarBook(int32_t accountId, int64_t folderId) const;
    YxQXVKwdCalendarbook* getKwdCalendarBook(int32_t accountId, int64_t folderId) const;
    // The platform generation of that folder's book; 0 without one.
    uint64_t getPlatformGeneration(int32_t accountId, int64_t folderId) const;
    // 0 when no book has that calendar.
    int64_t getFolderIdByCalendarId(int32_t calendarId) const;
    // The first failure.
    YxResult initCalendarBooks(int32_t accountId);
    // Null clears it.
    void setCalendarBookListener(int32_t accountId, YxQXVRecordEventListener* listener);
    YxResult updateCalendarBook(int32_t accountId, int64_t folderId, const YxString& name);
    // Deletes the platform calendar too; the folder records stay. 0 when there is no such book.
    YxResult removeCalendarBook(int32_t accountId, int64_t folderId);
    // The engine's book goes, the platform calendar and its events stay. 0 when there is none.
    YxResult forgetCalendarBook(int32_t accountId, int64_t folderId);
    YxResult removeCalendarBooks(int32_t accountId);

    YxSimpleDb* getFolderDb() const { return folderDb_; }
    // Whether the account's calendar mediator lists "folders".
    bool supportsSeveralCalendars(YxClientAccountImpl* account) const;

private:
    void removeBookAt(int32_t index, bool deleteCalendar);
    YxResult dropCalendarBook(int32_t accountId, int64_t folderId, bool deleteCalendar);
    YxResult createPrimaryCalendar(YxClientAccountImpl* account);

    YxCommonSyncDatabaseContext* context_;
    YxSimpleDb* folderDb_ = nullptr;
    Kwd::Social::CalendarbookManager manager_;
    YxDynamicArray<YxQXVCalendarBook> books_;
};
