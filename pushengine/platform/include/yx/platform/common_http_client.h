// The engine's HTTP transactions, first in first out: one at a time goes to the platform's
// HTTP stack, and the listeners hear of each one that ends.
#pragma once

#include "yx/base/containers.h"
#include "yx/base/object_list.h"
#include "yx/base/result.h"
#include "yx/records/http_transaction.h"

class YxCommonClientHTTPClientListener {
public:
    virtual ~YxCommonClientHTTPClientListener() = default;
    virtual void onHttpClientRequestComplete(const YxHTTPTransaction& transaction, YxResult result) = 0;
};

class YxCommonClientHTTPClient {
public:
    YxCommonClientHTTPClient() = default;
    virtual ~YxCommonClientHTTPClient() = default;
    YxCommonClientHTTPClient(const YxCommonClientHTTPClient&) = delete;
    YxCommonClientHTTPClient& operator=(const YxCommonClientHTTPClient&) = delete;

    // Queues the transaction and starts it when nothing is in flight; a start the platform
    // refuses is this call's result (and the transaction leaves the queue).
    virtual YxResult makeRequest(const YxHTTPTransaction& transaction);
    // "Invalid state" while nothing is in flight. A queued transaction leaves without the
    // platform hearing of it; the one in flight is cancelled there and the next one starts.
    virtual YxResult cancelRequest(const YxHTTPTransaction& transaction);
    // The platform ended the transaction in flight.
    virtual void onRequestComplete(YxResult result);

    // Listeners are told in the order they were added; they are not owned.
    YxResult addListener(YxCommonClientHTTPClientListener* listener);
    void removeListener(YxCommonClientHTTPClientListener* listener);

    bool isBusy() const { return phase_ != Phase::Idle; }
    uint32_t getQueueSize() const { return queue_.getSize(); }

protected:
    virtual YxResult makeRequestPlat(const YxHTTPTransaction& transaction) = 0;
    virtual YxResult cancelRequestPlat() = 0;

    // Hands the head to the platform; a refused head leaves the queue and is the result.
    YxResult nextRequest();

private:
    // Starts the queue again after a transaction ended: each head the platform refuses is
    // reported to the listeners as ended with that failure, so nobody waits on it for ever and
    // the transactions behind it still run.
    void continueQueue();
    void tellListeners(const YxHTTPTransaction& transaction, YxResult result);

    // Ending: the head has left and its end is being told; what the listeners queue or cancel
    // meanwhile waits, and the next head is only handed over once they have all heard.
    enum class Phase { Idle, InFlight, Ending };

    YxObjectList queue_;
    Phase phase_ = Phase::Idle;
    YxDynamicArray<YxCommonClientHTTPClientListener> listeners_;
};
