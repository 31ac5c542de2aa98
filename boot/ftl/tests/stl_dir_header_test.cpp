// A zone's directory header on flash: which copy an open takes.
#include "VLX_STL_Internal.h"
#include "stl_test_support.h"

#include <vector>

namespace vorn::ftl_test {
namespace {

using hw::Board;

// Zone 0 of a cluster: 300 blocks from block 4, its meta blocks 4..19.
struct HeaderRig {
    HeaderRig()
    {
        EXPECT_EQ(VLX_STL_InitMetaLayout({4096, 0, 3, 0, 6}, &ml), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_SetupZoneInfo(ml, STL_META_VER_4K, {64, 512, 0}, 4, 300, &zi), VLX_STL_SUCCESS);
        buf.resize(ml.nDirHdrBufSize);
        VLX_STL_InitDirHdr(zi, ml, buf.data());
    }
    STLDirHdr hdr() { return STLDirHdr{&zi, &ml, buf.data()}; }
    void set_age(STLAge a)
    {
        le32_put(VLX_STL_HeaderFm(hdr()) + HDR_AGE_HIGH, a.nHigh);
        le32_put(VLX_STL_HeaderFm(hdr()) + HDR_AGE_LOW, a.nLow);
    }
    // Writes a header whose victim index tells the copies apart.
    VLXResult write(FlashIoRig& rig, uint32_t nMeta, uint32_t nMark)
    {
        le32_put(VLX_STL_HeaderFm(hdr()) + HDR_VICTIM_IDX, nMark);
        VLXResult r = VLX_STL_FlashErase(&rig.io, zi.aMetaVbnList[nMeta]);
        return r != VLX_BML_SUCCESS ? r : VLX_STL_ProgramHeader(&rig.io, hdr(), zi.aMetaVbnList[nMeta]);
    }
    uint32_t mark() { return le32_get(VLX_STL_HeaderFm(hdr()) + HDR_VICTIM_IDX); }

    STLMetaLayout ml{};
    STLZoneInfo zi{};
    std::vector<uint8_t> buf;
};

class StlDirHeader : public ::testing::Test {
protected:
    void run(bool fresh, const std::function<void(FlashIoRig&, HeaderRig&)>& body)
    {
        run_checked(phone_, image_.path(), [&](Board&) {
            FlashIoRig rig;
            if (fresh) {
                ASSERT_EQ(rig.bring_up(), VLX_BML_SUCCESS);
                for (uint32_t b = 4; b < 20; ++b)
                    ASSERT_EQ(VLX_STL_FlashErase(&rig.io, b), VLX_BML_SUCCESS);
            } else {
                ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
                ASSERT_EQ(rig.attach(), VLX_BML_SUCCESS);
            }
            HeaderRig h;
            body(rig, h);
        });
    }
    void damage(uint32_t nBlock, uint32_t nPage, uint32_t nByte)
    {
        hw::PlexnandImage cells = image_.open();
        const uint8_t zero[4] = {};
        cells.program(kStlFirstUnit + nBlock, nPage, zero, nByte, sizeof zero);
    }
    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(StlDirHeader, NoHeaderIsBrokenMeta)
{
    run(true, [](FlashIoRig& rig, HeaderRig& h) {
        uint32_t m = 0;
        EXPECT_EQ(VLX_STL_FindNewestHeader(&rig.io, h.hdr(), &m), VLX_STL_META_BROKEN);
    });
}

// Copies in blocks 2 and 5; the newer by 64-bit age wins even across the low word's wrap.
TEST_F(StlDirHeader, TheNewestConfirmedHeaderIsReadInFull)
{
    run(true, [](FlashIoRig& rig, HeaderRig& h) {
        h.set_age({1, 1});
        ASSERT_EQ(h.write(rig, 2, 22), VLX_STL_SUCCESS);  // age {1, 0}
        ASSERT_EQ(h.write(rig, 5, 55), VLX_STL_SUCCESS);  // age {0, FFFFFFFF}
        EXPECT_EQ(VLX_STL_AgeValue(VLX_STL_HeaderAge(h.hdr())), 0xFFFFFFFFull);
    });
    run(false, [](FlashIoRig& rig, HeaderRig& h) {
        uint32_t m = 0;
        ASSERT_EQ(VLX_STL_FindNewestHeader(&rig.io, h.hdr(), &m), VLX_STL_SUCCESS);
        EXPECT_EQ(m, 5u);
        EXPECT_EQ(h.mark(), 55u);
        EXPECT_EQ(le16_get(VLX_STL_HeaderFm(h.hdr()) + HDR_CP_OFFS), 3u);
        EXPECT_EQ(le16_get(&h.buf[0]), 0u);  // the idle list came back with the rest
    });
}

// A newer header whose confirm words are wrong gives way to an older valid one.
TEST_F(StlDirHeader, AnUnconfirmedHeaderIsPassedOver)
{
    run(true, [](FlashIoRig& rig, HeaderRig& h) {
        ASSERT_EQ(h.write(rig, 1, 11), VLX_STL_SUCCESS);
        ASSERT_EQ(h.write(rig, 7, 77), VLX_STL_SUCCESS);
    });
    damage(4 + 7, 2, 64);
    run(false, [](FlashIoRig& rig, HeaderRig& h) {
        uint32_t m = 0;
        ASSERT_EQ(VLX_STL_FindNewestHeader(&rig.io, h.hdr(), &m), VLX_STL_SUCCESS);
        EXPECT_EQ(m, 1u);
        EXPECT_EQ(h.mark(), 11u);
    });
}

// The chosen header's first page unreadable as a header: the open cannot go on.
TEST_F(StlDirHeader, AChosenHeaderWithABrokenPageIsBrokenMeta)
{
    run(true, [](FlashIoRig& rig, HeaderRig& h) { ASSERT_EQ(h.write(rig, 3, 33), VLX_STL_SUCCESS); });
    damage(4 + 3, 0, 128);
    run(false, [](FlashIoRig& rig, HeaderRig& h) {
        uint32_t m = 0;
        EXPECT_EQ(VLX_STL_FindNewestHeader(&rig.io, h.hdr(), &m), VLX_STL_META_BROKEN);
    });
}

// Corrected bits in the header's pages do not fail the open.
TEST_F(StlDirHeader, ADisturbedHeaderIsStillTheHeader)
{
    run(true, [](FlashIoRig& rig, HeaderRig& h) { ASSERT_EQ(h.write(rig, 4, 44), VLX_STL_SUCCESS); });
    {
        hw::PlexnandImage cells = image_.open();
        cells.plan().flips[{kStlFirstUnit + 4 + 4, 1, 6}] = 2;
        cells.plan().flips[{kStlFirstUnit + 4 + 4, 2, 0}] = 1;
        cells.save_plan();
    }
    run(false, [](FlashIoRig& rig, HeaderRig& h) {
        uint32_t m = 0;
        ASSERT_EQ(VLX_STL_FindNewestHeader(&rig.io, h.hdr(), &m), VLX_STL_SUCCESS);
        EXPECT_EQ(h.mark(), 44u);
    });
}

}  // namespace
}  // namespace vorn::ftl_test
