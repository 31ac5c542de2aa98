// What the factory writes into a phone's NAND before it first boots, and the writing of
// it through the phone's own flash layers.
#pragma once

#include "vorn_mkflash/boot_chain.h"
#include "vorn_mkflash/code_signing.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn::mkflash {

constexpr uint32_t kOsImageAddr = 0x01300000u;
constexpr uint32_t kNvAreaAddr = 0x1EC00000u, kNvRecordSize = 4096;
constexpr uint32_t kFotaEngineAddr = 0x09500000u, kFotaEngineMaxSize = 0x300000u;
constexpr uint32_t kFotaPackageMarkerAddr = 0x09780000u;
// The engine's certificate record, in the 512 bytes before the package marker: a signed
// engine ends before it.
constexpr uint32_t kFotaEngineCertAddr = kFotaPackageMarkerAddr - 512;
// The phone refuses a digest over fewer bytes than this: a shorter signed engine never runs.
constexpr uint32_t kFotaEngineMinSigned = 1024;
constexpr uint32_t kFotaAreaUnits = 12;
constexpr uint32_t kFotaRequestMarker = 0xF07AF07Au, kFotaRequestOffset = 0x420;
constexpr uint32_t kBuildInfoVaddr = 0x40AF5000u;

struct NvSettings {
    uint8_t debug_level = 0;
    bool usb_to_modem = false;
    bool uart_to_modem = false;
};

struct ImageContents {
    std::vector<uint8_t> os_image;  // empty: the image area stays erased
    NvSettings nv;
    bool resources = true;  // resource header and its pictures
    std::optional<std::vector<uint8_t>> fota_engine;
    std::optional<std::vector<uint8_t>> fota_engine_certificate;  // none: the engine is not signed
    bool fota_package = false;                                    // the delta package marker
    bool fota_request = false;                 // the update request in the OS image's build information
    std::optional<Certificates> certificates;  // secure boot's records of the loader and the code
    std::optional<BootChain> boot_chain;       // none: the boot block, slots and their blocks stay erased
    std::vector<uint8_t> modem_boot;           // the modem's containers; empty: left erased
    std::vector<uint8_t> modem_main;
};

// One step of the work and how far it is, for a progress bar.
using Progress = std::function<void(const std::string& step, uint64_t done, uint64_t total)>;

// Checks what can be checked before any flash is touched; "" or what is wrong.
std::string check_contents(const ImageContents& contents);

// Where the update request marker goes in the OS image: its build-information segment's
// file offset + 0x420, or 0x420 when the image has no such segment.
uint32_t fota_request_offset(const std::vector<uint8_t>& os_image);

// Formats the chip of the current board with the flash map and writes `contents` at
// their byte addresses. "" on success, else what failed.
std::string write_flash_image(const ImageContents& contents, const Progress& progress);

// Makes the NAND image file at `path` (replacing any) on a simulated phone.
std::string build_flash_image(const std::string& path, const ImageContents& contents, const Progress& progress);

}  // namespace vorn::mkflash
