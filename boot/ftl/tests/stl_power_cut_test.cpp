// Power lost at a program or erase of the sector layer's work: after the cut both layers
// open, every request that completed reads back, the request under way reads all old or
// all new in each logical block it touched, and no block is both free and in use.
//
// A small workload is cut at every program and erase; a large one, long enough for logs to
// fill, groups to merge and compact, free blocks to be collected, new meta blocks to be
// opened and wear levelling to move static data, at sampled points in every mode,
// sharded so that the shards run in parallel. (This partition's few page maps never make
// a meta block's reclaim necessary: stl_meta_reclaim_test cuts those.) VORN_POWER_CUT_POINTS sets the points per
// mode of the large sweep; a failure names the cut and how to replay it alone
// (VORN_POWER_CUT_AT with the failing shard's test name).
#include "VLX_STL_Internal.h"
#include "ftl/testing/power_cut_harness.h"
#include "stl_api_support.h"
#include "stl_cluster_support.h"

#include <cstdlib>
#include <set>
#include <tuple>

namespace vorn::ftl_test {
namespace {

using hw::Board;
using hw::CutMode;

// The smallest partition the layer formats has one logical unit; this one has five, so
// that a full partition leaves writes nowhere to go but compaction and collection.
constexpr uint32_t kFiveLogicalBlockUnits = 36;
constexpr uint32_t kSpan = 5 * kSctsPerBlk;  // every logical sector of the partition
// Wear levelling's threshold during the large workload: low, so that it moves static data.
constexpr uint32_t kWearThreshold = 4;

constexpr uint64_t kRequestWorkloadSeed = 99;
constexpr uint32_t kLargeRequests = 3000;
// In CI, drawn afresh each commit; VORN_EVERY_CASE=StlPowerCutLarge cuts at every one.
constexpr uint32_t kPointsPerMode = 350;
// Per mode. Each shard fills the partition and records the workload before its first cut
// (a third of a shard of four): two shards a mode pay that half as often.
constexpr uint32_t kLargeSweepShards = 2;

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
    return {{false, 3, 1},  {false, 8, 16},  {false, 500, 30}, {true, 16, 8},
            {false, 0, 64}, {false, 700, 9}, {false, 4, 3}};
}

// Requests whose last page is parked in the buffer block, then superseded, parked again
// over a deleted older copy, rewritten in part and whole, and deleted.
std::vector<Request> parking_workload()
{
    return {{false, 512, 12}, {false, 528, 12}, {true, 1032, 8}, {false, 1024, 12},
            {false, 1034, 3}, {false, 1032, 8}, {true, 1030, 4}, {false, 540, 9}};
}

// Runs of 1 to 64 sectors, one in ten a delete; three in four go to the first logical
// unit, so that the others hold static data for wear levelling to move.
std::vector<Request> large_workload()
{
    std::vector<Request> v;
    std::mt19937_64 rng(kRequestWorkloadSeed);
    for (uint32_t i = 0; i < kLargeRequests; ++i) {
        const uint32_t n = 1 + uint32_t(rng() % 64);
        const bool bDelete = rng() % 10 == 0;
        const uint32_t nRange = rng() % 4 != 0 ? kSctsPerBlk : kSpan;
        v.push_back(Request{bDelete, uint32_t(rng() % (nRange - n + 1)), n});
    }
    return v;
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

void apply(SectorReference& ref, const Request& q, uint32_t nStep)
{
    if (q.bDelete)
        ref.forget(q.nLsn, q.n);
    else
        ref.write(q.nLsn, q.n, data_of(nStep, q.n).data());
}

void open_span_after_boot()
{
    ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
    ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
    VLXStlInfo info{};
    ASSERT_EQ(VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0), VLX_STL_SUCCESS);
    ASSERT_EQ(info.nTotalLogScts, kSpan);
}

// The request under way: in each logical block it touched, all old or all new.
void expect_all_or_nothing(const SectorReference& before, const Request& q, uint32_t nStep)
{
    if (q.bDelete)
        return;
    const std::vector<uint8_t> fresh = data_of(nStep, q.n);
    for (uint32_t nLsn = q.nLsn; nLsn < q.nLsn + q.n;) {
        const uint32_t nEnd = std::min(q.nLsn + q.n, (nLsn / kSctsPerBlk + 1) * kSctsPerBlk);
        std::vector<uint8_t> got(size_t(nEnd - nLsn) * kSct);
        ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, nLsn, nEnd - nLsn, got.data()), VLX_STL_SUCCESS);
        const bool bOld = before.first_mismatch(nLsn, nEnd - nLsn, got.data()) < 0;
        const bool bNew = std::memcmp(got.data(), &fresh[size_t(nLsn - q.nLsn) * kSct], got.size()) == 0;
        EXPECT_TRUE(bOld || bNew) << "sectors " << nLsn << " to " << nEnd << " mix old and new data";
        nLsn = nEnd;
    }
}

// The first sector of a run that differs from the reference, leaving out the sectors of
// the request under way; or -1.
int64_t first_mismatch_but(const SectorReference& ref, uint32_t nLsn, uint32_t n, const uint8_t* p,
                           const Request* pUnderWay)
{
    const uint32_t nSkip = pUnderWay ? pUnderWay->nLsn : nLsn + n;
    const uint32_t nSkipEnd = pUnderWay ? pUnderWay->nLsn + pUnderWay->n : nLsn + n;
    for (uint32_t i = nLsn; i < nLsn + n;) {
        if (i >= nSkip && i < nSkipEnd) {
            i = nSkipEnd;
            continue;
        }
        const uint32_t nEnd = i < nSkip ? std::min(nSkip, nLsn + n) : nLsn + n;
        const int64_t bad = ref.first_mismatch(i, nEnd - i, p + size_t(i - nLsn) * kSct);
        if (bad >= 0)
            return bad;
        i = nEnd;
    }
    return -1;
}

// What the partition holds after the first requests of a workload; brought forward as the
// sweep moves on, so that each check finds it ready.
struct Completed {
    SectorReference ref = initial_reference();
    uint32_t nDone = 0;

    void advance(const std::vector<Request>& reqs, uint32_t nTo)
    {
        for (; nDone < nTo && nDone < reqs.size(); ++nDone)
            apply(ref, reqs[nDone], nDone);
    }
};

// How much a check reads. Reading back every logical unit and writing on after every cut
// of thousands would cost the sweep most of its time; the sampled sweep reads the units
// the request under way touched, the busy first unit and one more in turn, and every unit
// and the write after every fourth cut.
bool thorough(const CutPoint& at, bool bSampled) { return !bSampled || at.index % 4 == 0; }

std::set<uint32_t> units_to_read(const CutPoint& at, bool bSampled, const Request* pUnderWay)
{
    std::set<uint32_t> units;
    const uint32_t nUnits = kSpan / kSctsPerBlk;
    for (uint32_t u = 0; u < nUnits; ++u)
        if (thorough(at, bSampled) || u == 0 || u == at.index % nUnits)
            units.insert(u);
    if (pUnderWay)
        for (uint32_t u = pUnderWay->nLsn / kSctsPerBlk; u <= (pUnderWay->nLsn + pUnderWay->n - 1) / kSctsPerBlk; ++u)
            units.insert(u);
    return units;
}

void check_requests_after_cut(const std::vector<Request>& reqs, const Completed& done, const CutPoint& at,
                              bool bSampled)
{
    open_span_after_boot();
    if (::testing::Test::HasFatalFailure())
        return;
    expect_each_cluster_block_once(0);
    const uint32_t nDone = done.nDone;
    const SectorReference& ref = done.ref;
    const Request* pUnderWay = nDone < reqs.size() ? &reqs[nDone] : nullptr;
    if (pUnderWay)
        expect_all_or_nothing(ref, *pUnderWay, nDone);
    std::vector<uint8_t> got(size_t(kSctsPerBlk) * kSct);
    for (uint32_t u : units_to_read(at, bSampled, pUnderWay)) {
        ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, u * kSctsPerBlk, kSctsPerBlk, got.data()), VLX_STL_SUCCESS);
        const int64_t bad = first_mismatch_but(ref, u * kSctsPerBlk, kSctsPerBlk, got.data(), pUnderWay);
        EXPECT_LT(bad, 0) << "sector " << bad << " after " << nDone << " completed requests";
    }
    if (!thorough(at, bSampled))
        return;
    // The layer goes on working on what the cut left.
    const auto more = data_of(999, 24);
    ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, 100, 24, more.data(), 0), VLX_STL_SUCCESS);
    ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, 100, 24, got.data()), VLX_STL_SUCCESS);
    EXPECT_EQ(std::memcmp(got.data(), more.data(), more.size()), 0);
    expect_each_cluster_block_once(0);
}

// What the layer has done besides storing user data.
struct Housekeeping {
    uint64_t nCompacted = 0, nLevelled = 0;
    uint32_t nMetaErases = 0;  // one per new directory header
};

Housekeeping housekeeping()
{
    const STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
    Housekeeping h;
    h.nCompacted = z->pstStats->anPgsProgrammed[STL_CAUSE_COMPACT];
    h.nLevelled = z->pstStats->anPgsProgrammed[STL_CAUSE_WL];
    for (uint32_t i = 0; i < z->pstZI->nNumMetaBlks; ++i)
        h.nMetaErases += le32_get(z->pDirHdrBuf + z->stHO.nMetaBlksEC + 4 * i);
    return h;
}

// A workload meant to reach compaction and collection, wear levelling and new meta blocks
// must have reached them, or its cuts test less than they claim.
void expect_housekeeping_since(const Housekeeping& before)
{
    const Housekeeping after = housekeeping();
    EXPECT_GT(after.nCompacted, before.nCompacted) << "no compaction or collection";
    EXPECT_GT(after.nLevelled, before.nLevelled) << "no wear levelling";
    EXPECT_GT(after.nMetaErases, before.nMetaErases) << "no new meta block opened";
}

void run_requests(const std::vector<Request>& reqs, const Journal& journal, bool bHousekeeping)
{
    open_span_after_boot();
    GetSTLPart(0, VLX_PARTID_STL0)->stClstEV.nECDiffThreshold = kWearThreshold;
    const Housekeeping before = housekeeping();
    for (uint32_t i = 0; i < reqs.size(); ++i) {
        const Request& q = reqs[i];
        const VLXResult r = q.bDelete ? VLX_STL_Delete(0, VLX_PARTID_STL0, q.nLsn, q.n)
                                      : VLX_STL_Write(0, VLX_PARTID_STL0, q.nLsn, q.n, data_of(i, q.n).data(), 0);
        ASSERT_EQ(r, VLX_STL_SUCCESS) << "request " << i;
        journal.completed(i);
    }
    if (bHousekeeping)
        expect_housekeeping_since(before);
    ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
}

uint32_t points_per_mode()
{
    const char* env = std::getenv("VORN_POWER_CUT_POINTS");
    return env ? uint32_t(std::strtoul(env, nullptr, 10)) : kPointsPerMode;
}

class StlPowerCutSweep {
protected:
    // The partition full of data: writes need compaction to find free blocks.
    void prepare()
    {
        run_checked(phone_, image_.path(), [](Board&) {
            VLXStlInfo info{};
            ASSERT_EQ(stl_bring_up(kFiveLogicalBlockUnits, &info), VLX_STL_SUCCESS);
            ASSERT_EQ(info.nTotalLogScts, kSpan);
            for (uint32_t nLsn = 0; nLsn < kSpan; nLsn += 64) {
                std::mt19937 rng(nLsn);
                ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, nLsn, 64, sector_data(rng, 64).data(), 0), VLX_STL_SUCCESS);
            }
            ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
        });
    }

    // Cuts `reqs` in `mode` at `nPoints` points (0: at every program and erase).
    uint32_t sweep(const std::vector<Request>& reqs, CutMode mode, uint32_t nPoints, uint32_t nShard, uint32_t nShards)
    {
        prepare();
        SampledPowerCuts s;
        s.image = image_.path();
        s.mode = mode;
        s.points = nPoints;
        s.seed = kRequestWorkloadSeed * 3 + uint32_t(mode);
        s.sample = nPoints > 0 ? "StlPowerCutLarge" : "";
        s.shard = nShard;
        s.shards = nShards;
        s.operation = [&reqs, nPoints](const Journal& journal) { run_requests(reqs, journal, nPoints != 0); };
        Completed done;
        s.before_check = [&](const CutPoint& at) { done.advance(reqs, uint32_t(at.completed.size())); };
        s.check = [&](const CutPoint& at) { check_requests_after_cut(reqs, done, at, nPoints != 0); };
        SCOPED_TRACE(::testing::Message() << "workload seed " << kRequestWorkloadSeed);
        return sweep_sampled_power_cuts(s);
    }

    ScratchImage image_;
    hw::Phone phone_;
};

class StlPowerCut : public ::testing::TestWithParam<CutMode>, protected StlPowerCutSweep {};

TEST_P(StlPowerCut, EveryCutOfASmallWorkload) { EXPECT_GT(sweep(small_workload(), GetParam(), 0, 0, 1), 10u); }

TEST_P(StlPowerCut, EveryCutOfAWorkloadThatParksPages)
{
    EXPECT_GT(sweep(parking_workload(), GetParam(), 0, 0, 1), 10u);
}

INSTANTIATE_TEST_SUITE_P(Modes, StlPowerCut, ::testing::Values(CutMode::Done, CutMode::NotDone, CutMode::Torn),
                         cut_mode_test_name);

class StlPowerCutLarge : public ::testing::TestWithParam<std::tuple<CutMode, uint32_t>>, protected StlPowerCutSweep {};

TEST_P(StlPowerCutLarge, SampledCutsOfALargeWorkload)
{
    const auto [mode, nShard] = GetParam();
    EXPECT_GT(sweep(large_workload(), mode, points_per_mode(), nShard, kLargeSweepShards), 7000u);
}

INSTANTIATE_TEST_SUITE_P(Shards, StlPowerCutLarge,
                         ::testing::Combine(::testing::Values(CutMode::Done, CutMode::NotDone, CutMode::Torn),
                                            ::testing::Range(0u, kLargeSweepShards)),
                         cut_mode_shard_test_name);

}  // namespace
}  // namespace vorn::ftl_test
