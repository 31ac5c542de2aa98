// Request and response records of the engine's "IM" commands, and their routines.
#pragma once

#include <vector>

#include "ipc/yx_commands_io.h"

namespace Yx::ADAPTER {

enum YxPresenceType {
    YX_PRESENCE_UNKNOWN = 0,
    YX_PRESENCE_AVAILABLE,
    YX_PRESENCE_AWAY,
    YX_PRESENCE_BUSY,
    YX_PRESENCE_BE_RIGHT_BACK,
    YX_PRESENCE_EXTENDED_AWAY,
    YX_PRESENCE_INVISIBLE,
    YX_PRESENCE_OFFLINE,
};
enum YxIMOperationMode { YX_IM_MODE_OFFLINE = 0, YX_IM_MODE_INACTIVE, YX_IM_MODE_ONLINE };
enum YxGatewayStatus {
    YX_GATEWAY_UNKNOWN = 0,
    YX_GATEWAY_ONLINE,
    YX_GATEWAY_OFFLINE,
    YX_GATEWAY_OVERTAKEN,
    YX_GATEWAY_UNREACHABLE,
    YX_GATEWAY_ERROR,
};
enum YxIMMessageType { YX_MESSAGETYPE_SEND_TO = 0, YX_MESSAGETYPE_RECV_FROM, YX_MESSAGETYPE_UNDEFINED };

// Requests naming an account and a buddy.
struct yxIMUserReq {
    int accountId = 0;
    YxText userId;
};
using yxIMGetMessageThreadReq = yxIMUserReq;
using yxIMGetMessageThreadWithLinksReq = yxIMUserReq;
using yxIMResetUnreadMessageCountReq = yxIMUserReq;
using yxIMClearThreadReq = yxIMUserReq;
using yxIMGetSaveThreadFlagReq = yxIMUserReq;

struct yxIMSendReq {
    int accountId = 0;
    YxText toUserId;
    YxText body;
};

struct yxIMSetPresenceReq {
    int accountId = 0;
    int presence = 0;
    YxText status;
    int inactivePresence = -1;  // negative: not written
    YxText inactiveStatus;
};

struct yxIMSetOperationModeReq {
    int accountId = 0;
    int operationMode = 0;
};

struct yxIMMarkupLinklist {
    int ipc_markup_type = 0;
    int ipc_markup_length = 0;
    int ipc_markup_offset = 0;
};

struct yxIMMessageObj {
    int im_messageType = 0;
    YxText im_body, im_fromUserId, im_toUserId, im_subject, im_threadId, im_timestamp;
    int linklist_cnt = 0;
    std::vector<yxIMMarkupLinklist> IMMarkupLinklistPtr;
};

struct yxIMRosterObj {
    YxText im_userId, im_nickName;
    int group_num = 0;
    std::vector<YxText> im_groupList;
    int im_fromSubscription = -1;
    int im_toSubscription = -1;
    int im_presenceType = 0;
    YxText im_resource, im_statusText;
    std::vector<yxIMMessageObj> IMMessageObjPtr;
    int im_unreadMessageCount = 0;
    int im_isDeleteRequest = 0;
};

struct yxIMModifyRosterEntryReq {
    int accountId = 0;
    yxIMRosterObj* IMRosterObjPtr = nullptr;
};

struct yxIMSetOenerRosterReq {
    int accountId = 0;
    YxText displayName;
};

struct yxIMSetSaveThreadFlagReq {
    int accountId = 0;
    YxText userId;
    int flag = 0;
};

struct yxIMLoginInfoObj {
    int im_autoLogin = 0;
    int im_savePassword = 0;
    YxText im_password;
};

struct yxIMSetLoginInfoReq {
    int accountId = 0;
    yxIMLoginInfoObj* IMLoginInfoObjPtr = nullptr;
};

// One roster entry of GetRoster (and, with the account, of a roster update event).
struct yxRosterSax {
    YxText im_userId, im_nickName;
    int im_fromSubscription = -1;
    int im_toSubscription = -1;
    int im_presenceType = 0;
    YxText im_resource, im_statusText;
    int im_unreadMessageCount = 0;
    int im_isDeleteRequest = 0;
    YxText im_groups;
    int im_messageType = 0;
    YxText im_body, im_fromUserId, im_toUserId, im_avatorPath, im_timestamp;
};
using yxGetRosterResp = std::vector<yxRosterSax>;

struct yxMessageThreadSax {
    int im_messageType = 0;
    YxText im_body, im_fromUserId, im_toUserId, im_timestamp;
};
using yxGetMessageThreadResp = std::vector<yxMessageThreadSax>;

struct yxIMRosterPairsObj {
    int accountId = 0;
    int roster_cnt = 0;
    std::vector<yxIMRosterObj> IMRosterObjPtr;
};

struct yxIMGetAllActiveConversationsResp {
    int size = 0;
    std::vector<yxIMRosterPairsObj> IMRosterPairsObjPtr;
};
using yxIMSearchAllBuddiesResp = yxIMGetAllActiveConversationsResp;

struct yxIMGetMessageThreadWithLinksResp {
    int size = 0;
    std::vector<yxIMMessageObj> IMMessageObjPtr;
};

struct yxIMGetPresenceResp {
    int im_presenceType = 0;
    YxText im_statusText;
    int im_inactivePresenceType = 0;
    YxText im_inactiveStatusText;
    int im_nAccountId = -1;
    YxText im_nickName, im_AvatarPath;
};

// The stream reader's entry callbacks shared by GetRoster and the roster update event:
// the key's value into the fields of one roster entry.
void yx_RosterEntryText(yxRosterSax& entry, int key, const char* text, int length, int depth, int timestampDepth);

}  // namespace Yx::ADAPTER
