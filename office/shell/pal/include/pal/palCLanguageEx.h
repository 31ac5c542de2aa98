// The language object's conversions between 16-bit Unicode and the UTF forms it serves itself:
// UTF-8 and big-endian UTF-16, their lengths, and the character sets' plug-in class names.
#pragma once

#include <cstdint>

#include "common/component.h"

// The system's character sets; values without a name are 0, 48 (UTF-16 in the device's byte
// order), 49 (UTF-16 big-endian), 62 to 64, 70 (no charset) and 71 (ISO-2022-CN, detected only).
enum __ENET_MIMECHARSET : int32_t {
    kMimeUtf16 = 48,
    kMimeUtf16BigEndian = 49,
    kMimeUtf8 = 51,
    kMimeCharsetCount = 72,
};

class palCLanguageEx {
public:
    static constexpr tqResult kDone = 0x40360100u;
    static constexpr tqResult kRefused = 0x80300000u;

    static bool IsUTFCharset(__ENET_MIMECHARSET charset);
    // "QRV:Lang:" and the charset's name into `buffer` (at least 32 bytes); 0 for a charset
    // without a name or a null buffer.
    static int GetCharsetString(__ENET_MIMECHARSET charset, char* buffer);

    // At most `count` characters of the zero-terminated bytes; no terminator written.
    static tqResult UTF8ToUnicode(const char* source, uint16_t* target, uint32_t count);
    static tqResult GetUnicodeLengthForUTF8(const char* source, uint32_t* length);
    // At most `count` units of the zero-terminated text, then a zero byte; `target` holds
    // three bytes a unit and one more.
    static tqResult UnicodeToUTF8(const uint16_t* source, char* target, uint32_t count);
    static tqResult GetMultibyteLengthForUTF8(const uint16_t* source, uint32_t* length);
    // Each 16-bit unit's two bytes swapped, at most `count`, up to the zero unit.
    static tqResult UTF16BEToUnicode(const uint16_t* source, uint16_t* target, uint32_t count);
    static tqResult UnicodeToUTF16BE(const uint16_t* source, uint16_t* target, uint32_t count);
    static tqResult GetLengthForUTF16(const uint16_t* source, uint32_t* length);
};
