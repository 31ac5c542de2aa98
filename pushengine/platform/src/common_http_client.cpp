#include "yx/platform/common_http_client.h"

#include "yx/base/logger.h"

YxResult YxCommonClientHTTPClient::makeRequest(const YxHTTPTransaction& transaction)
{
    const YxResult queued = queue_.insertAt(queue_.getSize(), transaction);
    if (yx::failed(queued) || isBusy())
        return queued;
    return nextRequest();
}

YxResult YxCommonClientHTTPClient::nextRequest()
{
    if (isBusy())
        return yx::kInvalidState;
    if (queue_.getSize() == 0)
        return yx::kOk;
    const YxResult started = makeRequestPlat(YxHTTPTransaction(queue_.getAt(0)));
    if (yx::failed(started)) {
        queue_.removeAt(0);
        return started;
    }
    phase_ = Phase::InFlight;
    return started;
}

void YxCommonClientHTTPClient::continueQueue()
{
    while (!isBusy() && queue_.getSize() > 0) {
        const YxHTTPTransaction head(queue_.getAt(0));
        const YxResult started = nextRequest();
        if (yx::failed(started))
            tellListeners(head, started);
    }
}

YxResult YxCommonClientHTTPClient::cancelRequest(const YxHTTPTransaction& transaction)
{
    if (!isBusy())
        return yx::kInvalidState;
    YxResult result = yx::kOk;
    for (uint32_t i = 0; i < queue_.getSize(); ++i) {
        if (!queue_.getAt(i).equals(transaction))
            continue;
        const YxHTTPTransaction removed(queue_.removeAt(i));
        // While the last one's end is being told, the head has not reached the platform yet.
        if (i == 0 && phase_ == Phase::InFlight) {
            result = cancelRequestPlat();
            phase_ = Phase::Idle;
            // A cancel the platform refused still ends the transaction for us: its owner hears
            // so, and what waits behind it runs.
            if (yx::failed(result))
                tellListeners(removed, result);
            continueQueue();
        }
        break;
    }
    return result;
}

void YxCommonClientHTTPClient::onRequestComplete(YxResult result)
{
    if (queue_.getSize() == 0) {
        if (YxLogger* log = YxLogger::getLogger("comm.http"))
            log->warning("HTTP client onRequestComplete but there is no txn in the queue");
        return;
    }
    const YxHTTPTransaction head(queue_.removeAt(0));
    phase_ = Phase::Ending;
    tellListeners(head, result);
    phase_ = Phase::Idle;
    continueQueue();
}

YxResult YxCommonClientHTTPClient::addListener(YxCommonClientHTTPClientListener* listener)
{
    return listeners_.add(listener) ? yx::kOk : yx::kOutOfMemory;
}

void YxCommonClientHTTPClient::removeListener(YxCommonClientHTTPClientListener* listener)
{
    for (int32_t i = 0; i < listeners_.size(); ++i) {
        if (listeners_.get(i) == listener) {
            listeners_.remove(i);
            return;
        }
    }
}

void YxCommonClientHTTPClient::tellListeners(const YxHTTPTransaction& transaction, YxResult result)
{
    for (int32_t i = 0; i < listeners_.size(); ++i)
        listeners_.get(i)->onHttpClientRequestComplete(transaction, result);
}
