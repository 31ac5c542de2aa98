// Free functions over text that the engine's services share: hexadecimal, wildcard and host
// patterns, mail-address splitting, line feeds, placeholders, file names and URL escaping.
#pragma once

#include <cstdint>

#include "yx/base/nonref_string.h"
#include "yx/base/result.h"
#include "yx/base/string_encoding.h"

class YxObjectList;
class YxString;

enum YxLineFeedType : int32_t { YX_LF_CR = 0, YX_LF_LF = 1, YX_LF_CRLF = 2, YX_LF_LFCR = 3 };

// Pairs of digits, high first, into at most max bytes; a lone last digit is ignored. Returns
// the bytes written.
int32_t YxHexToBinary(const char* text, unsigned char* out, int32_t max);
int32_t YxHexToBinary(const char16_t* text, unsigned char* out, int32_t max);
// Upper-case digits and a terminator in outSize characters; a byte whose two digits don't fit
// leaves its high digit only.
void YxBinaryToHex(const unsigned char* data, int32_t length, char* out, int32_t outSize);
void YxBinaryToHex(const unsigned char* data, int32_t length, char16_t* out, int32_t outSize);

// '?' is any one character, '*' any run; the whole text must match. Linear time.
bool YxpatternMatches(const char16_t* pattern, const char16_t* text);
bool YxhostPatternListMatches(const YxObjectList& patterns, const YxString& host, int32_t port);

// Display name and address of "Name <address>"; each output holds the input's length + 1.
void YxsplitEmailAddress(const char* address, char* name, char* addr);

YxResult YxconvertStringLineFeeds(const char16_t* text, YxLineFeedType type, YxWideString* result);
YxResult YxconvertStringLineFeeds(const char16_t* text, YxLineFeedType type, char16_t** result);
YxResult YxconvertStringLineFeeds(const char* text, int32_t encoding, YxLineFeedType type, YxWideString* result);
YxResult YxconvertStringLineFeeds(const char* text, int32_t encoding, YxLineFeedType type, char16_t** result);
uint32_t YxgetCharacterCountWithNormalizedLineFeeds(const char16_t* text, YxLineFeedType type);
uint32_t YxgetCharacterCountWithNormalizedLineFeeds(const char* text, int32_t encoding, YxLineFeedType type);

void YxreplaceStringPlaceholders(YxString& text, const char16_t* p0, const char16_t* p1, const char16_t* p2);
void YxreplaceStringPlaceholders(YxWideString& text, const char16_t* p0, const char16_t* p1, const char16_t* p2);

// Changes the caller's (shared) string: \ / : * ? " < > | become 1 to 9.
void YxmakeLegalFileName(YxString name);

// UTF-8 with bytes from 0x80 and URL delimiters as "%xx"; a new[] text or null.
char* YxmakeURLCompatible(const char16_t* text);
