// Payloads no other handler claims go to the account service that owns their content id;
// what sent a context task's packet finishes that task by the delivery's outcome.
#include "connection_log.h"
#include "yx/base/allocator.h"
#include "yx/base/error_string.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/core/client_context.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/transport_ids.h"

namespace {

// The notification channel's "data waiting" news needs no service: the connector keeps it.
constexpr uint16_t kContentNotificationChannel = 13;
constexpr uint16_t kCommandDataWaiting = 3;

}  // namespace

void* YxClientTaskTransportDeliveryObserver::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxClientTaskTransportDeliveryObserver::operator delete(void* block) noexcept { yx_free(block); }
void* YxClientTransportContentHandler::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxClientTransportContentHandler::operator delete(void* block) noexcept { yx_free(block); }

// ---- task deliveries ----

void YxClientTaskTransportDeliveryObserver::sendSucceeded(const YxTransportAddress*, void* token)
{
    finish(token, Yx_TASK_STATE_COMPLETED, "sendSucceeded");
}

void YxClientTaskTransportDeliveryObserver::sendFailed(const YxTransportAddress*, void* token, uint8_t)
{
    finish(token, Yx_TASK_STATE_FAILED, "sendFailed");
}

void YxClientTaskTransportDeliveryObserver::sendTimedOut(const YxTransportAddress*, void* token)
{
    finish(token, Yx_TASK_STATE_TIMED_OUT, "sendTimedOut");
}

void YxClientTaskTransportDeliveryObserver::finish(void* token, uint8_t state, const char* outcome)
{
    // The token carries a task id, never a pointer.
    const auto id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(token));
    if (id == 0)
        return;
    YxClientContext* context = manager_->getContext();
    YxClientTask* task = context->getTask(id);
    if (!task || task->isDone())
        return;
    if (yx::connection::logger())
        yx::connection::logger()->info("%s for task id=%ld type=%ld", outcome, static_cast<long>(id),
                                       static_cast<long>(task->type));
    context->finishTask(task, state, YxObject(), YxError());
}

// ---- content routing ----

YxResult YxClientTransportContentHandler::dataReceived(void* token, const YxTransportPacketHeader* header,
                                                       uint16_t contentId, uint16_t commandId, YxInputStream* in)
{
    return route(kData, token, header, contentId, commandId, in);
}

YxResult YxClientTransportContentHandler::requestReceived(void* token, const YxTransportPacketHeader* header,
                                                          uint16_t contentId, uint16_t commandId, YxInputStream* in)
{
    return route(kRequest, token, header, contentId, commandId, in);
}

YxResult YxClientTransportContentHandler::responseReceived(void* token, const YxTransportPacketHeader* header,
                                                           uint16_t contentId, uint16_t commandId, YxInputStream* in)
{
    return route(kResponse, token, header, contentId, commandId, in);
}

void YxClientTransportContentHandler::acknowledge(const YxTransportPacketHeader* header, void* token, bool positive,
                                                  uint8_t reason)
{
    if (YxTransportMultiplexer* mux = manager_->getMultiplexer())
        mux->acknowledge(header->getDestination().getInstanceId(), &header->getSource(), token, positive, reason);
}

// Every refusal is answered here and the packet counts as handled: a failure returned to the
// multiplexer would end the reading of the link for one application's error.
YxResult YxClientTransportContentHandler::route(Style style, void* token, const YxTransportPacketHeader* header,
                                                uint16_t contentId, uint16_t commandId, YxInputStream* in)
{
    YxClientAccount* account = manager_->findAccount(header->getDestination().getInstanceId());
    if (!account) {
        if (yx::connection::logger())
            yx::connection::logger()->warning(
                "Invalid account instance id received in package, likely a message for a removed account.  Nacking "
                "with Yx_TRANSPORT_NACK_INVALID_DESTINATION.");
        acknowledge(header, token, false, Yx_TRANSPORT_NACK_INVALID_DESTINATION);
        return yx::kOk;
    }
    YxClientAccountService* service = account->getActiveService(contentId);
    const bool paused = YxClientTransportManagerImpl::isPausedState(account->getPauseState());
    if ((paused && !(service && service->isPreparingForPause())) ||
        (style == kRequest && !account->acceptsRequests())) {
        if (yx::connection::logger())
            yx::connection::logger()->info(
                "Received packet for inactive account %d, NACKing with 'destination host not connected'",
                int{account->getAccountId()});
        acknowledge(header, token, false, Yx_TRANSPORT_NACK_DESTINATION_NOT_CONNECTED);
        account->setDataPendingOnConnector(true);
        return yx::kOk;
    }
    const YxString contentName = contentIdToString(contentId);
    if (!service) {
        if (contentId == kContentNotificationChannel && commandId == kCommandDataWaiting) {
            acknowledge(header, token, true, 0);
            account->setDataPendingOnConnector(true);
        } else {
            if (yx::connection::logger())
                yx::connection::logger()->warning("Unsupported content id: %ws (%ld) received", contentName.c_str(),
                                                  long{contentId});
            acknowledge(header, token, false, Yx_TRANSPORT_NACK_CONTENT_HANDLER_UNAVAILABLE);
        }
        return yx::kOk;
    }
    YxTransportContentHandler* handler = service->isInitialized() ? service->getContentHandler() : nullptr;
    if (!handler) {
        if (yx::connection::logger())
            yx::connection::logger()->warning(
                "No content handler was found for valid service matching content id: %ws (%ld)", contentName.c_str(),
                long{contentId});
        acknowledge(header, token, false, Yx_TRANSPORT_NACK_CONTENT_HANDLER_UNAVAILABLE);
        return yx::kOk;
    }
    account->setDataPendingOnConnector(false);
    YxResult result = yx::kOk;
    switch (style) {
        case kData: result = handler->dataReceived(token, header, contentId, commandId, in); break;
        case kRequest: result = handler->requestReceived(token, header, contentId, commandId, in); break;
        case kResponse: result = handler->responseReceived(token, header, contentId, commandId, in); break;
    }
    if (yx::failed(result)) {
        if (yx::connection::logger())
            yx::connection::logger()->error("Application error %s encountered while processing data",
                                            getYxErrorString(result).c_str());
        acknowledge(header, token, false, Yx_TRANSPORT_NACK_APPLICATION_ERROR);
    }
    return yx::kOk;
}
