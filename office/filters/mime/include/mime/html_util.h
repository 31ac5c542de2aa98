// What the MIME reader needs of the HTML filter's text helpers: code-page input, URL
// escapes, path directories and UTF-8 into engine text (CP949).
#pragma once

#include <cstdint>

#include "ebase/HString.h"

class CHtmlUtil {
public:
    // Bytes of a code page into UTF-16 in the shape of the platform call: length -1 takes
    // the text up to its 0, size 0 asks for the units needed. The units written.
    static int MultiByteToWideChar(unsigned codePage, unsigned long flags, const char* source, int length,
                                   uint16_t* out, int size);
    static int MultiByteToWideChar_ISO8859_1(const char* source, int length, uint16_t* out, int size);
    static int MultiByteToWideChar_1201(const char* source, int length, uint16_t* out, int size);
    // Percent escapes decoded to bytes, read as UTF-8, converted to engine text.
    static CHString UrlUtf8Decoding(const char* text);
    // Up to and including the last '\' or '/'; empty when there is none.
    static CHString GetFileDirectory(const char* path);
};

class CHtmlUtf8 {
public:
    // UTF-8 into engine text; a lead byte above 0xF7 or a sequence cut by the end ends it.
    static CHString ToCString(const unsigned char* bytes, int length);
};
