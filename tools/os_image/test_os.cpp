#include "os_image/test_os.h"

#include "base/le_bytes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace os_image {

namespace {

constexpr uint32_t kPage = 0x1000;
constexpr uint32_t kSuperblock = 0x40000;
constexpr uint32_t kPlainFile = 0x3000, kPlainMem = 0x5000;
constexpr uint32_t kZiMem = 0x8000;
constexpr uint32_t kPagedAddr = 0x46000000u, kPagedFile = 0x10000;  // physical: never written
constexpr uint32_t kPowerOnFile = 0x5C;
constexpr uint32_t kBuildInfoFile = 0x1000;

// A small deterministic generator: the image is the same from build to build.
class Sequence {
public:
    explicit Sequence(uint32_t seed) : x_(seed) {}
    uint32_t next()
    {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 17;
        x_ ^= x_ << 5;
        return x_;
    }

private:
    uint32_t x_;
};

void put_words(std::vector<uint8_t>& out, size_t at, std::initializer_list<uint32_t> words)
{
    for (uint32_t w : words) {
        le32_put(out.data() + at, w);
        at += 4;
    }
}

// The test program: an entry that stores a word and waits, then code-like words drawn
// from a small instruction vocabulary, a string table, and zero padding, as a linked
// program's non-paging region would hold.
std::vector<uint8_t> code_region(uint32_t size)
{
    std::vector<uint8_t> code(size, 0);
    put_words(code, 0,
              {0xE3A00001u /* mov r0, #1 */, 0xE59F1004u /* ldr r1, [pc, #4] */, 0xE5810000u /* str r0, [r1] */,
               0xEAFFFFFEu /* b . */, 0x44000000u});
    static const uint32_t vocabulary[] = {0xE92D4010u, 0xE8BD8010u, 0xE1A00004u, 0xE3A00000u, 0xE5900000u,
                                          0xE5801000u, 0xEB000000u, 0xE3500000u, 0x0A000000u, 0xE2800001u,
                                          0xE12FFF1Eu, 0xE59F0000u, 0xE1A01005u, 0xE2411001u};
    Sequence seq(0x1234567u);
    const uint32_t codeEnd = size * 3 / 4;
    for (uint32_t at = 0x20; at + 4 <= codeEnd; at += 4) {
        uint32_t word = vocabulary[seq.next() % std::size(vocabulary)];
        if ((word & 0x0F000000u) == 0x0B000000u || (word & 0x0F000000u) == 0x0A000000u)
            word |= seq.next() & 0xFFFu;  // branch offsets vary
        le32_put(code.data() + at, word);
    }
    static const char* strings[] = {"Nucleus start\n", "task create\n", "heap init\n", "timer tick\n"};
    for (uint32_t at = codeEnd, i = 0; at + 16 < size * 7 / 8; at += 16, ++i)
        std::memcpy(code.data() + at, strings[i % std::size(strings)], std::strlen(strings[i % std::size(strings)]));
    return code;
}

std::vector<uint8_t> data_region(uint32_t size)
{
    std::vector<uint8_t> data(size, 0);
    Sequence seq(0xBEEF01u);
    for (uint32_t at = 0; at + 4 <= size / 8; at += 4)
        le32_put(data.data() + at, (at & 0xFF) == 0 ? seq.next() : 0x41300000u + at);
    return data;
}

std::vector<uint8_t> patterned(uint32_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + seed + (i >> 9));
    return bytes;
}

class ImageFile {
public:
    // Places bytes at the next page of the file below the compression header.
    uint32_t place(const std::vector<uint8_t>& bytes)
    {
        const uint32_t at = next_;
        if (file_.size() < at + bytes.size())
            file_.resize(at + bytes.size(), 0);
        std::memcpy(file_.data() + at, bytes.data(), bytes.size());
        next_ = (at + uint32_t(bytes.size()) + kPage - 1) / kPage * kPage;
        return at;
    }
    void put_at(uint32_t at, const std::vector<uint8_t>& bytes)
    {
        if (file_.size() < at + bytes.size())
            file_.resize(at + bytes.size(), 0xFF);
        std::memcpy(file_.data() + at, bytes.data(), bytes.size());
    }
    std::vector<uint8_t>& bytes() { return file_; }

private:
    std::vector<uint8_t> file_ = std::vector<uint8_t>(kPage, 0);
    uint32_t next_ = kPage;
};

ElfSegment segment(uint32_t offset, uint32_t addr, uint32_t filesz, uint32_t memsz, uint32_t flags)
{
    ElfSegment s;
    s.offset = offset;
    s.vaddr = s.paddr = addr;
    s.filesz = filesz;
    s.memsz = memsz;
    s.flags = flags;
    return s;
}

// The non-paging code reaches up to the data region, as a linked system's does: the code,
// then zeros, with the build information where its own segment puts it. So the code, the
// data and the plain segments after them make one span of RAM that one digest covers.
std::vector<uint8_t> code_block(const TestOsOptions& options)
{
    std::vector<uint8_t> block = code_region(options.code_superblocks * kSuperblock);
    block.resize(kRwDataVaddr - kCodeVaddr, 0);
    if (options.build_info)
        le32_put(block.data() + (kBuildInfoVaddr - kCodeVaddr) + kFotaRequestOffset, options.fota_marker);
    return block;
}

uint32_t end_of_data(const TestOsOptions& options) { return kRwDataVaddr + options.rw_superblocks * kSuperblock; }

}  // namespace

std::string to_string(SegmentKind kind)
{
    switch (kind) {
        case SegmentKind::Plain: return "plain";
        case SegmentKind::ZeroInitialised: return "zero-initialised";
        case SegmentKind::Paged: return "paged";
        case SegmentKind::Compressed: return "compressed";
        case SegmentKind::PowerOnBlock: return "power-on block";
    }
    return "?";
}

std::vector<uint8_t> verified_ram(const TestOs& os)
{
    std::vector<uint8_t> ram;
    auto place = [&ram](uint32_t addr, const uint8_t* bytes, uint32_t size, uint32_t span) {
        const uint32_t at = addr - kCodeVaddr;
        if (ram.size() < at + span)
            ram.resize(at + span, 0);
        std::memcpy(ram.data() + at, bytes, size);
        std::memset(ram.data() + at + size, 0, span - size);
    };
    for (const PlacedSegment& s : os.segments)
        if (s.kind == SegmentKind::Plain || s.kind == SegmentKind::ZeroInitialised)
            place(s.elf.paddr, os.image.data() + s.elf.offset, s.elf.filesz, std::max(s.elf.filesz, s.elf.memsz));
    for (const LoadedRegion& r : os.regions)
        place(r.dram_addr, r.bytes.data(), uint32_t(r.bytes.size()), uint32_t(r.bytes.size()));
    return ram;
}

TestOs build_test_os(const TestOsOptions& options)
{
    TestOs os;
    os.entry = kCodeVaddr;
    ImageFile file;
    const uint32_t plainAddr = end_of_data(options), ziAddr = plainAddr + kPlainMem;

    const uint32_t pagedAt = file.place(patterned(kPagedFile, 3));
    ElfSegment paged = segment(pagedAt, kPagedVaddr, kPagedFile, kPagedFile, kPfR | kPfX);
    paged.paddr = kPagedAddr;
    os.segments.push_back({SegmentKind::Paged, paged});

    const uint32_t plainAt = file.place(patterned(kPlainFile, 5));
    os.segments.push_back({SegmentKind::Plain, segment(plainAt, plainAddr, kPlainFile, kPlainMem, kPfR | kPfW)});
    os.segments.push_back({SegmentKind::ZeroInitialised, segment(0, ziAddr, 0, kZiMem, kPfR | kPfW)});

    const uint32_t powerOnAt = file.place(std::vector<uint8_t>(kPowerOnFile, 0xEE));
    os.segments.push_back(
        {SegmentKind::PowerOnBlock, segment(powerOnAt, kPowerOnVaddr, kPowerOnFile, kPowerOnFile, kPfR | kPfW)});

    if (options.build_info) {
        std::vector<uint8_t> info(kBuildInfoFile, 0);
        le32_put(info.data() + kFotaRequestOffset, options.fota_marker);
        os.build_info_offset = file.place(info);
        os.segments.push_back(
            {SegmentKind::Plain, segment(os.build_info_offset, kBuildInfoVaddr, kBuildInfoFile, kBuildInfoFile, kPfR)});
    }

    // Full block 1 is the paged code the operating system reads itself; the boot loader
    // loads blocks 0 and 2.
    std::vector<FullBlock> blocks = {
        {0, kCodeVaddr, code_block(options)},
        {8, kPagedVaddr, patterned(kSuperblock, 9)},
        {0, kRwDataVaddr, data_region(options.rw_superblocks * kSuperblock)},
    };
    os.compressed = compose_compressed_image(blocks, kCompressionHeaderNandpos);
    file.put_at(os.compressed.header_nandpos, os.compressed.header);
    file.put_at(os.compressed.data_nandpos, os.compressed.data);
    for (size_t b : {size_t(0), size_t(2)}) {
        const BlockSpan& span = os.compressed.blocks[b];
        os.segments.push_back(
            {SegmentKind::Compressed, segment(span.nand_start, blocks[b].dram_addr, span.nand_end - span.nand_start,
                                              span.org_size, b == 0 ? kPfR | kPfX : kPfR | kPfW)});
        os.regions.push_back({blocks[b].dram_addr, blocks[b].bytes});
    }

    std::vector<ElfSegment> headers;
    for (const PlacedSegment& s : os.segments)
        headers.push_back(s.elf);
    write_elf_headers(file.bytes(), os.entry, headers);
    os.image = std::move(file.bytes());
    return os;
}

}  // namespace os_image
