#pragma once

#include "kwd/base/string.h"
#include "kwd/messaging/recipient_list.h"

namespace Kwd::Messaging {

class EmailMessage : public Base::Object {
public:
    result SetSubject(const Base::String& subject);
    result SetText(const Base::String& text);
    Base::String GetSubject() const { return subject_; }
    Base::String GetText() const { return text_; }

private:
    Base::String subject_;
    Base::String text_;
};

// Told, on the loop of the thread that constructed the manager, how each send ended.
class IEmailListener {
public:
    virtual ~IEmailListener() = default;
    virtual void OnEmailMessageSent(result r) = 0;
};

// Sends e-mail from the device's account (the profile's [email] account); nothing leaves the
// machine: each send lands in the device's email log and its report comes on a later turn.
class EmailManager : public Base::Object {
public:
    EmailManager();
    ~EmailManager() override;
    EmailManager(const EmailManager&) = delete;
    EmailManager& operator=(const EmailManager&) = delete;

    // E_INVALID_STATE when constructed before or on a thread without a loop.
    result Construct(IEmailListener& listener);
    // E_ACCOUNT_NOT_SET when the device has no e-mail account, E_INVALID_EMAIL_ADDRESS for a
    // recipient that is no address, E_INVALID_ARG without a "to" recipient, E_INVALID_STATE
    // before Construct; otherwise the report follows in OnEmailMessageSent.
    result Send(const EmailMessage& message, const RecipientList& recipientList, bool saveToSentbox);

private:
    struct Sender;
    Sender* sender_ = nullptr;
};

}  // namespace Kwd::Messaging
