// What the tests of clusters share: partition tables of several sector partitions, and
// the check that every block of a cluster has exactly one role in exactly one zone.
#pragma once

#include "VLX_STL_Internal.h"
#include "stl_api_support.h"

#include <algorithm>
#include <set>
#include <vector>

namespace vorn::ftl_test {

constexpr uint32_t P21 = VLX_PARTID_STL0 + 1;  // a second sector partition, after P20
constexpr uint16_t kStlSLC = VLX_BML_PI_ATTR_STL | VLX_BML_PI_ATTR_SLC;
constexpr uint16_t kGrp0 = VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP0, kGrp1 = VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP1;
// A sector partition that takes writes, and one that is read-only.
constexpr uint16_t kRW = kStlSLC | VLX_BML_PI_ATTR_RW, kRO = kStlSLC | VLX_BML_PI_ATTR_RO;

struct PartSpec {
    uint16_t nID, nAttr, nUnits;
};

// Boot code in units 0-9, then the given partitions one after another.
inline VLXPartI partition_table(const std::vector<PartSpec>& parts)
{
    VLXPartI pi{};
    std::memcpy(pi.aSig, "VLXPARTI", 8);
    pi.nVer = 1;
    pi.stPEntry[0] = {1, VLX_BML_PI_ATTR_RW | VLX_BML_PI_ATTR_SLC, 0, 10, 0x42080000, 0};
    uint16_t nNext = 10;
    uint32_t n = 1;
    for (const PartSpec& e : parts) {
        pi.stPEntry[n++] = {e.nID, e.nAttr, nNext, e.nUnits, 0, 0};
        nNext = uint16_t(nNext + e.nUnits);
    }
    pi.nNumOfPartEntry = n;
    return pi;
}

enum class BlkRole { Meta, Buffer, Free, Log, DataSlot };

// Visits every block a zone names, with the role it has there and its erase count.
template <typename Fn>
void for_each_zone_block(const STLZoneObj* z, Fn fn)
{
    for (uint32_t i = 0; i < z->pstZI->nNumMetaBlks; ++i)
        fn(BlkRole::Meta, z->pstZI->aMetaVbnList[i], le32_get(z->pDirHdrBuf + z->stHO.nMetaBlksEC + 4 * i));
    fn(BlkRole::Buffer, le16_get(z->pCtx + CTX_BBLK_VBN), le32_get(z->pCtx + CTX_BBLK_EC));
    for (uint32_t i = 0; i < VLX_STL_NumFBlks(z); ++i) {
        const uint32_t s = VLX_STL_FreeSlot(z, i);
        fn(BlkRole::Free, VLX_STL_FreeVbnAt(z, s), VLX_STL_FreeECAt(z, s));
    }
    for (uint32_t d = 0; d < z->pstZI->nMaxPMTDirEntry; ++d) {
        const STLLogGrpHdl g = VLX_STL_GrpView(z, d);
        for (uint32_t l = VLX_STL_HeadLog(g); l != STL_NO_LOG; l = VLX_STL_NextLog(g, l))
            fn(BlkRole::Log, VLX_STL_LogVbn(g, l), VLX_STL_LogEC(g, l));
    }
    for (uint32_t a = 0; a < z->pstZI->nNumLA; ++a)
        for (uint32_t i = 0; i < z->pstZI->nDBlksPerLA; ++i) {
            const uint16_t v = le16_get(VLX_STL_BMTOf(z, a) + z->stBO.nMapTbl + 2 * i);
            if (v != STL_NO_VBN)
                fn(BlkRole::DataSlot, v, le32_get(VLX_STL_BMTOf(z, a) + z->stBO.nDBlksEC + 4 * i));
        }
}

// The blocks a zone names, each once for every role it has there.
inline void collect_zone_blocks(const STLZoneObj* z, std::multiset<uint32_t>* pUsed)
{
    for_each_zone_block(z, [pUsed](BlkRole, uint32_t nVbn, uint32_t) { pUsed->insert(nVbn); });
}

// The spread of a set of erase counts.
struct Wear {
    uint32_t nMin = 0xFFFFFFFFu, nMax = 0;
    void add(uint32_t n)
    {
        nMin = std::min(nMin, n);
        nMax = std::max(nMax, n);
    }
};

// Erase counts of the blocks that hold or take user data, and of the meta blocks.
inline void wear_of(const STLZoneObj* z, Wear* pData, Wear* pMeta)
{
    for_each_zone_block(z, [pData, pMeta](BlkRole e, uint32_t, uint32_t nEC) {
        if (e == BlkRole::Meta)
            pMeta->add(nEC);
        else if (e != BlkRole::Buffer)
            pData->add(nEC);
    });
}

// Every block of the cluster, root blocks included, has one role in one zone: none is
// lost, none is named twice (free in one place and in use in another).
inline void expect_each_cluster_block_once(uint32_t nClstID)
{
    const STLClstObj* c = VLX_STL_GetClstObj(nClstID);
    ASSERT_NE(c, nullptr);
    std::multiset<uint32_t> used;
    uint32_t nTotal = STL_NUM_ROOT_BLKS;
    for (uint32_t b = 0; b < STL_NUM_ROOT_BLKS; ++b)
        used.insert(c->stRI.nRootStartVbn + b);
    for (uint32_t i = 0; i < c->stRI.nNumZone; ++i) {
        collect_zone_blocks(&c->astZone[i], &used);
        nTotal += c->stRI.aZone[i].nNumTotalBlks;
    }
    for (uint32_t v : used) {
        ASSERT_EQ(used.count(v), 1u) << "block " << v << " has two roles";
        ASSERT_LT(v, nTotal) << "block " << v << " lies outside the cluster";
    }
    EXPECT_EQ(used.size(), nTotal);
}

}  // namespace vorn::ftl_test
