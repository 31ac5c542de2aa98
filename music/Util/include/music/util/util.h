#pragma once

#include <string>

#include "kwd/base/string.h"

// The music app's stateless helpers: encodings and XML text building.
namespace Util {

// Base64 with "+" and "_" (a file name's alphabet) and "=" fill, NUL-terminated; the number of
// characters written, 0 (nothing written) when the output could be too small.
int base64_encode(unsigned char* output, int outputSize, const unsigned char* input, int length);
// The MIME alphabet; any other character ("_" and "=" included) is skipped.
int base64_decode(unsigned char* output, int outputSize, const char* input, int length);

// Percent-encodes every UTF-8 byte but digits, ASCII letters and "@./\-_:".
Kwd::Base::String UrlEncode(const Kwd::Base::String& text);
// The percent-encoding of `utf8`, keeping the bytes `keep` says yes to.
std::string PercentEncode(const std::string& utf8, bool (*keep)(unsigned char));
// Replaces each `from` in `text` by `to`, left to right; a replacement is not searched again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

Kwd::Base::String GetMemSizeString(unsigned long bytes);

// The lines of an XML document built whole in UTF-8 and written at once, each indented by
// `depth` tabs.
void AppendOpenTag(std::string& text, int depth, const char* tag);
void AppendCloseTag(std::string& text, int depth, const char* tag);
// The value is written with the XML special characters as entities.
void AppendTagData(std::string& text, int depth, const char* tag, const std::string& value);
// The value kept verbatim in CDATA sections, split where it holds "]]>". Control characters
// that XML cannot carry (all below a space but tab, line feed and carriage return) are dropped
// here and in AppendTagData.
void AppendTagCdata(std::string& text, int depth, const char* tag, const std::string& value);

}  // namespace Util
