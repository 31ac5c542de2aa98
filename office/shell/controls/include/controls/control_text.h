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
// The text in the order it shows on a left-to-right line: each stretch that runs right to
// left (from one right-to-left letter to the last before a left-to-right one, with the
// spaces, signs and numbers between) is turned round, its numbers keeping their own order
// and its brackets mirrored. An empty text gives an empty one.
tqWString LogicalToVisual(const tqWString& text);

}  // namespace palctl
