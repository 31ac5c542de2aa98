#pragma once

#include <array>
#include <memory>
#include <vector>

#include "music/request/request_event_listener.h"

class BaseRequest;

// One call waiting for a running slot.
struct WaitingQueueData : Kwd::Base::Object {
    RequestType requestType = REQUEST_NONE;
    int priority = -1;  // smaller runs earlier
    RequestData requestData;
};

// The scheduler of the web calls: waiting lists ordered by priority, six running slots, the
// listeners of each type, and the per-type cache settings.
class BaseRequestManager {
public:
    static constexpr int kSlotCount = 6;

    BaseRequestManager();
    virtual ~BaseRequestManager();
    BaseRequestManager(const BaseRequestManager&) = delete;
    BaseRequestManager& operator=(const BaseRequestManager&) = delete;

    virtual bool AddRequestEventListener(RequestType type, const IRequestEventListener& listener);
    virtual void RemoveRequestEventListener(RequestType type, const IRequestEventListener& listener);
    virtual void RemoveRequestEventListener(const IRequestEventListener& listener);
    virtual void RemoveAllRequestEventListener(RequestType type);
    virtual void SetCacheOn(RequestType type, bool on);
    virtual bool GetCacheOn(RequestType type) const;
    virtual void SetDefaultCacheDir(const Kwd::Base::String& dir);
    virtual void SetCacheDir(RequestType type, const Kwd::Base::String& dir);
    virtual Kwd::Base::String GetCacheDir(RequestType type) const;
    virtual void SetRemoveRequestWithEmptyListener(bool on) { removeRequestWithEmptyListener_ = on; }
    virtual bool GetRemoveRequestWithEmptyListener() const { return removeRequestWithEmptyListener_; }
    // Queues a copy of `data`; then starts what can start. 0 when refused.
    virtual int AddWaitingQueue(RequestType type, const RequestData& data, int priority);
    // Starts at most one waiting call: 1 when none started, else that call's Request().
    virtual int ProcessRequest();
    virtual BaseRequest* CreateRequest(RequestType type, const RequestData& data) = 0;
    virtual int GetRequestPriority(RequestType type, int adjustment) = 0;
    virtual void LogQueueStatus(int freeSlots, int allocatedLeft, int allocatedRunning) const;

    // A request that is done frees its slot (and is deleted) through this, as its last act.
    void RemoveRequestFromQueue(int index);
    void AllocateRequestQueue(RequestType type, int count);
    void SetGlobalRequest(RequestType type, bool global);
    bool IsGlobalRequest(RequestType type) const;
    void RemoveRequest(RequestType type);
    void RemoveAllRequest(bool keepGlobal);

    // For tests and diagnostics: what runs and what waits.
    int RunningCount() const;
    int WaitingCount() const { return static_cast<int>(priorityQueue_.size() + allocatedQueue_.size()); }
    // The listeners on the lists of every type, counted once a list.
    int ListenerCount() const;

private:
    static bool IsKnownType(RequestType type) { return type > 0 && type < kRequestTypeCount; }
    int StartFrom(std::vector<std::unique_ptr<WaitingQueueData>>& queue, int slot);
    void CancelSlot(int slot);
    void PurgeUnheardWaiting();

    std::array<BaseRequest*, kSlotCount> runningRequests_{};
    std::vector<std::unique_ptr<WaitingQueueData>> priorityQueue_;
    RequestType allocatedType_ = REQUEST_NONE;
    int allocatedCount_ = 0;
    std::vector<std::unique_ptr<WaitingQueueData>> allocatedQueue_;
    std::array<bool, kRequestTypeCount> cacheOn_{};
    std::array<Kwd::Base::String, kRequestTypeCount> cacheDir_;
    bool removeRequestWithEmptyListener_ = true;
    std::array<RequestEventListener, kRequestTypeCount> typeListeners_;
    std::array<bool, kRequestTypeCount> globalRequest_{};
};
