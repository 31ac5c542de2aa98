// The one wildcard matcher behind the text buffer's search and the lookups' whole-text
// match. It walks pattern and text once, keeping one backtrack point: the last "*" seen and
// the text position it has absorbed up to. A later star replaces the earlier one, since no
// longer absorption by an earlier star can find what the later one could not. So a
// pattern of many stars over a long text costs length times pattern, and no recursion.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

namespace wildcard {

struct Rules {
    bool ignoreCase = false;
    // "~" takes the next pattern character literally.
    bool tilde = false;
    // A letter followed by a combining mark compares as the precomposed letter.
    bool combining = false;
    // The text must end where the pattern does (otherwise the match may stop short).
    bool wholeText = false;
};

// An attempt at text position `at`: the end of the match, or -1. `hopeless` is set when no
// later start position can match either, so a caller trying each start can stop.
int32_t MatchAt(const BChar* pattern, int32_t patternLength, const BChar* text, int32_t textLength, int32_t at,
                const Rules& rules, bool* hopeless);

}  // namespace wildcard
