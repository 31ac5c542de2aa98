// Clusters of several zones: the partition table's global wear-levelling groups that are
// refused, a cluster object set up again, the memory its zones take over repartitions, and
// random workloads on groups of partitions, one zone each, on one die and on
// two (two ways) against a plain reference, with closes and reopens between. (No partition
// of this chip is large enough for a second zone of its own: a zone holds up to 2,048
// units of 4 KiB pages, a volume has 2,004.)
#include "VLX_BML_Internal.h"
#include "ftl/VLX1OAM.h"
#include "stl_cluster_support.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr VLXResult kBadGroup =
    VLXResult(uint32_t(VLX_BML_INVALID_PARTITION) | uint32_t(VLX_RETURN_MINOR(VLX_BML_INVALID_GLOBAL_WL)));
constexpr uint32_t kNumParts = 5;
const VLXStlFmtInfo kPlainFormat{VLX_STL_FORMAT_NONE, 0, 0, 0, 0, nullptr};

// A partition table as the block layer holds it: attributes and sizes of partitions 20-24.
struct TableCase {
    const char* name;
    uint16_t aAttr[kNumParts];
    uint16_t nUnits;  // of each partition as the table says
    VLXResult nExpected;
    uint32_t aClst[kNumParts];  // cluster of each partition when the table is taken
};

const TableCase kTables[] = {
    {"both groups on one entry", {kRW | kGrp0 | kGrp1, kRW, kRW, kRW, kRW}, 40, kBadGroup, {}},
    {"a read-only group", {kRO | kGrp0, kRW, kRW, kRW, kRW}, 40, kBadGroup, {}},
    {"a locked group", {kRW | kGrp1 | VLX_BML_PI_ATTR_LOCK, kRW, kRW, kRW, kRW}, 40, kBadGroup, {}},
    {"a lock-tight group", {kRO | kGrp0 | VLX_BML_PI_ATTR_LOCKTIGHTEN, kRW, kRW, kRW, kRW}, 40, kBadGroup, {}},
    {"a group split by an ungrouped partition", {kRW | kGrp0, kRW, kRW | kGrp0, kRW, kRW}, 40, kBadGroup, {}},
    {"a group split by the other group", {kRW | kGrp0, kRW | kGrp1, kRW | kGrp0, kRW, kRW}, 40, kBadGroup, {}},
    {"more than eight zones in a group",
     {kRW | kGrp0, kRW | kGrp0, kRW | kGrp0, kRW | kGrp0, kRW | kGrp0},
     2100,
     VLX_STL_PARTITION_ERROR,
     {}},
    {"no groups", {kRW, kRW, kRW, kRW, kRW}, 40, VLX_STL_SUCCESS, {0, 1, 2, 3, 4}},
    {"two groups side by side",
     {kRW | kGrp0, kRW | kGrp0, kRW | kGrp1, kRW | kGrp1, kRW},
     40,
     VLX_STL_SUCCESS,
     {0, 0, 1, 1, 2}},
    {"a group after an ungrouped partition",
     {kRW, kRW | kGrp1, kRW | kGrp1, kRW | kGrp1, kRW},
     40,
     VLX_STL_SUCCESS,
     {0, 1, 1, 1, 2}},
};

void PrintTo(const TableCase& t, std::ostream* os) { *os << t.name; }

class StlClusterTable : public ::testing::TestWithParam<TableCase> {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

// The table reaches the sector layer as the block layer holds it in RAM, as if an earlier
// loader had stored it: the sector layer judges the groups itself.
TEST_P(StlClusterTable, GroupsAreTakenOrRefused)
{
    const TableCase t = GetParam();
    run_checked(phone_, image_.path(), [&t](Board&) {
        ASSERT_EQ(
            format_volume(partition_table({{20, kRW, 40}, {21, kRW, 40}, {22, kRW, 40}, {23, kRW, 40}, {24, kRW, 40}})),
            VLX_BML_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        VLXPartI* pi = GetVolCxt(0)->pstPartI;
        for (uint32_t i = 0; i < kNumParts; ++i) {
            pi->stPEntry[i + 1].nAttr = t.aAttr[i];
            pi->stPEntry[i + 1].nNumOfUnits = t.nUnits;
        }
        ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
        VLXStlInfo info{};
        const VLXResult r = VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0);
        if (t.nExpected != VLX_STL_SUCCESS) {
            EXPECT_EQ(r, t.nExpected);
            return;
        }
        EXPECT_EQ(r, VLX_STL_UNFORMATTED);  // taken, but never formatted
        for (uint32_t i = 0; i < kNumParts; ++i)
            EXPECT_EQ(GetSTLPart(0, VLX_PARTID_STL0 + i)->nClstID, t.aClst[i]) << "partition " << 20 + i;
    });
}

INSTANTIATE_TEST_SUITE_P(Tables, StlClusterTable, ::testing::ValuesIn(kTables),
                         [](const ::testing::TestParamInfo<TableCase>& i) {
                             std::string s;
                             for (const char* p = i.param.name; *p != 0; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     s += *p;
                             return s;
                         });

// A group that the block layer's own attribute control makes read-only is no group any more.
TEST(StlClusterGroup, AGroupMadeReadOnlyIsRefused)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        ASSERT_EQ(format_volume(partition_table({{20, kRW | kGrp0, 60}, {21, kRW | kGrp0, 60}})), VLX_BML_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        VLXChangePA req{21, VLX_BML_PI_ATTR_RO | VLX_BML_PI_ATTR_LOCK};
        ASSERT_EQ(VLX_BML_IOCtl(0, VLX_BML_IOCTL_CHANGE_PART_ATTR, reinterpret_cast<uint8_t*>(&req), sizeof req,
                                nullptr, 0, nullptr),
                  VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
        VLXStlInfo info{};
        EXPECT_EQ(VLX_STL_Open(0, 21, &info, 0), kBadGroup);
    });
}

// Bytes of the flash layers' pool handed out so far; the probe itself takes 4.
uint32_t pool_used() { return uint32_t(reinterpret_cast<uintptr_t>(VLX_OAM_Malloc(0))) - VLX_OAM_POOL_BASE; }

// The volume formatted with one sector partition of nUnits units and held open, as a
// repartition leaves it.
void repartition(uint16_t nUnits)
{
    VLX_BML_Close(0, 0);
    ASSERT_EQ(format_volume(partition_table({{20, kRW, nUnits}})), VLX_BML_SUCCESS);
    ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
}

// The sector partition formatted, opened and closed; the pool bytes that took.
uint32_t format_open_close()
{
    VLXStlInfo info{};
    const uint32_t nBefore = pool_used();
    EXPECT_EQ(VLX_STL_Format(0, VLX_PARTID_STL0, &kPlainFormat), VLX_STL_SUCCESS);
    EXPECT_EQ(VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0), VLX_STL_SUCCESS);
    EXPECT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
    return pool_used() - nBefore - 4;
}

// The sector partition of a fresh volume of 100 units, formatted and opened.
void open_one_partition(VLXStlInfo* pInfo)
{
    repartition(100);
    ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
    ASSERT_EQ(VLX_STL_Format(0, VLX_PARTID_STL0, &kPlainFormat), VLX_STL_SUCCESS);
    ASSERT_EQ(VLX_STL_Open(0, VLX_PARTID_STL0, pInfo, 0), VLX_STL_SUCCESS);
}

// A cluster already mounted is kept as it stands by another set-up of its object: its root
// information, its zones and their memory; a cluster left closed is laid out afresh.
TEST(StlClusterGroup, SettingUpAMountedClusterAgainKeepsIt)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_NO_FATAL_FAILURE(open_one_partition(&info));
        std::mt19937 rng(9);
        SectorReference ref(info.nTotalLogScts);
        const auto d = sector_data(rng, 40);
        ASSERT_EQ(VLX_STL_Write(0, P20, 100, 40, d.data(), 0), VLX_STL_SUCCESS);
        ref.write(100, 40, d.data());

        STLClstObj* c = VLX_STL_GetClstObj(0);
        ASSERT_NE(c, nullptr);
        const STLRootInfo root = c->stRI;
        uint8_t* pMem = c->astZone[0].pMem;
        ASSERT_EQ(VLX_STL_InitCluster(0, 0, c->pstEnvVar), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_GetClstObj(0), c);
        EXPECT_TRUE(c->astZone[0].bOpened);
        EXPECT_EQ(c->astZone[0].pMem, pMem);
        EXPECT_EQ(c->stRI.nNumZone, root.nNumZone);
        EXPECT_EQ(std::memcmp(&c->stRI, &root, sizeof root), 0);
        EXPECT_TRUE(reads_back(ref, P20, 100, 40));
        ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);

        // Closed, the object is set up anew over the same memory.
        ASSERT_EQ(VLX_STL_InitCluster(0, 0, c->pstEnvVar), VLX_STL_SUCCESS);
        EXPECT_EQ(c->stRI.nNumZone, 0u);
        ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
        EXPECT_EQ(c->astZone[0].pMem, pMem);
        EXPECT_TRUE(reads_back(ref, P20, 100, 40));
        ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
    });
}

// The last close unmounts the cluster even when it is locked and its flash is left as it
// is: a later open that fails then flushes nothing of what the cluster held before.
TEST(StlClusterGroup, ALockedClusterIsUnmountedByItsLastClose)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board& board) {
        VLXStlInfo info{};
        ASSERT_NO_FATAL_FAILURE(open_one_partition(&info));
        std::mt19937 rng(4);
        const auto d = sector_data(rng, 40);
        ASSERT_EQ(VLX_STL_Write(0, P20, 100, 40, d.data(), 0), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_LockPartition(0), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
        EXPECT_FALSE(VLX_STL_ClusterIsMounted(VLX_STL_GetClstObj(0)));

        // The cluster's root blocks erased: the partition holds no cluster any more.
        uint32_t aRoot[] = {10, 11, 12, 13};
        ASSERT_EQ(VLX_BML_Erase(0, aRoot, 4, 0), VLX_BML_SUCCESS);
        const uint64_t nOps = board.get<hw::Plexnand>().image().plan().ops;
        EXPECT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_UNFORMATTED);
        EXPECT_EQ(board.get<hw::Plexnand>().image().plan().ops, nOps) << "the failed open wrote";
    });
}

// The pool never takes memory back, so however often the partition changes size a zone
// holds at most two blocks: the one its first layout needed and, once it outgrows that,
// the one the largest zone needs.
TEST(StlZoneMemory, RepartitionsTakeAtMostTwoBlocksForAZone)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
        std::set<const uint8_t*> blocks;
        uint32_t nRound = 0;
        for (uint16_t nUnits : {100, 600, 1990, 100, 1200, 1990, 600, 1990}) {
            SCOPED_TRACE("round " + std::to_string(nRound) + ": " + std::to_string(nUnits) + " units");
            repartition(nUnits);
            const uint32_t nTaken = format_open_close();
            const STLZoneObj& z = VLX_STL_GetClstObj(0)->astZone[0];
            blocks.insert(z.pMem);
            if (nRound++ >= 2) {
                EXPECT_EQ(nTaken, 0u) << "the zone took memory again";
            }
        }
        EXPECT_EQ(blocks.size(), 2u);
    });
}

// A zone that cannot have a larger block keeps the one it has: the smaller layout it held
// before is set up in it again without touching the exhausted pool.
TEST(StlZoneMemory, AFailedAllocationKeepsTheOldBlock)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
        repartition(100);
        format_open_close();
        STLClstObj* c = VLX_STL_GetClstObj(0);
        STLZoneObj* z = &c->astZone[0];
        const STLZoneInfo small = c->stRI.aZone[0];
        uint8_t* const pMem = z->pMem;
        const uint32_t nMemSize = z->nMemSize;

        repartition(1990);
        ASSERT_NE(VLX_OAM_Malloc(VLX_OAM_POOL_SIZE - pool_used() - 1024), nullptr);
        EXPECT_EQ(VLX_STL_Format(0, VLX_PARTID_STL0, &kPlainFormat), VLX_STL_OUT_OF_MEMORY);
        EXPECT_EQ(z->pMem, pMem);
        EXPECT_EQ(z->nMemSize, nMemSize);

        c->stRI.aZone[0] = small;
        EXPECT_EQ(VLX_STL_AllocZoneMem(z), VLX_STL_SUCCESS);
        EXPECT_EQ(z->pMem, pMem);
        EXPECT_EQ(VLX_OAM_Malloc(0), nullptr) << "the pool was not exhausted";
    });
}

// The partitions of a group are one cluster: formatted through the first, mounted by the
// first open of either, unmounted at the last close, answering for the whole cluster.
TEST(StlClusterGroup, PartitionsOfAGroupShareOneMount)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        ASSERT_EQ(format_volume(partition_table({{20, kRW | kGrp0, 60}, {21, kRW | kGrp0, 60}})), VLX_BML_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_Format(0, P21, &kPlainFormat), VLX_STL_PROHIBIT_FORMAT_BY_GWL);
        ASSERT_EQ(VLX_STL_Format(0, P20, &kPlainFormat), VLX_STL_SUCCESS);
        VLXStlInfo info{};
        EXPECT_EQ(VLX_STL_Open(0, P20, &info, VLX_STL_FLAG_OPEN_READONLY), VLX_STL_INVALID_PARAM);
        ASSERT_EQ(VLX_STL_Open(0, P21, &info, 0), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_Open(0, P21, &info, 0), VLX_STL_PARTITION_ALREADY_OPENED);
        EXPECT_EQ(VLX_STL_Format(0, P20, &kPlainFormat), VLX_STL_PARTITION_ALREADY_OPENED);
        EXPECT_EQ(VLX_STL_ChangePartAttr(0, P21, VLX_STL_FLAG_OPEN_READONLY), VLX_STL_PARTITION_ERROR);
        uint8_t out[4] = {};
        uint32_t nRet = 0;
        ASSERT_EQ(VLX_STL_IOCtl(0, P21, VLX_STL_IOCTL_GET_ECNT_BUFFER_SIZE, nullptr, 0, out, 4, &nRet),
                  VLX_STL_SUCCESS);
        EXPECT_EQ(le32_get(out), 120u) << "every block of both partitions";
        std::mt19937 rng(4);
        SectorReference ref(info.nTotalLogScts);
        const auto d = sector_data(rng, 64);
        ASSERT_EQ(VLX_STL_Write(0, P21, 500, 64, d.data(), 0), VLX_STL_SUCCESS);
        ref.write(500, 64, d.data());
        // The cluster stays mounted while one of its partitions is open.
        ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
        EXPECT_TRUE(reads_back(ref, P21, 500, 64));
        ASSERT_EQ(VLX_STL_Close(0, P21), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_IOCtl(0, P21, VLX_STL_IOCTL_GET_ECNT_BUFFER_SIZE, nullptr, 0, out, 4, &nRet),
                  VLX_STL_PARTITION_NOT_OPENED);
        ASSERT_EQ(VLX_STL_Open(0, P21, &info, 0), VLX_STL_SUCCESS);
        EXPECT_TRUE(reads_back(ref, P21, 500, 64));
        ASSERT_EQ(VLX_STL_Close(0, P21), VLX_STL_SUCCESS);
    });
}

// --- Random workloads on clusters of several zones ---

struct ClusterWorkload {
    const char* name;
    unsigned nDies;
    std::vector<PartSpec> parts;  // the first is the cluster's first
    uint32_t nZones;              // of the cluster
    uint32_t nSpanUnits;          // of each partition the workload covers (0: all)
    uint32_t nOps, nSeed;
};

void PrintTo(const ClusterWorkload& w, std::ostream* os) { *os << w.name; }

class StlClusterWorkload : public ::testing::TestWithParam<ClusterWorkload> {
protected:
    StlClusterWorkload() : image_(GetParam().nDies) {}
    ScratchImage image_;
    hw::Phone phone_;
};

void open_all(const ClusterWorkload& w, std::mt19937& rng, std::vector<uint32_t>* pSpans)
{
    std::vector<uint32_t> order(w.parts.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (uint32_t i : order) {
        VLXStlInfo info{};
        ASSERT_EQ(VLX_STL_Open(0, w.parts[i].nID, &info, 0), VLX_STL_SUCCESS) << "partition " << w.parts[i].nID;
        const uint32_t nSpan = w.nSpanUnits == 0 ? info.nTotalLogScts : w.nSpanUnits * info.nLogSctsPerUnit;
        (*pSpans)[i] = std::min(nSpan, info.nTotalLogScts);
    }
}

void close_all(const ClusterWorkload& w)
{
    for (const PartSpec& p : w.parts)
        ASSERT_EQ(VLX_STL_Close(0, p.nID), VLX_STL_SUCCESS) << "partition " << p.nID;
}

TEST_P(StlClusterWorkload, ReadsBackWhatTheReferenceHolds)
{
    const ClusterWorkload w = GetParam();
    run_checked(phone_, image_.path(), [&w](Board&) {
        ASSERT_EQ(format_volume(partition_table(w.parts)), VLX_BML_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Format(0, w.parts[0].nID, &kPlainFormat), VLX_STL_SUCCESS);
        std::mt19937 rng(w.nSeed);
        std::vector<uint32_t> spans(w.parts.size());
        open_all(w, rng, &spans);
        const STLPart* pFirst = GetSTLPart(0, w.parts[0].nID);
        ASSERT_EQ(VLX_STL_GetClstObj(pFirst->nClstID)->stRI.nNumZone, w.nZones);
        std::vector<SectorReference> refs;
        for (uint32_t s : spans)
            refs.emplace_back(s);
        for (uint32_t op = 0; op < w.nOps; ++op) {
            const uint32_t p = rng() % uint32_t(w.parts.size());
            const uint32_t nPart = w.parts[p].nID;
            const uint32_t n = 1 + rng() % 64;
            const uint32_t nLsn = rng() % (spans[p] - n);
            const uint32_t k = rng() % 100;
            SCOPED_TRACE(::testing::Message() << "seed " << w.nSeed << ", operation " << op << " on " << nPart << " at "
                                              << nLsn << " of " << n);
            if (k < 60) {
                const auto data = sector_data(rng, n);
                ASSERT_EQ(VLX_STL_Write(0, nPart, nLsn, n, data.data(), 0), VLX_STL_SUCCESS);
                refs[p].write(nLsn, n, data.data());
            } else if (k < 85) {
                ASSERT_TRUE(reads_back(refs[p], nPart, nLsn, n));
            } else if (k < 97) {
                ASSERT_EQ(VLX_STL_Delete(0, nPart, nLsn, n), VLX_STL_SUCCESS);
                refs[p].forget(nLsn, n);
            } else {
                close_all(w);
                open_all(w, rng, &spans);
            }
        }
        close_all(w);
        open_all(w, rng, &spans);
        expect_each_cluster_block_once(pFirst->nClstID);
        for (uint32_t p = 0; p < w.parts.size(); ++p)
            for (uint32_t nLsn = 0; nLsn < spans[p]; nLsn += 512)
                ASSERT_TRUE(reads_back(refs[p], w.parts[p].nID, nLsn, std::min<uint32_t>(512, spans[p] - nLsn)))
                    << "seed " << w.nSeed << ", partition " << w.parts[p].nID;
        close_all(w);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Clusters, StlClusterWorkload,
    ::testing::Values(
        ClusterWorkload{
            "GroupOfThree", 1, {{20, kRW | kGrp0, 80}, {21, kRW | kGrp0, 80}, {22, kRW | kGrp0, 80}}, 3, 0, 800, 21},
        ClusterWorkload{"TwoWayGroup", 2, {{20, kRW | kGrp1, 100}, {21, kRW | kGrp1, 100}}, 2, 24, 800, 23}),
    [](const ::testing::TestParamInfo<ClusterWorkload>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vorn::ftl_test
