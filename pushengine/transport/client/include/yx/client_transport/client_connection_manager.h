// The engine's one relay connection as the client context drives it: the connection state
// with the one pending connect or disconnect, the randomised back-off before a reconnection,
// the adaptive keep-alive interval and the wake-up triggers that bring a disconnected client
// back. Every long step runs as a task of the context, which calls back in here.
#pragma once

#include <cstdint>
#include <string>

#include "yx/base/blob.h"
#include "yx/base/datetime.h"
#include "yx/accounts/client_config.h"
#include "yx/base/async_socket.h"
#include "yx/base/string.h"
#include "yx/core/connection_services.h"
#include "yx/core/connection_settings.h"

class YxAsyncSocketSynchronizer;
class YxClientContext;
class YxSecurityUtils;
class YxTransportSettings;

// What a wake-up trigger's payload asks.
enum YxTriggerCommand : int32_t {
    Yx_TRIGGER_COMMAND_WAKE_UP = 0,
    Yx_TRIGGER_COMMAND_WIPE_DATA = 1,
};

class YxClientConnectionManagerImpl : public YxClientConnectionManager,
                                      public YxAsyncSocketListener,
                                      public YxHostResolverListener,
                                      public YxNetManagerListener {
public:
    // The keep-alive interval's defaults before the platform sets its own.
    static constexpr uint32_t kDefaultConfiguredKeepAliveMillis = 300000;
    static constexpr uint32_t kKeepAliveMarginMillis = 11000;
    static constexpr uint32_t kMinConfiguredKeepAliveMillis = 44000;
    static constexpr uint32_t kMaxReconnectWaitMillis = 3600000;
    static constexpr uint16_t kDefaultTriggerPort = 4010;

    enum PendingAction : int32_t { kPendingNone = 0, kPendingConnect = 1, kPendingDisconnect = 2 };

    // Takes the device information the context makes; null when it makes none.
    explicit YxClientConnectionManagerImpl(YxClientContext* context);
    ~YxClientConnectionManagerImpl() override;
    YxClientConnectionManagerImpl(const YxClientConnectionManagerImpl&) = delete;
    YxClientConnectionManagerImpl& operator=(const YxClientConnectionManagerImpl&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    YxClientContext* getClientContext() override { return context_; }
    YxConnectionSettings* getConnectionSettings() override { return &settings_; }
    YxDeviceInformation* getDeviceInformation() override { return device_; }

    // Requests.
    void establishConnection(YxConnectionReason reason) override;
    void terminateConnection(YxConnectionReason reason) override;
    void reestablishConnection(YxConnectionReason reason) override;
    void enableConnectivity(bool forceManual, bool unPause) override;
    void disableConnectivity(YxPauseReason reason, int duration) override;
    bool canTerminateConnection() override;
    bool profileHasRestrictedConnection() override;
    int32_t getPendingAction() const { return pendingAction_; }
    YxConnectionReason getPendingReason() const { return pendingReason_; }

    // The relay's address for the next connection.
    bool isConnectionInfoSet();
    YxString getConnectionHost() override;
    uint16_t getConnectionPort() override;
    void setConnectionInfo(const YxString& host, uint16_t port) override;
    // The multiplexer's streams; holds the connected socket or none.
    YxAsyncSocketSynchronizer* getSynchronizer() const override { return synchronizer_; }

    // Steps of the context's connect and disconnect tasks.
    void establishNetworkLink() override;
    void onEstablishNetworkLinkComplete(YxResult result);
    YxResult connect(YxConnectionReason reason);
    void onCancelNetworkLinkComplete() { disconnectCleanup(yx::kOk, 0); }
    YxResult disconnect(YxConnectionReason reason) override;
    void disconnectCleanup(YxResult result, YxConnectionReason reason);
    void updateConnectionState(uint8_t state, YxConnectionReason reason) override;
    static YxConnectionReason getConnectionFailureFailureReason(YxResult result);

    // Socket, resolver and net manager events.
    void bindCompleted(YxAsyncSocket* socket, YxResult result) override;
    void connectCompleted(YxAsyncSocket* socket, YxResult result) override;
    void dataReceived(YxAsyncSocket* socket, YxResult result, const unsigned char* data, uint32_t length) override;
    void dataSent(YxAsyncSocket* socket, YxResult result) override;
    void closeIssued(YxAsyncSocket* socket, YxResult result) override;
    void closeCompleted(YxAsyncSocket* socket, YxResult result) override;
    void listenCompleted(YxAsyncSocket*, YxResult) override {}
    void acceptCompleted(YxAsyncSocket*, YxResult, YxAsyncSocket*) override {}
    void hostNameResolved(YxHostResolver* resolver, YxResult result) override;
    void netManagerResumed(YxNetManager* manager, YxResult result) override;

    // Transitions of the push window.
    void scheduleNextConnectionTransition() override;
    void processConnectionTransition() override;
    void setConnectionTransitionTimer(const YxDateTime& time);
    void cancelConnectionTransitionTimer();
    int32_t getNumAccountsInPushWindow() override;

    // Reconnection back-off.
    void updateReconnectWaitTime(bool reset) override;
    void updateReconnectWaitTimeForConnectionReason(uint8_t state, YxConnectionReason reason);

    // Keep-alive interval.
    void setInitKeepaliveSendTime(uint32_t millis);
    void setKeepaliveParameters(uint32_t initial, uint32_t floor, uint32_t ceiling, uint32_t step);
    void updateKeepaliveSendTime(bool sent) override;
    uint32_t getKeepalivePeriod() const { return keepAlivePeriod_; }
    // How far into the period recent network activity lets a keep-alive go early, in percent.
    void setKeepAliveAdvancePercent(uint32_t percent) { keepAliveAdvancePercent_ = percent; }
    uint32_t getKeepAliveAdvancePercent() const { return keepAliveAdvancePercent_; }
    uint32_t getConfiguredKeepalive() const { return configuredKeepAlive_; }
    uint32_t getLastGoodKeepalivePeriod() const { return lastGoodPeriod_; }
    uint32_t getKeepaliveFloor() const { return keepAliveFloor_; }
    uint32_t getKeepaliveCeiling() const { return keepAliveCeiling_; }
    uint32_t getKeepaliveStep() const { return keepAliveStep_; }
    // Tells the interval that data went over the link now.
    void noteDataActivity()
    {
        lastDataActivity_ = now();
        dataActivitySeen_ = true;
    }
    int32_t checkSocketInactivity() override;
    void rescheduleSocketTimeoutCheck() override;
    void updateSocketActivityTime(uint8_t instanceId) override;
    void notifyNetworkActivity();
    bool inactivityPeriodReached();
    uint32_t getSocketInactivityTimeout();
    // The inactivity limit that holds while wake-up triggers are on.
    void setSocketTimeoutWithTriggers(uint32_t millis) override { inactivityTimeoutWithTriggers_ = millis; }
    void setMaxKeepaliveInterval(uint32_t millis) override { keepAliveCeiling_ = millis; }

    // Wake-up triggers.
    void enableTriggers() { settings_.setSmsTriggersEnabled(true); }
    void disableTriggers() { settings_.setSmsTriggersEnabled(false); }
    YxResult listenForTriggers(bool on) override;
    uint16_t getTriggerPort();
    void setTriggerPort(uint16_t port);
    int32_t getTriggerSyncDelay();
    void setTriggerSyncDelay(int32_t seconds);
    bool getTriggerReceived() override;
    void setTriggerReceived(bool received) override;
    YxResult processTrigger(const YxString& text);
    YxResult processTrigger(const YxBlob& payload) { return processTriggerPayload(payload); }
    YxResult processTriggerPayload(const YxBlob& payload);
    YxResult enableUDPTriggers(bool on);

    const YxDateTime& getLastDisconnectTime() const { return lastDisconnectTime_; }
    const YxDateTime& getLastConnectTime() const { return lastConnectTime_; }

private:
    static uint32_t now();
    bool hasUnfinishedTask(uint32_t type);
    void cancelUnfinishedTask(uint32_t type);
    bool linkIsEnding();
    void startRequestTask(uint32_t type, YxConnectionReason reason);
    void finishConnectTask(uint8_t status, YxConnectionReason reason);
    void startSocketConnect(YxAsyncSocket* socket);
    void noteClientAddress(YxAsyncSocket* socket);
    void processReceivedInput(bool moreData);
    void receiveTrigger(const unsigned char* data, uint32_t length);
    void dropTriggerSocket(bool close);
    void setPending(PendingAction action, YxConnectionReason reason);
    void enterState(uint8_t previous, uint8_t state, YxConnectionReason reason);
    void carryOutPendingAction(uint8_t state);
    void updateRoamingDisconnect(uint8_t state);
    uint32_t planKeepalive(uint32_t remaining, bool alwaysOn);
    void wakeUp(const YxString& text);
    void connectAfterSyncDelay(const std::string& name);
    void pingRelay();
    void wipeDataCommand();
    YxResult storeConfig(YxCfgGlobalKey key, const YxObject& value);
    YxBlob relayKey();
    YxTransportSettings* transportSettings();
    YxSecurityUtils* securityUtils();

    YxClientContext* context_;
    YxConnectionSettings settings_;
    YxDeviceInformation* device_;
    YxNetManager* netManager_ = nullptr;  // the context's
    YxHostResolver* resolver_ = nullptr;
    YxString relayHost_;
    uint16_t relayPort_ = 0;
    YxHostAddress resolvedAddress_;
    YxAsyncSocket* dataSocket_ = nullptr;
    YxAsyncSocketSynchronizer* synchronizer_ = nullptr;
    YxAsyncSocket* triggerSocket_ = nullptr;
    bool udpTriggersOn_ = false;
    bool inputBusy_ = false;

    int32_t pendingAction_ = kPendingNone;
    YxConnectionReason pendingReason_ = 0;
    // Task ids start at 101: below 100 means no timer (3 after a cancel).
    static constexpr uint32_t kFirstTaskId = 100;
    static constexpr uint32_t kNoTransitionTimer = 3;
    uint32_t transitionTaskId_ = kNoTransitionTimer;
    YxDateTime lastConnectTime_;
    YxDateTime lastDisconnectTime_;

    // Back-off; all unsigned 32-bit arithmetic.
    uint32_t backoffBase_ = 3000;
    uint32_t previousBase_ = 0;
    uint32_t backoffTime_ = 0;

    // Keep-alive interval, in milliseconds and ticks.
    uint32_t configuredKeepAlive_ = kDefaultConfiguredKeepAliveMillis;
    uint32_t keepAlivePeriod_ = kDefaultConfiguredKeepAliveMillis - kKeepAliveMarginMillis;
    uint32_t lastGoodPeriod_ = kDefaultConfiguredKeepAliveMillis - kKeepAliveMarginMillis;
    uint32_t keepAliveStep_ = 120000;
    uint32_t keepAliveFloor_ = 60000;
    uint32_t keepAliveCeiling_ = 900000;
    uint8_t keepAlivePhase_ = 0;
    uint16_t fallbackCountdown_ = 0;
    uint32_t fallbackTime_ = 0;
    bool keepAliveForgiven_ = false;
    uint32_t lastDataActivity_ = 0;
    // Kept apart from the time: a tick count of 0 is a valid reading.
    bool dataActivitySeen_ = false;
    uint32_t lastNetworkActivity_ = 0;
    bool networkActivitySeen_ = false;
    uint32_t lastKeepAliveSent_ = 0;
    bool keepAliveSentSeen_ = false;
    uint32_t keepAliveAdvancePercent_ = 50;
    uint32_t inactivityTimeoutWithTriggers_ = 180000;
    uint32_t inactivityTimeoutWithoutTriggers_ = 180000;
};
