// The decompressor of one compressed block: 16-byte groups rebuilt from literal 16-bit
// values, copies of earlier 16-bit values at a distance, and copies combined with an XOR
// difference from a fixed table. The block comes from flash, so every stream read and
// every copy is checked against the block and the output before it is followed.
#include "core/HalvoPakroB.h"

#include "base/debug.h"
#include "base/le_bytes.h"

#include <cstring>

uint32_t MAX_BYTE;
uint32_t g_halvo_read_byte;

const uint16_t diffTable_small[256] = {
    0x0001, 0x0003, 0x0100, 0x0002, 0x0008, 0x0007, 0x0006, 0x0300, 0x0010, 0x0004, 0x0200, 0x0009, 0x0040, 0x0018,
    0x0005, 0x0020, 0x000C, 0x000E, 0x000F, 0x000A, 0x00C0, 0x0800, 0x0700, 0x0400, 0x000B, 0x0030, 0x0011, 0x0080,
    0x0600, 0x000D, 0x0012, 0x001C, 0x0500, 0x001B, 0x001E, 0x0014, 0x001A, 0x0028, 0x0038, 0x1000, 0x001F, 0x0019,
    0x0016, 0x0060, 0x2000, 0x0013, 0x001D, 0x0024, 0x0017, 0x0015, 0x0F00, 0x003C, 0x0C00, 0x1800, 0x0048, 0x0021,
    0x0034, 0x0E00, 0x002C, 0x0070, 0x0A00, 0x0036, 0x003F, 0x0D00, 0x003E, 0x3000, 0x0900, 0x0078, 0x0022, 0x0050,
    0x003A, 0x0041, 0x0033, 0x0026, 0x002A, 0x00A0, 0x0023, 0x0029, 0x0088, 0x0044, 0x003D, 0x00E0, 0x0032, 0x002E,
    0x0039, 0x0031, 0x002D, 0x00F0, 0x0B00, 0x003B, 0x0058, 0x4000, 0x0037, 0x0035, 0x0068, 0x007C, 0x002F, 0x0027,
    0x0064, 0x0090, 0x0074, 0x006C, 0x1100, 0x00FF, 0x0025, 0xF000, 0x1F00, 0x0042, 0x007F, 0x002B, 0x0054, 0x1C00,
    0x004C, 0x0043, 0x6000, 0x005C, 0x007E, 0x00E8, 0x00F8, 0xE000, 0x1E00, 0x0061, 0x007A, 0x004E, 0x00C8, 0x8000,
    0x1D00, 0x00D0, 0x0072, 0x0049, 0x1600, 0x1A00, 0x0046, 0x7000, 0x0076, 0x1200, 0x1400, 0x00FC, 0x1700, 0x006E,
    0x00FE, 0x1300, 0x0062, 0x0066, 0xC000, 0x0063, 0x0055, 0x0047, 0x006A, 0x0052, 0x00D8, 0x0073, 0x004A, 0x005A,
    0x00B0, 0x0045, 0x005E, 0x0079, 0x3800, 0x00F4, 0x1500, 0x1B00, 0x0071, 0x00C1, 0x00E4, 0x0056, 0x007D, 0x0081,
    0x0077, 0x00CC, 0x5000, 0x0082, 0x0067, 0xFF00, 0x0069, 0x0098, 0x00C3, 0x1900, 0x0065, 0x007B, 0x00EC, 0x0059,
    0x00FA, 0x0075, 0x006F, 0x3100, 0x3300, 0x004F, 0x00B8, 0x006D, 0x004D, 0x0051, 0x00DC, 0x00C4, 0x2100, 0x00A8,
    0x00EE, 0x00F6, 0x00D4, 0x00F2, 0x00E2, 0x005F, 0x00C6, 0x00E6, 0x00A4, 0x00EA, 0x0053, 0x006B, 0x00C2, 0x00B4,
    0x00DA, 0x00DE, 0x0084, 0x00AC, 0x009C, 0x005D, 0x00D2, 0x00D6, 0x00CE, 0x008C, 0x00BC, 0x00CA, 0x005B, 0x0094,
    0x0057, 0x004B, 0x008E, 0x00B6, 0x00A2, 0x00A6, 0x00BA, 0x00AA, 0x00BE, 0x00B2, 0x00FD, 0x00AE, 0x00FB, 0x009A,
    0x009E, 0x00F1, 0x0086, 0x008A, 0x00F5, 0x00F3, 0x00F9, 0x0096, 0x00F7, 0x7F00, 0x0092, 0x5F00, 0x00E1, 0x00EF,
    0x00E7, 0x00E3, 0x00E9, 0x2A00,
};

namespace {

constexpr uint32_t kGroupBytes = 16, kGroupHalfwords = 8;
constexpr uint32_t kInitialDistance = 2;

// One block being decompressed. The first fault is reported once and ends the block.
class BlockDecoder {
public:
    BlockDecoder(const uint8_t* src, uint32_t srcSize, uint32_t byteStream, uint32_t literalStream, uint8_t* dst)
        : src_(src),
          bitPos_(PAKROB_BLOCK_HEADER_SIZE),
          bitEnd_(byteStream),
          bytePos_(byteStream),
          byteEnd_(literalStream),
          litPos_(literalStream),
          litEnd_(srcSize),
          dst_(dst)
    {}

    int32_t run(uint32_t n)
    {
        g_halvo_read_byte = 0;
        uint32_t groups = n / kGroupBytes;
        if (groups > 0) {
            literal_group();  // the first group is always literal
            --groups;
        }
        while (groups > 0 && !failed_) {
            refill();
            const uint32_t done = bit() ? coded_group() : bit() ? literal_group() : run_of_groups();
            groups = done < groups ? groups - done : 0;
        }
        const uint32_t tail = n % kGroupBytes;
        if (tail && !failed_) {
            const uint32_t at = g_halvo_read_byte;
            grow(tail);
            for (uint32_t i = 0; i < tail && !failed_; ++i)
                put_byte(at + i, byte());
        }
        return failed_ ? 0 : int32_t(n);
    }

private:
    bool fail(const char* why)
    {
        if (!failed_)
            EdbgOutputDebugString("PakroBFotaDecompress: %s\r\n", why);
        failed_ = true;
        return false;
    }

    // Bits are taken from the top of the buffer; a 16-bit big-endian unit is appended
    // below them whenever fewer than 16 remain and the stream has one.
    void refill()
    {
        if (bitCount_ >= 16 || bitPos_ + 2 > bitEnd_)
            return;
        bitBuffer_ = (bitBuffer_ << 16) | uint32_t(src_[bitPos_]) << 8 | src_[bitPos_ + 1];
        bitPos_ += 2;
        bitCount_ += 16;
    }
    uint32_t bit()
    {
        if (bitCount_ == 0)
            return fail("bit stream overrun"), 0;
        --bitCount_;
        return (bitBuffer_ >> bitCount_) & 1;
    }
    uint32_t bits(uint32_t n)
    {
        uint32_t v = 0;
        while (n--)
            v = v << 1 | bit();
        return v;
    }
    uint8_t byte()
    {
        if (bytePos_ >= byteEnd_)
            return fail("byte stream overrun"), 0;
        return src_[bytePos_++];
    }
    uint16_t literal()
    {
        if (litPos_ + 2 > litEnd_)
            return fail("literal stream overrun"), 0;
        const uint16_t v = le16_get(src_ + litPos_);
        litPos_ += 2;
        return v;
    }

    // Output in 16-bit units from the start of the block, little-endian in memory.
    uint32_t position() const { return (g_halvo_read_byte - kGroupBytes) / 2; }
    void put_byte(uint32_t at, uint8_t v) { dst_[at] = v; }
    void put(uint32_t i, uint16_t v) { le16_put(dst_ + 2 * i, v); }
    uint16_t earlier(uint32_t i)
    {
        if (distance_ > i)
            return fail("copy distance before the output start"), 0;
        return le16_get(dst_ + 2 * (i - distance_));
    }
    bool grow(uint32_t bytes)
    {
        if (uint64_t{g_halvo_read_byte} + bytes > MAX_BYTE)
            return fail("output beyond its limit");
        g_halvo_read_byte += bytes;
        return true;
    }

    // Halfwords [at, at + n) from the literal stream, taken as a block: the stream is
    // little-endian as the output is. A stream that runs out gives what it has, then a
    // zero and the fault, as reading it value by value would.
    void literals(uint32_t at, uint32_t n)
    {
        const uint32_t have = (litEnd_ - litPos_) / 2, taken = n < have ? n : have;
        std::memcpy(dst_ + 2 * at, src_ + litPos_, 2 * taken);
        litPos_ += 2 * taken;
        if (taken < n)
            put(at + taken, literal());
    }

    uint32_t literal_group()
    {
        if (!grow(kGroupBytes))
            return 1;
        literals(position(), kGroupHalfwords);
        return 1;
    }

    // Halfwords [start, end) copied from distance_ halfwords back. A distance shorter than
    // the run repeats the pattern it covers; the copy goes in pieces no longer than what
    // lies between source and destination, so that no piece overlaps itself and each reads
    // only output already made, as a copy value by value would.
    void copy_back(uint32_t start, uint32_t end)
    {
        if (distance_ == 0)
            return;  // each halfword copied onto itself
        uint8_t* to = dst_ + 2 * start;
        const uint8_t* from = to - 2 * distance_;
        for (uint32_t left = 2 * (end - start); left > 0;) {
            const uint32_t gap = uint32_t(to - from), piece = left < gap ? left : gap;
            std::memcpy(to, from, piece);
            to += piece;
            left -= piece;
        }
    }

    void update_distance() { distance_ = bit() ? byte() : literal(); }
    void coded(uint32_t i)
    {
        if (bit()) {
            put(i, literal());
        } else {
            const uint8_t index = byte();
            put(i, uint16_t(earlier(i) ^ diffTable_small[index]));
        }
    }
    void copied(uint32_t i) { put(i, earlier(i)); }
    // Pair mode: bit 1 set copies the first halfword, bit 0 set copies the second.
    void pair(uint32_t mode, uint32_t i)
    {
        (mode & 2) ? copied(i) : coded(i);
        if (!failed_)
            (mode & 1) ? copied(i + 1) : coded(i + 1);
    }
    uint32_t coded_group()
    {
        if (!grow(kGroupBytes))
            return 1;
        const uint32_t at = position();
        const uint32_t selector = byte();
        const uint32_t flags = bits(4);
        for (uint32_t p = 0; p < 4 && !failed_; ++p) {
            if (p == 2)
                refill();
            if (flags & (8u >> p))
                update_distance();
            if (!failed_)
                pair((selector >> (6 - 2 * p)) & 3, at + 2 * p);
        }
        return 1;
    }

    uint32_t run_of_groups()
    {
        const uint32_t repeat = bit();
        const uint32_t count = bit() ? byte() : bits(4);
        if (failed_)
            return 1;
        if (count == 0)
            return fail("run of no groups"), 1;
        const uint32_t start = g_halvo_read_byte / 2;
        if (!grow(kGroupBytes * count))
            return count;
        const uint32_t end = start + kGroupHalfwords * count;
        if (repeat) {
            if (distance_ > start)
                return fail("copy distance before the output start"), count;
            copy_back(start, end);
        } else {
            literals(start, end - start);
        }
        return count;
    }

    const uint8_t* src_;
    uint32_t bitPos_, bitEnd_, bytePos_, byteEnd_, litPos_, litEnd_;
    uint32_t bitBuffer_ = 0, bitCount_ = 0;
    uint8_t* dst_;
    uint32_t distance_ = kInitialDistance;
    bool failed_ = false;
};

}  // namespace

int32_t PakroBFotaDecompress(const uint8_t* src, uint32_t srcSize, uint8_t* dst)
{
    if (srcSize < PAKROB_BLOCK_HEADER_SIZE) {
        EdbgOutputDebugString("PakroBFotaDecompress: block of %u bytes has no header\r\n", srcSize);
        return 0;
    }
    const uint32_t n = le32_get(src), a = le32_get(src + 4), l = le32_get(src + 8);
    if (uint64_t{a} + l > n)
        return -1;
    const uint64_t literalStream = uint64_t{PAKROB_BLOCK_HEADER_SIZE} + a + l;
    if (literalStream > srcSize) {
        EdbgOutputDebugString("PakroBFotaDecompress: stream offsets beyond the block's %u bytes\r\n", srcSize);
        return 0;
    }
    BlockDecoder decoder(src, srcSize, PAKROB_BLOCK_HEADER_SIZE + a, uint32_t(literalStream), dst);
    return decoder.run(n);
}
