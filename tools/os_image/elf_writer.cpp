#include "os_image/elf_writer.h"

#include "os_image/le_put.h"

namespace os_image {

namespace {

constexpr uint16_t kEtExec = 2, kEmArm = 40;
constexpr uint32_t kEfArmEabi5 = 0x05000000u;

} // namespace

void write_elf_headers(std::vector<uint8_t>& file, uint32_t entry, const std::vector<ElfSegment>& segments)
{
    const uint32_t end = kElfHeaderSize + kProgramHeaderSize * uint32_t(segments.size());
    if (file.size() < end)
        file.resize(end);
    uint8_t* h = file.data();
    const uint8_t ident[16] = {0x7F, 'E', 'L', 'F', 1 /* 32-bit */, 1 /* little-endian */, 1 /* version */};
    for (int i = 0; i < 16; ++i)
        h[i] = ident[i];
    put16(h + 16, kEtExec);
    put16(h + 18, kEmArm);
    put32(h + 20, 1);
    put32(h + 24, entry);
    put32(h + 28, kElfHeaderSize);  // program headers right after the header
    put32(h + 32, 0);               // no section headers
    put32(h + 36, kEfArmEabi5);
    put16(h + 40, kElfHeaderSize);
    put16(h + 42, kProgramHeaderSize);
    put16(h + 44, uint16_t(segments.size()));
    put16(h + 46, 40);
    put16(h + 48, 0);
    put16(h + 50, 0);
    uint8_t* p = h + kElfHeaderSize;
    for (const ElfSegment& s : segments) {
        const uint32_t fields[] = {s.type, s.offset, s.vaddr, s.paddr, s.filesz, s.memsz, s.flags, s.align};
        for (uint32_t f : fields) {
            put32(p, f);
            p += 4;
        }
    }
}

} // namespace os_image
