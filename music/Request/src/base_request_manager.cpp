#include "music/request/base_request_manager.h"

#include "music/request/base_request.h"
#include "music/util/log.h"

namespace {
constexpr const char* kBaseRequestManagerTag = "BaseRequestManager";
}

BaseRequestManager::BaseRequestManager() { SetDefaultCacheDir(Kwd::Base::String("/Home/Share/cache/data")); }

BaseRequestManager::~BaseRequestManager() { RemoveAllRequest(false); }

bool BaseRequestManager::AddRequestEventListener(RequestType type, const IRequestEventListener& listener)
{
    if (!IsKnownType(type)) {
        return false;
    }
    for (BaseRequest* running : runningRequests_) {
        if (running != nullptr && running->GetRequestType() == type) {
            running->AddRequestEventListener(listener);
        }
    }
    return typeListeners_[type].Add(listener);
}

void BaseRequestManager::RemoveRequestEventListener(RequestType type, const IRequestEventListener& listener)
{
    if (!IsKnownType(type)) {
        return;
    }
    typeListeners_[type].Remove(listener);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        BaseRequest* running = runningRequests_[slot];
        if (running != nullptr && running->GetRequestType() == type) {
            running->RemoveRequestEventListener(listener);
            if (removeRequestWithEmptyListener_ && running->IsEmptyRequestEventListener()) {
                CancelSlot(slot);
            }
        }
    }
    PurgeUnheardWaiting();
}

void BaseRequestManager::RemoveRequestEventListener(const IRequestEventListener& listener)
{
    for (auto& list : typeListeners_) {
        while (list.Contains(listener)) {
            list.Remove(listener);
        }
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        BaseRequest* running = runningRequests_[slot];
        if (running != nullptr && running->ContainsRequestEventListener(listener)) {
            running->RemoveRequestEventListener(listener);
            if (removeRequestWithEmptyListener_ && running->IsEmptyRequestEventListener()) {
                CancelSlot(slot);
            }
        }
    }
    PurgeUnheardWaiting();
}

int BaseRequestManager::ListenerCount() const
{
    int count = 0;
    for (const auto& list : typeListeners_) {
        count += list.GetCount();
    }
    return count;
}

void BaseRequestManager::RemoveAllRequestEventListener(RequestType type)
{
    if (!IsKnownType(type)) {
        return;
    }
    typeListeners_[type].RemoveAll();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        BaseRequest* running = runningRequests_[slot];
        if (running != nullptr && running->GetRequestType() == type) {
            running->RemoveAllRequestEventListener();
            if (removeRequestWithEmptyListener_) {
                CancelSlot(slot);
            }
        }
    }
    PurgeUnheardWaiting();
}

// A request inside its final callback, or inside a listener's call, frees its own slot when
// the call returns; deleting it there would delete it under its own feet.
void BaseRequestManager::CancelSlot(int slot)
{
    BaseRequest* running = runningRequests_[slot];
    if (running == nullptr || !running->Cancel()) {
        return;
    }
    runningRequests_[slot] = nullptr;
    delete running;
}

void BaseRequestManager::PurgeUnheardWaiting()
{
    if (!removeRequestWithEmptyListener_) {
        return;
    }
    for (auto* queue : {&priorityQueue_, &allocatedQueue_}) {
        for (auto entry = queue->size(); entry-- > 0;) {
            if (typeListeners_[(*queue)[entry]->requestType].GetCount() == 0) {
                queue->erase(queue->begin() + static_cast<long>(entry));
            }
        }
    }
    ProcessRequest();
}

void BaseRequestManager::SetCacheOn(RequestType type, bool on)
{
    if (IsKnownType(type)) {
        cacheOn_[type] = on;
    }
}

bool BaseRequestManager::GetCacheOn(RequestType type) const { return IsKnownType(type) && cacheOn_[type]; }

void BaseRequestManager::SetDefaultCacheDir(const Kwd::Base::String& dir)
{
    for (auto& entry : cacheDir_) {
        entry = dir;
    }
}

void BaseRequestManager::SetCacheDir(RequestType type, const Kwd::Base::String& dir)
{
    if (IsKnownType(type)) {
        cacheDir_[type] = dir;
    }
}

Kwd::Base::String BaseRequestManager::GetCacheDir(RequestType type) const
{
    return IsKnownType(type) ? cacheDir_[type] : Kwd::Base::String();
}

int BaseRequestManager::AddWaitingQueue(RequestType type, const RequestData& data, int priority)
{
    if (!IsKnownType(type) || priority < 0) {
        return 0;
    }
    auto entry = std::make_unique<WaitingQueueData>();
    entry->requestType = type;
    entry->priority = priority;
    entry->requestData = data;
    if (allocatedType_ != REQUEST_NONE && allocatedType_ == type) {
        allocatedQueue_.push_back(std::move(entry));
    } else {
        auto before = priorityQueue_.begin();
        while (before != priorityQueue_.end() && (*before)->priority <= priority) {
            ++before;
        }
        priorityQueue_.insert(before, std::move(entry));
    }
    return ProcessRequest();
}

int BaseRequestManager::ProcessRequest()
{
    int empty = 0;
    int lowestEmpty = -1;
    int allocatedRunning = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        BaseRequest* running = runningRequests_[slot];
        if (running == nullptr) {
            ++empty;
            if (lowestEmpty < 0) {
                lowestEmpty = slot;
            }
        } else if (allocatedType_ != REQUEST_NONE && running->GetRequestType() == allocatedType_) {
            ++allocatedRunning;
        }
    }
    int allocatedLeft = allocatedCount_ - allocatedRunning;
    int freeSlots = empty - allocatedLeft;
    if (empty == 0) {
        LogQueueStatus(freeSlots, allocatedLeft, allocatedRunning);
        return 1;
    }
    if (allocatedLeft > 0 && !allocatedQueue_.empty()) {
        LogQueueStatus(freeSlots, allocatedLeft - 1, allocatedRunning + 1);
        return StartFrom(allocatedQueue_, lowestEmpty);
    }
    if (freeSlots > 0 && !priorityQueue_.empty()) {
        LogQueueStatus(freeSlots - 1, allocatedLeft, allocatedRunning);
        return StartFrom(priorityQueue_, lowestEmpty);
    }
    LogQueueStatus(freeSlots, allocatedLeft, allocatedRunning);
    return 1;
}

int BaseRequestManager::StartFrom(std::vector<std::unique_ptr<WaitingQueueData>>& queue, int slot)
{
    std::unique_ptr<WaitingQueueData> entry = std::move(queue.front());
    queue.erase(queue.begin());
    entry->requestData.iQueueIndex = slot;
    BaseRequest* request = CreateRequest(entry->requestType, entry->requestData);
    if (request == nullptr) {
        // A type without a class: the entry goes, and the next one may start.
        return ProcessRequest();
    }
    request->SetRequestEventListener(typeListeners_[entry->requestType]);
    runningRequests_[slot] = request;
    return request->Request() ? 1 : 0;
}

void BaseRequestManager::RemoveRequestFromQueue(int index)
{
    if (index < 0 || index >= kSlotCount) {
        return;
    }
    MUSIC_LOG(LOGTYPE_DETAIL, kBaseRequestManagerTag, "Remove request from queue ( index: %d )", index);
    BaseRequest* request = runningRequests_[index];
    runningRequests_[index] = nullptr;
    delete request;
    ProcessRequest();
}

void BaseRequestManager::AllocateRequestQueue(RequestType type, int count)
{
    if (type == REQUEST_NONE) {
        allocatedType_ = REQUEST_NONE;
        allocatedCount_ = 0;
        allocatedQueue_.clear();
        return;
    }
    allocatedType_ = type;
    allocatedCount_ = count;
}

void BaseRequestManager::SetGlobalRequest(RequestType type, bool global)
{
    if (IsKnownType(type)) {
        globalRequest_[type] = global;
    }
}

bool BaseRequestManager::IsGlobalRequest(RequestType type) const { return IsKnownType(type) && globalRequest_[type]; }

void BaseRequestManager::RemoveRequest(RequestType type)
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (runningRequests_[slot] != nullptr && runningRequests_[slot]->GetRequestType() == type) {
            CancelSlot(slot);
        }
    }
    for (auto* queue : {&priorityQueue_, &allocatedQueue_}) {
        std::erase_if(*queue, [type](const auto& entry) { return entry->requestType == type; });
    }
    ProcessRequest();
}

void BaseRequestManager::RemoveAllRequest(bool keepGlobal)
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (runningRequests_[slot] != nullptr &&
            !(keepGlobal && IsGlobalRequest(runningRequests_[slot]->GetRequestType()))) {
            CancelSlot(slot);
        }
    }
    for (auto* queue : {&priorityQueue_, &allocatedQueue_}) {
        if (!keepGlobal) {
            queue->clear();
            continue;
        }
        for (auto entry = queue->size(); entry-- > 0;) {
            if (!IsGlobalRequest((*queue)[entry]->requestType)) {
                queue->erase(queue->begin() + static_cast<long>(entry));
            }
        }
    }
}

int BaseRequestManager::RunningCount() const
{
    int count = 0;
    for (BaseRequest* running : runningRequests_) {
        count += running != nullptr ? 1 : 0;
    }
    return count;
}

void BaseRequestManager::LogQueueStatus(int freeSlots, int allocatedLeft, int allocatedRunning) const
{
    if ((__GetLogType(g_iSystemDebugLevel) & LOGTYPE_DETAIL) == 0) {
        return;
    }
    MUSIC_LOG(LOGTYPE_DETAIL, kBaseRequestManagerTag,
              "Request queue status - empty count: %d, allocated( type: %d,  count: %d / %d )", freeSlots,
              allocatedType_, allocatedRunning, allocatedCount_);
    (void)allocatedLeft;
    MUSIC_LOG(LOGTYPE_DETAIL, kBaseRequestManagerTag, " - Allocated waiting queue - %d requests are waiting !!",
              static_cast<int>(allocatedQueue_.size()));
    MUSIC_LOG(LOGTYPE_DETAIL, kBaseRequestManagerTag, " - Priority waiting queue  - %d requests are waiting !!",
              static_cast<int>(priorityQueue_.size()));
    for (int slot = 0; slot < kSlotCount; ++slot) {
        BaseRequest* running = runningRequests_[slot];
        if (running == nullptr) {
            MUSIC_LOG(LOGTYPE_DETAIL, kBaseRequestManagerTag, "Queue[ %d ] - empty", slot);
        } else if (running->GetRequestType() == allocatedType_) {
            MUSIC_LOG(LOGTYPE_DETAIL, kBaseRequestManagerTag, "Queue[ %d ] - type : %d (allocated)", slot,
                      running->GetRequestType());
        } else {
            MUSIC_LOG(LOGTYPE_DETAIL, kBaseRequestManagerTag, "Queue[ %d ] - type : %d", slot,
                      running->GetRequestType());
        }
    }
}
