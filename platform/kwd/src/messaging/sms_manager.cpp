#include <algorithm>

#include "kwd/host/messaging.h"
#include "kwd/messaging/sms.h"
#include "kwd/system/system_time.h"
#include "message_sender.h"
#include "recipients.h"
#include "runtime/listeners.h"

namespace Kwd::Messaging {

namespace {

constexpr std::size_t kMaxNumberLength = 20;

Internal::Listeners<ISmsEventListener>& PortListeners()
{
    static Internal::Listeners<ISmsEventListener> listeners;
    return listeners;
}

// Digits with a leading + and the keypad's * and #: what a phone can dial.
bool IsPhoneNumber(const std::string& number)
{
    std::string digits = !number.empty() && number[0] == '+' ? number.substr(1) : number;
    return !digits.empty() && number.size() <= kMaxNumberLength &&
           digits.find_first_not_of("0123456789*#") == std::string::npos;
}

bool IsPort(int port) { return port >= 1 && port <= 65535; }

}  // namespace

struct ReceivedSms {
    static SmsMessage Make(const std::string& sender, const std::string& text)
    {
        SmsMessage message;
        message.text_ = Base::String(text.c_str());
        message.sender_ = Base::String(sender.c_str());
        return message;
    }
};

struct SmsManager::Sender : Internal::MessageSender {
    using MessageSender::MessageSender;
};

result SmsMessage::SetText(const Base::String& text)
{
    if (text.GetLength() > MAX_LENGTH) {
        return Kwd::E_INVALID_ARG;
    }
    text_ = text;
    return E_SUCCESS;
}

SmsManager::SmsManager() = default;

SmsManager::~SmsManager()
{
    for (auto& [port, listener] : portListeners_) {
        PortListeners().Remove(port, *listener);
    }
    delete sender_;
}

result SmsManager::Construct(ISmsListener& listener)
{
    if (sender_ != nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    auto* sender = new Sender(Host::MessageChannel::Sms, [&listener](result r) { listener.OnSmsMessageSent(r); });
    if (!sender->HasLoop()) {
        delete sender;
        return Kwd::E_INVALID_STATE;
    }
    sender_ = sender;
    return E_SUCCESS;
}

result SmsManager::Send(const SmsMessage& message, const RecipientList& recipientList, bool saveToSentbox)
{
    if (sender_ == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    if (message.GetText().IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    std::string recipients[3];
    if (result r = CheckRecipients(recipientList, IsPhoneNumber, Kwd::E_INVALID_ADDRESS, recipients); IsFailed(r)) {
        return r;
    }
    return sender_->Submit({recipients[RECIPIENT_TYPE_TO], recipients[RECIPIENT_TYPE_CC],
                            recipients[RECIPIENT_TYPE_BCC], message.GetText().ToUtf8(),
                            saveToSentbox ? "sentbox" : "unsaved"});
}

result SmsManager::AddSmsEventListener(int port, ISmsEventListener& listener)
{
    if (!IsPort(port)) {
        return Kwd::E_INVALID_ARG;
    }
    if (result r = PortListeners().Add(port, listener); IsFailed(r)) {
        return r;
    }
    portListeners_.emplace_back(port, &listener);
    return E_SUCCESS;
}

result SmsManager::RemoveSmsEventListener(int port, ISmsEventListener& listener)
{
    auto it = std::find(portListeners_.begin(), portListeners_.end(), std::make_pair(port, &listener));
    if (it == portListeners_.end()) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    portListeners_.erase(it);
    return PortListeners().Remove(port, listener);
}

}  // namespace Kwd::Messaging

namespace Kwd::Host {

int InjectSms(int port, const std::string& sender, const std::string& text)
{
    Base::DateTime now;
    System::SystemTime::GetCurrentTime(System::UTC_TIME, now);
    Messaging::SmsMessage message = Messaging::ReceivedSms::Make(sender, text);
    int told = Messaging::PortListeners().Tell(port, [port, now, message](Messaging::ISmsEventListener& listener) {
        listener.OnSmsMessageReceived(port, now, message);
    });
    Internal::LogMessage(MessageChannel::Sms, {"received", std::to_string(port), sender, text, std::to_string(told)});
    return told;
}

}  // namespace Kwd::Host
