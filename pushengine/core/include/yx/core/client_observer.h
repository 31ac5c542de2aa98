// How the rest of the engine hears of its events: connection changes, client notifications
// and finished tasks; the manager fans each out to every registered observer.
#pragma once

#include <cstddef>

#include "yx/base/containers.h"
#include "yx/base/object.h"
#include "yx/core/connection_services.h"

class YxClientTask;

class YxClientObserver {
public:
    virtual ~YxClientObserver() = default;
    virtual void handleConnectionEvent(YxClientConnectionState state, YxConnectionReason reason) = 0;
    virtual void handleClientNotification(int32_t notificationId, YxObject data) = 0;
    virtual void handleTaskCompletion(YxClientTask*) {}
};

class YxClientObserverManager : public YxClientObserver {
public:
    YxClientObserverManager();
    // Forgets the observers; they are not owned.
    ~YxClientObserverManager() override;
    YxClientObserverManager(const YxClientObserverManager&) = delete;
    YxClientObserverManager& operator=(const YxClientObserverManager&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // False when already registered (or memory ran out).
    bool addObserver(YxClientObserver* observer);
    // False when it was not registered.
    bool removeObserver(YxClientObserver* observer);

    void handleConnectionEvent(YxClientConnectionState state, YxConnectionReason reason) override;
    void handleClientNotification(int32_t notificationId, YxObject data) override;
    void handleTaskCompletion(YxClientTask* task) override;

private:
    template <typename Call>
    void forEach(Call call);

    YxHashSet<YxClientObserver> observers_;
};

// Hands out the sequence ids of device requests to the IPC servers.
class YxDeviceSequenceIdGenerator {
public:
    explicit YxDeviceSequenceIdGenerator(YxClientContext* context) : context_(context) {}
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
    uint32_t nextRequestId() { return ++requestCounter_; }
    uint32_t nextEventId() { return ++eventCounter_; }
    YxClientContext* getContext() const { return context_; }

private:
    uint8_t flags_ = 0;
    uint32_t requestCounter_ = 0;
    uint32_t eventCounter_ = 0;
    YxClientContext* context_;
};
