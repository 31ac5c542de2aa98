// Which code page the bytes of an HTML page are in, and charset names as meta tags and MIME
// headers write them mapped to code-page numbers.
#pragma once

#include "ebase/HString.h"

class CHtmlCharset {
public:
    // The code page a NUL-terminated page names in its head's meta tags; 65001 when it
    // names none but its bytes are well-formed UTF-8; 0 otherwise.
    static int GetHtmlCodePage(const unsigned char* text);
    // The code page of a charset name, 0 when unknown. The name is lower-cased in place.
    static int GetCharsetCode(char* name);
    // The charset a content-type value names ("text/html; charset=utf-8"); empty without one.
    static CHString extractCharsetString(const char* content);
    // Whether the bytes are UTF-8: the first `count` bytes hold no NUL and no malformed
    // lead or continuation byte; a sequence cut by the end passes.
    static bool IsUTF8fromData(const unsigned char* bytes, int count);
    // UTF-16 bytes without their mark, low or high byte first, into engine text. An odd
    // last byte is a unit of its own.
    static CHString LittleToCString(const unsigned char* bytes, unsigned long length);
    static CHString BigToCString(const unsigned char* bytes, unsigned long length);
};
