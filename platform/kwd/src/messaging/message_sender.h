#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kwd/host/messaging.h"
#include "runtime/event_loop.h"

namespace Kwd::Internal {

// One messaging manager's way out. Sends land in the channel's device log; each report comes
// on the loop of the thread that made the sender, on a later turn, and never after the
// sender is gone.
class MessageSender {
public:
    MessageSender(Host::MessageChannel channel, std::function<void(result)> report);
    ~MessageSender();
    MessageSender(const MessageSender&) = delete;
    MessageSender& operator=(const MessageSender&) = delete;

    // False when it was made on a thread without a loop.
    bool HasLoop() const { return !loop_.expired(); }
    // Records the send (its recipients and text as log fields): the refusal a host set, or
    // E_SUCCESS with the report on its way.
    result Submit(const std::vector<std::string>& fields);

private:
    Host::MessageChannel channel_;
    std::shared_ptr<std::function<void(result)>> report_;
    std::weak_ptr<EventLoop> loop_;
};

// Logs a line in the channel's device log.
result LogMessage(Host::MessageChannel channel, std::vector<std::string> fields);

}  // namespace Kwd::Internal
