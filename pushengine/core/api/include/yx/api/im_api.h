// The device calls of instant messaging, which the IM client's IPC adapter makes on the IM
// service of an account: state read at once, or a task queued whose id is returned (2 when
// the task could not be made or scheduled) and whose end the adapter reports later.
#pragma once

#include <cstdint>

#include "yx/client_accounts/im_service.h"

class YxClientService;

uint32_t YxSendInstantMessage(YxClientService* service, const YxInstantMessage& message);
uint32_t YxSendIMPresenceUpdate(YxClientService* service, YxPresenceType presence, const YxString& status);
uint32_t YxSendIMPresenceUpdate(YxClientService* service, YxPresenceType presence, const YxString& status,
                                YxPresenceType inactivePresence, const YxString& inactiveStatus);
// The contact's conversation, in time order; a null list when it has none or cannot be read.
YxObjectList YxGetInstantMessageThread(YxClientService* service, const YxString& userId);
YxObjectList YxGetIMRoster(YxClientService* service);
void YxResetIMUnreadMessageCount(YxClientService* service, const YxString& userId);
void YxClearIMThread(YxClientService* service, const YxString& userId);
YxRosterEntry YxGetIMPresence(YxClientService* service);
YxRosterEntry YxGetIMInactivePresence(YxClientService* service);
YxRosterEntry YxGetOwnerRosterInfo(YxClientService* service);
uint32_t YxSendOwnerRosterInfo(YxClientService* service, const YxRosterEntry& owner);
YxIMOperationMode YxGetIMOperationMode(YxClientService* service);
void YxSetIMOperationMode(YxClientService* service, YxIMOperationMode mode, YxOperationModeChangeReason reason);
uint32_t YxSubscribeNetworkChange(YxClientService* service, const YxSubscribeNetworkChangeRequest& request);
YxGatewayStatus YxGetGatewayStatus(YxClientService* service);
uint32_t YxModifyRosterEntry(YxClientService* service, const YxRosterEntry& entry);
long YxGetIMUnreadMessageCount(YxClientService* service);
YxIMLoginInfo YxGetIMLoginInfo(YxClientService* service);
void YxSetIMLoginInfo(YxClientService* service, const YxIMLoginInfo& info);
// Asking about a user the roster does not know adds an entry for the user.
bool YxGetSaveThreadFlag(YxClientService* service, const YxString& userId);
void YxSetSaveThreadFlag(YxClientService* service, const YxString& userId, bool keep);
