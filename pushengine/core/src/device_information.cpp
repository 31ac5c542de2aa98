// The device information's base: battery thresholds, coverage and the registered network,
// each change turned into a rescheduled connection or a dropped link.
#include "yx/core/device_information.h"

#include <cstdio>
#include <initializer_list>

#include "yx/accounts/client_config.h"
#include "yx/base/logger.h"
#include "yx/base/mutex.h"
#include "yx/base/scalars.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_services.h"
#include "yx/core/connection_settings.h"
#include "core_logs.h"

namespace {

constexpr uint32_t kBatteryPollMillis = 600000;
constexpr uint32_t kCoveragePollMillis = 30000;
constexpr uint32_t kRegisteredNetworkPollMillis = 30000;
constexpr YxConnectionReason kReasonCoverageLost = 17;
constexpr int32_t kHomeProfileType = 16;

using yx::core::deviceLog;

YxString decimal(int32_t value, const char* format)
{
    char text[16];
    const int n = std::snprintf(text, sizeof text, format, static_cast<int>(value));
    return YxString(text, n, YxStringEncoding::UTF8);
}

}  // namespace

// Codes of 9 or less are written with two digits ("05"): written space-padded they would
// read " 5", a code no network has.
YxSimInfo::YxSimInfo(const YxString& iccId, int32_t mcc, int32_t mnc)
    : iccId_(iccId), mcc_(decimal(mcc, "%d")), mnc_(decimal(mnc, mnc >= 0 && mnc <= 9 ? "%02d" : "%d"))
{}

void YxDeviceInformation::initializeDeviceInformation(YxClientConnectionManager* manager,
                                                      YxConnectionSettings* settings)
{
    connectionManager_ = manager;
    connectionSettings_ = settings;
}

YxClientContext* YxDeviceInformation::getClientContext() const
{
    return connectionManager_ ? connectionManager_->getClientContext() : nullptr;
}

void YxDeviceInformation::startObservers()
{
    initializeDeviceObservers();
    for (const YxInformationKey key :
         {Yx_INFORMATION_BATTERY_LEVEL, Yx_INFORMATION_NETWORK_COVERAGE, Yx_INFORMATION_REGISTERED_NETWORK}) {
        const YxInformationMode mode = getDeviceInformationMode(key);
        if (mode == Yx_INFORMATION_MODE_POLLED) {
            switch (key) {
                case Yx_INFORMATION_BATTERY_LEVEL: pollBattery(); break;
                case Yx_INFORMATION_NETWORK_COVERAGE: pollNetworkCoverage(); break;
                case Yx_INFORMATION_REGISTERED_NETWORK: pollRegisteredNetwork(); break;
            }
        } else if (mode == Yx_INFORMATION_MODE_EVENTS) {
            const uint32_t value = getDeviceInformation(key);
            switch (key) {
                case Yx_INFORMATION_BATTERY_LEVEL: onBatteryLevelChanged(static_cast<uint8_t>(value)); break;
                case Yx_INFORMATION_NETWORK_COVERAGE: onNetworkCoverageChanged(value != 0, 0); break;
                case Yx_INFORMATION_REGISTERED_NETWORK:
                    onRegisteredNetworkChanged(static_cast<YxRegisteredNetwork>(value));
                    break;
            }
        }
    }
}

void YxDeviceInformation::onBatteryLevelChanged(uint8_t level)
{
    YxClientContext* context = getClientContext();
    YxLock lock(context ? context->getGlobalLock() : nullptr);
    processBatteryLevelChanged(level != 0 ? level
                                          : static_cast<uint8_t>(getDeviceInformation(Yx_INFORMATION_BATTERY_LEVEL)));
}

void YxDeviceInformation::onNetworkCoverageChanged(bool hasCoverage, uint32_t detail)
{
    if (YxLogger* log = deviceLog())
        log->info("onNetworkCoverageChanged");
    YxClientContext* context = getClientContext();
    YxLock lock(context ? context->getGlobalLock() : nullptr);
    processNetworkCoverageChanged(hasCoverage, detail);
}

void YxDeviceInformation::onRegisteredNetworkChanged(YxRegisteredNetwork network)
{
    YxClientContext* context = getClientContext();
    YxLock lock(context ? context->getGlobalLock() : nullptr);
    processRegisteredNetworkChanged(network);
}

void YxDeviceInformation::pollBattery()
{
    processBatteryLevelChanged(static_cast<uint8_t>(getDeviceInformation(Yx_INFORMATION_BATTERY_LEVEL)));
    if (YxClientContext* context = getClientContext())
        context->addLocalAsyncTask(Yx_TASK_CONN_MAN_BATTERY_POLL, YxObject(), kBatteryPollMillis, false);
}

void YxDeviceInformation::pollNetworkCoverage()
{
    const uint32_t flags = getDeviceInformation(Yx_INFORMATION_NETWORK_COVERAGE);
    processNetworkCoverageChanged(flags != 0, flags);
    if (YxClientContext* context = getClientContext())
        context->addLocalAsyncTask(Yx_TASK_CONN_MAN_NETWORK_COVERAGE_POLL, YxObject(), kCoveragePollMillis, false);
}

void YxDeviceInformation::pollRegisteredNetwork()
{
    processRegisteredNetworkChanged(
        static_cast<YxRegisteredNetwork>(getDeviceInformation(Yx_INFORMATION_REGISTERED_NETWORK)));
    if (YxClientContext* context = getClientContext())
        context->addLocalAsyncTask(Yx_TASK_CONN_MAN_REGISTERED_NETWORK_POLL, YxObject(), kRegisteredNetworkPollMillis,
                                   false);
}

bool YxDeviceInformation::isSmartPowerMgmtEnabled()
{
    YxClientContext* context = getClientContext();
    YxClientConfig* config = context ? context->getConfig() : nullptr;
    const YxObject value = config ? config->getValue(Yx_CFG_SMART_POWER_MGMT) : YxObject();
    return value.getType() != YX_TYPE_BOOLEAN || YxBoolean(value).getValue();
}

bool YxDeviceInformation::isBatteryBadAt(int32_t level)
{
    return isSmartPowerMgmtEnabled() && level <= getMinBatteryLevelDisconnect();
}

bool YxDeviceInformation::isBatteryBad() { return isBatteryBadAt(getBatteryLevel()); }

bool YxDeviceInformation::isBatteryGood()
{
    return !isSmartPowerMgmtEnabled() || getBatteryLevel() >= getMinBatteryLevelReconnect();
}

bool YxDeviceInformation::wasOldBatteryBad() { return isBatteryBadAt(previousBatteryLevel_); }

void YxDeviceInformation::resetOldBatteryBad() { previousBatteryLevel_ = batteryLevel_; }

void YxDeviceInformation::rescheduleConnection()
{
    connectionManager_->updateReconnectWaitTime(true);
    connectionManager_->scheduleNextConnectionTransition();
}

void YxDeviceInformation::processBatteryLevelChanged(uint8_t level)
{
    YxLogger* log = deviceLog();
    if (log)
        log->info("processBatteryLevelChanged: %d (previous level %d)", level, batteryLevel_);
    previousBatteryLevel_ = batteryLevel_;
    batteryLevel_ = level;
    if (!isSmartPowerMgmtEnabled() || (connectionManager_ && connectionManager_->connectionRequirements != 0)) {
        batteryLevel_ = static_cast<uint8_t>(getMinBatteryLevelReconnect());
        if (log)
            log->info(
                "processBatteryLevelChanged, smart power management is disabled, setting to minimum "
                "reconnect level: %d",
                batteryLevel_);
        return;
    }
    const int32_t reconnect = getMinBatteryLevelReconnect();
    const int32_t disconnect = getMinBatteryLevelDisconnect();
    const bool rose = previousBatteryLevel_ < reconnect && batteryLevel_ >= reconnect;
    const bool fell = previousBatteryLevel_ > disconnect && batteryLevel_ <= disconnect;
    if (!rose && !fell) {
        if (log)
            log->info("processBatteryLevelChanged, no threshold change level reached, ignoring power change");
        return;
    }
    if (!connectionManager_ || !YxIsProvisioned(getClientContext())) {
        if (log)
            log->info("NOT Reschedule a connection due to client not provisioned. nNewLevelPercentage = %d", level);
        return;
    }
    if (log)
        log->info("Reschedule a connection due to BatteryLevelChanged. nNewLevelPercentage = %d", level);
    rescheduleConnection();
}

void YxDeviceInformation::processNetworkCoverageChanged(bool hasCoverage, uint32_t detail)
{
    YxLogger* log = deviceLog();
    if (log)
        log->info("processNetworkCoverageChanged: hadCoverage=%d, hasCoverage=%d", hasNetworkCoverage_, hasCoverage);
    const bool hadCoverage = hasNetworkCoverage_;
    const uint32_t oldDetail = networkCoverageDetail_;
    hasNetworkCoverage_ = hasCoverage;
    networkCoverageDetail_ = detail;
    if (!connectionManager_)
        return;
    if (!hasCoverage) {
        if (connectionManager_->isConnected()) {
            if (log)
                log->info("Still have TCP connection but detected network link loss, disconnecting TCP connection");
            connectionManager_->terminateConnection(kReasonCoverageLost);
        }
        return;
    }
    if (hadCoverage && detail == oldDetail)
        return;
    if (!isBatteryGood()) {
        if (log)
            log->info("Network coverage changed but battery is not at a decent level to reschedule a connection");
    } else if (!YxIsProvisioned(getClientContext())) {
        if (log)
            log->info("NOT Reschedule a connection due to client not provisioned");
    } else {
        if (log)
            log->info("Reschedule a connection due to network coverage changing");
        rescheduleConnection();
    }
}

void YxDeviceInformation::processRegisteredNetworkChanged(YxRegisteredNetwork network)
{
    if (network == registeredNetwork_)
        return;
    registeredNetwork_ = network;
    if (network > Yx_REGISTERED_NETWORK_OTHER) {
        if (YxLogger* log = deviceLog())
            log->info("Invalid registered network type: %ld", static_cast<long>(network));
    } else if (connectionSettings_) {
        const int32_t type = network == Yx_REGISTERED_NETWORK_NONE ? kHomeProfileType : kHomeProfileType - 1 + network;
        connectionSettings_->setCurrentProfileType(type);
    }
    if (connectionManager_)
        rescheduleConnection();
}

bool YxIsProvisioned(YxClientContext* context)
{
    YxLock lock(context ? context->getGlobalLock() : nullptr);
    YxClientConfig* config = context ? context->getConfig() : nullptr;
    if (!config)
        return false;
    const YxArrayMap accounts = config->getAccounts();
    const int32_t count = accounts.isNull() ? 0 : accounts.getCount();
    const bool local = config->hasAccount(YxClientConfig::kLocalAccount);
    const bool system = config->hasAccount(YxClientConfig::kSystemAccount);
    const auto hasPingRegistrations = [&] {
        const YxObjectList registrations = config->getPingRegisterInfoList();
        return !registrations.isNull() && registrations.getSize() > 0;
    };
    if (count == 0)
        return false;
    if (count == 1)
        return local ? false : system ? hasPingRegistrations() : true;
    if (count == 2)
        return local && system ? hasPingRegistrations() : true;
    return true;
}
