// Chip faults and power cuts at the steps of the sector layer's reclaiming work: for each
// scenario (a compaction, a copy compaction, a reverse garbage collection, a merge) a
// program or erase that fails at the chip operations of the write that does the work, once
// with a spare block for the block layer to repair it and once without, and the pages that
// write copies made unreadable. After each, in the same session and after a reboot, every
// page written before reads back what was written, or its read reports the failure; no page
// reads as deleted; a write that failed leaves the partition locked. The same write is cut
// at every program and erase in each of the chip's cut modes: after the reboot every page
// reads what it held before the write or what the write gave it.
//
// A scenario is a sequence of writes that brings the partition to the moment before the
// work (then closed), and the one write that does it. A run without faults counts the
// chip operations of that write and the pages it copies, and shows that the write does the
// work the scenario names. Long writes are faulted and cut at a sample of their operations
// spread over all of them; VORN_FAULT_POINTS sets the points per kind of fault and per cut
// mode (0: every one).
#include "VLX_BML_Internal.h"
#include "VLX_STL_Internal.h"
#include "ftl/testing/power_cut_harness.h"
#include "stl_api_support.h"
#include "stl_cluster_support.h"
#include "stl_test_support.h"

#include <cstdlib>
#include <functional>
#include <tuple>

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kMaxUserBlks = 64;
constexpr uint32_t kPointsPerFault = 10;

// A write of the scenario: n sectors at nLsn, its data drawn from nSeed.
struct Write {
    uint32_t nLsn, n, nSeed;
    std::vector<uint8_t> data() const
    {
        std::mt19937 rng(nSeed);
        return sector_data(rng, n);
    }
};

// What the zone holds of the scenario's group, before and after the write under test.
struct Probe {
    uint64_t nCompactPgs;
    uint32_t nIBlks;
    uint32_t nLogs;
    uint16_t nHeadVbn;
};

Probe probe(uint32_t nDgn)
{
    const STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    const uint32_t nHead = VLX_STL_HeadLog(g);
    return Probe{z->pstStats->anPgsProgrammed[STL_CAUSE_COMPACT], VLX_STL_NumIBlks(z), VLX_STL_NumLogs(g),
                 nHead == STL_NO_LOG ? STL_NO_VBN : VLX_STL_LogVbn(g, nHead)};
}

struct Scenario {
    const char* name;
    uint32_t nUnits, nUserBlks;  // of the partition, of its zone
    std::vector<Write> setup;
    Write op;
    uint32_t nDgn;  // the group the work is about
    // The write under test did the scenario's work.
    bool (*reached)(const Probe& before, const Probe& after);
};

// Logical block 0 rewritten from its start in ever shorter runs, each too long for the
// room its log has left: eight logs, the newest holding pages 0-35, each older one four
// pages.
std::vector<Write> eight_logs()
{
    std::vector<Write> v;
    for (uint32_t k = 0; k < 8; ++k)
        v.push_back(Write{0, (kPgsPerBlk - 4 * k) * kSctsPerPg, 100 + k});
    return v;
}

// ... then two more logical blocks written whole: the second finds the free list short,
// and garbage collection fills it from the data-block slots.
std::vector<Write> eight_logs_and_a_full_free_list()
{
    std::vector<Write> v = eight_logs();
    v.push_back(Write{1 * kSctsPerBlk, kSctsPerBlk, 110});
    v.push_back(Write{2 * kSctsPerBlk, kSctsPerBlk, 111});
    return v;
}

// Every logical block of a 13-block zone written whole, then groups 0-8 get a second log
// with their first nPgs pages (and the first nRewrittenPgs again): the older log keeps the
// rest, and the last free block goes to the ninth.
constexpr uint32_t kSmallUserBlks = 13;
std::vector<Write> second_logs(uint32_t nPgs, uint32_t nRewrittenPgs)
{
    std::vector<Write> v;
    for (uint32_t b = 0; b < kSmallUserBlks; ++b)
        v.push_back(Write{b * kSctsPerBlk, kSctsPerBlk, 300 + b});
    for (uint32_t b = 0; b < 9; ++b) {
        v.push_back(Write{b * kSctsPerBlk, nPgs * kSctsPerPg, 400 + b});
        if (nRewrittenPgs != 0)
            v.push_back(Write{b * kSctsPerBlk, nRewrittenPgs * kSctsPerPg, 500 + b});
    }
    return v;
}

bool MergedIntoANewLog(const Probe& a, const Probe& b)
{
    return b.nCompactPgs > a.nCompactPgs && b.nLogs < a.nLogs && b.nHeadVbn != a.nHeadVbn;
}

bool CopiedIntoItsNewerLog(const Probe& a, const Probe& b)
{
    return b.nCompactPgs > a.nCompactPgs && b.nLogs < a.nLogs && b.nHeadVbn == a.nHeadVbn;
}

bool ParkedFreeBlocks(const Probe& a, const Probe& b) { return b.nIBlks > a.nIBlks; }

const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> all = {
        // Thirty pages do not fit in the newest log: the group of eight logs is compacted.
        {"Compaction", 60, 29, eight_logs(), Write{0, 30 * kSctsPerPg, 200}, 0, MergedIntoANewLog},
        // The older log's four pages fit into the four clean pages of the newer one: the
        // reservation copies them there and frees the older log's block.
        {"CopyCompaction", 44, kSmallUserBlks, second_logs(60, 0), Write{9 * kSctsPerBlk, 60 * kSctsPerPg, 201}, 0,
         CopiedIntoItsNewerLog},
        // The compaction parks free blocks in empty data-block slots before it takes one.
        {"ReverseGC", 60, 29, eight_logs_and_a_full_free_list(), Write{0, 30 * kSctsPerPg, 202}, 0, ParkedFreeBlocks},
        // The older log's 24 pages do not fit into the 16 clean pages of the newer one: the
        // reservation merges the cheapest merge victim into a new log.
        {"Merge", 44, kSmallUserBlks, second_logs(40, 8), Write{9 * kSctsPerBlk, 40 * kSctsPerPg, 203}, 0,
         MergedIntoANewLog},
    };
    return all;
}

// --- In the phone -----------------------------------------------------------------------

// The pages the chip copies from, as (block << 8 | page), once the recorder is on.
std::vector<uint32_t> g_copySources;
VLXResult (*g_pCopyBack)(uint32_t, LLDCpBkArg*, uint32_t) = nullptr;

VLXResult RecordCopyBack(uint32_t nDev, LLDCpBkArg* pArg, uint32_t nFlag)
{
    if ((nFlag & VLX_LLD_FLAG_CMDIDX_MASK) == VLX_LLD_FLAG_1X_CPBK_LOAD)
        g_copySources.push_back(uint32_t(pArg->nSrcPbn) << 8 | pArg->nSrcPgOffset);
    return g_pCopyBack(nDev, pArg, nFlag);
}

void record_copy_sources()
{
    VLXLowFuncTbl& t = GetVolCxt(0)->stLFT;
    g_pCopyBack = t.LLD_CopyBack;
    t.LLD_CopyBack = RecordCopyBack;
}

VLXResult run_write(const Write& w)
{
    const auto d = w.data();
    return VLX_STL_Write(0, P20, w.nLsn, w.n, d.data(), 0);
}

uint64_t chip_ops(Board& board) { return board.get<hw::Plexnand>().image().plan().ops; }

// The logical page whose copy lies at the chip's (block << 8 | page), as the maps stand.
uint32_t lpn_at(uint32_t nSrc)
{
    STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
    const uint32_t nVpn = ((nSrc >> 8) - kStlFirstUnit) * kPgsPerBlk + (nSrc & 0xFF);
    for (uint32_t nLpn = 0; nLpn < z->pstZI->nNumUserPgs; ++nLpn) {
        uint32_t v = 0, bDeleted = 0;
        if (VLX_STL_GetLpn2Vpn(z, nLpn, &v, &bDeleted) == VLX_STL_SUCCESS && !bDeleted && v == nVpn)
            return nLpn;
    }
    return STL_NO_LPN;
}

// --- What must read back ----------------------------------------------------------------

SectorReference reference_of(const std::vector<Write>& writes)
{
    SectorReference ref(kMaxUserBlks * kSctsPerBlk);
    for (const Write& w : writes)
        ref.write(w.nLsn, w.n, w.data().data());
    return ref;
}

// The partition before and after the write under test, drawn once a test: every fault or cut
// of the sweep, and each child it runs, reads the same two.
struct References {
    explicit References(const Scenario& s) : before(reference_of(s.setup)), after(reference_of(with_op(s))) {}
    static std::vector<Write> with_op(const Scenario& s)
    {
        std::vector<Write> all = s.setup;
        all.push_back(s.op);
        return all;
    }
    SectorReference before, after;
};

// What a page may hold: until the write is known to have completed, either reference.
struct Expected {
    const SectorReference& before;
    const SectorReference& after;
    bool bCompleted = false;
    uint32_t nUnreadableLpn = STL_NO_LPN;  // whose copy the chip cannot read

    bool PageOk(uint32_t nLpn, const uint8_t* p) const
    {
        const uint32_t nLsn = nLpn * kSctsPerPg;
        const bool bNew = after.first_mismatch(nLsn, kSctsPerPg, p) < 0;
        return bNew || (!bCompleted && before.first_mismatch(nLsn, kSctsPerPg, p) < 0);
    }
};

// Every written block reads back as expected; a block whose read fails is read page by
// page, and only the unreadable page may report a failure.
void expect_pages(const Expected& e, const std::vector<uint32_t>& blocks)
{
    std::vector<uint8_t> got(kSctsPerBlk * kSct);
    for (uint32_t b : blocks) {
        const VLXResult r = VLX_STL_Read(0, P20, b * kSctsPerBlk, kSctsPerBlk, got.data());
        for (uint32_t pg = 0; pg < kPgsPerBlk; ++pg) {
            const uint32_t nLpn = b * kPgsPerBlk + pg;
            uint8_t* p = &got[size_t(pg) * kSctsPerPg * kSct];
            const VLXResult rp = r == VLX_STL_SUCCESS ? r : VLX_STL_Read(0, P20, nLpn * kSctsPerPg, kSctsPerPg, p);
            if (nLpn == e.nUnreadableLpn && rp != VLX_STL_SUCCESS) {
                EXPECT_EQ(VLX_RETURN_MAJOR(rp), VLX_RETURN_MAJOR(VLX_BML_READ_ERROR)) << "page " << nLpn;
                continue;
            }
            ASSERT_EQ(rp, VLX_STL_SUCCESS) << "read of page " << nLpn;
            EXPECT_TRUE(e.PageOk(nLpn, p)) << "page " << nLpn << " holds neither what was written nor what is "
                                           << "being written" << (p[0] == 0xFF ? " (reads erased)" : "");
        }
    }
}

std::vector<uint32_t> blocks_of(const Scenario& s)
{
    std::set<uint32_t> set;
    for (const Write& w : s.setup)
        for (uint32_t b = w.nLsn / kSctsPerBlk; b <= (w.nLsn + w.n - 1) / kSctsPerBlk; ++b)
            set.insert(b);
    for (uint32_t b = s.op.nLsn / kSctsPerBlk; b <= (s.op.nLsn + s.op.n - 1) / kSctsPerBlk; ++b)
        set.insert(b);
    return {set.begin(), set.end()};
}

// --- The sweep ------------------------------------------------------------------------

enum class Fault {
    Repaired,    // a program or erase fails once; the block layer replaces the block
    Unrepaired,  // the same with no spare block left: the failure reaches the sector layer
    Unreadable,  // a page the write copies cannot be read
};

const char* fault_name(Fault f)
{
    switch (f) {
        case Fault::Repaired: return "Repaired";
        case Fault::Unrepaired: return "Unrepaired";
        case Fault::Unreadable: return "Unreadable";
    }
    return "?";
}

uint32_t points_per_fault()
{
    const char* env = std::getenv("VORN_FAULT_POINTS");
    return env ? uint32_t(std::strtoul(env, nullptr, 10)) : kPointsPerFault;
}

// The chip operations of the write under test and the user pages it copies.
struct DryRun {
    uint32_t nOps = 0;
    std::vector<uint32_t> sources;  // block << 8 | page
};

// A scenario's partition prepared on an image of its own.
class StlFaultTableBase {
protected:
    virtual ~StlFaultTableBase() = default;
    virtual const char* scenario_name() const = 0;

    const Scenario& scenario() const
    {
        for (const Scenario& s : scenarios())
            if (std::string(s.name) == scenario_name())
                return s;
        return scenarios().front();
    }

    // The partition as the scenario's setup leaves it, closed.
    void prepare()
    {
        const Scenario& s = scenario();
        run_checked(phone_, base_.path(), [&](Board&) {
            VLXStlInfo info{};
            ASSERT_EQ(stl_bring_up(s.nUnits, &info), VLX_STL_SUCCESS);
            ASSERT_EQ(info.nTotalLogScts, s.nUserBlks * kSctsPerBlk);
            for (const Write& w : s.setup)
                ASSERT_EQ(run_write(w), VLX_STL_SUCCESS);
            ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
        });
    }

    ScratchImage base_;
    hw::Phone phone_;
};

class StlFaultTable : public ::testing::TestWithParam<std::tuple<const char*, Fault>>, protected StlFaultTableBase {
protected:
    const char* scenario_name() const override { return std::get<0>(GetParam()); }

    DryRun dry_run()
    {
        const Scenario& s = scenario();
        hw::PlexnandImage::copy(base_.path(), work());
        const Journal journal(work() + ".journal");
        journal.clear();
        run_checked(phone_, work(), [&](Board& board) {
            stl_open_after_boot();
            const Probe before = probe(s.nDgn);
            record_copy_sources();
            const uint64_t nOps0 = chip_ops(board);
            ASSERT_EQ(run_write(s.op), VLX_STL_SUCCESS);
            ASSERT_TRUE(s.reached(before, probe(s.nDgn))) << "the write does not do the work of " << s.name;
            journal.completed(uint32_t(chip_ops(board) - nOps0));
            for (uint32_t src : g_copySources)
                if ((src >> 8) != kStlFirstUnit)  // the erased page partial programs copy from
                    journal.completed(src);
        });
        const std::vector<uint32_t> v = journal.read();
        DryRun d;
        if (!v.empty()) {
            d.nOps = v[0];
            d.sources.assign(v.begin() + 1, v.end());
        }
        return d;
    }

    // The write under test in a session with the fault, then a reboot. nAt is the chip
    // operation that fails, counted from the write's first, or the unreadable page.
    void run_fault(const References& refs, Fault f, uint32_t nAt)
    {
        const Scenario& s = scenario();
        SCOPED_TRACE(::testing::Message()
                     << fault_name(f) << " fault at "
                     << (f == Fault::Unreadable ? "block << 8 | page 0x" : "operation ") << std::hex << nAt);
        hw::PlexnandImage::copy(base_.path(), work());
        const Journal journal(work() + ".journal");
        journal.clear();
        Expected e{refs.before, refs.after};
        const std::vector<uint32_t> blocks = blocks_of(s);
        run_checked(phone_, work(), [&](Board& board) {
            stl_open_after_boot();
            if (f == Fault::Unrepaired)
                use_up_spare_blocks();
            hw::PlexnandFaultPlan& plan = board.get<hw::Plexnand>().image().plan();
            if (f == Fault::Unreadable) {
                plan.flips[{nAt >> 8, nAt & 0xFF, 0}] = 8;
                e.nUnreadableLpn = lpn_at(nAt);
            } else {
                plan.failing_ops.insert(plan.ops + nAt);
            }
            const VLXResult r = run_write(s.op);
            e.bCompleted = r == VLX_STL_SUCCESS;
            journal.completed(e.bCompleted ? 1 : 0);
            journal.completed(e.nUnreadableLpn);
            // What the table claims to test: a repaired fault is not seen, the others are.
            if (f == Fault::Repaired) {
                EXPECT_EQ(r, VLX_STL_SUCCESS) << "a repaired fault fails the write";
            } else {
                EXPECT_NE(r, VLX_STL_SUCCESS) << "the fault does not reach the write";
            }
            if (!e.bCompleted) {
                EXPECT_EQ(run_write(Write{s.op.nLsn, 8, 1}), VLX_STL_PARTITION_LOCKED)
                    << "a write that failed with 0x" << std::hex << r << " leaves the partition open";
            }
            expect_pages(e, blocks);
        });
        const std::vector<uint32_t> v = journal.read();
        ASSERT_EQ(v.size(), 2u);
        e.bCompleted = v[0] != 0;
        e.nUnreadableLpn = v[1];
        run_checked(phone_, work(), [&](Board&) {
            stl_open_after_boot();
            expect_each_cluster_block_once(0);
            expect_pages(e, blocks);
            if (f == Fault::Unreadable)
                return;
            // The layer goes on working on what the fault left.
            const Write more{(s.nUserBlks - 1) * kSctsPerBlk, 24, 7};
            ASSERT_EQ(run_write(more), VLX_STL_SUCCESS);
            std::vector<uint8_t> got(more.n * kSct);
            ASSERT_EQ(VLX_STL_Read(0, P20, more.nLsn, more.n, got.data()), VLX_STL_SUCCESS);
            EXPECT_EQ(got, more.data());
        });
    }

    // Each fault works on a copy of the prepared image.
    std::string work() const { return base_.path() + ".work"; }
};

TEST_P(StlFaultTable, EveryPageReadsBackOrTheFailureIsReportedAndLocks)
{
    prepare();
    const DryRun d = dry_run();
    ASSERT_GT(d.nOps, 0u);
    const Fault f = std::get<1>(GetParam());
    const uint64_t nSeed = std::hash<std::string>{}(std::string(scenario().name) + fault_name(f));
    const uint32_t nTotal = f == Fault::Unreadable ? uint32_t(d.sources.size()) : d.nOps;
    ASSERT_GT(nTotal, 0u) << "the write copies no page";
    const References refs(scenario());
    for (uint32_t k : sweep_sample_points("StlFaultTable", nTotal, points_per_fault(), nSeed)) {
        run_fault(refs, f, f == Fault::Unreadable ? d.sources[k - 1] : k);
        if (HasFailure())
            return;
    }
}

std::string table_test_name(const ::testing::TestParamInfo<std::tuple<const char*, Fault>>& p)
{
    return std::string(std::get<0>(p.param)) + "_" + fault_name(std::get<1>(p.param));
}

// --- Power cuts -----------------------------------------------------------------------

class StlCutTable : public ::testing::TestWithParam<std::tuple<const char*, hw::CutMode>>, protected StlFaultTableBase {
protected:
    const char* scenario_name() const override { return std::get<0>(GetParam()); }
};

TEST_P(StlCutTable, EveryPageReadsItsOldOrNewDataAfterACutAtEachStep)
{
    prepare();
    const Scenario& s = scenario();
    const References refs(s);
    Expected e{refs.before, refs.after};
    const std::vector<uint32_t> blocks = blocks_of(s);
    SampledPowerCuts cuts;
    cuts.image = base_.path();
    cuts.mode = std::get<1>(GetParam());
    cuts.points = points_per_fault();
    cuts.seed = std::hash<std::string>{}(std::string(s.name) + cut_mode_label(cuts.mode));
    cuts.sample = "StlCutTable";
    cuts.operation = [&](const Journal& journal) {
        stl_open_after_boot();
        ASSERT_EQ(run_write(s.op), VLX_STL_SUCCESS);
        journal.completed(1);
    };
    cuts.check = [&](const CutPoint& at) {
        e.bCompleted = !at.completed.empty();
        stl_open_after_boot();
        expect_each_cluster_block_once(0);
        expect_pages(e, blocks);
        // The layer goes on working on what the cut left.
        const Write more{(s.nUserBlks - 1) * kSctsPerBlk, 24, 7};
        ASSERT_EQ(run_write(more), VLX_STL_SUCCESS);
        std::vector<uint8_t> got(more.n * kSct);
        ASSERT_EQ(VLX_STL_Read(0, P20, more.nLsn, more.n, got.data()), VLX_STL_SUCCESS);
        EXPECT_EQ(got, more.data());
    };
    EXPECT_GT(sweep_sampled_power_cuts(cuts), 0u);
}

std::string cut_table_test_name(const ::testing::TestParamInfo<std::tuple<const char*, hw::CutMode>>& p)
{
    return std::string(std::get<0>(p.param)) + "_" + cut_mode_label(std::get<1>(p.param));
}

INSTANTIATE_TEST_SUITE_P(Table, StlCutTable,
                         ::testing::Combine(::testing::Values("Compaction", "CopyCompaction", "ReverseGC", "Merge"),
                                            ::testing::Values(hw::CutMode::Done, hw::CutMode::NotDone,
                                                              hw::CutMode::Torn)),
                         cut_table_test_name);

INSTANTIATE_TEST_SUITE_P(Table, StlFaultTable,
                         ::testing::Combine(::testing::Values("Compaction", "CopyCompaction", "ReverseGC", "Merge"),
                                            ::testing::Values(Fault::Repaired, Fault::Unrepaired, Fault::Unreadable)),
                         table_test_name);

}  // namespace
}  // namespace vorn::ftl_test
