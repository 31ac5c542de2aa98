// The sector layer's flash accesses on a formatted volume of the simulated chip: what each
// kind of program leaves in the cells and what each kind of read returns.
#include "stl_test_support.h"

#include <array>

namespace vorn::ftl_test {
namespace {

using hw::Board;

std::vector<uint8_t> io_page(uint8_t seed)
{
    std::vector<uint8_t> p(4096);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(seed + i * 7 + (i >> 9));
    return p;
}

VFLParam param(uint8_t* pData, uint32_t nBitmap, VFLExtParam* pExt = nullptr, uint32_t nPgs = 1)
{
    VFLParam p{};
    p.pData = pData;
    p.bPgSizeBuf = 1;
    p.bSpare = 1;
    p.nSData1 = p.nSData2 = p.nSData3 = 0xFFFFFFFFu;
    p.nBitmap = nBitmap;
    p.nNumOfPgs = nPgs;
    p.pExtParam = pExt;
    return p;
}

VFLExtParam crc_words(uint32_t nSeed)
{
    VFLExtParam x{};
    for (uint32_t i = 0; i < 8; ++i)
        x.aExtSData[i] = nSeed + i;
    x.nNumExtSData = 8;
    return x;
}

bool sectors_erased(const std::vector<uint8_t>& page, uint32_t nFirst, uint32_t nCount)
{
    return std::all_of(page.begin() + nFirst * 512, page.begin() + (nFirst + nCount) * 512,
                       [](uint8_t b) { return b == 0xFF; });
}

class StlFlashIo : public ::testing::Test {
protected:
    void run(const std::function<void(FlashIoRig&)>& body)
    {
        run_checked(phone_, image_.path(), [&](Board&) {
            FlashIoRig rig;
            ASSERT_EQ(rig.bring_up(), VLX_BML_SUCCESS);
            body(rig);
        });
    }
    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(StlFlashIo, WholePageKeepsItsSpareAndCrcWordsAndAnErasedPageReadsClean)
{
    run([](FlashIoRig& rig) {
        ASSERT_EQ(VLX_STL_FlashErase(&rig.io, 5), VLX_BML_SUCCESS);
        auto data = io_page(1);
        VFLExtParam crc = crc_words(0x100);
        VFLParam w = param(data.data(), kFull, &crc);
        w.nSData1 = 0x11112222;
        w.nSData2 = 0x33334444;
        w.nSData3 = 0x55556666;
        ASSERT_EQ(VLX_STL_FlashProgram(&rig.io, 5 * 64 + 3, &w), VLX_BML_SUCCESS);

        std::vector<uint8_t> back(4096);
        VFLExtParam ext{};
        ext.nNumExtSData = 8;
        VFLParam r = param(back.data(), kFull, &ext);
        ASSERT_EQ(VLX_STL_FlashRead(&rig.io, 5 * 64 + 3, &r, 1), VLX_BML_SUCCESS);
        EXPECT_EQ(back, data);
        EXPECT_EQ(r.nSData1, 0x11112222u);
        EXPECT_EQ(r.nSData2, 0x33334444u);
        EXPECT_EQ(r.nSData3, 0x55556666u);
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_EQ(ext.aExtSData[i], 0x100 + i);

        VFLParam clean = param(back.data(), kFull, &ext);
        EXPECT_EQ(VLX_STL_FlashRead(&rig.io, 5 * 64 + 4, &clean, 1), VLX_STL_CLEAN_PAGE);
        EXPECT_EQ(VLX_STL_FlashRead(&rig.io, 5 * 64 + 4, &clean, 0), VLX_BML_SUCCESS);
    });
}

TEST_F(StlFlashIo, APartialProgramLeavesTheOtherSectorsErased)
{
    run([](FlashIoRig& rig) {
        ASSERT_EQ(VLX_STL_FlashErase(&rig.io, 6), VLX_BML_SUCCESS);
        auto data = io_page(2);
        VFLParam w = param(data.data(), 0b1100);  // sectors 2-3
        w.nSData1 = 0x0005FFFA;
        ASSERT_EQ(VLX_STL_FlashProgram(&rig.io, 6 * 64, &w), VLX_BML_SUCCESS);
        std::vector<uint8_t> back(4096);
        VFLParam r = param(back.data(), kFull);
        ASSERT_EQ(VLX_STL_FlashRead(&rig.io, 6 * 64, &r, 0), VLX_BML_SUCCESS);
        EXPECT_TRUE(sectors_erased(back, 0, 2));
        EXPECT_TRUE(std::equal(back.begin() + 1024, back.begin() + 2048, data.begin() + 1024));
        EXPECT_TRUE(sectors_erased(back, 4, 4));
        EXPECT_EQ(r.nSData1, 0x0005FFFAu);
        EXPECT_EQ(r.nSData3, 0xFFFFFFFFu);
    });
}

TEST_F(StlFlashIo, AGappedBitmapTransfersTheSectorsBetween)
{
    run([](FlashIoRig& rig) {
        ASSERT_EQ(VLX_STL_FlashErase(&rig.io, 7), VLX_BML_SUCCESS);
        auto data = io_page(3);
        VFLParam w = param(data.data(), kFull);
        ASSERT_EQ(VLX_STL_FlashProgram(&rig.io, 7 * 64, &w), VLX_BML_SUCCESS);
        std::vector<uint8_t> back(4096, 0x5A);
        VFLParam r = param(back.data(), 0b1010);  // sectors 1 and 3
        r.bSpare = 0;
        ASSERT_EQ(VLX_STL_FlashRead(&rig.io, 7 * 64, &r, 0), VLX_BML_SUCCESS);
        EXPECT_TRUE(std::equal(back.begin() + 512, back.begin() + 4 * 512, data.begin() + 512));
        EXPECT_EQ(back[511], 0x5A);
        EXPECT_EQ(back[4 * 512], 0x5A);
        // A buffer that holds the run from its first sector on.
        std::vector<uint8_t> run(3 * 512 + 1, 0x5A);
        VFLParam rr = param(run.data(), 0b1010);
        rr.bSpare = 0;
        rr.bPgSizeBuf = 0;
        ASSERT_EQ(VLX_STL_FlashRead(&rig.io, 7 * 64, &rr, 0), VLX_BML_SUCCESS);
        EXPECT_TRUE(std::equal(run.begin(), run.begin() + 3 * 512, data.begin() + 512));
        EXPECT_EQ(run[3 * 512], 0x5A);
    });
}

TEST_F(StlFlashIo, ABurstGivesEveryPageItsMarkerAndOnlyTheLastItsCrcWords)
{
    run([](FlashIoRig& rig) {
        ASSERT_EQ(VLX_STL_FlashErase(&rig.io, 8), VLX_BML_SUCCESS);
        std::vector<uint8_t> data;
        for (uint8_t i = 0; i < 3; ++i) {
            auto p = io_page(10 + i);
            data.insert(data.end(), p.begin(), p.end());
        }
        VFLExtParam crc = crc_words(0x200);
        VFLParam w = param(data.data(), kFull, &crc, 3);
        w.nLpn = 64 * 9 + 5;  // logical block 9, pages 5-7
        ASSERT_EQ(VLX_STL_FlashProgram(&rig.io, 8 * 64 + 10, &w), VLX_BML_SUCCESS);
        for (uint32_t i = 0; i < 3; ++i) {
            std::vector<uint8_t> back(4096);
            VFLExtParam ext{};
            ext.nNumExtSData = 8;
            VFLParam r = param(back.data(), kFull, &ext);
            ASSERT_EQ(VLX_STL_FlashRead(&rig.io, 8 * 64 + 10 + i, &r, 0), VLX_BML_SUCCESS);
            EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin() + i * 4096)) << i;
            EXPECT_EQ(r.nSData1, VLX_STL_PairWord(uint16_t(5 + i))) << i;
            EXPECT_EQ(r.nSData2, 0xFFFFFFFFu) << i;
            EXPECT_EQ(r.nSData3, VLX_STL_PairWord(0x0112)) << i;  // zone 2, log page, MIDLSB
            EXPECT_EQ(ext.aExtSData[0], i == 2 ? 0x200u : 0xFFFFFFFFu) << i;
        }
    });
}

TEST_F(StlFlashIo, ACopyWithPiecesReplacesOnlyThosePieces)
{
    run([](FlashIoRig& rig) {
        ASSERT_EQ(VLX_STL_FlashErase(&rig.io, 9), VLX_BML_SUCCESS);
        auto data = io_page(4);
        VFLParam w = param(data.data(), kFull);
        w.nSData1 = 0x12345678;
        ASSERT_EQ(VLX_STL_FlashProgram(&rig.io, 9 * 64, &w), VLX_BML_SUCCESS);
        auto sector = io_page(99);
        VFLExtParam x{};
        x.astRndIn[0] = {512, 512, sector.data()};
        x.nNumRndIn = 1;
        VFLParam c = param(nullptr, kFull, &x);
        c.nSData1 = 0xA3A2A1A0;
        c.nSData3 = 0xABAAA9A8;
        ASSERT_EQ(VLX_STL_FlashModiCopyback(&rig.io, 9 * 64, 9 * 64 + 1, &c), VLX_BML_SUCCESS);
        std::vector<uint8_t> back(4096);
        VFLParam r = param(back.data(), kFull);
        ASSERT_EQ(VLX_STL_FlashRead(&rig.io, 9 * 64 + 1, &r, 0), VLX_BML_SUCCESS);
        EXPECT_TRUE(std::equal(back.begin(), back.begin() + 512, data.begin()));
        EXPECT_TRUE(std::equal(back.begin() + 512, back.begin() + 1024, sector.begin()));
        EXPECT_TRUE(std::equal(back.begin() + 1024, back.end(), data.begin() + 1024));
        EXPECT_EQ(r.nSData1, 0xA3A2A1A0u);
        EXPECT_EQ(r.nSData3, 0xABAAA9A8u);
    });
}

TEST_F(StlFlashIo, TheCheckingReadOfAnErasedPageSaysClean)
{
    run([](FlashIoRig& rig) {
        ASSERT_EQ(VLX_STL_FlashErase(&rig.io, 10), VLX_BML_SUCCESS);
        std::vector<uint8_t> back(4096);
        VFLParam r = param(back.data(), kFull);
        EXPECT_EQ(VLX_STL_FlashCheckRead(&rig.io, 10 * 64, &r, 0), VLX_STL_CLEAN_PAGE);
    });
}

// A page that reads disturbed every time must not keep the checking read going for ever.
TEST_F(StlFlashIo, TheCheckingReadGivesUpOnAPageThatStaysDisturbed)
{
    run([](FlashIoRig& rig) {
        ASSERT_EQ(VLX_STL_FlashErase(&rig.io, 11), VLX_BML_SUCCESS);
        auto data = io_page(5);
        VFLParam w = param(data.data(), kFull);
        ASSERT_EQ(VLX_STL_FlashProgram(&rig.io, 11 * 64, &w), VLX_BML_SUCCESS);
    });
    {
        hw::PlexnandImage cells = image_.open();
        cells.plan().flips[{kStlFirstUnit + 11, 0, 3}] = 2;  // correctable, and it stays
        cells.save_plan();
    }
    run_checked(phone_, image_.path(), [&](Board&) {
        FlashIoRig rig;
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        ASSERT_EQ(rig.attach(), VLX_BML_SUCCESS);
        std::vector<uint8_t> back(4096);
        VFLParam r = param(back.data(), kFull);
        EXPECT_EQ(VLX_STL_FlashCheckRead(&rig.io, 11 * 64, &r, 0), VLX_BML_READ_DISTURBANCE_ERROR);
        EXPECT_EQ(back, io_page(5));
    });
}

}  // namespace
}  // namespace vorn::ftl_test
