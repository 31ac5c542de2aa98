// The adapter "Calendar": an application reads and shapes an account's calendar through the
// calendar device API (folders and their sync flags, appointments whole or as summaries,
// single occurrences of a series with the meeting notices that go with a change) and counts
// each local day's appointments of a range. Every command but Reload and GetUpdates answers at
// once; the calendar store's changes reach the clients as "DataChange" events.
#pragma once

#include <cstdint>
#include <vector>

#include "yx/base/datetime.h"
#include "yx/ipc/server_adapter.h"
#include "yx/transport/transport_ids.h"

class YxObjectList;

extern const YxIPCFunctionDesc g_calendarFunctionDefs[26];

class YxDeviceIPCCalendarAdapter : public YxDeviceIPCServerAdapter {
public:
    static constexpr uint16_t kContentId = Yx_CONTENT_ID_CALENDAR;
    // The calendar service's get-updates task.
    static constexpr uint32_t kGetUpdatesTaskType = 505;
    // The service setting that holds the folder sync mode; folder sync flags exist in mode 1.
    static constexpr uint32_t kSyncModeSetting = 6;
    static constexpr int32_t kPerFolderSyncMode = 1;
    static constexpr int64_t kDayMillis = 86400000;

    explicit YxDeviceIPCCalendarAdapter(YxClientContext* context);
    ~YxDeviceIPCCalendarAdapter() override;

    bool isAdapterForContentId(uint16_t contentId) override { return contentId == kContentId; }
    YxObject getDataStoreNotificationData(int32_t, const YxObject& itemData) override { return itemData; }

    // The local dates from that of `start` to that of `end`, both counted (at least one).
    static uint64_t dayCount(const YxDateTime& start, const YxDateTime& end);
    // The appointments of each local date of that range, on every date each one touches; an
    // all-day appointment counts on its first date only, and one without a start or an end
    // not at all.
    static std::vector<int32_t> countDayEvents(const YxObjectList& summaries, const YxDateTime& start,
                                               const YxDateTime& end);

    // The handlers' view of a request's arguments, numbered as the command without "Ex" has
    // them: an Ex twin's folder id (its second argument) stands apart. A missing one is null.
    class Args {
    public:
        Args(const YxObjectList& list, bool withFolder) : list_(list), withFolder_(withFolder) {}
        YxObject operator[](uint32_t index) const { return at(index == 0 || !withFolder_ ? index : index + 1); }
        YxObject folderId() const { return withFolder_ ? at(1) : YxObject(); }

    private:
        YxObject at(uint32_t index) const;
        const YxObjectList& list_;
        bool withFolder_;
    };

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override;

private:
    using Handler = YxError (YxDeviceIPCCalendarAdapter::*)(const Args& args, YxObject& result);
    struct Route {
        const char16_t* name;
        Handler handler;
        bool withFolder;
    };
    static const Route kRoutes[26];

    // ---- tasks ----
    YxError handleReload(const Args& args, YxObject& result);
    YxError handleGetUpdates(const Args& args, YxObject& result);

    // ---- folders ----
    YxError handleGetFolderList(const Args& args, YxObject& result);
    YxError handleGetFolder(const Args& args, YxObject& result);
    YxError handleGetFolderSummaries(const Args& args, YxObject& result);
    YxError handleCreateFolder(const Args& args, YxObject& result);
    YxError handleDeleteFolder(const Args& args, YxObject& result);
    YxError handleUpdateFolder(const Args& args, YxObject& result);
    YxError handleGetFolderSyncFlag(const Args& args, YxObject& result);
    YxError handleSetFolderSyncFlag(const Args& args, YxObject& result);
    // The error that forbids folder sync flags under the account's sync mode, else none.
    YxError folderSyncModeRefusal(const YxObject& accountId);

    // ---- appointments (each also serves its Ex twin) ----
    YxError handleGetAppointmentList(const Args& args, YxObject& result);
    YxError handleGetAppointmentSummaries(const Args& args, YxObject& result);
    YxError handleGetAppointmentSummariesByDate(const Args& args, YxObject& result);
    YxError handleGetAppointment(const Args& args, YxObject& result);
    YxError handleCreateAppointment(const Args& args, YxObject& result);
    YxError handleDeleteAppointment(const Args& args, YxObject& result);
    YxError handleUpdateAppointment(const Args& args, YxObject& result);
    YxError handleGetDayEventCounts(const Args& args, YxObject& result);
};
