// The Calendar adapter's table and dispatch, its two tasks and the folder commands.
#include "yx/ipc/calendar_adapter.h"

#include <cstdio>

#include "calendar_adapter_access.h"
#include "yx/accounts/client_task.h"
#include "yx/api/calendar_api.h"
#include "yx/api/settings_api.h"
#include "yx/base/scalars.h"
#include "yx/records/appointment.h"
#include "yx/records/calendar_keys.h"

using namespace yx::ipc::calendar;
using namespace yx::ipc::slots;
using yx::ipc::describe;

namespace {
// An argument that must be a date-time.
constexpr YxIPCParamDesc kDate{YX_TYPE_DATETIME, 0};
// What a folder made by a client may be: the owner's full access.
constexpr YxCalendarFolderAccessLevel kNewFolderAccessLevel = 6;
}  // namespace

const YxIPCFunctionDesc g_calendarFunctionDefs[26] = {
    describe(u"Reload", kShort),
    describe(u"GetUpdates", kShort),
    describe(u"GetFolderList", kShort, kTextOrNull),
    describe(u"GetFolder", kShort, kText),
    describe(u"GetFolderSummaries", kShort, kList, kMapOrNull),
    describe(u"CreateFolder", kShort, kTextOrNull, kMap),
    describe(u"DeleteFolder", kShort, kText),
    describe(u"UpdateFolder", kShort, kText, kMap),
    describe(u"GetFolderSyncFlag", kShort, kText),
    describe(u"SetFolderSyncFlag", kShort, kText, kBool),
    describe(u"GetAppointmentList", kShort),
    describe(u"GetAppointmentSummaries", kShort, kList, kMapOrNull),
    describe(u"GetAppointmentSummariesByDate", kShort, kDate, kDate, kMapOrNull),
    describe(u"GetAppointment", kShort, kText, kDateOrNull, kMapOrNull),
    describe(u"CreateAppointment", kShort, kMap, kBoolOrNull, kMapOrNull),
    describe(u"DeleteAppointment", kShort, kText, kDateOrNull, kIntOrNull, kMapOrNull),
    describe(u"UpdateAppointment", kShort, kText, kDateOrNull, kMap, kBoolOrNull, kIntOrNull, kMapOrNull),
    describe(u"GetDayEventCounts", kShort, kDate, kDate),
    describe(u"GetAppointmentListEx", kShort, kText),
    describe(u"GetAppointmentSummariesEx", kShort, kText, kList, kMapOrNull),
    describe(u"GetAppointmentSummariesByDateEx", kShort, kText, kDate, kDate, kMapOrNull),
    describe(u"GetAppointmentEx", kShort, kText, kText, kDateOrNull, kMapOrNull),
    describe(u"CreateAppointmentEx", kShort, kText, kMap, kBoolOrNull, kMapOrNull),
    describe(u"DeleteAppointmentEx", kShort, kText, kText, kDateOrNull, kIntOrNull, kMapOrNull),
    describe(u"UpdateAppointmentEx", kShort, kText, kText, kDateOrNull, kMap, kBoolOrNull, kIntOrNull, kMapOrNull),
    describe(u"GetDayEventCountsEx", kShort, kText, kDate, kDate),
};

using Calendar = YxDeviceIPCCalendarAdapter;

// The commands of the table, in its order; an Ex twin runs its plain twin's handler.
const Calendar::Route Calendar::kRoutes[26] = {
    {u"Reload", &Calendar::handleReload, false},
    {u"GetUpdates", &Calendar::handleGetUpdates, false},
    {u"GetFolderList", &Calendar::handleGetFolderList, false},
    {u"GetFolder", &Calendar::handleGetFolder, false},
    {u"GetFolderSummaries", &Calendar::handleGetFolderSummaries, false},
    {u"CreateFolder", &Calendar::handleCreateFolder, false},
    {u"DeleteFolder", &Calendar::handleDeleteFolder, false},
    {u"UpdateFolder", &Calendar::handleUpdateFolder, false},
    {u"GetFolderSyncFlag", &Calendar::handleGetFolderSyncFlag, false},
    {u"SetFolderSyncFlag", &Calendar::handleSetFolderSyncFlag, false},
    {u"GetAppointmentList", &Calendar::handleGetAppointmentList, false},
    {u"GetAppointmentSummaries", &Calendar::handleGetAppointmentSummaries, false},
    {u"GetAppointmentSummariesByDate", &Calendar::handleGetAppointmentSummariesByDate, false},
    {u"GetAppointment", &Calendar::handleGetAppointment, false},
    {u"CreateAppointment", &Calendar::handleCreateAppointment, false},
    {u"DeleteAppointment", &Calendar::handleDeleteAppointment, false},
    {u"UpdateAppointment", &Calendar::handleUpdateAppointment, false},
    {u"GetDayEventCounts", &Calendar::handleGetDayEventCounts, false},
    {u"GetAppointmentListEx", &Calendar::handleGetAppointmentList, true},
    {u"GetAppointmentSummariesEx", &Calendar::handleGetAppointmentSummaries, true},
    {u"GetAppointmentSummariesByDateEx", &Calendar::handleGetAppointmentSummariesByDate, true},
    {u"GetAppointmentEx", &Calendar::handleGetAppointment, true},
    {u"CreateAppointmentEx", &Calendar::handleCreateAppointment, true},
    {u"DeleteAppointmentEx", &Calendar::handleDeleteAppointment, true},
    {u"UpdateAppointmentEx", &Calendar::handleUpdateAppointment, true},
    {u"GetDayEventCountsEx", &Calendar::handleGetDayEventCounts, true},
};

YxDeviceIPCCalendarAdapter::YxDeviceIPCCalendarAdapter(YxClientContext* context)
    : YxDeviceIPCServerAdapter(context, u"Calendar")
{
    setFunctionTable(g_calendarFunctionDefs, sizeof g_calendarFunctionDefs / sizeof g_calendarFunctionDefs[0]);
}

YxDeviceIPCCalendarAdapter::~YxDeviceIPCCalendarAdapter() = default;

YxObject YxDeviceIPCCalendarAdapter::Args::at(uint32_t index) const
{
    return index < list_.getSize() ? list_.getAt(index) : YxObject();
}

YxError YxDeviceIPCCalendarAdapter::prvHandleRequest(const YxString& function, const YxObjectList& params,
                                                     YxObject& result)
{
    for (const Route& route : kRoutes)
        if (function.text() == YxString(route.name).text())
            return (this->*route.handler)(Args(params, route.withFolder), result);
    return YxDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
}

namespace yx::ipc::calendar {

YxError serviceOf(YxDeviceIPCCalendarAdapter& adapter, const YxDeviceIPCCalendarAdapter::Args& args, Target& target)
{
    return adapter.isServiceReady(&target.service, args[0], YxDeviceIPCCalendarAdapter::kContentId);
}

YxSyncFolderIdentifier* folderOf(YxDeviceIPCCalendarAdapter& adapter, YxClientService* service, const YxObject& text)
{
    if (text.getType() != YX_TYPE_STRING)
        return nullptr;
    YxSyncItemIdentifier* made = adapter.stringToSyncId(dynamic_cast<YxClientSyncService*>(service), YxString(text),
                                                        YxDeviceIPCServerAdapter::kFolderIdKind);
    auto* folder = dynamic_cast<YxSyncFolderIdentifier*>(made);
    if (!folder && made)
        made->release();
    return folder;
}

YxSyncItemIdentifier* itemOf(YxDeviceIPCCalendarAdapter& adapter, YxClientService* service, const YxObject& text)
{
    if (text.getType() != YX_TYPE_STRING)
        return nullptr;
    return adapter.stringToSyncId(dynamic_cast<YxClientSyncService*>(service), YxString(text),
                                  YxDeviceIPCServerAdapter::kItemIdKind);
}

}  // namespace yx::ipc::calendar

// ---- Reload and GetUpdates ----

YxError YxDeviceIPCCalendarAdapter::handleReload(const Args& args, YxObject& result)
{
    Target target;
    if (YxError ready = serviceOf(*this, args, target); ready.getCode() != 0)
        return ready;
    if (YxError state = isServiceInPossibleEnabledState(args[0], kContentId); state.getCode() != 0)
        return state;
    // The device API's reload answers a result alone; the pending answer needs its task's id,
    // so the same blocking task starts here.
    auto* sync = dynamic_cast<YxClientSyncService*>(target.service);
    if (!sync)
        return createPendingTaskResponse(kTaskNotStarted, YxObject(), result);
    return createPendingTaskResponse(pendingTaskOf(sync->startLocalBlockingTask(sync->reloadTaskType(), YxObject())),
                                     YxObject(), result);
}

YxError YxDeviceIPCCalendarAdapter::handleGetUpdates(const Args& args, YxObject& result)
{
    static const char kInProgress[] = "GetUpdates already in progress so ignoring new request";
    Target target;
    if (YxError ready = serviceOf(*this, args, target); ready.getCode() != 0)
        return ready;
    if (const YxClientTask* running = target.service->getTaskByType(kGetUpdatesTaskType, Yx_TASK_STATE_NONE))
        if (!running->isDone()) {
            if (YxLogger* log = calendarLog())
                log->info(kInProgress);
            return plain(kErrorBadRequest, yx::kFailed, u"GetUpdates already in progress so ignoring new request");
        }
    auto* sync = dynamic_cast<YxClientSyncService*>(target.service);
    return createPendingTaskResponse(sync ? pendingTaskOf(sync->getUpdates()) : kTaskNotStarted, YxObject(), result);
}

// ---- folders ----

YxError YxDeviceIPCCalendarAdapter::handleGetFolderList(const Args& args, YxObject& result)
{
    Target target;
    if (YxError ready = serviceOf(*this, args, target); ready.getCode() != 0)
        return ready;
    if (!args[1].isNull()) {
        target.folder.reset(folderOf(*this, target.service, args[1]));
        if (!target.folder)
            return folderMissing();
    }
    result = syncIdListToStringList(YxCalendarGetFolderList(target.service, target.folder.get()));
    return YxError::ok();
}

YxError YxDeviceIPCCalendarAdapter::handleGetFolder(const Args& args, YxObject& result)
{
    Target target;
    if (YxError ready = serviceOf(*this, args, target); ready.getCode() != 0)
        return ready;
    target.folder.reset(folderOf(*this, target.service, args[1]));
    if (!target.folder)
        return folderMissing();
    const YxCalendarFolder folder = YxCalendarGetFolder(target.service, target.folder.get());
    if (folder.isNull())
        return folderMissing();
    result = withSyncId(folder, target.folder->serializeToString());
    return YxError::ok();
}

YxError YxDeviceIPCCalendarAdapter::handleGetFolderSummaries(const Args& args, YxObject& result)
{
    Target target;
    if (YxError ready = serviceOf(*this, args, target); ready.getCode() != 0)
        return ready;
    const YxObjectList ids(args[1]);
    YxObjectList folders;
    for (uint32_t i = 0; i < ids.getSize(); ++i) {
        Owned<YxSyncFolderIdentifier> id(folderOf(*this, target.service, ids.getAt(i)));
        if (!id)
            return folderMissing();
        YxCalendarFolder folder = YxCalendarGetFolder(target.service, id.get());
        if (folder.isNull())
            continue;
        if (!args[2].isNull())
            folder = YxCalendarFolder(folder.applyKeyMask(YxIntArrayMap(args[2])));
        folders.add(withSyncId(folder, id->serializeToString()));
    }
    result = folders;
    return YxError::ok();
}

YxError YxDeviceIPCCalendarAdapter::handleCreateFolder(const Args& args, YxObject& result)
{
    Target target;
    if (YxError ready = serviceOf(*this, args, target); ready.getCode() != 0)
        return ready;
    YxCalendarFolder folder(YxIntArrayMap(args[2]).deepClone());
    const YxString name = folder.getFolderName();
    if (name.isNull() || name.length() == 0)
        return plain(kErrorBadRequest, yx::kInvalidParameter, u"can not create a calendar with an empty name");
    folder.setAccessLevel(kNewFolderAccessLevel);
    // An empty parent id, or one that names no folder, makes a top folder.
    if (args[1].getType() == YX_TYPE_STRING && YxString(args[1]).length() > 0)
        target.folder.reset(folderOf(*this, target.service, args[1]));
    YxSyncFolderIdentifier* made = nullptr;
    const YxResult added = YxCalendarAddFolder(target.service, folder, target.folder.get(), &made);
    Owned<YxSyncFolderIdentifier> created(made);
    if (yx::failed(added))
        return plain(kErrorFailed, added, u"failed to create folder");
    if (created)
        result = created->serializeToString();
    return YxError::ok();
}

YxError YxDeviceIPCCalendarAdapter::handleUpdateFolder(const Args& args, YxObject&)
{
    Target target;
    if (YxError ready = serviceOf(*this, args, target); ready.getCode() != 0)
        return ready;
    const YxCalendarFolder folder(YxIntArrayMap(args[2]).deepClone());
    if (folder.hasFolderName() && folder.getFolderName().length() == 0)
        return plain(kErrorBadRequest, yx::kInvalidParameter, u"can not update the calendar name to be empty");
    target.folder.reset(folderOf(*this, target.service, args[1]));
    if (!target.folder)
        return folderMissing();
    const YxResult updated = YxCalendarUpdateFolder(target.service, target.folder.get(), folder);
    return yx::failed(updated) ? plain(kErrorBadRequest, updated, u"failed to update folder") : YxError::ok();
}

YxError YxDeviceIPCCalendarAdapter::handleDeleteFolder(const Args& args, YxObject&)
{
    Target target;
    if (YxError ready = serviceOf(*this, args, target); ready.getCode() != 0)
        return ready;
    target.folder.reset(folderOf(*this, target.service, args[1]));
    if (!target.folder)
        return folderMissing();
    const YxResult deleted = YxCalendarDeleteFolder(target.service, target.folder.get());
    return yx::failed(deleted) ? plain(kErrorBadRequest, deleted, u"failed to delete folder") : YxError::ok();
}

YxError YxDeviceIPCCalendarAdapter::folderSyncModeRefusal(const YxObject& accountId)
{
    YxObject value;
    YxSettingsGetValue(getClientContext(), lowByte(accountId), kContentId, kSyncModeSetting, value);
    const int32_t mode = value.getType() == YX_TYPE_INTEGER ? YxInteger(value).getValue() : 0;
    if (mode == kPerFolderSyncMode)
        return YxError::ok();
    char text[160];
    std::snprintf(text, sizeof text,
                  "current calendar sync mode(%d) does not support this feature, please set the mode to (%d) first.",
                  static_cast<int>(mode), static_cast<int>(kPerFolderSyncMode));
    return YxError(kErrorBadRequest, yx::kUnsupported, YxString(text, -1, YxStringEncoding::UTF8));
}

namespace {

YxError folderFlagError(YxResult result, const char16_t* text)
{
    return result == yx::kNotFound ? folderMissing() : plain(kErrorBadRequest, result, text);
}

}  // namespace

YxError YxDeviceIPCCalendarAdapter::handleGetFolderSyncFlag(const Args& args, YxObject& result)
{
    Target target;
    if (YxError ready = serviceOf(*this, args, target); ready.getCode() != 0)
        return ready;
    target.folder.reset(folderOf(*this, target.service, args[1]));
    if (!target.folder)
        return folderMissing();
    if (YxError refused = folderSyncModeRefusal(args[0]); refused.getCode() != 0)
        return refused;
    bool flag = false;
    const YxResult read = YxCalendarGetFolderSyncFlag(target.service, target.folder.get(), flag);
    if (yx::failed(read))
        return folderFlagError(read, u"failed to get folder sync flag");
    result = YxBoolean(flag);
    return YxError::ok();
}

YxError YxDeviceIPCCalendarAdapter::handleSetFolderSyncFlag(const Args& args, YxObject&)
{
    Target target;
    if (YxError ready = serviceOf(*this, args, target); ready.getCode() != 0)
        return ready;
    target.folder.reset(folderOf(*this, target.service, args[1]));
    if (!target.folder)
        return folderMissing();
    if (YxError refused = folderSyncModeRefusal(args[0]); refused.getCode() != 0)
        return refused;
    const YxResult written =
        YxCalendarSetFolderSyncFlag(target.service, target.folder.get(), YxBoolean(args[2]).getValue());
    return yx::failed(written) ? folderFlagError(written, u"failed to set folder sync flag") : YxError::ok();
}
