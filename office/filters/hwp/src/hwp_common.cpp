#include "hwp/hwp_common.h"

#include <algorithm>
#include <array>

#include "langplugin/code_page_codec.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page.h"
#include "wordproc/page_furniture.h"
#include "wordproc/text_proc.h"

namespace hwp {

namespace {

constexpr char16_t kSq = CHwpCommon::kInvalidHangul;

// A cell of the double-byte national set (rows and cells from 1), through the code page
// that carries it; `blank` for a cell the set leaves unassigned.
char16_t NationalCell(int row, int cell, char16_t blank = CHwpCommon::kNoCharacter)
{
    const langplugin::CodePageCodec* codec = langplugin::CodePageCodec::For(langplugin::CodePage::Cp949);
    if (codec == nullptr || row < 1 || row > 94 || cell < 1 || cell > 94) {
        return blank;
    }
    const uint8_t bytes[2] = {static_cast<uint8_t>(0xA0 + row), static_cast<uint8_t>(0xA0 + cell)};
    size_t length = 0;
    const uint16_t unit = codec->DecodeOne(bytes, 2, &length);
    return length == 2 ? unit : blank;
}

// The compatibility jamo shared by six code windows of the combination area.
constexpr std::array<char16_t, 96> kJamo = [] {
    std::array<char16_t, 96> t{};
    for (char16_t& c : t) {
        c = kSq;
    }
    for (int i = 0; i < 30; ++i) {
        t[i] = static_cast<char16_t>(0x3131 + i);
    }
    const struct {
        int at;
        char16_t first;
        int count;
    } kRuns[] = {{30, 0x3172, 2}, {32, 0x3176, 1}, {33, 0x317A, 1}, {34, 0x317C, 3}, {37, 0x3185, 1}, {38, 0x3178, 1},
                 {39, 0x317F, 1}, {40, 0x3181, 1}, {41, 0x316D, 1}, {45, 0x3165, 2}, {48, 0x3167, 2}, {53, 0x3169, 1},
                 {55, 0x316A, 1}, {60, 0x316B, 1}, {64, 0x316C, 1}, {69, 0x316E, 2}, {72, 0x3170, 1}, {75, 0x3171, 1},
                 {78, 0x3174, 2}, {84, 0x3177, 1}, {87, 0x3179, 1}, {88, 0x317B, 1}};
    for (const auto& run : kRuns) {
        for (int i = 0; i < run.count; ++i) {
            t[run.at + i] = static_cast<char16_t>(run.first + i);
        }
    }
    return t;
}();

// The final consonants alone, by final code.
constexpr std::array<char16_t, 32> kFinals = [] {
    std::array<char16_t, 32> t{};
    t[0] = 0x316D;
    t[1] = 0x3164;
    for (int i = 2; i <= 8; ++i) {
        t[i] = static_cast<char16_t>(0x3131 + i - 2);
    }
    for (int i = 9; i <= 17; ++i) {
        t[i] = static_cast<char16_t>(0x3139 + i - 9);
    }
    t[18] = 0x3178;
    t[19] = 0x3142;
    for (int i = 20; i <= 24; ++i) {
        t[i] = static_cast<char16_t>(0x3144 + i - 20);
    }
    for (int i = 25; i <= 29; ++i) {
        t[i] = static_cast<char16_t>(0x314A + i - 25);
    }
    t[30] = 0x317F;
    t[31] = 0x3181;
    return t;
}();

struct Single {
    uint16_t code;
    char16_t unit;
};
// Vowels alone, initials alone and the other single jamo of the combination area.
constexpr Single kSingleJamo[] = {
    {0x8041, 0x3172}, {0x8461, 0x314F}, {0x8481, 0x3150}, {0x84A1, 0x3151}, {0x84C1, 0x3152}, {0x84E1, 0x3153},
    {0x8541, 0x3154}, {0x8561, 0x3155}, {0x8581, 0x3156}, {0x85A1, 0x3157}, {0x85C1, 0x3158}, {0x85E1, 0x3159},
    {0x8621, 0x3189}, {0x8641, 0x315A}, {0x8661, 0x315B}, {0x8681, 0x315C}, {0x86A1, 0x315D}, {0x86C1, 0x315E},
    {0x86E1, 0x315F}, {0x8701, 0x318A}, {0x8721, 0x318C}, {0x8741, 0x3160}, {0x8761, 0x3161}, {0x8781, 0x3162},
    {0x87A1, 0x3163}, {0x87C1, 0x318D}, {0x87E1, 0x318E}, {0x8841, 0x3131}, {0x8C0E, 0x3180}, {0x8C14, 0x3182},
    {0x8C15, 0x3183}, {0x8C41, 0x3132}, {0x9000, 0x3184}, {0x9005, 0x3186}, {0x9041, 0x3134}, {0x9400, 0x318B},
    {0x9441, 0x3137}, {0x9841, 0x3138}, {0x9C41, 0x3139}, {0xA002, 0x3177}, {0xA005, 0x3179}, {0xA006, 0x317B},
    {0xA01C, 0x3180}, {0xA041, 0x3141}, {0xA402, 0x3182}, {0xA403, 0x3183}, {0xA40E, 0x3184}, {0xA413, 0x3186},
    {0xA441, 0x3142}, {0xA841, 0x3143}, {0xAC41, 0x3145}, {0xB041, 0x3146}, {0xB441, 0x3147}, {0xB841, 0x3148},
    {0xBC41, 0x3149}, {0xC041, 0x314A}, {0xC441, 0x314B}, {0xC841, 0x314C}, {0xCC41, 0x314D}, {0xD041, 0x314E},
    {0xD3C5, 0xD55C}, {0xD441, 0x3173}, {0xD841, 0x3144}, {0xDC41, 0x3176}, {0xE041, 0x3178}, {0xE441, 0x317A},
    {0xE841, 0x317C}, {0xEC41, 0x317D}, {0xF041, 0x317E}, {0xF441, 0x317F}, {0xF841, 0x3181}, {0xFC41, 0x3185}};

// Symbols taken one by one.
constexpr Single kSingleSymbols[] = {
    {0x0081, 0x201C}, {0x0082, 0x201D}, {0x0083, 0x2018}, {0x0084, 0x2019}, {0x0085, 0x00B7}, {0x0086, 0x201E},
    {0x0087, 0x201C}, {0x21F7, 0x2191}, {0x21F9, 0x2193}, {0x2585, 0x261E}, {0x25C8, 0x25CF}, {0x37C0, 0xD55C},
    {0x37C1, 0xAE00}, {0x37C2, 0xACFC}, {0x37C3, 0xCEF4}, {0x37C4, 0xD4E8}, {0x37C5, 0xD130}, {0x37C6, 0xD55C},
    {0x37C7, 0xD55C}, {0x37C8, 0xD55C}, {0x3C17, 0xD55C}, {0x3C18, 0xAE00}, {0x3C19, 0x3441}, {0x3C1A, 0x321C},
    {0x3C1B, 0xD55C}, {0x3C1C, 0xAE00}, {0x3C1D, 0xACFC}, {0x3C1E, 0xCEF4}, {0x3C1F, 0xD4E8}, {0x3C20, 0xD130}};

// Codes of one range that map by a fixed offset (modulo 2^16).
struct Offset {
    uint16_t first, last;
    int32_t add;
};
constexpr Offset kOffsets[] = {{0x1F01, 0x1F53, 0x1140},  {0x1F61, 0x1FB6, 0x1140},  {0x1FC0, 0x1FC2, 0x1041},
                               {0x34C1, 0x351E, -0x35C0}, {0x3521, 0x357E, -0x03F0}, {0x3581, 0x358A, -0x1411},
                               {0x3590, 0x3599, -0x1430}, {0x36B1, 0x36CC, -0x0451}, {0x36CD, 0x36E6, -0x11FD},
                               {0x36E7, 0x36F5, -0x1287}, {0x3711, 0x372C, -0x0511}, {0x372D, 0x3746, -0x1291},
                               {0x3747, 0x3755, -0x12D3}};

// Ranges taken in order from cells of one row of the national set.
struct Cells {
    uint16_t first, last;
    int row, cell;
    char16_t blank;
};
constexpr Cells kCells[] = {{0x35E1, 0x3624, 6, 1, CHwpCommon::kNoCharacter},
                            {0x3641, 0x368F, 7, 1, CHwpCommon::kNoCharacter},
                            {0x36A1, 0x36AF, 8, 1, u' '},
                            {0x3701, 0x3710, 9, 1, CHwpCommon::kNoCharacter},
                            {0x3761, 0x3781, 12, 1, CHwpCommon::kNoCharacter},
                            {0x3791, 0x37B1, 12, 49, CHwpCommon::kNoCharacter}};

constexpr char16_t kSuperiors[] = {0x00B9, 0x00B2, 0x00B3, 0x2074, 0x207F, 0x2081, 0x2082, 0x2083, 0x2084};
constexpr char16_t kFractions[] = {0x00BD, 0x2153, 0x2154, 0x00BC, 0x00BE, 0x215B, 0x215C, 0x215D, 0x215E};
// The outline and filled shapes of the seven groups of nine.
constexpr char16_t kShapes[7][2] = {{0x25A1, 0x25A0}, {0x25CB, 0x25CF}, {0x25C7, 0x25C6}, {0x25B3, 0x25B2},
                                    {0x25BD, 0x25BC}, {0x25C1, 0x25C0}, {0x25B7, 0x25B6}};

char16_t Greek(uint32_t index, char16_t alpha)
{
    // Twenty-four letters: the final sigma's place is passed over.
    return static_cast<char16_t>(alpha + index + (index >= 17 ? 1 : 0));
}

char16_t Syllable(uint32_t code)
{
    static constexpr int8_t kMedial[29] = {0,  1,  2,  3,  4,  -1, -1, 5,  6,  7,  8,  9,  10, -1, -1,
                                           11, 12, 13, 14, 15, 16, -1, -1, 17, 18, 19, 20, -1, -1};
    static constexpr int8_t kFinal[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                          16, -1, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, -1, -1, -1};
    const uint32_t k = (code - 0x8861) / 0x400;
    const uint32_t d = code - (0x8861 + 0x400 * k);
    const int medial = kMedial[d / 32];
    const int final = kFinal[d % 32];
    if (medial < 0 || final < 0) {
        return kSq;
    }
    return static_cast<char16_t>(0xAC00 + k * 588 + medial * 28 + final);
}

char16_t CombinationArea(uint32_t code)
{
    if (code >= 0x8861 && code <= 0xD3BD) {
        const uint32_t k = (code - 0x8861) / 0x400;
        if (code - 0x400 * k <= 0x8BBD) {
            return Syllable(code);
        }
    }
    const struct {
        uint16_t first;
        uint16_t count;
        uint16_t at;
    } kWindows[] = {{0x8000, 32, 0}, {0x8400, 32, 32}, {0x8800, 32, 64},
                    {0x940E, 18, 0}, {0x9800, 32, 18}, {0x9C00, 32, 50}};
    for (const auto& w : kWindows) {
        if (code >= w.first && code < w.first + w.count) {
            return kJamo[w.at + code - w.first];
        }
    }
    if (code >= 0x8440 && code < 0x8460) {
        return kFinals[code - 0x8440];
    }
    const auto* found = std::find_if(std::begin(kSingleJamo), std::end(kSingleJamo),
                                     [code](const Single& s) { return s.code == code; });
    return found != std::end(kSingleJamo) ? found->unit : CHwpCommon::kNoCharacter;
}

// Row 1 from its second cell, two blanks, then row 2's first 70 cells.
char16_t FirstRows(uint32_t index)
{
    if (index < 93) {
        return NationalCell(1, static_cast<int>(index) + 2);
    }
    if (index < 95) {
        return u' ';
    }
    return NationalCell(2, static_cast<int>(index - 95) + 1);
}

}  // namespace

uint16_t CHwpCommon::GetWORD(const uint8_t* data, size_t at)
{
    return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

int16_t CHwpCommon::GetShort(const uint8_t* data, size_t at) { return static_cast<int16_t>(GetWORD(data, at)); }

uint32_t CHwpCommon::GetDWORD(const uint8_t* data, size_t at)
{
    return GetWORD(data, at) | static_cast<uint32_t>(GetWORD(data, at + 2)) << 16;
}

int32_t CHwpCommon::GetInt(const uint8_t* data, size_t at) { return static_cast<int32_t>(GetDWORD(data, at)); }

int32_t CHwpCommon::HUNIT2TWIP(int64_t value)
{
    // value x 1440 / 1800 = value x 4 / 5.
    const int64_t twips = value >= 0 ? (value * 4 + 2) / 5 : -((-value * 4 + 2) / 5);
    return static_cast<int32_t>(std::clamp<int64_t>(twips, INT32_MIN, INT32_MAX));
}

int32_t CHwpCommon::GetHwpColor(uint8_t shade, uint8_t index)
{
    static constexpr uint8_t kPalette[8][3] = {{0, 0, 0},   {0, 0, 255},   {0, 128, 0},   {0, 255, 255},
                                               {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    if (shade == 0) {
        return -1;
    }
    const uint8_t* rgb = kPalette[index <= 7 ? index : 0];
    const int lighten = 100 - std::min<int>(shade, 100);
    uint32_t colour = 0;
    for (int i = 0; i < 3; ++i) {
        const int c = rgb[i];
        const int value = c + ((255 - c) * lighten * 2 + 100) / 200;
        colour |= static_cast<uint32_t>(value & 0xFF) << (8 * i);
    }
    return static_cast<int32_t>(colour);
}

char16_t CHwpCommon::hchar2uchar(uint32_t code)
{
    if (code <= 0x7E || (code >= 0xA0 && code <= 0x1FF)) {
        return static_cast<char16_t>(code);
    }
    if (code >= 0x8000 && code <= 0xFFFF) {
        return CombinationArea(code);
    }
    if (code > 0xFFFF) {
        return kNoCharacter;
    }
    for (const Single& s : kSingleSymbols) {
        if (s.code == code) {
            return s.unit;
        }
    }
    for (const Offset& o : kOffsets) {
        if (code >= o.first && code <= o.last) {
            return static_cast<char16_t>(static_cast<int32_t>(code) + o.add);
        }
    }
    for (const Cells& c : kCells) {
        if (code >= c.first && code <= c.last) {
            return NationalCell(c.row, c.cell + static_cast<int>(code - c.first), c.blank);
        }
    }
    if (code >= 0x2F00 && code <= 0x2F68 && (code & 0xF) <= 8) {
        return kShapes[(code - 0x2F00) >> 4][(code & 0xF) >= 6 ? 1 : 0];
    }
    if (code >= 0x3402 && code <= 0x34A6) {
        return FirstRows(code - 0x3402);
    }
    if (code >= 0x35A1 && code <= 0x35B8) {
        return Greek(code - 0x35A1, 0x0391);
    }
    if (code >= 0x35C1 && code <= 0x35D8) {
        return Greek(code - 0x35C1, 0x03B1);
    }
    if (code >= 0x36F6 && code <= 0x36FE) {
        return kFractions[code - 0x36F6];
    }
    if (code >= 0x3756 && code <= 0x375E) {
        return kSuperiors[code - 0x3756];
    }
    if (code >= 0x4000 && code <= 0x5317) {
        // Rows 74 to 125 counted from the lead byte 0x81: the set's rows 42 to 93.
        const uint32_t index = code - 0x4000;
        return NationalCell(42 + static_cast<int>(index / 94), 1 + static_cast<int>(index % 94));
    }
    return kNoCharacter;
}

char16_t CHwpCommon::GetHchar(const uint8_t* data, size_t at) { return hchar2kschar(GetWORD(data, at)); }

std::u16string CHwpCommon::GetHchars(const uint8_t* data, size_t at, size_t count)
{
    std::u16string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        out.push_back(GetHchar(data, at + 2 * i));
    }
    return out;
}

std::u16string CHwpCommon::GetKchars(const uint8_t* data, size_t start, size_t most)
{
    constexpr size_t kMostUnits = 256;
    std::u16string out;
    size_t i = 0;
    while (i < most && data[start + i] != 0 && out.size() < kMostUnits) {
        const uint8_t byte = data[start + i];
        if (byte > 0x80 && i + 1 < most && data[start + i + 1] != 0) {
            out.push_back(hchar2kschar(static_cast<uint16_t>(byte << 8 | data[start + i + 1])));
            i += 2;
        } else {
            out.push_back(byte);
            ++i;
        }
    }
    return out;
}

int CHwpHeaderFooter::setHeaderFooter(FennikDoc& doc, CPage* page) const
{
    if (page == nullptr) {
        return 0;
    }
    if (CTextProc::furnishPage(&doc, page, true) == 0) {
        return -1;
    }
    const bool odd = page->m_nPageNum % 2 != 0;
    const CPageFurniture::Place place = odd ? CPageFurniture::kOddPage : CPageFurniture::kEvenPage;
    return doc.pageFurniture.frameAt(page->m_nFurniture, true, place) != nullptr ||
                   doc.pageFurniture.frameAt(page->m_nFurniture, false, place) != nullptr
               ? 1
               : 0;
}

}  // namespace hwp
