// The operating-system image the flash holds for tests and the simulator. The operating
// system itself is outside the system, so the image carries a small test program of our
// own in the shape the boot loader loads: plain, zero-initialised, paged and compressed
// segments, the segment over the power-on block, and on request the build-information
// segment with the firmware-update request marker.
#pragma once

#include "os_image/compressed_image.h"
#include "os_image/elf_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace os_image {

// Virtual addresses the boot loader recognises.
constexpr uint32_t kPagedVaddr = 0x1C000000u;
constexpr uint32_t kCodeVaddr = 0x40000000u;
constexpr uint32_t kRwDataVaddr = 0x41300000u;
constexpr uint32_t kPowerOnVaddr = 0x4FF00000u;
constexpr uint32_t kBuildInfoVaddr = 0x40AF5000u;
constexpr uint32_t kFotaRequestOffset = 0x420;
constexpr uint32_t kFotaRequestMagic = 0xF07AF07Au;
constexpr uint32_t kCompressionHeaderNandpos = 0x40000;

struct TestOsOptions {
    uint32_t code_superblocks = 4;  // of code in the non-paging region, 256 KB each; zeros after
    uint32_t rw_superblocks = 1;    // the initialised data region
    bool build_info = false;        // the segment that holds the update request marker
    uint32_t fota_marker = kFotaRequestMagic;
};

enum class SegmentKind { Plain, ZeroInitialised, Paged, Compressed, PowerOnBlock };

struct PlacedSegment {
    SegmentKind kind;
    ElfSegment elf;
};

// A region the reader reproduces in RAM: where, and its uncompressed bytes.
struct LoadedRegion {
    uint32_t dram_addr;
    std::vector<uint8_t> bytes;
};

struct TestOs {
    std::vector<uint8_t> image;  // the ELF file, as it lies at flash 0x01300000
    uint32_t entry = 0;
    std::vector<PlacedSegment> segments;  // in program-header order
    std::vector<LoadedRegion> regions;    // the code, then the initialised data
    CompressedImage compressed;
    uint32_t build_info_offset = 0;  // file offset of the build-information segment, 0 without one
};

TestOs build_test_os(const TestOsOptions& options = {});

// RAM from the code's start to the end of the last byte the boot loader loads, as it holds
// the image once loaded: what the code image's signed digest covers.
std::vector<uint8_t> verified_ram(const TestOs& os);

std::string to_string(SegmentKind kind);

}  // namespace os_image
