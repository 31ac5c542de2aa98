// Records the event readers build, and the application and device command records.
#pragma once

#include <vector>

#include "ipc/im_commands.h"

namespace Yx::ADAPTER {

enum YxIMOperationModeChangeReason {
    YX_REASON_UNSPECIFIED = 0,
    YX_REASON_GATEWAY_OVERTAKEN,
    YX_REASON_GATEWAY_UNAVAILABLE,
    YX_REASON_GATEWAY_RECOVERED,
    YX_REASON_UI_ORIGINATED,
    YX_REASON_INACTIVITY_TIMER,
    YX_REASON_ACTIVITY_DETECTED,
    YX_REASON_GATEWAY_OFFLINE,
    YX_REASON_INVALID_PASSWORD,
};

struct yxEvtConnect {
    int ipc_connEvtCode = 0;
    int ipc_connEvtReason = 0;
};

struct yxecnAccountStatus {
    int account_id = -1;
    int account_status = -1;
};
struct yxecnSyncInfo {
    int account_id = 0, client_serviceId = 0, client_syncItemCount = 0, client_remainingItemCount = 0,
        client_isEndOfItems = 0;
};
struct yxecnServiceState {
    int key0 = 0, key1 = 0, key2 = 0;
};
struct yxecnServiceActivated {
    int key0 = 0, key1 = 0;
};

struct yxEvtClientNotification {
    int ipc_notifEvtType = 0;
    // By type: 1 account status; 2, 26, 31 an integer (intValue); 5-7 sync information;
    // 11 service state; 12 service activated; 14 the removed account (intValue).
    yxecnAccountStatus accountStatus;
    yxecnSyncInfo syncInfo;
    yxecnServiceState serviceState;
    yxecnServiceActivated serviceActivated;
    int intValue = 0;
    bool hasData = false;
};

struct yxEvtDownloadProgress {
    int ipc_dpAccountId = 0, ipc_dpContentId = 0;
    YxText ipc_dpItemId, ipc_dpItemForderId;
    int ipc_dpStatus = 0, ipc_dpCurrentSize = 0, ipc_dpTotalSize = 0, ipc_err_code = 0, ipc_err_result = 0;
    YxText ipc_err_desc;
    int ipc_dpIsBody = 0, ipc_dpAttachmentIx = 0;
    YxText ipc_dpDestPath, ipc_FileName;
};

struct yxEvtIMGatewayStatus {
    int ipc_dcAccountId = 0;
    int im_gatewayStatus = 0;
};

struct yxEvtIMMessageObj {
    int im_messageType = 0;
    YxText im_body, im_fromUserId, im_toUserId, im_subject, im_threadId, im_timestamp;
    int linklist_cnt = 0;
};

struct yxEvtIMNewMessage {
    int ipc_dcAccountId = 0;
    yxEvtIMMessageObj msg;
};

struct yxEvtIMOperationMode {
    int ipc_dcAccountId = 0, im_operationMode = 0, im_operationModeChangeReason = 0;
};

using yxEventRosterUpdated = yxRosterSax;
struct yxRosterUpdatedSax {
    int nAccountId = -1;
    std::vector<yxEventRosterUpdated> vRoster;
};

struct yxAppGetAccountsReq {
    int getUnRead = 0;
    int includeServices = 0;
};

struct yxAppMailToObj {
    int mail_addrId = 0;
    YxText mail_addr, mail_addrDispName;
    int mail_addrType = 0;
};

struct yxAppSendLogFilesReq {
    int account_id = 0;
    YxText mail_subject, mail_body;
    int mail_to_size = 0;
    std::vector<yxAppMailToObj> mail_to_list;
};

struct yxGetAccountCommon {
    YxText name, loginUsername;
    int id = 0;
    YxText loginEnterprise;
    int ispType = 0, scope = 0, status = 0, hasServiceProblems = 0, epStatus = 0, epIsUp = 0, lastEpStatusGood = 0,
        contactSearchEnabled = 0;
    YxText loginEmail;
    int unreadCount = 0, totalMsgCount = 0;
    YxText brandId;
};

struct yxAppAccountServiceObj {
    int service_key = 0, service_isEnabled = 0;
    YxText service_desc;
    int im_presenceType = 0;
    YxText im_statusText;
    int im_inactivePresenceType = 0;
    YxText im_inactiveStatusText;
    int im_operationMode = 0, im_gatewayStatus = 0, im_autoLogin = 0, im_savePassword = 0;
};

struct yxGetAccountSax {
    yxGetAccountCommon commonObj;
    std::vector<yxAppAccountServiceObj> vServiceObj;
};
using yxAppGetAccountsResp = std::vector<yxGetAccountSax>;

}  // namespace Yx::ADAPTER
