#include "ftl/VLX_Version.h"

namespace {

constexpr char kVersionText[] = "VLX_1.1.1_b0140_RTM";

}  // namespace

const char* VLX_Version(uint32_t* pnVerCode)
{
    if (pnVerCode)
        *pnVerCode = VLX_VersionCode();
    return kVersionText;
}

uint32_t VLX_VersionCode()
{
    return VLX_VERSION_CODE(VLX_VER_MAJOR, VLX_VER_MINOR1, VLX_VER_MINOR2, VLX_VER_PATCHLEVEL);
}

uint32_t VLX_BuildNumber() { return VLX_BUILD_NUMBER; }
