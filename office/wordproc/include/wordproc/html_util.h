// The HTML filter's text helpers: code pages in and out, URL escapes, path directories
// and UTF-8 into engine text (CP949). The word processor's HTML objects share the class.
#pragma once

#include <cstdint>

#include "ebase/HString.h"

class CHtmlUtil {
public:
    // %XX escapes decoded; a malformed escape is kept as it stands (the word processor's
    // HTML objects use it, which is why its body lives there).
    static CHString ConvertUrlFrom7bit(const char* url);
    // Bytes of a code page into UTF-16 in the shape of the platform call: length -1 takes
    // the text up to its 0, size 0 asks for the units needed. The units written.
    static int MultiByteToWideChar(unsigned codePage, unsigned long flags, const char* source, int length,
                                   uint16_t* out, int size);
    static int MultiByteToWideChar_ISO8859_1(const char* source, int length, uint16_t* out, int size);
    static int MultiByteToWideChar_1201(const char* source, int length, uint16_t* out, int size);
    static int MultiByteToWideChar_1252(const char* source, int length, uint16_t* out, int size);
    static int MultiByteToWideChar_1251(const char* source, int length, uint16_t* out, int size);
    // UTF-16 into a code page's bytes: 0, 949 and 50949 as KS C 5601 pairs (high byte
    // first), 65001 as UTF-8, others through the engine. Size 0 asks for the bytes needed.
    static int WideCharToMultiByte(unsigned codePage, unsigned long flags, const uint16_t* source, int length,
                                   char* out, int size, const char* defaultChar, char* usedDefault);
    static int WideCharToMultiByte_UTF8(const uint16_t* source, int length, char* out, int size);
    static bool isAsciiCharset(const uint16_t* text);
    static bool IsUniReadByte(uint16_t unit) { return unit >= 256; }
    static int GetSysLangID() { return 949; }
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
