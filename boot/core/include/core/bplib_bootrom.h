// The firmware-update hand-off: when the operating system has asked for an update and a
// delta package is stored, the update engine is copied from flash into RAM and entered.
// A missing or wrong engine is explained on the screen and the phone stops. The engine is
// entered only when its certificate record, the 512 bytes before the package marker,
// holds a digest signed by a product key over the engine as copied into RAM.
#pragma once

#include <cstdint>

constexpr uint32_t FOTA_ENGINE_ADDR = 0x09500000u;
constexpr uint32_t FOTA_ENGINE_SIZE = 0x300000u;
constexpr uint32_t FOTA_ENGINE_VERSION_ADDR = 0x09500100u;
constexpr uint32_t FOTA_ENGINE_VERSION_SIZE = 24;
constexpr uint32_t FOTA_ENGINE_VERSION_PREFIX_SIZE = 20;  // "FOTA_ENGINE_VER_INFO"
constexpr uint32_t FOTA_ENGINE_LOAD_ADDR_ADDR = 0x09500200u;
constexpr uint32_t FOTA_DELTA_PACKAGE_ADDR = 0x09780000u;
constexpr uint32_t FOTA_ENGINE_CERT_ADDR = FOTA_DELTA_PACKAGE_ADDR - 512;
constexpr uint32_t FOTA_ENGINE_MAX_SIGNED = FOTA_ENGINE_CERT_ADDR - FOTA_ENGINE_ADDR;  // bytes a digest may cover
constexpr uint32_t FOTA_COPY_CHUNK = 8 * 1024;
constexpr uint32_t FOTA_BUILD_INFO_VADDR = 0x40AF5000u;
constexpr uint32_t FOTA_REQUEST_MARKER_OFFSET = 0x420;
constexpr uint32_t FOTA_REQUEST_MAGIC = 0xF07AF07Au;
constexpr const char* FOTA_ENGINE_VERSION = "FOTA_ENGINE_VER_INFO_2.0";
constexpr const char* BPLIB_DELTA_PACKAGE_MAGIC = "BPDZ";

// 0 when the boot goes on; does not come back when the engine takes over.
uint32_t Fota_check();
uint32_t GetBuildInfoRegionOffset();
// The engine's version text (24 bytes, not terminated); the flash read's result.
uint32_t Fota_get_version(uint8_t* fotaver_ptr);
int FotaMemcmp(const void* pMem1, const void* pMem2, uint32_t length);
// Enters the engine at `entry` with both arguments passed on unchanged.
void fota_via_r0(uint32_t entry, uint32_t arg);
