#pragma once

#include <memory>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/date_time.h"
#include "kwd/base/string.h"

namespace Kwd::App {

// A message the device's push service brought for the app.
class PushMessage : public Base::Object {
public:
    PushMessage(const Base::String& text, const Base::DateTime& receivedTime) : text_(text), time_(receivedTime) {}
    Base::String GetText() const { return text_; }
    // In UTC.
    Base::DateTime GetReceivedTime() const { return time_; }

private:
    Base::String text_;
    Base::DateTime time_;
};

// How registration requests ended, on a later turn of the loop of the thread that constructed
// the manager; `errorCode` and `errorMsg` are empty on success.
class IPushManagerListener {
public:
    virtual ~IPushManagerListener() = default;
    virtual void OnPushServiceRegistered(RequestId reqId, const Base::String& registrationId, result r,
                                         const Base::String& errorCode, const Base::String& errorMsg) = 0;
    virtual void OnPushServiceUnregistered(RequestId reqId, result r, const Base::String& errorCode,
                                           const Base::String& errorMsg) = 0;
};

// Told of each message that arrives while the app runs.
class IPushEventListener {
public:
    virtual ~IPushEventListener() = default;
    virtual void OnPushMessageReceived(const PushMessage& message) = 0;
};

// The app's link to the device's push service. A registered app keeps its registration id
// across runs (the device's push.ini); messages that arrive while it does not run wait in its
// unread list. Requests and messages land in the device's push log.
class PushManager : public Base::Object {
public:
    PushManager();
    ~PushManager() override;
    PushManager(const PushManager&) = delete;
    PushManager& operator=(const PushManager&) = delete;

    // E_INVALID_STATE when constructed before or on a thread without a loop.
    result Construct(IPushManagerListener& managerListener, IPushEventListener& eventListener);
    // The request's id comes back in `reqId`; the outcome in the manager listener. A
    // registered app gets its registration id again. E_INVALID_STATE before Construct.
    result RegisterPushService(RequestId& reqId);
    // Forgets the registration and the unread messages; E_OBJ_NOT_FOUND in the listener when
    // the app was not registered.
    result UnregisterPushService(RequestId& reqId);
    // The messages that arrived while the app did not run, oldest first, taken off the list:
    // a list of PushMessage the caller deletes with its items. Null with the last result
    // E_INVALID_STATE before Construct, or a read failure.
    Base::Collection::IList* GetUnreadMessagesN();

private:
    struct Link;
    std::unique_ptr<Link> link_;
};

}  // namespace Kwd::App
