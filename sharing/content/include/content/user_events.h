#pragma once

#include <functional>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/object.h"

namespace Vexel {
using Kwd::RequestId;
}

namespace Vexel {

// The user events the content store and the HTTP command manager post.
enum ContentUserEvent : RequestId {
    USER_EVENT_THUMBNAIL_LOADED = 7404,
    USER_EVENT_CLOCK_TICK = 7477,
    USER_EVENT_THUMBNAIL_FAILED = 7999,
    USER_EVENT_SHARE_RUNNING = 9951,
    USER_EVENT_SHARE_FAILED = 9952,
    USER_EVENT_SHARE_NOTHING = 9953,
    USER_EVENT_HTTP_NO_RESPONSE = 9960,
    USER_EVENT_HTTP_RESPONSE = 9961,
};

// Where a manager's events go: the application hands over the form on screen
// (`Web2Mobile::SendUserEventToActiveForm`); the receiver owns the list (null: none).
using UserEventSink = std::function<void(RequestId id, Kwd::Base::Collection::IList* args)>;

}  // namespace Vexel
