// The ELF loader: reads an ELF32 image's header and program headers through a
// replaceable read function and copies its plain segments to RAM at their physical
// addresses. Flags kept in the high bits of a segment's type decide which segments are
// left to others (paged in by the operating system, decompressed, never loaded).
#pragma once

#include <cstdint>

constexpr uint32_t BM_ELF_HEADER_SIZE = 52;
constexpr uint32_t BM_SEGMENT_INFO_SIZE = 32;
constexpr uint32_t BM_MAX_SEGMENTS = 15;

struct BmELFHeader {
    uint8_t ident[16];
    uint16_t type, machine;
    uint32_t version, entry, phoff, shoff, flags;
    uint16_t ehsize, phentsize, phnum, shentsize, shnum, shstrndx;
};

struct BmSegmentInfo {
    uint32_t type, offset, virtualAddr, physicalAddr, size, memSize, memAttr, align;
};

constexpr uint32_t BM_PT_LOAD = 1;
constexpr uint32_t BM_PT_PAGE_MODE_MASK = 0x100000u, BM_PT_PAGE_MODE_SHIFT = 20;
constexpr uint32_t BM_PT_NON_PAGED_SEGMENT = 0, BM_PT_PAGED_SEGMENT = 1;
constexpr uint32_t BM_PT_ACCESS_TYPE_MASK = 0xE00000u, BM_PT_ACCESS_TYPE_SHIFT = 21;
constexpr uint32_t BM_PT_RW_SEGMENT = 0, BM_PT_RO_SEGMENT = 1, BM_PT_ZI_SEGMENT = 2, BM_PT_NOTUSED_SEGMENT = 3;
constexpr uint32_t BM_PT_COMP_TYPE_MASK = 0x1000000u, BM_PT_COMP_TYPE_SHIFT = 24;
constexpr uint32_t BM_PT_NON_COMP_SEGMENT = 0, BM_PT_COMP_SEGMENT = 1;

// RAM a segment may be written to: DRAM, less what the boot loader still needs until it
// jumps (its image, data, stacks and page table, then the decompressor's header copy and
// scratch area) and the power-on block with the three words after it.
constexpr uint32_t BM_RAM_START = 0x20000000u;
constexpr uint64_t BM_RAM_END = 0x50000000u;
constexpr uint32_t BM_LOADER_RAM_START = 0x42080000u, BM_LOADER_RAM_END = 0x43200000u;
constexpr uint32_t BM_POWER_ON_RAM_START = 0x4FF00000u, BM_POWER_ON_RAM_END = 0x4FF00068u;
// Zero fill is done only inside this window.
constexpr uint32_t BM_ZERO_FILL_START = 0x20000000u, BM_ZERO_FILL_END = 0x48000000u;

// Reads nbytes at flash byte address sourceAddr: 0 on success.
using BmReadFunction = uint32_t (*)(uint8_t* buffer, uint32_t sourceAddr, uint32_t nbytes);

void BmSetReadFunctionForLoader(BmReadFunction fn);
uint32_t BmLoaderReadData(uint8_t* buffer, uint32_t sourceAddr, uint32_t nbytes);
bool BmGetELFHeader(uint32_t binAddr, BmELFHeader* header);
// Reads the program headers into infos (room for BM_MAX_SEGMENTS); phnum, or 0 without
// a valid header, with more program headers than that, or when they cannot be read.
uint32_t BmGetSegmentInfos(uint32_t binAddr, BmSegmentInfo* infos);
BmSegmentInfo* BmGetSegmentInfoByVAddr(BmSegmentInfo* infos, uint32_t count, uint32_t VAddr);
// The bytes from physicalAddr that loading the segment writes: 0 for a segment its flags
// leave alone, its file size, or its memory size where the zero fill applies.
uint32_t BmSegmentLoadedSize(const BmSegmentInfo* info);
// 1 loaded, 0 left alone by its flags, -1 refused or not read (with a message).
int32_t BmLoadSegmentToMem(uint32_t binAddr, const BmSegmentInfo* info);
// The number of segments loaded, or -1 at the first one refused or not read.
int32_t BmLoadSegmentsToMem(uint32_t binAddr, const BmSegmentInfo* infos, uint32_t count);
// Whether size bytes at a phone RAM address may be written by a load.
bool BmIsLoadableRange(uint32_t addr, uint32_t size);

uint32_t BmGetSegmentPageMode(const BmSegmentInfo* info);
void BmSetSegmentPageMode(BmSegmentInfo* info, uint32_t mode);
uint32_t BmGetSegmentAccessType(const BmSegmentInfo* info);
void BmSetSegmentAccessType(BmSegmentInfo* info, uint32_t type);
uint32_t BmGetSegmentCompType(const BmSegmentInfo* info);
void BmSetSegmentCompType(BmSegmentInfo* info, uint32_t type);
