#include <cwctype>

#include "yx/base/hash.h"

// The host's wide-character test, for the engine's 16-bit units.
bool qxv_iswalnum(char16_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; }
