// Engine strings read back as UTF-8, for the tests' comparisons and messages.
#pragma once

#include <string>

#include "ebase/bstring.h"

namespace base_testing {

// An engine string as UTF-8, a surrogate pair as one character.
std::string Utf8(const BString& text);

}  // namespace base_testing
