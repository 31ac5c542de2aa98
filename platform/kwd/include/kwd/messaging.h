#pragma once

// Kwd::Messaging: short messages (sent, and received on ports) and e-mail.
#include "kwd/messaging/email.h"
#include "kwd/messaging/recipient_list.h"
#include "kwd/messaging/sms.h"
