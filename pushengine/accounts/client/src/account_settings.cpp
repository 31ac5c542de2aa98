// The account's side of the settings exchange: its mediator and the file it queues in,
// the services it advertises, the states the server confirms, task 309 that resumes the
// mediator's sending and task 311 that sends everything again for a full data recovery.
#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_service.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/transport/multiplexer.h"

namespace {

YxLogger* settingsExchangeLog() { return YxLogger::getLogger("sdapi"); }

constexpr uint16_t kMailService = 256;
constexpr uint32_t kMailEmailAddress = 3;
constexpr uint32_t kMailMaxAttachmentSize = 19;
constexpr YxServiceStateType kUnknownState = 255;
constexpr int32_t kEstablishForService = 18;
constexpr uint32_t kRecoveryWaitMillis = 60000;
constexpr const char16_t* kQueueName = u"settings_mediator.bin";
// "prev_supported_services": the settings address their entries by number, so the name
// becomes a key of the internal namespace no exchanged setting uses.
YxLong advertisedInfoKey() { return YxLong(0x7FFF, 0x50535653); }

}  // namespace

// ---- the mediator ----

void YxClientAccountImpl::initializeCoreServices()
{
    registerAsyncHandlers();
    const YxTransportAddress* address = record_.getEndpointAddress();
    if (!address || !record_.getEndpointInfo())
        return;
    createSettingsMediator(*address);
    createDataTransferProviders(*address);
}

void YxClientAccountImpl::createSettingsMediator(const YxTransportAddress& address)
{
    if (settingsMediator_)
        return;
    YxClientTransportManagerImpl* manager = transportManager();
    YxTransportMultiplexer* mux = manager ? manager->getMultiplexer() : nullptr;
    settingsMediator_ =
        std::make_unique<YxClientSettingsMediator>(this, getAccountId(), getGlobalSettings(), getAccountId(), address);
    const YxResult initialized =
        settingsMediator_->initialize(context_->getDataFilePath(getAccountId(), YxString(kQueueName)), mux);
    if (yx::failed(initialized)) {
        if (YxLogger* log = settingsExchangeLog())
            log->error("Failed to initialize the settings mediator of account %d: %s", int{getAccountId()},
                       getYxErrorString(initialized).c_str());
        settingsMediator_.reset();
        return;
    }
    settingsMediator_->setServiceSetupHandler(this);
    if (mux)
        mux->setContentHandler(getAccountId(), YxAccountSettingsMediator::kContentId, settingsMediator_.get());
}

void YxClientAccountImpl::releaseSettingsMediator()
{
    if (!settingsMediator_)
        return;
    if (YxClientTransportManagerImpl* manager = transportManager())
        if (YxTransportMultiplexer* mux = manager->getMultiplexer())
            mux->setContentHandler(getAccountId(), YxAccountSettingsMediator::kContentId, nullptr);
    settingsMediator_->uninitialize();
    settingsMediator_.reset();
}

void YxClientAccountImpl::setEndpointAddress(const YxTransportAddress& address)
{
    record_.setEndpointAddress(address);
    if (settingsMediator_)
        settingsMediator_->setPeerAddress(address);
    initializeCoreServices();
}

// ---- what the mediator keeps ----

YxString YxClientAccountImpl::getEmail()
{
    const YxString& stored = record_.getEmailValue();
    if (!stored.isNull() && stored.length() > 0)
        return stored;
    if (!settingsMediator_)
        return stored;
    const YxObject fromMail =
        settingsMediator_->getSettingsMediator(kMailService)->getLatestValue(0, kMailEmailAddress, nullptr, nullptr);
    return fromMail.getType() == YX_TYPE_STRING ? YxString(fromMail) : stored;
}

int32_t YxClientAccountImpl::getAccountMaxAttachSize()
{
    int32_t size = -1;
    if (settingsMediator_) {
        const YxObject value = settingsMediator_->getSettingsMediator(kMailService)
                                   ->getLatestValue(0, kMailMaxAttachmentSize, nullptr, nullptr);
        if (value.getType() == YX_TYPE_INTEGER)
            size = YxInteger(value).getValue();
    }
    if (YxLogger* log = settingsExchangeLog())
        log->debug("getAccountMaxAttachSize: nMaxAttachSize = %d", static_cast<int>(size));
    return size;
}

YxObject YxClientAccountImpl::readSettingFromGlobalMediator(uint32_t key, bool* found)
{
    const YxObject value =
        settingsMediator_ ? settingsMediator_->getGlobalSettingsMediator()->getLocalValue(0, key, nullptr) : YxObject();
    if (found)
        *found = !value.isNull();
    return value;
}

// ---- setup handler ----

YxResult YxClientAccountImpl::processServiceAdvertisement(const std::vector<YxServiceState>& services)
{
    YxObjectList ids(static_cast<uint32_t>(services.size()));
    for (const YxServiceState& service : services)
        ids.addShort(static_cast<int16_t>(service.serviceId));
    return setAvailableRemoteServices(ids);
}

YxResult YxClientAccountImpl::buildServiceAdvertisement(YxAccountServiceMessage* message)
{
    YxClientConfig* config = context_->getConfig();
    if (!config)
        return yx::kInvalidState;
    const YxIntArrayMap available = config->getAvailableServices(getAccountId());
    if (available.isNull())
        return yx::kNotFound;
    for (int32_t i = 0; i < available.getCount(); ++i) {
        const uint16_t id = static_cast<uint16_t>(available.getKeyAt(i));
        message->addAdvertisedService(id, config->isServiceActive(getAccountId(), id) ? 1 : 0);
    }
    return yx::kOk;
}

YxServiceStateType YxClientAccountImpl::getServiceState(uint16_t serviceId)
{
    YxClientConfig* config = context_->getConfig();
    if (!config) {
        if (YxLogger* log = settingsExchangeLog())
            log->error("Global configuration not available, unable to determine service status");
        return kUnknownState;
    }
    return config->getServiceState(getAccountId(), serviceId);
}

YxResult YxClientAccountImpl::requestAllServicesState()
{
    YxClientConfig* config = context_->getConfig();
    if (!config || !settingsMediator_)
        return yx::kInvalidState;
    const YxIntArrayMap available = config->getAvailableServices(getAccountId());
    for (int32_t i = 0; !available.isNull() && i < available.getCount(); ++i) {
        const uint16_t id = static_cast<uint16_t>(available.getKeyAt(i));
        const YxServiceStateType state = getServiceState(id);
        settingsMediator_->requestServiceStateChange(id, state == 2 ? 1 : state);
    }
    return yx::kOk;
}

YxResult YxClientAccountImpl::advertiseServicesIfNecessary()
{
    YxClientConfig* config = context_->getConfig();
    YxClientSettings* settings = getGlobalSettings();
    if (!config || !settings || !settingsMediator_)
        return yx::kInvalidState;
    const YxIntArrayMap available = config->getAvailableServices(getAccountId());
    const YxObject advertised =
        settings->getInfo(getAccountId(), advertisedInfoKey(), nullptr, Yx_SETTINGS_NAMESPACE_INTERNAL);
    // Nothing advertised and nothing to advertise is no change either.
    if ((available.isNull() && advertised.isNull()) || (!available.isNull() && advertised.equals(available)))
        return kNothingToDo;
    if (YxLogger* log = settingsExchangeLog())
        log->info("Supported services changed, advertising new list of services to the connector");
    settingsMediator_->advertiseServices();
    const YxResult committed = settingsMediator_->commit();
    if (yx::failed(committed))
        return committed;
    return settings->setInfo(getAccountId(), advertisedInfoKey(), available.isNull() ? YxObject() : available.clone(),
                             0, Yx_SETTINGS_NAMESPACE_INTERNAL, true);
}

YxResult YxClientAccountImpl::requestStateFromServer(uint16_t serviceId, YxServiceStateType state)
{
    if (!settingsMediator_)
        return yx::kInvalidState;
    settingsMediator_->requestServiceStateChange(serviceId, state);
    const YxResult committed = settingsMediator_->commit();
    if (YxClientConnectionManager* manager = connection())
        manager->establishConnection(kEstablishForService);
    return yx::failed(committed) ? committed : yx::kOk;
}

// ---- tasks 309 and 311 ----

void YxClientAccountImpl::startResumeSettingsSending(YxClientTask* task)
{
    const YxResult resumed = settingsMediator_ ? settingsMediator_->resumeSending() : yx::kInvalidState;
    endTask(task, yx::failed(resumed) ? Yx_TASK_STATE_FAILED : Yx_TASK_STATE_COMPLETED, resumed);
    if (!fullDataRecoverySettingsSent_)
        return;
    fullDataRecoverySettingsSent_ = false;
    // Finished through the switch, so that its end acknowledges the connector's request.
    if (YxClientTask* recovery = getTaskByType(Yx_TASK_FULL_DATA_RECOVERY, Yx_TASK_STATE_IN_PROGRESS))
        finishTask(recovery, yx::failed(resumed) ? Yx_TASK_STATE_FAILED : Yx_TASK_STATE_COMPLETED, YxObject(),
                   yx::failed(resumed) ? YxError(YxClientTask::kErrorInternal, resumed) : YxError());
}

// The services' synchronisation is reset first; then the settings and every service's
// state go again.
void YxClientAccountImpl::startFullDataRecovery(YxClientTask* task)
{
    if (!resetServicesForFullDataRecovery(task))
        return;
    YxResult r = settingsMediator_ ? settingsMediator_->sendAllSettingsForFullDataRecovery() : yx::kInvalidState;
    if (yx::succeeded(r))
        r = requestAllServicesState();
    if (yx::succeeded(r))
        r = settingsMediator_->commit();
    fullDataRecoverySettingsSent_ = yx::succeeded(r);
    if (yx::failed(r)) {
        if (YxLogger* log = settingsExchangeLog())
            log->error("Failed to send settings for full data recovery with error %s", getYxErrorString(r).c_str());
        if (settingsMediator_)
            settingsMediator_->rollBack();
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError(YxClientTask::kErrorInternal, r));
        return;
    }
    taskInProgress(task, kRecoveryWaitMillis, false);
}

void YxClientAccountImpl::setFullDataRecoveryProcessingData(const YxIntArrayMap& data)
{
    fullDataRecoveryData_.reset();
    if (data.isNull())
        return;
    auto request = std::make_unique<YxClientSyncPackageProcessingData>();
    request->instanceId = static_cast<uint8_t>(data.getShort(0, 0));
    const auto source = static_cast<uint64_t>(data.getLong(1, 0));
    request->sourceAddress.setAddress(static_cast<uint32_t>(source >> 32), static_cast<uint32_t>(source));
    request->token = reinterpret_cast<void*>(static_cast<uintptr_t>(data.getLong(2, 0)));
    fullDataRecoveryData_ = std::move(request);
}

void YxClientAccountImpl::fullDataRecoveryEnded(YxClientTask* task)
{
    fullDataRecoverySettingsSent_ = false;
    if (!fullDataRecoveryData_)
        return;
    if (YxClientTransportManagerImpl* manager = transportManager())
        if (YxTransportMultiplexer* mux = manager->getMultiplexer())
            mux->acknowledge(getAccountId(), &fullDataRecoveryData_->sourceAddress, fullDataRecoveryData_->token,
                             task->state == Yx_TASK_STATE_COMPLETED, 255);
    consumeFullDataRecoveryProcessingData();
}
