#pragma once

#include <utility>
#include <vector>

#include "kwd/base/date_time.h"
#include "kwd/base/string.h"
#include "kwd/messaging/recipient_list.h"

namespace Kwd::Messaging {

// A short message: its text and, for a received one, who sent it.
class SmsMessage : public Base::Object {
public:
    // E_INVALID_ARG for a text longer than MAX_LENGTH.
    result SetText(const Base::String& text);
    Base::String GetText() const { return text_; }
    Base::String GetSenderAddress() const { return sender_; }

    static constexpr int MAX_LENGTH = 160;

private:
    friend struct ReceivedSms;
    Base::String text_;
    Base::String sender_;
};

// Told, on the loop of the thread that constructed the manager, how each send ended.
class ISmsListener {
public:
    virtual ~ISmsListener() = default;
    virtual void OnSmsMessageSent(result r) = 0;
};

// Told of the messages that arrive on its port.
class ISmsEventListener {
public:
    virtual ~ISmsEventListener() = default;
    virtual void OnSmsMessageReceived(int port, const Base::DateTime& time, const SmsMessage& message) = 0;
};

// Sends short messages; nothing leaves the machine: each send lands in the device's sms log
// (kwd/host/messaging.h steers how it ends) and its report comes on a later turn. Received
// messages reach the listeners of their port while the manager lives.
class SmsManager : public Base::Object {
public:
    SmsManager();
    ~SmsManager() override;
    SmsManager(const SmsManager&) = delete;
    SmsManager& operator=(const SmsManager&) = delete;

    // E_INVALID_STATE when constructed before or on a thread without a loop.
    result Construct(ISmsListener& listener);
    // E_INVALID_ARG for an empty text or no "to" recipient, E_INVALID_ADDRESS for a number
    // that is not one (digits, a leading +, * and #; at most 20), E_INVALID_STATE before
    // Construct; otherwise the report follows in OnSmsMessageSent.
    result Send(const SmsMessage& message, const RecipientList& recipientList, bool saveToSentbox);
    // Ports from 1 to 65535 (E_INVALID_ARG otherwise); E_OBJ_ALREADY_EXIST when added before.
    result AddSmsEventListener(int port, ISmsEventListener& listener);
    // E_OBJ_NOT_FOUND when it was not added for that port.
    result RemoveSmsEventListener(int port, ISmsEventListener& listener);

private:
    struct Sender;
    Sender* sender_ = nullptr;
    std::vector<std::pair<int, ISmsEventListener*>> portListeners_;
};

}  // namespace Kwd::Messaging
