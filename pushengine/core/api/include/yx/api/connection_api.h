// The device API's control of the relay connection: where the relay is, when the engine may
// or must be connected, wake-up triggers, keep-alives and the connection's state.
#pragma once

#include "yx/base/datetime.h"
#include "yx/base/string.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_profile.h"

YxResult YxConnectionSetRelayInfo(YxClientContext* context, const char* host, unsigned short port);
// A null host keeps the host and a port of 0 the port. Another host (letter case aside) moves
// the engine: its accounts, link and keys go first. A profile value differing from the
// device profile's key 5 is stored there, to be sent. "Invalid parameter", and nothing
// changes, for a host outside ISO 8859-1.
YxResult YxConnectionSetRelayInfo(YxClientContext* context, const YxString& host, unsigned short port,
                                  const YxString& profileValue);
bool YxConnectionIsRelayInfoSet(YxClientContext* context);
YxString YxConnectionGetRelayHost(YxClientContext* context);
// "Invalid parameter" for no buffer, "Not found" without a host, "Buffer too small" (nothing
// written) when the host and its terminator do not fit `size` characters.
YxResult YxConnectionGetRelayHost(YxClientContext* context, wchar_t* buffer, unsigned long size);
unsigned short YxConnectionGetRelayPort(YxClientContext* context);

YxResult YxConnectionEnableConnectivity(YxClientContext* context, bool forceManual, bool unPause);
// The duration comes first here, the reason first in the manager.
YxResult YxConnectionDisableConnectivity(YxClientContext* context, int duration, YxPauseReason reason);
YxResult YxConnectionEstablish(YxClientContext* context);
YxResult YxConnectionTerminate(YxClientContext* context);
void YxAddConnectionRequirement(YxClientContext* context);
void YxRemoveConnectionRequirement(YxClientContext* context);
// Takes no lock.
YxResult YxNotifyNetworkActivity(YxClientContext* context);

bool YxConnectionIsConnected(YxClientContext* context);
bool YxConnectionIsDisconnected(YxClientContext* context);
YxConnectionMode YxConnectionGetMode(YxClientContext* context);
YxConnectionMode YxConnectionGetModeOverride(YxClientContext* context);
// Mode 0 removes the override; the next transition is planned again.
YxResult YxConnectionSetModeOverride(YxClientContext* context, YxConnectionMode mode);
YxDateTime YxConnectionGetNextTransitionTime(YxClientContext* context);
YxDateTime YxConnectionGetLastConnectTime(YxClientContext* context);
YxDateTime YxConnectionGetLastDisconnectTime(YxClientContext* context);
bool YxIsAnyAccountInPushWindow(YxClientContext* context);
bool YxConnectionLowBatteryDisconnect(YxClientContext* context);
bool YxConnectionRoamingDisconnect(YxClientContext* context);
bool YxConnectionIdleDisconnect(YxClientContext* context);
bool YxPushProfileHasConnectionRestricted(YxClientContext* context);
// Restricted, not paused and disconnected.
bool YxPushProfileRequireConnectionConfirmation(YxClientContext* context);

YxResult YxConnectionSetTriggerPort(YxClientContext* context, unsigned short port);
YxResult YxConnectionEnableTriggers(YxClientContext* context);
YxResult YxConnectionDisableTriggers(YxClientContext* context);
bool YxConnectionTriggersEnabled(YxClientContext* context);
// 0 when the trigger text was taken, else 2.
YxResult YxConnectionProcessTriggerData(YxClientContext* context, const wchar_t* text);
unsigned long YxConnectionGetTriggerSyncDelay(YxClientContext* context);
YxResult YxConnectionSetTriggerSyncDelay(YxClientContext* context, unsigned long delay);

// Milliseconds; an initial value below 44,000 is raised to it.
void YxConnectionSetKeepaliveParameters(YxClientContext* context, unsigned long initial, unsigned long minimum,
                                        unsigned long maximum, unsigned long step);
void YxConnectionSetSocketTimeoutWithTriggers(YxClientContext* context, unsigned long timeout);
void YxConnectionSetSocketInactivityDisconnect(YxClientContext* context, bool enabled);
