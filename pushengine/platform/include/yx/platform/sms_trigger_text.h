// The wake-up text of a received SMS: the phone's messaging may put words around what the
// relay sent, so the part between its markers is cut out before the connection manager
// reads it.
#pragma once

#include <cstdint>

#include "yx/base/string.h"

namespace yx::platform {

// As long as a trigger datagram may be: a longer text is no trigger of the relay's, and the
// connection manager's parser is never handed more than it would take from the network.
inline constexpr uint32_t kMaxSmsTriggerLength = 255;

// From "//SV" to the end of a later "//VS" when both are there at least 5 apart; else from
// "SV" to the end of a later "VS" (at least 3 apart); each cut trimmed. Without markers the
// text as it came.
YxString smsTriggerPayload(const YxString& text);

// Whether the payload may reach the trigger parser: not null and at most kMaxSmsTriggerLength.
bool isAcceptableSmsTrigger(const YxString& payload);

}  // namespace yx::platform
