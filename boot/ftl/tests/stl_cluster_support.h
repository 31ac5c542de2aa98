// What the tests of clusters share: partition tables of several sector partitions, and
// the check that every block of a cluster has exactly one role in exactly one zone.
#pragma once

#include "VLX_LE.h"
#include "VLX_STL_FreeBlk.h"
#include "VLX_STL_MappingMgr.h"
#include "VLX_STL_Part.h"
#include "stl_api_support.h"

#include <algorithm>
#include <set>
#include <vector>

namespace vorn::ftl_test {

constexpr uint16_t kStlSLC = VLX_BML_PI_ATTR_STL | VLX_BML_PI_ATTR_SLC;
constexpr uint16_t kGrp0 = VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP0, kGrp1 = VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP1;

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

// The blocks a zone names, each with the role it has there.
inline void collect_zone_blocks(const STLZoneObj* z, std::multiset<uint32_t>* pUsed)
{
    for (uint32_t i = 0; i < z->pstZI->nNumMetaBlks; ++i)
        pUsed->insert(z->pstZI->aMetaVbnList[i]);
    pUsed->insert(_GetLE16(z->pCtx + CTX_BBLK_VBN));
    for (uint32_t i = 0; i < VLX_STL_NumFBlks(z); ++i)
        pUsed->insert(VLX_STL_FreeVbnAt(z, VLX_STL_FreeSlot(z, i)));
    for (uint32_t d = 0; d < z->pstZI->nMaxPMTDirEntry; ++d) {
        const STLLogGrpView g = VLX_STL_GrpView(z, d);
        for (uint32_t l = VLX_STL_HeadLog(g); l != STL_NO_LOG; l = VLX_STL_NextLog(g, l))
            pUsed->insert(VLX_STL_LogVbn(g, l));
    }
    for (uint32_t a = 0; a < z->pstZI->nNumLA; ++a)
        for (uint32_t i = 0; i < z->pstZI->nDBlksPerLA; ++i) {
            const uint16_t v = _GetLE16(VLX_STL_BMTOf(z, a) + z->stBO.nMapTbl + 2 * i);
            if (v != STL_NO_VBN)
                pUsed->insert(v);
        }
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
    for (uint32_t i = 0; i < VLX_STL_NumFBlks(z); ++i)
        pData->add(VLX_STL_FreeECAt(z, VLX_STL_FreeSlot(z, i)));
    for (uint32_t d = 0; d < z->pstZI->nMaxPMTDirEntry; ++d) {
        const STLLogGrpView g = VLX_STL_GrpView(z, d);
        for (uint32_t l = VLX_STL_HeadLog(g); l != STL_NO_LOG; l = VLX_STL_NextLog(g, l))
            pData->add(VLX_STL_LogEC(g, l));
    }
    for (uint32_t a = 0; a < z->pstZI->nNumLA; ++a)
        for (uint32_t i = 0; i < z->pstZI->nDBlksPerLA; ++i)
            if (_GetLE16(VLX_STL_BMTOf(z, a) + z->stBO.nMapTbl + 2 * i) != STL_NO_VBN)
                pData->add(_GetLE32(VLX_STL_BMTOf(z, a) + z->stBO.nDBlksEC + 4 * i));
    for (uint32_t i = 0; i < z->pstZI->nNumMetaBlks; ++i)
        pMeta->add(_GetLE32(z->pDirHdrBuf + z->stHO.nMetaBlksEC + 4 * i));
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

} // namespace vorn::ftl_test
