// The erase-count query against the chip's own tally of erases: after a workload every
// block's count has grown by the erases the chip made of it; short buffers get what fits;
// a format that is given the counts back keeps them.
#include "VLX_STL_Internal.h"
#include "stl_api_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kEraseCountUnits = 60;
constexpr uint32_t kSystem = 0x80000000u, kCount = 0x7FFFFFFFu;

uint32_t ecnt_entries()
{
    uint8_t out[4] = {};
    uint32_t nRet = 0;
    EXPECT_EQ(VLX_STL_IOCtl(0, P20, VLX_STL_IOCTL_GET_ECNT_BUFFER_SIZE, nullptr, 0, out, 4, &nRet), VLX_STL_SUCCESS);
    EXPECT_EQ(nRet, 4u);
    return le32_get(out);
}

std::vector<uint32_t> words_of(const std::vector<uint8_t>& b)
{
    std::vector<uint32_t> v(b.size() / 4);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = le32_get(&b[4 * i]);
    return v;
}

std::vector<uint32_t> read_ecnt(uint32_t nEntries)
{
    std::vector<uint8_t> out(size_t(nEntries) * 4);
    uint32_t nRet = 0;
    EXPECT_EQ(VLX_STL_IOCtl(0, P20, VLX_STL_IOCTL_READ_ECNT, nullptr, 0, out.data(), uint32_t(out.size()), &nRet),
              VLX_STL_SUCCESS);
    EXPECT_EQ(nRet, out.size());
    return words_of(out);
}

// Erases the chip has made of each block of the partition in this run.
std::vector<uint32_t> chip_erases(Board& board, uint32_t nEntries)
{
    const uint32_t nFirst = GetSTLPart(0, P20)->stClstEV.nStartVbn;
    std::vector<uint32_t> v(nEntries);
    for (uint32_t i = 0; i < nEntries; ++i)
        v[i] = board.get<hw::Plexnand>().erases_of(nFirst + i);
    return v;
}

// Every block's count grew from `before` by the chip's erases between the two tallies.
void expect_counts_follow_erases(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                                 const std::vector<uint32_t>& tally0, const std::vector<uint32_t>& tally1)
{
    ASSERT_EQ(before.size(), after.size());
    for (size_t b = 0; b < after.size(); ++b) {
        ASSERT_NE(after[b], 0xFFFFFFFFu) << "block " << b << " has no count";
        EXPECT_EQ((after[b] & kCount) - (before[b] & kCount), tally1[b] - tally0[b]) << "block " << b;
    }
}

// Writes and deletes all over the partition, closing and opening it now and then, with a
// small levelling threshold so that blocks change places too.
void churn(uint32_t nTotal, uint32_t nOps, uint32_t nSeed)
{
    std::mt19937 rng(nSeed);
    VLXStlInfo info{};
    for (uint32_t op = 0; op < nOps; ++op) {
        GetSTLPart(0, P20)->stClstEV.nECDiffThreshold = 4;
        const uint32_t n = 1 + rng() % 64;
        const uint32_t nLsn = rng() % (nTotal - n);
        const uint32_t k = rng() % 100;
        if (k < 85) {
            ASSERT_EQ(VLX_STL_Write(0, P20, nLsn, n, sector_data(rng, n).data(), 0), VLX_STL_SUCCESS) << op;
        } else if (k < 97) {
            ASSERT_EQ(VLX_STL_Delete(0, P20, nLsn, n), VLX_STL_SUCCESS) << op;
        } else {
            ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
            ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
        }
    }
}

class StlEraseCount : public ::testing::Test {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(StlEraseCount, CountsFollowTheChipsErases)
{
    run_checked(phone_, image_.path(), [](Board& board) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kEraseCountUnits, &info), VLX_STL_SUCCESS);
        const uint32_t n = ecnt_entries();
        EXPECT_EQ(n, kEraseCountUnits);
        const auto before = read_ecnt(n);
        const auto tally0 = chip_erases(board, n);
        churn(info.nTotalLogScts, 900, 5);
        const auto after = read_ecnt(n);
        expect_counts_follow_erases(before, after, tally0, chip_erases(board, n));
        uint32_t nErases = 0;
        for (uint32_t b = 0; b < n; ++b)
            nErases += (after[b] & kCount) - (before[b] & kCount);
        EXPECT_GT(nErases, 2 * n) << "the workload erased too little to judge";
        // Root, meta and buffer blocks are marked as the layer's own.
        const STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
        uint32_t nMarked = 0;
        for (uint32_t b = 0; b < n; ++b)
            nMarked += (after[b] & kSystem) != 0;
        EXPECT_EQ(nMarked, 4u + z->pstZI->nNumMetaBlks + 1);
        for (uint32_t b = 0; b < 4; ++b)
            EXPECT_NE(after[b] & kSystem, 0u) << "root block " << b;
        for (uint32_t i = 0; i < z->pstZI->nNumMetaBlks; ++i)
            EXPECT_NE(after[z->pstZI->aMetaVbnList[i]] & kSystem, 0u) << "meta block " << i;
    });
}

TEST_F(StlEraseCount, ShortBuffersGetWhatFits)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kEraseCountUnits, &info), VLX_STL_SUCCESS);
        churn(info.nTotalLogScts, 100, 8);
        const auto full = read_ecnt(kEraseCountUnits);
        uint8_t out[22];
        uint32_t nRet = 0;
        struct Refused {
            uint8_t* pOut;
            uint32_t nLen;
            uint32_t* pRet;
        };
        for (uint32_t nCode : {VLX_STL_IOCTL_READ_ECNT, VLX_STL_IOCTL_GET_ECNT_BUFFER_SIZE})
            for (const Refused& q :
                 {Refused{out, 3, &nRet}, Refused{out, 0, &nRet}, Refused{nullptr, 8, &nRet}, Refused{out, 8, nullptr}})
                EXPECT_EQ(VLX_STL_IOCtl(0, P20, nCode, nullptr, 0, q.pOut, q.nLen, q.pRet), VLX_STL_INVALID_PARAM)
                    << "code " << nCode << ", " << q.nLen << " bytes";
        // Five whole counts and half of one: the five, and the rest of the buffer 0xFF.
        std::memset(out, 0, sizeof out);
        ASSERT_EQ(VLX_STL_IOCtl(0, P20, VLX_STL_IOCTL_READ_ECNT, nullptr, 0, out, sizeof out, &nRet), VLX_STL_SUCCESS);
        EXPECT_EQ(nRet, 20u);
        const auto got = words_of(std::vector<uint8_t>(out, out + 20));
        EXPECT_EQ(got, std::vector<uint32_t>(full.begin(), full.begin() + 5));
        EXPECT_EQ(out[20], 0xFF);
        EXPECT_EQ(out[21], 0xFF);
        ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
        for (uint32_t nCode : {VLX_STL_IOCTL_READ_ECNT, VLX_STL_IOCTL_GET_ECNT_BUFFER_SIZE})
            EXPECT_EQ(VLX_STL_IOCtl(0, P20, nCode, nullptr, 0, out, sizeof out, &nRet), VLX_STL_PARTITION_NOT_OPENED);
    });
}

// A format given counts: each block starts from its given count (the average past the end
// of the array, or for every block when only the average is given), plus the erases the
// format itself makes.
TEST_F(StlEraseCount, FormatKeepsTheCountsItIsGiven)
{
    run_checked(phone_, image_.path(), [](Board& board) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kEraseCountUnits, &info), VLX_STL_SUCCESS);
        churn(info.nTotalLogScts, 400, 9);
        auto counts = read_ecnt(kEraseCountUnits);
        struct Case {
            const char* name;
            uint32_t nOpt, nGiven, nAvg;
        };
        for (const Case& c :
             {Case{"every count", VLX_STL_FORMAT_REMEMBER_ECNT | VLX_STL_FORMAT_USE_ECNT, kEraseCountUnits, 3},
              Case{"the first half", VLX_STL_FORMAT_USE_ECNT, kEraseCountUnits / 2, 777},
              Case{"the average", VLX_STL_FORMAT_REMEMBER_ECNT, kEraseCountUnits, 1234}}) {
            SCOPED_TRACE(c.name);
            ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
            std::vector<uint32_t> given = counts;
            const VLXStlFmtInfo fi{c.nOpt, 0, 0, c.nAvg, c.nGiven, given.data()};
            std::vector<uint32_t> expected(kEraseCountUnits);
            for (uint32_t b = 0; b < kEraseCountUnits; ++b)
                expected[b] = (c.nOpt & VLX_STL_FORMAT_USE_ECNT) && b < c.nGiven ? counts[b] & kCount : c.nAvg;
            const auto tally0 = chip_erases(board, kEraseCountUnits);
            ASSERT_EQ(VLX_STL_Format(0, P20, &fi), VLX_STL_SUCCESS);
            const auto tally1 = chip_erases(board, kEraseCountUnits);
            ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
            counts = read_ecnt(kEraseCountUnits);
            expect_counts_follow_erases(expected, counts, tally0, tally1);
        }
    });
}

}  // namespace
}  // namespace vorn::ftl_test
