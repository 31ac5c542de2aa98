#include "os_image/elf_writer.h"

#include "base/le_bytes.h"

namespace os_image {

namespace {

constexpr uint16_t kEtExec = 2, kEmArm = 40;
constexpr uint32_t kEfArmEabi5 = 0x05000000u;

}  // namespace

void write_elf_headers(std::vector<uint8_t>& file, uint32_t entry, const std::vector<ElfSegment>& segments)
{
    const uint32_t end = kElfHeaderSize + kProgramHeaderSize * uint32_t(segments.size());
    if (file.size() < end)
        file.resize(end);
    uint8_t* h = file.data();
    const uint8_t ident[16] = {0x7F, 'E', 'L', 'F', 1 /* 32-bit */, 1 /* little-endian */, 1 /* version */};
    for (int i = 0; i < 16; ++i)
        h[i] = ident[i];
    le16_put(h + 16, kEtExec);
    le16_put(h + 18, kEmArm);
    le32_put(h + 20, 1);
    le32_put(h + 24, entry);
    le32_put(h + 28, kElfHeaderSize);  // program headers right after the header
    le32_put(h + 32, 0);               // no section headers
    le32_put(h + 36, kEfArmEabi5);
    le16_put(h + 40, kElfHeaderSize);
    le16_put(h + 42, kProgramHeaderSize);
    le16_put(h + 44, uint16_t(segments.size()));
    le16_put(h + 46, 40);
    le16_put(h + 48, 0);
    le16_put(h + 50, 0);
    uint8_t* p = h + kElfHeaderSize;
    for (const ElfSegment& s : segments) {
        const uint32_t fields[] = {s.type, s.offset, s.vaddr, s.paddr, s.filesz, s.memsz, s.flags, s.align};
        for (uint32_t f : fields) {
            le32_put(p, f);
            p += 4;
        }
    }
}

}  // namespace os_image
