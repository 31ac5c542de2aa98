// The texts controls take and give: bytes in the system's default multibyte set
// (charset 70) to and from UTF-16, and whether a text runs right to left anywhere.
#pragma once

#include "common/tqWString.h"

namespace palctl {

// Null or empty bytes, or a failed conversion, give an empty string.
tqWString FromDefaultCharset(const char* bytes);
// The text as a zero-ended heap block (common_IHeapInl_Free); null when it cannot be made.
char* ToDefaultCharset(const tqWString& text);
// A zero-ended heap copy (common_IHeapInl_Free); null for null or when it cannot be made.
char* CopyBytes(const char* bytes);
// Any Hebrew, Arabic or other right-to-left letter (or their presentation forms).
bool HasRTLChar(const tqWString& text);

}  // namespace palctl
