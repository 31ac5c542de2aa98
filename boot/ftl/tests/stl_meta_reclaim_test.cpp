// Meta blocks reclaimed under power cuts. On a partition large enough that its page maps
// fill the meta blocks, one-page writes make the layer move the live meta pages out of old
// meta blocks so that they can take new headers. Power is cut inside those moves: twice in
// a row, and at every program and erase of several reclaims in each of the chip's cut
// modes; and each program and erase of a reclaim fails in turn. After each the partition
// opens, takes writes, and every write that completed reads back.
//
// The sweep runs as a test per cut mode; VORN_POWER_CUT_AT replays one of its cuts.
#include "VLX_STL_Internal.h"
#include "ftl/testing/power_cut_harness.h"
#include "stl_api_support.h"
#include "stl_cluster_support.h"
#include "stl_test_support.h"

#include <fstream>
#include <map>
#include <tuple>

namespace vorn::ftl_test {
namespace {

using hw::Board;
using hw::CutMode;

constexpr uint32_t kMetaReclaimUnits = 700;
constexpr uint64_t kPageWorkloadSeed = 44;
// Writes before the swept ones: enough for every meta block to hold live pages.
constexpr uint32_t kWarmUp = 1100;
constexpr uint32_t kSwept = 2000;
constexpr uint32_t kReclaimsSwept = 8;
// Of the sweep, per cut mode. One: each shard formats, warms up and records the swept writes
// before its first cut, which cost as much as the cuts of a third of them.
constexpr uint32_t kSweepShards = 1;
constexpr uint32_t kPairShards = 6;  // of the two-cut reproduction

// The zone's user pages: 669 blocks of 64 pages once the root, meta, buffer and free
// blocks are taken.
constexpr uint32_t user_pages() { return 669 * 64; }

constexpr uint32_t kUserGroups = user_pages() / kPgsPerBlk;
constexpr uint32_t kHotGroups = 16;

// Request i writes one page: first one in every group, so that each page map has a copy
// in some meta block that nothing supersedes, then pages of a few groups over and over, as
// a file system's busy files, so that the meta blocks fill with copies of those few maps
// around the others.
uint32_t draw_page_of(uint32_t nStep)
{
    std::mt19937_64 rng(kPageWorkloadSeed * 1000003 + nStep);
    if (nStep < kUserGroups)
        return nStep * kPgsPerBlk + uint32_t(rng() % kPgsPerBlk);
    return uint32_t(rng() % (kHotGroups * kPgsPerBlk));
}

std::vector<uint8_t> draw_step_data(uint32_t nStep)
{
    std::mt19937 rng(5000 + nStep);
    return sector_data(rng, kSctsPerPg);
}

// Every request's page and data, drawn once. The check after each cut compares every page
// written so far with the data of the request that wrote it last: drawn again in each
// cut's phone, that was a quarter of the sweep's CPU. Drawn before the first phone forks,
// every phone inherits them.
struct Workload {
    static constexpr uint32_t kSteps = kWarmUp + kSwept;
    std::vector<uint32_t> pages;
    std::vector<std::vector<uint8_t>> data;

    Workload()
    {
        for (uint32_t i = 0; i < kSteps; ++i) {
            pages.push_back(draw_page_of(i));
            data.push_back(draw_step_data(i));
        }
    }
    static const Workload& drawn()
    {
        static const Workload w;
        return w;
    }
};

uint32_t page_of(uint32_t nStep)
{
    return nStep < Workload::kSteps ? Workload::drawn().pages[nStep] : draw_page_of(nStep);
}

const std::vector<uint8_t>& step_data(uint32_t nStep)
{
    if (nStep < Workload::kSteps)
        return Workload::drawn().data[nStep];
    static std::map<uint32_t, std::vector<uint8_t>> beyond;
    auto it = beyond.find(nStep);
    if (it == beyond.end())
        it = beyond.emplace(nStep, draw_step_data(nStep)).first;
    return it->second;
}

uint64_t meta_reclaims() { return VLX_STL_GetClstObj(0)->stStats.nMetaReclaims; }
uint64_t chip_ops_so_far() { return hw::Board::current().get<hw::Plexnand>().image().plan().ops; }

// Where the requests that reclaimed a meta block began and ended, in chip operations.
struct Stretch {
    uint32_t nStep;
    uint64_t nFirstOp, nLastOp;
};

// A file of stretches that outlives the run that writes it.
class StretchLog {
public:
    explicit StretchLog(std::string path) : path_(std::move(path)) {}
    void clear() const { std::ofstream(path_, std::ios::trunc); }
    void add(const Stretch& s) const
    {
        std::ofstream(path_, std::ios::app) << s.nStep << ' ' << s.nFirstOp << ' ' << s.nLastOp << '\n';
    }
    std::vector<Stretch> read() const
    {
        std::vector<Stretch> v;
        std::ifstream in(path_);
        for (Stretch s{}; in >> s.nStep >> s.nFirstOp >> s.nLastOp;)
            v.push_back(s);
        return v;
    }

private:
    std::string path_;
};

// Requests [nFrom, nTo) after an open, each noted in the journal once it completed; the
// ones that reclaimed a meta block, the open included, in the stretch log. With
// bFirstReclaim the run ends after the first of them, without a close.
void run_steps(uint32_t nFrom, uint32_t nTo, const Journal& journal, const StretchLog& reclaims,
               bool bFirstReclaim = false)
{
    const uint64_t nOpen = chip_ops_so_far();
    stl_open_after_boot();
    if (::testing::Test::HasFatalFailure())
        return;
    uint64_t nSeen = meta_reclaims(), nStart = nOpen;
    for (uint32_t i = nFrom; i < nTo; ++i) {
        const uint64_t nBefore = chip_ops_so_far();
        ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, page_of(i) * kSctsPerPg, kSctsPerPg, step_data(i).data(), 0),
                  VLX_STL_SUCCESS)
            << "request " << i;
        journal.completed(i);
        if (meta_reclaims() != nSeen) {
            reclaims.add(Stretch{i, (i == nFrom ? nStart : nBefore) + 1, chip_ops_so_far()});
            if (bFirstReclaim)
                return;
        }
        nSeen = meta_reclaims();
    }
    ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
}

// The pages the requests before nTo left, each with the request that wrote it last.
std::map<uint32_t, uint32_t> written_before(uint32_t nTo)
{
    std::map<uint32_t, uint32_t> last;
    for (uint32_t i = 0; i < nTo; ++i)
        last[page_of(i)] = i;
    return last;
}

// Every page the requests before nDone wrote reads back; the page of the request under
// way (nDone) reads its old or its new data.
void expect_written_pages(uint32_t nDone)
{
    std::vector<uint8_t> got(size_t(kSctsPerPg) * kSct);
    const uint32_t nUnderWay = page_of(nDone);
    for (const auto& [nPage, nStep] : written_before(nDone)) {
        ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, nPage * kSctsPerPg, kSctsPerPg, got.data()), VLX_STL_SUCCESS);
        const bool bOld = got == step_data(nStep);
        EXPECT_TRUE(bOld || (nPage == nUnderWay && got == step_data(nDone)))
            << "page " << nPage << ", last written by request " << nStep << " of " << nDone << " completed";
    }
}

// After a cut: the partition opens, every completed write reads back, and it takes writes.
void check_reclaims_after_cut(uint32_t nDone)
{
    stl_open_after_boot();
    if (::testing::Test::HasFatalFailure())
        return;
    expect_each_cluster_block_once(0);
    expect_written_pages(nDone);
    const std::vector<uint8_t>& more = step_data(999999);
    std::vector<uint8_t> got(more.size());
    for (uint32_t nPage : {page_of(nDone), 3u, user_pages() - 1}) {
        ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, nPage * kSctsPerPg, kSctsPerPg, more.data(), 0), VLX_STL_SUCCESS)
            << "a write after the cut, to page " << nPage;
        ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, nPage * kSctsPerPg, kSctsPerPg, got.data()), VLX_STL_SUCCESS);
        EXPECT_EQ(got, more);
    }
    ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
}

class StlMetaReclaimRig {
protected:
    // The partition formatted and written up to the warm-up.
    void prepare()
    {
        Workload::drawn();
        run_checked(phone_, image_.path(), [](Board&) {
            VLXStlInfo info{};
            ASSERT_EQ(stl_bring_up(kMetaReclaimUnits, &info), VLX_STL_SUCCESS);
            ASSERT_EQ(info.nTotalLogScts, user_pages() * kSctsPerPg);
            ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
        });
        const Journal journal(image_.path() + ".journal");
        const StretchLog reclaims(image_.path() + ".reclaims");
        run_checked(phone_, image_.path(), [&](Board&) { run_steps(0, kWarmUp, journal, reclaims); });
    }

    // Runs requests from nFrom on a copy of `image` and returns the first stretch of them
    // that reclaimed a meta block.
    std::optional<Stretch> first_reclaim(const std::string& image, uint32_t nFrom)
    {
        const std::string probe = image + ".probe";
        hw::PlexnandImage::copy(image, probe);
        const Journal journal(probe + ".journal");
        const StretchLog reclaims(probe + ".reclaims");
        journal.clear();
        reclaims.clear();
        run_checked(phone_, setup_for(probe),
                    [&](Board&) { run_steps(nFrom, kWarmUp + kSwept, journal, reclaims, true); });
        const std::vector<Stretch> found = reclaims.read();
        remove_image(probe);
        if (found.empty())
            return std::nullopt;
        return found.front();
    }

    // Runs requests from nFrom on `image` with the power cut (work done) at chip operation
    // nCut. Returns the first request not completed.
    uint32_t run_with_cut(const std::string& image, uint32_t nFrom, uint64_t nCut)
    {
        {
            hw::PlexnandImage cells(image);
            cells.plan().cut = std::make_pair(nCut, CutMode::Done);
            cells.save_plan();
        }
        const Journal journal(image + ".journal");
        const StretchLog reclaims(image + ".reclaims");
        journal.clear();
        const hw::RunResult r =
            phone_.run(setup_for(image), [&](Board&) { run_steps(nFrom, kWarmUp + kSwept, journal, reclaims); });
        EXPECT_EQ(r.end, hw::RunEnd::PowerOff) << r.detail;
        const std::vector<uint32_t> done = journal.read();
        return done.empty() ? nFrom : done.back() + 1;
    }

    static void remove_image(const std::string& path)
    {
        for (const char* suffix : {"", ".plan", ".journal", ".reclaims"})
            std::remove((path + suffix).c_str());
    }

    ScratchImage image_;
    hw::Phone phone_;
};

class StlMetaReclaim : public ::testing::TestWithParam<uint32_t>, protected StlMetaReclaimRig {};

// Each cut between two page moves of a reclaim used to leave one meta block fewer idle,
// until none was left for the next header and every write failed, across power-ons. Two
// cuts in a row, each at any program or erase of the first reclaim it meets, work done;
// shard k takes the first cuts k, k + kPairShards, ...
TEST_P(StlMetaReclaim, TwoCutsInsideReclaimsLeaveAPartitionThatTakesWrites)
{
    const uint32_t nShard = GetParam();
    prepare();
    const std::string once = image_.path() + ".once", twice = image_.path() + ".twice";
    const std::optional<Stretch> first = first_reclaim(image_.path(), kWarmUp);
    ASSERT_TRUE(first) << "no meta block reclaimed";
    for (uint64_t nCut1 = first->nFirstOp + nShard; nCut1 <= first->nLastOp; nCut1 += kPairShards) {
        hw::PlexnandImage::copy(image_.path(), once);
        const uint32_t nAfterFirst = run_with_cut(once, kWarmUp, nCut1);
        const std::optional<Stretch> second = first_reclaim(once, nAfterFirst);
        ASSERT_TRUE(second) << "no meta block reclaimed after the cut at " << nCut1;
        for (uint64_t nCut2 = second->nFirstOp; nCut2 <= second->nLastOp; ++nCut2) {
            SCOPED_TRACE(::testing::Message() << "cuts at chip operations " << nCut1 << " and " << nCut2);
            hw::PlexnandImage::copy(once, twice);
            const uint32_t nAfterSecond = run_with_cut(twice, nAfterFirst, nCut2);
            run_checked(phone_, setup_for(twice), [&](Board&) { check_reclaims_after_cut(nAfterSecond); });
            if (::testing::Test::HasFailure())
                break;
        }
        if (::testing::Test::HasFailure())
            break;
    }
    remove_image(once);
    remove_image(twice);
}

INSTANTIATE_TEST_SUITE_P(Shards, StlMetaReclaim, ::testing::Range(0u, kPairShards));

// --- A program or erase that fails inside a reclaim --------------------------------------

class StlMetaReclaimFailure : public ::testing::Test, protected StlMetaReclaimRig {
protected:
    // Writes from the warm-up on, on `image` whose plan fails chip operation nOp, with no
    // spare block left to repair it, up to the first write that fails. Returns that write.
    uint32_t run_with_failure(const std::string& image, uint64_t nOp)
    {
        {
            hw::PlexnandImage cells(image);
            cells.plan().failing_ops.insert(nOp);
            cells.save_plan();
        }
        const std::string result = image + ".failed";
        run_checked(phone_, setup_for(image), [&](Board&) {
            stl_open_after_boot();
            use_up_spare_blocks();
            uint32_t i = kWarmUp;
            while (i < kWarmUp + kSwept && VLX_STL_Write(0, VLX_PARTID_STL0, page_of(i) * kSctsPerPg, kSctsPerPg,
                                                         step_data(i).data(), 0) == VLX_STL_SUCCESS)
                ++i;
            std::ofstream(result) << i;
            (void)VLX_STL_Close(0, VLX_PARTID_STL0);
        });
        uint32_t nFailed = kWarmUp + kSwept;
        std::ifstream(result) >> nFailed;
        std::remove(result.c_str());
        hw::PlexnandImage cells(image);
        cells.plan().failing_ops.clear();
        cells.save_plan();
        return nFailed;
    }
};

// A program or erase that fails for good at any step of a reclaim (not a power cut: the
// phone goes on) fails the write under way; once the partition is opened again, every
// write that completed reads back and new writes are taken.
TEST_F(StlMetaReclaimFailure, AFailedStepOfAReclaimLosesNoCompletedWrite)
{
    prepare();
    const std::optional<Stretch> first = first_reclaim(image_.path(), kWarmUp);
    ASSERT_TRUE(first) << "no meta block reclaimed";
    const std::string work = image_.path() + ".failing";
    for (uint64_t nOp = first->nFirstOp; nOp <= first->nLastOp; ++nOp) {
        SCOPED_TRACE(::testing::Message() << "chip operation " << nOp << " fails");
        hw::PlexnandImage::copy(image_.path(), work);
        const uint32_t nFailed = run_with_failure(work, nOp);
        EXPECT_LT(nFailed, kWarmUp + kSwept) << "the failure reached no write";
        run_checked(phone_, setup_for(work), [&](Board&) { check_reclaims_after_cut(nFailed); });
        if (::testing::Test::HasFailure())
            break;
    }
    remove_image(work);
}

// --- A new header that fails ------------------------------------------------------------

// What a new directory header changes in RAM: the idle queue, the header's place and age,
// the meta blocks' erase counts and blocks, the free list.
struct HeaderState {
    std::vector<uint8_t> dirHdr, ctx;
    std::vector<uint16_t> metaVbns;

    explicit HeaderState(const STLZoneObj* z)
        : dirHdr(z->pDirHdrBuf, z->pDirHdrBuf + z->pstML->nDirHdrBufSize),
          ctx(z->pCtx, z->pCtx + z->pstML->nCtxBufSize),
          metaVbns(z->pstZI->aMetaVbnList, z->pstZI->aMetaVbnList + z->pstZI->nNumMetaBlks)
    {}
    bool operator==(const HeaderState& o) const { return dirHdr == o.dirHdr && ctx == o.ctx && metaVbns == o.metaVbns; }
};

// The program of a new header fails for good (no spare block left to repair it): the block
// it was meant for stays in the idle queue, a wear-levelling exchange is not made, and the
// header in RAM is the one on flash, age included, up to the erase count of the block that
// was erased.
TEST(StlNewHeader, AFailedHeaderTakesNoBlockAndExchangesNothing)
{
    ScratchImage image;
    hw::Phone phone;
    for (const bool bExchange : {false, true}) {
        SCOPED_TRACE(bExchange ? "with a wear-levelling exchange due" : "no exchange due");
        run_checked(phone, image.path(), [bExchange](Board& board) {
            VLXStlInfo info{};
            ASSERT_EQ(stl_bring_up(36, &info), VLX_STL_SUCCESS);
            STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
            uint8_t* f = VLX_STL_HdrFm(z);
            le16_put(f + HDR_CP_OFFS, uint16_t(VLX_STL_MetaPgsPerBlk(z)));
            const uint32_t nDst = le16_get(z->pDirHdrBuf + 2 * le16_get(f + HDR_IDLE_HEAD));
            uint8_t* pEC = z->pDirHdrBuf + z->stHO.nMetaBlksEC + 4 * nDst;
            if (bExchange)
                le32_put(pEC, 1000);  // far more worn than any free block
            const uint32_t nSlot = VLX_STL_MetaWLFreeSlot(z, nDst);
            ASSERT_EQ(nSlot != STL_NO_SLOT, bExchange);
            const uint32_t nVbn = bExchange ? VLX_STL_FreeVbnAt(z, nSlot) : z->pstZI->aMetaVbnList[nDst];
            use_up_spare_blocks();
            board.get<hw::Plexnand>().image().plan().once_program_pages.insert({kStlFirstUnit + nVbn, 1});
            const HeaderState before(z);
            const uint32_t nECBefore = bExchange ? VLX_STL_FreeECAt(z, nSlot) : le32_get(pEC);
            EXPECT_NE(VLX_STL_StoreDirHeader(z), VLX_STL_SUCCESS);
            EXPECT_EQ(bExchange ? VLX_STL_FreeECAt(z, nSlot) : le32_get(pEC), nECBefore + 1) << "the erase is counted";
            if (bExchange)
                VLX_STL_SetFreeAt(z, nSlot, nVbn, nECBefore);
            else
                le32_put(pEC, nECBefore);
            EXPECT_TRUE(HeaderState(z) == before) << "a change in RAM that no header on flash holds";
        });
    }
}

// --- The sweep --------------------------------------------------------------------------

class StlMetaReclaimSweep : public ::testing::TestWithParam<std::tuple<CutMode, uint32_t>>,
                            protected StlMetaReclaimRig {};

// Every program and erase of the first reclaims of the swept writes, in one cut mode; this
// shard takes every kSweepShards-th of them.
TEST_P(StlMetaReclaimSweep, EveryCutOfSeveralReclaims)
{
    const auto [mode, nShard] = GetParam();
    prepare();
    const StretchLog reclaims(image_.path() + ".sweep-reclaims");
    reclaims.clear();
    SampledPowerCuts s;
    s.image = image_.path();
    s.mode = mode;
    s.shard = nShard;
    s.shards = kSweepShards;
    s.operation = [&](const Journal& journal) { run_steps(kWarmUp, kWarmUp + kSwept, journal, reclaims); };
    uint64_t nOps0 = 0;
    {
        hw::PlexnandImage cells(image_.path());
        nOps0 = cells.plan().ops;
    }
    s.choose = [&](uint32_t) {
        std::vector<uint32_t> points;
        const std::vector<Stretch> found = reclaims.read();
        EXPECT_GE(found.size(), kReclaimsSwept) << "the swept writes reclaimed too few meta blocks";
        for (size_t i = 0; i < found.size() && i < kReclaimsSwept; ++i)
            for (uint64_t op = found[i].nFirstOp; op <= found[i].nLastOp; ++op)
                points.push_back(uint32_t(op - nOps0));
        return points;
    };
    uint32_t nDone = 0;
    s.before_check = [&](const CutPoint& at) { nDone = at.completed.empty() ? kWarmUp : at.completed.back() + 1; };
    s.check = [&](const CutPoint&) { check_reclaims_after_cut(nDone); };
    EXPECT_GT(sweep_sampled_power_cuts(s), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shards, StlMetaReclaimSweep,
                         ::testing::Combine(::testing::Values(CutMode::Done, CutMode::NotDone, CutMode::Torn),
                                            ::testing::Range(0u, kSweepShards)),
                         cut_mode_shard_test_name);

}  // namespace
}  // namespace vorn::ftl_test
