#include "runtime/answer_queue.h"

#include <atomic>

namespace Kwd::Internal {

std::shared_ptr<AnswerQueue> AnswerQueue::OnThisThread()
{
    EventLoop* loop = EventLoop::Current();
    if (loop == nullptr) {
        return nullptr;
    }
    auto queue = std::make_shared<AnswerQueue>();
    queue->loop_ = loop->weak_from_this();
    return queue;
}

RequestId AnswerQueue::NextRequest()
{
    static std::atomic<RequestId> next{1};
    return next++;
}

void AnswerQueue::Later(std::function<void()> answer)
{
    if (auto loop = loop_.lock()) {
        loop->Post([open = open_, answer = std::move(answer)] {
            if (*open) {
                answer();
            }
        });
    }
}

}  // namespace Kwd::Internal
