// Which connection profile type is in force, the mode the profiles give for the present
// moment, and the next connection transition: whether the engine should next connect or
// disconnect, when and why. The connection manager owns it and asks it again after every
// event that may change the answer.
#pragma once

#include <cstdint>

#include "yx/accounts/client_config.h"
#include "yx/core/connection_profile.h"
#include "yx/core/connection_services.h"

class YxClientAccount;

enum YxConnectionTransitionKind : uint16_t {
    Yx_TRANSITION_NONE = 0,
    Yx_TRANSITION_CONNECT = 1,
    Yx_TRANSITION_DISCONNECT = 2,
};

class YxConnectionSettings {
public:
    static constexpr YxConnectionReason kReasonBatteryLow = 1;
    static constexpr YxConnectionReason kReasonSchedule = 9;
    static constexpr YxConnectionReason kReasonInvalidAccessPoint = 21;
    static constexpr YxConnectionReason kReasonRoamingWithoutPush = 22;
    static constexpr int32_t kSendKeepAlivesKey = 0x102C03;
    static constexpr int32_t kSmsTriggersKey = 0x102C05;

    explicit YxConnectionSettings(YxClientConnectionManager* manager) : connectionManager_(manager) {}

    void setCurrentProfileType(int32_t type);
    void checkCurrentProfileType();
    int32_t getCurrentProfileType() const { return currentProfileType_; }
    int32_t getPendingProfileType() const { return pendingProfileType_; }
    bool isWeekday(YxClientAccount* account, const YxDateTime& time);
    bool isCurrentTimeInPushWindow() const { return currentConnectionMode_ == Yx_CONNECTION_MODE_ALWAYS_ON; }
    bool isTimeInProfilePushWindow(const YxConnectionProfile& profile, const YxDateTime& time, YxDateTime& periodEnd);
    void setLowBatteryDisconnect(bool on);
    void setRoamingDisconnect(bool on);
    void setIdleDisconnect(bool on);
    bool getLowBatteryDisconnect() const { return lowBatteryDisconnect_; }
    bool getRoamingDisconnect() const { return roamingDisconnect_; }
    bool getIdleDisconnect() const { return idleDisconnect_; }
    bool shouldSendKeepAlive();
    void setShouldSendKeepAlive(bool send);
    bool smsTriggersEnabled();
    void setSmsTriggersEnabled(bool enabled);
    void notifyConnectionTransitionTerminated() { nextTransitionTime_ = YxDateTime(); }
    void logTime(const char* label, const YxDateTime& time);

    // The mode the profile gives at now, with the bounds of the period now lies in and
    // whether that period is off-peak; mode 0 (and the outputs untouched) for a profile
    // without this kind of day's window.
    int32_t getConnectionModeAndPeriod(const YxConnectionProfile& profile, const YxDateTime& now, bool weekday,
                                       YxDateTime& periodStart, YxDateTime& periodEnd, bool& offPeak);
    void updateConnectionInfoFromProfile(const YxConnectionProfile& profile, const YxDateTime& now, bool weekday,
                                         YxDateTime& earliestTransition, YxDateTime& earliestConnect,
                                         YxDateTime& latestDisconnect);
    void getAggressiveConnectionProfile(const YxDateTime& now, YxDateTime& earliestTransition,
                                        YxDateTime& earliestConnect, YxDateTime& latestDisconnect);
    // True when a next transition time is set and differs from the one held before.
    bool updateNextConnectionTransitionInfo(const YxDateTime& now);

    int32_t getCurrentConnectionMode() const { return currentConnectionMode_; }
    int32_t getPreviousConnectionMode() const { return previousConnectionMode_; }
    int32_t getModeOverride() const { return modeOverride_; }
    void setModeOverride(int32_t mode) { modeOverride_ = static_cast<uint8_t>(mode); }
    uint16_t getTransitionKind() const { return transitionKind_; }
    const YxDateTime& getNextTransitionTime() const { return nextTransitionTime_; }
    YxConnectionReason getTransitionReason() const { return transitionReason_; }

private:
    // Which of the profile's four entries applies.
    struct Entry {
        bool weekday;
        bool offPeak;
    };
    int32_t modeAndPeriod(const YxConnectionProfile& profile, const YxDateTime& now, bool weekday,
                          YxDateTime& periodStart, YxDateTime& periodEnd, bool& offPeak, Entry& entry);
    void updatePeriodicConnect(const YxConnectionProfile& profile, const Entry& entry, const YxDateTime& now,
                               const YxDateTime& periodStart, YxDateTime& earliestConnect);
    void updateAlwaysOnConnect(const YxDateTime& now, YxDateTime& earliestConnect);
    void updateOnDemand(const YxDateTime& now, YxDateTime& earliestTransition, YxDateTime& earliestConnect,
                        YxDateTime& latestDisconnect);
    void decideConnect(const YxDateTime& now, const YxDateTime& earliestTransition, const YxDateTime& earliestConnect,
                       bool batteryBad);
    void decideDisconnect(const YxDateTime& now, YxDateTime latestDisconnect, bool triggerDisconnect,
                          YxConnectionReason oldReason);
    void decideNothing(const YxDateTime& now, bool batteryBad);
    void logDiagnostics(const YxDateTime& earliestConnect, const YxDateTime& latestDisconnect);
    YxClientContext* context() const;

    YxClientConnectionManager* connectionManager_;
    uint8_t pendingProfileType_ = 0;
    uint8_t currentProfileType_ = Yx_CFG_ACCOUNT_CONN_PROF;
    uint8_t currentConnectionMode_ = 0;
    uint8_t previousConnectionMode_ = 0;
    uint8_t modeOverride_ = 0;
    uint16_t transitionKind_ = Yx_TRANSITION_NONE;
    YxDateTime nextTransitionTime_;
    YxConnectionReason transitionReason_ = 0;
    bool lowBatteryDisconnect_ = false;
    bool roamingDisconnect_ = false;
    bool idleDisconnect_ = false;
};
