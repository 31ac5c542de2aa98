// Starting the operating system: its ELF image at flash 0x01300000 is loaded (plain
// segments by the ELF loader, the two compressed non-paging regions by the compressed
// image reader under a progress bar), the NV settings are applied, the code is checked
// and control passes to the image's entry.
#pragma once

#include "core/BootMgrLoader.h"
#include "drivers/rsrc2_header.h"

#include <cstdint>

constexpr uint32_t OS_IMAGE_FLASH_ADDR = 0x01300000u;
// Segments recognised by their virtual address.
constexpr uint32_t OS_PAGED_SEGMENT_VADDR = 0x1C000000u;
constexpr uint32_t OS_NON_PAGING_SEGMENT_VADDR = 0x40000000u;
constexpr uint32_t OS_RW_RAM_SEGMENT_VADDR = 0x41300000u;
constexpr uint32_t OS_POWER_ON_SEGMENT_VADDR = 0x4FF00000u;
// The full blocks of the compressed image that must be in RAM before the jump.
constexpr uint32_t OS_CODE_FULL_BLOCK = 0, OS_RW_DATA_FULL_BLOCK = 2;
constexpr uint32_t PROGRESS_IMAGE_SIZE = 16 * 1024;

extern uint32_t guCodeLoadComplete;
extern uint32_t guNonPagingRegionOffsetFromBin;
extern uint32_t guNonPagingRegionSize;
extern uint32_t guRWRamRegionSize;
extern Rsrc2Header stRsrc2Header;
extern uint8_t ProgressImagePtr[PROGRESS_IMAGE_SIZE];
extern bool gbLoadCodeFromSecBoot;
// How far the progress bar has come: set up at its first step, grown by every superblock.
struct OsLoadProgress {
    bool started;
    uint64_t total;
    uint32_t steps, copied;
};
extern OsLoadProgress gOsLoadProgress;

// Loads and starts the operating system; comes back only to stop (SpinForever).
void LaunchNucleus();
void LoadCompSegments();
void DrawProgressBarBeforeNonPagingCodeCopy();
uint32_t MmuGetNonPagingRegionOffset();
// Marks the segments the operating system's image treats apart (paged, compressed,
// never loaded) and keeps the compressed regions' offset and sizes.
void BmMarkOsSegments(BmSegmentInfo* infos, uint32_t count);

// The image's header and its program headers, marked.
struct OsImageLayout {
    BmELFHeader header;
    BmSegmentInfo infos[BM_MAX_SEGMENTS];
    uint32_t count;
};

// Reads the image's header and program headers, marks them and loads the plain segments.
enum class OsImageLoad { Loaded, NoHeader, TooManySegments, Unreadable, Refused };
OsImageLoad BmLoadOsImage(OsImageLayout* image);
// Loads a full block of the compressed image, whose header is in its buffer, to its
// place in RAM: 0, or -1 when its place is refused or it cannot be read (with a message).
int32_t BmLoadFullBlock(uint32_t index);

// Whether the image, once loaded, runs only what the code's signed digest vouches for:
// it is a 32-bit little-endian ARM executable with both non-paging regions, it starts at
// the first verified byte, and all it placed in RAM (plain segments with their zero fill,
// the compressed regions) lies inside the verified range.
bool BmLaunchIsVerified(const OsImageLayout& image, uint32_t uVerifiedStart, uint32_t uVerifiedSize);
// Prints the message and stops for good.
[[noreturn]] void BmStopLoad(const char* message);
constexpr const char* OS_TOO_MANY_SEGMENTS_MESSAGE = "\r\nLaunchNucleus(): Not engough spcace for segment infos\r\n";

// The code image into RAM for its digest check, once: 0, or 1 on a failure.
extern bool gbSecBootCodeLoaded;
uint32_t BmLoadCodeForCheck();
uint32_t SysSecBootLoadCode();
