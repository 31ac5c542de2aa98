#pragma once

#include <atomic>
#include <list>
#include <set>
#include <mutex>

#include "engine/gostra_net_http_param.h"
#include "kwd/runtime/thread.h"

class CGostraNetHttpConnection;

// Admission of HTTP requests: keeps at most 5 transactions open (1 in single-transaction
// mode) and hands the newest document request over first, then the newest other one, one per
// 20 ms turn, back to the UI thread as GOSTRA_EVENT_NET_REQUEST.
class CGostraNetThread : public Kwd::Base::Runtime::Thread {
public:
    enum EGostraNetThreadTransactionMode : unsigned char { NORMAL = 0, SINGLE_TRANSACTION = 1 };
    static constexpr int kNormalLimit = 5;
    static constexpr long kTurnMs = 20;

    explicit CGostraNetThread(CGostraNetHttpConnection* connection);
    ~CGostraNetThread() override;

    bool OnStart() override;
    void OnStop() override;
    Kwd::Base::Object* Run() override;

    // The queue takes `parameter`; it goes with the hand-over event.
    void PushRequest(CGostraNetHttpParamBase* parameter);
    // Removes and deletes the queued entry of the parameter's transaction; E_FAILURE when none
    // is queued (it was handed over already).
    result CancelRequest(const CGostraNetHttpParamBase& parameter);
    void IncreaseTransactionCount();
    // Never below 0: a surplus end must not let one more transaction open.
    void DecreaseTransactionCount();
    void SetTransactionMode(EGostraNetThreadTransactionMode mode);
    void PendingKillIt();

    // The connection took this hand-over's entry: the thread forgets it.
    void HandOverTaken(const Kwd::Base::Collection::IList* args);

    // For tests and logs: the open count and the queue's length.
    int OpenTransactionCount();
    int QueuedCount();

private:
    // One admission step under the lock; true when an entry was handed over.
    bool HandOverOne();

    int openCount_ = 0;
    int limit_ = kNormalLimit;
    std::mutex lock_;
    std::atomic<bool> kill_{false};
    EGostraNetThreadTransactionMode mode_ = NORMAL;
    std::list<CGostraNetHttpParamBase*> queue_;
    // Hand-overs posted and not yet taken: a thread that ends before its connection heard
    // them deletes their entries.
    std::set<const Kwd::Base::Collection::IList*> handedOver_;
    CGostraNetHttpConnection* connection_;
};
