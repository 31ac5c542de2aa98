#pragma once

#include "kwd/base/string.h"
#include "kwd/ui/control.h"
#include "music/app/user_event.h"
#include "music/request/request_data.h"

// A failed basket creation or fetch told to the user, whose OK ends the app. A call that cannot
// be sent fails at once, inside the form's start; the box waits in a nested loop, in which the
// form may be switched away and deleted. So the box comes on a later turn, once the start has
// returned, only while the form still exists, and nothing of the form is touched after it.
class BasketFailureNotice : public IUserEventTarget {
public:
    explicit BasketFailureNotice(const Kwd::Ui::Control& form) : form_(form) {}

    // The message chosen now, while the failure's error code is known: a basket the service does
    // not know ("7001") or one that could not be stored is dropped from the phone first. One box
    // for failures that come before it shows.
    void Tell(RequestType type, RequestError error);

    void OnUserEventReceivedN(Kwd::RequestId requestId, Kwd::Base::Collection::IList* args) override;

private:
    const Kwd::Ui::Control& form_;
    Kwd::Base::String message_;
    bool pending_ = false;
};
