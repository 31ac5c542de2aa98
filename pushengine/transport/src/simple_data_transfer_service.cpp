#include "yx/transport/simple_data_transfer_service.h"

#include <algorithm>

#include "transport_log.h"
#include "yx/base/error_string.h"
#include "yx/base/scalars.h"
#include "yx/transport/provisioning_content_handler.h"

using namespace yx::transfer;

namespace {

yx::transport::TransportLog log() { return yx::transport::TransportLog("datatransfer"); }

auto errorText(YxResult r) { return getYxErrorString(r); }

constexpr uint8_t kRefusalReason = 255;
constexpr uint8_t kRequestPriority = 1;

const char* requestName(uint16_t command)
{
    switch (command) {
        case kDownloadInfo: return "download info";
        case kDownloadChunk: return "download chunk";
        case kDownloadCancel: return "download cancel";
        case kUploadInfo: return "upload info";
        case kUploadChunk: return "upload chunk";
        default: return "upload cancel";
    }
}

YxError notAvailable(bool provider)
{
    return YxError(kLocalErrorCode, yx::kNothingToDo,
                   YxString(provider ? u"Data provider not available" : u"Data receiver not available"));
}

template <typename T>
void addOnce(std::vector<T*>& list, T* item)
{
    list.push_back(item);
}

template <typename T>
void removeOne(std::vector<T*>& list, T* item)
{
    auto at = std::find(list.begin(), list.end(), item);
    if (at != list.end())
        list.erase(at);
}

// A peer's range [offset, offset + length) as the providers may be asked for it: no negative
// start, no length beyond one chunk, no end past 2^32.
bool isSoundRange(int64_t offset, int64_t length)
{
    return offset >= 0 && length >= 0 && length <= kMaxChunkSize && offset + length <= 0xFFFFFFFFll;
}

}  // namespace

// ---- the service ----

YxSimpleDataTransferServiceImpl::YxSimpleDataTransferServiceImpl(uint16_t contentId, YxTransport* transport,
                                                                 uint8_t instance, const YxTransportAddress& peer)
    : contentId_(contentId), transport_(transport), instance_(instance), peer_(peer)
{}

YxSimpleDataTransferServiceImpl::~YxSimpleDataTransferServiceImpl()
{
    for (const Request& r : requests_)
        delete r.params;
}

void YxSimpleDataTransferServiceImpl::addDownloadObserver(YxDataTransferDownloadObserver* o)
{
    addOnce(downloadObservers_, o);
}
void YxSimpleDataTransferServiceImpl::removeDownloadObserver(YxDataTransferDownloadObserver* o)
{
    removeOne(downloadObservers_, o);
}
void YxSimpleDataTransferServiceImpl::addUploadObserver(YxDataTransferUploadObserver* o)
{
    addOnce(uploadObservers_, o);
}
void YxSimpleDataTransferServiceImpl::removeUploadObserver(YxDataTransferUploadObserver* o)
{
    removeOne(uploadObservers_, o);
}
void YxSimpleDataTransferServiceImpl::addDataReceiver(YxDataTransferDataReceiver* r) { addOnce(receivers_, r); }
void YxSimpleDataTransferServiceImpl::removeDataReceiver(YxDataTransferDataReceiver* r) { removeOne(receivers_, r); }
void YxSimpleDataTransferServiceImpl::addDataProvider(YxDataTransferDataProvider* p) { addOnce(providers_, p); }
void YxSimpleDataTransferServiceImpl::removeDataProvider(YxDataTransferDataProvider* p) { removeOne(providers_, p); }

YxResult YxSimpleDataTransferServiceImpl::sendRequest(uint16_t command, YxIntArrayMap* params,
                                                      const YxIntArrayMap* sent, const char* what)
{
    addRef();
    requests_.push_back({params, command});
    YxObjectPayload payload(sent ? *sent : *params);
    const YxResult r = transport_->sendRequest(instance_, &peer_, kDataTransferContentId, command, &payload, this,
                                               params, false, kRequestPriority, false, nullptr);
    if (yx::failed(r)) {
        log().error("Failed to send %s request, error %s", what, errorText(r).c_str());
        Request request;
        if (takeRequest(params, &request))
            endRequest(request);
    }
    return r;
}

namespace {

YxIntArrayMap* requestMap(uint16_t contentId, const YxObject& id)
{
    auto* map = new YxIntArrayMap;
    map->putShort(kKeyContentId, static_cast<int16_t>(contentId));
    map->put(kKeyObjectId, id);
    return map;
}

}  // namespace

YxResult YxSimpleDataTransferServiceImpl::downloadInfo(YxObject id)
{
    return sendRequest(kDownloadInfo, requestMap(contentId_, id), nullptr, requestName(kDownloadInfo));
}

YxResult YxSimpleDataTransferServiceImpl::downloadChunk(YxObject id, long offset, long length)
{
    YxIntArrayMap* map = requestMap(contentId_, id);
    map->putInt(kKeyOffset, static_cast<int32_t>(offset));
    map->putInt(kKeyLength, static_cast<int32_t>(length));
    return sendRequest(kDownloadChunk, map, nullptr, requestName(kDownloadChunk));
}

YxResult YxSimpleDataTransferServiceImpl::cancelDownload(YxObject id)
{
    return sendRequest(kDownloadCancel, requestMap(contentId_, id), nullptr, requestName(kDownloadCancel));
}

YxResult YxSimpleDataTransferServiceImpl::uploadInfo(YxObject id, long totalSize, YxObject info)
{
    YxIntArrayMap* map = requestMap(contentId_, id);
    map->putInt(kKeyTotalSize, static_cast<int32_t>(totalSize));
    map->put(kKeyInformation, info);
    return sendRequest(kUploadInfo, map, nullptr, requestName(kUploadInfo));
}

YxResult YxSimpleDataTransferServiceImpl::uploadChunk(YxObject id, long offset, YxBlob data, long totalSize, bool last)
{
    // The kept map remembers the chunk's length, never its bytes; the one sent carries them.
    YxIntArrayMap* map = requestMap(contentId_, id);
    map->putInt(kKeyOffset, static_cast<int32_t>(offset));
    map->putInt(kKeyTotalSize, static_cast<int32_t>(totalSize));
    map->putBoolean(kKeyLast, last);
    map->putInt(kKeyLength, static_cast<int32_t>(data.isNull() ? 0 : data.getSize()));
    YxIntArrayMap sent = map->deepClone();
    sent.remove(kKeyLength);
    sent.put(kKeyData, data);
    return sendRequest(kUploadChunk, map, &sent, requestName(kUploadChunk));
}

YxResult YxSimpleDataTransferServiceImpl::cancelUpload(YxObject id)
{
    return sendRequest(kUploadCancel, requestMap(contentId_, id), nullptr, requestName(kUploadCancel));
}

bool YxSimpleDataTransferServiceImpl::takeRequest(void* token, Request* request)
{
    auto at = std::find_if(requests_.begin(), requests_.end(), [token](const Request& r) { return r.params == token; });
    if (at == requests_.end())
        return false;
    *request = *at;
    requests_.erase(at);
    return true;
}

// The last call on the service may be this one: nothing of it is touched afterwards.
void YxSimpleDataTransferServiceImpl::endRequest(const Request& request)
{
    delete request.params;
    release();
}

// ---- the peer's answers ----

void YxSimpleDataTransferServiceImpl::reportFailure(const Request& request, const YxError& error)
{
    const YxIntArrayMap& p = *request.params;
    const YxObject id = p.get(kKeyObjectId);
    const long offset = p.getInt(kKeyOffset, -1), length = p.getInt(kKeyLength, -1);
    addRef();  // an observer's call may end the provider
    switch (request.command) {
        case kDownloadInfo:
            for (auto* o : std::vector(downloadObservers_))
                o->infoDownloadFailed(id, error);
            break;
        case kDownloadChunk:
            for (auto* o : std::vector(downloadObservers_))
                o->chunkDownloadFailed(id, offset, length, error);
            break;
        case kDownloadCancel:
            for (auto* o : std::vector(downloadObservers_))
                o->downloadCancelFailed(id, error);
            break;
        case kUploadInfo:
            for (auto* o : std::vector(uploadObservers_))
                o->infoUploadFailed(id, error);
            break;
        case kUploadChunk:
            for (auto* o : std::vector(uploadObservers_))
                o->chunkUploadFailed(id, offset, length, error);
            break;
        default:
            for (auto* o : std::vector(uploadObservers_))
                o->uploadCancelFailed(id, error);
            break;
    }
    release();
}

void YxSimpleDataTransferServiceImpl::sendSucceeded(const YxTransportAddress*, void*) {}

void YxSimpleDataTransferServiceImpl::sendFailed(const YxTransportAddress*, void* token, uint8_t reason)
{
    Request request;
    if (!takeRequest(token, &request))
        return;
    reportFailure(request, YxError(kRefusedErrorCode, kRelayNack | reason));
    endRequest(request);
}

void YxSimpleDataTransferServiceImpl::sendTimedOut(const YxTransportAddress*, void* token)
{
    Request request;
    if (!takeRequest(token, &request))
        return;
    reportFailure(request, YxError(kTimedOutErrorCode, kPacketTimedOut));
    endRequest(request);
}

YxResult YxSimpleDataTransferServiceImpl::processResponse(void* token, uint16_t command, YxIntArrayMap params)
{
    Request request;
    if (!takeRequest(token, &request)) {
        log().error("Corresponding request not found for a received response");
        return yx::kInvalidParameter;
    }
    const YxIntArrayMap& asked = *request.params;
    const YxObject id = asked.get(kKeyObjectId);
    const long offset = asked.getInt(kKeyOffset, -1), length = asked.getInt(kKeyLength, -1);
    const YxError error = params.getError(kKeyError);
    const long total = std::max<long>(params.getInt(kKeyTotalSize, 0), 0);
    const bool complete = params.getBoolean(kKeyComplete, false);
    YxResult result = yx::kOk;
    addRef();
    auto downloads = downloadObservers_;
    auto uploads = uploadObservers_;
    switch (command) {
        case kDownloadInfoResponse:
            for (auto* o : downloads)
                o->infoDownloaded(id, total, params.get(kKeyInformation));
            break;
        case kDownloadInfoError:
            for (auto* o : downloads)
                o->infoDownloadFailed(id, error);
            break;
        case kDownloadChunkResponse:
            for (auto* o : downloads)
                o->chunkDownloaded(id, offset, params.getBlob(kKeyData), total, params.getBoolean(kKeyLast, false));
            break;
        case kDownloadChunkError:
            for (auto* o : downloads)
                o->chunkDownloadFailed(id, offset, length, error);
            break;
        case kDownloadCancelResponse:
            for (auto* o : downloads)
                o->downloadCanceled(id);
            break;
        case kDownloadCancelError:
            for (auto* o : downloads)
                o->downloadCancelFailed(id, error);
            break;
        case kUploadInfoResponse:
            for (auto* o : uploads)
                o->infoUploaded(id, complete);
            break;
        case kUploadInfoError:
            for (auto* o : uploads)
                o->infoUploadFailed(id, error);
            break;
        case kUploadChunkResponse:
            for (auto* o : uploads)
                o->chunkUploaded(id, offset, length, complete);
            break;
        case kUploadChunkError:
            for (auto* o : uploads)
                o->chunkUploadFailed(id, offset, length, error);
            break;
        case kUploadCancelResponse:
            for (auto* o : uploads)
                o->uploadCanceled(id);
            break;
        case kUploadCancelError:
            for (auto* o : uploads)
                o->uploadCancelFailed(id, error);
            break;
        default:
            log().error("Received response with invalid command id %d", command);
            result = yx::kInvalidParameter;
            break;
    }
    release();
    endRequest(request);
    return result;
}

// ---- the peer's requests ----

template <typename Call>
YxResult YxSimpleDataTransferServiceImpl::askProviders(Call call)
{
    for (YxDataTransferDataProvider* p : std::vector(providers_)) {
        const YxResult r = call(p);
        if (r != yx::kNothingToDo)
            return r;
    }
    return yx::kNothingToDo;
}

template <typename Call>
YxResult YxSimpleDataTransferServiceImpl::askReceivers(Call call)
{
    for (YxDataTransferDataReceiver* d : std::vector(receivers_)) {
        const YxResult r = call(d);
        if (r != yx::kNothingToDo)
            return r;
    }
    return yx::kNothingToDo;
}

YxIntArrayMap YxSimpleDataTransferServiceImpl::response() const
{
    YxIntArrayMap map;
    map.putShort(kKeyContentId, static_cast<int16_t>(contentId_));
    return map;
}

YxResult YxSimpleDataTransferServiceImpl::processRequest(const YxTransportAddress* source, uint8_t instance,
                                                         void* token, uint16_t command, YxIntArrayMap params)
{
    const YxObject id = params.get(kKeyObjectId);
    const YxString name = id.toString();
    YxIntArrayMap answer = response();
    uint16_t answerCommand = 0;
    // Fills the answer: the success keys, or the error of a failure or of nobody claiming.
    auto settle = [&](YxResult r, uint16_t ok, uint16_t bad, bool provider, const char* failure) {
        if (r == yx::kNothingToDo) {
            log().error(provider ? "No provider available for object '%ls'" : "No receiver available for object '%ls'",
                        name.c_str());
            answer.put(kKeyError, notAvailable(provider));
            answerCommand = bad;
        } else if (yx::failed(r)) {
            log().error(failure, name.c_str(), errorText(r).c_str());
            answer.put(kKeyError, YxError(kLocalErrorCode, r));
            answerCommand = bad;
        } else {
            answerCommand = ok;
        }
    };
    addRef();  // a provider's call may end the provider of this service
    switch (command) {
        case kDownloadInfo: {
            log().debug("Processing download info for object '%ls'", name.c_str());
            long total = -1;
            YxObject info;
            const YxResult r =
                askProviders([&](YxDataTransferDataProvider* p) { return p->getObjectInfo(id, &total, &info); });
            settle(r, kDownloadInfoResponse, kDownloadInfoError, true,
                   "Failed to get object info for object '%ls', error: %s");
            if (answerCommand == kDownloadInfoResponse) {
                answer.putInt(kKeyTotalSize, static_cast<int32_t>(total));
                answer.put(kKeyInformation, info);
            }
            break;
        }
        case kDownloadChunk: {
            const int64_t offset = params.getInt(kKeyOffset, -1), length = params.getInt(kKeyLength, -1);
            log().debug("Processing download chunk for object '%ls', offset %d, size %d", name.c_str(),
                        static_cast<int>(offset), static_cast<int>(length));
            if (!isSoundRange(offset, std::min<int64_t>(length, kMaxChunkSize))) {
                log().error("Refused download chunk for object '%ls' at offset %d, size %d", name.c_str(),
                            static_cast<int>(offset), static_cast<int>(length));
                answer.put(kKeyError, YxError(kLocalErrorCode, yx::kInvalidParameter));
                answerCommand = kDownloadChunkError;
                break;
            }
            YxBlob data;
            long total = -1;
            bool last = false;
            const long asked = static_cast<long>(std::min<int64_t>(length, kMaxChunkSize));
            const YxResult r = askProviders([&](YxDataTransferDataProvider* p) {
                return p->getObjectData(id, static_cast<long>(offset), asked, &data, &total, &last);
            });
            settle(r, kDownloadChunkResponse, kDownloadChunkError, true,
                   "Failed to get object data for object '%ls', error %s");
            if (answerCommand == kDownloadChunkResponse) {
                answer.putInt(kKeyTotalSize, static_cast<int32_t>(total));
                answer.put(kKeyData, data);
                answer.putBoolean(kKeyLast, last);
            }
            break;
        }
        case kDownloadCancel: {
            log().debug("Processing download cancel for object '%ls'", name.c_str());
            const YxResult r =
                askProviders([&](YxDataTransferDataProvider* p) { return p->releaseProviderResources(id); });
            settle(r, kDownloadCancelResponse, kDownloadCancelError, true,
                   "Failed to release provider resources for object '%ls', error %s");
            break;
        }
        case kUploadInfo: {
            const long total = params.getInt(kKeyTotalSize, -1);
            log().debug("Processing upload info for object '%ls', total size %d", name.c_str(),
                        static_cast<int>(total));
            bool complete = false;
            const YxObject info = params.get(kKeyInformation);
            const YxResult r = askReceivers(
                [&](YxDataTransferDataReceiver* d) { return d->setObjectInfo(id, total, info, &complete); });
            settle(r, kUploadInfoResponse, kUploadInfoError, false,
                   "Failed to set object info for object '%ls', error: %s");
            if (answerCommand == kUploadInfoResponse)
                answer.putBoolean(kKeyComplete, complete);
            break;
        }
        case kUploadChunk: {
            const int64_t offset = params.getInt(kKeyOffset, -1);
            const long total = params.getInt(kKeyTotalSize, -1);
            const bool last = params.getBoolean(kKeyLast, false);
            const YxBlob data = params.getBlob(kKeyData);
            const int64_t size = data.isNull() ? -1 : data.getSize();
            log().debug("Processing upload chunk for object '%ls', offset %d, size %d, total size %d, last chunk %d",
                        name.c_str(), static_cast<int>(offset), static_cast<int>(size), static_cast<int>(total), last);
            if (!isSoundRange(offset, size)) {
                log().error("Refused upload chunk for object '%ls' at offset %d, size %d", name.c_str(),
                            static_cast<int>(offset), static_cast<int>(size));
                answer.put(kKeyError, YxError(kLocalErrorCode, yx::kInvalidParameter));
                answerCommand = kUploadChunkError;
                break;
            }
            bool complete = false;
            const YxResult r = askReceivers([&](YxDataTransferDataReceiver* d) {
                return d->setObjectData(id, static_cast<long>(offset), data, total, last, &complete);
            });
            settle(r, kUploadChunkResponse, kUploadChunkError, false,
                   "Failed to set object data for object '%ls', error %s");
            if (answerCommand == kUploadChunkResponse)
                answer.putBoolean(kKeyComplete, complete);
            break;
        }
        case kUploadCancel: {
            log().debug("Processing upload cancel for object '%ls'", name.c_str());
            const YxResult r =
                askReceivers([&](YxDataTransferDataReceiver* d) { return d->releaseReceiverResources(id); });
            settle(r, kUploadCancelResponse, kUploadCancelError, false,
                   "Failed to release receiver resources for object '%ls', error %s");
            break;
        }
        default:
            log().error("Received request with invalid command id %d", command);
            release();
            return yx::kInvalidParameter;
    }
    YxObjectPayload payload(answer);
    const YxResult sent = transport_->sendResponse(instance, source, kDataTransferContentId, answerCommand, &payload,
                                                   token, false, kRequestPriority, false, nullptr);
    release();
    return sent;
}

// ---- the provider ----

YxSimpleDataTransferServiceProvider::YxSimpleDataTransferServiceProvider(YxTransport* transport)
    : transport_(transport), instance_(0)
{}

YxSimpleDataTransferServiceProvider::YxSimpleDataTransferServiceProvider(YxTransport* transport, uint8_t instance,
                                                                         const YxTransportAddress& peer)
    : transport_(transport), instance_(instance), peer_(peer)
{}

YxSimpleDataTransferServiceProvider::~YxSimpleDataTransferServiceProvider()
{
    // Requests still in flight end now, each giving back its hold on its service.
    for (YxSimpleDataTransferServiceImpl* s : services_) {
        transport_->timeoutDeliveries(s);
        s->release();
    }
}

YxSimpleDataTransferServiceImpl* YxSimpleDataTransferServiceProvider::find(uint16_t contentId) const
{
    for (YxSimpleDataTransferServiceImpl* s : services_)
        if (s->getContentId() == contentId)
            return s;
    return nullptr;
}

YxSimpleDataTransferService* YxSimpleDataTransferServiceProvider::getSimpleDataTransferService(uint16_t contentId)
{
    return getSimpleDataTransferService(contentId, instance_, &peer_);
}

YxSimpleDataTransferService* YxSimpleDataTransferServiceProvider::getSimpleDataTransferService(
    uint16_t contentId, uint8_t instance, const YxTransportAddress* peer)
{
    if (YxSimpleDataTransferServiceImpl* s = find(contentId))
        return s;
    auto* s = new YxSimpleDataTransferServiceImpl(contentId, transport_, instance, peer ? *peer : peer_);
    if (s)
        services_.push_back(s);
    return s;
}

void YxSimpleDataTransferServiceProvider::updateCompletePeerAddress(const YxTransportAddress& address)
{
    peer_ = address;
    for (YxSimpleDataTransferServiceImpl* s : services_)
        s->updateCompletePeerAddress(address);
}

void YxSimpleDataTransferServiceProvider::refuse(const YxTransportPacketHeader* header, void* token)
{
    transport_->acknowledge(header->getDestination().getInstanceId(), &header->getSource(), token, false,
                            kRefusalReason);
}

YxResult YxSimpleDataTransferServiceProvider::dataReceived(void* token, const YxTransportPacketHeader* header, uint16_t,
                                                           uint16_t, YxInputStream*)
{
    refuse(header, token);
    return yx::kOk;
}

namespace {

// The body of a request or response: one integer map, else null with *result set.
YxIntArrayMap readBody(YxInputStream* in, YxResult* result)
{
    const YxObject value = YxObject::createFromStream(in, result);
    if (yx::failed(*result))
        return YxIntArrayMap(YxObject());
    if (value.getType() != YX_TYPE_INT_ARRAY_MAP) {
        *result = 0xC0010008;
        return YxIntArrayMap(YxObject());
    }
    return YxIntArrayMap(value);
}

}  // namespace

YxResult YxSimpleDataTransferServiceProvider::requestReceived(void* token, const YxTransportPacketHeader* header,
                                                              uint16_t, uint16_t commandId, YxInputStream* in)
{
    YxResult r = yx::kOk;
    const YxIntArrayMap params = readBody(in, &r);
    if (yx::failed(r)) {
        log().error("Failed to deserialize request parameters, error: %s", errorText(r).c_str());
        refuse(header, token);
        return 0xC0010008;
    }
    const uint16_t contentId = static_cast<uint16_t>(params.getShort(kKeyContentId, 0));
    if (contentId == 0) {
        log().error("Failed to get content id from the data transfer request");
        refuse(header, token);
        return 0xC0010008;
    }
    YxSimpleDataTransferServiceImpl* service = find(contentId);
    if (!service) {
        log().error("Failed to get data transfer handler for content id %s (%d)", errorText(yx::kNotFound).c_str(),
                    contentId);
        refuse(header, token);
        return yx::kUnsupported;
    }
    r = service->processRequest(&header->getSource(), header->getDestination().getInstanceId(), token, commandId,
                                params);
    if (yx::failed(r))
        refuse(header, token);
    return r;
}

YxResult YxSimpleDataTransferServiceProvider::responseReceived(void* token, const YxTransportPacketHeader*, uint16_t,
                                                               uint16_t commandId, YxInputStream* in)
{
    YxResult r = yx::kOk;
    const YxIntArrayMap params = readBody(in, &r);
    if (yx::failed(r)) {
        log().error("Failed to deserialize response parameters, error %s", errorText(r).c_str());
        return 0xC0010008;
    }
    const uint16_t contentId = static_cast<uint16_t>(params.getShort(kKeyContentId, 0));
    if (contentId == 0) {
        log().error("Failed to get content id from the data transfer response");
        return 0xC0010008;
    }
    YxSimpleDataTransferServiceImpl* service = find(contentId);
    if (!service) {
        log().error("Failed to get data transfer handler for content id %s (%d)", errorText(yx::kNotFound).c_str(),
                    contentId);
        return yx::kUnsupported;
    }
    return service->processResponse(token, commandId, params);
}
