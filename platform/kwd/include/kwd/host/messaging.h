#pragma once

#include <string>

#include "kwd/result.h"

// How the device's message sends end, as a host steers them. Every send lands in
// <device>/logs/<channel>.log ("sms", "email"): a "send" line with its number, recipients
// and text, and a "report" line with its number and result once the sender hears of it.
// A send refused at once lands as a "refused" line.
namespace Kwd::Host {

enum class MessageChannel { Sms, Email };

// Sends after this call answer `r` at once (E_SUCCESS: they are accepted again).
void RefuseMessageSends(MessageChannel channel, result r);
// Accepted sends after this call are reported with `r` (E_SUCCESS: as sent).
void FailMessageSends(MessageChannel channel, result r);
// While held, reports wait; releasing delivers them in order and answers how many.
void HoldMessageReports(MessageChannel channel);
int ReleaseMessageReports(MessageChannel channel);
int HeldMessageReports(MessageChannel channel);

// A short message from `sender` arriving on `port`: answers how many listeners will hear of
// it (none: it is dropped, as the phone keeps only port-less messages in its inbox). Lands
// in the sms log as a "received" line.
int InjectSms(int port, const std::string& sender, const std::string& text);

}  // namespace Kwd::Host
