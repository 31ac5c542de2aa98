// Power lost at a program or erase of the sector layer's work: after the cut both layers
// open, every request that completed reads back, the request under way reads all old or
// all new in each logical block it touched, and no block is both free and in use.
#include "VLX_LE.h"
#include "VLX_STL_FreeBlk.h"
#include "VLX_STL_MappingMgr.h"
#include "power_cut_harness.h"
#include "stl_api_support.h"

#include <set>

namespace vorn::ftl_test {
namespace {

using hw::Board;
using hw::CutMode;

constexpr uint32_t kUnits = 60;
constexpr uint32_t kSctsPerBlk = 512;

struct Request {
    bool bDelete;
    uint32_t nLsn, n;
};

std::vector<uint8_t> data_of(uint32_t nStep, uint32_t n)
{
    std::mt19937 rng(1000 + nStep);
    return sector_data(rng, n);
}

// Hand-picked requests: partial pages, whole blocks, block crossings, overwrites, deletes.
std::vector<Request> small_workload()
{
    return {{false, 3, 1},    {false, 8, 16},  {false, 500, 30}, {true, 16, 8},
            {false, 0, 64},   {false, 700, 9}, {false, 4, 3}};
}

// Many requests over a few blocks of a full partition: enough for logs to fill, groups to
// compact and meta blocks to change.
std::vector<Request> large_workload()
{
    std::vector<Request> v;
    std::mt19937 rng(99);
    for (uint32_t i = 0; i < 40; ++i) {
        const uint32_t n = 1 + uint32_t(rng() % 64);
        const bool bDelete = rng() % 10 == 0;
        const uint32_t nLsn = uint32_t(rng() % (4 * kSctsPerBlk - n));
        v.push_back(Request{bDelete, nLsn, n});
    }
    return v;
}

// Requests whose last page is parked in the buffer block, then superseded, parked again
// over a deleted older copy, rewritten in part and whole, and deleted.
std::vector<Request> parking_workload()
{
    return {{false, 512, 12},  {false, 528, 12}, {true, 1032, 8}, {false, 1024, 12},
            {false, 1034, 3},  {false, 1032, 8}, {true, 1030, 4}, {false, 540, 9}};
}

constexpr uint32_t kSpan = 4 * kSctsPerBlk;

void apply(SectorReference& ref, const std::vector<Request>& reqs, uint32_t nSteps)
{
    for (uint32_t i = 0; i < nSteps; ++i) {
        if (reqs[i].bDelete)
            ref.forget(reqs[i].nLsn, reqs[i].n);
        else
            ref.write(reqs[i].nLsn, reqs[i].n, data_of(i, reqs[i].n).data());
    }
}

SectorReference initial_reference()
{
    SectorReference ref(kSpan);
    for (uint32_t nLsn = 0; nLsn < kSpan; nLsn += 64) {
        std::mt19937 rng(nLsn);
        ref.write(nLsn, 64, sector_data(rng, 64).data());
    }
    return ref;
}

void open_after_boot()
{
    ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
    ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
    VLXStlInfo info{};
    ASSERT_EQ(VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0), VLX_STL_SUCCESS);
}

// Every block of the zone has one role: meta, buffer, free, log or data slot.
void expect_each_block_once()
{
    const STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
    std::multiset<uint32_t> used;
    for (uint32_t i = 0; i < z->pstZI->nNumMetaBlks; ++i)
        used.insert(z->pstZI->aMetaVbnList[i]);
    used.insert(_GetLE16(z->pCtx + CTX_BBLK_VBN));
    for (uint32_t i = 0; i < VLX_STL_NumFBlks(z); ++i)
        used.insert(VLX_STL_FreeVbnAt(z, VLX_STL_FreeSlot(z, i)));
    for (uint32_t d = 0; d < z->pstZI->nMaxPMTDirEntry; ++d) {
        const STLLogGrpView g = VLX_STL_GrpView(z, d);
        for (uint32_t l = VLX_STL_HeadLog(g); l != STL_NO_LOG; l = VLX_STL_NextLog(g, l))
            used.insert(VLX_STL_LogVbn(g, l));
    }
    for (uint32_t a = 0; a < z->pstZI->nNumLA; ++a)
        for (uint32_t i = 0; i < z->pstZI->nDBlksPerLA; ++i) {
            const uint16_t v = _GetLE16(VLX_STL_BMTOf(z, a) + z->stBO.nMapTbl + 2 * i);
            if (v != STL_NO_VBN)
                used.insert(v);
        }
    for (uint32_t v : used)
        ASSERT_EQ(used.count(v), 1u) << "block " << v << " has two roles";
    EXPECT_EQ(used.size(), z->pstZI->nNumTotalBlks);
}

// The request under way: in each logical block it touched, all old or all new.
void expect_all_or_nothing(const SectorReference& before, const Request& q, uint32_t nStep)
{
    if (q.bDelete)
        return;
    SectorReference after = before;
    after.write(q.nLsn, q.n, data_of(nStep, q.n).data());
    for (uint32_t nLsn = q.nLsn; nLsn < q.nLsn + q.n;) {
        const uint32_t nEnd = std::min(q.nLsn + q.n, (nLsn / kSctsPerBlk + 1) * kSctsPerBlk);
        std::vector<uint8_t> got(size_t(nEnd - nLsn) * kSct);
        ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, nLsn, nEnd - nLsn, got.data()), VLX_STL_SUCCESS);
        EXPECT_TRUE(before.first_mismatch(nLsn, nEnd - nLsn, got.data()) < 0 ||
                    after.first_mismatch(nLsn, nEnd - nLsn, got.data()) < 0)
            << "sectors " << nLsn << " to " << nEnd << " mix old and new data";
        nLsn = nEnd;
    }
}

void check_after_cut(const std::vector<Request>& reqs, const std::vector<uint32_t>& completed)
{
    open_after_boot();
    if (::testing::Test::HasFatalFailure())
        return;
    expect_each_block_once();
    const uint32_t nDone = uint32_t(completed.size());
    SectorReference ref = initial_reference();
    apply(ref, reqs, std::min<uint32_t>(nDone, uint32_t(reqs.size())));
    SectorReference known = ref;
    if (nDone < reqs.size()) {
        known.forget(reqs[nDone].nLsn, reqs[nDone].n);
        expect_all_or_nothing(ref, reqs[nDone], nDone);
    }
    std::vector<uint8_t> got(size_t(kSpan) * kSct);
    ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, 0, kSpan, got.data()), VLX_STL_SUCCESS);
    const int64_t bad = known.first_mismatch(0, kSpan, got.data());
    EXPECT_LT(bad, 0) << "sector " << bad << " after " << nDone << " completed requests";
    // The layer goes on working on what the cut left.
    const auto more = data_of(999, 24);
    ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, 100, 24, more.data(), 0), VLX_STL_SUCCESS);
    ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, 100, 24, got.data()), VLX_STL_SUCCESS);
    EXPECT_EQ(std::memcmp(got.data(), more.data(), more.size()), 0);
    expect_each_block_once();
}

class StlPowerCut : public ::testing::TestWithParam<CutMode> {
protected:
    // The partition full of data: writes need compaction to find free blocks.
    void prepare()
    {
        run_checked(phone_, image_.path(), [](Board&) {
            VLXStlInfo info{};
            ASSERT_EQ(stl_bring_up(kUnits, &info), VLX_STL_SUCCESS);
            for (uint32_t nLsn = 0; nLsn < info.nTotalLogScts; nLsn += 64) {
                std::mt19937 rng(nLsn);
                ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, nLsn, 64, sector_data(rng, 64).data(), 0), VLX_STL_SUCCESS);
            }
            ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
        });
    }

    uint32_t sweep(const std::vector<Request>& reqs, uint32_t nSample)
    {
        PowerCutScenario s;
        s.image = image_.path();
        s.modes = {GetParam()};
        s.sample = nSample;
        s.operation = [&reqs](const Journal& journal) {
            open_after_boot();
            for (uint32_t i = 0; i < reqs.size(); ++i) {
                const Request& q = reqs[i];
                const VLXResult r = q.bDelete ? VLX_STL_Delete(0, VLX_PARTID_STL0, q.nLsn, q.n)
                                              : VLX_STL_Write(0, VLX_PARTID_STL0, q.nLsn, q.n, data_of(i, q.n).data(), 0);
                ASSERT_EQ(r, VLX_STL_SUCCESS);
                journal.completed(i);
            }
            ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
        };
        s.check = [&reqs](const std::vector<uint32_t>& completed) { check_after_cut(reqs, completed); };
        return sweep_power_cuts(s);
    }

    ScratchImage image_;
    hw::Phone phone_;
};

TEST_P(StlPowerCut, EveryCutOfASmallWorkload)
{
    prepare();
    EXPECT_GT(sweep(small_workload(), 0), 10u);
}

TEST_P(StlPowerCut, EveryCutOfAWorkloadThatParksPages)
{
    prepare();
    EXPECT_GT(sweep(parking_workload(), 0), 10u);
}

TEST_P(StlPowerCut, SampledCutsOfALargeWorkload)
{
    prepare();
    EXPECT_GT(sweep(large_workload(), 12), 100u);
}

INSTANTIATE_TEST_SUITE_P(Modes, StlPowerCut, ::testing::Values(CutMode::Done, CutMode::NotDone, CutMode::Torn),
                         cut_mode_test_name);

} // namespace
} // namespace vorn::ftl_test
