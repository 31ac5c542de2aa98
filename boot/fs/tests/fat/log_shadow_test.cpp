// The hold a recovery replays into: the volume's reads see what it holds, nothing reaches
// the medium before Commit, which writes each sector's last content in the order of first
// writes; Drop leaves the medium and the reads as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/le_bytes.h"
#include "fat/qfat_addon_log_shadow.h"
#include "fat/qfat_al.h"
#include "fat/qfat_common.h"
#include "logged_volume.h"
#include "mounted_image.h"

namespace {

constexpr uint32_t kPage = 8;

// What a write puts in a sector: a pattern, zeros, or the medium's words with some cleared
// (the form a release gives a FAT sector).
enum class Form { kPattern, kZeros, kCleared };

struct ShadowStep {
    uint32_t sector;  // counted from the fixture's first free sector
    Form form;
    uint8_t seed;
};

std::vector<uint8_t> Pattern(uint8_t seed)
{
    std::vector<uint8_t> b(kSector);
    for (uint32_t i = 0; i < kSector; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 7 + 1);
    return b;
}

class ShadowHold : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v.Formatted());
        ASSERT_EQ(v.Mount(), 0);
        // Sectors of clusters no file holds, each given a pattern the medium then keeps.
        // The buffer cache writes whole pages: one sector a page shows the order of writes.
        base = (v.FirstDataSector() + 256) & ~(kPage - 1);
        for (uint32_t i = 0; i < 8; ++i)
            ASSERT_EQ(Write(At(i), Pattern(static_cast<uint8_t>(0x40 + i))), 1);
        v.Fault().pfOnWrite = [](uint32_t dwSector, uint32_t, void* pArg) {
            auto* pPages = static_cast<std::vector<uint32_t>*>(pArg);
            if (pPages->empty() || pPages->back() != dwSector / kPage)
                pPages->push_back(dwSector / kPage);
        };
        v.Fault().pOnWriteArg = &written;
    }
    void TearDown() override
    {
        v.Fault().pfOnWrite = nullptr;
        v.Unmount();
    }
    uint32_t At(uint32_t i) const { return base + i * kPage; }
    QFatCacheInfo Ci() { return QFatCacheInfo{nullptr, v.Vol()->stVolInfo.pDevice, nullptr}; }
    int32_t Write(uint32_t s, const std::vector<uint8_t>& b)
    {
        QFatCacheInfo ci = Ci();
        return qfat_al_writeSector(s, b.data(), 1, QFAT_CACHE_SYNC, &ci);
    }
    std::vector<uint8_t> Read(uint32_t s)
    {
        std::vector<uint8_t> b(kSector);
        QFatCacheInfo ci = Ci();
        EXPECT_EQ(qfat_al_readSector(s, b.data(), 1, QFAT_CACHE_SYNC, &ci), 1);
        return b;
    }
    std::vector<uint8_t> Medium(uint32_t s) const { return v.Image().Bytes(uint64_t{s} * kSector, kSector); }
    std::vector<uint8_t> Content(const ShadowStep& step, uint32_t sector) const
    {
        if (step.form == Form::kZeros)
            return std::vector<uint8_t>(kSector, 0);
        if (step.form == Form::kPattern)
            return Pattern(step.seed);
        std::vector<uint8_t> b = Medium(sector);
        for (uint32_t w = step.seed % 3; w < kSector / 2; w += 3)
            le16_put(b.data() + 2 * w, 0);
        return b;
    }
    struct Sequence {
        const char* what;
        std::vector<ShadowStep> steps;
    };
    // The sequence written into a hold on sectors first + i * stride: after every write each
    // read sees the last write, the medium none; after Commit the medium holds each sector's
    // last content. The pages in the order of their first writes; the commit's in `written`.
    std::vector<uint32_t> Play(const Sequence& seq, uint32_t first, uint32_t stride)
    {
        std::vector<uint32_t> order;
        std::vector<std::vector<uint8_t>> medium, last(8);
        for (uint32_t i = 0; i < 8; ++i)
            medium.push_back(Medium(first + i * stride));
        EngineCxt cxt;
        LogShadow shadow(v.Vol(), &cxt);
        EXPECT_EQ(shadow.Begin(), QFAT_OK) << seq.what;
        for (const ShadowStep& step : seq.steps) {
            const uint32_t sector = first + step.sector * stride;
            last[step.sector] = Content(step, sector);
            EXPECT_EQ(Write(sector, last[step.sector]), 1) << seq.what;
            if (std::find(order.begin(), order.end(), sector / kPage) == order.end())
                order.push_back(sector / kPage);
            for (uint32_t i = 0; i < 8; ++i)
                EXPECT_EQ(Read(first + i * stride), last[i].empty() ? medium[i] : last[i])
                    << seq.what << ": sector " << i;
        }
        written.clear();
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_EQ(Medium(first + i * stride), medium[i]) << seq.what << ": sector " << i << " reached the medium";
        EXPECT_TRUE(written.empty()) << seq.what;
        EXPECT_EQ(shadow.Commit(), QFAT_OK) << seq.what;
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_EQ(Medium(first + i * stride), last[i].empty() ? medium[i] : last[i])
                << seq.what << ": sector " << i;
        return order;
    }

    LoggedVolume v{LogLayout::kEngineFat16};
    uint32_t base = 0;
    std::vector<uint32_t> written;
};

// Each sequence of writes into the hold: every read sees the last write, the medium sees
// none; Commit then writes each sector once, in the order its first write came.
TEST_F(ShadowHold, ReadsSeeTheLastWriteAndCommitWritesInFirstWriteOrder)
{
    const std::vector<Sequence> sequences = {
        {"a pattern", {{0, Form::kPattern, 1}}},
        {"zeros", {{0, Form::kZeros, 0}}},
        {"cleared words", {{0, Form::kCleared, 0}}},
        {"a pattern, zeros, cleared words, a pattern again",
         {{0, Form::kPattern, 1}, {0, Form::kZeros, 0}, {0, Form::kCleared, 1}, {0, Form::kPattern, 2}}},
        {"cleared words twice, then a pattern",
         {{0, Form::kCleared, 0}, {0, Form::kCleared, 1}, {0, Form::kPattern, 3}}},
        {"three sectors, the first changing form last",
         {{2, Form::kPattern, 1}, {0, Form::kCleared, 0}, {1, Form::kZeros, 0}, {2, Form::kZeros, 0}}},
        {"five sectors, each written twice in turn",
         {{4, Form::kZeros, 0},
          {3, Form::kPattern, 5},
          {2, Form::kCleared, 2},
          {1, Form::kPattern, 6},
          {0, Form::kZeros, 0},
          {4, Form::kPattern, 7},
          {3, Form::kCleared, 1},
          {2, Form::kZeros, 0},
          {1, Form::kCleared, 0},
          {0, Form::kPattern, 8}}},
    };
    for (const Sequence& seq : sequences) {
        const std::vector<uint32_t> order = Play(seq, base, kPage);
        EXPECT_EQ(written, order) << seq.what << ": the commit's order";
    }
}

// Runs of zeros on neighbouring sectors are spans that grow either way, join, and split or
// go when one of their sectors is written with bytes: reads see the last write throughout,
// the medium nothing before Commit, and every sector's last content after it.
TEST_F(ShadowHold, RunsOfZerosGrowJoinAndSplit)
{
    const std::vector<Sequence> sequences = {
        {"a run written forward", {{0, Form::kZeros, 0}, {1, Form::kZeros, 0}, {2, Form::kZeros, 0}}},
        {"a run written backward", {{2, Form::kZeros, 0}, {1, Form::kZeros, 0}, {0, Form::kZeros, 0}}},
        {"two runs joined by the sector between",
         {{0, Form::kZeros, 0},
          {1, Form::kZeros, 0},
          {3, Form::kZeros, 0},
          {4, Form::kZeros, 0},
          {2, Form::kZeros, 0}}},
        {"a sector inside a run written with bytes, then its neighbours",
         {{0, Form::kZeros, 0},
          {1, Form::kZeros, 0},
          {2, Form::kZeros, 0},
          {3, Form::kZeros, 0},
          {2, Form::kPattern, 1},
          {1, Form::kCleared, 2},
          {3, Form::kZeros, 0}}},
        {"both ends of a run written with bytes",
         {{1, Form::kZeros, 0},
          {2, Form::kZeros, 0},
          {3, Form::kZeros, 0},
          {1, Form::kPattern, 2},
          {3, Form::kCleared, 1},
          {0, Form::kZeros, 0},
          {4, Form::kZeros, 0}}},
        {"a run's only sector written with bytes, then zeros again",
         {{5, Form::kZeros, 0},
          {5, Form::kPattern, 3},
          {5, Form::kZeros, 0},
          {6, Form::kZeros, 0},
          {4, Form::kZeros, 0}}},
        {"a sector of bytes turned to zeros inside a run",
         {{2, Form::kPattern, 4},
          {1, Form::kZeros, 0},
          {3, Form::kZeros, 0},
          {2, Form::kZeros, 0},
          {2, Form::kPattern, 5}}},
    };
    for (const Sequence& seq : sequences) {
        for (uint32_t i = 0; i < 8; ++i)
            ASSERT_EQ(Write(At(8) + i, Pattern(static_cast<uint8_t>(0x60 + i))), 1);
        Play(seq, At(8), 1);
    }
}

// Dropped, the hold leaves the medium and what the volume reads as they were.
TEST_F(ShadowHold, DropForgetsEverything)
{
    const std::vector<uint8_t> before = Medium(base);
    {
        EngineCxt cxt;
        LogShadow shadow(v.Vol(), &cxt);
        ASSERT_EQ(shadow.Begin(), QFAT_OK);
        ASSERT_EQ(Write(base, Pattern(9)), 1);
        shadow.Drop();
        EXPECT_EQ(Read(base), before);
    }
    EXPECT_EQ(Medium(base), before);
    EXPECT_TRUE(written.empty());
}

// Distinct sectors of bytes until the engine's memory is gone: the write that finds no room
// fails with QFAT_ENOMEM, the hold says so, and nothing reached the medium.
TEST_F(ShadowHold, AHoldWithoutRoomFailsItsWriteAndWritesNothing)
{
    const uint32_t first = At(8);
    const std::vector<uint8_t> before = v.Image().Bytes(uint64_t{first} * kSector, 4096 * kSector);
    EngineCxt cxt;
    LogShadow shadow(v.Vol(), &cxt);
    ASSERT_EQ(shadow.Begin(), QFAT_OK);
    uint32_t held = 0;
    int32_t r = 1;
    for (; held < 4096 && (r = Write(first + held, Pattern(static_cast<uint8_t>(held)))) == 1; ++held) {
    }
    EXPECT_EQ(r, QFAT_ENOMEM);
    EXPECT_TRUE(shadow.Full());
    EXPECT_GT(held, 100u);
    // The sectors of zeros or cleared words a long release writes take no room a sector.
    shadow.Drop();
    EXPECT_TRUE(v.Image().Bytes(uint64_t{first} * kSector, 4096 * kSector) == before);
    EXPECT_TRUE(written.empty());
}

// A release of a long chain writes sectors of zeros and of cleared words: thousands of them
// fit where a few hundred sectors of bytes do.
TEST_F(ShadowHold, ZerosAndClearedWordsFitByTheThousand)
{
    EngineCxt cxt;
    LogShadow shadow(v.Vol(), &cxt);
    ASSERT_EQ(shadow.Begin(), QFAT_OK);
    const uint32_t first = At(8);
    for (uint32_t i = 0; i < 6000; ++i) {
        std::vector<uint8_t> b(kSector, 0);
        if (i % 2 == 1) {
            b = Read(first + i);
            le16_put(b.data(), 0);
        }
        ASSERT_EQ(Write(first + i, b), 1) << "sector " << i;
    }
    EXPECT_FALSE(shadow.Full());
    shadow.Drop();
}

// Every sector to the volume's end zeroed but one in 64, which gets bytes: more than a
// hold of a record a sector has room for, a few hundred spans here.
TEST_F(ShadowHold, ARunOfZerosCostsARecordHoweverLong)
{
    const uint32_t first = At(8),
                   end = static_cast<uint32_t>(v.Image().Bytes(0, kSector)[19] | v.Image().Bytes(0, kSector)[20] << 8);
    ASSERT_GT(end, first + 15000);
    EngineCxt cxt;
    LogShadow shadow(v.Vol(), &cxt);
    ASSERT_EQ(shadow.Begin(), QFAT_OK);
    const std::vector<uint8_t> zeros(kSector, 0);
    for (uint32_t s = first; s < end; ++s)
        ASSERT_EQ(Write(s, s % 64 == 0 ? Pattern(static_cast<uint8_t>(s / 64)) : zeros), 1) << "sector " << s;
    EXPECT_FALSE(shadow.Full());
    for (uint32_t s = first; s < end; s += 61)
        EXPECT_EQ(Read(s), s % 64 == 0 ? Pattern(static_cast<uint8_t>(s / 64)) : zeros) << "sector " << s;
    shadow.Drop();
}

}  // namespace
