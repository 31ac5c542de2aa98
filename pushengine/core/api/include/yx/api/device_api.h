// The device API's life cycle, logging and client options. Every call takes the context's
// global lock for its whole run, so that a port with threads serialises calls against the
// engine; the few that do not say so.
#pragma once

#include <cstdint>

#include "yx/core/client_context.h"

// Null when the platform makes no context or its initialisation fails (the context is then
// destroyed). Takes no lock.
YxClientContext* YxContextCreate(void* userData);
// Uninitialises and destroys. Takes no lock.
void YxContextDestroy(YxClientContext* context);
void* YxGetUserData(YxClientContext* context);
void YxCancelTask(YxClientContext* context, unsigned long taskId);
YxAsyncCompletionHandler YxSetAsyncCompletionHandler(YxClientContext* context, YxAsyncCompletionHandler handler);
YxResult YxOnAppStart(YxClientContext* context);
// Keys, network settings, accounts, observers, then resume; takes no lock.
YxResult YxOnAppResume(YxClientContext* context);
void YxOnAppStop(YxClientContext* context);
YxResult YxOnAppSuspend(YxClientContext* context);
void YxDeviceIsIdle(YxClientContext* context, long);
void YxDeviceActivityDetected(YxClientContext* context, long);

// The level before the change.
unsigned long YxSetLogLevel(YxClientContext* context, unsigned long level);
unsigned long YxGetLogLevel(YxClientContext* context, bool* forced, bool* isDefault);
unsigned long YxLoadLogLevel(YxClientContext* context);
// On the root logger's "FileAppender", else its "YxZippingDailyRollingFileAppender".
void YxSetLogLimit(YxClientContext* context, long limit);
// -1 without either appender.
long YxGetLogLimit(YxClientContext* context);

// Client options: the setters store with forced clear and commit; the getters leave the value
// untouched when the setting is not stored.
void YxClientSetPasswordProtection(YxClientContext* context, bool value, bool isDefault);
YxResult YxClientGetPasswordProtection(YxClientContext* context, bool& value, bool& forced, bool& isDefault);
void YxClientSetPasswordType(YxClientContext* context, short value, bool isDefault);
YxResult YxClientGetPasswordType(YxClientContext* context, short& value, bool& forced, bool& isDefault);
void YxClientSetPasswordMinLength(YxClientContext* context, short value, bool isDefault);
YxResult YxClientGetPasswordMinLength(YxClientContext* context, short& value, bool& forced, bool& isDefault);
void YxClientSetPasswordLockDelay(YxClientContext* context, short value, bool isDefault);
YxResult YxClientGetPasswordLockDelay(YxClientContext* context, short& value, bool& forced, bool& isDefault);
void YxSetAllowLogTransfer(YxClientContext* context, bool value, bool isDefault);
// 0, or 2 when not stored.
YxResult YxGetAllowLogTransfer(YxClientContext* context, bool& value, bool& forced, bool& isDefault);
void YxSetBarSenderList(YxClientContext* context, YxObjectList& senders, bool isDefault);
YxResult YxGetBarSenderList(YxClientContext* context, YxObjectList& senders, bool& forced, bool& isDefault);
void YxClientSetInactiveLowPrioritySyncOperation(YxClientContext* context, unsigned long seconds);

namespace yx::api {
// 0 for a success, else 2: the API's simplified status.
inline YxResult simplified(YxResult result) { return yx::failed(result) ? 2 : 0; }
}  // namespace yx::api
