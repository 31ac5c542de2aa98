// The calendar calls that go straight to the store: the manual send and receive, clearing a
// folder, the appointments of a day and by summary and start, and the calendar folders.
#include "yx/api/calendar_api.h"
#include "yx/api/mail_api.h"
#include "yx/base/timezone.h"
#include "yx/records/calendar_keys.h"

#include "calendar_api_access.h"

using namespace yx::calendar_api;

namespace {

constexpr int64_t kDayMillis = 86400000;
using yx::kPartialSuccess;

// Whole seconds, milliseconds left out (rounded down, before 1970 too).
int64_t secondsOf(const YxDateTime& t)
{
    const int64_t ms = t.getMillisValue();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// The folder's appointments with that summary (exact) starting in that second.
std::vector<std::pair<YxSyncItemIdentifier*, YxAppointment>> matching(YxClientService* service,
                                                                      YxSyncFolderIdentifier* folder,
                                                                      const YxSyncItemIdentifierList& ids,
                                                                      const YxString& summary, const YxDateTime& start)
{
    std::vector<std::pair<YxSyncItemIdentifier*, YxAppointment>> found;
    for (int32_t i = 0; i < ids.size(); ++i) {
        const YxAppointment a = readAppointment(service, ids.get(i), folder, YxIntArrayMap(YxObject()));
        if (a.isNull() || !a.hasStartTime() || !a.hasSummary() || a.getSummary().isNull() || summary.isNull())
            continue;
        if (a.getSummary().text() == summary.text() && secondsOf(a.getStartTime()) == secondsOf(start))
            found.emplace_back(ids.get(i), a);
    }
    return found;
}

}  // namespace

// The same manual send and receive as the mail's, under the same lock.
YxResult YxCalendarGetUpdates(YxClientService* service) { return YxMailGetUpdates(service); }

YxResult YxCalendarClearAppointments(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kFailed;
    const YxSyncItemIdentifierList ids = database->getItemList(folder);
    YxResult result = yx::kOk;
    for (int32_t i = 0; i < ids.size(); ++i)
        if (const YxResult deleted = database->deleteItem(folder, ids.get(i)); yx::failed(deleted)) {
            if (YxLogger* log = calendarApiLog())
                log->warning("deleting appointment %08x failed. Err = %s", idHashOf(ids.get(i)),
                             getYxErrorString(deleted).c_str());
            result = kPartialSuccess;
        }
    return result;
}

YxSyncItemIdentifierList YxCalendarGetAppointmentsByDate(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                         const YxDateTime& localDate)
{
    if (YxLogger* log = calendarApiLog(); log && log->isTraceEnabled())
        log->trace("YxCalendarGetAppointmentsByDate: folderId=%08x, localDate=%ws", idHashOf(folder),
                   localDate.toString().c_str());
    const int64_t midnight =
        YxDateTimeData::millisFromComponents(localDate.getYear(), localDate.getMonth(), localDate.getDay(), 0, 0, 0, 0);
    const YxDateTime dayStart(YxTimeZone::convertCurrentTimeZoneToUTC(midnight));
    const YxDateTime dayEnd(YxTimeZone::convertCurrentTimeZoneToUTC(midnight + kDayMillis));
    const YxCondition day[] = {{YxKeyPath(static_cast<uint32_t>(Yx_KEY_CALENDAR_START_TIME)),
                                YxComparisonOperator(Yx_COMPARE_LESS), dayEnd, Yx_LOGICAL_AND},
                               {YxKeyPath(static_cast<uint32_t>(Yx_KEY_CALENDAR_END_TIME)),
                                YxComparisonOperator(Yx_COMPARE_GREATER_OR_EQUAL), dayStart, Yx_LOGICAL_NONE}};
    return YxCalendarGetAppointmentList(service, folder, Yx_KEY_CALENDAR_START_TIME, false, day);
}

YxObjectList YxCalendarGetAppointmentsBySummaryAndStartTime(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                            const YxString& summary, const YxDateTime& start)
{
    if (YxLogger* log = calendarApiLog())
        log->trace("YxCalendarGetAppointmentBySummaryAndStartTime");
    YxObjectList found;
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return found;
    for (const auto& match : matching(service, folder, database->getItemList(folder), summary, start))
        found.add(match.second);
    return found;
}

YxResult YxCalendarGetAppointmentBySummaryAndStartTime(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                       const YxString& summary, const YxDateTime& start,
                                                       YxSyncItemIdentifier** item)
{
    if (item)
        *item = nullptr;
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kFailed;
    const YxSyncItemIdentifierList ids = database->getItemList(folder);
    const auto found = matching(service, folder, ids, summary, start);
    if (found.empty())
        return yx::kNotFound;
    if (item) {
        found.front().first->addRef();
        *item = found.front().first;
    }
    return yx::kOk;
}

// ---- folders ----

YxSyncItemIdentifierList YxCalendarGetFolderList(YxClientService* service, YxSyncFolderIdentifier* parent)
{
    YxClientSyncDatabase* database = databaseOf(service);
    return database ? database->getFolderList(parent) : YxSyncItemIdentifierList();
}

YxCalendarFolder YxCalendarGetFolder(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return YxCalendarFolder(YxObject());
    YxFolder data;
    if (yx::failed(warnedCalendarFailure(database->getFolder(folder, data, YxFolder(YxObject())),
                                         "get folder failed. Err = %s")))
        return YxCalendarFolder(YxObject());
    return YxCalendarFolder(data);
}

YxResult YxCalendarAddFolder(YxClientService* service, YxCalendarFolder& folder, YxSyncFolderIdentifier* parent,
                             YxSyncFolderIdentifier** newFolder)
{
    if (newFolder)
        *newFolder = nullptr;
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    folder.setCompleteObject();
    YxSyncFolderIdentifier* made = nullptr;
    const YxResult added = database->addFolder(parent, folder, &made, nullptr);
    if (yx::succeeded(added))
        handOut(made, newFolder);
    else if (made)
        made->release();
    return added;
}

YxResult YxCalendarUpdateFolder(YxClientService* service, YxSyncFolderIdentifier* folder, const YxCalendarFolder& data)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    return warnedCalendarFailure(database->updateFolder(folder, data, nullptr, nullptr, nullptr),
                                 "update folder failed. Err = %s");
}

YxResult YxCalendarDeleteFolder(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    return warnedCalendarFailure(database->deleteFolder(folder), "delete folder failed. Err = %s");
}

YxSyncFolderIdentifier* YxCalendarGetDefaultFolderIdentifier(YxClientService* service)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return nullptr;
    YxSyncFolderIdentifier* folder = nullptr;
    if (yx::failed(warnedCalendarFailure(database->getSpecialFolderIdentifier(0, &folder),
                                         "failed to get default folder for. Err= %s")))
        return nullptr;
    return folder;
}
