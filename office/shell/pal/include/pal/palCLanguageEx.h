// The language object: conversions between 16-bit Unicode and the system's character sets (the
// UTF forms by itself, the others through a language plug-in per charset) and guessing a byte
// string's charset with the probers and the plug-ins.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/component.h"
#include "framework/common_ISingleton.h"

class efIPluginLanguage;
class palCEscCharsetProber;
class palCUTF8Prober;

// The system's character sets; values without a name are 0, 48 (UTF-16 in the device's byte
// order), 49 (UTF-16 big-endian), 62 to 64, 70 (no charset) and 71 (ISO-2022-CN, detected only).
enum __ENET_MIMECHARSET : int32_t {
    kMimeUtf16 = 48,
    kMimeUtf16BigEndian = 49,
    kMimeUsAscii = 47,
    kMimeUtf8 = 51,
    kMimeNone = 70,
    kMimeCharsetCount = 72,
};

class efILanguageEx : public common_IUnknown {
public:
    virtual tqResult MultibyteToUnicode(__ENET_MIMECHARSET charset, char* source, unsigned short* target,
                                        int count) = 0;
    virtual tqResult UnicodeToMultibyte(unsigned short* source, char* target, int count,
                                        __ENET_MIMECHARSET charset) = 0;
    virtual tqResult GetUnicodeLength(__ENET_MIMECHARSET charset, char* source, unsigned int* length) = 0;
    virtual tqResult GetMultibyteLength(unsigned short* source, unsigned int* length, __ENET_MIMECHARSET charset) = 0;
    virtual tqResult GetCharsetForLocale(__ENET_MIMECHARSET* charset) = 0;
    virtual tqResult SetCharsetForLocale(__ENET_MIMECHARSET charset) = 0;
    virtual tqResult DetectCharset(const char* text, int length, __ENET_MIMECHARSET* charset) = 0;
    virtual tqResult TestCharset(__ENET_MIMECHARSET charset, const char* data, int length, unsigned char* flag) = 0;
};

class palCLanguageEx final : public efILanguageEx, public common_ISingleton {
public:
    palCLanguageEx();
    ~palCLanguageEx() override;

    // The object in global variable 14, made and registered on first use; null when the
    // component heap refuses.
    static palCLanguageEx* Instance();

    tqResult AddRef() override { return common::kResultOk; }
    tqResult Release() override { return common::kResultOk; }
    tqResult MultibyteToUnicode(__ENET_MIMECHARSET charset, char* source, unsigned short* target, int count) override;
    tqResult UnicodeToMultibyte(unsigned short* source, char* target, int count, __ENET_MIMECHARSET charset) override;
    tqResult GetUnicodeLength(__ENET_MIMECHARSET charset, char* source, unsigned int* length) override;
    tqResult GetMultibyteLength(unsigned short* source, unsigned int* length, __ENET_MIMECHARSET charset) override;
    tqResult GetCharsetForLocale(__ENET_MIMECHARSET* charset) override;
    tqResult SetCharsetForLocale(__ENET_MIMECHARSET charset) override;
    tqResult DetectCharset(const char* text, int length, __ENET_MIMECHARSET* charset) override;
    tqResult TestCharset(__ENET_MIMECHARSET charset, const char* data, int length, unsigned char* flag) override;

    // The charset's plug-in into its slot: 1 when made (its own, or with fallback the locale
    // charset's), else 0.
    int LoadLanguagePlugin(__ENET_MIMECHARSET charset, unsigned char noFallback);
    // The first charset whose own plug-in claims the text, else 70.
    __ENET_MIMECHARSET MultiLingualDetecting(const char* text, int length);

    // The UTF forms 48, 49 and 51 by the routines below.
    static tqResult UTFToUnicode(__ENET_MIMECHARSET charset, const char* source, uint16_t* target, uint32_t count);
    static tqResult UnicodeToUTF(__ENET_MIMECHARSET charset, const uint16_t* source, char* target, uint32_t count);
    // The UTF-16 forms read whole units within the first `bytes` bytes, up to the zero unit (an odd
    // last byte is no unit); UTF-8 reads up to its zero byte.
    static tqResult GetUnicodeLengthForUTF(__ENET_MIMECHARSET charset, const char* source, uint32_t* length,
                                           size_t bytes);
    static tqResult GetMultiByteLengthForUTF(__ENET_MIMECHARSET charset, const uint16_t* source, uint32_t* length);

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

private:
    // The plug-in that serves `charset` (loaded with fallback when missing), or null.
    efIPluginLanguage* Plugin(__ENET_MIMECHARSET charset);
    // The plug-in of this very charset (loaded without fallback when missing), or null.
    efIPluginLanguage* OwnPlugin(__ENET_MIMECHARSET charset);
    __ENET_MIMECHARSET Resolved(__ENET_MIMECHARSET charset) const;

    efIPluginLanguage* plugins_[kMimeCharsetCount] = {};
    uint8_t loaded_[kMimeCharsetCount] = {};
    palCUTF8Prober* utf8Prober_ = nullptr;
    palCEscCharsetProber* escProber_ = nullptr;
    __ENET_MIMECHARSET locale_ = kMimeUtf8;
};
