// Wake-up triggers: a short text the relay sends while the client is disconnected, a
// base64 payload between markers, encrypted under the relay's current key, whose command
// wakes the client or clears its power saving.
#include "connection_log.h"
#include "yx/accounts/client_config.h"
#include "yx/base/codecs.h"
#include "yx/base/maps.h"
#include "yx/base/scalars.h"
#include "yx/base/streams.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/core/client_context.h"
#include "yx/core/client_observer.h"
#include "yx/transport/endpoint_info.h"
#include "yx/transport/transport.h"

#include <string>
#include <string_view>

namespace {

constexpr YxResult kTriggerRefused = 0xC0010004;
constexpr YxResult kTriggerUndecodable = 0xC0020004;
constexpr uint32_t kMillisPerSecond = 1000;

bool startsWith(const YxString& text, const char16_t* marker)
{
    const std::u16string_view m(marker);
    return text.length() >= m.size() && std::u16string_view(text.c_str(), m.size()) == m;
}

bool endsWith(const YxString& text, const char16_t* marker)
{
    const std::u16string_view m(marker);
    return text.length() >= m.size() && std::u16string_view(text.c_str() + text.length() - m.size(), m.size()) == m;
}

// The text between the markers; null when they are missing or overlap.
YxString triggerPayloadText(const YxString& text)
{
    if (text.isNull())
        return YxString(YxObject());
    const uint32_t length = text.length();
    if (length >= 8 && startsWith(text, u"//SV") && endsWith(text, u"//VS"))
        return text.substring(4, length - 8);
    if (length >= 4 && startsWith(text, u"SV") && endsWith(text, u"VS"))
        return text.substring(2, length - 4);
    return YxString(YxObject());
}

std::string narrow(const YxString& text)
{
    std::string out;
    for (const char16_t* c = text.c_str(); c && *c; ++c)
        out.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    return out;
}

}  // namespace

YxResult YxClientConnectionManagerImpl::processTrigger(const YxString& text)
{
    YxLogger* log = yx::connection::logger();
    if (!settings_.smsTriggersEnabled()) {
        if (log)
            log->info("Received a trigger, but client is not supposed to handle it");
        return kTriggerRefused;
    }
    const YxString payload = triggerPayloadText(text);
    if (payload.isNull()) {
        if (log)
            log->warning("Trigger missing delimiters");
        return kTriggerRefused;
    }
    return processTriggerPayload(YxBlob::createFromBase64(payload));
}

YxBlob YxClientConnectionManagerImpl::relayKey()
{
    YxTransportSettings* settings = transportSettings();
    YxEndpointInfo* relay = settings ? settings->getEndpointInfo(0, nullptr, nullptr) : nullptr;
    if (!relay)
        return YxBlob();
    YxBlob key = relay->getKey();
    relay->release();
    return key;
}

YxResult YxClientConnectionManagerImpl::processTriggerPayload(const YxBlob& payload)
{
    YxLogger* log = yx::connection::logger();
    YxBlob key = relayKey();
    YxSecurityUtils* security = securityUtils();
    if (key.isNull() || key.getSize() == 0 || !security) {
        if (log)
            log->warning("YxClientConnectionManager::processTriggerPayload: relay key is null.");
        return kTriggerRefused;
    }
    YxResult result = yx::kOk;
    YxObject object;
    if (!payload.isNull()) {
        YxMemoryBufferInputStream cipher(payload.getData(), payload.getSize());
        YxAESDecryptionStream plain(security, key, &cipher, true);
        object = YxObject::createFromStream(&plain, &result);
    }
    if (payload.isNull() || yx::failed(result) || object.isNull() || object.getType() != YX_TYPE_INT_ARRAY_MAP) {
        if (log)
            log->warning("Failed to decode trigger payload (error %d, key length %d), ignoring",
                         static_cast<int>(result), static_cast<int>(key.getSize()));
        return kTriggerUndecodable;
    }
    const YxIntArrayMap command(object);
    const YxString text(u"trigger");
    switch (command.getInt(0, Yx_TRIGGER_COMMAND_WAKE_UP)) {
        case Yx_TRIGGER_COMMAND_WAKE_UP: wakeUp(text); break;
        case Yx_TRIGGER_COMMAND_WIPE_DATA: wipeDataCommand(); break;
        default: break;
    }
    return yx::kOk;
}

void YxClientConnectionManagerImpl::wakeUp(const YxString& text)
{
    YxLogger* log = yx::connection::logger();
    const std::string name = narrow(text);
    setTriggerReceived(true);
    if (connectionState == Yx_CONNECTION_STATE_CONNECTED) {
        if (log)
            log->info(
                "Trigger received=%s, but the client is already connected so just updating the last acivity "
                "timestamp",
                name.c_str());
        pingRelay();
        updateSocketActivityTime(0);
        return;
    }
    const bool batteryGood = !device_ || device_->isBatteryGood();
    if (context_->isPaused()) {
        if (log)
            log->info("Trigger received=%s, client is paused", name.c_str());
    } else if (!settings_.isCurrentTimeInPushWindow()) {
        if (log)
            log->info("Trigger received=%s, client is out of the push window", name.c_str());
    } else if (!batteryGood) {
        if (log)
            log->info("Trigger received=%s, client has low battery", name.c_str());
        if (YxClientObserverManager* observers = context_->getObserverManager())
            observers->handleConnectionEvent(Yx_CONNECTION_STATE_DISCONNECTED, kReasonBatteryLow);
    } else if (lastDisconnectReason == kReasonAccessPointInvalid) {
        if (log)
            log->info("Trigger received=%s, accesspoint is invalid", name.c_str());
    } else {
        connectAfterSyncDelay(name);
    }
}

void YxClientConnectionManagerImpl::connectAfterSyncDelay(const std::string& name)
{
    YxLogger* log = yx::connection::logger();
    if (lastDisconnectTime_.isNull()) {
        establishConnection(kReasonTrigger);
        return;
    }
    const YxDateTime earliest(lastDisconnectTime_.getMillisValue() +
                              static_cast<int64_t>(getTriggerSyncDelay()) * kMillisPerSecond);
    if (YxDateTime::now(true).getMillisValue() >= earliest.getMillisValue()) {
        establishConnection(kReasonTrigger);
    } else if (hasUnfinishedTask(Yx_TASK_DELAYED_TRIGGER_CONNECT)) {
        if (log)
            log->info("Task is already created to schedule a delayed triggered sync");
    } else {
        if (log)
            log->info("Trigger received=%s, soonest reconnect is later", name.c_str());
        context_->addLocalAsyncTaskAbs(Yx_TASK_DELAYED_TRIGGER_CONNECT, YxObject(), earliest, false);
    }
}

void YxClientConnectionManagerImpl::wipeDataCommand()
{
    YxLogger* log = yx::connection::logger();
    if (log)
        log->info("Trigger command for wiping data received ");
    storeConfig(Yx_CFG_SMART_POWER_MGMT, YxBoolean(false));
    if (context_->isPaused()) {
        context_->setPaused(false, 1, -1);
        if (log)
            log->info("Client is unpaused so that it can reconnect");
    }
    if (connectionState == Yx_CONNECTION_STATE_CONNECTED)
        pingRelay();
    else
        establishConnection(kReasonTrigger);
}

void YxClientConnectionManagerImpl::pingRelay()
{
    if (!hasUnfinishedTask(Yx_TASK_PING_RELAY))
        context_->addLocalAsyncTask(Yx_TASK_PING_RELAY, YxObject(), 0, false);
}

YxResult YxClientConnectionManagerImpl::storeConfig(YxCfgGlobalKey key, const YxObject& value)
{
    YxClientConfig* config = context_->getConfig();
    if (!config)
        return yx::kFailed;
    const YxResult set = config->setValue(key, value);
    return yx::failed(set) ? set : config->commit();
}

bool YxClientConnectionManagerImpl::getTriggerReceived()
{
    YxClientConfig* config = context_->getConfig();
    const YxObject value = config ? config->getValue(Yx_CFG_SMS_TRIGGER_RECEIVED) : YxObject();
    return value.getType() == YX_TYPE_BOOLEAN && YxBoolean(value).getValue();
}

void YxClientConnectionManagerImpl::setTriggerReceived(bool received)
{
    storeConfig(Yx_CFG_SMS_TRIGGER_RECEIVED, YxBoolean(received));
    if (!received)
        return;
    inactivityReached = false;
    for (int32_t i = 0; i < context_->getNumAccounts(false); ++i)
        if (YxClientAccount* account = context_->getAccountByIndex(i, false, false))
            account->setDataPendingOnConnector(true);
}

uint16_t YxClientConnectionManagerImpl::getTriggerPort()
{
    YxClientConfig* config = context_->getConfig();
    const YxObject value = config ? config->getValue(Yx_CFG_SMS_TRIGGER_PORT) : YxObject();
    return value.getType() == YX_TYPE_SHORT ? static_cast<uint16_t>(YxShort(value).getValue()) : kDefaultTriggerPort;
}

void YxClientConnectionManagerImpl::setTriggerPort(uint16_t port)
{
    storeConfig(Yx_CFG_SMS_TRIGGER_PORT, YxShort(static_cast<int16_t>(port)));
}

int32_t YxClientConnectionManagerImpl::getTriggerSyncDelay()
{
    YxClientConfig* config = context_->getConfig();
    const YxObject value = config ? config->getValue(Yx_CFG_TRIGGER_SYNC_DELAY) : YxObject();
    return value.getType() == YX_TYPE_INTEGER ? YxInteger(value).getValue() : 0;
}

void YxClientConnectionManagerImpl::setTriggerSyncDelay(int32_t seconds)
{
    storeConfig(Yx_CFG_TRIGGER_SYNC_DELAY, YxInteger(seconds));
}

YxResult YxClientConnectionManagerImpl::listenForTriggers(bool on) { return context_->enablePlatformTriggers(on); }
