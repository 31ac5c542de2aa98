// Character tests of the recognisers, which read ASCII digits whatever the script.
#pragma once

#include "ebase/bstring.h"

inline bool IsAsciiDigit(BChar c) { return c.unicode >= '0' && c.unicode <= '9'; }
