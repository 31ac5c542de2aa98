#include "yx/core/connection_settings.h"

#include <algorithm>

#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/core/client_context.h"
#include "core_logs.h"

namespace {

constexpr int32_t kMillisPerSecond = 1000;
constexpr int64_t kTriggerlessRetryMillis = 30000;

using yx::core::deviceLog;

// The instant on now's date at the given time of day; null when memory ran out.
YxDateTime onDateOf(const YxDateTime& now, int32_t hour, int32_t minute, int32_t second, int32_t millis)
{
    YxDateTime at(now.getMillisValue());
    if (!at.isNull())
        at.setDate(now.getYear(), now.getMonth(), now.getDay(), hour, minute, second, millis);
    return at;
}

YxDateTime timeOnDateOf(const YxDateTime& now, const YxDateTime& time)
{
    return onDateOf(now, time.getHour(), time.getMinute(), time.getSecond(), time.getMillis());
}

bool isBefore(const YxDateTime& a, const YxDateTime& b) { return a.getMillisValue() < b.getMillisValue(); }

bool isTransitional(uint8_t state)
{
    return (state >= Yx_CONNECTION_STATE_CONNECTING_FIRST && state <= Yx_CONNECTION_STATE_CONNECTING_LAST) ||
           state == Yx_CONNECTION_STATE_DISCONNECTING;
}

}  // namespace

YxClientContext* YxConnectionSettings::context() const { return connectionManager_->getClientContext(); }

void YxConnectionSettings::logTime(const char* label, const YxDateTime& time)
{
    YxLogger* log = deviceLog();
    if (!log)
        return;
    YxString text;
    if (!time.isNull())
        time.dt()->appendDataToString(text);
    log->debug("%s: %ws", label, text.isNull() ? u"" : text.c_str());
}

// ---- profile type and flags ----

void YxConnectionSettings::setCurrentProfileType(int32_t type)
{
    if (!connectionManager_->isConnected()) {
        currentProfileType_ = static_cast<uint8_t>(type);
        pendingProfileType_ = 0;
        return;
    }
    pendingProfileType_ = static_cast<uint8_t>(type);
    if (type != Yx_CFG_ACCOUNT_CONN_PROF_ROAMING || !context())
        return;
    bool anyPush = false;
    for (int32_t i = 0; YxClientAccount* account = context()->getAccountByIndex(i, false, true); ++i)
        if (!account->isPaused() &&
            account->getConnectionProfile(type).getMode(true, false, nullptr) != Yx_CONNECTION_MODE_ON_DEMAND)
            anyPush = true;
    if (!anyPush)
        connectionManager_->terminateConnection(kReasonRoamingWithoutPush);
}

void YxConnectionSettings::checkCurrentProfileType()
{
    if (pendingProfileType_ != 0)
        setCurrentProfileType(pendingProfileType_);
}

bool YxConnectionSettings::isWeekday(YxClientAccount*, const YxDateTime& time)
{
    YxClientConfig* config = context() ? context()->getConfig() : nullptr;
    if (!config)
        return true;
    const int16_t mask = config->getWeekDays();
    return (mask >> time.getDayOfWeek()) & 1;
}

bool YxConnectionSettings::isTimeInProfilePushWindow(const YxConnectionProfile& profile, const YxDateTime& time,
                                                     YxDateTime& periodEnd)
{
    YxDateTime periodStart;
    bool offPeak = false;
    return getConnectionModeAndPeriod(profile, time, isWeekday(nullptr, time), periodStart, periodEnd, offPeak) >
           Yx_CONNECTION_MODE_ON_DEMAND;
}

void YxConnectionSettings::setLowBatteryDisconnect(bool on)
{
    lowBatteryDisconnect_ = on;
    if (YxLogger* log = deviceLog())
        log->debug("setLowBatteryDisconnect: %d", on);
}

void YxConnectionSettings::setRoamingDisconnect(bool on)
{
    roamingDisconnect_ = on;
    if (YxLogger* log = deviceLog())
        log->debug("setRoamingDisconnect: %d", on);
}

void YxConnectionSettings::setIdleDisconnect(bool on)
{
    idleDisconnect_ = on;
    if (YxLogger* log = deviceLog())
        log->debug("setIdleDisconnect: %d", on);
}

// ---- client settings ----

static bool readFlag(YxClientContext* context, int32_t key, bool fallback)
{
    YxClientSettings* settings = context ? context->getSettings() : nullptr;
    const YxObject value =
        settings ? settings->getInfo(0, YxLong(key), nullptr, Yx_SETTINGS_NAMESPACE_EXTERNAL) : YxObject();
    return value.getType() == YX_TYPE_BOOLEAN ? YxBoolean(value).getValue() : fallback;
}

static void writeFlag(YxClientContext* context, int32_t key, bool value)
{
    if (YxClientSettings* settings = context ? context->getSettings() : nullptr)
        settings->setInfo(0, YxLong(key), YxBoolean(value), 0, Yx_SETTINGS_NAMESPACE_EXTERNAL, true);
}

bool YxConnectionSettings::shouldSendKeepAlive() { return readFlag(context(), kSendKeepAlivesKey, true); }

void YxConnectionSettings::setShouldSendKeepAlive(bool send)
{
    writeFlag(context(), kSendKeepAlivesKey, send);
    if (YxClientTransportManager* transport = context() ? context()->getTransportManager() : nullptr)
        transport->updateLinkKeepAliveTimeout();
}

bool YxConnectionSettings::smsTriggersEnabled() { return readFlag(context(), kSmsTriggersKey, false); }

void YxConnectionSettings::setSmsTriggersEnabled(bool enabled) { writeFlag(context(), kSmsTriggersKey, enabled); }

// ---- one profile ----

int32_t YxConnectionSettings::getConnectionModeAndPeriod(const YxConnectionProfile& profile, const YxDateTime& now,
                                                         bool weekday, YxDateTime& periodStart, YxDateTime& periodEnd,
                                                         bool& offPeak)
{
    Entry entry{};
    return modeAndPeriod(profile, now, weekday, periodStart, periodEnd, offPeak, entry);
}

int32_t YxConnectionSettings::modeAndPeriod(const YxConnectionProfile& profile, const YxDateTime& now, bool weekday,
                                            YxDateTime& periodStart, YxDateTime& periodEnd, bool& offPeak, Entry& entry)
{
    if (profile.isNull() || profile.getCount() == 0 || now.isNull())
        return Yx_CONNECTION_MODE_NONE;
    YxDateTime start = profile.getDayStartTime(weekday, nullptr);
    YxDateTime stop = profile.getDayStopTime(weekday, nullptr);
    if (start.isNull() || stop.isNull())
        return Yx_CONNECTION_MODE_NONE;
    const YxDateTime midnight = onDateOf(now, 0, 0, 0, 0);
    const YxDateTime endOfDay = onDateOf(now, 23, 59, 59, 999);
    // Bounds that could not be made, for want of memory, leave no period to speak of.
    if (midnight.isNull() || endOfDay.isNull())
        return Yx_CONNECTION_MODE_NONE;
    logTime("The given start time", start);
    logTime("The given stop time", stop);
    logTime("The current time", now);

    bool inverted = false;
    if (stop.dt()->isTimeBefore(start.dt())) {
        std::swap(start, stop);
        inverted = true;
    } else if (stop.dt()->isTimeEqual(start.dt())) {
        start = midnight;
        stop = endOfDay;
    }
    if (now.dt()->isTimeBefore(start.dt())) {
        offPeak = true;
        periodStart = midnight;
        periodEnd = timeOnDateOf(now, start);
    } else if (now.dt()->isTimeAfter(stop.dt())) {
        offPeak = true;
        periodStart = timeOnDateOf(now, stop);
        periodEnd = endOfDay;
    } else {
        offPeak = false;
        periodStart = timeOnDateOf(now, start);
        periodEnd = timeOnDateOf(now, stop);
    }
    if (inverted)
        offPeak = !offPeak;
    if (periodStart.isNull() || periodEnd.isNull())
        return Yx_CONNECTION_MODE_NONE;

    // An always-on weekend counts as a weekday; an always-on weekday off-peak means push all day.
    const int32_t weekdayOffPeak = profile.getMode(true, true, nullptr);
    const int32_t weekendInWindow = profile.getMode(false, false, nullptr);
    entry.weekday = weekday || weekendInWindow == Yx_CONNECTION_MODE_ALWAYS_ON;
    entry.offPeak = offPeak && weekdayOffPeak != Yx_CONNECTION_MODE_ALWAYS_ON;

    if (profile.getAllowGlobalOverride() && context()) {
        const YxConnectionProfile global = context()->getGlobalConnectionProfile(currentProfileType_);
        if (!global.isNull() && global.getMode(entry.weekday, entry.offPeak, nullptr) == Yx_CONNECTION_MODE_ON_DEMAND)
            return Yx_CONNECTION_MODE_ON_DEMAND;
    }
    return profile.getMode(entry.weekday, entry.offPeak, nullptr);
}

void YxConnectionSettings::updatePeriodicConnect(const YxConnectionProfile& profile, const Entry& entry,
                                                 const YxDateTime& now, const YxDateTime& periodStart,
                                                 YxDateTime& earliestConnect)
{
    if (profile.isNull() || profile.getCount() == 0 || periodStart.isNull())
        return;
    const long frequency = profile.getFrequencySecs(entry.weekday, entry.offPeak, nullptr);
    // A missing or zero frequency names no period: no periodic connect comes of it.
    if (frequency <= 0)
        return;
    const auto f = static_cast<uint32_t>(frequency);
    const auto elapsed = static_cast<uint32_t>((now.getHour() - periodStart.getHour()) * 3600 +
                                               (now.getMinute() - periodStart.getMinute()) * 60 +
                                               (now.getSecond() - periodStart.getSecond()));
    const uint64_t periods = (uint64_t{elapsed} + f - 1) / f;
    YxDateTime candidate(periodStart.getMillisValue() + static_cast<int64_t>(periods * f) * kMillisPerSecond);
    logTime("Current time", now);
    logTime("Newly computed connect time", candidate);
    if (!candidate.isNull() && (earliestConnect.isNull() || isBefore(candidate, earliestConnect)))
        earliestConnect = candidate;
}

void YxConnectionSettings::updateAlwaysOnConnect(const YxDateTime& now, YxDateTime& earliestConnect)
{
    YxClientContext* ctx = context();
    const bool pending = ctx && ctx->hasPendingData(true);
    const bool triggers = smsTriggersEnabled();
    const bool triggerReceived = connectionManager_->getTriggerReceived();
    if (pending)
        connectionManager_->inactivityReached = false;
    if (YxLogger* log = deviceLog())
        log->debug("hasHighPriorityPendingData %d, bTriggersEnabled %d, triggerReceived %d", pending, triggers,
                   triggerReceived);
    if (!triggers || connectionManager_->connectionRequirements > 0 || triggerReceived ||
        previousConnectionMode_ < Yx_CONNECTION_MODE_ALWAYS_ON || pending) {
        earliestConnect = now;
        return;
    }
    YxClientTransportManager* transport = ctx ? ctx->getTransportManager() : nullptr;
    if (connectionManager_->lastStateChangeTime.isNull() || (transport && transport->isLinkReady()))
        earliestConnect = now;
}

void YxConnectionSettings::updateOnDemand(const YxDateTime& now, YxDateTime& earliestTransition,
                                          YxDateTime& earliestConnect, YxDateTime& latestDisconnect)
{
    YxClientContext* ctx = context();
    if (!ctx || !ctx->hasAnyAccountReady())
        return;
    YxLogger* log = deviceLog();
    if (log)
        log->debug("context is non-null and hasAnyAccountReady is true");
    if (connectionManager_->canTerminateConnection()) {
        if (log)
            log->debug("canTerminateConnection is true");
        earliestTransition = now;
        latestDisconnect = now;
        idleDisconnect_ = false;
    } else if (ctx->hasPendingData(true)) {
        earliestConnect = now;
        latestDisconnect = YxDateTime();
    }
}

void YxConnectionSettings::updateConnectionInfoFromProfile(const YxConnectionProfile& profile, const YxDateTime& now,
                                                           bool weekday, YxDateTime& earliestTransition,
                                                           YxDateTime& earliestConnect, YxDateTime& latestDisconnect)
{
    YxDateTime periodStart, periodEnd;
    bool offPeak = false;
    Entry entry{weekday, false};
    const int32_t mode = modeAndPeriod(profile, now, weekday, periodStart, periodEnd, offPeak, entry);
    if (mode != Yx_CONNECTION_MODE_NONE) {
        if (modeOverride_ == 0)
            currentConnectionMode_ = static_cast<uint8_t>(mode);
        const YxDateTime endOfDay = onDateOf(now, 23, 59, 59, 999);
        if ((earliestTransition.isNull() || isBefore(periodEnd, earliestTransition)) && !endOfDay.isNull() &&
            periodEnd.getMillisValue() != endOfDay.getMillisValue()) {
            earliestTransition = YxDateTime(periodEnd.getMillisValue() - periodEnd.getMillis() + kMillisPerSecond);
            logTime("dtInOutEarliestTransitionTime is set to", earliestTransition);
        }
    }
    if (YxLogger* log = deviceLog())
        log->debug("The connection mode is %d, the old connection mode %d", currentConnectionMode_,
                   previousConnectionMode_);
    switch (currentConnectionMode_) {
        case Yx_CONNECTION_MODE_NONE: latestDisconnect = YxDateTime(); break;
        case Yx_CONNECTION_MODE_ON_DEMAND:
            updateOnDemand(now, earliestTransition, earliestConnect, latestDisconnect);
            break;
        case Yx_CONNECTION_MODE_PERIODIC:
            updatePeriodicConnect(profile, entry, now, periodStart, earliestConnect);
            latestDisconnect = YxDateTime();
            break;
        default:
            updateAlwaysOnConnect(now, earliestConnect);
            latestDisconnect = YxDateTime();
            break;
    }
    YxDateTime cap = onDateOf(now, 0, 0, 1, 0);
    if (cap.isNull())
        return;
    cap.dt()->addDays(1);
    if (earliestTransition.isNull() || isBefore(cap, earliestTransition))
        earliestTransition = cap;
}

void YxConnectionSettings::getAggressiveConnectionProfile(const YxDateTime& now, YxDateTime& earliestTransition,
                                                          YxDateTime& earliestConnect, YxDateTime& latestDisconnect)
{
    const bool weekday = isWeekday(nullptr, now);
    YxConnectionProfile kept;
    int32_t keptMode = Yx_CONNECTION_MODE_NONE;
    YxClientContext* ctx = context();
    for (int32_t i = 0; YxClientAccount* account = ctx ? ctx->getAccountByIndex(i, false, true) : nullptr; ++i) {
        if (account->isPaused())
            continue;
        const YxConnectionProfile profile = account->getConnectionProfile(currentProfileType_);
        YxDateTime periodStart, periodEnd;
        bool offPeak = false;
        const int32_t mode = getConnectionModeAndPeriod(profile, now, weekday, periodStart, periodEnd, offPeak);
        if (mode > keptMode) {
            kept = profile;
            keptMode = mode;
        }
    }
    updateConnectionInfoFromProfile(kept, now, weekday, earliestTransition, earliestConnect, latestDisconnect);
}

// ---- the next transition ----

void YxConnectionSettings::logDiagnostics(const YxDateTime& earliestConnect, const YxDateTime& latestDisconnect)
{
    YxLogger* log = deviceLog();
    if (!log)
        return;
    YxDeviceInformation* device = connectionManager_->getDeviceInformation();
    YxClientContext* ctx = context();
    log->debug("m_pConnManager->getConnectionSettings()->getCurrentConnectionMode()=%d", currentConnectionMode_);
    log->debug("m_pConnManager->isDisconnected()=%d", connectionManager_->isDisconnected());
    log->debug("m_pConnManager->getClientContext()->isPaused()=%d", ctx && ctx->isPaused());
    log->debug("m_pConnManager->getDeviceInformation()->hasNetworkCoverage()=%d", device->hasNetworkCoverage());
    log->debug("m_pConnManager->getDeviceInformation()->isSmartPowerMgmtEnabled()=%d",
               device->isSmartPowerMgmtEnabled());
    log->debug("(m_pConnManager->getDeviceInformation()->getBatteryLevel() >= MIN_BATTERY_LEVEL_RECONNECT )=%d",
               device->getBatteryLevel() >= YxDeviceInformation::kMinBatteryLevelReconnect);
    if (earliestConnect.isNull())
        log->debug("dtEarliestConnectTime=NULL");
    else
        logTime("dtEarliestConnectTime", earliestConnect);
    if (latestDisconnect.isNull())
        log->debug("dtLatestDisconnectTime=NULL");
    else
        logTime("dtLatestDisconnectTime", latestDisconnect);
}

void YxConnectionSettings::decideConnect(const YxDateTime& now, const YxDateTime& earliestTransition,
                                         const YxDateTime& earliestConnect, bool batteryBad)
{
    YxClientConnectionManager& m = *connectionManager_;
    YxLogger* log = deviceLog();
    const bool awaitingTrigger = !m.triggersDisconnect && smsTriggersEnabled() && m.inactivityReached;
    const bool invalidAccessPoint = m.lastDisconnectReason == kReasonInvalidAccessPoint;
    if (batteryBad && (m.connectionRequirements == 0 || invalidAccessPoint || awaitingTrigger)) {
        setLowBatteryDisconnect(true);
        if (log)
            log->info("A reconnection should be forced but battery is bad. Client then stays disconnected");
        if (YxClientObserverManager* observers = context() ? context()->getObserverManager() : nullptr)
            observers->handleConnectionEvent(Yx_CONNECTION_STATE_DISCONNECTED, kReasonBatteryLow);
    } else if (invalidAccessPoint) {
        if (log)
            log->info("A reconnection should be forced but access point is invalid. Client then stays disconnected");
    } else if (awaitingTrigger) {
        if (idleDisconnect_) {
            transitionKind_ = Yx_TRANSITION_DISCONNECT;
            nextTransitionTime_ = earliestTransition;
            transitionReason_ = kReasonSchedule;
        } else if (log) {
            log->info(
                "triggers enabled and we have reached the socket inactivity period. Staying disconnected, "
                "awaiting trigger.");
        }
    } else {
        const YxDateTime waited(now.getMillisValue() + m.reconnectWaitMillis);
        transitionKind_ = Yx_TRANSITION_CONNECT;
        nextTransitionTime_ = !waited.isNull() && isBefore(earliestConnect, waited) ? waited : earliestConnect;
        logTime("A reconnection is forced at", nextTransitionTime_);
        transitionReason_ = kReasonSchedule;
    }
}

void YxConnectionSettings::decideDisconnect(const YxDateTime& now, YxDateTime latestDisconnect, bool triggerDisconnect,
                                            YxConnectionReason oldReason)
{
    if (latestDisconnect.isNull())
        latestDisconnect = now;
    transitionKind_ = Yx_TRANSITION_DISCONNECT;
    if (triggerDisconnect)
        connectionManager_->inactivityReached = false;
    nextTransitionTime_ = latestDisconnect;
    logTime("A disconnection is forced at", nextTransitionTime_);
    YxDeviceInformation* device = connectionManager_->getDeviceInformation();
    if (device->getBatteryLevel() > device->getMinBatteryLevelDisconnect()) {
        transitionReason_ = kReasonSchedule;
        return;
    }
    transitionReason_ = kReasonBatteryLow;
    if (oldReason != kReasonBatteryLow) {
        if (YxClientObserverManager* observers = context() ? context()->getObserverManager() : nullptr)
            observers->handleClientNotification(Yx_NOTIFY_LOW_BATTERY_DISCONNECT, YxObject());
    }
}

void YxConnectionSettings::decideNothing(const YxDateTime& now, bool batteryBad)
{
    YxClientConnectionManager& m = *connectionManager_;
    YxClientContext* ctx = context();
    YxLogger* log = deviceLog();
    if (m.isConnected() && batteryBad && ctx && ctx->forcedManualConnectionRecently()) {
        if (log)
            log->info("Battery was low but we recently forced a manual connection so not disconnecting yet");
        const YxDateTime& forced = ctx->getLastForcedConnectionTime();
        const int64_t until =
            forced.isNull() ? now.getMillisValue() : forced.getMillisValue() + ctx->getMinForcedConnectAliveTimeMs();
        nextTransitionTime_ =
            YxDateTime(until < now.getMillisValue() ? now.getMillisValue() + kTriggerlessRetryMillis : until);
        transitionReason_ = kReasonSchedule;
        return;
    }
    setLowBatteryDisconnect(batteryBad);
    YxClientObserverManager* observers = ctx ? ctx->getObserverManager() : nullptr;
    YxDeviceInformation* device = m.getDeviceInformation();
    if (batteryBad) {
        if (observers)
            observers->handleConnectionEvent(Yx_CONNECTION_STATE_DISCONNECTED, kReasonBatteryLow);
    } else if (m.isDisconnected() && device->wasOldBatteryBad()) {
        if (log)
            log->info("Skipping connection action and clearing the battery level");
        device->resetOldBatteryBad();
        if (observers)
            observers->handleConnectionEvent(Yx_CONNECTION_STATE_DISCONNECTED, kReasonSchedule);
    } else if (log) {
        log->debug("Skipping (dis)connection action");
    }
}

bool YxConnectionSettings::updateNextConnectionTransitionInfo(const YxDateTime& now)
{
    const YxDateTime previousNext = nextTransitionTime_;
    const YxConnectionReason oldReason = transitionReason_;
    transitionKind_ = Yx_TRANSITION_NONE;
    previousConnectionMode_ = currentConnectionMode_;
    nextTransitionTime_ = YxDateTime();
    transitionReason_ = 0;
    YxClientConnectionManager& m = *connectionManager_;
    YxLogger* log = deviceLog();
    if (isTransitional(m.connectionState)) {
        if (log)
            log->debug("updateNextConnectionTransitionInfo: not transitioning: conn state=%d", m.connectionState);
        return false;
    }
    if (now.isNull())
        return false;
    currentConnectionMode_ = modeOverride_ != 0 ? modeOverride_ : uint8_t{Yx_CONNECTION_MODE_ON_DEMAND};
    YxDateTime earliestTransition, earliestConnect, latestDisconnect;
    getAggressiveConnectionProfile(now, earliestTransition, earliestConnect, latestDisconnect);
    logDiagnostics(earliestConnect, latestDisconnect);

    YxClientContext* ctx = context();
    YxDeviceInformation* device = m.getDeviceInformation();
    const bool batteryBad = device->isBatteryBad();
    const bool triggerDisconnect = smsTriggersEnabled() && !m.triggersDisconnect &&
                                   m.getNumAccountsInPushWindow() == 0 && m.inactivityReached &&
                                   !(ctx && ctx->hasAnyTransactionRequiresConnect());
    const bool mayConnect = m.isDisconnected() && ctx && !ctx->isConnectionRestricted() && !ctx->isPaused() &&
                            device->hasNetworkCoverage() && !earliestConnect.isNull() &&
                            (latestDisconnect.isNull() || isBefore(earliestConnect, latestDisconnect));
    const bool mustDisconnect =
        m.isConnected() &&
        ((batteryBad && !(ctx && ctx->forcedManualConnectionRecently()) && m.connectionRequirements == 0) ||
         (!latestDisconnect.isNull() &&
          (earliestConnect.isNull() || latestDisconnect.dt()->isTimeBefore(earliestConnect.dt()))) ||
         triggerDisconnect);
    if (mayConnect)
        decideConnect(now, earliestTransition, earliestConnect, batteryBad);
    else if (mustDisconnect)
        decideDisconnect(now, latestDisconnect, triggerDisconnect, oldReason);
    else
        decideNothing(now, batteryBad);

    if (nextTransitionTime_.isNull()) {
        if (log)
            log->debug("Next Transition time is null - setting it to the earliest transition time");
        nextTransitionTime_ = earliestTransition;
    }
    if (log)
        log->debug("The next transition reason is %d", transitionReason_);
    logTime("The Next transition time is", nextTransitionTime_);
    return !nextTransitionTime_.isNull() &&
           (previousNext.isNull() || previousNext.getMillisValue() != nextTransitionTime_.getMillisValue());
}
