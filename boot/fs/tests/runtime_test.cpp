// The runtime library's packing, checksum, arithmetic and bitmap scans, as tables.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fs/ess_bitmap.h"
#include "fs/ess_math.h"
#include "fs/rz_misc.h"

namespace {
TEST(RuntimeTest, TimePacking)
{
    struct Row {
        SYS_TIME time;
        uint32_t dwDate, dwTime;
    };
    const Row rows[] = {
        {{2009, 12, 0, 31, 23, 59, 58, 500}, 0x3B9F, 0x05FBE9F4},
        {{2004, 3, 0, 1, 1, 0, 0, 0}, 0x3061, 0x00400000},
        {{1980, 1, 0, 1, 0, 0, 0, 0}, 0x0021, 0x00000000},
        {{2107, 12, 0, 31, 31, 63, 63, 1023}, 0xFF9F, 0x07FFFFFF},
    };
    for (const Row& r : rows) {
        COMP_TIMESPEC packed{};
        RtlSysTimeToCompTime(&r.time, &packed);
        EXPECT_EQ(packed.dwDate, r.dwDate) << r.time.wYear;
        EXPECT_EQ(packed.dwTime, r.dwTime) << r.time.wYear;
        SYS_TIME back{};
        back.wDayOfWeek = 6;
        RtlCompTimeToSysTime(&packed, &back);
        EXPECT_EQ(back.wYear, r.time.wYear);
        EXPECT_EQ(back.wMonth, r.time.wMonth);
        EXPECT_EQ(back.wDay, r.time.wDay);
        EXPECT_EQ(back.wHour, r.time.wHour);
        EXPECT_EQ(back.wMinute, r.time.wMinute);
        EXPECT_EQ(back.wSecond, r.time.wSecond);
        EXPECT_EQ(back.wMilliseconds, r.time.wMilliseconds);
        EXPECT_EQ(back.wDayOfWeek, 0);
    }
}

TEST(RuntimeTest, NameChecksum)
{
    struct Row {
        std::u16string name;
        uint32_t crc;
    };
    const Row rows[] = {
        {u"A", 0x00410041},  // s1 0x10040 folds to 0x0041; s2 0x2003F folds to 0x20041
        {u"", 0xFFFFFFFF},
        // s1 = 0x2FFFD folds to 0xFFFF; s2 = 0xFFFF + 0x1FFFE + 0x2FFFD = 0x5FFFA folds to 0x5FFFF
        {u"\uFFFF\uFFFF", 0xFFFFFFFF},
        // s1 0x10060 then 0x100C2, s2 0x2005F then 0x30121: 0xC2 + 1 and 0x0121 + 3
        {u"ab", 0x012400C3},
    };
    for (const Row& r : rows)
        EXPECT_EQ(RtlCalculateCrc(r.name.data(), static_cast<uint32_t>(r.name.size())), r.crc) << r.name.size();
}

TEST(RuntimeTest, PowersOfTwo)
{
    struct Row {
        uint32_t n;
        bool pow2;
        uint32_t rtlLog2;
        int32_t essLog2;
    };
    const Row rows[] = {{0, true, 0, 0},
                        {1, true, 0, 0},
                        {6, false, 0, -1},
                        {512, true, 9, 9},
                        {0x80000000u, true, 31, 31},
                        {0xFFFFFFFFu, false, 0, -1}};
    for (const Row& r : rows) {
        EXPECT_EQ(RtlIsPow2(r.n), r.pow2) << r.n;
        EXPECT_EQ(EssMath_IsPowerOfTwo(r.n), r.pow2) << r.n;
        EXPECT_EQ(RtlLog2(r.n), r.rtlLog2) << r.n;
        EXPECT_EQ(EssMath_Log2(r.n), r.essLog2) << r.n;
    }
    EXPECT_EQ(RtlPow2(0), 1u);
    EXPECT_EQ(RtlPow2(31), 0x80000000u);
    EXPECT_EQ(RtlPow2(32), 0u);
}

TEST(RuntimeTest, RandomSequences)
{
    EssMath_Srand(0);
    EXPECT_EQ(EssMath_Rand(), 12345u);
    EXPECT_EQ(EssMath_Rand(), 1406932606u);
    EXPECT_EQ(RtlMathRand(), 12345u);  // its own state, untouched by the other generator
    EXPECT_EQ(RtlMathRand(), 1406932606u);
    EssMath_Srand(0);
    EXPECT_EQ(EssMath_Rand(), 12345u);
}

TEST(RuntimeTest, BitmapTables)
{
    struct Row {
        std::vector<uint8_t> bytes;
        int32_t lowestZero, lowestOne, count;
    };
    const Row rows[] = {
        {{0xFF, 0xFF, 0x7F}, 23, 0, 23},
        {{0xFF, 0xFF, 0xFF}, -6, 0, 24},
        {{0x00, 0x00, 0x00}, 0, -6, 0},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x10}, 0, 44, 1},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, 64, 0, 71},
        {{}, -6, -6, 0},
    };
    for (const Row& r : rows) {
        for (size_t offset : {0, 1}) {  // aligned (word scan) and unaligned (byte scan)
            alignas(4) uint8_t buf[16] = {};
            std::copy(r.bytes.begin(), r.bytes.end(), buf + offset);
            uint32_t size = static_cast<uint32_t>(r.bytes.size());
            EXPECT_EQ(EssBitmap_GetLowestBitZero(buf + offset, size), r.lowestZero);
            EXPECT_EQ(EssBitmap_GetLowestBitOne(buf + offset, size), r.lowestOne);
            EXPECT_EQ(EssBitmap_GetCountOfBitOne(buf + offset, size), r.count);
        }
    }
}

// The word-at-a-time scan answers as a plain bit-by-bit scan does.
TEST(RuntimeTest, BitmapScansAgreeWithBitByBit)
{
    std::mt19937 rng(11);
    alignas(4) uint8_t buf[64];
    for (int round = 0; round < 500; ++round) {
        uint32_t size = rng() % 40, offset = rng() % 4;
        uint8_t fill = rng() % 2 ? 0xFF : 0x00;
        for (uint32_t i = 0; i < size; ++i)
            buf[offset + i] = rng() % 8 == 0 ? static_cast<uint8_t>(rng()) : fill;
        int32_t zero = -6, one = -6, count = 0;
        for (uint32_t bit = 0; bit < size * 8; ++bit) {
            bool set = (buf[offset + bit / 8] >> (bit % 8)) & 1;
            count += set;
            if (!set && zero < 0)
                zero = static_cast<int32_t>(bit);
            if (set && one < 0)
                one = static_cast<int32_t>(bit);
        }
        EXPECT_EQ(EssBitmap_GetLowestBitZero(buf + offset, size), zero);
        EXPECT_EQ(EssBitmap_GetLowestBitOne(buf + offset, size), one);
        EXPECT_EQ(EssBitmap_GetCountOfBitOne(buf + offset, size), count);
    }
}
}  // namespace
