#pragma once

#include <functional>
#include <memory>

#include "kwd/base/object.h"
#include "runtime/event_loop.h"

namespace Kwd::Internal {

// A device service object's way back to its listeners: answers run on a later turn of the
// loop of the thread that made it, and never after Close (its owner going away).
class AnswerQueue {
public:
    // Null on a thread without a loop.
    static std::shared_ptr<AnswerQueue> OnThisThread();

    // A request id no other request of this process has.
    static RequestId NextRequest();
    void Later(std::function<void()> answer);
    void Close() { *open_ = false; }

private:
    std::weak_ptr<EventLoop> loop_;
    std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
};

}  // namespace Kwd::Internal
