#include "VLX_BML_Internal.h"
#include "ftl/testing/bml_test_support.h"
#include "ftl/testing/power_cut_harness.h"

#include <map>
#include <set>

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kPgsPerUnit = 64;
uint32_t vpn_of(uint32_t nVun, uint32_t nPg = 0) { return nVun * kPgsPerUnit + nPg; }

class BmlData : public ::testing::Test {
protected:
    void faults(const std::function<void(hw::PlexnandImage&)>& edit)
    {
        hw::PlexnandImage cells = image_.open();
        edit(cells);
        cells.save_plan();
    }
    hw::RunResult run(const std::function<void()>& body)
    {
        return run_checked(phone_, image_.path(), [&](Board&) { body(); });
    }
    void format_and_open()
    {
        ASSERT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
    }
    std::vector<BmlBMF> block_map()
    {
        std::vector<BmlBMF> map(64);
        VLXBMInfo info{};
        info.pstBMF[0] = map.data();
        uint8_t in[4] = {0, 0, 0, 0};
        uint32_t nRet = 0;
        EXPECT_EQ(VLX_BML_IOCtl(0, VLX_BML_IOCTL_GET_BMI, in, 4, reinterpret_cast<uint8_t*>(&info), sizeof info, &nRet),
                  VLX_BML_SUCCESS);
        map.resize(info.nNumOfBMFs[0]);
        return map;
    }
    uint32_t refresh_list_length()
    {
        uint8_t out[4] = {};
        uint32_t nRet = 0;
        EXPECT_EQ(VLX_BML_IOCtl(0, VLX_BML_IOCTL_GET_NUMOFERB, nullptr, 0, out, 4, &nRet), VLX_BML_SUCCESS);
        return out[0];
    }

    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(BmlData, FactoryBadBlocksOfUserAreaAndReservoirStayHidden)
{
    faults([](hw::PlexnandImage& cells) {
        cells.mark_factory_bad(5);
        cells.mark_factory_bad(2040);
    });
    run([&] {
        format_and_open();
        const auto map = block_map();
        ASSERT_EQ(map.size(), 1u);
        EXPECT_EQ(map[0].nSbn, 5);
        EXPECT_GE(map[0].nRbn, 2004);
        EXPECT_NE(map[0].nRbn, 2040);
        EXPECT_EQ(write_pages(vpn_of(5), kPgsPerUnit), VLX_BML_SUCCESS);
        EXPECT_EQ(VLX_BML_Close(0, 0), VLX_BML_SUCCESS);
    });
    run([] {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(vpn_of(5), kPgsPerUnit));
    });
    EXPECT_TRUE(image_.open().page_blank(5, 2)) << "the bad block itself is never written";
}

TEST_F(BmlData, TheReservoirTakesFortyFactoryBadBlocksAndNoMore)
{
    // 2 % of a die is 40 blocks, exactly the spare blocks of its reservoir: the forty-first
    // bad block has no replacement, so the format stops there.
    faults([](hw::PlexnandImage& cells) {
        for (uint32_t b = 100; b < 140; ++b)
            cells.mark_factory_bad(b);
    });
    run([] { EXPECT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS); });
    faults([](hw::PlexnandImage& cells) { cells.mark_factory_bad(140); });
    run([] { EXPECT_EQ(format_volume(three_partitions()), VLX_BML_CONSTRUCT_BMF_FAILURE); });
}

TEST_F(BmlData, FillingAPartitionWhileProgramsAndErasesFailReadsEverythingBack)
{
    faults([](hw::PlexnandImage& cells) {
        auto& plan = cells.plan();
        plan.once_program_pages.insert({12, 7});
        plan.once_program_pages.insert({15, 63});
        plan.once_program_pages.insert({20, 0});
        plan.once_erase_blocks.insert(13);
        plan.once_erase_blocks.insert(25);
    });
    run([&] {
        format_and_open();
        for (uint32_t nVun = 10; nVun < 30; ++nVun)
            ASSERT_EQ(VLX_BML_Erase(0, &nVun, 1, 0), VLX_BML_SUCCESS) << "unit " << nVun;
        for (uint32_t nVpn = vpn_of(10); nVpn < vpn_of(30); nVpn += 128)
            ASSERT_EQ(write_pages(nVpn, 128), VLX_BML_SUCCESS) << "pages from " << nVpn;
        ASSERT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(vpn_of(10), vpn_of(20)));
        EXPECT_EQ(block_map().size(), 5u);
    });
    run([] {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(vpn_of(10), vpn_of(20)));
    });
}

TEST_F(BmlData, ExhaustingTheSpareBlocksIsReportedAndKeepsOldData)
{
    faults([](hw::PlexnandImage& cells) {
        for (uint32_t b = 100; b < 150; ++b)
            cells.plan().bad_erase_blocks.insert(b);
    });
    run([&] {
        format_and_open();
        ASSERT_EQ(write_pages(vpn_of(12), 10), VLX_BML_SUCCESS);
        VLXResult r = VLX_BML_SUCCESS;
        uint32_t nVun = 100;
        for (; nVun < 150 && r == VLX_BML_SUCCESS; ++nVun) {
            r = VLX_BML_Erase(0, &nVun, 1, 0);
            if (r == VLX_BML_SUCCESS)
                r = VLX_BML_FlushOp(0, 0);
        }
        EXPECT_EQ(r, VLX_BML_NO_RSV_BLK_POOL);
        EXPECT_EQ(nVun, 141u) << "the 40 spare blocks of the reservoir each replaced one block";
        EXPECT_TRUE(pages_read_back(vpn_of(12), 10));
    });
    run([] {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(vpn_of(12), 10));
    });
}

TEST_F(BmlData, AFailedOnePageProgramIsRepairedWithTheDataThatWasWritten)
{
    faults([](hw::PlexnandImage& cells) { cells.plan().once_program_pages.insert({11, 4}); });
    run([&] {
        format_and_open();
        ASSERT_EQ(write_pages(vpn_of(11), 4), VLX_BML_SUCCESS);
        std::vector<uint8_t> buffer = page_pattern(vpn_of(11, 4));
        ASSERT_EQ(VLX_BML_Write(0, vpn_of(11, 4), 1, buffer.data(), nullptr, 0), VLX_BML_SUCCESS);
        // The caller reuses its buffer before the chip reports the failure.
        std::fill(buffer.begin(), buffer.end(), 0x5A);
        EXPECT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(vpn_of(11), 5));
        EXPECT_EQ(block_map().size(), 1u);
    });
}

TEST_F(BmlData, ARepairWhoseRefBlockFailsStillCompletesTheWrite)
{
    // The repair saves two pages in the REF block: the first on a freshly erased block, the
    // second after it. Either program may fail; the block takes its role on, the write goes on.
    for (const uint32_t nRefPg : {0u, 1u}) {
        SCOPED_TRACE(::testing::Message() << "REF page " << nRefPg << " fails");
        ScratchImage image;
        uint32_t nOldRef = 0;
        run_checked(phone_, image.path(), [&](Board& board) {
            format_and_open();
            nOldRef = GetDevCxt(0)->pstDie[0]->pstRsvSh->nREFSbn;
            auto& plan = board.get<hw::Plexnand>().image().plan();
            plan.once_program_pages.insert({11, 4});
            plan.once_program_pages.insert({nOldRef, nRefPg});
            ASSERT_EQ(write_pages(vpn_of(11), 8), VLX_BML_SUCCESS);
            EXPECT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
            EXPECT_TRUE(pages_read_back(vpn_of(11), 8));
            EXPECT_NE(GetDevCxt(0)->pstDie[0]->pstRsvSh->nREFSbn, nOldRef);
            const auto map = block_map();
            EXPECT_EQ(map.size(), 2u) << "the user block and the REF block are replaced";
        });
        run_checked(phone_, image.path(), [&](Board&) {
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            EXPECT_TRUE(pages_read_back(vpn_of(11), 8));
            EXPECT_EQ(write_pages(vpn_of(12), 3), VLX_BML_SUCCESS);
            EXPECT_TRUE(pages_read_back(vpn_of(12), 3));
        });
    }
}

TEST_F(BmlData, APreviousPageFailureWhoseRewriteFailsProgramsNoPageTwice)
{
    // Page 3 of unit 11 is cache-programmed and fails late: the repair rewrites pages 3 and 4
    // on a spare block, where page 4 fails again. The next spare block takes pages 0..3 with
    // the copy, so only page 4 may be written to it again: a page is programmed once.
    const std::string changes = image_.path() + ".changes";
    const Journal second(image_.path() + ".second");
    second.clear();
    run([&] {
        format_and_open();
        const BmlReservoir* pR = GetDevCxt(0)->pstDie[0]->pstRsv;
        std::vector<uint32_t> free;  // taken from the top down
        for (uint32_t nPbn = pR->nLastSbnOfRsvr; free.size() < 2; --nPbn)
            if (!IsAllocRB(pR, nPbn))
                free.push_back(nPbn);
        second.completed(free[1]);
        auto& image = hw::Board::current().get<hw::Plexnand>().image();
        image.plan().late_cache_pages.insert({11, 3});
        image.plan().once_program_pages.insert({free[0], 4});
        image.record_changes(changes);
        ASSERT_EQ(write_pages(vpn_of(11), 10), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(vpn_of(11), 10));
        EXPECT_TRUE(image.plan().once_program_pages.empty()) << "the rewrite did not fail";
    });
    ASSERT_EQ(second.read().size(), 1u);
    const uint32_t nSecond = second.read()[0];
    std::map<uint32_t, std::set<uint64_t>> programs;  // page of the second spare -> operations
    hw::PlexnandChangeReader reader(changes);
    for (hw::PlexnandChange c; reader.next(c);) {
        if (c.block != nSecond)
            continue;
        if (c.erase)
            programs.clear();
        else
            programs[c.page].insert(c.op);
    }
    EXPECT_FALSE(programs.empty()) << "the second spare block was not used";
    for (const auto& [nPg, ops] : programs)
        EXPECT_EQ(ops.size(), 1u) << "page " << nPg << " of block " << nSecond;
}

TEST_F(BmlData, TwoFlippedBitsQueueTheBlockAndARefreshCuresIt)
{
    run([&] {
        format_and_open();
        ASSERT_EQ(write_pages(vpn_of(12), 6), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
    });
    faults([](hw::PlexnandImage& cells) { cells.plan().flips[{12, 3, 1}] = 2; });
    run([&] {
        ASSERT_EQ(open_volume(VLX_BML_FLAG_DO_NOT_REFRESH), VLX_BML_SUCCESS);
        std::vector<uint8_t> page(4096);
        EXPECT_EQ(VLX_BML_Read(0, vpn_of(12, 3), 1, page.data(), nullptr, VLX_BML_FLAG_INFORM_DISTURBANCE_ERROR),
                  VLX_BML_READ_DISTURBANCE_ERROR);
        EXPECT_TRUE(pages_read_back(vpn_of(12), 6));
        EXPECT_EQ(refresh_list_length(), 1u);
        EXPECT_EQ(VLX_BML_EraseRefresh(0, 1, 1), VLX_BML_INVALID_PARAM);
        EXPECT_EQ(VLX_BML_EraseRefresh(0, 1, 0), VLX_BML_SUCCESS);
        EXPECT_EQ(refresh_list_length(), 0u);
        EXPECT_TRUE(pages_read_back(vpn_of(12), 6));
    });
    EXPECT_TRUE(image_.open().plan().flips.empty()) << "the refresh erased the disturbed block";
}

// The refresh at open fails for good when the block it refreshes cannot be erased and no
// spare block is left: the open reports it, and the volume is not left open behind it.
TEST_F(BmlData, AnOpenWhoseRefreshFailsLeavesTheVolumeClosed)
{
    run([&] {
        format_and_open();
        ASSERT_EQ(write_pages(vpn_of(12), 6), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
    });
    faults([](hw::PlexnandImage& cells) {
        cells.plan().flips[{12, 3, 1}] = 2;
        for (uint32_t b = 100; b < 150; ++b)
            cells.plan().bad_erase_blocks.insert(b);
    });
    run([&] {
        ASSERT_EQ(open_volume(VLX_BML_FLAG_DO_NOT_REFRESH), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(vpn_of(12), 6));
        VLXResult r = VLX_BML_SUCCESS;
        for (uint32_t nVun = 100; nVun < 150 && r == VLX_BML_SUCCESS; ++nVun) {
            r = VLX_BML_Erase(0, &nVun, 1, 0);
            if (r == VLX_BML_SUCCESS)
                r = VLX_BML_FlushOp(0, 0);
        }
        ASSERT_EQ(r, VLX_BML_NO_RSV_BLK_POOL);
        ASSERT_EQ(refresh_list_length(), 1u);
    });
    faults([](hw::PlexnandImage& cells) { cells.plan().bad_erase_blocks.insert(12); });
    run([&] {
        ASSERT_EQ(open_volume(), VLX_BML_CRITICAL_ERROR);
        std::vector<uint8_t> page(4096);
        EXPECT_EQ(VLX_BML_Read(0, vpn_of(12), 1, page.data(), nullptr, 0), VLX_BML_VOLUME_NOT_OPENED);
        EXPECT_EQ(open_volume(), VLX_BML_CRITICAL_ERROR) << "a second open tries again, it does not only count";
        EXPECT_EQ(VLX_BML_Close(0, 0), VLX_BML_VOLUME_NOT_OPENED);
    });
}

TEST_F(BmlData, ARefreshListedBlockIsRefreshedByTheNextOpen)
{
    run([&] {
        format_and_open();
        ASSERT_EQ(write_pages(vpn_of(12), 6), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
    });
    faults([](hw::PlexnandImage& cells) { cells.plan().flips[{12, 3, 1}] = 2; });
    run([&] {
        ASSERT_EQ(open_volume(VLX_BML_FLAG_DO_NOT_REFRESH), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(vpn_of(12), 6));
    });
    run([&] {
        ASSERT_EQ(open_volume(VLX_BML_FLAG_DO_NOT_REFRESH), VLX_BML_SUCCESS);
        EXPECT_EQ(refresh_list_length(), 1u) << "the list survived the reboot";
    });
    run([&] {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        EXPECT_EQ(refresh_list_length(), 0u);
        EXPECT_TRUE(pages_read_back(vpn_of(12), 6));
    });
}

TEST_F(BmlData, AnUncorrectablePageIsAReadError)
{
    run([&] {
        format_and_open();
        ASSERT_EQ(write_pages(vpn_of(12), 2), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
    });
    faults([](hw::PlexnandImage& cells) { cells.plan().flips[{12, 1, 0}] = 3; });
    run([&] {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        std::vector<uint8_t> page(2 * 4096);
        EXPECT_EQ(VLX_BML_Read(0, vpn_of(12), 2, page.data(), nullptr, 0), VLX_BML_READ_ERROR);
        EXPECT_TRUE(pages_read_back(vpn_of(12), 1));
    });
}

TEST_F(BmlData, SectorReadsTakeTheirRangeOutOfThePages)
{
    run([&] {
        format_and_open();
        ASSERT_EQ(write_pages(vpn_of(12), 2), VLX_BML_SUCCESS);
        std::vector<uint8_t> out(2 * 4096, 0xEE);
        // Sectors 2..9: the last six of the first page and the first two of the second.
        EXPECT_EQ(VLX_BML_ReadScts(0, vpn_of(12), 2, 8, out.data(), nullptr, 0), VLX_BML_SUCCESS);
        const auto first = page_pattern(vpn_of(12));
        const auto second = page_pattern(vpn_of(12, 1));
        EXPECT_EQ(out[1023], 0xEE);
        EXPECT_TRUE(std::equal(out.begin() + 1024, out.begin() + 4096, first.begin() + 1024));
        EXPECT_TRUE(std::equal(out.begin() + 4096, out.begin() + 5120, second.begin()));
        EXPECT_EQ(out[5120], 0xEE);
        EXPECT_EQ(VLX_BML_ReadScts(0, vpn_of(12), 8, 1, out.data(), nullptr, 0), VLX_BML_INVALID_PARAM);
    });
}

TEST_F(BmlData, ReadOnlyPartitionsRefuseWritesUntilTheWholeAreaIsUnlocked)
{
    run([&] {
        VLXPartI pi = three_partitions();
        pi.stPEntry[1].nAttr = VLX_BML_PI_ATTR_RO | VLX_BML_PI_ATTR_SLC;
        ASSERT_EQ(format_volume(pi), VLX_BML_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        EXPECT_EQ(write_pages(vpn_of(12), 1), VLX_BML_WR_PROTECT_ERROR);
        uint32_t nVun = 12;
        EXPECT_EQ(VLX_BML_Erase(0, &nVun, 1, 0), VLX_BML_WR_PROTECT_ERROR);
        EXPECT_EQ(VLX_BML_IOCtl(0, VLX_BML_IOCTL_UNLOCK_WHOLEAREA, nullptr, 0, nullptr, 0, nullptr), VLX_BML_SUCCESS);
        EXPECT_EQ(write_pages(vpn_of(12), 1), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(vpn_of(12), 1));
    });
}

TEST_F(BmlData, CopyBackMovesAPageAndPatchesIt)
{
    run([&] {
        format_and_open();
        ASSERT_EQ(write_pages(vpn_of(12, 3), 1), VLX_BML_SUCCESS);
        uint8_t patch[4] = {1, 2, 3, 4};
        BMLRndInArg rnd{100, 4, patch};
        BMLCpBkArg arg{12, 13, 3, 9, 1, &rnd};
        BMLCpBkArg* args[2] = {&arg, nullptr};
        ASSERT_EQ(VLX_BML_CopyBack(0, args, 0), VLX_BML_SUCCESS);
        std::vector<uint8_t> out(4096);
        ASSERT_EQ(VLX_BML_Read(0, vpn_of(13, 9), 1, out.data(), nullptr, 0), VLX_BML_SUCCESS);
        auto expected = page_pattern(vpn_of(12, 3));
        std::copy(patch, patch + 4, expected.begin() + 100);
        EXPECT_EQ(out, expected);
        rnd.nOffset = 101;
        EXPECT_EQ(VLX_BML_CopyBack(0, args, 0), VLX_BML_INVALID_PARAM);
    });
}

TEST_F(BmlData, CopyBackRefusesWhatMayNotBeWrittenBeforeTheChipSeesIt)
{
    // Units 0..9 boot code, 10..29 read-only, 30..99 read-write; none past 99.
    struct Case {
        const char* name;
        uint16_t nSrcVun, nDstVun;
        VLXResult expected;
    };
    const Case cases[] = {
        {"into a read-only partition", 35, 12, VLX_BML_WR_PROTECT_ERROR},
        {"into the first block locked as OTP", 35, 0, VLX_BML_WR_PROTECT_ERROR},
        {"into no partition", 35, 150, VLX_BML_CANT_FIND_PART_ID},
        {"out of no partition", 150, 36, VLX_BML_CANT_FIND_PART_ID},
        {"between read-write units", 35, 37, VLX_BML_SUCCESS},
    };
    constexpr uint16_t kSrcPg = 3, kDstPg = 9;
    run([&] {
        VLXPartI pi = three_partitions(70);
        pi.stPEntry[1].nAttr = VLX_BML_PI_ATTR_RO | VLX_BML_PI_ATTR_SLC;
        VLXPartI adjusted{};
        ASSERT_EQ(VLX_BML_Init(0), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_AdjustPartInfo(0, &pi, &adjusted, nullptr, 0), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_Format(0, &pi, VLX_BML_INIT_FORMAT), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_Open(0, 0), VLX_BML_SUCCESS);
        ASSERT_EQ(write_pages(vpn_of(35, kSrcPg), 1), VLX_BML_SUCCESS);
        uint8_t lock[4] = {VLX_BML_OTP_LOCK_1ST_BLK, 0, 0, 0};
        ASSERT_EQ(VLX_BML_IOCtl(0, VLX_BML_IOCTL_OTP_LOCK, lock, 4, nullptr, 0, nullptr), VLX_BML_SUCCESS);
        for (const Case& c : cases) {
            BMLCpBkArg arg{c.nSrcVun, c.nDstVun, kSrcPg, kDstPg, 0, nullptr};
            BMLCpBkArg* args[2] = {&arg, nullptr};
            EXPECT_EQ(VLX_BML_CopyBack(0, args, 0), c.expected) << c.name;
        }
        ASSERT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
    });
    // Nothing reached the cells of a refused destination; with no bad blocks, unit n is block n.
    hw::PlexnandImage cells = image_.open();
    for (const Case& c : cases)
        EXPECT_EQ(cells.page_blank(c.nDstVun, kDstPg), c.expected != VLX_BML_SUCCESS) << c.name;
}

TEST_F(BmlData, AUnitOutsideEveryPartitionCannotBeRead)
{
    run([&] {
        VLXPartI pi = three_partitions(70);  // units 0..99 only
        VLXPartI adjusted{};
        ASSERT_EQ(VLX_BML_Init(0), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_AdjustPartInfo(0, &pi, &adjusted, nullptr, 0), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_Format(0, &pi, VLX_BML_INIT_FORMAT), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_Open(0, 0), VLX_BML_SUCCESS);
        std::vector<uint8_t> out(4096);
        EXPECT_EQ(VLX_BML_Read(0, vpn_of(150), 1, out.data(), nullptr, 0), VLX_BML_CANT_FIND_PART_ID);
        EXPECT_EQ(VLX_BML_Read(0, vpn_of(2004), 1, out.data(), nullptr, 0), VLX_BML_INVALID_PARAM);
    });
}

}  // namespace
}  // namespace vorn::ftl_test
