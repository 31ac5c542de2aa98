// The converters' coding rules over the published mapping tables, which are read from the
// C library's iconv as they are needed: a code page's bytes when it is first used, its
// pairs when it first decodes one, a character's code when that character is first
// encoded. Counting (a null output) and converting are the same walk, so a length asked
// first always matches the conversion.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace langplugin {

enum class CodePage { Cp949, Gb2312, Big5, Armscii8, Iso8859_2, Latin1, Iso8859_8 };

class CodePageCodec {
public:
    // The codec of a code page, built on first use; null when iconv lacks the code page or
    // would not open it either way.
    static const CodePageCodec* For(CodePage page);

    // Decodes `n` bytes into at most `capacity` units (counting only when `out` is null);
    // returns the units, and in *used the bytes consumed.
    size_t Decode(const uint8_t* in, size_t n, uint16_t* out, size_t capacity, size_t* used = nullptr) const;
    // Encodes `n` units into at most `capacity` bytes (counting only when `out` is null);
    // a character's bytes are written whole or not at all.
    size_t Encode(const uint16_t* in, size_t n, uint8_t* out, size_t capacity, size_t* used = nullptr) const;

    // One character: the unit of the pair or byte at `in` (n >= 1), and its byte count.
    uint16_t DecodeOne(const uint8_t* in, size_t n, size_t* length) const;
    // One character's code: up to 0xFF one byte, else lead << 8 | trail.
    uint16_t EncodeOne(uint16_t unit) const;

    struct Rules;
    explicit CodePageCodec(const Rules& rules);
    ~CodePageCodec();

private:
    class Encoder;
    class Decoder;

    // Whether both of iconv's descriptors opened: a codec without them is never handed out.
    bool Opened() const;

    // The pairs, read from iconv on first use; null for a single-byte page.
    const uint16_t* Pairs() const;
    // A character's code, read from iconv the first time it is asked; 0 when unmapped.
    uint16_t CodeOf(uint16_t unit) const;

    const Rules& rules_;
    uint16_t singles_[256];
    mutable std::once_flag pairsRead_;
    mutable std::unique_ptr<uint16_t[]> pairs_;  // [lead - 0x80][trail - 0x40], kNoUnit when unmapped
    // By unit: 0 when unmapped, kNotAsked before iconv was asked (no page's code is FF FF).
    std::unique_ptr<std::atomic<uint16_t>[]> codes_;
    std::unique_ptr<Encoder> encoder_;  // iconv's, one caller at a time
    // iconv's, opened with the codec: for its bytes, then its pairs once.
    std::unique_ptr<Decoder> decoder_;
};

constexpr uint16_t kNoUnit = 0xFFFF;  // a noncharacter: never a mapping's result

}  // namespace langplugin
