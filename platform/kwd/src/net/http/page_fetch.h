#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kwd/result.h"

namespace Kwd::Net::Http::Internal {

// What one GET answered: E_SUCCESS with the status, its Location and Content-Type and the
// body, or why there is none (E_TIMEOUT, E_MAX_EXCEEDED, the transfer's failure).
struct PageAnswer {
    result r = E_SUCCESS;
    int status = 0;
    std::string location;
    std::string contentType;
    std::string header;  // as the server sent it
    std::string body;
};

// One GET of `url` (redirections answered, not followed), whose answer comes on a later turn
// of the calling thread's loop, once: E_TIMEOUT when `timeoutMs` of the platform clock pass
// before the answer is whole. A body beyond 32 MiB, or a header beyond the engine's bound, is
// refused with E_MAX_EXCEEDED as soon as it passes, unread further. Destroying the fetch cancels
// it and its answer.
class PageFetch {
public:
    // Null, with E_INVALID_STATE, on a thread without a loop.
    static std::shared_ptr<PageFetch> Start(const std::string& url, long timeoutMs,
                                            std::function<void(const PageAnswer&)> answer);
    ~PageFetch();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace Kwd::Net::Http::Internal
