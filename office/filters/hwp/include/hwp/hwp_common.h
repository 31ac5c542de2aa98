// CHwpCommon: what both HWP readers share: little-endian fields read byte by byte, HWP
// units and palette colours in the engine's terms, and the HWP 3.0 character code (hchar)
// and its byte strings (kchar strings) in UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CPage;
class FennikDoc;

namespace hwp {

class CHwpCommon {
public:
    // The field at `at`; the caller keeps `at` + the field's width within the buffer.
    static uint16_t GetWORD(const uint8_t* data, size_t at);
    static int16_t GetShort(const uint8_t* data, size_t at);
    static uint32_t GetDWORD(const uint8_t* data, size_t at);
    static int32_t GetInt(const uint8_t* data, size_t at);

    // A length of 1/1800 inch in twips, to the nearest, halves away from zero.
    static int32_t HUNIT2TWIP(int64_t value);
    // The palette colour `index` (above 7 black) lightened towards white by the shade
    // percentage, red in the low byte; -1 (none) for a shade of 0.
    static int32_t GetHwpColor(uint8_t shade, uint8_t index);

    // The UTF-16 unit of an hchar: U+25A1 for an invalid Hangul or jamo code, U+3441 for a
    // code without a character.
    static char16_t hchar2uchar(uint32_t code);
    static char16_t hchar2kschar(uint16_t code) { return hchar2uchar(code); }
    // The hchar stored little-endian at `at`, and `count` of them in a row.
    static char16_t GetHchar(const uint8_t* data, size_t at);
    static std::u16string GetHchars(const uint8_t* data, size_t at, size_t count);
    // The kchar string from `start`, at most `most` bytes of it, ended by a 0 byte; at most
    // 256 units.
    static std::u16string GetKchars(const uint8_t* data, size_t start, size_t most);

    static constexpr char16_t kInvalidHangul = 0x25A1, kNoCharacter = 0x3441;
};

// Which header and footer variants a document declared so far (OR of 1 even pages, 2 odd
// pages; 0 one for every page), and a new page given the frames its furniture set shows.
// The pages are the layout's: it gives each later page the set of the section it is in.
class CHwpHeaderFooter {
public:
    void declare(bool header, uint8_t placement)
    {
        (header ? headerKinds : footerKinds) |= static_cast<uint8_t>(placement & 3);
    }
    // The page takes the header and footer frames of its set: 1 when it shows one, 0 when it
    // shows none, -1 when memory failed.
    int setHeaderFooter(FennikDoc& doc, CPage* page) const;

    uint8_t headerKinds = 0, footerKinds = 0;
};

}  // namespace hwp
