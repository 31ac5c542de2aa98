#include <cstring>
#include <span>

#include "ipc/yx_packet.h"

namespace Yx::ADAPTER {
namespace {

#define ROW(id, group, name)     \
    {                            \
        id, name, group "." name \
    }

constexpr yxIntStringMap ContCmdMap[] = {
    ROW(200, "Contacts", "Reload"),
    ROW(201, "Contacts", "GetUpdates"),
    ROW(202, "Contacts", "CreateContact"),
    ROW(203, "Contacts", "DeleteContact"),
    ROW(204, "Contacts", "UpdateContact"),
    ROW(205, "Contacts", "GetContact"),
    ROW(206, "Contacts", "GetCapabilities"),
    ROW(207, "Contacts", "GetContactList"),
    ROW(208, "Contacts", "GetContactSummaries"),
    ROW(209, "Contacts", "LocalSearch"),
    ROW(210, "Contacts", "GetByPhoneNumber"),
    ROW(211, "Contacts", "RemoteSearch"),
    ROW(212, "Contacts", "RemoteSearchAll"),
    ROW(213, "Contacts", "GetRemoteSearchAllContactSummaries"),
    ROW(214, "Contacts", "RefineRemoteSearchAllResults"),
    ROW(215, "Contacts", "CancelRemoteSearchAll"),
    ROW(216, "Contacts", "AddRemoteContact"),
    ROW(217, "Contacts", "GetRemoteContact"),
};

// The buddy commands 312 to 317 have no row: the engine is reached through ModifyRosterEntry.
constexpr yxIntStringMap IMCmdMap[] = {
    ROW(300, "IM", "GetRoster"),
    ROW(301, "IM", "GetMessageThread"),
    ROW(302, "IM", "GetMessageThreadWithLinks"),
    ROW(303, "IM", "Send"),
    ROW(304, "IM", "SetPresence"),
    ROW(305, "IM", "ResetUnreadMessageCount"),
    ROW(306, "IM", "ClearThread"),
    ROW(307, "IM", "GetPresence"),
    ROW(308, "IM", "GetOperationMode"),
    ROW(309, "IM", "SetOperationMode"),
    ROW(310, "IM", "GetGatewayStatus"),
    ROW(311, "IM", "ModifyRosterEntry"),
    ROW(318, "IM", "GetUnreadMessageCount"),
    ROW(319, "IM", "GetAllActiveConversations"),
    ROW(320, "IM", "SearchAllBuddies"),
    ROW(321, "IM", "GetLoginInfo"),
    ROW(322, "IM", "SetLoginInfo"),
    ROW(323, "IM", "GetSaveThreadFlag"),
    ROW(324, "IM", "SetSaveThreadFlag"),
    ROW(325, "IM", "NotifyUIRunning"),
    ROW(326, "IM", "SetOwnerRoster"),
};

constexpr yxIntStringMap EvtCmdMap[] = {
    ROW(400, "Event", "Connect"),          ROW(401, "Event", "ClientNotification"), ROW(402, "Event", "DataChange"),
    ROW(403, "Event", "DownloadProgress"), ROW(404, "Event", "IMGatewayStatus"),    ROW(405, "Event", "IMNewMessage"),
    ROW(406, "Event", "IMRosterUpdated"),  ROW(407, "Event", "IMOperationMode"),    ROW(409, "Event", "libyxcomm"),
    ROW(410, "Event", "Internal"),
};

constexpr yxIntStringMap AppCmdMap[] = {
    ROW(500, "Application", "GetAccounts"),        ROW(503, "Application", "GetMSISDN"),
    ROW(504, "Application", "SetMSISDN"),          ROW(505, "Application", "Obliterate"),
    ROW(506, "Application", "ResetAllData"),       ROW(507, "Application", "UpdateAllData"),
    ROW(509, "Application", "EnableConnectivity"), ROW(510, "Application", "PauseConnectivity"),
    ROW(508, "Application", "SendLogFiles"),
};

constexpr yxIntStringMap CalCmdMap[] = {
    ROW(600, "Calendar", "Reload"),
    ROW(601, "Calendar", "GetUpdates"),
    ROW(602, "Calendar", "GetAppointmentList"),
    ROW(603, "Calendar", "GetAppointmentSummaries"),
    ROW(604, "Calendar", "GetAppointmentSummariesByDate"),
    ROW(605, "Calendar", "GetAppointment"),
    ROW(606, "Calendar", "CreateAppointment"),
    ROW(607, "Calendar", "DeleteAppointment"),
    ROW(608, "Calendar", "UpdateAppointment"),
    ROW(609, "Calendar", "GetDayEventCounts"),
};

constexpr yxIntStringMap DevCmdMap[] = {
    ROW(700, "Device", "BrowseURL"),
    ROW(701, "Device", "OpenFileInViewer"),
    ROW(702, "Device", "MakeVoiceCall"),
    ROW(703, "Device", "SendSMS"),
    ROW(704, "Device", "GetFile"),
    ROW(705, "Device", "GetFileList"),
    ROW(706, "Device", "DeleteFile"),
    ROW(707, "Device", "HasFeature"),
    ROW(709, "Device", "SetFastDormancyEnabled"),
};

constexpr yxIntStringMap ProvCmdMap[] = {
    ROW(800, "Provision", "GetAvailableConnectors"),
    ROW(801, "Provision", "GetServices"),
    ROW(802, "Provision", "ActivateService"),
    ROW(803, "Provision", "DeactivateService"),
    ROW(804, "Provision", "AddAccount"),
    ROW(805, "Provision", "RemoveAccount"),
    ROW(806, "Provision", "SendMarketingMail"),
    ROW(807, "Provision", "UpdatePassword"),
};

constexpr yxIntStringMap SetCmdMap[] = {
    ROW(900, "Settings", "SetLogLevel"),    ROW(901, "Settings", "GetLogLevel"), ROW(902, "Settings", "SetValue"),
    ROW(903, "Settings", "SetValues"),      ROW(904, "Settings", "GetValue"),    ROW(905, "Settings", "GetValues"),
    ROW(906, "Settings", "GetSetting"),     ROW(907, "Settings", "GetSettings"), ROW(908, "Settings", "GetTimeZones"),
    ROW(909, "Settings", "SetAccountInfo"),
};

#undef ROW

const char* StringOf(std::span<const yxIntStringMap> rows, int id)
{
    for (const yxIntStringMap& row : rows) {
        if (row.ipc == id) {
            return row.strIpcAll;
        }
    }
    return nullptr;
}

int IdOf(std::span<const yxIntStringMap> rows, const char* name, int& id)
{
    for (const yxIntStringMap& row : rows) {
        if (name != nullptr && std::strcmp(row.strIpc, name) == 0) {
            id = row.ipc;
            return 0;
        }
    }
    return -1;
}

struct Group {
    const char* word;
    int hundred;
    std::span<const yxIntStringMap> rows;
};

// The VM group has an id range and no command.
constexpr Group kGroups[] = {
    {"Event", 400, EvtCmdMap},       {"Provision", 800, ProvCmdMap}, {"IM", 300, IMCmdMap},
    {"Application", 500, AppCmdMap}, {"Contacts", 200, ContCmdMap},  {"Calendar", 600, CalCmdMap},
    {"Device", 700, DevCmdMap},      {"Settings", 900, SetCmdMap},   {"VM", 1000, {}},
};

}  // namespace

const char* cont_GetCmdString(int id) { return StringOf(ContCmdMap, id); }
const char* im_GetCmdString(int id) { return StringOf(IMCmdMap, id); }
const char* evt_GetCmdString(int id) { return StringOf(EvtCmdMap, id); }
const char* app_GetCmdString(int id) { return StringOf(AppCmdMap, id); }
const char* cal_GetCmdString(int id) { return StringOf(CalCmdMap, id); }
const char* dev_GetCmdString(int id) { return StringOf(DevCmdMap, id); }
const char* prov_GetCmdString(int id) { return StringOf(ProvCmdMap, id); }
const char* set_GetCmdString(int id) { return StringOf(SetCmdMap, id); }
const char* vm_GetCmdString(int) { return nullptr; }

int cont_GetCmd(const char* name, int& id) { return IdOf(ContCmdMap, name, id); }
int im_GetCmd(const char* name, int& id) { return IdOf(IMCmdMap, name, id); }
int evt_GetCmd(const char* name, int& id) { return IdOf(EvtCmdMap, name, id); }
int app_GetCmd(const char* name, int& id) { return IdOf(AppCmdMap, name, id); }
int cal_GetCmd(const char* name, int& id) { return IdOf(CalCmdMap, name, id); }
int dev_GetCmd(const char* name, int& id) { return IdOf(DevCmdMap, name, id); }
int prov_GetCmd(const char* name, int& id) { return IdOf(ProvCmdMap, name, id); }
int set_GetCmd(const char* name, int& id) { return IdOf(SetCmdMap, name, id); }
int vm_GetCmd(const char*, int&) { return -1; }

const char* yx_GetIpcCmdString(int id)
{
    for (const Group& group : kGroups) {
        if (id >= group.hundred && id < group.hundred + 100) {
            return StringOf(group.rows, id);
        }
    }
    return nullptr;
}

int yx_GetIpcCmd(const std::string& text, int& id)
{
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) {
        return -1;
    }
    const std::string word = text.substr(0, dot);
    const std::string name = text.substr(dot + 1);
    for (const Group& group : kGroups) {
        if (word == group.word) {
            return IdOf(group.rows, name.c_str(), id);
        }
    }
    return -1;
}

}  // namespace Yx::ADAPTER
