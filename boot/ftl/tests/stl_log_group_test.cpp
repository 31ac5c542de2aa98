// Bookkeeping of a log group: page positions per way, log states, the page map with its
// valid-page counts, the merge cost and the choice of a log to append to.
#include "VLX_STL_Internal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A group of up to 8 logs over 64-page blocks, one way unless asked.
struct Group {
    explicit Group(uint32_t nWays = 1) : o(VLX_STL_LogGrpOffsets(8, 1, nWays, 64)), buf(o.nEnd)
    {
        VLX_STL_InitLogGrp(o, 8, buf.data());
        g = STLLogGrpHdl{buf.data(), o, 1, 64, 6, nWays, nWays == 2 ? 1u : 0u, 64};
    }
    // Links log slot i at the head as the group's newest log on block nVbn.
    void add_log(uint8_t i, uint16_t nVbn, uint16_t nCPOffs = 0)
    {
        uint8_t* l = g.Log(i);
        l[LOG_STATE] = LS_ALLOC;
        le16_put(l + LOG_VBN, nVbn);
        le16_put(l + LOG_CP_OFFS, nCPOffs);
        const uint8_t nHead = buf[LG_HEAD_IDX];
        l[LOG_NEXT_IDX] = nHead;
        if (nHead != STL_NO_LOG)
            g.Log(nHead)[LOG_PREV_IDX] = i;
        else
            buf[LG_TAIL_IDX] = i;
        buf[LG_HEAD_IDX] = i;
        ++buf[LG_NUM_LOGS];
    }
    uint8_t state(uint8_t i) { return g.Log(i)[LOG_STATE]; }

    STLLogGrpOffsets o;
    std::vector<uint8_t> buf;
    STLLogGrpHdl g{};
};

struct WayCase {
    uint32_t nWays, nCPOffs, nLpn, nOffset;
};

TEST(StlLogGroup, NextPageOnTheWayOfTheLogicalPage)
{
    const WayCase cases[] = {
        {1, 5, 9, 5}, {2, 3, 8, 4},  // next page is on way 1, the page wants way 0: one page skipped
        {2, 2, 9, 3}, {2, 2, 8, 2}, {2, 63, 9, 63},
    };
    for (const WayCase& c : cases)
        EXPECT_EQ(VLX_STL_GetWayCPOffset(c.nWays, c.nCPOffs, c.nLpn), c.nOffset)
            << c.nWays << " ways, offset " << c.nCPOffs << ", page " << c.nLpn;
}

TEST(StlLogGroup, ARewrittenPageMovesItsValidCountToTheNewLog)
{
    Group grp;
    grp.add_log(0, 100);
    grp.add_log(1, 101);
    VLX_STL_UpdatePMT(grp.g, 0, 64 * 7 + 3, 100 * 64 + 0);
    VLX_STL_UpdatePMT(grp.g, 0, 64 * 7 + 4, 100 * 64 + 1);
    EXPECT_EQ(grp.g.Map(3), 0u);
    EXPECT_EQ(grp.g.VPgCnt(0, 0), 2u);
    VLX_STL_UpdatePMT(grp.g, 1, 64 * 7 + 3, 101 * 64 + 0);
    EXPECT_EQ(grp.g.Map(3), (1u << 6) + 0);
    EXPECT_EQ(grp.g.VPgCnt(0, 0), 1u);
    EXPECT_EQ(grp.g.VPgCnt(1, 0), 1u);
    EXPECT_EQ(le16_get(&grp.buf[grp.o.nNumDBlks]), 1u);  // block 7 noted once in log 0
    EXPECT_EQ(le16_get(&grp.buf[grp.o.nLbnList]), 7u);
}

TEST(StlLogGroup, ALogStaysSequentialOnlyWhileItsPagesFollowOneAnother)
{
    Group grp;
    grp.add_log(0, 100);
    grp.g.Log(0)[LOG_STATE] |= 1u << LS_ACTIVE_SHIFT;
    auto write = [&](uint32_t nLpn) {
        VLX_STL_UpdatePMT(grp.g, 0, nLpn, 0);
        VLX_STL_ChangeLogState(grp.g, 0, nLpn);
    };
    write(64 * 2);
    EXPECT_EQ(grp.state(0), LS_SEQ | 0x10);  // the active bit stays
    write(64 * 2 + 1);
    EXPECT_EQ(grp.state(0) & LS_STATES_BIT_MASK, LS_SEQ);
    write(64 * 2 + 3);
    EXPECT_EQ(grp.state(0) & LS_STATES_BIT_MASK, LS_RANDOM);
    EXPECT_EQ(le16_get(grp.g.Log(0) + LOG_LAST_LPO), 3u);

    grp.add_log(1, 101);
    write(0);  // log 0 again, already random
    VLX_STL_ChangeLogState(grp.g, 1, 64 * 5 + 9);
    EXPECT_EQ(grp.state(1), LS_RANDOM);  // a fresh log starting mid-block
}

TEST(StlLogGroup, CostRanksGroupsByTheirEmptiestOlderLog)
{
    Group none;
    EXPECT_EQ(VLX_STL_UpdatePMTCost(none.g), 0xFFFFu);
    EXPECT_EQ(le16_get(&none.buf[LG_MIN_VPG_LOG_IDX]), STL_NO_LOG);

    Group one;
    one.add_log(4, 100);
    EXPECT_EQ(VLX_STL_UpdatePMTCost(one.g), 0x8000u);
    EXPECT_EQ(le16_get(&one.buf[LG_MIN_VPG_LOG_IDX]), 4u);

    Group two;
    two.add_log(0, 100, 64);  // oldest: full, 3 valid pages
    two.add_log(1, 101, 10);  // head: 54 clean pages
    for (uint32_t i = 0; i < 3; ++i)
        VLX_STL_UpdatePMT(two.g, 0, i, 100 * 64 + i);
    EXPECT_EQ(VLX_STL_UpdatePMTCost(two.g), 3u + 64 - 2);
    EXPECT_EQ(le16_get(&two.buf[LG_MIN_VPG_LOG_IDX]), 0u);
    le16_put(two.g.Log(1) + LOG_CP_OFFS, 62);  // head has fewer clean pages than the emptiest holds
    EXPECT_EQ(VLX_STL_UpdatePMTCost(two.g), 2u * 64 / 2 + 64 - 2);
}

TEST(StlLogGroup, TheFirstLogWithRoomOnTheWayTakesThePage)
{
    Group grp(2);
    grp.add_log(0, 100, 10);
    grp.add_log(1, 101, 63);  // head: only page 63, on way 1
    uint32_t nAvail = 0;
    EXPECT_EQ(VLX_STL_FindAvailLog(grp.g, 5, &nAvail), 1u);  // way 1
    EXPECT_EQ(nAvail, 1u);
    EXPECT_EQ(VLX_STL_FindAvailLog(grp.g, 4, &nAvail), 0u);  // way 0 goes on to the older log
    EXPECT_EQ(nAvail, 54u);
    le16_put(grp.g.Log(0) + LOG_CP_OFFS, 64);
    EXPECT_EQ(VLX_STL_FindAvailLog(grp.g, 4, &nAvail), uint32_t(STL_NO_LOG));
}

// --- Copy compaction: which log's valid pages fit into which log's clean pages ---

struct LogSpec {
    uint16_t nCPOffs;
    uint16_t anValid[2];  // per way
    bool bActive;
};

struct CopyCase {
    const char* why;
    uint32_t nWays;
    std::vector<LogSpec> logs;  // oldest first: log i in slot i, the last one the head
    bool bActiveDstOnly;
    bool bFound;
    uint32_t nSrc, nDst;
};

TEST(StlLogGroup, CopyCompactionTakesTheFittingSourceWithFewestValidPages)
{
    // clang-format off
    const CopyCase cases[] = {
        {"one log: nothing to move it into", 1, {{10, {5, 0}, true}}, false, false, 0, 0},
        {"the older log fits the head's 24 clean pages", 1, {{64, {10, 0}, false}, {40, {20, 0}, true}}, true, true, 0, 1},
        {"30 valid pages do not fit 24 clean ones", 1, {{64, {30, 0}, false}, {40, {34, 0}, true}}, false, false, 0, 0},
        {"the source with fewest valid pages wins", 1,
         {{64, {5, 0}, false}, {64, {20, 0}, false}, {10, {3, 0}, true}}, true, true, 0, 2},
        {"a tie goes to the first found from the tail", 1,
         {{64, {5, 0}, false}, {64, {5, 0}, false}, {10, {3, 0}, true}}, true, true, 0, 2},
        {"a destination that is not open, when only open ones may take pages", 1,
         {{64, {10, 0}, false}, {40, {20, 0}, false}}, true, false, 0, 0},
        {"the same, any destination", 1, {{64, {10, 0}, false}, {40, {20, 0}, false}}, false, true, 0, 1},
        {"a full log takes nothing; the older one has room", 1,
         {{30, {10, 0}, false}, {64, {5, 0}, true}}, false, true, 1, 0},
        // Next page 61, on way 1: one clean page on way 0 (62), two on way 1 (61, 63).
        {"two ways: too many pages for way 0", 2, {{64, {2, 0}, false}, {61, {10, 10}, true}}, true, false, 0, 0},
        {"two ways: each way fits", 2, {{64, {1, 2}, false}, {61, {10, 10}, true}}, true, true, 0, 1},
    };
    // clang-format on
    for (const CopyCase& c : cases) {
        Group grp(c.nWays);
        for (uint8_t i = 0; i < c.logs.size(); ++i) {
            const LogSpec& l = c.logs[i];
            grp.add_log(i, uint16_t(100 + i), l.nCPOffs);
            if (l.bActive)
                grp.g.Log(i)[LOG_STATE] |= 1u << LS_ACTIVE_SHIFT;
            for (uint32_t w = 0; w < c.nWays; ++w)
                le16_put(&grp.buf[grp.o.nLogVPgCnt + 2 * (i * c.nWays + w)], l.anValid[w]);
        }
        uint32_t nSrc = STL_NO_LOG, nDst = STL_NO_LOG;
        ASSERT_EQ(VLX_STL_CheckCopyCompaction(grp.g, &nSrc, &nDst, c.bActiveDstOnly), c.bFound) << c.why;
        if (c.bFound) {
            EXPECT_EQ(nSrc, c.nSrc) << c.why;
            EXPECT_EQ(nDst, c.nDst) << c.why;
        }
    }
}

}  // namespace
