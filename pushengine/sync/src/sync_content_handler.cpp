// The content handler's setup, its observers, and the sync transactions and change batches
// that gather local changes before a send.
#include <new>

#include "yx/base/logger.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_service_content_info.h"
#include "yx/sync/sync_stores.h"

YxSyncContentHandler::YxSyncContentHandler() = default;

YxSyncContentHandler::YxSyncContentHandler(YxSyncHandlerType handlerType, YxSyncDataStore* dataStore,
                                           YxSyncServiceInfo* serviceInfo, YxSyncTxLog* transactionLog,
                                           bool retryFailedDeliveries)
    : handlerType_(handlerType),
      store_(dataStore),
      serviceInfo_(serviceInfo),
      log_(transactionLog),
      retryFailedDeliveries_(retryFailedDeliveries)
{}

YxSyncContentHandler::~YxSyncContentHandler()
{
    if (serviceInfo_)
        if (YxTransport* transport = serviceInfo_->getTransport())
            transport->abandonDeliveries(getTransportDeliveryObserver());
    if (batchFolder_)
        batchFolder_->release();
    delete map_;
    delete curPackage_;
    for (YxSyncPackage* package : inDelivery_) {
        stopWaitingForResults(package);
        delete package;
    }
    inDelivery_.clear();
    setTimer(nullptr);
}

YxResult YxSyncContentHandler::initialize(const YxString& prefix, bool processingPasses)
{
    YxLogger* log = yx::sync::handlerLogger();
    delete map_;
    map_ = new (std::nothrow)
        YxSyncMap(handlerType_, serviceInfo_, store_, handlerType_ == kYxSyncServerHandler, processingPasses);
    if (!map_) {
        log->error("Out of memory when allocating memory for YxSyncMap.");
        return yx::kOutOfMemory;
    }
    YxSyncMapAttributes attributes;
    if (serviceInfo_)
        serviceInfo_->getSyncMapAttributes(&attributes);
    const YxResult result =
        map_->initialize(prefix, attributes.fullRewrite, attributes.cacheSize, attributes.extraCreateFlag);
    if (log_ && log_->resetPendingSends(0))
        log->warning("Recovering items that were in delivery during last shutdown");
    return result;
}

YxResult YxSyncContentHandler::addSyncEventObserver(YxSyncEventObserver* observer)
{
    return observer && observers_.insert(observer).second ? yx::kOk : yx::kUtilityError;
}

YxResult YxSyncContentHandler::removeSyncEventObserver(YxSyncEventObserver* observer)
{
    return observers_.erase(observer) ? yx::kOk : yx::kUtilityError;
}

YxTransportDeliveryObserver* YxSyncContentHandler::getTransportDeliveryObserver()
{
    YxTransportDeliveryObserver* own = serviceInfo_ ? serviceInfo_->getTransportDeliveryObserver() : nullptr;
    return own ? own : this;
}

void YxSyncContentHandler::syncPackageReceived(YxSyncPackage* package)
{
    // An observer may remove itself while told.
    const std::unordered_set<YxSyncEventObserver*> told = observers_;
    for (YxSyncEventObserver* observer : told)
        if (observers_.count(observer))
            observer->syncPackageReceived(package);
}

void YxSyncContentHandler::notifyDelivery(YxSyncPackage* package, YxResult result)
{
    const std::unordered_set<YxSyncEventObserver*> told = observers_;
    for (YxSyncEventObserver* observer : told)
        if (observers_.count(observer))
            observer->syncPackageDeliveryNotification(package, result);
    if (store_)
        store_->packageDataDeliveryNotification(static_cast<YxSyncPackageType>(package->getType()), package, result);
}

void YxSyncContentHandler::reset()
{
    if (map_) {
        if (handlerType_ == kYxSyncClientHandler)
            map_->setDataStoreChangeCount(0);
        map_->resetAll(true);
    }
    if (store_)
        store_->resetData();
}

YxResult YxSyncContentHandler::clearPendingChanges() { return log_ ? log_->obliterate() : yx::kOk; }

uint8_t YxSyncContentHandler::getEnabledCallType(uint8_t callType) const
{
    return serviceInfo_ ? serviceInfo_->getEnabledCallType(callType) : callType;
}

const YxSyncServiceContentInfo* YxSyncContentHandler::getContentInfo() const
{
    return serviceInfo_ ? serviceInfo_->getServiceContentInfo() : nullptr;
}

void YxSyncContentHandler::decreaseCurChangeBatchSizeEst(int32_t n)
{
    batchEstimate_ = batchEstimate_ > n ? batchEstimate_ - n : 0;
}

bool YxSyncContentHandler::hasChanges(int32_t log, int32_t state)
{
    return log_ && log_->hasChanges(static_cast<uint16_t>(log), static_cast<YxSyncItemState>(state));
}

YxResult YxSyncContentHandler::beginSyncTransaction(int32_t estimate)
{
    yx::sync::handlerLogger()->debug("beginSyncTransaction(%d), pending(%d)", estimate, openTransactions_);
    if (openTransactions_ == 0) {
        batchEstimate_ = 0;
        changesRecorded_ = false;
        sendRequested_ = false;
        if (map_)
            map_->beginProcessingPass();
    }
    ++openTransactions_;
    return yx::kOk;
}

YxResult YxSyncContentHandler::endSyncTransaction(bool forceSend)
{
    YxLogger* log = yx::sync::handlerLogger();
    log->debug("endSyncTransaction() (%d)", openTransactions_);
    if (forceSend)
        sendRequested_ = true;
    if (openTransactions_ <= 0) {
        log->error("Error: endSyncTransaction called when there were no more pending transactions to end");
        return yx::kOk;
    }
    if (--openTransactions_ == 0 && (changesRecorded_ || sendRequested_)) {
        changesRecorded_ = false;
        sendRequested_ = false;
        sendData(true, 0);
    }
    return yx::kOk;
}

YxResult YxSyncContentHandler::beginChangeBatch(int32_t estimate, YxSyncFolderIdentifier* folder)
{
    yx::sync::handlerLogger()->fineTrace("YxSyncContentHandler::beginChangeBatch(%d, 0x%x)", estimate,
                                         static_cast<unsigned>(reinterpret_cast<uintptr_t>(folder)));
    const bool sameFolder = batchFolder_ == folder || (batchFolder_ && folder && batchFolder_->equals(folder));
    if (batchOpen_ && sameFolder)
        return yx::kNothingToDo;
    if (folder)
        folder->addRef();
    if (batchFolder_)
        batchFolder_->release();
    batchFolder_ = folder;
    batchEstimate_ = estimate > 0 ? estimate : 0;
    batchOpen_ = true;
    return yx::kOk;
}

YxResult YxSyncContentHandler::endChangeBatch()
{
    yx::sync::handlerLogger()->fineTrace("YxSyncContentHandler::endChangeBatch()");
    batchOpen_ = false;
    if (batchFolder_)
        batchFolder_->release();
    batchFolder_ = nullptr;
    return yx::kOk;
}
