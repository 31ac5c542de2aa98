// The pages an open log received after its group's page map was last stored are adopted
// again when the partition opens after a power loss: every request confirmed up to the
// newest one. A page among them that can no longer be read does not hide the requests
// confirmed after it: they read back, and the cluster takes no more changes.
#include "VLX_STL_Internal.h"
#include "stl_api_support.h"
#include "stl_test_support.h"

#include <fstream>

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kActLogScanUnits = 36;
constexpr uint32_t kRequests = 4;  // one page each, pages 0 to 3 of logical block 0

std::vector<uint8_t> request_data(uint32_t nStep)
{
    std::mt19937 rng(700 + nStep);
    return sector_data(rng, kSctsPerPg);
}

class StlActLogScan : public ::testing::Test {
protected:
    // The requests written and the power lost before any close: their pages lie in an
    // open log that no stored page map names. Returns the chip block and page of the
    // first request's page.
    std::pair<uint32_t, uint32_t> write_and_lose_power()
    {
        const std::string where = image_.path() + ".where";
        run_checked(phone_, image_.path(), [&](Board&) {
            VLXStlInfo info{};
            ASSERT_EQ(stl_bring_up(kActLogScanUnits, &info), VLX_STL_SUCCESS);
            for (uint32_t i = 0; i < kRequests; ++i)
                ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, i * kSctsPerPg, kSctsPerPg, request_data(i).data(), 0),
                          VLX_STL_SUCCESS);
            const STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
            const STLLogGrpHdl g = VLX_STL_GrpView(z, 0);
            const uint32_t nEntry = g.Map(0);
            ASSERT_NE(nEntry, 0xFFFFu) << "the first page lies in a log";
            const uint32_t nLog = nEntry >> g.nPagesPerSbShift, nPg = nEntry & (g.nPagesPerSBlk - 1);
            std::ofstream(where) << kStlFirstUnit + VLX_STL_LogVbn(g, nLog) << ' ' << nPg << '\n';
        });
        std::pair<uint32_t, uint32_t> at{};
        std::ifstream(where) >> at.first >> at.second;
        return at;
    }

    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(StlActLogScan, EveryConfirmedRequestIsAdoptedAfterAPowerLoss)
{
    write_and_lose_power();
    run_checked(phone_, image_.path(), [](Board&) {
        stl_open_after_boot();
        std::vector<uint8_t> got(size_t(kSctsPerPg) * kSct);
        for (uint32_t i = 0; i < kRequests; ++i) {
            ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, i * kSctsPerPg, kSctsPerPg, got.data()), VLX_STL_SUCCESS);
            EXPECT_EQ(got, request_data(i)) << "request " << i;
        }
        EXPECT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, 100, kSctsPerPg, request_data(9).data(), 0), VLX_STL_SUCCESS);
    });
}

TEST_F(StlActLogScan, AnUnreadablePageDoesNotHideTheRequestsAfterItAndLocks)
{
    const auto [nBlock, nPage] = write_and_lose_power();
    {
        hw::PlexnandImage cells(image_.path());
        cells.plan().flips[{nBlock, nPage, 0}] = 8;  // beyond what the chip's code corrects
        cells.save_plan();
    }
    run_checked(phone_, image_.path(), [](Board&) {
        stl_open_after_boot();
        std::vector<uint8_t> got(size_t(kSctsPerPg) * kSct);
        for (uint32_t i = 1; i < kRequests; ++i) {
            ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, i * kSctsPerPg, kSctsPerPg, got.data()), VLX_STL_SUCCESS);
            EXPECT_EQ(got, request_data(i)) << "request " << i << ", confirmed after the damaged page";
        }
        ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, 0, kSctsPerPg, got.data()), VLX_STL_SUCCESS);
        EXPECT_NE(got, request_data(0)) << "the damaged page is not adopted";
        EXPECT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, 100, kSctsPerPg, request_data(9).data(), 0),
                  VLX_STL_PARTITION_LOCKED);
    });
}

}  // namespace
}  // namespace vorn::ftl_test
