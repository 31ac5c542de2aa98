#pragma once

#include <vector>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/object.h"
#include "protocol/gostra_protocol_types.h"

// The store's application user events.
inline constexpr RequestId GOSTRA_EVENT_NET_REQUEST = static_cast<RequestId>(0xDEADCAFEu);
inline constexpr RequestId GOSTRA_EVENT_PENDING_JOBS = static_cast<RequestId>(0xDEADCAFFu);
inline constexpr RequestId GOSTRA_EVENT_REQUEST_COMPLETE = static_cast<RequestId>(0xDEADCB01u);

// A receiver of the application's user events; each sees every event and picks its own.
class CGostraUserEventObserver : public Kwd::Base::Object {
public:
    virtual void HandleUserEvent(RequestId id, Kwd::Base::Collection::IList* args)
    {
        (void)id;
        (void)args;
    }
};

// Fans each user event out to its observers, in subscription order, on the UI thread.
class CGostraEventHandler : public Kwd::Base::Object {
public:
    static constexpr int kMaxObservers = 16;

    result Construct();
    // Refused past 16 observers; the same observer may be subscribed twice.
    void Subscribe(CGostraUserEventObserver* observer);
    void UnSubscribe(CGostraUserEventObserver* observer);
    // Owns `args` for the call: after the last observer the list goes, not its elements
    // (the observer that takes the event owns them).
    void HandleAppEvent(RequestId id, Kwd::Base::Collection::IList* args);

private:
    std::vector<CGostraUserEventObserver*> observers_;
};
