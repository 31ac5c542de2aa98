// UTF-8 of the PDF library's text output as an engine string.
#pragma once

#include "ebase/bstring.h"

// Decodes `length` bytes. A sequence broken by a byte that is not a continuation gives
// U+FFFD and the breaking byte is dropped; a stray continuation byte is skipped; code points
// beyond the BMP become surrogate pairs.
BString PdfDecodeUtf8(const char* bytes, int length);
