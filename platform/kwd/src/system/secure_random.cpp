#include "kwd/system/secure_random.h"

#include <sys/random.h>

#include <cerrno>

namespace Kwd::Security {

result SecureRandom::GetBytes(byte* buffer, int length)
{
    if (buffer == nullptr || length < 0) {
        return Kwd::E_INVALID_ARG;
    }
    int filled = 0;
    while (filled < length) {
        ssize_t n = getrandom(buffer + filled, static_cast<std::size_t>(length - filled), 0);
        if (n < 0 && errno != EINTR) {
            return Kwd::E_SYSTEM;
        }
        filled += n > 0 ? static_cast<int>(n) : 0;
    }
    return E_SUCCESS;
}

}  // namespace Kwd::Security
