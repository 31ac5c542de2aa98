#pragma once

#include "kwd/base/collection/interfaces.h"
#include "kwd/ui/control.h"

// A control that hears user events sent to it. The host platform delivers user events to the
// application only: a control's event travels there and the application hands it on to the
// control, when the control still exists.
class IUserEventTarget {
public:
    virtual ~IUserEventTarget() = default;
    // The receiver owns `args` (null here).
    virtual void OnUserEventReceivedN(Kwd::RequestId requestId, Kwd::Base::Collection::IList* args) = 0;
};

// Queues `requestId` for `target` on the UI thread; false when no application runs.
bool SendUserEvent(const Kwd::Ui::Control& control, IUserEventTarget& target, Kwd::RequestId requestId);
// The application's part: true when the event was a control's (and is delivered and freed).
bool DeliverControlUserEvent(Kwd::RequestId requestId, Kwd::Base::Collection::IList* args);
