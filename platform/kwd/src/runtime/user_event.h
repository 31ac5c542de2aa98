#pragma once

#include <functional>

#include "event_loop.h"
#include "kwd/base/collection/interfaces.h"

namespace Kwd::Internal {

// Posts a user event to `loop`. The argument list belongs to the event from here on: the
// receiver takes it, or, when the loop ends before the event's turn, it goes with its contents.
void PostUserEvent(EventLoop& loop, RequestId requestId, Base::Collection::IList* args,
                   std::function<void(RequestId requestId, Base::Collection::IList* args)> deliver);

}  // namespace Kwd::Internal
