// An ELF32 little-endian ARM executable made of program headers and segment bytes only:
// what a boot loader reads. No sections are written.
#pragma once

#include <cstdint>
#include <vector>

namespace os_image {

struct ElfSegment {
    uint32_t type = 1;  // PT_LOAD
    uint32_t offset = 0;
    uint32_t vaddr = 0, paddr = 0;
    uint32_t filesz = 0, memsz = 0;
    uint32_t flags = 0;  // PF_X 1, PF_W 2, PF_R 4
    uint32_t align = 0x1000;
};

constexpr uint32_t kElfHeaderSize = 52, kProgramHeaderSize = 32;
constexpr uint32_t kPfX = 1, kPfW = 2, kPfR = 4;

// Writes the ELF header and the program headers at the start of `file` (grown as
// needed); the segments' bytes are the caller's, already at their offsets.
void write_elf_headers(std::vector<uint8_t>& file, uint32_t entry, const std::vector<ElfSegment>& segments);

}  // namespace os_image
