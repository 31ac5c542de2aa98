#include "yx/api/connection_api.h"

#include "api_access.h"
#include "yx/api/account_api.h"
#include "yx/api/client_info_api.h"
#include "yx/api/device_api.h"
#include "yx/api/wide_text.h"
#include "yx/transport/transport.h"
#include "yx/transport/transport_profile.h"

using yx::api::connectionOf;
using yx::api::connectionSettingsOf;

namespace {

constexpr YxConnectionReason kApiReason = 13;
constexpr YxResult kBufferTooSmall = 0xC001000D;
constexpr int32_t kProfileValueKey = 5;

// Host names are not case-sensitive: "Relay.Example" and "relay.example" are one relay, and
// taking them for two would remove every account and key.
bool sameHost(const YxString& a, const YxString& b) { return a.text().equalsIgnoreCase(b.text()); }

bool present(const YxString& text) { return !text.isNull() && text.length() > 0; }

bool isLatin1(const YxString& text)
{
    for (uint32_t i = 0; i < text.length(); ++i)
        if (text.c_str()[i] > 0xFF)
            return false;
    return true;
}

// Null when none is stored.
YxString relayHost(YxClientContext* context)
{
    YxClientConnectionManagerImpl* manager = connectionOf(context);
    const YxString host = manager ? manager->getConnectionHost() : YxString(YxObject());
    return present(host) ? host : YxString(YxObject());
}

// The engine goes to another relay: nothing of the old one may be used there.
void leaveRelay(YxClientContext* context)
{
    YxObliterate(context);
    YxConnectionTerminate(context);
    if (YxClientTransportManager* transport = context->getTransportManager()) {
        YxTransportSettings* settings = transport->getTransportSettings();
        if (settings && transport->getProvisioningHandler())
            settings->setRelayInfo(nullptr, nullptr);
        if (settings)
            settings->resetKeys();
    }
    if (YxClientConfig* config = context->getConfig()) {
        config->setValue(Yx_CFG_BRAND_UPDATE_REQUIRED, YxBoolean(true));
        config->commit();
    }
}

void updateProfileValue(YxClientContext* context, const YxString& value)
{
    const YxTransportProfile stored = YxGetDeviceProfileInfo(context);
    if (stored.isNull())
        return;
    const YxObject current = stored.get(kProfileValueKey);
    if (current.getType() == YX_TYPE_STRING && YxString(current).text() == value.text())
        return;
    // A copy: the configuration's map changes only as the new profile is stored.
    YxTransportProfile profile(YxIntArrayMap(stored).clone());
    profile.put(kProfileValueKey, value);
    YxSetDeviceProfileInfo(context, profile);
}

}  // namespace

YxResult YxConnectionSetRelayInfo(YxClientContext* context, const char* host, unsigned short port)
{
    YxLock lock(context->getGlobalLock());
    const YxString wide(host, -1, YxStringEncoding::ISO88591);
    if (wide.isNull() || (host && *host && wide.length() == 0))
        return yx::kOutOfMemory;  // a relay host not held would leave the engine without one
    if (YxClientConnectionManagerImpl* manager = connectionOf(context))
        manager->setConnectionInfo(wide, port);
    return yx::kOk;
}

YxResult YxConnectionSetRelayInfo(YxClientContext* context, const YxString& host, unsigned short port,
                                  const YxString& profileValue)
{
    YxLock lock(context->getGlobalLock());
    const YxString current = relayHost(context);
    const YxString next = host.isNull() ? current : host;
    const unsigned short nextPort = port != 0 ? port : YxConnectionGetRelayPort(context);
    // The narrow form would stand '?' for what Latin-1 lacks: such a host names no relay, and
    // leaving the old one for it would lose every account for nothing.
    if (!next.isNull() && !isLatin1(next))
        return yx::kInvalidParameter;
    YxResult converted = yx::kOk;
    const YxNarrowString narrow =
        next.isNull() ? YxNarrowString() : next.getNonUnicodeChars(YxStringEncoding::ISO88591, &converted);
    if (yx::failed(converted))
        return converted;
    if (present(current) && present(next) && !sameHost(current, next))
        leaveRelay(context);
    if (!next.isNull())
        YxConnectionSetRelayInfo(context, narrow.data(), nextPort);
    if (present(profileValue))
        updateProfileValue(context, profileValue);
    return yx::kOk;
}

bool YxConnectionIsRelayInfoSet(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    YxClientConnectionManagerImpl* manager = connectionOf(context);
    return manager && manager->isConnectionInfoSet();
}

YxString YxConnectionGetRelayHost(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    return relayHost(context);
}

YxResult YxConnectionGetRelayHost(YxClientContext* context, wchar_t* buffer, unsigned long size)
{
    if (!buffer || size == 0)
        return yx::kInvalidParameter;
    YxLock lock(context->getGlobalLock());
    const YxString host = relayHost(context);
    if (host.isNull())
        return yx::kNotFound;
    if (size < yx::api::wideLength(host) + 1)
        return kBufferTooSmall;
    yx::api::toWide(host, buffer);
    return yx::kOk;
}

unsigned short YxConnectionGetRelayPort(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    YxClientConnectionManagerImpl* manager = connectionOf(context);
    return manager ? manager->getConnectionPort() : 0;
}

// ---- connectivity ----

YxResult YxConnectionEnableConnectivity(YxClientContext* context, bool forceManual, bool unPause)
{
    YxLock lock(context->getGlobalLock());
    if (YxClientConnectionManager* manager = context->getConnectionManager())
        manager->enableConnectivity(forceManual, unPause);
    return yx::kOk;
}

YxResult YxConnectionDisableConnectivity(YxClientContext* context, int duration, YxPauseReason reason)
{
    YxLock lock(context->getGlobalLock());
    if (YxClientConnectionManager* manager = context->getConnectionManager())
        manager->disableConnectivity(reason, duration);
    return yx::kOk;
}

YxResult YxConnectionEstablish(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    if (YxClientConnectionManager* manager = context->getConnectionManager())
        manager->establishConnection(kApiReason);
    return yx::kOk;
}

YxResult YxConnectionTerminate(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    if (YxClientConnectionManager* manager = context->getConnectionManager())
        manager->terminateConnection(kApiReason);
    return yx::kOk;
}

void YxAddConnectionRequirement(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    if (YxClientConnectionManager* manager = context->getConnectionManager())
        manager->addConnectionRequirement();
}

void YxRemoveConnectionRequirement(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    if (YxClientConnectionManager* manager = context->getConnectionManager())
        manager->removeConnectionRequirement(false);
}

YxResult YxNotifyNetworkActivity(YxClientContext* context)
{
    if (YxClientConnectionManagerImpl* manager = connectionOf(context))
        manager->notifyNetworkActivity();
    return yx::kOk;
}

// ---- state and timing ----

namespace {

template <typename Read>
auto readManager(YxClientContext* context, Read read, decltype(read(nullptr)) none)
{
    YxLock lock(context->getGlobalLock());
    YxClientConnectionManagerImpl* manager = connectionOf(context);
    return manager ? read(manager) : none;
}

template <typename Read>
auto readSettings(YxClientContext* context, Read read, decltype(read(nullptr)) none)
{
    YxLock lock(context->getGlobalLock());
    YxConnectionSettings* settings = connectionSettingsOf(context);
    return settings ? read(settings) : none;
}

}  // namespace

bool YxConnectionIsConnected(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    YxClientConnectionManager* manager = context->getConnectionManager();
    return manager && manager->connectionState == Yx_CONNECTION_STATE_CONNECTED;
}

bool YxConnectionIsDisconnected(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    YxClientConnectionManager* manager = context->getConnectionManager();
    return manager && manager->connectionState == Yx_CONNECTION_STATE_DISCONNECTED;
}

YxConnectionMode YxConnectionGetMode(YxClientContext* context)
{
    return readSettings(
        context, [](YxConnectionSettings* s) { return static_cast<YxConnectionMode>(s->getCurrentConnectionMode()); },
        Yx_CONNECTION_MODE_NONE);
}

YxConnectionMode YxConnectionGetModeOverride(YxClientContext* context)
{
    return readSettings(
        context, [](YxConnectionSettings* s) { return static_cast<YxConnectionMode>(s->getModeOverride()); },
        Yx_CONNECTION_MODE_NONE);
}

YxResult YxConnectionSetModeOverride(YxClientContext* context, YxConnectionMode mode)
{
    YxLock lock(context->getGlobalLock());
    YxClientConnectionManager* manager = context->getConnectionManager();
    if (YxConnectionSettings* settings = connectionSettingsOf(context)) {
        settings->setModeOverride(mode);
        manager->scheduleNextConnectionTransition();
    }
    return yx::kOk;
}

YxDateTime YxConnectionGetNextTransitionTime(YxClientContext* context)
{
    return readSettings(
        context, [](YxConnectionSettings* s) { return s->getNextTransitionTime(); }, YxDateTime());
}

YxDateTime YxConnectionGetLastConnectTime(YxClientContext* context)
{
    return readManager(
        context, [](YxClientConnectionManagerImpl* m) { return m->getLastConnectTime(); }, YxDateTime());
}

YxDateTime YxConnectionGetLastDisconnectTime(YxClientContext* context)
{
    return readManager(
        context, [](YxClientConnectionManagerImpl* m) { return m->getLastDisconnectTime(); }, YxDateTime());
}

bool YxIsAnyAccountInPushWindow(YxClientContext* context)
{
    return readSettings(
        context, [](YxConnectionSettings* s) { return s->isCurrentTimeInPushWindow(); }, false);
}

bool YxConnectionLowBatteryDisconnect(YxClientContext* context)
{
    return readSettings(
        context, [](YxConnectionSettings* s) { return s->getLowBatteryDisconnect(); }, false);
}

bool YxConnectionRoamingDisconnect(YxClientContext* context)
{
    return readSettings(
        context, [](YxConnectionSettings* s) { return s->getRoamingDisconnect(); }, false);
}

bool YxConnectionIdleDisconnect(YxClientContext* context)
{
    return readSettings(
        context, [](YxConnectionSettings* s) { return s->getIdleDisconnect(); }, false);
}

bool YxPushProfileHasConnectionRestricted(YxClientContext* context)
{
    return yx::api::lockedCall(context, &YxClientContext::isConnectionRestricted);
}

bool YxPushProfileRequireConnectionConfirmation(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    return YxPushProfileHasConnectionRestricted(context) && !YxIsClientPaused(context) &&
           YxConnectionIsDisconnected(context);
}

// ---- triggers ----

YxResult YxConnectionSetTriggerPort(YxClientContext* context, unsigned short port)
{
    YxLock lock(context->getGlobalLock());
    if (YxClientConnectionManagerImpl* manager = connectionOf(context))
        manager->setTriggerPort(port);
    return yx::kOk;
}

YxResult YxConnectionEnableTriggers(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    if (YxClientConnectionManagerImpl* manager = connectionOf(context))
        manager->enableTriggers();
    return yx::kOk;
}

YxResult YxConnectionDisableTriggers(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    if (YxClientConnectionManagerImpl* manager = connectionOf(context))
        manager->disableTriggers();
    return yx::kOk;
}

bool YxConnectionTriggersEnabled(YxClientContext* context)
{
    return readSettings(
        context, [](YxConnectionSettings* s) { return s->smsTriggersEnabled(); }, false);
}

YxResult YxConnectionProcessTriggerData(YxClientContext* context, const wchar_t* text)
{
    YxLock lock(context->getGlobalLock());
    YxClientConnectionManagerImpl* manager = connectionOf(context);
    return manager ? yx::api::simplified(manager->processTrigger(yx::api::fromWide(text))) : 2;
}

unsigned long YxConnectionGetTriggerSyncDelay(YxClientContext* context)
{
    return readManager(
        context, [](YxClientConnectionManagerImpl* m) { return static_cast<unsigned long>(m->getTriggerSyncDelay()); },
        0UL);
}

YxResult YxConnectionSetTriggerSyncDelay(YxClientContext* context, unsigned long delay)
{
    YxLock lock(context->getGlobalLock());
    if (YxClientConnectionManagerImpl* manager = connectionOf(context))
        manager->setTriggerSyncDelay(static_cast<int32_t>(delay > INT32_MAX ? INT32_MAX : delay));
    return yx::kOk;
}

// ---- keep-alive and socket time-outs ----

namespace {

uint32_t millis32(unsigned long value) { return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value); }

}  // namespace

void YxConnectionSetKeepaliveParameters(YxClientContext* context, unsigned long initial, unsigned long minimum,
                                        unsigned long maximum, unsigned long step)
{
    YxLock lock(context->getGlobalLock());
    if (YxClientConnectionManagerImpl* manager = connectionOf(context))
        manager->setKeepaliveParameters(millis32(initial), millis32(minimum), millis32(maximum), millis32(step));
}

void YxConnectionSetSocketTimeoutWithTriggers(YxClientContext* context, unsigned long timeout)
{
    YxLock lock(context->getGlobalLock());
    if (YxClientConnectionManagerImpl* manager = connectionOf(context))
        manager->setSocketTimeoutWithTriggers(millis32(timeout));
}

void YxConnectionSetSocketInactivityDisconnect(YxClientContext* context, bool enabled)
{
    YxLock lock(context->getGlobalLock());
    if (YxClientConnectionManager* manager = context->getConnectionManager())
        manager->triggersDisconnect = enabled;
}
