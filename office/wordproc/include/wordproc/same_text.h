// Texts equal unit for unit: an empty text equals a null one, which BString's own
// comparison tells apart.
#pragma once

#include "ebase/bstring.h"

inline bool SameText(const BString& a, const BString& b)
{
    if (a.length() != b.length()) {
        return false;
    }
    for (uint32_t i = 0; i < a.length(); ++i) {
        if (a.at(i) != b.at(i)) {
            return false;
        }
    }
    return true;
}
