// The calendar's data store on this platform: it also hears the changes made to the account's
// platform calendars, by the phone's calendar application or any other, and turns each into
// the engine change that goes to the server; a meeting made or changed there sends its
// invitation or update. The platform tells of the engine's own writes too, on a later turn:
// each write the database reports is remembered and its one echo dropped. While the engine
// writes a server's changes (forwarding off) every event is ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "yx/platform/client_calendar_sync_data_store.h"
#include "yx/platform/qxv_calendar_book.h"
#include "yx/platform/qxv_client_calendar_sync_database.h"
#include "yx/platform/qxv_record_event_listener.h"

class YxClientAccountImpl;

class YxQXVClientCalendarSyncDataStore : public YxClientCalendarSyncDataStore, public YxQXVRecordEventListener {
public:
    static constexpr int32_t kDefaultMinTimeBetweenUpdatesMs = 100;

    // None is owned. With a manager it makes the account's books (when the account is given)
    // and listens to them until destroyed.
    YxQXVClientCalendarSyncDataStore(YxQXVClientCalendarSyncDatabase* database, YxSyncDataStoreService* service,
                                     YxCalendarSyncDataStoreServices* calendar, YxQXVCalendarBookManager* manager,
                                     YxClientAccountImpl* account);
    ~YxQXVClientCalendarSyncDataStore() override;
    YxQXVClientCalendarSyncDataStore(const YxQXVClientCalendarSyncDataStore&) = delete;
    YxQXVClientCalendarSyncDataStore& operator=(const YxQXVClientCalendarSyncDataStore&) = delete;

    // The database's report of its own write: forwarded as the base's, and its echo awaited.
    YxResult onDataStoreChanged(YxClientSyncService* service, YxSyncItemIdentifier* item,
                                YxSyncFolderIdentifier* parent, YxSyncFolderIdentifier* folder, uint8_t op,
                                YxSyncItemChangeKey* key, const YxSyncItemData* data) override;
    bool isSyncRecurrenceExceptions();
    int32_t getMinTimeBetweenMultipleUpdatesMs() override;

    void onRecordAdded(Kwd::Social::RecordId id, Kwd::Social::Record& record, YxQXVKwdCalendarbook* book) override;
    void onRecordUpdated(Kwd::Social::RecordId id, Kwd::Social::Record& record, Kwd::Base::Collection::IList* list1,
                         Kwd::Base::Collection::IList* list2, YxQXVKwdCalendarbook* book) override;
    void onRecordRemoved(Kwd::Social::RecordId id, Kwd::Social::Record& record, YxQXVKwdCalendarbook* book) override;

private:
    struct OwnWrite {
        Kwd::Social::RecordId id;
        uint8_t op;
        int64_t folderId;
        uint64_t generation;  // of the folder's book when written
    };
    // Whether the event is the echo of a write of the engine's (then no longer awaited). A
    // write on a book the manager has made anew or removed since gets no echo: it is forgotten
    // rather than taken for the next change of that item.
    bool isEchoOfOwnWrite(Kwd::Social::RecordId id, uint8_t op);
    uint64_t generationOf(int64_t folderId) const;
    // The book's event as an appointment with its meeting status; false (logged) when it
    // cannot be read or converted.
    bool readChanged(Kwd::Social::RecordId id, YxQXVKwdCalendarbook* book, const char* event, YxAppointment& out);
    // Hands the change to onDataStoreChanged with the book's folder.
    void notifyChange(Kwd::Social::RecordId id, YxQXVKwdCalendarbook* book, uint8_t op, const YxSyncItemData* data);

    YxQXVClientCalendarSyncDatabase* calendarDb_;
    YxQXVCalendarBookManager* manager_;
    uint8_t accountId_;
    std::vector<OwnWrite> ownWrites_;
};
