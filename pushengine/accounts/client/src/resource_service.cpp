#include "yx/client_accounts/resource_service.h"

#include <cstdint>
#include <memory>

#include "yx/base/abstract_file.h"
#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/client_accounts/client_account.h"
#include "yx/core/client_context.h"
#include "yx/stores/replaced_file.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/provisioning_content_handler.h"

#include "service_transport.h"

namespace {

using yx::services::kRequestPriority;
using yx::services::taskIdOf;
using yx::services::tokenOf;
constexpr uint32_t kServerNoc = 15, kServerHost = 7;
constexpr int32_t kResourceProtocolVersion = 1;
constexpr YxResult kFileError = 0xC0080001, kFileNotFound = 0xC0080003;
constexpr const char16_t* kFilePrefix = u"DID_IMAGE_";
// The longest base id a file name takes, in digits.
constexpr uint32_t kMaxBaseIdDigits = 20;

YxLogger* resourceLog() { return YxLogger::getLogger("sdapi.resource"); }

YxClientContext* resourceContextOf(YxClientService* service)
{
    return static_cast<YxClientContext*>(service->getContext());
}

const char16_t* extensionOf(const YxString& type)
{
    static const struct {
        const char16_t* type;
        const char16_t* extension;
    } kTypes[] = {{u"image/jpeg", u".jpg"},
                  {u"image/png", u".png"},
                  {u"image/gif", u".gif"},
                  {u"image/bmp", u".bmp"},
                  {u"image/svg", u".svg"}};
    for (const auto& entry : kTypes)
        if (type.text().equals(entry.type))
            return entry.extension;
    return u"";
}

// A base id a file name may carry: one to kMaxBaseIdDigits ASCII digits, nothing that could
// name another file or folder.
bool isDigits(const YxString& id)
{
    if (id.isNull() || id.length() == 0 || id.length() > kMaxBaseIdDigits)
        return false;
    for (uint32_t i = 0; i < id.length(); ++i)
        if (id.c_str()[i] < u'0' || id.c_str()[i] > u'9')
            return false;
    return true;
}

bool startsWithPrefix(const YxString& name)
{
    const std::u16string_view prefix(kFilePrefix);
    return !name.isNull() && name.length() >= prefix.size() &&
           std::u16string_view(name.c_str(), prefix.size()) == prefix;
}

}  // namespace

// ---- the delivery observer ----

void YxResourceTransportDeliveryObserver::sendSucceeded(const YxTransportAddress*, void*)
{
    if (YxLogger* log = resourceLog())
        log->fineTrace("YxResourceTransportDeliveryObserver::sendSucceeded");
}

void YxResourceTransportDeliveryObserver::sendFailed(const YxTransportAddress*, void* context, uint8_t)
{
    if (YxLogger* log = resourceLog())
        log->fineTrace("YxResourceTransportDeliveryObserver::sendFailed");
    fail(context, "sendFailed for task id=%ld type=%ld");
}

void YxResourceTransportDeliveryObserver::sendTimedOut(const YxTransportAddress*, void* context)
{
    if (YxLogger* log = resourceLog())
        log->fineTrace("YxResourceTransportDeliveryObserver::sendTimedOut");
    fail(context, "sendTimedOut for task id=%ld type=%ld");
}

void YxResourceTransportDeliveryObserver::disable()
{
    if (YxLogger* log = resourceLog())
        log->fineTrace("YxResourceTransportDeliveryObserver::disable");
    service_ = nullptr;
}

void YxResourceTransportDeliveryObserver::fail(void* context, const char* line)
{
    YxClientTask* task = service_ && context ? service_->getTask(taskIdOf(context)) : nullptr;
    if (!task || task->isDone())
        return;
    if (YxLogger* log = resourceLog())
        log->debug(line, long{task->id}, long{task->type});
    if (task->type == YxClientResourceService::kGetInfoTask)
        service_->finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError());
}

// ---- the content handler ----

YxResult YxClientResourceTransportContentHandler::dataReceived(void*, const YxTransportPacketHeader*, uint16_t,
                                                               uint16_t, YxInputStream*)
{
    if (YxLogger* log = resourceLog())
        log->fineTrace("YxClientResourceTransportContentHandler::dataReceived");
    return yx::kOk;
}

YxResult YxClientResourceTransportContentHandler::requestReceived(void*, const YxTransportPacketHeader*, uint16_t,
                                                                  uint16_t, YxInputStream*)
{
    if (YxLogger* log = resourceLog())
        log->fineTrace("YxClientResourceTransportContentHandler::requestReceived");
    return yx::kOk;
}

YxResult YxClientResourceTransportContentHandler::responseReceived(void* context, const YxTransportPacketHeader*,
                                                                   uint16_t, uint16_t commandId, YxInputStream* in)
{
    YxLogger* log = resourceLog();
    if (log)
        log->fineTrace("YxClientResourceTransportContentHandler::responseReceived");
    YxResult read = yx::kOk;
    const YxObject value = YxObject::createFromStream(in, &read);
    if (yx::succeeded(read) && value.getType() != YX_TYPE_INT_ARRAY_MAP)
        read = yx::kInvalidParameter;
    YxClientTask* task = service_->getTask(taskIdOf(context));
    const bool waiting = task && !task->isDone() && task->type == YxClientResourceService::kGetInfoTask;
    if (yx::failed(read)) {
        if (log)
            log->error("Failed to deserialize content handler message");
        // The task fails now rather than waiting out its monitor for an answer that came.
        if (waiting)
            service_->finishTask(task, Yx_TASK_STATE_FAILED, YxObject(),
                                 YxError(YxClientResourceService::kStoreError, read));
        return read;
    }
    if (commandId != YxClientResourceService::kGetInfoResponseCommand || !waiting)
        return yx::kOk;
    if (log)
        log->info("YxClientResourceTransportContentHandler::responseReceived %ws", value.toString().c_str());
    YxString path(u"");
    const YxError error = service_->resourceDownloaded(YxResourceInfoResponse(value), path);
    service_->finishTask(task, Yx_TASK_STATE_COMPLETED, path, error);
    return yx::kOk;
}

// ---- the service ----

YxClientResourceService::YxClientResourceService(YxClientAccountImpl* account) : YxClientService(account, kServiceId)
{
    multiplexer_ = yx::services::attachContentHandler(resourceContextOf(this), account->getInstanceId(), kServiceId,
                                                      &contentHandler_);
}

YxClientResourceService::~YxClientResourceService()
{
    yx::services::detachFromTransport(multiplexer_, observer_, getAccount()->getInstanceId(), kServiceId);
}

YxResult YxClientResourceService::initialize()
{
    if (initialized_)
        return yx::kOk;
    serverAddress_ = std::make_unique<YxTransportAddress>(kServerNoc, kServerHost, 0);
    observer_ = yx::services::keptObserver(resourceContextOf(this), new YxResourceTransportDeliveryObserver(this));
    cleanDownloadedResource();
    initialized_ = true;
    return yx::kOk;
}

bool YxClientResourceService::taskTypeRequiresConnection(uint32_t type) const
{
    return type == kGetInfoTask || type == kGetDataTask || YxClientService::taskTypeRequiresConnection(type);
}

uint32_t YxClientResourceService::getInfo(const YxString& baseId, const YxString& provisioningId,
                                          const YxString& localeId, const YxObjectList& contentTypes)
{
    YxResourceInfoRequest request(kResourceProtocolVersion);
    YxResourceObject resource;
    if (request.isNull() || resource.isNull())
        return YxClientTaskProcessor::kNoTask;
    // Asked for any size, a server could make the phone hold gigabytes: ask for what we store.
    request.setMaximumResponseDataSize(kMaxResponseDataSize);
    resource.setResourceBaseId(baseId);
    resource.setProvisioningId(provisioningId);
    resource.setLocaleId(localeId);
    resource.put(YxResourceObject::kContentTypeKey, contentTypes);
    request.addResource(resource);
    return addLocalAsyncTask(kGetInfoTask, request, 0, false);
}

uint32_t YxClientResourceService::getData() { return addLocalAsyncTask(kGetDataTask, YxObject(), 0, false); }

void YxClientResourceService::processTask(YxClientTask* task)
{
    const bool ours = task->type == kGetInfoTask || task->type == kGetDataTask;
    if (!ours || task->state != Yx_TASK_STATE_PENDING) {
        YxClientService::processTask(task);
        return;
    }
    if (task->type == kGetDataTask) {
        taskFinished(task, true);
        return;
    }
    if (YxLogger* log = resourceLog())
        log->info("process Yx_TASK_RESOURCE_GET_INFO");
    const YxResult sent = sendGetInfo(YxResourceInfoRequest(task->getTaskRequestData()), tokenOf(task->id));
    if (yx::failed(sent)) {
        if (YxLogger* log = resourceLog())
            log->warning("Error 0x%x encountered when sending resource get info", static_cast<unsigned>(sent));
        task->updateTaskState(Yx_TASK_STATE_FAILED);
        taskFinished(task, true);
        return;
    }
    taskInProgress(task, kResponseTimeoutMillis, false);
}

YxResult YxClientResourceService::sendGetInfo(const YxResourceInfoRequest& request, void* context)
{
    if (YxLogger* log = resourceLog())
        log->info("YxClientResourceService::sendGetInfo %ws", request.toString().c_str());
    if (!multiplexer_ || !serverAddress_)
        return yx::kFailed;
    YxObjectPayload payload(request);
    return multiplexer_->sendRequest(getAccount()->getInstanceId(), serverAddress_.get(), kServiceId, kGetInfoCommand,
                                     &payload, observer_, context, false, kRequestPriority, false, nullptr);
}

YxError YxClientResourceService::resourceDownloaded(const YxResourceInfoResponse& response, YxString& path)
{
    path = YxString(u"");
    if (response.getResourceCount() == 0)
        return YxError::ok();
    const YxResourceObject resource = response.getResource(0);
    const YxObject failure = resource.get(YxResourceObject::kErrorKey);
    // Anything else there is no error to hand on, but the server still gave no resource.
    if (!failure.isNull())
        return failure.getType() == YX_TYPE_ERROR ? YxError(failure) : YxError(kNoFileError, kFileNotFound);
    const YxString file = getFilePath(resource);
    if (file.isNull() || !resource.hasData())
        return YxError(kNoFileError, kFileNotFound);
    const YxBlob data = resource.getData();
    if (data.isNull() || data.getSize() == 0)
        return YxError(kStoreError, yx::kFailed);
    // The server was told the bound; an answer past it is not held on to, let alone written.
    if (data.getSize() > static_cast<uint32_t>(kMaxResponseDataSize)) {
        if (YxLogger* log = resourceLog())
            log->warning("Refused a resource of %u bytes, past the bound of %d", data.getSize(), kMaxResponseDataSize);
        return YxError(kStoreError, yx::kInvalidParameter);
    }
    if (yx::failed(saveResrouceData(data, file)))
        return YxError(kStoreError, kFileError);
    path = file;
    return YxError::ok();
}

YxString YxClientResourceService::getFilePath(const YxResourceObject& resource)
{
    const YxString type = resource.getString(YxResourceObject::kContentTypeKey);
    const YxString baseId = resource.getResourceBaseId();
    if (type.isNull() || !isDigits(baseId))
        return YxString(YxObject());
    YxString name(kFilePrefix);
    name.append(baseId).append(extensionOf(type));
    return resourceContextOf(this)->getDataFilePath(getAccount()->getAccountId(), name);
}

YxResult YxClientResourceService::saveResrouceData(const YxBlob& data, const YxString& path)
{
    return yx::stores::replaceFile(path, [&](YxAbstractFile& file) {
        const int32_t size = static_cast<int32_t>(data.getSize());
        if (file.write(data.getData(), size) != size)
            return yx::stores::fileFailure(file);
        return file.flush();
    });
}

void YxClientResourceService::cleanDownloadedResource()
{
    const YxString folderPath =
        resourceContextOf(this)->getDataFilePath(getAccount()->getAccountId(), YxString(YxObject()));
    const yx::stores::FileHandle folder = yx::stores::fileAt(folderPath);
    if (!folder)
        return;
    for (yx::stores::FileHandle child(folder->getFirstChildFile()); child; child.reset(folder->getNextChildFile()))
        if (startsWithPrefix(child->getFileName()) && !child->deleteFile())
            if (YxLogger* log = resourceLog())
                log->warning("Could not delete the old resource %ws", child->getFileName().c_str());
}
