// The CCITT fax codings of TIFF: modified Huffman runs (ITU-T T.4 code tables), T.4
// one-dimensional rows with end-of-line codes, and T.6 two-dimensional rows.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tiff_decoders.h"

namespace tiff_detail {

namespace {

struct RunCode {
    const char* bits;
    int run;
};

// Terminating codes 0 … 63, then make-up codes 64 … 1728, of each colour.
const RunCode kWhite[] = {
    {"00110101", 0},     {"000111", 1},       {"0111", 2},         {"1000", 3},         {"1011", 4},
    {"1100", 5},         {"1110", 6},         {"1111", 7},         {"10011", 8},        {"10100", 9},
    {"00111", 10},       {"01000", 11},       {"001000", 12},      {"000011", 13},      {"110100", 14},
    {"110101", 15},      {"101010", 16},      {"101011", 17},      {"0100111", 18},     {"0001100", 19},
    {"0001000", 20},     {"0010111", 21},     {"0000011", 22},     {"0000100", 23},     {"0101000", 24},
    {"0101011", 25},     {"0010011", 26},     {"0100100", 27},     {"0011000", 28},     {"00000010", 29},
    {"00000011", 30},    {"00011010", 31},    {"00011011", 32},    {"00010010", 33},    {"00010011", 34},
    {"00010100", 35},    {"00010101", 36},    {"00010110", 37},    {"00010111", 38},    {"00101000", 39},
    {"00101001", 40},    {"00101010", 41},    {"00101011", 42},    {"00101100", 43},    {"00101101", 44},
    {"00000100", 45},    {"00000101", 46},    {"00001010", 47},    {"00001011", 48},    {"01010010", 49},
    {"01010011", 50},    {"01010100", 51},    {"01010101", 52},    {"00100100", 53},    {"00100101", 54},
    {"01011000", 55},    {"01011001", 56},    {"01011010", 57},    {"01011011", 58},    {"01001010", 59},
    {"01001011", 60},    {"00110010", 61},    {"00110011", 62},    {"00110100", 63},    {"11011", 64},
    {"10010", 128},      {"010111", 192},     {"0110111", 256},    {"00110110", 320},   {"00110111", 384},
    {"01100100", 448},   {"01100101", 512},   {"01101000", 576},   {"01100111", 640},   {"011001100", 704},
    {"011001101", 768},  {"011010010", 832},  {"011010011", 896},  {"011010100", 960},  {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280}, {"011011010", 1344},
    {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536}, {"010011010", 1600}, {"011000", 1664},
    {"010011011", 1728},
};
const RunCode kBlack[] = {
    {"0000110111", 0},
    {"010", 1},
    {"11", 2},
    {"10", 3},
    {"011", 4},
    {"0011", 5},
    {"0010", 6},
    {"00011", 7},
    {"000101", 8},
    {"000100", 9},
    {"0000100", 10},
    {"0000101", 11},
    {"0000111", 12},
    {"00000100", 13},
    {"00000111", 14},
    {"000011000", 15},
    {"0000010111", 16},
    {"0000011000", 17},
    {"0000001000", 18},
    {"00001100111", 19},
    {"00001101000", 20},
    {"00001101100", 21},
    {"00000110111", 22},
    {"00000101000", 23},
    {"00000010111", 24},
    {"00000011000", 25},
    {"000011001010", 26},
    {"000011001011", 27},
    {"000011001100", 28},
    {"000011001101", 29},
    {"000001101000", 30},
    {"000001101001", 31},
    {"000001101010", 32},
    {"000001101011", 33},
    {"000011010010", 34},
    {"000011010011", 35},
    {"000011010100", 36},
    {"000011010101", 37},
    {"000011010110", 38},
    {"000011010111", 39},
    {"000001101100", 40},
    {"000001101101", 41},
    {"000011011010", 42},
    {"000011011011", 43},
    {"000001010100", 44},
    {"000001010101", 45},
    {"000001010110", 46},
    {"000001010111", 47},
    {"000001100100", 48},
    {"000001100101", 49},
    {"000001010010", 50},
    {"000001010011", 51},
    {"000000100100", 52},
    {"000000110111", 53},
    {"000000111000", 54},
    {"000000100111", 55},
    {"000000101000", 56},
    {"000001011000", 57},
    {"000001011001", 58},
    {"000000101011", 59},
    {"000000101100", 60},
    {"000001011010", 61},
    {"000001100110", 62},
    {"000001100111", 63},
    {"0000001111", 64},
    {"000011001000", 128},
    {"000011001001", 192},
    {"000001011011", 256},
    {"000000110011", 320},
    {"000000110100", 384},
    {"000000110101", 448},
    {"0000001101100", 512},
    {"0000001101101", 576},
    {"0000001001010", 640},
    {"0000001001011", 704},
    {"0000001001100", 768},
    {"0000001001101", 832},
    {"0000001110010", 896},
    {"0000001110011", 960},
    {"0000001110100", 1024},
    {"0000001110101", 1088},
    {"0000001110110", 1152},
    {"0000001110111", 1216},
    {"0000001010010", 1280},
    {"0000001010011", 1344},
    {"0000001010100", 1408},
    {"0000001010101", 1472},
    {"0000001011010", 1536},
    {"0000001011011", 1600},
    {"0000001100100", 1664},
    {"0000001100101", 1728},
};
// Make-up codes 1792 … 2560, shared by both colours.
const RunCode kExtended[] = {
    {"00000001000", 1792},  {"00000001100", 1856},  {"00000001101", 1920},  {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560},
};

// One colour's codes as (length << 16 | value) keys, sorted for lookup.
struct CodeTable {
    std::vector<std::pair<uint32_t, int>> entries;
    template <size_t N>
    explicit CodeTable(const RunCode (&codes)[N])
    {
        for (const RunCode& c : codes) {
            Add(c);
        }
        for (const RunCode& c : kExtended) {
            Add(c);
        }
        std::sort(entries.begin(), entries.end());
    }
    void Add(const RunCode& c)
    {
        uint32_t value = 0;
        uint32_t len = 0;
        for (const char* p = c.bits; *p != 0; ++p, ++len) {
            value = (value << 1) | static_cast<uint32_t>(*p - '0');
        }
        entries.emplace_back((len << 16) | value, c.run);
    }
    int Find(uint32_t len, uint32_t value) const
    {
        auto it = std::lower_bound(entries.begin(), entries.end(), std::make_pair((len << 16) | value, -1));
        return it != entries.end() && it->first == ((len << 16) | value) ? it->second : -1;
    }
};

constexpr int kEndOfLine = -2;
constexpr int kBadCode = -1;

// One code of a colour: a run length, an end-of-line code (eleven or more zero bits and a
// one), or a bad code.
int RunCodeOf(TiffDecoders& d, bool white)
{
    static const CodeTable whiteTable(kWhite);
    static const CodeTable blackTable(kBlack);
    const CodeTable& table = white ? whiteTable : blackTable;
    uint32_t value = 0;
    for (uint32_t len = 1; len <= 13; ++len) {
        int bit = d.ReadBit();
        if (bit < 0) {
            return kBadCode;
        }
        value = (value << 1) | static_cast<uint32_t>(bit);
        if (value == 0 && len >= 11) {
            while ((bit = d.ReadBit()) == 0) {
            }
            return bit == 1 ? kEndOfLine : kBadCode;
        }
        int run = table.Find(len, value);
        if (run >= 0) {
            return run;
        }
    }
    return kBadCode;
}

// A whole run of one colour: make-up codes and the terminating one.
int FullRun(TiffDecoders& d, bool white)
{
    int total = 0;
    for (;;) {
        int run = RunCodeOf(d, white);
        if (run < 0) {
            return run;
        }
        total += run;
        if (run < 64) {
            return total;
        }
    }
}

void FillWhite(uint8_t* out, int32_t from, int32_t to)
{
    for (int32_t x = from; x < to; ++x) {
        out[x >> 3] = static_cast<uint8_t>(out[x >> 3] | (0x80 >> (x & 7)));
    }
}

bool OneDimensionalRow(TiffDecoders& d, uint8_t* out, int32_t width, bool endOfLines)
{
    int32_t x = 0;
    bool white = true;
    while (x < width) {
        int run = FullRun(d, white);
        if (run == kEndOfLine) {
            if (!endOfLines) {
                return false;
            }
            if (x == 0 && white) {
                continue;  // the end-of-line code that leads the row
            }
            return true;  // a row ended early by the next end-of-line code
        }
        if (run < 0 || run > width - x) {
            return false;
        }
        if (white) {
            FillWhite(out, x, x + run);
        }
        x += run;
        white = !white;
    }
    return true;
}

enum Mode { kPass, kHorizontal, kVertical, kEnd, kBad };

Mode ReadMode(TiffDecoders& d, int* offset)
{
    int zeros = 0;
    int bit;
    while ((bit = d.ReadBit()) == 0) {
        if (++zeros == 7) {
            return kEnd;  // an end of line or of the block
        }
    }
    if (bit < 0) {
        return kEnd;
    }
    switch (zeros) {
        case 0: *offset = 0; return kVertical;
        case 1:
        case 4:
        case 5: {
            int next = d.ReadBit();
            if (next < 0) {
                return kBad;
            }
            int size = zeros == 1 ? 1 : zeros == 4 ? 2 : 3;
            *offset = next == 1 ? size : -size;
            return kVertical;
        }
        case 2: return kHorizontal;
        case 3: return kPass;
        default: return kBad;  // the extension codes
    }
}

bool TwoDimensionalRow(TiffDecoders& d, uint8_t* out, int32_t width)
{
    const int32_t* ref = d.reference;
    int32_t* cur = d.coding;
    int count = 0;
    const int most = width + 2;
    int32_t a0 = -1;
    bool white = true;
    int bi = 0;
    auto push = [&](int32_t v) {
        if (count < most) {
            cur[count++] = v;
            return true;
        }
        return false;
    };
    while (a0 < width) {
        // b1: the first changing element of the reference line right of a0 of the colour
        // opposite to a0's (even entries change to black, odd ones to white).
        int32_t start = std::max<int32_t>(a0, 0);
        while (ref[bi] <= a0 && ref[bi] < width) {
            ++bi;  // a0 only moves right, so the scan never goes back
        }
        int i = bi;
        if (((i & 1) == 0) != white && ref[i] < width) {
            ++i;
        }
        int32_t b1 = ref[i];
        int32_t b2 = ref[i] < width ? ref[i + 1] : width;
        int offset = 0;
        switch (ReadMode(d, &offset)) {
            case kPass:
                if (white) {
                    FillWhite(out, start, b2);
                }
                a0 = b2;
                break;
            case kHorizontal: {
                int r1 = FullRun(d, white);
                int r2 = FullRun(d, !white);
                if (r1 < 0 || r2 < 0 || r1 > width - start || r2 > width - start - r1) {
                    return false;
                }
                int32_t a1 = start + r1;
                int32_t a2 = a1 + r2;
                FillWhite(out, white ? start : a1, white ? a1 : a2);
                if (!push(a1) || !push(a2)) {
                    return false;
                }
                a0 = a2;
                break;
            }
            case kVertical: {
                int32_t a1 = b1 + offset;
                if (a1 < start || a1 > width) {
                    return false;
                }
                if (white) {
                    FillWhite(out, start, a1);
                }
                if (!push(a1)) {
                    return false;
                }
                a0 = a1;
                white = !white;
                break;
            }
            case kEnd:
            case kBad: return false;
        }
    }
    if (a0 != width) {
        return false;
    }
    // The coding line becomes the reference of the next row.
    std::memcpy(d.reference, cur, sizeof(int32_t) * static_cast<size_t>(count));
    d.reference[count] = width;
    d.reference[count + 1] = width;
    return true;
}

}  // namespace

bool DecodeFax(TiffDecoders& d, uint8_t* out, int32_t width, int compression)
{
    std::memset(out, 0, static_cast<size_t>((width + 7) / 8));
    switch (compression) {
        case 2: d.AlignToByte(); return OneDimensionalRow(d, out, width, false);
        case 3: return OneDimensionalRow(d, out, width, true);
        case 4: return d.reference != nullptr && TwoDimensionalRow(d, out, width);
        default: return false;
    }
}

}  // namespace tiff_detail
