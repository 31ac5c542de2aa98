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
    // UTF-16 into a new buffer (TqFree) of a code page's bytes, NUL-terminated; `length`
    // gets the bytes. The Html form writes a character the code page lacks as "&#N;".
    static char* WideCharToMultiByteHtml(const uint16_t* text, int count, unsigned codePage, int& length);
    static char* WideCharToMultiByteText(const uint16_t* text, int count, unsigned codePage, int& length);

    // Percent escapes decoded to bytes, read as UTF-8, converted to engine text.
    static CHString UrlUtf8Decoding(const char* text);
    // A link resolved against the path of the document that holds it.
    static CHString AdJustUrl(const char* link, const char* base);
    // "http://host/" of a URL, "C:/" of a drive path, "\\server\" of a share; else empty.
    static CHString GetRootDirectory(const char* path);
    // Up to and including the last '\' or '/'; empty when there is none.
    static CHString GetFileDirectory(const char* path);
    // The index-th field between separators: 1 when there is one, else 0 and `out` emptied.
    static int ExtractSubString(CHString& out, const char* text, int index, char separator);
    static CHString UrlEncode(const char*) { return CHString(); }
    static int CreateDirectory(const char*) { return 1; }
    static int RemoveDirectory(const char*) { return 1; }
    static CHString GetFileVersionString() { return CHString("1.0"); }
    static void GetHtmlSourceWideChar() {}
    static int IsIexploreUrlEncodingUtf8() { return 0; }

    // A whole text file by its byte-order mark into engine text; empty when unreadable.
    static CHString getStringFromFile(const char* path, int flags);
    // The plain text of a UTF-16 page, lines ended by CR LF: a new buffer (TqFree).
    static uint16_t* extractTextFromUnicodeHtml(const uint16_t* html, int length);
    // In place; nothing when the replacement is longer than the pattern or either is empty.
    static void WstrReplace(uint16_t* text, const uint16_t* pattern, const uint16_t* replacement, char caseSensitive);
    static void WstrTrimLeft(uint16_t* text);
    static void WstrTrimRight(uint16_t* text);
};

class CHtmlUtf8 {
public:
    // UTF-8 into engine text; a lead byte above 0xF7 or a sequence cut by the end ends it.
    static CHString ToCString(const unsigned char* bytes, int length);
    // The engine-text length of the converted bytes; -1 when they hold a NUL, a lead byte
    // above 0xF7 or a sequence cut by a NUL.
    static int GetCStringIndex(const unsigned char* bytes, int length);
    // Engine text into UTF-8 within `size` bytes, NUL-terminated; the bytes written.
    static int CStringToUtf8(const char* text, unsigned char* out, int size);
    static int Length(const unsigned char* bytes);
};

// The reader's tag and entity tables as one record.
struct CHtmlSgmlDtd {
    static constexpr int kTagCount = 0x84;
    static constexpr int kEntityCount = 100;
};
