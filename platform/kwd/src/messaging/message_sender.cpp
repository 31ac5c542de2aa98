#include "message_sender.h"

#include <deque>

#include "host/device_log.h"
#include "host/per_device.h"
#include "kwd/host/messaging.h"

namespace Kwd::Internal {

namespace {

struct ChannelState {
    result refusal = E_SUCCESS;
    result outcome = E_SUCCESS;
    bool holding = false;
    std::deque<std::function<void()>> held;
    unsigned long sends = 0;
};

struct Channels {
    ChannelState sms;
    ChannelState email;
    ChannelState& Of(Host::MessageChannel channel) { return channel == Host::MessageChannel::Sms ? sms : email; }
};

PerDevice<Channels>& TheChannels()
{
    static PerDevice<Channels> channels;
    return channels;
}

const char* LogName(Host::MessageChannel channel) { return channel == Host::MessageChannel::Sms ? "sms" : "email"; }

}  // namespace

result LogMessage(Host::MessageChannel channel, std::vector<std::string> fields)
{
    return AppendDeviceLog(LogName(channel), fields);
}

MessageSender::MessageSender(Host::MessageChannel channel, std::function<void(result)> report)
    : channel_(channel), report_(std::make_shared<std::function<void(result)>>(std::move(report)))
{
    if (EventLoop* loop = EventLoop::Current()) {
        loop_ = loop->weak_from_this();
    }
}

MessageSender::~MessageSender() { *report_ = nullptr; }

result MessageSender::Submit(const std::vector<std::string>& fields)
{
    struct Decision {
        result refusal;
        result outcome;
        unsigned long number;
    };
    Decision decision = TheChannels().With([&](Channels& channels) {
        ChannelState& state = channels.Of(channel_);
        return Decision{state.refusal, state.outcome, ++state.sends};
    });
    std::vector<std::string> line = fields;
    if (IsFailed(decision.refusal)) {
        line.insert(line.begin(), "refused");
        line.push_back(GetErrorMessage(decision.refusal));
        LogMessage(channel_, line);
        return decision.refusal;
    }
    std::string number = std::to_string(decision.number);
    line.insert(line.begin(), {"send", number});
    // The log is where a send goes: one it cannot record has not been sent.
    if (result r = LogMessage(channel_, line); IsFailed(r)) {
        return r;
    }

    std::weak_ptr<std::function<void(result)>> report = report_;
    auto deliver = [channel = channel_, loop = loop_, report, outcome = decision.outcome, number] {
        LogMessage(channel, {"report", number, GetErrorMessage(outcome)});
        if (auto target = loop.lock()) {
            target->Post([report, outcome] {
                auto tell = report.lock();
                if (tell && *tell) {
                    (*tell)(outcome);
                }
            });
        }
    };
    bool delivered = TheChannels().With([&](Channels& channels) {
        ChannelState& state = channels.Of(channel_);
        if (state.holding) {
            state.held.push_back(deliver);
            return false;
        }
        return true;
    });
    if (delivered) {
        deliver();
    }
    return E_SUCCESS;
}

}  // namespace Kwd::Internal

namespace Kwd::Host {

using Internal::Channels;

void RefuseMessageSends(MessageChannel channel, result r)
{
    Internal::TheChannels().With([&](Channels& channels) { channels.Of(channel).refusal = r; });
}

void FailMessageSends(MessageChannel channel, result r)
{
    Internal::TheChannels().With([&](Channels& channels) { channels.Of(channel).outcome = r; });
}

void HoldMessageReports(MessageChannel channel)
{
    Internal::TheChannels().With([&](Channels& channels) { channels.Of(channel).holding = true; });
}

int ReleaseMessageReports(MessageChannel channel)
{
    std::deque<std::function<void()>> held = Internal::TheChannels().With([&](Channels& channels) {
        Internal::ChannelState& state = channels.Of(channel);
        state.holding = false;
        std::deque<std::function<void()>> taken;
        taken.swap(state.held);
        return taken;
    });
    for (auto& deliver : held) {
        deliver();
    }
    return static_cast<int>(held.size());
}

int HeldMessageReports(MessageChannel channel)
{
    return Internal::TheChannels().With(
        [&](Channels& channels) { return static_cast<int>(channels.Of(channel).held.size()); });
}

}  // namespace Kwd::Host
