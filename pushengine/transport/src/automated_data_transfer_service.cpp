#include "yx/transport/automated_data_transfer_service.h"

#include <algorithm>

#include "transport_log.h"
#include "yx/base/error_string.h"
#include "yx/base/file_results.h"
#include "yx/transport/simple_data_transfer_service.h"

using namespace yx::transfer;
using ActiveTransfer = YxAutomatedDataTransferServiceImpl::ActiveTransfer;

namespace {

yx::transport::TransportLog log() { return yx::transport::TransportLog("datatransfer"); }

auto errorText(YxResult r) { return getYxErrorString(r); }

uint32_t ticks() { return static_cast<uint32_t>(YxDateTime::getTicks()); }

// Failures that pass by themselves: the relay's (facility 5), "Temporary failure", "Not
// ready" and a full send buffer.
bool isTemporary(YxResult r)
{
    return (r & 0xFFFF0000u) == 0xC0050000u || r == kTemporaryFailure || r == kNotReady || r == yx::kBufferFull;
}

bool isRelayNack(YxResult r) { return (r & 0xFFFFFF00u) == kRelayNack; }

template <typename T>
void addOnce(std::vector<T*>& list, T* item)
{
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

template <typename T>
void removeOne(std::vector<T*>& list, T* item)
{
    auto at = std::find(list.begin(), list.end(), item);
    if (at != list.end())
        list.erase(at);
}

}  // namespace

// ---- life ----

YxAutomatedDataTransferServiceImpl::YxAutomatedDataTransferServiceImpl(YxAutomatedDataTransferServiceProvider* provider,
                                                                       uint16_t contentId,
                                                                       YxSimpleDataTransferService* simple,
                                                                       long chunkSize, long window)
    : provider_(provider),
      contentId_(contentId),
      simple_(simple),
      chunkSize_(static_cast<uint32_t>(chunkSize)),
      window_(static_cast<int32_t>(window)),
      initialWindow_(kInitialWindow)
{}

YxAutomatedDataTransferServiceImpl::~YxAutomatedDataTransferServiceImpl()
{
    simple_->removeDownloadObserver(this);
    simple_->removeUploadObserver(this);
    simple_->removeDataProvider(this);
    simple_->removeDataReceiver(this);
    // The files stay for the next start.
    for (const Entry& e : downloads_)
        delete e.transfer;
    for (const Entry& e : uploads_)
        delete e.transfer;
}

YxResult YxAutomatedDataTransferServiceImpl::initialize(YxAutomatedDataTransferServiceTemporaryFileCreator* creator)
{
    creator_ = creator;
    loadTransfers();
    simple_->addDownloadObserver(this);
    simple_->addUploadObserver(this);
    simple_->addDataProvider(this);
    simple_->addDataReceiver(this);
    return yx::kOk;
}

void YxAutomatedDataTransferServiceImpl::loadTransfers()
{
    if (!creator_)
        return;
    YxAbstractFile* directory = YxAbstractFile::instantiate(creator_->getTransferDirectory());
    if (!directory)
        return;
    yx::FileReleaser keep{directory};
    if (!directory->exists())
        directory->createDir();
    for (YxAbstractFile* child = directory->getFirstChildFile(); child; child = directory->getNextChildFile()) {
        yx::FileReleaser keepChild{child};
        const YxString name = child->getFileName();
        const uint32_t n = name.length();
        const bool looksLikeOne = n > 8 && !child->isDirectory() &&
                                  YxString(name.c_str(), 4).equals(YxString(u"adts")) &&
                                  YxString(name.c_str() + n - 4).equals(YxString(u".nfo"));
        bool valid = false;
        if (!looksLikeOne || yx::failed(YxBlobBuilder::isValidBlobBuilderFile(child, &valid)) || !valid)
            continue;
        auto* t = new ActiveTransfer(child->getFullFileName());
        const YxResult r = t->initialize();
        const bool known = yx::succeeded(r) && (findIn(downloads_, t->identifier) || findIn(uploads_, t->identifier));
        if (yx::failed(r) || t->builderId != contentId_ || known ||
            (t->type != kDownload && t->type != kUpload && t->type != kReception)) {
            delete t;  // its files belong to another service, or say nothing we can use
            continue;
        }
        const YxString text = t->identifier.toString();
        if (t->type == kUpload) {
            log().info("Found existing upload for object '%ls'", text.c_str());
            uploads_.push_back({t->identifier.clone(), t});
        } else {
            log().info(t->type == kReception ? "Found existing reception for object '%ls'"
                                             : "Found existing download for object '%ls'",
                       text.c_str());
            downloads_.push_back({t->identifier.clone(), t});
        }
    }
}

void YxAutomatedDataTransferServiceImpl::setEndpointAvailable(bool available)
{
    if (available == endpointAvailable_)
        return;
    endpointAvailable_ = available;
    startPendingTransfersIfNecessary(true);
}

void YxAutomatedDataTransferServiceImpl::setConnectionAvailable(bool available)
{
    if (available == connectionAvailable_)
        return;
    connectionAvailable_ = available;
    startPendingTransfersIfNecessary(true);
}

YxResult YxAutomatedDataTransferServiceImpl::activate()
{
    pruneOldReceptionsIfNecessary();
    connectionAvailable_ = provider_ && provider_->isConnectionAvailable();
    endpointAvailable_ = provider_ && provider_->isEndpointAvailable();
    startPendingTransfersIfNecessary(true);
    return yx::kOk;
}

// ---- tables ----

ActiveTransfer* YxAutomatedDataTransferServiceImpl::findIn(const std::vector<Entry>& table, const YxObject& id) const
{
    for (const Entry& e : table)
        if (e.key.getHash() == id.getHash() && e.key.equals(id))
            return e.transfer;
    return nullptr;
}

void YxAutomatedDataTransferServiceImpl::removeTransfer(std::vector<Entry>& table, const YxObject& id, bool deleteFiles)
{
    for (auto e = table.begin(); e != table.end(); ++e)
        if (e->key.getHash() == id.getHash() && e->key.equals(id)) {
            ActiveTransfer* t = e->transfer;
            // Its requests still at the relay hold their places in the window until answered.
            for (const PendingChunk& chunk : t->pendingChunks)
                abandoned_.push_back({&table == &downloads_, e->key, chunk.offset});
            table.erase(e);
            if (deleteFiles)
                t->markForDeletion(true);
            delete t;
            return;
        }
}

size_t YxAutomatedDataTransferServiceImpl::pendingChunks(bool download) const
{
    size_t n = static_cast<size_t>(
        std::count_if(abandoned_.begin(), abandoned_.end(), [&](const auto& a) { return a.download == download; }));
    for (const Entry& e : download ? downloads_ : uploads_)
        n += e.transfer->pendingChunks.size();
    return n;
}

bool YxAutomatedDataTransferServiceImpl::answersAbandoned(bool download, const YxObject& id, long offset)
{
    for (auto a = abandoned_.begin(); a != abandoned_.end(); ++a)
        if (a->download == download && static_cast<long>(a->offset) == offset && a->key.getHash() == id.getHash() &&
            a->key.equals(id)) {
            abandoned_.erase(a);
            startPendingTransfersIfNecessary(false);
            return true;
        }
    return false;
}

bool YxAutomatedDataTransferServiceImpl::anythingOutstanding() const
{
    if (!abandoned_.empty())
        return true;
    for (const auto* table : {&uploads_, &downloads_})
        for (const Entry& e : *table)
            if (!e.transfer->pendingChunks.empty() || e.transfer->informationRequested)
                return true;
    return false;
}

YxObjectList YxAutomatedDataTransferServiceImpl::keysOf(const std::vector<Entry>& table, bool (*keep)(ActiveTransfer&))
{
    YxObjectList list;
    for (const Entry& e : table)
        if (keep(*e.transfer))
            list.add(e.key);
    return list;
}

YxObjectList YxAutomatedDataTransferServiceImpl::getPendingDownloads()
{
    return keysOf(downloads_, [](ActiveTransfer& t) { return t.type == kDownload; });
}

YxObjectList YxAutomatedDataTransferServiceImpl::getPendingUploads()
{
    return keysOf(uploads_, [](ActiveTransfer& t) { return t.type == kUpload; });
}

YxObjectList YxAutomatedDataTransferServiceImpl::getReceivedObjects()
{
    return keysOf(downloads_, [](ActiveTransfer& t) { return t.isComplete(); });
}

YxString YxAutomatedDataTransferServiceImpl::nameOf(const YxObject& id, bool upload)
{
    return upload ? getObjectIdString(id) : id.toString();
}

// ---- events ----

bool YxAutomatedDataTransferServiceImpl::tellReceptionStarted(const YxObject& id, const YxObject& localInfo, long total)
{
    for (YxDataTransferReceptionObserver* o : std::vector(receptionObservers_)) {
        bool cancel = false;
        o->receptionStarted(id, localInfo, total, &cancel);
        if (cancel)
            return true;
    }
    return false;
}

template <typename Call>
void YxAutomatedDataTransferServiceImpl::tellReception(Call call)
{
    for (YxDataTransferReceptionObserver* o : std::vector(receptionObservers_))
        call(o);
}

template <typename Call>
void YxAutomatedDataTransferServiceImpl::tellTransmission(Call call)
{
    for (YxDataTransferTransmissionObserver* o : std::vector(transmissionObservers_))
        call(o);
}

void YxAutomatedDataTransferServiceImpl::addReceptionObserver(YxDataTransferReceptionObserver* o)
{
    addOnce(receptionObservers_, o);
}
void YxAutomatedDataTransferServiceImpl::removeReceptionObserver(YxDataTransferReceptionObserver* o)
{
    removeOne(receptionObservers_, o);
}
void YxAutomatedDataTransferServiceImpl::addTransmissionObserver(YxDataTransferTransmissionObserver* o)
{
    addOnce(transmissionObservers_, o);
}
void YxAutomatedDataTransferServiceImpl::removeTransmissionObserver(YxDataTransferTransmissionObserver* o)
{
    removeOne(transmissionObservers_, o);
}
void YxAutomatedDataTransferServiceImpl::addDataProvider(YxDataTransferDataProvider* p) { addOnce(providers_, p); }
void YxAutomatedDataTransferServiceImpl::removeDataProvider(YxDataTransferDataProvider* p) { removeOne(providers_, p); }

// ---- the registered providers ----

YxResult YxAutomatedDataTransferServiceImpl::getObjectInfo(YxObject id, long* totalSize, YxObject* info)
{
    for (YxDataTransferDataProvider* p : std::vector(providers_)) {
        const YxResult r = p->getObjectInfo(id, totalSize, info);
        if (r != yx::kNothingToDo)
            return r;
    }
    return yx::kNothingToDo;
}

YxResult YxAutomatedDataTransferServiceImpl::getObjectData(YxObject id, long offset, long length, YxBlob* data,
                                                           long* totalSize, bool* flag)
{
    bool own = false;
    for (YxDataTransferDataProvider* p : std::vector(providers_)) {
        const YxResult r = p->getObjectData(id, offset, length, data, totalSize, flag ? flag : &own);
        if (r != yx::kNothingToDo)
            return r;
    }
    return yx::kNothingToDo;
}

YxString YxAutomatedDataTransferServiceImpl::getObjectIdString(YxObject id)
{
    for (YxDataTransferDataProvider* p : std::vector(providers_)) {
        const YxString text = p->getObjectIdString(id);
        if (!text.isNull())
            return text;
    }
    return id.toString();
}

YxResult YxAutomatedDataTransferServiceImpl::releaseProviderResources(YxObject id)
{
    for (YxDataTransferDataProvider* p : std::vector(providers_)) {
        const YxResult r = p->releaseProviderResources(id);
        if (r != yx::kNothingToDo)
            return r;
    }
    return yx::kNothingToDo;
}

// ---- window ----

void YxAutomatedDataTransferServiceImpl::decreaseNumberOfPendingChunks()
{
    if (window_ > kWindowFloor) {
        --window_;
        log().info("Lowering the maximum number of simultaneously pending transfer chunks to %d", window_);
    }
    lastWindowLowering_ = ticks();
}

void YxAutomatedDataTransferServiceImpl::resetNumberOfPendingChunksIfNecessary()
{
    if (window_ < initialWindow_ && ticks() - lastWindowLowering_ > kWindowResetDelayMillis) {
        window_ = initialWindow_;
        log().info("Reseting the maximum number of simultaneously pending transfer chunks back to %d", window_);
        lastWindowLowering_ = ticks();
    }
}

// ---- pumps ----

YxResult YxAutomatedDataTransferServiceImpl::pumpOutcome(ActiveTransfer* t, YxResult last, bool download)
{
    const bool outstanding = t->informationRequested || !t->pendingChunks.empty();
    if (outstanding || yx::succeeded(last))
        return outstanding ? yx::kOk : yx::kNothingToDo;
    if (!isTemporary(last))
        return last;
    if (anythingOutstanding())
        return yx::kOk;  // its answer pumps again
    const YxObject id = t->identifier, localInfo = t->localInfo;
    const YxString name = nameOf(id, !download);
    if (download) {
        log().warning("Download of object '%ls' has stalled due to error %s", name.c_str(), errorText(last).c_str());
        tellReception([&](auto* o) { o->receptionStalled(id, localInfo, last); });
    } else {
        log().warning("Upload of object '%ls' has stalled due to error 0x%08x", name.c_str(), last);
        tellTransmission([&](auto* o) { o->transmissionStalled(id, localInfo, last); });
    }
    return kPartialSuccess;
}

YxResult YxAutomatedDataTransferServiceImpl::makeDownloadRequests(const YxObject& id)
{
    ActiveTransfer* t = findIn(downloads_, id);
    if (!t)
        return yx::kNotFound;
    if (t->suspended || t->paused || t->type != kDownload)
        return yx::kNothingToDo;
    if (!endpointAvailable_ || !connectionAvailable_) {
        log().debug(
            "makeDownloadRequest return nothing todo since m_endpointAvailable = %d, m_connectionAvailable = "
            "%d",
            endpointAvailable_, connectionAvailable_);
        return yx::kNothingToDo;
    }
    if (t->canceled)
        return cancelDownload(id);
    YxResult last = yx::kOk;
    if (!t->informationRequested && !t->hasMetadata()) {
        const YxResult r = simple_->downloadInfo(id);
        if (yx::succeeded(r))
            t->informationRequested = true;
        else if (r == yx::kBufferFull)
            log().warning("Failed to request info download: the send buffer is full");
        else
            log().error("Failed to request info download, error %s", errorText(r).c_str());
        if (yx::failed(r))
            last = r;
    }
    resetNumberOfPendingChunksIfNecessary();
    // Before the information only the first chunk goes with it; the rest waits for it.
    const size_t limit = t->hasMetadata() ? static_cast<size_t>(window_) : 1;
    uint32_t offset = 0, length = 0;
    while (pendingChunks(true) < limit && t->getNextChunk(chunkSize_, &offset, &length, nullptr)) {
        const YxResult r = simple_->downloadChunk(id, offset, length);
        if (yx::failed(r)) {
            if (r == yx::kBufferFull)
                log().warning("Failed to request chunk download: the send buffer is full");
            else
                log().error("Failed to request chunk download, error %s", errorText(r).c_str());
            t->cancelPendingChunk(offset, length);
            last = r;
            break;
        }
    }
    return pumpOutcome(t, last, true);
}

YxResult YxAutomatedDataTransferServiceImpl::makeUploadRequests(const YxObject& id)
{
    ActiveTransfer* t = findIn(uploads_, id);
    if (!t)
        return yx::kNotFound;
    if (t->paused || t->type != kUpload || !endpointAvailable_ || !connectionAvailable_)
        return yx::kNothingToDo;
    if (t->canceled)
        return cancelUpload(id);
    YxResult last = yx::kOk;
    if (!t->informationRequested && !t->hasMetadata()) {
        long total = -1;
        YxObject info;
        last = getObjectInfo(id, &total, &info);
        if (yx::succeeded(last)) {
            const YxResult r = simple_->uploadInfo(id, total, info);
            if (yx::succeeded(r))
                t->informationRequested = true;
            else if (r == yx::kBufferFull)
                log().warning("Failed to request info upload: the send buffer is full");
            else
                log().error("Failed to request info upload, error %s", errorText(r).c_str());
            last = yx::failed(r) ? r : yx::kOk;
        }
    }
    resetNumberOfPendingChunksIfNecessary();
    uint32_t offset = 0, length = 0;
    bool lastChunk = false;
    while (!t->informationRequested && yx::succeeded(last) && pendingChunks(false) < static_cast<size_t>(window_) &&
           t->getNextChunk(chunkSize_, &offset, &length, &lastChunk)) {
        YxBlob data;
        long total = -1;
        YxResult r = getObjectData(id, offset, length, &data, &total, nullptr);
        // A provider that answers fewer or more bytes than asked would leave a gap or an overlap.
        if (yx::succeeded(r) && (data.isNull() || data.getSize() != length))
            r = yx::kInvalidData;
        if (yx::succeeded(r)) {
            r = simple_->uploadChunk(id, offset, data, total, lastChunk);
            if (r == yx::kBufferFull)
                log().warning("Failed to request chunk upload: the send buffer is full");
            else if (yx::failed(r))
                log().error("Failed to request chunk upload, error %s", errorText(r).c_str());
        }
        if (yx::failed(r)) {
            t->cancelPendingChunk(offset, length);
            last = r;
            break;
        }
    }
    return pumpOutcome(t, last, false);
}

void YxAutomatedDataTransferServiceImpl::startPendingTransfersIfNecessary(bool clearSuspended)
{
    if (!endpointAvailable_ || !connectionAvailable_)
        return;
    for (const bool download : {true, false}) {
        const YxObjectList ids = download ? getPendingDownloads() : getPendingUploads();
        for (uint32_t i = 0; i < ids.getSize(); ++i) {
            const YxObject id = ids.getAt(i);
            if (ActiveTransfer* t = findIn(downloads_, id); t && download && clearSuspended)
                t->suspended = false;
            const YxResult r = makeRequests(id, download);
            if (yx::failed(r))
                classify(id, YxError(kLocalErrorCode, r), download, 0);
        }
    }
}

YxResult YxAutomatedDataTransferServiceImpl::makeRequests(const YxObject& id, bool download)
{
    return download ? makeDownloadRequests(id) : makeUploadRequests(id);
}

void YxAutomatedDataTransferServiceImpl::continueTransfer(const YxObject& id, bool download)
{
    const YxResult r = makeRequests(id, download);
    if (yx::failed(r))
        classify(id, YxError(kLocalErrorCode, r), download, 0);
    else if (r == yx::kNothingToDo)
        startPendingTransfersIfNecessary(false);
}

// ---- classification ----

YxAutomatedDataTransferServiceImpl::Outcome YxAutomatedDataTransferServiceImpl::processDownloadError(
    const YxObject& id, const YxError& error, uint32_t chunkLength)
{
    return classify(id, error, true, chunkLength);
}

YxAutomatedDataTransferServiceImpl::Outcome YxAutomatedDataTransferServiceImpl::processUploadError(const YxObject& id,
                                                                                                   const YxError& error,
                                                                                                   uint32_t chunkLength)
{
    return classify(id, error, false, chunkLength);
}

YxAutomatedDataTransferServiceImpl::Outcome YxAutomatedDataTransferServiceImpl::classify(const YxObject& id,
                                                                                         const YxError& error,
                                                                                         bool download,
                                                                                         uint32_t chunkLength)
{
    ActiveTransfer* t = findIn(download ? downloads_ : uploads_, id);
    if (!t)
        return kHandled;
    const int32_t code = error.isNull() ? 0 : error.getCode();
    const YxResult result = error.isNull() ? yx::kFailed : error.getResult();
    if (code == kTimedOutErrorCode)
        return kRetry;
    if (isRelayNack(result)) {
        switch (result & 0xFF) {
            case 65:
                // A chunk sent before an earlier halving only goes again, at the smaller size: the
                // refusals of the chunks in flight together must not halve it once each.
                if (chunkLength > chunkSize_)
                    return kRetry;
                if (chunkSize_ > kChunkSizeFloor) {
                    chunkSize_ /= 2;
                    return kRetry;
                }
                break;
            case 21: decreaseNumberOfPendingChunks(); return kRetry;
            case 16:
            case 18:
            case 19:
            case 24:
            case 67:
            case 68:
            case 71:
            case 255: return kRetry;
            default: break;
        }
    } else if (result == kNoConnection) {
        return kRetry;
    } else if (result == yx::kBufferFull) {
        decreaseNumberOfPendingChunks();
        return kRetry;
    } else if (isTemporary(result)) {
        if (download)
            t->suspended = true;
        if (t->informationRequested || !t->pendingChunks.empty())
            return kHandled;
        const YxObject localInfo = t->localInfo;
        if (download)
            tellReception([&](auto* o) { o->receptionStalled(id, localInfo, result); });
        else
            tellTransmission([&](auto* o) { o->transmissionStalled(id, localInfo, result); });
        return kHandled;
    } else if (!download && result == yx::kInvalidState) {
        const YxString name = nameOf(id, true);
        if (t->retryCount <= kUploadRestarts - 1) {
            const int retry = t->retryCount + 1;
            log().warning(
                "Upload of object '%ls' failed due to an invalid receiver state, restarting upload (making "
                "retry number %d)",
                name.c_str(), retry);
            const YxObject localInfo = t->localInfo, key = id;
            removeTransfer(uploads_, key, true);
            startUpload(key, localInfo, retry);
            return kRetry;
        }
        log().error(
            "Upload of object '%ls' failed due to an invalid receiver state, maximum number of retries made, "
            "failing permanently",
            name.c_str());
    }
    const YxString name = nameOf(id, !download);
    log().error(download ? "Download of object '%ls' failed permanently, error 0x%08x"
                         : "Upload of object '%ls' failed permanently, error 0x%08x",
                name.c_str(), result);
    const YxObject localInfo = t->localInfo, key = id;
    removeTransfer(download ? downloads_ : uploads_, key, true);
    if (download)
        tellReception([&](auto* o) { o->receptionFailed(key, localInfo, error); });
    else
        tellTransmission([&](auto* o) { o->transmissionFailed(key, localInfo, error); });
    return kHandled;
}

// ---- starting ----

YxResult YxAutomatedDataTransferServiceImpl::createTransfer(TransferType type, const YxObject& id,
                                                            const YxObject& localInfo, int retryCount,
                                                            ActiveTransfer** made, const char* what)
{
    *made = nullptr;
    YxString transferFile, dataFile;
    YxResult r = creator_ ? creator_->getTransferFilenames(transferFile, dataFile, type == kReception ? YxObject() : id,
                                                           contentId_)
                          : yx::kFileNotFound;
    if (yx::failed(r)) {
        log().error("Failed to generate filenames for %s, error %s", what, errorText(r).c_str());
        return r;
    }
    auto* t = new ActiveTransfer(transferFile);
    r = t->initialize(contentId_, type, id, localInfo, dataFile, retryCount);
    if (yx::failed(r)) {
        log().error("Failed to initialize structures for %s, error %s", what, errorText(r).c_str());
        // A half-made transfer file would only be refused at every later start.
        t->markForDeletion(true);
        delete t;
        return r;
    }
    *made = t;
    return yx::kOk;
}

YxResult YxAutomatedDataTransferServiceImpl::startDownload(YxObject id, YxObject localInfo)
{
    if (ActiveTransfer* t = findIn(downloads_, id))
        return t->paused ? resumeDownload(id) : yx::kNothingToDo;
    ActiveTransfer* t = nullptr;
    YxResult r = createTransfer(kDownload, id, localInfo, 0, &t, "download");
    if (yx::failed(r))
        return r;
    downloads_.push_back({id.clone(), t});
    r = makeDownloadRequests(id);
    if (yx::failed(r)) {
        processDownloadError(id, YxError(kLocalErrorCode, r));
        return r;
    }
    if (r == yx::kNothingToDo) {
        log().debug("makeDownloadRequests returns nothing to do");
        startPendingTransfersIfNecessary(false);
    }
    if (tellReceptionStarted(id, localInfo, -1))
        return cancelDownload(id);
    return yx::kOk;
}

YxResult YxAutomatedDataTransferServiceImpl::startUpload(YxObject id, YxObject localInfo)
{
    return startUpload(id, localInfo, 0);
}

YxResult YxAutomatedDataTransferServiceImpl::startUpload(YxObject id, YxObject localInfo, int retryCount)
{
    if (ActiveTransfer* t = findIn(uploads_, id)) {
        log().info("existing download objectIdentifier found: %s",
                   t->paused ? "resuming paused upload" : "nothing to do");
        return t->paused ? resumeUpload(id) : yx::kNothingToDo;
    }
    long total = -1;
    YxObject info;
    YxResult r = getObjectInfo(id, &total, &info);
    if (yx::failed(r))
        return r;
    ActiveTransfer* t = nullptr;
    r = createTransfer(kUpload, id, localInfo, retryCount, &t, "upload");
    if (yx::failed(r))
        return r;
    r = t->setTotalSize(total);
    if (yx::failed(r)) {
        log().error("Failed to initialize total upload size, error %s", errorText(r).c_str());
        t->markForDeletion(true);
        delete t;
        return r;
    }
    uploads_.push_back({id.clone(), t});
    r = makeUploadRequests(id);
    if (yx::failed(r)) {
        processUploadError(id, YxError(kLocalErrorCode, r));
        return r;
    }
    if (r == yx::kNothingToDo)
        startPendingTransfersIfNecessary(false);
    tellTransmission([&](auto* o) { o->transmissionStarted(id, localInfo, total); });
    return yx::kOk;
}

// ---- pause, resume, cancel, status ----

YxResult YxAutomatedDataTransferServiceImpl::pause(const YxObject& id, bool download)
{
    ActiveTransfer* t = findIn(tableOf(download), id);
    if (!t)
        return yx::kNotFound;
    return t->paused ? yx::kNothingToDo : t->setPaused(true);
}

YxResult YxAutomatedDataTransferServiceImpl::resume(const YxObject& id, bool download)
{
    ActiveTransfer* t = findIn(tableOf(download), id);
    if (!t)
        return yx::kNotFound;
    if (!t->paused)
        return yx::kNothingToDo;
    YxResult r = t->setPaused(false);
    if (yx::failed(r))
        return r;
    r = makeRequests(id, download);
    if (yx::failed(r)) {
        // An upload's failed pump is only returned: the upload and its files stay for a later pump.
        if (download)
            classify(id, YxError(kLocalErrorCode, r), download, 0);
        return r;
    }
    if (r == yx::kNothingToDo)
        startPendingTransfersIfNecessary(false);
    return yx::kOk;
}

YxResult YxAutomatedDataTransferServiceImpl::cancel(const YxObject& id, bool download)
{
    ActiveTransfer* t = findIn(tableOf(download), id);
    if (!t)
        return yx::kNotFound;
    if (t->hasAnyDataBeenTransfered()) {
        if (t->cancelRequested)
            return yx::kNothingToDo;
        t->setCanceled(true);
        t->cancelRequested = true;
        if (yx::failed(download ? simple_->cancelDownload(id) : simple_->cancelUpload(id)))
            t->cancelRequested = false;
        return yx::kOk;
    }
    dropCanceled(id, download);
    return yx::kNothingToDo;
}

void YxAutomatedDataTransferServiceImpl::dropCanceled(const YxObject& id, bool download)
{
    ActiveTransfer* t = findIn(tableOf(download), id);
    if (!t)
        return;
    const YxObject localInfo = t->localInfo, key = id;
    removeTransfer(tableOf(download), key, true);
    if (download)
        tellReception([&](auto* o) { o->receptionCanceled(key, localInfo); });
    else
        tellTransmission([&](auto* o) { o->transmissionCanceled(key, localInfo); });
}

YxResult YxAutomatedDataTransferServiceImpl::cancelAll(bool download)
{
    const YxObjectList ids = download ? getPendingDownloads() : getPendingUploads();
    bool any = false;
    for (uint32_t i = 0; i < ids.getSize(); ++i)
        any = cancel(ids.getAt(i), download) == yx::kOk || any;
    return any ? yx::kOk : yx::kNothingToDo;
}

YxResult YxAutomatedDataTransferServiceImpl::status(const YxObject& id, bool download, bool* paused,
                                                    long* transferredBytes, long* totalBytes)
{
    ActiveTransfer* t = findIn(tableOf(download), id);
    if (!t)
        return yx::kNotFound;
    if (paused)
        *paused = t->paused;
    return t->getStatus(transferredBytes, totalBytes);
}

YxResult YxAutomatedDataTransferServiceImpl::pauseDownload(YxObject id) { return pause(id, true); }
YxResult YxAutomatedDataTransferServiceImpl::pauseUpload(YxObject id) { return pause(id, false); }
YxResult YxAutomatedDataTransferServiceImpl::resumeDownload(YxObject id) { return resume(id, true); }
YxResult YxAutomatedDataTransferServiceImpl::resumeUpload(YxObject id) { return resume(id, false); }
YxResult YxAutomatedDataTransferServiceImpl::cancelDownload(YxObject id) { return cancel(id, true); }
YxResult YxAutomatedDataTransferServiceImpl::cancelUpload(YxObject id) { return cancel(id, false); }
YxResult YxAutomatedDataTransferServiceImpl::cancelAllDownloads() { return cancelAll(true); }
YxResult YxAutomatedDataTransferServiceImpl::cancelAllUploads() { return cancelAll(false); }

YxResult YxAutomatedDataTransferServiceImpl::getDownloadStatus(YxObject id, bool* paused, long* transferredBytes,
                                                               long* totalBytes)
{
    return status(id, true, paused, transferredBytes, totalBytes);
}

YxResult YxAutomatedDataTransferServiceImpl::getUploadStatus(YxObject id, bool* paused, long* transferredBytes,
                                                             long* totalBytes)
{
    return status(id, false, paused, transferredBytes, totalBytes);
}

YxResult YxAutomatedDataTransferServiceImpl::getReceivedData(YxObject id, YxObject* localInfo, YxObject* metadata,
                                                             YxInputStream** data, long* size)
{
    ActiveTransfer* t = findIn(downloads_, id);
    if (!t)
        return yx::kNotFound;
    if (!t->isComplete())
        return kNotReady;
    if (localInfo)
        *localInfo = t->localInfo;
    if (metadata)
        *metadata = t->metadata;
    if (data)
        *data = t->getDataStream();
    if (size)
        t->getStatus(nullptr, size);
    return yx::kOk;
}

YxResult YxAutomatedDataTransferServiceImpl::consumeReceivedObject(YxObject id, YxAbstractFile** file)
{
    ActiveTransfer* t = findIn(downloads_, id);
    if (!t)
        return yx::kNotFound;
    if (file) {
        YxAbstractFile* data = t->getDataFile();
        *file = data ? YxAbstractFile::instantiate(data->getFullFileName()) : nullptr;
        t->markForDeletion(false);
        removeTransfer(downloads_, id, false);
    } else {
        removeTransfer(downloads_, id, true);
    }
    return yx::kOk;
}

// ---- the simple service's answers ----

ActiveTransfer* YxAutomatedDataTransferServiceImpl::answered(const YxObject& id, bool download)
{
    ActiveTransfer* t = findIn(tableOf(download), id);
    if (!t)
        startPendingTransfersIfNecessary(false);
    return t;
}

ActiveTransfer* YxAutomatedDataTransferServiceImpl::answeredChunk(const YxObject& id, bool download, long offset)
{
    return answersAbandoned(download, id, offset) ? nullptr : answered(id, download);
}

ActiveTransfer* YxAutomatedDataTransferServiceImpl::reportProgress(ActiveTransfer* t, const YxObject& id, bool download)
{
    long transferred = 0, total = 0;
    const YxObject localInfo = t->localInfo;
    if (yx::succeeded(t->getStatus(&transferred, &total))) {
        if (download)
            tellReception([&](auto* o) { o->receptionProgressed(id, localInfo, transferred, total); });
        else
            tellTransmission([&](auto* o) { o->transmissionProgressed(id, localInfo, transferred, total); });
    }
    return findIn(tableOf(download), id);  // an observer may have cancelled it
}

// ---- the simple service's answers: downloads ----

void YxAutomatedDataTransferServiceImpl::infoDownloaded(YxObject id, long totalSize, YxObject metadata)
{
    ActiveTransfer* t = answered(id, true);
    if (!t)
        return;
    t->suspended = false;
    const bool wasComplete = t->isComplete();
    YxResult r = t->setMetadata(metadata);
    if (yx::succeeded(r))
        r = t->setTotalSize(totalSize);
    t->informationRequested = false;
    if (yx::failed(r)) {
        if (processDownloadError(id, YxError(kLocalErrorCode, r)) == kHandled) {
            startPendingTransfersIfNecessary(false);
            return;
        }
    } else if (!wasComplete && t->isComplete()) {
        // An empty object, or chunks that came before the information: nothing more will.
        const YxObject localInfo = t->localInfo;
        log().info("Download of object '%ls' finished", nameOf(id, false).c_str());
        tellReception([&](auto* o) { o->receptionFinished(id, localInfo); });
        startPendingTransfersIfNecessary(false);
        return;
    }
    continueTransfer(id, true);
}

void YxAutomatedDataTransferServiceImpl::chunkDownloaded(YxObject id, long offset, YxBlob data, long totalSize, bool)
{
    ActiveTransfer* t = answeredChunk(id, true, offset);
    if (!t)
        return;
    t->suspended = false;
    const bool wasComplete = t->isComplete();
    const YxResult r = offset < 0 || offset > 0xFFFFFFFFl
                           ? yx::kInvalidParameter
                           : t->chunkReceived(static_cast<uint32_t>(offset), data, totalSize);
    if (yx::failed(r)) {
        if (offset >= 0)
            t->cancelPendingChunk(static_cast<uint32_t>(offset), data.isNull() ? 0 : data.getSize());
        if (processDownloadError(id, YxError(kLocalErrorCode, r)) == kHandled)
            startPendingTransfersIfNecessary(false);
        else
            continueTransfer(id, true);
        return;
    }
    const YxObject localInfo = t->localInfo;
    t = reportProgress(t, id, true);
    if (t && !wasComplete && t->isComplete()) {
        log().info("Download of object '%ls' finished", nameOf(id, false).c_str());
        tellReception([&](auto* o) { o->receptionFinished(id, localInfo); });
        startPendingTransfersIfNecessary(false);
        return;
    }
    continueTransfer(id, true);
}

// ---- the simple service's answers: uploads ----

void YxAutomatedDataTransferServiceImpl::finishUpload(const YxObject& id)
{
    ActiveTransfer* t = findIn(uploads_, id);
    if (!t)
        return;
    log().info("Upload of object '%ls' finished", nameOf(id, true).c_str());
    const YxObject localInfo = t->localInfo, key = id;
    removeTransfer(uploads_, key, true);
    tellTransmission([&](auto* o) { o->transmissionFinished(key, localInfo); });
    startPendingTransfersIfNecessary(false);
}

void YxAutomatedDataTransferServiceImpl::infoUploaded(YxObject id, bool complete)
{
    ActiveTransfer* t = answered(id, false);
    if (!t)
        return;
    t->suspended = false;
    if (complete) {
        finishUpload(id);
        return;
    }
    const YxResult r = t->hasMetadata() ? yx::kOk : t->setMetadata(YxObject());
    t->informationRequested = false;
    if (yx::failed(r)) {
        if (processUploadError(id, YxError(kLocalErrorCode, r)) == kHandled)
            startPendingTransfersIfNecessary(false);
        return;
    }
    // An empty object has no chunk whose answer would finish it.
    if (t->isComplete()) {
        finishUpload(id);
        return;
    }
    continueTransfer(id, false);
}

void YxAutomatedDataTransferServiceImpl::chunkUploaded(YxObject id, long offset, long length, bool complete)
{
    ActiveTransfer* t = answeredChunk(id, false, offset);
    if (!t)
        return;
    t->suspended = false;
    const YxResult r = t->chunkDelivered(static_cast<uint32_t>(offset), static_cast<uint32_t>(length));
    if (yx::failed(r)) {
        if (processUploadError(id, YxError(kLocalErrorCode, r)) == kHandled)
            startPendingTransfersIfNecessary(false);
        return;
    }
    t = reportProgress(t, id, false);
    if (t && (complete || t->isComplete())) {
        finishUpload(id);
        return;
    }
    continueTransfer(id, false);
}

// ---- the simple service's answers: both directions ----

void YxAutomatedDataTransferServiceImpl::infoDownloadFailed(YxObject id, YxError error) { infoFailed(id, error, true); }
void YxAutomatedDataTransferServiceImpl::infoUploadFailed(YxObject id, YxError error) { infoFailed(id, error, false); }

void YxAutomatedDataTransferServiceImpl::chunkDownloadFailed(YxObject id, long offset, long length, YxError error)
{
    chunkFailed(id, offset, length, error, true);
}

void YxAutomatedDataTransferServiceImpl::chunkUploadFailed(YxObject id, long offset, long length, YxError error)
{
    chunkFailed(id, offset, length, error, false);
}

void YxAutomatedDataTransferServiceImpl::downloadCanceled(YxObject id) { canceled(id, true); }
void YxAutomatedDataTransferServiceImpl::uploadCanceled(YxObject id) { canceled(id, false); }
void YxAutomatedDataTransferServiceImpl::downloadCancelFailed(YxObject id, YxError error)
{
    cancelFailed(id, error, true);
}
void YxAutomatedDataTransferServiceImpl::uploadCancelFailed(YxObject id, YxError error)
{
    cancelFailed(id, error, false);
}

void YxAutomatedDataTransferServiceImpl::infoFailed(const YxObject& id, const YxError& error, bool download)
{
    ActiveTransfer* t = answered(id, download);
    if (!t)
        return;
    t->informationRequested = false;
    if (classify(id, error, download, 0) == kRetry)
        continueTransfer(id, download);
    else if (!download)  // a download's handled failure restarts no other transfer
        startPendingTransfersIfNecessary(false);
}

void YxAutomatedDataTransferServiceImpl::chunkFailed(const YxObject& id, long offset, long length, const YxError& error,
                                                     bool download)
{
    ActiveTransfer* t = answeredChunk(id, download, offset);
    if (!t)
        return;
    t->cancelPendingChunk(static_cast<uint32_t>(offset), static_cast<uint32_t>(length));
    if (classify(id, error, download, static_cast<uint32_t>(length)) == kRetry)
        continueTransfer(id, download);
    else
        startPendingTransfersIfNecessary(false);
}

void YxAutomatedDataTransferServiceImpl::canceled(const YxObject& id, bool download)
{
    dropCanceled(id, download);
    startPendingTransfersIfNecessary(false);
}

void YxAutomatedDataTransferServiceImpl::cancelFailed(const YxObject& id, const YxError& error, bool download)
{
    ActiveTransfer* t = answered(id, download);
    if (!t)
        return;
    t->cancelRequested = false;
    if (classify(id, error, download, 0) == kRetry) {
        const YxResult r = cancel(id, download);
        if (yx::failed(r))
            classify(id, YxError(kLocalErrorCode, r), download, 0);
    } else {
        startPendingTransfersIfNecessary(false);
    }
}

// ---- receptions ----

YxResult YxAutomatedDataTransferServiceImpl::createReception(const YxObject& id, long totalSize, ActiveTransfer** made)
{
    *made = nullptr;
    size_t inProgress = 0;
    for (const Entry& e : downloads_)
        if (e.transfer->type == kReception && !e.transfer->isComplete())
            ++inProgress;
    if (inProgress >= kMaxReceptionsInProgress) {
        log().error("Reception of object '%ls' refused: %d receptions already in progress", id.toString().c_str(),
                    static_cast<int>(inProgress));
        return yx::kTooManyItems;
    }
    ActiveTransfer* t = nullptr;
    const YxResult r = createTransfer(kReception, id, YxObject(), 0, &t, "reception");
    if (yx::failed(r))
        return r;
    downloads_.push_back({id.clone(), t});
    if (tellReceptionStarted(id, YxObject(), totalSize)) {
        log().info("Reception of object '%ls' canceled locally", id.toString().c_str());
        releaseReceiverResources(id);
        return kCanceled;
    }
    // An observer may have ended it from its callback.
    *made = findIn(downloads_, id);
    return *made ? yx::kOk : kCanceled;
}

YxResult YxAutomatedDataTransferServiceImpl::setObjectInfo(YxObject id, long totalSize, YxObject metadata,
                                                           bool* complete)
{
    ActiveTransfer* t = findIn(downloads_, id);
    YxResult r = yx::kOk;
    if (!t && yx::failed(r = createReception(id, totalSize, &t)))
        return r;
    r = t->setTotalSize(totalSize);
    if (yx::failed(r)) {
        log().error("Failed to initialize space for reception, error %s", errorText(r).c_str());
        // Its files would only come back as a reception nobody sends.
        releaseReceiverResources(id);
        return r;
    }
    r = t->setMetadata(metadata);
    if (complete && t->isComplete())
        *complete = true;
    return r;
}

YxResult YxAutomatedDataTransferServiceImpl::setObjectData(YxObject id, long offset, YxBlob data, long totalSize,
                                                           bool last, bool* complete)
{
    if (offset < 0 || data.isNull() || uint64_t(offset) + data.getSize() > 0xFFFFFFFFull)
        return yx::kInvalidParameter;
    ActiveTransfer* t = findIn(downloads_, id);
    YxResult r = yx::kOk;
    if (!t && yx::failed(r = createReception(id, totalSize, &t)))
        return r;
    const bool wasComplete = t->isComplete();
    r = t->chunkReceived(static_cast<uint32_t>(offset), data, totalSize);
    if (yx::succeeded(r)) {
        long transferred = 0, total = 0;
        const YxObject localInfo = t->localInfo;
        if (yx::succeeded(t->getStatus(&transferred, &total)))
            tellReception([&](auto* o) { o->receptionProgressed(id, localInfo, transferred, total); });
        t = findIn(downloads_, id);
        if (t && t->isComplete()) {
            if (!wasComplete) {
                log().info("Reception of object '%ls' finished", id.toString().c_str());
                tellReception([&](auto* o) { o->receptionFinished(id, localInfo); });
            }
            if (complete)
                *complete = true;
        } else if (last) {
            r = yx::kInvalidState;
        }
    }
    pruneOldReceptionsIfNecessary();
    return r;
}

YxResult YxAutomatedDataTransferServiceImpl::releaseReceiverResources(YxObject id)
{
    if (ActiveTransfer* t = findIn(downloads_, id)) {
        const YxObject localInfo = t->localInfo;
        removeTransfer(downloads_, id, true);
        tellReception([&](auto* o) { o->receptionCanceled(id, localInfo); });
    }
    return yx::kOk;
}

void YxAutomatedDataTransferServiceImpl::pruneOldReceptionsIfNecessary()
{
    const uint32_t now = ticks();
    if (now - lastPrune_ < kPruneIntervalMillis)
        return;
    const int64_t date = YxDateTime::now(false).getMillisValue();
    std::vector<YxObject> old;
    for (const Entry& e : downloads_) {
        if (e.transfer->type != kReception)
            continue;
        const YxDateTime modified = e.transfer->getLastModifiedDate();
        if (!modified.isNull() && date - modified.getMillisValue() > kReceptionAgeLimitMillis)
            old.push_back(e.key);
    }
    for (const YxObject& id : old) {
        log().info("Pruning old reception of object '%ls'", id.toString().c_str());
        releaseReceiverResources(id);
    }
    lastPrune_ = now;
}

// ---- the provider ----

YxAutomatedDataTransferServiceProvider::YxAutomatedDataTransferServiceProvider(
    YxSimpleDataTransferServiceProvider* simpleProvider, YxAutomatedDataTransferServiceTemporaryFileCreator* creator)
    : simpleProvider_(simpleProvider), creator_(creator)
{}

YxAutomatedDataTransferServiceProvider::~YxAutomatedDataTransferServiceProvider()
{
    for (YxAutomatedDataTransferServiceImpl* s : services_)
        delete s;
}

YxAutomatedDataTransferServiceImpl* YxAutomatedDataTransferServiceProvider::getAutomatedDataTransferService(
    uint16_t contentId)
{
    return getAutomatedDataTransferService(contentId, 0, nullptr);
}

YxAutomatedDataTransferServiceImpl* YxAutomatedDataTransferServiceProvider::getAutomatedDataTransferService(
    uint16_t contentId, uint8_t instance, const YxTransportAddress* peer)
{
    for (YxAutomatedDataTransferServiceImpl* s : services_)
        if (s->getContentId() == contentId)
            return s;
    YxSimpleDataTransferService* simple = peer
                                              ? simpleProvider_->getSimpleDataTransferService(contentId, instance, peer)
                                              : simpleProvider_->getSimpleDataTransferService(contentId);
    if (!simple)
        return nullptr;
    auto* s = new YxAutomatedDataTransferServiceImpl(this, contentId, simple, kInitialChunkSize, kInitialWindow);
    if (!s || yx::failed(s->initialize(creator_))) {
        delete s;
        return nullptr;
    }
    services_.push_back(s);
    return s;
}

void YxAutomatedDataTransferServiceProvider::setConnectionAvailable(bool available)
{
    if (available == connectionAvailable_)
        return;
    connectionAvailable_ = available;
    for (YxAutomatedDataTransferServiceImpl* s : std::vector(services_))
        s->setConnectionAvailable(available);
}

void YxAutomatedDataTransferServiceProvider::setEndpointAvailable(bool available)
{
    if (available == endpointAvailable_)
        return;
    endpointAvailable_ = available;
    for (YxAutomatedDataTransferServiceImpl* s : std::vector(services_))
        s->setEndpointAvailable(available);
}
