#pragma once

#include "kwd/base/object.h"
#include "kwd/result.h"

namespace Kwd::Security {

// Bytes from the host's cryptographically secure generator (the kernel's).
class SecureRandom {
public:
    // E_SYSTEM when the generator cannot deliver; E_INVALID_ARG for a null buffer or a
    // negative length.
    static result GetBytes(byte* buffer, int length);
};

}  // namespace Kwd::Security
