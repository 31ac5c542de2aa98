// The device API's accounts, connectors, services of an account and connection profiles, the
// push switch and the service task starter. An account's calls reach the context through the
// account; accounts are the concrete ones the context holds.
#pragma once

#include <cstdint>

#include "yx/accounts/client_config.h"
#include "yx/accounts/client_task.h"
#include "yx/base/datetime.h"
#include "yx/base/result.h"
#include "yx/base/string.h"

// The calls take these by pointer or reference: their callers include what they use of them.
class YxClientAccountImpl;
class YxClientContext;
class YxClientService;
class YxClientSyncService;
class YxConnectionProfile;
class YxObject;
class YxObjectList;

unsigned short YxAccountGetCount(YxClientContext* context);
YxClientAccountImpl* YxAccountGetByIndex(YxClientContext* context, unsigned short index, bool includeRemoved);
YxClientAccountImpl* YxAccountGetById(YxClientContext* context, unsigned char id, bool includeRemoved);
YxClientAccountImpl* YxAccountGetByDisplayName(YxClientContext* context, const wchar_t* name);
// Null when the configuration refuses or 126 accounts exist.
YxClientAccountImpl* YxAccountCreate(YxClientContext* context, const wchar_t* connectionId, unsigned short scp,
                                     const wchar_t* user, const wchar_t* email, int serverId);
// The registration task's id.
uint32_t YxAccountRegister(YxClientAccountImpl* account, const wchar_t* password);
uint32_t YxAccountLogin(YxClientAccountImpl* account, bool force);
// The removal task's id, or 2 for a null account, one being removed or the local one.
uint32_t YxAccountRemove(YxClientAccountImpl* account);
uint32_t YxAccountRemoveAll(YxClientContext* context);
uint32_t YxAccountRemoveAllExcept(YxClientAccountImpl* account);
// Every account; takes no lock of its own.
YxResult YxObliterate(YxClientContext* context);
YxResult YxAccountRemoveAllInvalid(YxClientContext* context);
void YxAccountSetPassword(YxClientAccountImpl* account, const YxString& password, bool save);
YxString YxAccountGetPassword(YxClientAccountImpl* account);
bool YxAccountIsPasswordLocallyStored(YxClientAccountImpl* account);
bool YxAccountIsOnline(YxClientAccountImpl* account);
bool YxAccountIsPaused(YxClientAccountImpl* account);
void YxAccountPause(YxClientAccountImpl* account);
void YxAccountResume(YxClientAccountImpl* account);

// Each queues the context's task and answers its id.
uint32_t YxConnectorGetAvailableList(YxClientContext* context, bool flag, const YxObjectList& list);
uint32_t YxConnectorLookup(YxClientContext* context, unsigned short serviceId, const wchar_t* address);
uint32_t YxConnectorValidateURL(YxClientContext* context, unsigned short serviceId, const wchar_t* url);

YxServiceStateType YxServiceGetState(YxClientAccountImpl* account, unsigned short serviceId);
bool YxServiceIsDisabled(YxClientAccountImpl* account, unsigned short serviceId);
bool YxServiceIsInPossibleEnabledState(YxClientAccountImpl* account, unsigned short serviceId);
void YxServiceActivate(YxClientAccountImpl* account, unsigned short serviceId);
// Activates it here; unless there was nothing to do, the service starts its task 501.
void YxServiceActivateLocal(YxClientAccountImpl* account, unsigned short serviceId);
void YxServiceDeactivate(YxClientAccountImpl* account, unsigned short serviceId, bool flag);
void YxServiceDeactivateAll(YxClientAccountImpl* account);
unsigned short YxServiceGetActiveCount(YxClientAccountImpl* account);
YxClientService* YxServiceGetActiveByIndex(YxClientAccountImpl* account, unsigned short index);
YxClientService* YxServiceGetActiveById(YxClientAccountImpl* account, unsigned short serviceId);
YxClientService* YxServiceGetActiveById(YxClientContext* context, unsigned char accountId, unsigned short serviceId);
bool YxServiceIsAvailableById(YxClientAccountImpl* account, unsigned short serviceId);
bool YxServiceRequiresPasswordById(YxClientAccountImpl* account, unsigned short serviceId);
void YxServicePause(YxClientAccountImpl* account, unsigned short serviceId);
bool YxIsServicePaused(YxClientAccountImpl* account, unsigned short serviceId);
YxDateTime YxServiceGetLastEndOfSyncTime(YxClientSyncService* service);

// A missing global profile gives one without data, whose modes read as on demand.
YxResult YxAccountGetGlobalConnectionProfile(YxClientContext* context, YxConnectionProfile& profile, bool roaming);
YxResult YxAccountGetConnectionProfile(YxClientAccountImpl* account, YxCfgAccountKey type,
                                       YxConnectionProfile& profile);
YxResult YxAccountSetConnectionProfile(YxClientAccountImpl* account, YxCfgAccountKey type,
                                       const YxConnectionProfile& profile, bool flag, bool reschedule);

// Always-on push (3) or on demand (1) in the weekday window of the home profiles and, unless
// the client's setting 2 keeps roaming without push, of the roaming ones; account 0: global.
YxResult YxSetPushSyncEnabled(YxClientContext* context, unsigned char accountId, bool enabled);
YxResult YxGetPushSyncEnabled(YxClientContext* context, unsigned char accountId, bool& enabled);

// 2 without the account or its active service, 3 while a matching task of the type is
// pending (in `state`, or for state 0 in any unfinished one); else the new task's result.
uint32_t YxTaskStartAsyncServiceTaskIfNoPrevMatchingTasks(YxClientContext* context, unsigned char accountId,
                                                          unsigned short serviceId, unsigned long taskType,
                                                          YxClientTaskState state, const YxObject& data,
                                                          unsigned long delay, bool flag);
