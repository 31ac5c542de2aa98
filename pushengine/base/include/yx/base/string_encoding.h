// Converters between the engine's UTF-16 text and bytes: UTF-8, UTF-16 in both byte orders,
// ISO-8859-1 and the Palm OS Latin-1 code page. No converter writes or expects a byte-order
// mark. Output arrays are new[] arrays the caller deletes with delete[].
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/result.h"

class YxOutputStream;

class YxStringEncoding {
public:
    enum Type : int32_t { UTF8 = 1, UTF16LE = 2, UTF16BE = 3, ISO88591 = 4, PalmLatin1 = 5 };

    virtual ~YxStringEncoding() = default;

    // A new converter for the type, or null for a type that is not one of the five.
    static YxStringEncoding* getStringEncoding(int32_t type);
    static bool isKnownType(int32_t type) { return type >= UTF8 && type <= PalmLatin1; }

    // count -1: up to the terminator. out receives a terminated array, outLength its bytes.
    virtual YxResult encode(const char16_t* text, int32_t count, unsigned char** out, int32_t* outLength) = 0;
    virtual YxResult encode(const char16_t* text, int32_t count, YxOutputStream* stream, bool withTerminator);
    // count negative: up to the terminator. completeLast: the input ends here, so a
    // character cut by the end is an error rather than left for the next call.
    virtual YxResult decode(const unsigned char* data, int32_t count, char16_t** out, int32_t* outLength,
                            bool completeLast, int32_t* consumed) = 0;
    virtual int32_t getEncodedLength(const char16_t* text, int32_t count) = 0;
    virtual int32_t getDecodedLength(const unsigned char* data, int32_t count) = 0;
    virtual int32_t getNullCharacterSize() = 0;

protected:
    // A decoder's check of its pointers: false (with *out cleared when it can be) when
    // either is missing.
    static bool decodeArgumentsValid(const unsigned char* data, char16_t** out)
    {
        if (out)
            *out = nullptr;
        return out && data;
    }
};

// UTF-8 as the wire and the engine's files use it. Code points whose low 16 bits are FFFE or
// FFFF, surrogates, overlong forms and anything above U+10FFFF do not decode.
class YxUTF8StringEncoding : public YxStringEncoding {
public:
    YxUTF8StringEncoding();
    ~YxUTF8StringEncoding() override;
    YxUTF8StringEncoding(const YxUTF8StringEncoding&) = delete;
    YxUTF8StringEncoding& operator=(const YxUTF8StringEncoding&) = delete;

    YxResult encode(const char16_t* text, int32_t count, unsigned char** out, int32_t* outLength) override;
    YxResult encode(const char16_t* text, int32_t count, YxOutputStream* stream, bool withTerminator) override;
    YxResult decode(const unsigned char* data, int32_t count, char16_t** out, int32_t* outLength, bool completeLast,
                    int32_t* consumed) override;
    int32_t getEncodedLength(const char16_t* text, int32_t count) override { return getUTF8Length(text, count); }
    int32_t getDecodedLength(const unsigned char* data, int32_t count) override
    {
        return getUTF16Length(reinterpret_cast<const char*>(data), count);
    }
    int32_t getNullCharacterSize() override { return 1; }

    // Bytes of the UTF-8 form with its terminator; -1 for null.
    static int32_t getUTF8Length(const char16_t* text, int32_t count);
    static char* UTF16ToUTF8(char*& buffer, const char16_t* text, int32_t count);
    static char* UTF16ToUTF8(const char16_t* text, int32_t count, int32_t* outLength);
    // Units of the UTF-16 form with its terminator (an upper bound); -1 for null.
    static int32_t getUTF16Length(const char* text, int32_t count);
    static char16_t* UTF8ToUTF16(const char* text, int32_t count, int32_t* outLength, bool completeLast,
                                 int32_t* consumed, YxResult* result);
    // The same without surrogate pairs: every unit is one to three bytes.
    static char* UCS2ToUTF8(const char16_t* text, int32_t count);
    static int32_t getUCS2Length(const char* text, int32_t count);
    static char16_t* UTF8ToUCS2(const char* text, int32_t count, bool completeLast, int32_t* consumed,
                                YxResult* result);

private:
    static constexpr size_t kScratchSize = 64;
    unsigned char* scratch_;
};

class YxUTF16StringEncoding : public YxStringEncoding {
public:
    explicit YxUTF16StringEncoding(bool bigEndian) : bigEndian_(bigEndian) {}
    YxResult encode(const char16_t* text, int32_t count, unsigned char** out, int32_t* outLength) override;
    using YxStringEncoding::encode;
    YxResult decode(const unsigned char* data, int32_t count, char16_t** out, int32_t* outLength, bool completeLast,
                    int32_t* consumed) override;
    int32_t getEncodedLength(const char16_t* text, int32_t count) override;
    int32_t getDecodedLength(const unsigned char* data, int32_t count) override;
    int32_t getNullCharacterSize() override { return 2; }

private:
    bool bigEndian_;
};

class YxUTF16LEStringEncoding : public YxUTF16StringEncoding {
public:
    YxUTF16LEStringEncoding() : YxUTF16StringEncoding(false) {}
};

class YxUTF16BEStringEncoding : public YxUTF16StringEncoding {
public:
    YxUTF16BEStringEncoding() : YxUTF16StringEncoding(true) {}
};

// One byte a character; "\uXXXX" in the bytes stands for the unit it spells.
class YxISO88591StringEncoding : public YxStringEncoding {
public:
    YxResult encode(const char16_t* text, int32_t count, unsigned char** out, int32_t* outLength) override;
    using YxStringEncoding::encode;
    YxResult decode(const unsigned char* data, int32_t count, char16_t** out, int32_t* outLength, bool completeLast,
                    int32_t* consumed) override;
    int32_t getEncodedLength(const char16_t* text, int32_t count) override { return getISOLength(text, count); }
    int32_t getDecodedLength(const unsigned char* data, int32_t count) override
    {
        return getUTF16Length(reinterpret_cast<const char*>(data), count);
    }
    int32_t getNullCharacterSize() override { return 1; }

    static int32_t getISOLength(const char16_t* text, int32_t count);
    static char* UTF16ToISO(const char16_t* text, int32_t count, int32_t* outLength);
    static int32_t getUTF16Length(const char* data, int32_t count);
    static char16_t* ISOToUTF16(const char* data, int32_t count, int32_t* outLength);

protected:
    virtual unsigned char toNative(char16_t unit) const
    {
        return unit < 0x100 ? static_cast<unsigned char>(unit) : '?';
    }
    virtual char16_t fromNative(unsigned char byte) const { return byte; }
};

class YxPalmLatin1StringEncoding : public YxISO88591StringEncoding {
public:
    static unsigned char utf16ToNative(char16_t unit);
    static char16_t nativeToUTF16(unsigned char byte);
    static char* UTF16ToISO(const char16_t* text, int32_t count, int32_t* outLength);
    static char16_t* ISOToUTF16(const char* data, int32_t count, int32_t* outLength);

protected:
    unsigned char toNative(char16_t unit) const override { return utf16ToNative(unit); }
    char16_t fromNative(unsigned char byte) const override { return nativeToUTF16(byte); }
};

namespace yx {

// Units of a text: count when it is not negative, else up to the terminator.
inline size_t unitCount(const char16_t* text, int32_t count)
{
    if (count >= 0)
        return static_cast<size_t>(count);
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

}  // namespace yx

namespace yx::utf8 {

// The exact conversions the wire and the strings use: every unit counts, U+0000 included.
// What the decoder refuses has no bytes: a lone surrogate and a noncharacter (U+xFFFE,
// U+xFFFF) are written as '?', so whatever is written reads back.
// Bytes that encode takes for n units of text.
size_t encodedLength(const char16_t* text, size_t units);
// Writes the bytes (no terminator) and returns their count.
size_t encodeInto(const char16_t* text, size_t units, unsigned char* out);
// Units that decode gives for exactly these bytes, or false when they are not valid UTF-8.
bool decodedLength(const unsigned char* bytes, size_t count, size_t* units);
void decodeInto(const unsigned char* bytes, size_t count, char16_t* out);
// Both in one walk, into out with room for count units (no UTF-8 gives more): false when
// the bytes are not valid UTF-8, out then holding a part of them.
bool decodeChecked(const unsigned char* bytes, size_t count, char16_t* out, size_t* units);
// Whether the text holds only what decoding can give: no lone surrogate, no noncharacter.
bool isReadable(const char16_t* text, size_t units);

}  // namespace yx::utf8
