// The boot loader's character converters between UTF-16 and UTF-8, which the download mode
// calls to turn file-package names into the file system's UTF-16 paths and back, and its
// kernel-memory wrappers.
//
// The Wm converters take the output buffer's size in bytes and never write past it: a
// character that would not fit, with the terminator, ends the conversion, the output is
// terminated and the call answers false. Surrogate pairs travel as 4-byte UTF-8 sequences.
#pragma once

#include <cstdint>

#include "fs/rz_types.h"

uint32_t WmStrlen(const wchar16* pwsz);
bool WmConvert2LCode(uint8_t* pOut, uint32_t dwOutSize, const wchar16* pwszIn);
bool WmConvert2LCodeN(uint8_t* pOut, uint32_t dwOutSize, const wchar16* pwszIn, uint32_t dwCount);
bool WmConvertPCode2UTF(uint8_t* pOut, uint32_t dwOutSize, const wchar16* pwszIn, uint32_t dwCount);
bool WmConvert2PCode(wchar16* pOut, uint32_t dwOutSize, const uint8_t* pszIn);
bool WmConvertUTF2PCode(wchar16* pOut, uint32_t dwOutSize, const uint8_t* pszIn, uint32_t dwCount);

// Without an output size: the caller gives room for four bytes per UTF-16 unit plus one
// (towards UTF-8) or one unit per byte plus one (towards UTF-16).
int32_t Qtl4UTF2Unicode(wchar16* pOut, const uint8_t* pszIn, int32_t nCount);
uint32_t WmLngUnicode2UTF(uint8_t* pOut, const wchar16* pwszIn, uint32_t dwCount);
uint32_t WmLngUTF2Unicode(wchar16* pOut, const uint8_t* pszIn, uint32_t dwCount);
wchar16 WmLngConvert1ByteChar(uint8_t b1);
wchar16 WmLngConvert2ByteChar(uint8_t b1, uint8_t b2);
wchar16 WmLngConvert3ByteChar(uint8_t b1, uint8_t b2, uint8_t b3);

// Kernel memory: aligned blocks from the boot core's heap that never cross a 16 MiB boundary.
// The three words below a returned address hold the heap id, MEM_KERNEL_HEAP_MAGIC and the
// distance back to the start of the block.
constexpr uint32_t MEM_KERNEL_HEAP_MAGIC = 0xEFACEFACu;
constexpr uint32_t MEM_KERNEL_PAD_SIZE = 64;  // the default alignment
constexpr uint32_t SegHeapLargestBlockSize = 512;
constexpr uint32_t MASK_24BIT_BOUNDARY = 0xFF000000u;

void* MemKernelAllocTraceEx(uint32_t size, bool bCacheable, uint32_t alignment, const char* szFileName, int32_t nLine);
void* MemKernelAllocTrace(uint32_t size, const char* szFileName, int32_t nLine);
void MemKernelFreeTrace(void* p, const char* szFileName, int32_t nLine);
[[noreturn]] void OemMemFree(uint32_t iHeap, void* p, const char* szFileName, int32_t nLine);
