// The lines of the address book adapter, all on "qxv.contacts".
#pragma once

#include "named_log.h"

namespace yx {
inline constexpr char kContactsLogger[] = "qxv.contacts";
using contacts = YxNamedLog<kContactsLogger>;
}  // namespace yx
