// What the client context and the connection settings ask of the relay connection's side of
// the engine: the connection manager, the transport manager with its provisioning handler,
// and the device's own state. The working behind these lives with the transport; here are
// only the calls and the fields the callers read and write, so that the context is built and
// judged before it (its tests put recording stand-ins behind them).
#pragma once

#include <cstdint>

#include "yx/base/datetime.h"
#include "yx/base/string.h"
#include "yx/core/device_information.h"

class YxAsyncSocketSynchronizer;
class YxClientContext;
class YxConnectionSettings;
class YxTransportAddress;
class YxTransportMultiplexer;
class YxTransportProfile;
class YxTransportSettings;
class YxClientUpgradeHandler;

using YxConnectionReason = uint8_t;
using YxPauseReason = int32_t;

enum YxClientConnectionState : uint8_t {
    Yx_CONNECTION_STATE_DISCONNECTED = 1,
    Yx_CONNECTION_STATE_CONNECTING_FIRST = 2,
    Yx_CONNECTION_STATE_CONNECTING_LAST = 4,
    Yx_CONNECTION_STATE_CONNECTED = 5,
    Yx_CONNECTION_STATE_DISCONNECTING = 6,
};

class YxClientConnectionManager {
public:
    virtual ~YxClientConnectionManager() = default;

    virtual YxClientContext* getClientContext() = 0;
    virtual YxConnectionSettings* getConnectionSettings() = 0;
    virtual YxDeviceInformation* getDeviceInformation() = 0;

    virtual void establishConnection(YxConnectionReason reason) = 0;
    virtual void terminateConnection(YxConnectionReason reason) = 0;
    virtual void reestablishConnection(YxConnectionReason reason) = 0;
    virtual YxResult disconnect(YxConnectionReason reason) = 0;
    virtual void enableConnectivity(bool forceManual, bool unPause) = 0;
    virtual void disableConnectivity(YxPauseReason reason, int duration) = 0;
    virtual YxResult listenForTriggers(bool listen) = 0;
    virtual void setTriggerReceived(bool received) = 0;
    virtual bool getTriggerReceived() = 0;
    virtual void scheduleNextConnectionTransition() = 0;
    virtual void processConnectionTransition() = 0;
    virtual void updateConnectionState(uint8_t state, YxConnectionReason reason) = 0;
    virtual void updateReconnectWaitTime(bool recompute) = 0;
    virtual void establishNetworkLink() = 0;
    // Milliseconds until the socket's inactivity limit; 0 or less once reached.
    virtual int32_t checkSocketInactivity() = 0;
    virtual bool canTerminateConnection() = 0;
    virtual int32_t getNumAccountsInPushWindow() = 0;
    virtual bool profileHasRestrictedConnection() = 0;
    // What the relay traffic tells of the link: activity for an instance, a keep-alive's
    // outcome, and the socket check to run again from now.
    virtual void updateSocketActivityTime(uint8_t instanceId) = 0;
    virtual void updateKeepaliveSendTime(bool answered) = 0;
    virtual void rescheduleSocketTimeoutCheck() = 0;
    // The streams the multiplexer works over; null where there is none.
    virtual YxAsyncSocketSynchronizer* getSynchronizer() const { return nullptr; }
    // The relay's address for the next connection; none where the manager keeps none.
    virtual YxString getConnectionHost() { return YxString(YxObject()); }
    virtual uint16_t getConnectionPort() { return 0; }
    virtual void setConnectionInfo(const YxString&, uint16_t) {}
    // What the brand settings tune; managers without these keep their own.
    virtual void setSocketTimeoutWithTriggers(uint32_t) {}
    virtual void setMaxKeepaliveInterval(uint32_t) {}

    bool isDisconnected() const { return connectionState == Yx_CONNECTION_STATE_DISCONNECTED; }
    bool isConnected() const { return connectionState == Yx_CONNECTION_STATE_CONNECTED; }
    // Work that needs the link held up (a download) counts itself in and out.
    void addConnectionRequirement() { ++connectionRequirements; }
    void removeConnectionRequirement(bool all)
    {
        connectionRequirements = all || connectionRequirements == 0 ? 0 : connectionRequirements - 1;
    }

    uint8_t connectionState = Yx_CONNECTION_STATE_DISCONNECTED;
    uint32_t connectionRequirements = 0;
    uint8_t lastDisconnectReason = 0;
    bool triggersDisconnect = true;
    bool inactivityReached = false;
    uint32_t reconnectWaitMillis = 0;
    // Null until the state first changes.
    YxDateTime lastStateChangeTime;
    // A packet is on its way out: the radio must stay powered.
    bool sendInFlight = false;
};

// Provisioning requests to the relay: each carries the task id as its context, and the
// reply later completes the task.
class YxClientProvisioningContentHandler {
public:
    virtual ~YxClientProvisioningContentHandler() = default;
    virtual YxResult sendUpdateProfile(uint32_t taskId, const YxObject& deviceProfile) = 0;
    virtual YxResult sendAddIspServer(uint32_t taskId, const YxObject& serverMap) = 0;
    virtual YxResult sendMarketingMail(uint32_t taskId, const YxString& text) = 0;
    virtual YxResult sendGetAvailableConnectors(uint32_t taskId, const YxObjectList& connectors, bool flag) = 0;
    virtual YxResult sendLookupService(uint32_t taskId, int16_t service, const YxString& name) = 0;
    virtual YxResult sendValidateURL(uint32_t taskId, const YxString& url, int16_t scope) = 0;
    // The relay's brand settings for the brand id.
    virtual YxResult sendGetInstanceBrandSettings(uint32_t, const YxString&) { return yx::kUnsupported; }
    // The address of the relay's directory service.
    virtual YxTransportAddress* getDirectoryAddress() = 0;
    // The account's logout (4, 3) to its connector.
    virtual YxResult sendAccountLogout(uint8_t, const YxTransportAddress*) { return yx::kUnsupported; }
};

class YxClientTransportManager {
public:
    virtual ~YxClientTransportManager() = default;
    virtual YxResult initialize() = 0;
    // Null while there is no relay link.
    virtual YxTransportMultiplexer* getMultiplexer() = 0;
    // Addresses, keys and counters of the relay link; null until initialised.
    virtual YxTransportSettings* getTransportSettings() { return nullptr; }
    virtual YxClientProvisioningContentHandler* getProvisioningHandler() = 0;
    virtual YxClientUpgradeHandler* getUpgradeHandler() = 0;
    virtual void keepaliveSendSucceeded(bool succeeded) = 0;
    virtual void updateLinkKeepAliveTimeout() = 0;
    // The current link's readiness, consulted in always-on mode with wake-up triggers.
    virtual bool isLinkReady() = 0;
    // The connection manager's word on reaching and leaving the connected state, for the
    // data transfers waiting on it.
    virtual void setConnectionAvailableToDataProvider(bool available) {}
};
