// What the element tree and its writer share of the written texts.
#pragma once

#include <string>

#include "ebase/bstring.h"

class BDataStream;

// The text up to its first NUL, escaped, onto out.
void AppendXmlEscaped(BString& out, const BString& text, bool attribute);
// Code page 949 bytes as a text; an empty text for "", a null one for none.
BString FromCodePage949(const char* text);
// Lower-case digits; a minus sign only in radix 10 (any other radix prints the unsigned
// 32-bit value), none at all when asUnsigned.
std::string NumberText(int number, int radix, bool asUnsigned);
// As ConvertXmlDataToUTF8, noting in *failed a text not converted or not written whole.
void ConvertXmlDataToUTF8(BDataStream* stream, const BString& text, bool* failed);
