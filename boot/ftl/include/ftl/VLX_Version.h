// The flash layer's version record.
#pragma once

#include <cstdint>

constexpr uint32_t VLX_VERSION_CODE(uint32_t major, uint32_t minor1, uint32_t minor2, uint32_t patchlevel)
{
    return major << 24 | minor1 << 16 | minor2 << 8 | patchlevel;
}
constexpr uint32_t VLX_VER_MAJOR = 1, VLX_VER_MINOR1 = 1, VLX_VER_MINOR2 = 1, VLX_VER_PATCHLEVEL = 0,
                   VLX_BUILD_NUMBER = 140;

const char* VLX_Version(uint32_t* pnVerCode);
uint32_t VLX_VersionCode();
uint32_t VLX_BuildNumber();
