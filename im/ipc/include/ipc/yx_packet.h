// The client's form of one IPC message, the engine's command ids with their command strings,
// and the release of a packet with its command data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Yx::ADAPTER {

// An owned text that may be absent: the engine distinguishes a null value from an empty one.
using YxText = std::optional<std::string>;

enum XML_VALUE_TYPE {
    XML_VALUE_TYPE_BOOL = 0,
    XML_VALUE_TYPE_SHORT = 1,
    XML_VALUE_TYPE_INT = 2,
    XML_VALUE_TYPE_LONG = 3,
    XML_VALUE_TYPE_STRING = 4,
    XML_VALUE_TYPE_DATETIME = 5,
};

enum YxInternalEvents { YX_INTERNALEVENT_NONE = 0, YX_INTERNALEVENT_LOCALSOCKET_DISCONNECTED = 1 };

enum YxPacketType { YX_PACKET_REQUEST = 0, YX_PACKET_RESPONSE = 1, YX_PACKET_EVENT = 2 };

// The result with which the engine answers a task it has only accepted.
constexpr int YX_RESULT_QUEUED = 65539;

struct yxPacket {
    int ipc_cmd = 0;
    int ipc_type = 0;
    int ipc_token = 0;
    // The command data: a record whose type the command fixes, released by the command's own
    // routine. A few commands carry one integer here instead (yxDataInt, yxSetDataInt).
    void* ipc_data = nullptr;
    int ipc_task_id = 0;
    int ipc_err_code = 0;
    int ipc_err_result = 0;
    YxText ipc_err_desc;
};

inline int yxDataInt(const yxPacket& packet)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(packet.ipc_data));
}
inline void yxSetDataInt(yxPacket& packet, int value)
{
    packet.ipc_data = reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

enum YX_API_CONTACTS { YX_API_CONTACTS_START = 200, YX_API_CONTACTS_LAST = 218 };

enum YX_API_IM {
    YX_API_IM_START = 300,
    YX_API_IM_GETROSTER = 300,
    YX_API_IM_GETMESSAGETHREAD,
    YX_API_IM_GETMESSAGETHREADWITHLINKS,
    YX_API_IM_SEND,
    YX_API_IM_SETPRESENCE,
    YX_API_IM_RESETUNREADMESSAGECOUNT,
    YX_API_IM_CLEARTHREAD,
    YX_API_IM_GETPRESENCE,
    YX_API_IM_GETOPERATIONMODE,
    YX_API_IM_SETOPERATIONMODE,
    YX_API_IM_GETGATEWAYSTATUS,
    YX_API_IM_MODIFYROSTERENTRY,
    YX_API_IM_BLOCKBUDDY,
    YX_API_IM_UNBLOCKBUDDY,
    YX_API_IM_REMOVEBUDDY,
    YX_API_IM_ACCEPTBUDDYINVITE,
    YX_API_IM_DECLINEBUDDYINVITE,
    YX_API_IM_INVITEBUDDY,
    YX_API_IM_GETUNREADMESSAGECOUNT,
    YX_API_IM_GETALLACTIVECONVERSATIONS,
    YX_API_IM_SEARCHALLBUDDIES,
    YX_API_IM_GETLOGININFO,
    YX_API_IM_SETLOGININFO,
    YX_API_IM_GETSAVETHREADFLAG,
    YX_API_IM_SETSAVETHREADFLAG,
    YX_API_IM_NOTIFYUIRUNNING,
    YX_API_IM_SETOWNERROSTER,
    YX_API_IM_LAST,
};

enum YX_API_EVENT {
    YX_API_EVENT_START = 400,
    YX_API_EVENT_CONNECT = 400,
    YX_API_EVENT_CLIENTNOTIFICATION,
    YX_API_EVENT_DATACHANGE,
    YX_API_EVENT_DOWNLOADPROGRESS,
    YX_API_EVENT_IMGATEWAYSTATUS,
    YX_API_EVENT_IMNEWMESSAGE,
    YX_API_EVENT_IMROSTERUPDATED,
    YX_API_EVENT_IMOPERATIONMODE,
    YX_API_EVENT_PING,
    YX_API_EVENT_LIBYXCOMM,
    YX_API_EVENT_INTERNAL,
    YX_API_EVENT_LAST,
};

enum YX_API_APP {
    YX_API_APP_START = 500,
    YX_API_APP_GETACCOUNTS = 500,
    YX_API_APP_GETAPPVERSION,
    YX_API_APP_CHECKUPGRADE,
    YX_API_APP_GETMSISDN,
    YX_API_APP_SETMSISDN,
    YX_API_APP_OBLITERATE,
    YX_API_APP_RESETALLDATA,
    YX_API_APP_UPDATEALLDATA,
    YX_API_APP_SENDLOGFILES,
    YX_API_APP_ENABLECONNECTIVITY,
    YX_API_APP_PAUSECONNECTIVITY,
    YX_API_APP_GETAPPSTATUS,
    YX_API_APP_LAST,
};

enum YX_API_CAL { YX_API_CAL_START = 600, YX_API_CAL_LAST = 610 };

enum YX_API_DEV {
    YX_API_DEV_START = 700,
    YX_API_DEV_BROWSEURL = 700,
    YX_API_DEV_LAST = 708,
    YX_API_DEV_SETFASTDORMANCYENABLED = 709,
};

enum YX_API_PROV {
    YX_API_PROV_START = 800,
    YX_API_PROV_GETAVAILABLECONNECTORS = 800,
    YX_API_PROV_GETSERVICES,
    YX_API_PROV_ACTIVATESERVICE,
    YX_API_PROV_DEACTIVATESERVICE,
    YX_API_PROV_ADDACCOUNT,
    YX_API_PROV_REMOVEACCOUNT,
    YX_API_PROV_SENDMARKETINGMAIL,
    YX_API_PROV_UPDATEPASSWORD,
    YX_API_PROV_LAST,
};

enum YX_API_SET { YX_API_SET_START = 900, YX_API_SET_LAST = 910 };
enum YX_API_VM { YX_API_VM_START = 1000, YX_API_VM_LAST = 1000 };

struct yxIntStringMap {
    int ipc;
    const char* strIpc;     // the short name
    const char* strIpcAll;  // the full command string
};

// The full command string of an id ("IM.Send"), or null for an id without a row.
const char* yx_GetIpcCmdString(int id);

// Per group: the string of an id, and the id of a short name (0 found, -1 not).
const char* cont_GetCmdString(int id);
const char* im_GetCmdString(int id);
const char* evt_GetCmdString(int id);
const char* app_GetCmdString(int id);
const char* cal_GetCmdString(int id);
const char* dev_GetCmdString(int id);
const char* prov_GetCmdString(int id);
const char* set_GetCmdString(int id);
const char* vm_GetCmdString(int id);
int cont_GetCmd(const char* name, int& id);
int im_GetCmd(const char* name, int& id);
int evt_GetCmd(const char* name, int& id);
int app_GetCmd(const char* name, int& id);
int cal_GetCmd(const char* name, int& id);
int dev_GetCmd(const char* name, int& id);
int prov_GetCmd(const char* name, int& id);
int set_GetCmd(const char* name, int& id);
int vm_GetCmd(const char* name, int& id);

// The id of a received command string ("Group.Name"); -1 for one no table holds.
int yx_GetIpcCmd(const std::string& text, int& id);

// Releases a packet and its command data; -107 (releasing nothing) for data whose command
// has no release routine.
int yxFreePacket(yxPacket* packet);

}  // namespace Yx::ADAPTER
