// Partitions, clusters and zones of the sector layer as the block layer's partition table
// gives them. (Tables with impossible groups never get this far: the block layer's format
// refuses them.)
#include "VLX_STL_Internal.h"
#include "stl_cluster_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint16_t kStl = VLX_BML_PI_ATTR_STL | VLX_BML_PI_ATTR_SLC;
constexpr uint16_t kAttrRW = VLX_BML_PI_ATTR_RW, kAttrRO = VLX_BML_PI_ATTR_RO;
constexpr uint16_t kG0 = VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP0, kG1 = VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP1;

class StlPartEnv : public ::testing::Test {
protected:
    void run(const VLXPartI& pi, const std::function<void()>& body)
    {
        run_checked(phone_, image_.path(), [&](Board&) {
            ASSERT_EQ(format_volume(pi), VLX_BML_SUCCESS);
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            ResetSTLParts();
            body();
        });
    }
    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(StlPartEnv, UngroupedPartitionsAreClustersOfTheirOwn)
{
    run(partition_table(
            {{20, kStl | kAttrRW, 600}, {22, kStl | kAttrRO, 300}, {23, kAttrRW | VLX_BML_PI_ATTR_SLC, 100}}),
        [] {
            ASSERT_EQ(SetSTLEnv(0), VLX_STL_SUCCESS);
            const STLPart* a = GetSTLPart(0, 20);
            const STLPart* b = GetSTLPart(0, 22);
            EXPECT_EQ(a->nClstID, 0u);
            EXPECT_EQ(b->nClstID, 1u);
            EXPECT_EQ(a->pst1stPart, a);
            EXPECT_EQ(b->pst1stPart, b);
            EXPECT_EQ(a->nMaxUnit, 600u);
            EXPECT_EQ(a->nOpenFlag, VLX_STL_FLAG_RW_PARTITION);
            EXPECT_EQ(b->nOpenFlag, VLX_STL_FLAG_RO_PARTITION);
            EXPECT_EQ(a->stClstEV.nStartVbn, 10u);
            EXPECT_EQ(b->stClstEV.nStartVbn, 610u);
            EXPECT_EQ(a->stClstEV.stDevInfo.nDeviceType, RBW_DEVTYPE_PLEXNAND);
            EXPECT_EQ(a->stClstEV.stDevInfo.nSecPerVPg, 8u);
            EXPECT_EQ(a->stClstEV.stDevInfo.nSecPerSBlk, 512u);
            EXPECT_EQ(a->stClstEV.stDevInfo.nFullSBitmapPerVPg, 0xFFu);
            EXPECT_EQ(a->nNumZone, 1u);
            EXPECT_EQ(GetSTLPart(0, 21)->nPart, STL_NO_PART);  // not in the table
            EXPECT_EQ(GetSTLPart(0, 23)->nPart, STL_NO_PART);  // not a sector-layer partition
        });
}

// Consecutive partitions of one group share a cluster, its zones numbered on, and the root
// units' share evened out.
TEST_F(StlPartEnv, AGroupSharesOneCluster)
{
    run(partition_table({{20, kStl | kAttrRW, 400}, {21, kStl | kAttrRW | kG0, 300}, {22, kStl | kAttrRW | kG0, 1200}}),
        [] {
            ASSERT_EQ(SetSTLEnv(0), VLX_STL_SUCCESS);
            const STLPart* a = GetSTLPart(0, 21);
            const STLPart* b = GetSTLPart(0, 22);
            EXPECT_EQ(GetSTLPart(0, 20)->nClstID, 0u);
            EXPECT_EQ(a->nClstID, 1u);
            EXPECT_EQ(b->nClstID, 1u);
            EXPECT_EQ(b->pst1stPart, a);
            EXPECT_EQ(a->nZoneID, 0u);
            EXPECT_EQ(b->nZoneID, 1u);
            EXPECT_EQ(b->nNumZone, 1u);
            EXPECT_EQ(b->stClstEV.nStartVbn, a->stClstEV.nStartVbn);
            EXPECT_EQ(a->nNumPart, 2u);
            EXPECT_EQ(b->nNumPart, 2u);
            EXPECT_EQ(a->nMaxUnit, 300u - 1 + 2);
            EXPECT_EQ(b->nMaxUnit, 1200u - 1);
        });
}

}  // namespace
}  // namespace vorn::ftl_test
