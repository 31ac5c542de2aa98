#include <climits>

#include "kwd/system/secure_random.h"
#include "yx/base/security_utils.h"

bool YxSecurityUtils::getRandomBytes(unsigned char* buffer, unsigned long length)
{
    while (length > 0) {
        const int piece = length > INT_MAX ? INT_MAX : static_cast<int>(length);
        if (IsFailed(Kwd::Security::SecureRandom::GetBytes(buffer, piece)))
            return false;
        buffer += piece;
        length -= static_cast<unsigned long>(piece);
    }
    return true;
}
