#include <algorithm>
#include <optional>
#include <string>

#include "kwd/host/device.h"
#include "kwd/host/messaging.h"
#include "kwd/messaging/email.h"
#include "message_sender.h"
#include "recipients.h"

namespace Kwd::Messaging {

namespace {

// One @ with a name before it and a dotted domain after it, no blanks or controls: what the
// mail service would accept to deliver.
bool IsEmailAddress(const std::string& address)
{
    std::size_t at = address.find('@');
    if (at == std::string::npos || at == 0 || address.find('@', at + 1) != std::string::npos) {
        return false;
    }
    std::string domain = address.substr(at + 1);
    std::size_t dot = domain.find('.');
    bool dottedDomain =
        dot != std::string::npos && dot != 0 && domain.back() != '.' && domain.find("..") == std::string::npos;
    bool printable = address.find_first_of(" ,;<>\"") == std::string::npos &&
                     std::none_of(address.begin(), address.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    return dottedDomain && printable && address.size() <= 254;
}

}  // namespace

struct EmailManager::Sender : Internal::MessageSender {
    using MessageSender::MessageSender;
};

result EmailMessage::SetSubject(const Base::String& subject)
{
    subject_ = subject;
    return E_SUCCESS;
}

result EmailMessage::SetText(const Base::String& text)
{
    text_ = text;
    return E_SUCCESS;
}

EmailManager::EmailManager() = default;
EmailManager::~EmailManager() { delete sender_; }

result EmailManager::Construct(IEmailListener& listener)
{
    if (sender_ != nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    auto* sender = new Sender(Host::MessageChannel::Email, [&listener](result r) { listener.OnEmailMessageSent(r); });
    if (!sender->HasLoop()) {
        delete sender;
        return Kwd::E_INVALID_STATE;
    }
    sender_ = sender;
    return E_SUCCESS;
}

result EmailManager::Send(const EmailMessage& message, const RecipientList& recipientList, bool saveToSentbox)
{
    if (sender_ == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    std::optional<std::string> account = Host::Device::Profile("email", "account");
    if (!account || account->empty()) {
        return Kwd::E_ACCOUNT_NOT_SET;
    }
    std::string recipients[3];
    if (result r = CheckRecipients(recipientList, IsEmailAddress, Kwd::E_INVALID_EMAIL_ADDRESS, recipients);
        IsFailed(r)) {
        return r;
    }
    return sender_->Submit({*account, recipients[RECIPIENT_TYPE_TO], recipients[RECIPIENT_TYPE_CC],
                            recipients[RECIPIENT_TYPE_BCC], message.GetSubject().ToUtf8(), message.GetText().ToUtf8(),
                            saveToSentbox ? "sentbox" : "unsaved"});
}

}  // namespace Kwd::Messaging
