#pragma once

#include <functional>
#include <string>

#include "kwd/messaging/recipient_list.h"

namespace Kwd::Messaging {

// Checks every recipient with `valid` (E_SUCCESS, `invalid` for the first that fails, or
// E_INVALID_ARG without a "to" recipient) and gives them as log fields: to, cc and bcc, each
// comma-separated.
result CheckRecipients(const RecipientList& list, const std::function<bool(const std::string&)>& valid, result invalid,
                       std::string (&fields)[3]);

}  // namespace Kwd::Messaging
