#include "yx/core/client_observer.h"

#include <vector>

#include "yx/base/allocator.h"
#include "yx/base/hash.h"

void* YxClientObserverManager::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxClientObserverManager::operator delete(void* block) noexcept { yx_free(block); }
void* YxDeviceSequenceIdGenerator::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxDeviceSequenceIdGenerator::operator delete(void* block) noexcept { yx_free(block); }

YxClientObserverManager::YxClientObserverManager() : observers_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction) {}

YxClientObserverManager::~YxClientObserverManager() { observers_.clear(); }

bool YxClientObserverManager::addObserver(YxClientObserver* observer)
{
    return !observers_.contains(observer) && observers_.add(observer);
}

bool YxClientObserverManager::removeObserver(YxClientObserver* observer) { return observers_.remove(observer); }

// An observer may add or remove observers while it is told: the set is walked from a copy,
// and one removed meanwhile is not told.
template <typename Call>
void YxClientObserverManager::forEach(Call call)
{
    std::vector<YxClientObserver*> snapshot;
    YxIteratorBase* it = observers_.iterate();
    if (!it)
        return;
    void* element = nullptr;
    while (it->getNext(&element))
        if (element)
            snapshot.push_back(static_cast<YxClientObserver*>(element));
    it->release();
    for (YxClientObserver* observer : snapshot)
        if (observers_.contains(observer))
            call(observer);
}

void YxClientObserverManager::handleConnectionEvent(YxClientConnectionState state, YxConnectionReason reason)
{
    forEach([&](YxClientObserver* o) { o->handleConnectionEvent(state, reason); });
}

void YxClientObserverManager::handleClientNotification(int32_t notificationId, YxObject data)
{
    forEach([&](YxClientObserver* o) { o->handleClientNotification(notificationId, data); });
}

void YxClientObserverManager::handleTaskCompletion(YxClientTask* task)
{
    forEach([&](YxClientObserver* o) { o->handleTaskCompletion(task); });
}
