#pragma once

#include <functional>
#include <memory>

#include "kwd/base/object.h"
#include "kwd/result.h"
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

// Makes a service object's link (a struct with `answers` and `listener`) on this thread's
// loop: E_INVALID_STATE when it is made already or the thread has no loop.
template <typename Link, typename Listener>
result ConstructLink(std::shared_ptr<Link>& link, Listener& listener)
{
    auto answers = AnswerQueue::OnThisThread();
    if (link || !answers) {
        return Kwd::E_INVALID_STATE;
    }
    link = std::make_shared<Link>();
    link->answers = answers;
    link->listener = &listener;
    return E_SUCCESS;
}

// Drops what the link's owner has yet to hear, as the owner goes.
template <typename Link>
void CloseLink(const std::shared_ptr<Link>& link)
{
    if (link) {
        link->answers->Close();
    }
}

}  // namespace Kwd::Internal
