// A program or erase failure at each step of a sequence of block-layer calls: whatever
// fails, the layer repairs it from its spare blocks, and every write that a later call
// confirmed reads back, in the same session and after a reboot.
#include "ftl/testing/bml_test_support.h"
#include "ftl/testing/power_cut_harness.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kBaselineUnit = 11;  // a full unit written before the sequence

// One call of the sequence: an erase of units, a write of pages, a copy-back of one page on
// die 0, or a flush.
struct Call {
    enum Kind { Erase, Write, CopyBack, Flush } kind;
    uint32_t nUnit = 0, nPg = 0, nPgs = 0;  // erase: nPgs units from nUnit; copy-back: the destination
    uint32_t nSrcUnit = 0, nSrcPg = 0;
};

// Cache programs and the plain program of each block's last page, a write that crosses into
// the next unit, writes that leave their last pages pending for the next call, erases of
// several units, a copy-back: the raw partition's units 12 to 14.
std::vector<Call> sequence(uint32_t nPgsPerUnit, uint32_t nWays)
{
    return {
        {Call::Erase, 12, 0, 2},
        {Call::Write, 12, 0, 8},
        {Call::Write, 12, 8, 1},
        {Call::Write, 12, nPgsPerUnit - 12, 16},
        {Call::Erase, 14, 0, 1},
        {Call::Write, 14, 0, 3},
        {Call::CopyBack, 14, (3 + nWays - 1) / nWays * nWays, 1, 12, 0},
        {Call::Flush},
    };
}

// Faults laid on the chip's plan when a run's sequence starts.
using Arm = std::function<void(hw::PlexnandFaultPlan&)>;

class BmlFaultSweep : public ::testing::TestWithParam<unsigned> {
protected:
    uint32_t pages_per_unit() const { return kPgsPerBlk * GetParam(); }
    std::vector<Call> calls() const { return sequence(pages_per_unit(), GetParam()); }
    uint32_t vpn(uint32_t nUnit, uint32_t nPg) const { return nUnit * pages_per_unit() + nPg; }

    VLXResult run_call(const Call& c) const
    {
        switch (c.kind) {
            case Call::Erase: {
                std::vector<uint32_t> units;
                for (uint32_t u = 0; u < c.nPgs; ++u)
                    units.push_back(c.nUnit + u);
                return VLX_BML_Erase(0, units.data(), uint32_t(units.size()), 0);
            }
            case Call::Write: return write_pages(vpn(c.nUnit, c.nPg), c.nPgs);
            case Call::CopyBack: {
                BMLCpBkArg arg{
                    uint16_t(c.nSrcUnit), uint16_t(c.nUnit), uint16_t(c.nSrcPg), uint16_t(c.nPg), 0, nullptr};
                BMLCpBkArg* args[2] = {&arg, nullptr};
                return VLX_BML_CopyBack(0, args, 0);
            }
            case Call::Flush: return VLX_BML_FlushOp(0, 0);
        }
        return VLX_BML_CRITICAL_ERROR;
    }

    // A formatted volume holding the baseline unit, closed.
    void prepare()
    {
        run_checked(phone_, base_.path(), [&](Board&) {
            ASSERT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS);
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            ASSERT_EQ(write_pages(vpn(kBaselineUnit, 0), pages_per_unit()), VLX_BML_SUCCESS);
            ASSERT_EQ(VLX_BML_Close(0, 0), VLX_BML_SUCCESS);
        });
    }

    // Programs and erases the sequence has started by the end of each call, with the faults
    // `arm` lays.
    std::vector<uint32_t> dry_run(const Arm& arm = {})
    {
        hw::PlexnandImage::copy(base_.path(), work());
        const Journal journal(work() + ".journal");
        journal.clear();
        run_checked(phone_, work(), [&](Board& board) {
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            const hw::PlexnandFaultPlan& plan = board.get<hw::Plexnand>().image().plan();
            const uint64_t nOps0 = plan.ops;
            if (arm)
                arm(board.get<hw::Plexnand>().image().plan());
            for (const Call& c : calls()) {
                ASSERT_EQ(run_call(c), VLX_BML_SUCCESS);
                journal.completed(uint32_t(plan.ops - nOps0));
            }
        });
        std::vector<uint32_t> ops = journal.read();
        EXPECT_EQ(ops.size(), calls().size());
        return ops;
    }

    // The (block, page) of every page the sequence writes by cache program: all but the last
    // page of each die in a write, and each block's last page.
    std::vector<std::pair<uint32_t, uint32_t>> cache_programmed_pages() const
    {
        const uint32_t nDies = GetParam();
        std::vector<std::pair<uint32_t, uint32_t>> pages;
        for (const Call& c : calls()) {
            if (c.kind != Call::Write)
                continue;
            for (uint32_t i = 0; i + nDies < c.nPgs; ++i) {
                const uint32_t nVpn = vpn(c.nUnit, c.nPg) + i;
                const uint32_t nInUnit = nVpn % pages_per_unit();
                const uint32_t nPg = nInUnit / nDies;
                if (nPg != kPgsPerBlk - 1)
                    pages.emplace_back((nInUnit % nDies) * hw::PlexnandImage::kBlocksPerDie + nVpn / pages_per_unit(),
                                       nPg);
            }
        }
        return pages;
    }

    // The writes that a later call confirmed read back, and so does the baseline.
    void expect_confirmed(const std::vector<uint32_t>& confirmed) const
    {
        EXPECT_TRUE(pages_read_back(vpn(kBaselineUnit, 0), pages_per_unit()));
        const std::vector<Call> seq = calls();
        for (uint32_t i : confirmed) {
            const Call& c = seq[i];
            if (c.kind == Call::Write) {
                EXPECT_TRUE(pages_read_back(vpn(c.nUnit, c.nPg), c.nPgs)) << "call " << i;
                continue;
            }
            std::vector<uint8_t> page(4096);
            EXPECT_EQ(VLX_BML_Read(0, vpn(c.nUnit, c.nPg), 1, page.data(), nullptr, 0), VLX_BML_SUCCESS);
            EXPECT_TRUE(page == page_pattern(vpn(c.nSrcUnit, c.nSrcPg))) << "call " << i << " copied another page";
        }
    }

    // The sequence with the faults `arm` lays, then a reboot. A failing operation must be met.
    void run_fault(const std::string& fault, const Arm& arm)
    {
        SCOPED_TRACE(fault);
        hw::PlexnandImage::copy(base_.path(), work());
        const Journal journal(work() + ".journal");
        journal.clear();
        run_checked(phone_, work(), [&](Board& board) {
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            hw::PlexnandFaultPlan& plan = board.get<hw::Plexnand>().image().plan();
            arm(plan);
            // A program or erase reports its failure to the next call on its die: a write is
            // confirmed once a later call has succeeded.
            const std::vector<Call> seq = calls();
            std::vector<uint32_t> written;
            for (uint32_t i = 0; i < seq.size(); ++i) {
                const VLXResult r = run_call(seq[i]);
                // One failure with spare blocks left is repaired, never seen by the caller.
                EXPECT_EQ(r, VLX_BML_SUCCESS) << "call " << i << " gave 0x" << std::hex << uint32_t(r);
                if (r != VLX_BML_SUCCESS)
                    break;
                for (uint32_t w : written)
                    journal.completed(w);
                written.clear();
                if (seq[i].kind == Call::Write || seq[i].kind == Call::CopyBack)
                    written.push_back(i);
            }
            EXPECT_TRUE(plan.failing_ops.empty()) << "the sequence never reached the failing operation";
            expect_confirmed(journal.read());
        });
        const std::vector<uint32_t> confirmed = journal.read();
        run_checked(phone_, work(), [&](Board&) {
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            expect_confirmed(confirmed);
            // The layer goes on working on what the failure left.
            EXPECT_EQ(write_pages(vpn(15, 0), 2), VLX_BML_SUCCESS);
            EXPECT_TRUE(pages_read_back(vpn(15, 0), 2));
        });
    }

    void sweep_repair(const Arm& first);

    std::string work() const { return base_.path() + ".work"; }

    ScratchImage base_{GetParam()};
    hw::Phone phone_;
};

// The chip's operation number n, counted from the sequence's first, fails.
Arm failing_op(uint32_t n)
{
    return [n](hw::PlexnandFaultPlan& plan) { plan.failing_ops.insert(plan.ops + n); };
}

std::string op_name(uint32_t n) { return "operation " + std::to_string(n) + " fails"; }

TEST_P(BmlFaultSweep, EveryConfirmedWriteReadsBackWhateverProgramOrEraseFails)
{
    prepare();
    const uint32_t nOps = dry_run().back();
    ASSERT_GT(nOps, 30u);
    for (uint32_t nAt = 1; nAt <= nOps && !HasFailure(); ++nAt)
        run_fault(op_name(nAt), failing_op(nAt));
}

// A first fault, then each step of its repair (the pages saved in the REF block, the
// replacement's erase, the copy of the pages before it, the tables stored, the rewrites)
// fails in turn: every program and erase up to the end of the sequence's second write, by
// which the repair is done.
void BmlFaultSweep::sweep_repair(const Arm& first)
{
    prepare();
    const uint32_t nOps = dry_run(first)[2];
    ASSERT_GT(nOps, 15u);
    for (uint32_t nAt = 1; nAt <= nOps && !HasFailure(); ++nAt)
        run_fault(op_name(nAt), [&first, nAt](hw::PlexnandFaultPlan& plan) {
            failing_op(nAt)(plan);
            first(plan);
        });
}

TEST_P(BmlFaultSweep, EveryStepOfAProgramRepairMayFailToo)
{
    sweep_repair([](hw::PlexnandFaultPlan& plan) { plan.once_program_pages.insert({12, 2}); });
}

// Cache-programmed, the page fails only with the next program: both pages are rewritten.
TEST_P(BmlFaultSweep, EveryStepOfATwoPageRepairMayFailToo)
{
    sweep_repair([](hw::PlexnandFaultPlan& plan) { plan.late_cache_pages.insert({12, 2}); });
}

TEST_P(BmlFaultSweep, EveryStepOfAnEraseRepairMayFailToo)
{
    sweep_repair([](hw::PlexnandFaultPlan& plan) { plan.once_erase_blocks.insert(12); });
}

// A cache-programmed page fails and the chip says so only with the next program on its die:
// the repair rewrites both pages, the failed one from the data the layer kept.
TEST_P(BmlFaultSweep, EveryCacheProgrammedPageMayFailLate)
{
    prepare();
    const auto pages = cache_programmed_pages();
    ASSERT_GT(pages.size(), 10u);
    for (size_t i = 0; i < pages.size() && !HasFailure(); ++i) {
        const uint32_t nBlk = pages[i].first, nPg = pages[i].second;
        run_fault("block " + std::to_string(nBlk) + " page " + std::to_string(nPg) + " fails late",
                  [nBlk, nPg](hw::PlexnandFaultPlan& plan) {
                      plan.late_cache_pages.insert({nBlk, nPg});
                  });
        EXPECT_TRUE(hw::PlexnandImage(work()).plan().late_cache_pages.empty())
            << "block " << nBlk << " page " << nPg << " was not cache-programmed";
    }
}

INSTANTIATE_TEST_SUITE_P(Dies, BmlFaultSweep, ::testing::Values(1u, 2u),
                         [](const ::testing::TestParamInfo<unsigned>& p) {
                             return std::to_string(p.param) + (p.param == 1 ? "Die" : "Dies");
                         });

}  // namespace
}  // namespace vorn::ftl_test
