#include "yx/client_transport/client_provisioning_handler.h"

#include "connection_log.h"
#include "yx/accounts/client_config.h"
#include "yx/base/allocator.h"
#include "yx/base/codecs.h"
#include "yx/base/error_string.h"
#include "yx/base/scalars.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/core/client_context.h"
#include "yx/transport/multiplexer.h"

using namespace yx::provisioning;

namespace {

constexpr int32_t kLookupNoc = 0x102814, kLookupHost = 0x102815, kLookupInstance = 0x102816, kLookupScope = 0x10280A;
constexpr int32_t kValidatedUrl = 24;
constexpr int32_t kRecoveryInstance = 0, kRecoverySource = 1, kRecoveryToken = 2;

bool chainHasEncryption(const YxObjectList& chain)
{
    for (uint32_t i = 0; !chain.isNull() && i < chain.getSize(); ++i)
        if (chain.getShortAt(i, -1) == static_cast<int16_t>(yx::kCodecAES))
            return true;
    return false;
}

}  // namespace

void* YxClientProvisioningHandler::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxClientProvisioningHandler::operator delete(void* block) noexcept { yx_free(block); }

YxClientProvisioningHandler::YxClientProvisioningHandler(YxTransportMultiplexer* multiplexer,
                                                         YxTransportSettings* settings,
                                                         YxClientTransportManagerImpl* manager)
    : YxClientProvisioningContentHandlerImpl(multiplexer, settings, kProvisionalNocId),
      manager_(manager),
      context_(manager->getContext())
{}

uint8_t YxClientProvisioningHandler::getRelayFailureReason(const YxError& error)
{
    if (error.isNull() || error.getCode() == kErrorInternal || error.getCode() == 106)
        return kReasonRelayRetry;
    return kReasonRelayInvalid;
}

// ---- tasks ----

YxClientTask* YxClientProvisioningHandler::liveTask(void* token) const
{
    const uint32_t id = taskIdOf(token);
    YxClientTask* task = id ? context_->getTask(id) : nullptr;
    return task && !task->isDone() ? task : nullptr;
}

void YxClientProvisioningHandler::finish(YxClientTask* task, const YxObject& response, const YxError& error)
{
    if (error.isNull())
        context_->finishTask(task, Yx_TASK_STATE_COMPLETED, response, YxError());
    else
        context_->finishTask(task, Yx_TASK_STATE_FAILED, response, error);
}

void YxClientProvisioningHandler::finishWithError(YxClientTask* task, const char* failure, const YxError& error)
{
    if (YxLogger* logger = failure ? yx::connection::logger() : nullptr)
        logger->warning("%s", failure);
    context_->finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), error);
}

// ---- the relay ----

void YxClientProvisioningHandler::relayRegistrationCompleteCallback(const YxError& error)
{
    YxClientTask* connect = context_->getTaskByType(Yx_TASK_CONNECT, Yx_TASK_STATE_NONE);
    if (!connect || connect->isDone()) {
        if (YxLogger* logger = yx::connection::logger())
            logger->error(
                "Didn't find connect task when receiving failed registration completion (%d:%#x).  "
                "Terminating connection to restore client to valid state.",
                error.isNull() ? 0 : static_cast<int>(error.getCode()),
                error.isNull() ? 0u : static_cast<unsigned>(error.getResult()));
        if (YxClientConnectionManager* connection = context_->getConnectionManager())
            connection->terminateConnection(kReasonRelayInvalid);
        return;
    }
    if (error.isNull()) {
        if (YxLogger* logger = yx::connection::logger())
            logger->info("Registration with relay complete");
        context_->finishTask(connect, Yx_TASK_STATE_COMPLETED, YxObject(), YxError());
        return;
    }
    if (YxLogger* logger = yx::connection::logger())
        logger->error("Registration with relay failed error: %d result: %s)", static_cast<int>(error.getCode()),
                      getYxErrorString(error.getResult()).c_str());
    context_->finishTask(connect, Yx_TASK_STATE_FAILED, YxInteger(getRelayFailureReason(error)), error);
}

void YxClientProvisioningHandler::failConnect(const char* text, const YxError& error)
{
    if (YxLogger* logger = yx::connection::logger())
        logger->error("%s", text);
    YxClientTask* connect = context_->getTaskByType(Yx_TASK_CONNECT, Yx_TASK_STATE_NONE);
    if (connect && !connect->isDone()) {
        context_->finishTask(connect, Yx_TASK_STATE_FAILED, YxInteger(kReasonRelayInvalid), error);
        return;
    }
    // The connect completed when the answer went: reconnecting would only draw the same
    // refusal, so the client pauses as a failed connect would have it.
    context_->pauseForRelayRefusal(error);
    if (YxClientConnectionManager* connection = context_->getConnectionManager())
        connection->terminateConnection(kReasonRelayInvalid);
}

void YxClientProvisioningHandler::relayChallengeInvalidCallback(const YxError& error)
{
    failConnect("Challenge with relay is invalid", error);
}

void YxClientProvisioningHandler::relayRegistrationInvalidCallback(const YxError& error)
{
    failConnect("Registration with relay is invalid", error);
}

// ---- answers to the context's and accounts' requests ----

void YxClientProvisioningHandler::registerEndpointCallback(void* token, const YxError& error)
{
    YxClientTask* task = liveTask(token);
    if (!task)
        return;
    if (error.isNull()) {
        if (YxLogger* logger = yx::connection::logger())
            logger->info("Registered with connector endpoint");
        finish(task, YxObject(), YxError());
    } else {
        finishWithError(task, "Couldn't register with connector endpoint", error);
    }
}

void YxClientProvisioningHandler::getNackCodeDetailsCallback(void* token, const YxError& error, int32_t code)
{
    if (YxClientTask* task = liveTask(token)) {
        if (error.isNull() || error.getCode() == 0)
            finish(task, YxInteger(code), YxError());
        else
            finishWithError(task, nullptr, error);
    }
}

void YxClientProvisioningHandler::getInstanceBrandSettingsCallback(void* token, const YxError& error,
                                                                   const YxIntArrayMap& record)
{
    if (YxClientTask* task = liveTask(token)) {
        if (error.isNull() || error.getCode() == 0)
            finish(task, record, YxError());
        else
            finishWithError(task, nullptr, error);
    }
}

void YxClientProvisioningHandler::sendMarketingMailCallback(void* token, const YxError& error)
{
    if (YxClientTask* task = liveTask(token)) {
        if (error.isNull() || error.getCode() == 0)
            finish(task, YxObject(), YxError());
        else
            finishWithError(task, nullptr, error);
    }
}

void YxClientProvisioningHandler::getAddIspServerCallback(void* token, const YxError& error,
                                                          const YxIntArrayMap& record)
{
    if (YxClientTask* task = liveTask(token)) {
        if (error.isNull() || error.getCode() == 0) {
            if (YxLogger* logger = yx::connection::logger())
                logger->info("Got add ISP server response");
            finish(task, record, YxError());
        } else {
            finishWithError(task, "Couldn't add ISP", error);
        }
    }
}

void YxClientProvisioningHandler::getAvailableConnectorsCallback(void* token, const YxError& error,
                                                                 const YxIntArrayMap& record)
{
    if (YxClientTask* task = liveTask(token)) {
        if (error.isNull()) {
            if (YxLogger* logger = yx::connection::logger())
                logger->info("Got available connectors list");
            finish(task, record, YxError());
        } else {
            finishWithError(task, "Couldn't get available connectors", error);
        }
    }
}

void YxClientProvisioningHandler::lookupServiceCallback(void* token, const YxError& error,
                                                        const YxTransportAddress* address, int16_t scope)
{
    YxClientTask* task = liveTask(token);
    if (!task)
        return;
    if (!error.isNull() || !address) {
        finishWithError(task, "Couldn't find other endpoint", error.isNull() ? YxError(kErrorInternal) : error);
        return;
    }
    if (YxLogger* logger = yx::connection::logger())
        logger->info("Found other endpoint: %06lx-%08lx-%02lx", static_cast<unsigned long>(address->getNOCId()),
                     static_cast<unsigned long>(address->getHostId()),
                     static_cast<unsigned long>(address->getInstanceId()));
    YxIntArrayMap response;
    response.putInt(kLookupNoc, static_cast<int32_t>(address->getNOCId()));
    response.putInt(kLookupHost, static_cast<int32_t>(address->getHostId()));
    response.putShort(kLookupInstance, address->getInstanceId());
    response.putShort(kLookupScope, scope);
    finish(task, response, YxError());
}

void YxClientProvisioningHandler::validateURLCallback(void* token, const YxError& error, const YxString& url)
{
    YxClientTask* task = liveTask(token);
    if (!task)
        return;
    if (!error.isNull()) {
        finishWithError(task, "The URL is invalid", error);
    } else if (url.isNull() || url.length() == 0) {
        finishWithError(task, "Server returned null/empty URL", YxError(kErrorInternal));
    } else {
        if (YxLogger* logger = yx::connection::logger())
            logger->info("URL validated: %ws", url.c_str());
        YxIntArrayMap response;
        response.put(kValidatedUrl, url);
        finish(task, response, YxError());
    }
}

void YxClientProvisioningHandler::loginStatusCallback(void* token, const YxTransportAddress* address,
                                                      const YxError& error, const YxObjectList& services,
                                                      const YxIntArrayMap& parameters, bool exclusive,
                                                      const YxObjectList&)
{
    YxClientTask* task = liveTask(token);
    if (!task)
        return;
    if (task->type != Yx_TASK_ACCOUNT_LOGIN) {
        finishWithError(task, nullptr, YxError(kErrorWrongTask));
        return;
    }
    auto* account = dynamic_cast<YxClientAccount*>(task->processor);
    const int32_t code = error.isNull() ? 0 : error.getCode();
    // A refused login tells no address the account could use: only a success or a redirect do.
    if (account && address && (error.isNull() || code == kErrorRedirect)) {
        account->setEndpointAddress(*address);
        account->updateCompletePeerAddress(*address);
    }
    YxLogger* logger = yx::connection::logger();
    if (account && !services.isNull() && yx::failed(account->setAvailableRemoteServices(services)) && logger)
        logger->error("Failed to store available remote services");
    if (account && !parameters.isNull() && yx::failed(account->setContentParameters(parameters)) && logger)
        logger->error("Failed to store content specific parameters");
    if (error.isNull()) {
        if (logger) {
            logger->info("Logged in");
            if (exclusive)
                logger->info("Account is exclusive");
        }
        if (account) {
            account->setExclusive(exclusive);
            account->clearPasswordInMemory();
        }
        finish(task, YxBoolean(exclusive), YxError());
    } else if (code == kErrorRedirect) {
        if (logger)
            logger->info("Received server login redirect, going to log in again with updated address information");
        task->updateTaskState(Yx_TASK_STATE_PENDING);
        context_->scheduleCallback(task, 0);
    } else if (code == kErrorTimedOut) {
        if (logger)
            logger->warning("Login timed out");
        context_->finishTask(task, Yx_TASK_STATE_TIMED_OUT, YxObject(), error);
    } else {
        if (logger)
            logger->warning("Couldn't login, %ws",
                            error.getDescription().isNull() ? u"" : error.getDescription().c_str());
        context_->finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), error);
    }
}

// ---- the servers' notifications ----

YxResult YxClientProvisioningHandler::reloginRequiredNotification(const YxTransportAddress*,
                                                                  const YxTransportAddress* destination, bool flag,
                                                                  const YxError& error)
{
    if (YxClientAccount* account = manager_->findAccount(destination->getInstanceId()))
        manager_->execReloginRequired(account, flag, error.isNull() ? nullptr : &error);
    return yx::kOk;
}

YxResult YxClientProvisioningHandler::wipeDeviceNotification(const YxTransportAddress* source,
                                                             const YxTransportAddress* destination)
{
    YxClientAccount* account = manager_->findAccount(destination->getInstanceId());
    if (!account) {
        if (YxLogger* logger = yx::connection::logger())
            logger->warning("Got a wipe device for invalid account instance %d", int{destination->getInstanceId()});
        return yx::kOk;
    }
    const YxTransportAddress* endpoint = account->getEndpointAddress();
    if (endpoint && endpoint->getNOCId() == source->getNOCId() && endpoint->getHostId() == source->getHostId()) {
        context_->notifyObservers(kNotifyWipeDevice, YxObject());
        return yx::kOk;
    }
    if (YxLogger* logger = yx::connection::logger())
        logger->warning(
            "Got a wipe device from source that doesn't match actual account address (got from %x-%x-%x "
            "instead of %x-%x-%x)",
            source->getNOCId(), source->getHostId(), unsigned{source->getInstanceId()},
            endpoint ? endpoint->getNOCId() : 0u, endpoint ? endpoint->getHostId() : 0u,
            endpoint ? unsigned{endpoint->getInstanceId()} : 0u);
    return yx::kOk;
}

YxResult YxClientProvisioningHandler::fullDataRecoveryNotification(const YxTransportPacketHeader* header, void* token,
                                                                   const YxIntArrayMap& record)
{
    const uint8_t instance = header->getDestination().getInstanceId();
    YxClientAccount* account = manager_->findAccount(instance);
    if (!account) {
        if (YxLogger* logger = yx::connection::logger())
            logger->warning("Got 'full data recovery' for invalid account instance %d", int{instance});
        acknowledge(header, token, false, Yx_TRANSPORT_NACK_INVALID_DESTINATION);
        return kQueued;  // answered here: no positive acknowledgement follows
    }
    const YxTransportAddress& source = header->getSource();
    YxIntArrayMap processing;
    processing.putShort(kRecoveryInstance, instance);
    processing.putLong(kRecoverySource,
                       static_cast<int64_t>(uint64_t{source.getNOCIdInstanceId()} << 32 | source.getHostId()));
    processing.putLong(kRecoveryToken, static_cast<int64_t>(reinterpret_cast<uintptr_t>(token)));
    account->setFullDataRecoveryProcessingData(processing);
    YxIntArrayMap request;
    request.put(0, record);
    account->addLocalAsyncTask(kTaskFullDataRecovery, request, 0, false);
    return kQueued;
}

YxResult YxClientProvisioningHandler::SetMSISDNNotification(const YxIntArrayMap& record)
{
    const YxError error = record.getError(kError);
    const YxString number = record.getString(kMsisdnText);
    // A notification without a number must not erase the one the device holds.
    if (error.isNull() && number.length() > 0)
        if (YxClientConfig* config = context_->getConfig()) {
            config->setValue(Yx_CFG_PHONE_NUM, number);
            config->commit();
        }
    if (!context_->getMSISDNValidationConnectionToConnectorsAllowed()) {
        context_->setMSISDNValidationConnectionToConnectorsAllowed(true);
        if (error.isNull() || yx::succeeded(error.getResult()))
            context_->pingAllEndpoints();
    }
    context_->notifyObservers(kNotifyPhoneNumber, record);
    return yx::kOk;
}

YxResult YxClientProvisioningHandler::FetchPasswordNotification(const YxTransportPacketHeader* header, void* token,
                                                                const YxIntArrayMap&)
{
    const uint8_t instance = header->getDestination().getInstanceId();
    YxClientAccount* account = manager_->findAccount(instance);
    if (!account)
        return yx::kOk;
    // The password goes only to the account's own connector, and only encrypted.
    const YxTransportAddress& source = header->getSource();
    const YxTransportAddress* endpoint = account->getEndpointAddress();
    YxEndpointInfo* info = account->getEndpointInfo();
    const bool encrypted = info && chainHasEncryption(info->getCodecChain()) && info->getKey().getSize() > 0;
    if (info)
        info->release();
    if (!endpoint || endpoint->getNOCId() != source.getNOCId() || endpoint->getHostId() != source.getHostId() ||
        !encrypted) {
        if (YxLogger* logger = yx::connection::logger())
            logger->warning("Password fetch from %x-%x-%x refused: not the account's encrypted endpoint",
                            source.getNOCId(), source.getHostId(), unsigned{source.getInstanceId()});
        return yx::kOk;
    }
    YxIntArrayMap answer;
    answer.put(kPassword, account->getPassword());
    sendRecordResponse(header, kAuthenticate, kFetchPasswordResponse, answer, token, false, nullptr);
    return yx::kOk;
}
