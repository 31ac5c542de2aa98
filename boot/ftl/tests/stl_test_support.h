// What the sector-layer tests share: flash access to the sector layer's partition of a
// freshly formatted volume.
#pragma once

#include "VLX_BML_Internal.h"
#include "VLX_STL_Internal.h"
#include "ftl/testing/bml_test_support.h"

#include <array>

namespace vorn::ftl_test {

constexpr uint32_t kStlFirstUnit = 30;  // the sector layer's partition of three_partitions()
constexpr uint32_t kFull = 0xFF;        // every sector of a 4 KiB page

// One zone's flash access over the sector layer's partition of a freshly formatted volume.
struct FlashIoRig {
    STLClstEnvVar env{};
    std::array<uint8_t, 4096> temp{};
    STLFlashIO io{};

    VLXResult bring_up()
    {
        VLXResult r = format_volume(three_partitions());
        if (r == VLX_BML_SUCCESS)
            r = open_volume();
        if (r != VLX_BML_SUCCESS)
            return r;
        return attach();
    }

    // To the volume as it stands.
    VLXResult attach()
    {
        uint32_t nPgsPerUnit = 0;
        VLXPartEntry e{};
        const VLXResult r = VLX_BML_LoadPIEntry(0, VLX_PARTID_STL0, &env.nStartVpn, &nPgsPerUnit, &e);
        env.nStartVbn = e.n1stVun;
        env.stDevInfo = RBWDevInfo{RBW_DEVTYPE_PLEXNAND, 0, 1, nPgsPerUnit, nPgsPerUnit * 8, 8, 4096, kFull, 0, 3, 6};
        io.nVol = 0;
        io.nZoneID = 2;
        io.pstEnv = &env;
        io.pTempPgBuf = temp.data();
        return r;
    }
};

// The first zone of the first cluster.
inline STLZoneObj* zone0() { return &VLX_STL_GetClstObj(0)->astZone[0]; }

// A root record as a fresh format writes it.
inline STLRootInfo fresh_root()
{
    STLRootInfo ri{};
    EXPECT_EQ(VLX_STL_InitRootInfo(4096, &ri), VLX_STL_SUCCESS);
    return ri;
}

// The block layer has no spare block left: a failed program or erase cannot be repaired.
inline void use_up_spare_blocks()
{
    BmlReservoir* pR = GetDevCxt(0)->pstDie[0]->pstRsv;
    for (uint32_t n = 0; GetFreeRB(pR, &n);) {
    }
}

}  // namespace vorn::ftl_test
