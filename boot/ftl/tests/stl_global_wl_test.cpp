// Wear levelling across the zones of a cluster: writes to one zone only wear the blocks of
// both, since worn free blocks change zones; and power lost at any program or erase of such
// an exchange leaves both zones opening with every block in exactly one place.
#include "VLX_STL_Internal.h"
#include "ftl/testing/power_cut_harness.h"
#include "stl_cluster_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;
using hw::CutMode;

constexpr uint32_t kUnitsPerPart = 48;

// Two partitions of one group: a cluster of two zones, one per partition.
VLXPartI two_zone_table()
{
    return partition_table({{20, kRW | kGrp0, kUnitsPerPart}, {21, kRW | kGrp0, kUnitsPerPart}});
}

VLXResult open_both(VLXStlInfo* pInfo20, VLXStlInfo* pInfo21)
{
    const VLXResult r = VLX_STL_Open(0, P20, pInfo20, 0);
    return r != VLX_STL_SUCCESS ? r : VLX_STL_Open(0, P21, pInfo21, 0);
}

std::vector<uint8_t> data_at(uint32_t nPart, uint32_t nLsn, uint32_t n, uint32_t nRound)
{
    std::mt19937 rng(nPart * 1000003u + nLsn * 31u + nRound);
    return sector_data(rng, n);
}

// Writes sectors [0, nEnd) of a partition in runs of 64, and notes them in the reference.
void fill(uint32_t nPart, uint32_t nEnd, SectorReference* pRef)
{
    for (uint32_t nLsn = 0; nLsn < nEnd; nLsn += 64) {
        const auto d = data_at(nPart, nLsn, 64, 0);
        ASSERT_EQ(VLX_STL_Write(0, nPart, nLsn, 64, d.data(), 0), VLX_STL_SUCCESS) << nLsn;
        if (pRef != nullptr)
            pRef->write(nLsn, 64, d.data());
    }
}

std::set<uint32_t> zone_blocks(const STLZoneObj* z)
{
    std::multiset<uint32_t> m;
    collect_zone_blocks(z, &m);
    return std::set<uint32_t>(m.begin(), m.end());
}

std::multiset<uint32_t> zone_log_blocks(const STLZoneObj* z)
{
    std::multiset<uint32_t> m;
    for_each_zone_block(z, [&m](BlkRole e, uint32_t nVbn, uint32_t) {
        if (e == BlkRole::Log)
            m.insert(nVbn);
    });
    return m;
}

class StlGlobalWL : public ::testing::Test {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

// Nine writes in ten go to a tenth of partition 20, the rest to the rest of it; partition 21
// is written once. The counts of both zones' blocks stay within the threshold of each other.
TEST_F(StlGlobalWL, WritesToOneZoneWearBothZones)
{
    constexpr uint32_t kThreshold = 2;
    run_checked(phone_, image_.path(), [](Board&) {
        ASSERT_EQ(format_volume(two_zone_table()), VLX_BML_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
        const VLXStlFmtInfo fi{VLX_STL_FORMAT_NONE, 0, 0, 0, 0, nullptr};
        ASSERT_EQ(VLX_STL_Format(0, P20, &fi), VLX_STL_SUCCESS);
        VLXStlInfo i20{}, i21{};
        ASSERT_EQ(open_both(&i20, &i21), VLX_STL_SUCCESS);
        GetSTLPart(0, P20)->stClstEV.nECDiffThreshold = kThreshold;
        SectorReference ref20(i20.nTotalLogScts), ref21(i21.nTotalLogScts);
        fill(P20, i20.nTotalLogScts, &ref20);
        fill(P21, i21.nTotalLogScts, &ref21);
        STLClstObj* c = VLX_STL_GetClstObj(0);
        ASSERT_EQ(c->stRI.nNumZone, 2u);
        const std::set<uint32_t> zone0Before = zone_blocks(&c->astZone[0]);
        std::mt19937 rng(17);
        const uint32_t nHot = i20.nTotalLogScts / 10;
        for (uint32_t op = 0; op < 1500; ++op) {
            const uint32_t n = 8 + rng() % 57;
            const uint32_t nLsn = rng() % 10 != 0 ? rng() % (nHot - n) : nHot + rng() % (i20.nTotalLogScts - nHot - n);
            const auto d = sector_data(rng, n);
            ASSERT_EQ(VLX_STL_Write(0, P20, nLsn, n, d.data(), 0), VLX_STL_SUCCESS) << "write " << op;
            ref20.write(nLsn, n, d.data());
        }
        Wear data, meta;
        for (uint32_t i = 0; i < 2; ++i)
            wear_of(&c->astZone[i], &data, &meta);
        // Without levelling across zones the spread would pass the bound below.
        EXPECT_GT(data.nMax, 3 * kThreshold + 2) << "the workload wore the blocks too little to judge";
        EXPECT_LE(data.nMax - data.nMin, 2 * kThreshold + 2) << "blocks from " << data.nMin << " to " << data.nMax;
        EXPECT_LE(meta.nMax, data.nMax + kThreshold) << "meta blocks up to " << meta.nMax;
        // Worn blocks of zone 0 went to zone 1, and cold ones came back.
        const std::set<uint32_t> zone1After = zone_blocks(&c->astZone[1]);
        uint32_t nMoved = 0;
        for (uint32_t v : zone1After)
            nMoved += zone0Before.count(v);
        EXPECT_GT(nMoved, 0u) << "no block changed zones";
        Wear wear1, meta1;
        wear_of(&c->astZone[1], &wear1, &meta1);
        EXPECT_GT(wear1.nMax, 2 * kThreshold) << "zone 1 holds no worn block";
        expect_each_cluster_block_once(0);
        EXPECT_EQ(le16_get(c->astZone[0].pCtx + CTX_ZONE_WL_MARK), STL_GWL_NONE);
        ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Close(0, P21), VLX_STL_SUCCESS);
        ASSERT_EQ(open_both(&i20, &i21), VLX_STL_SUCCESS);
        expect_each_cluster_block_once(0);
        for (uint32_t nLsn = 0; nLsn < i20.nTotalLogScts; nLsn += kSctsPerBlk)
            ASSERT_TRUE(reads_back(ref20, P20, nLsn, kSctsPerBlk));
        for (uint32_t nLsn = 0; nLsn < i21.nTotalLogScts; nLsn += kSctsPerBlk)
            ASSERT_TRUE(reads_back(ref21, P21, nLsn, kSctsPerBlk));
    });
}

// --- Power lost during an exchange ---

// Where the coldest block of zone 1 is: a data-block slot that holds no data, or a log.
enum class ColdBlk { DataSlot, Log };

struct ExchangeCase {
    ColdBlk eCold;
    CutMode eMode;
};

std::string name_of(const ExchangeCase& c)
{
    static const char* const kModes[] = {"Done", "NotDone", "Torn"};
    return std::string(c.eCold == ColdBlk::Log ? "ColdLog" : "ColdDataSlot") + kModes[static_cast<int>(c.eMode)];
}

void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << name_of(c); }

std::string case_name(const ::testing::TestParamInfo<ExchangeCase>& i) { return name_of(i.param); }

constexpr uint32_t kFilled = 8 * kSctsPerBlk;    // of partition 20, before the cut
constexpr uint32_t kCutLsn = 40, kCutScts = 16;  // the write under way, in partition 20
constexpr uint32_t kKeptScts = 8;                // of partition 21's first block; the rest deleted
constexpr uint32_t kMoreLsn = 3 * kSctsPerBlk;   // of partition 20, written after the cut

// Blocks of partition 21 written before the cut: for a cold log, enough that its free list
// has run dry once and been topped up from the data-block slots.
uint32_t filled21(ColdBlk eCold) { return (eCold == ColdBlk::Log ? 10 : 8) * kSctsPerBlk; }

// Zone 0 worn far past zone 1: every block of zone 0 counts 2000. In zone 1 the coldest
// block is a data-block slot (slots 0, free blocks and so the logs taken from them 300),
// or a log (free blocks 0, slots 500: the free list refilled from the slots is warmer
// than the logs taken before).
std::vector<uint32_t> skewed_counts(const STLClstObj* c, ColdBlk eCold)
{
    const STLZoneInfo& z1 = c->stRI.aZone[1];
    std::vector<uint32_t> v(z1.nStartVbn + z1.nNumTotalBlks, 2000);
    const uint32_t nFirstFree = z1.nStartVbn + z1.nNumMetaBlks + 1;
    const uint32_t nFirstSlot = nFirstFree + STL_NUM_FREE_BLKS;
    for (uint32_t b = z1.nStartVbn; b < v.size(); ++b) {
        const bool bFree = b >= nFirstFree && b < nFirstSlot, bSlot = b >= nFirstSlot;
        v[b] = eCold == ColdBlk::Log ? (bSlot ? 500 : 0) : (bFree ? 300 : 0);
    }
    return v;
}

SectorReference filled_reference(uint32_t nPart, uint32_t nFilled)
{
    SectorReference ref(nFilled);
    for (uint32_t nLsn = 0; nLsn < nFilled; nLsn += 64)
        ref.write(nLsn, 64, data_at(nPart, nLsn, 64, 0).data());
    if (nPart == P21)
        ref.forget(kKeptScts, kSctsPerBlk - kKeptScts);
    return ref;
}

void open_both_after_boot()
{
    ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
    ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
    VLXStlInfo i20{}, i21{};
    ASSERT_EQ(open_both(&i20, &i21), VLX_STL_SUCCESS);
}

class StlGlobalWLPowerCut : public ::testing::TestWithParam<ExchangeCase> {
protected:
    // Both partitions partly written with no levelling at all; zone 0 counts far above zone 1.
    void prepare()
    {
        const ColdBlk eCold = GetParam().eCold;
        run_checked(phone_, image_.path(), [eCold](Board&) {
            ASSERT_EQ(format_volume(two_zone_table()), VLX_BML_SUCCESS);
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
            const VLXStlFmtInfo none{VLX_STL_FORMAT_NONE, 0, 0, 0, 0, nullptr};
            ASSERT_EQ(VLX_STL_Format(0, P20, &none), VLX_STL_SUCCESS);
            std::vector<uint32_t> counts = skewed_counts(VLX_STL_GetClstObj(0), eCold);
            const VLXStlFmtInfo fi{VLX_STL_FORMAT_USE_ECNT, 0, 0, 0, uint32_t(counts.size()), counts.data()};
            ASSERT_EQ(VLX_STL_Format(0, P20, &fi), VLX_STL_SUCCESS);
            VLXStlInfo i20{}, i21{};
            ASSERT_EQ(open_both(&i20, &i21), VLX_STL_SUCCESS);
            GetSTLPart(0, P20)->stClstEV.nECDiffThreshold = 0x00FFFFFF;
            fill(P20, kFilled, nullptr);
            fill(P21, filled21(eCold), nullptr);
            // The coldest log keeps one valid page: its move is one copy.
            ASSERT_EQ(VLX_STL_Delete(0, P21, kKeptScts, kSctsPerBlk - kKeptScts), VLX_STL_SUCCESS);
            ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
            ASSERT_EQ(VLX_STL_Close(0, P21), VLX_STL_SUCCESS);
        });
    }

    ScratchImage image_;
    hw::Phone phone_;
};

// The write needs a new log in zone 0, whose free blocks are all worn: the coldest block of
// zone 1 moves onto zone 1's least-worn free block, which then changes zones.
void write_with_exchange(ColdBlk eCold, const Journal& journal)
{
    open_both_after_boot();
    STLClstObj* c = VLX_STL_GetClstObj(0);
    const std::set<uint32_t> zone1Before = zone_blocks(&c->astZone[1]);
    const std::multiset<uint32_t> logsBefore = zone_log_blocks(&c->astZone[1]);
    const auto d = data_at(P20, kCutLsn, kCutScts, 1);
    ASSERT_EQ(VLX_STL_Write(0, P20, kCutLsn, kCutScts, d.data(), 0), VLX_STL_SUCCESS);
    journal.completed(0);
    // The exchange happened, through the kind of cold block the case set up.
    const std::set<uint32_t> zone1After = zone_blocks(&c->astZone[1]);
    EXPECT_NE(zone1After, zone1Before) << "no block changed zones";
    EXPECT_EQ(zone_log_blocks(&c->astZone[1]) != logsBefore, eCold == ColdBlk::Log)
        << "the cold block was not the case's";
    ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
    ASSERT_EQ(VLX_STL_Close(0, P21), VLX_STL_SUCCESS);
}

// What both partitions may hold after a cut. Worked out once, before the sweep: each cut's
// check runs in a child of its own, which inherits it instead of drawing it again.
struct ExchangeReference {
    explicit ExchangeReference(ColdBlk eCold)
        : before(filled_reference(P20, kFilled)),
          after(before),
          p21(filled_reference(P21, filled21(eCold))),
          more(data_at(P20, 0, 64, 2))
    {
        after.write(kCutLsn, kCutScts, data_at(P20, kCutLsn, kCutScts, 1).data());
    }
    SectorReference before, after;  // partition 20 without and with the write under way
    SectorReference p21;
    std::vector<uint8_t> more;  // written after the cut, at kMoreLsn of partition 20
};

void check_exchange_after_cut(const ExchangeReference& ref, const std::vector<uint32_t>& completed)
{
    open_both_after_boot();
    if (::testing::Test::HasFatalFailure())
        return;
    const STLClstObj* c = VLX_STL_GetClstObj(0);
    EXPECT_NE(le16_get(c->astZone[0].pCtx + CTX_ZONE_WL_MARK), STL_GWL_IN_PROGRESS) << "the exchange was left open";
    expect_each_cluster_block_once(0);
    std::vector<uint8_t> got(size_t(kFilled) * kSct);
    ASSERT_EQ(VLX_STL_Read(0, P20, 0, kFilled, got.data()), VLX_STL_SUCCESS);
    if (completed.empty())
        EXPECT_TRUE(ref.before.first_mismatch(0, kFilled, got.data()) < 0 ||
                    ref.after.first_mismatch(0, kFilled, got.data()) < 0)
            << "partition 20 mixes old and new data";
    else
        EXPECT_LT(ref.after.first_mismatch(0, kFilled, got.data()), 0) << "the completed write is lost";
    const uint32_t n21 = ref.p21.sectors();
    got.resize(size_t(n21) * kSct);
    ASSERT_EQ(VLX_STL_Read(0, P21, 0, n21, got.data()), VLX_STL_SUCCESS);
    EXPECT_LT(ref.p21.first_mismatch(0, n21, got.data()), 0) << "partition 21 changed";
    // The layer goes on working, levelling included, on what the cut left.
    ASSERT_EQ(VLX_STL_Write(0, P20, kMoreLsn, 64, ref.more.data(), 0), VLX_STL_SUCCESS);
    std::vector<uint8_t> back(ref.more.size());
    ASSERT_EQ(VLX_STL_Read(0, P20, kMoreLsn, 64, back.data()), VLX_STL_SUCCESS);
    EXPECT_TRUE(back == ref.more) << "the write after the cut does not read back";
    expect_each_cluster_block_once(0);
}

TEST_P(StlGlobalWLPowerCut, EveryCutOfAnExchange)
{
    prepare();
    const ColdBlk eCold = GetParam().eCold;
    // The write runs once without a cut, where it must level through the case's kind of cold
    // block; each cut, at every program and erase, then replays the chip's changes up to it.
    SampledPowerCuts s;
    s.image = image_.path();
    s.mode = GetParam().eMode;
    s.operation = [eCold](const Journal& journal) { write_with_exchange(eCold, journal); };
    const ExchangeReference ref(eCold);
    s.check = [&ref](const CutPoint& at) { check_exchange_after_cut(ref, at.completed); };
    EXPECT_GT(sweep_sampled_power_cuts(s), 5u);
}

INSTANTIATE_TEST_SUITE_P(Cuts, StlGlobalWLPowerCut,
                         // The move of a cold log adds an erase and a copy before the same
                         // exchange: cut torn, the harshest way, there.
                         ::testing::Values(ExchangeCase{ColdBlk::DataSlot, CutMode::Done},
                                           ExchangeCase{ColdBlk::DataSlot, CutMode::NotDone},
                                           ExchangeCase{ColdBlk::DataSlot, CutMode::Torn},
                                           ExchangeCase{ColdBlk::Log, CutMode::Torn}),
                         case_name);

}  // namespace
}  // namespace vorn::ftl_test
