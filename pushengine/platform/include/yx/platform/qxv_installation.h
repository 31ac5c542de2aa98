// The values an installation supplies with the engine (its key, the relay's challenge and
// fingerprint labels, the file whitening constant, the IM store key): read from the
// installation's settings file at start, never built in.
#pragma once

#include "yx/base/result.h"

namespace yx::platform {

inline constexpr const char16_t* kInstallationPath = u"/Home/installation.ini";

// Section [installation]: engine_key (32 hex digits), challenge_label, whitening (a 32-bit
// number, 0x for hex), fingerprint_label, im_store_key (32 hex digits). No file leaves the
// values as they are (0); a file that lacks one or holds a malformed one is "Invalid
// parameter" and leaves none set, so that no half installation secures a link. No value is
// ever logged.
YxResult loadInstallationValues(const char16_t* path = kInstallationPath);

}  // namespace yx::platform
