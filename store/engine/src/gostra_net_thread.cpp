#include "engine/gostra_net_thread.h"

#include <algorithm>

#include "engine/gostra_log.h"
#include "engine/gostra_user_event.h"
#include "engine/gostra_util.h"
#include "kwd/base/collection/array_list.h"

CGostraNetThread::CGostraNetThread(CGostraNetHttpConnection* connection) : connection_(connection) {}

CGostraNetThread::~CGostraNetThread()
{
    GostraLog("[Thread]Thread terminated");
    // Entries still queued belong to nobody else: they go with the thread.
    for (CGostraNetHttpParamBase* entry : queue_) {
        delete entry;
    }
    // The dispatcher drops the lists themselves; the entry is the first element, the second
    // is this thread.
    for (const Kwd::Base::Collection::IList* args : handedOver_) {
        delete const_cast<Kwd::Base::Collection::IList*>(args)->GetAt(0);
        const_cast<Kwd::Base::Collection::IList*>(args)->RemoveAll(false);
    }
}

void CGostraNetThread::HandOverTaken(const Kwd::Base::Collection::IList* args)
{
    std::lock_guard<std::mutex> hold(lock_);
    handedOver_.erase(args);
}

bool CGostraNetThread::OnStart()
{
    GostraLog("[Thread]Started!!");
    return true;
}

void CGostraNetThread::OnStop() { GostraLog("[Thread]Stopped!!"); }

void CGostraNetThread::PushRequest(CGostraNetHttpParamBase* parameter)
{
    std::lock_guard<std::mutex> hold(lock_);
    queue_.push_back(parameter);
}

result CGostraNetThread::CancelRequest(const CGostraNetHttpParamBase& parameter)
{
    std::lock_guard<std::mutex> hold(lock_);
    int tId = parameter.GetTransactionId();
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [tId](const CGostraNetHttpParamBase* entry) { return entry->GetTransactionId() == tId; });
    if (it == queue_.end()) {
        GostraLog("[GOSTRANET][Thread]Request 0x%x has aleady sent.", static_cast<unsigned>(tId));
        return E_FAILURE;
    }
    GostraLog("[GOSTRANET][Thread]Request 0x%x has not pupmped from Thread stack yet", static_cast<unsigned>(tId));
    delete *it;
    queue_.erase(it);
    return E_SUCCESS;
}

void CGostraNetThread::IncreaseTransactionCount()
{
    std::lock_guard<std::mutex> hold(lock_);
    ++openCount_;
}

void CGostraNetThread::DecreaseTransactionCount()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (openCount_ < 1) {
        GostraLog("[NetConnection]Thread transaction count Mismatch!! %d", openCount_);
        return;
    }
    --openCount_;
}

void CGostraNetThread::SetTransactionMode(EGostraNetThreadTransactionMode mode)
{
    std::lock_guard<std::mutex> hold(lock_);
    mode_ = mode;
    limit_ = mode == SINGLE_TRANSACTION ? 1 : kNormalLimit;
}

void CGostraNetThread::PendingKillIt()
{
    GostraLog("[Thread]PendingKillIt!!");
    kill_.store(true);
}

int CGostraNetThread::OpenTransactionCount()
{
    std::lock_guard<std::mutex> hold(lock_);
    return openCount_;
}

int CGostraNetThread::QueuedCount()
{
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<int>(queue_.size());
}

bool CGostraNetThread::HandOverOne()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (queue_.empty() || openCount_ >= limit_) {
        return false;
    }
    auto chosen = std::find_if(queue_.rbegin(), queue_.rend(), [](const CGostraNetHttpParamBase* entry) {
        return entry->GetRequestType() == EGOSTRANET_HTTP_REQ_DOC;
    });
    auto it = chosen != queue_.rend() ? std::prev(chosen.base()) : std::prev(queue_.end());
    auto* args = new Kwd::Base::Collection::ArrayList();
    args->Construct();
    args->Add(**it);
    // Every connection hears the event: the second element names the worker it is for.
    args->Add(*this);
    CGostraUtil* util = CGostraUtil::GetExisting();
    result posted = util ? util->SendUserEvent(GOSTRA_EVENT_NET_REQUEST, args) : E_FAILURE;
    if (IsFailed(posted)) {
        // Nobody will receive it (the application is ending): it stays queued, uncounted.
        args->RemoveAll(false);
        delete args;
        GostraLog("[Thread]Hand-over failed: %s", GetErrorMessage(posted));
        return false;
    }
    queue_.erase(it);
    handedOver_.insert(args);
    ++openCount_;
    GostraLog("[Thread]Remained param = %d", static_cast<int>(queue_.size()));
    return true;
}

Kwd::Base::Object* CGostraNetThread::Run()
{
    for (;;) {
        if (kill_.load()) {
            GostraLog("[NET][THREAD]Thread try to Kill itself");
            Exit(0);
            return nullptr;
        }
        HandOverOne();
        Sleep(kTurnMs);
    }
}
