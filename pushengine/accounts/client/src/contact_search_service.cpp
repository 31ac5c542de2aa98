// Requests carry the task's id as their delivery token: a late answer or report finds the task,
// or nothing, and never a request another path already freed.
#include "yx/client_accounts/contact_search_service.h"

#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/account_online_state.h"
#include "yx/client_accounts/client_account.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_services.h"
#include "yx/records/contact_field_map.h"
#include "yx/records/contact_search.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/provisioning_content_handler.h"

#include "service_transport.h"

namespace {

using yx::services::kRequestPriority;
using yx::services::taskIdOf;
using yx::services::tokenOf;
constexpr YxResult kNackResultBase = 0xC005FF00;
constexpr YxResult kNoLink = 0xC0010004;
constexpr YxResult kNotARecord = 0xC0020004;

YxLogger* galLog() { return YxLogger::getLogger("sdapi.gal"); }

YxClientContext* searchContextOf(YxClientService* service)
{
    return static_cast<YxClientContext*>(service->getContext());
}

// A contact inside the bounds: an int map of few fields, each a list of few values.
bool isBoundedContact(const YxObject& entry)
{
    if (entry.getType() != YX_TYPE_INT_ARRAY_MAP)
        return false;
    const YxIntArrayMap contact(entry);
    if (contact.getCount() > YxClientContactSearchService::kMaxContactFields)
        return false;
    for (int32_t i = 0; i < contact.getCount(); ++i) {
        const YxObject field = contact.getAt(i);
        if (field.getType() == YX_TYPE_LIST &&
            YxObjectList(field).getSize() > 2 * YxClientContactSearchService::kMaxFieldValues)
            return false;
    }
    return true;
}

}  // namespace

// ---- the delivery observer ----

void YxContactSearchTransportDeliveryObserver::sendFailed(const YxTransportAddress*, void* token, uint8_t reason)
{
    fail(token, YxError(YxClientContactSearchService::kSendFailedError, kNackResultBase + reason),
         "A contact search request that failed with reason code %d was not associated with any task id - cannot "
         "process response",
         reason);
}

void YxContactSearchTransportDeliveryObserver::sendTimedOut(const YxTransportAddress*, void* token)
{
    fail(token, YxError(YxClientContactSearchService::kSendTimedOutError, YxString(u"send timed out")),
         "A contact search request that timed out was not associated with any task id - cannot process response", 0);
}

void YxContactSearchTransportDeliveryObserver::fail(void* token, const YxError& error, const char* orphanLine,
                                                    int32_t reason)
{
    YxClientTask* task = service_ ? service_->getTask(taskIdOf(token)) : nullptr;
    if (!task || task->isDone()) {
        if (YxLogger* log = galLog())
            log->error(orphanLine, reason);
        return;
    }
    task->setError(error);
    task->updateTaskState(Yx_TASK_STATE_FAILED);
    service_->processTask(task);
}

// ---- the content handler ----

YxResult YxClientContactSearchTransportContentHandler::responseReceived(void* token, const YxTransportPacketHeader*,
                                                                        uint16_t, uint16_t, YxInputStream* in)
{
    YxLogger* log = galLog();
    if (log)
        log->info("Received response to contact search request");
    YxResult read = yx::kOk;
    const YxObject value = YxObject::createFromStream(in, &read);
    if (yx::succeeded(read) && value.getType() != YX_TYPE_INT_ARRAY_MAP)
        read = kNotARecord;
    YxIntArrayMap response(yx::succeeded(read) ? value : YxObject());
    if (yx::succeeded(read) && !YxClientContactSearchService::boundResponse(response))
        read = yx::kInvalidParameter;
    if (yx::failed(read)) {
        if (log)
            log->error("Failed to deserialize server's response to contact search request: %s",
                       getYxErrorString(read).c_str());
        return read;
    }
    YxClientTask* task = service_->getTask(taskIdOf(token));
    if (!task || task->isDone()) {
        if (log)
            log->error("The contact search request was not associated with any task id - cannot process response");
        return read;
    }
    task->setTaskResponseData(response);
    task->updateTaskState(Yx_TASK_STATE_COMPLETED);
    service_->processTask(task);
    return read;
}

// ---- the service ----

YxClientContactSearchService::YxClientContactSearchService(YxClientAccountImpl* account)
    : YxClientService(account, kServiceId)
{
    YxClientContext* context = searchContextOf(this);
    observer_ = yx::services::keptObserver(context, new YxContactSearchTransportDeliveryObserver(this));
    multiplexer_ = yx::services::attachContentHandler(context, account->getInstanceId(), kServiceId, &contentHandler_);
}

YxClientContactSearchService::~YxClientContactSearchService()
{
    yx::services::detachFromTransport(multiplexer_, observer_, getAccount()->getInstanceId(), kServiceId);
}

void YxClientContactSearchService::registerAsyncHandlers()
{
    YxClientXMLAdapterInterface* adapter = searchContextOf(this)->getExternalAdapter(kServiceId);
    if (YxLogger* log = galLog())
        log->info("YxClientContactSearchService: register as async handler for content type %d on adapter 0x%x",
                  int{kServiceId}, static_cast<unsigned>(reinterpret_cast<uintptr_t>(adapter)));
    if (adapter)
        adapter->registerServiceHandlers(this);
}

void YxClientContactSearchService::unregisterAsyncHandlers()
{
    if (YxClientXMLAdapterInterface* adapter = searchContextOf(this)->getExternalAdapter(kServiceId))
        adapter->unregisterServiceHandlers(this);
}

bool YxClientContactSearchService::taskTypeRequiresConnection(uint32_t type) const
{
    return type == kSearchTask || type == kDetailsTask || YxClientService::taskTypeRequiresConnection(type);
}

void YxClientContactSearchService::processTask(YxClientTask* task)
{
    const bool ours = task->type == kSearchTask || task->type == kDetailsTask;
    switch (ours ? task->state : Yx_TASK_STATE_NONE) {
        case Yx_TASK_STATE_PENDING: performContactSearchAndDetails(task); return;
        // The 180 s wait ended without an answer.
        case Yx_TASK_STATE_IN_PROGRESS: endWaitingTask(task); return;
        case Yx_TASK_STATE_CANCELLING:
            task->updateTaskState(Yx_TASK_STATE_CANCELLED);
            taskFinished(task, true);
            return;
        case Yx_TASK_STATE_COMPLETED:
        case Yx_TASK_STATE_TIMED_OUT:
        case Yx_TASK_STATE_FAILED: taskFinished(task, true); return;
        default: YxClientService::processTask(task); return;
    }
}

void YxClientContactSearchService::performContactSearchAndDetails(YxClientTask* task)
{
    if (getAccount()->getEndpointStatus() != Yx_ENDPOINT_STATUS_UP) {
        if (YxLogger* log = galLog())
            log->info("Task id: %ld, type: %ld needs endpoint up, deferring for %ld ms", long{task->id},
                      long{task->type}, long{kEndpointRetryMillis});
        searchContextOf(this)->scheduleCallback(task, kEndpointRetryMillis);
        return;
    }
    const YxResult sent =
        task->type == kDetailsTask ? sendContactDetailRequest(task, nullptr) : sendContactSearchRequest(task, nullptr);
    if (yx::succeeded(sent)) {
        taskInProgress(task, kResponseTimeoutMillis, false);
        return;
    }
    task->setError(YxError(kSendFailedError, sent));
    task->updateTaskState(Yx_TASK_STATE_FAILED);
    taskFinished(task, true);
}

YxResult YxClientContactSearchService::sendRequest(YxClientTask* task, uint16_t commandId, const YxIntArrayMap& request)
{
    const YxTransportAddress* peer = getAccount()->getEndpointAddress();
    if (!multiplexer_ || !peer)
        return kNoLink;
    YxObjectPayload payload(request);
    // A task sent again waits for this sending: the one it replaces may still bring the answer,
    // but its time-out or refusal no longer ends the task.
    if (observer_)
        multiplexer_->silenceDeliveries(observer_, tokenOf(task->id));
    const YxResult sent =
        multiplexer_->sendRequest(getAccount()->getInstanceId(), peer, kServiceId, commandId, &payload, observer_,
                                  tokenOf(task->id), false, kRequestPriority, false, nullptr);
    // The task promises its caller kResponseTimeoutMillis for the answer; the link would give up
    // on the request sooner, so the link waits a little longer and the task's own time-out ends it.
    if (yx::succeeded(sent) && observer_)
        multiplexer_->setDeliveryTimeout(observer_, tokenOf(task->id), kResponseTimeoutMillis + kLinkGraceMillis);
    return sent;
}

YxResult YxClientContactSearchService::sendContactSearchRequest(YxClientTask* task, void*)
{
    const YxClientContactSearchTaskParams params(task->getTaskRequestData());
    YxGALRequest request;
    if (request.isNull())
        return yx::kOutOfMemory;
    request.setSearchString(params.getSearchString());
    request.setPersonalContactSearch(personalContactSearch_ != 0);
    request.setResultFields(params.getResultFields());
    request.setSearchFields(params.getSearchFields());
    request.setResultCount(kResultCount);
    request.setStartIndex(0);
    const YxString password = getAccount()->getPassword();
    if (!password.isNull() && password.length() > 0)
        request.setAccountPassword(password);
    request.setTaskId(task->id);
    if (YxLogger* log = galLog())
        log->debug("sending contact search request %ws", request.toString().c_str());
    return sendRequest(task, kSearchCommand, request);
}

YxResult YxClientContactSearchService::sendContactDetailRequest(YxClientTask* task, void*)
{
    YxContactDetailsRequest request;
    if (request.isNull())
        return yx::kOutOfMemory;
    const YxObject ids = task->getTaskRequestData();
    request.setObjectIds(YxObjectList(ids.getType() == YX_TYPE_LIST ? ids : YxObject()));
    const YxString password = getAccount()->getPassword();
    if (getAccount()->record().isPasswordLocallyStored() && !password.isNull())
        request.setAccountPassword(password);
    request.setTaskId(task->id);
    if (YxLogger* log = galLog())
        log->debug("sending contact details request %ws", request.toString().c_str());
    return sendRequest(task, kDetailsCommand, request);
}

void YxClientContactSearchService::resendContactSearchAndDetails()
{
    if (YxLogger* log = galLog())
        log->info("Contact searches of account %d sent again", int{getAccount()->getAccountId()});
    for (uint32_t type : {kSearchTask, kDetailsTask})
        if (YxClientTask* task = getTaskByType(type, Yx_TASK_STATE_NONE); task && !task->isDone())
            performContactSearchAndDetails(task);
}

void YxClientContactSearchService::cancelContactSearchAndDetails(const YxError& error)
{
    if (YxLogger* log = galLog())
        log->info("Contact searches of account %d cancelled: error %d, %s", int{getAccount()->getAccountId()},
                  int{error.isNull() ? 0 : error.getCode()},
                  getYxErrorString(error.isNull() ? yx::kOk : error.getResult()).c_str());
    for (uint32_t type : {kSearchTask, kDetailsTask})
        if (YxClientTask* task = getTaskByType(type, Yx_TASK_STATE_NONE); task && !task->isDone()) {
            task->setError(error);
            task->updateTaskState(Yx_TASK_STATE_FAILED);
            processTask(task);
        }
}

void YxClientContactSearchService::deferTask(YxClientTask* task)
{
    if (!task)
        return;
    if (YxLogger* log = galLog())
        log->info("Deferring task id: %ld, type: %ld for %ld ms", long{task->id}, long{task->type},
                  long{kResponseTimeoutMillis});
    taskInProgress(task, kResponseTimeoutMillis, false);
}

bool YxClientContactSearchService::boundResponse(YxIntArrayMap& response)
{
    for (int32_t key : {int32_t{YxGALResponse::kResultList}, int32_t{YxContactDetailsResponse::kResultList}}) {
        const YxObject value = response.get(key);
        if (value.isNull())
            continue;
        if (value.getType() != YX_TYPE_LIST)
            return false;
        YxObjectList results(value);
        for (uint32_t i = results.getSize(); i-- > 0;)
            if (i >= kMaxResults || !isBoundedContact(results.getAt(i)))
                results.removeAt(i);
    }
    return true;
}

namespace {

constexpr int32_t kTypeParameter = 0;

// A parameter map holding the type parameter, or an empty one without it; null when memory ran
// out (the value is then not appended, rather than appended untyped).
YxContactParameterMap typedMap(const YxContactParameter& type)
{
    YxContactParameterMap map;
    if (!map.isNull() && !type.isNull())
        map.setParameter(kTypeParameter, type);
    return map;
}

}  // namespace
YxResult addValueToContactListParam(YxContactValueList& list, const YxObject& value, const char16_t* type,
                                    const char16_t* secondType)
{
    YxContactParameter words(YxObject{});
    if (type) {
        words = YxContactParameter(YxString(type));
        if (secondType && !words.isNull())
            words.ensureValueExists(YxString(secondType));
    }
    const YxContactParameterMap map = typedMap(words);
    if (map.isNull() || (type && !map.hasParameter(kTypeParameter)))
        return yx::kOutOfMemory;
    return list.add(map, value);
}

YxResult addValueToContactList(YxContactValueList& list, const YxObject& value)
{
    return addValueToContactListParam(list, value, nullptr, nullptr);
}

YxResult addValueToContactList2(YxContactValueList& list, const YxObject& value, const YxContactFieldMapItem* item,
                                uint32_t field)
{
    YxContactParameter* stored = nullptr;
    const bool typed = item && item->getFieldParameters(field, stored) && stored;
    const YxContactParameterMap map = typedMap(typed ? *stored : YxContactParameter(YxObject{}));
    if (map.isNull() || (typed && !map.hasParameter(kTypeParameter)))
        return yx::kOutOfMemory;
    return list.add(map, value);
}
