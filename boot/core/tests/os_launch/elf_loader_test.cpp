// The ELF loader over images in the fake flash: which segments it places, with what
// zero fill, and which it refuses because they would overwrite what the boot loader
// still runs on.
#include "os_launch_fixture.h"

#include "os_image/elf_writer.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

using os_image::ElfSegment;

constexpr uint32_t kImage = OS_IMAGE_FLASH_ADDR;
constexpr uint8_t kRamFill = 0xAA;

// An image whose segments' bytes follow one another from `data_start`, each a counting
// pattern.
Bytes elf_image(const std::vector<ElfSegment>& segments, uint32_t entry = 0x40000000u, uint32_t data_start = 0x1000)
{
    Bytes file(data_start, 0);
    std::vector<ElfSegment> placed = segments;
    for (ElfSegment& s : placed) {
        s.offset = uint32_t(file.size());
        for (uint32_t i = 0; i < s.filesz; ++i)
            file.push_back(uint8_t(i * 3 + 1));
    }
    os_image::write_elf_headers(file, entry, placed);
    return file;
}

ElfSegment load(uint32_t addr, uint32_t filesz, uint32_t memsz, uint32_t typeFlags = 0)
{
    ElfSegment s;
    s.type = BM_PT_LOAD | typeFlags;
    s.vaddr = s.paddr = addr;
    s.filesz = filesz;
    s.memsz = memsz;
    return s;
}

class ElfLoader : public OsLaunchTest {
public:
    // RAM around addr as it was before the load.
    static void fill_ram(uint32_t addr, uint32_t size) { std::memset(phys_ptr<uint8_t>(addr), kRamFill, size); }
    static bool ram_is(uint32_t addr, uint32_t size, uint8_t value)
    {
        for (uint32_t i = 0; i < size; ++i)
            if (phys_ptr<uint8_t>(addr)[i] != value)
                return false;
        return true;
    }
    uint32_t infos_of(const Bytes& image, BmSegmentInfo* infos)
    {
        flash().put(kImage, image);
        return BmGetSegmentInfos(kImage, infos);
    }
};

TEST_F(ElfLoader, PlainSegmentsAndTheirZeroFill)
{
    struct Case {
        const char* what;
        ElfSegment segment;
        int32_t result;
        uint32_t zeros;  // bytes cleared after the file bytes
    };
    const Case cases[] = {
        {"file bytes and a zero fill", load(0x44000000u, 0x100, 0x300), 1, 0x200},
        {"a zero-initialised segment is filled too", load(0x44100000u, 0, 0x80, 2u << BM_PT_ACCESS_TYPE_SHIFT), 1,
         0x80},
        {"a fill range ending at 0x48000000 is left alone", load(0x47FFFF00u, 0x80, 0x100), 1, 0},
        {"a memory size below the file size clears nothing", load(0x44200000u, 0x100, 0x10), 1, 0},
        {"a paged segment stays in flash", load(0x44300000u, 0x100, 0x100, BM_PT_PAGE_MODE_MASK), 0, 0},
        {"a segment marked not used", load(0x44400000u, 0x100, 0x100, 3u << BM_PT_ACCESS_TYPE_SHIFT), 0, 0},
        {"a compressed segment is left to the reader", load(0x44500000u, 0x100, 0x100, BM_PT_COMP_TYPE_MASK), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFlash::the().reset();
        const Bytes image = elf_image({c.segment});
        BmSegmentInfo infos[BM_MAX_SEGMENTS];
        ASSERT_EQ(infos_of(image, infos), 1u);
        const uint32_t addr = c.segment.paddr, span = std::max(c.segment.filesz, c.segment.memsz) + 0x40;
        fill_ram(addr, span);
        EXPECT_EQ(BmLoadSegmentToMem(kImage, &infos[0]), c.result);
        const uint32_t placed = c.result == 1 ? c.segment.filesz : 0;
        EXPECT_EQ(Bytes(phys_ptr<uint8_t>(addr), phys_ptr<uint8_t>(addr) + placed),
                  Bytes(image.begin() + infos[0].offset, image.begin() + infos[0].offset + placed));
        EXPECT_TRUE(ram_is(addr + placed, c.zeros, 0));
        EXPECT_TRUE(ram_is(addr + placed + c.zeros, span - placed - c.zeros, kRamFill)) << "nothing more written";
    }
}

TEST_F(ElfLoader, SegmentsOverTheBootLoadersMemoryAreRefused)
{
    struct Case {
        const char* what;
        ElfSegment segment;
    };
    const Case cases[] = {
        {"onto the boot loader's image", load(0x42080000u, 0x100, 0x100)},
        {"ending inside the boot loader's data", load(0x42000000u, 0x80100, 0x80100)},
        {"a zero fill reaching into the boot loader", load(0x42000000u, 0x100, 0x100000)},
        {"onto the decompressor's scratch area", load(PAKROB_SCRATCH_ADDR, 0x100, 0x100)},
        {"onto the power-on block", load(0x4FEFFF00u, 0x200, 0x200)},
        {"outside RAM", load(0x10000000u, 0x100, 0x100)},
        {"past the end of RAM", load(0x4FFFFF00u, 0x200, 0x200)},
        {"wrapping round the address space", load(0xFFFFFF00u, 0x200, 0x200)},
    };
    fill_ram(BM_LOADER_RAM_START, 0x1000);
    fill_ram(BM_LOADER_RAM_END - 0x1000, 0x1000);
    fill_ram(BM_POWER_ON_RAM_START, BM_POWER_ON_RAM_END - BM_POWER_ON_RAM_START);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        BmSegmentInfo infos[BM_MAX_SEGMENTS];
        ASSERT_EQ(infos_of(elf_image({c.segment}), infos), 1u);
        EXPECT_EQ(BmLoadSegmentsToMem(kImage, infos, 1), -1);
        EXPECT_NE(log().find("would overwrite the boot loader"), std::string::npos) << log();
    }
    EXPECT_TRUE(ram_is(BM_LOADER_RAM_START, 0x1000, kRamFill));
    EXPECT_TRUE(ram_is(BM_LOADER_RAM_END - 0x1000, 0x1000, kRamFill));
    EXPECT_TRUE(ram_is(BM_POWER_ON_RAM_START, BM_POWER_ON_RAM_END - BM_POWER_ON_RAM_START, kRamFill));
}

TEST_F(ElfLoader, ASegmentThatCannotBeReadStopsTheLoad)
{
    BmSegmentInfo infos[BM_MAX_SEGMENTS];
    const Bytes image = elf_image({load(0x44000000u, 0x100, 0x100), load(0x44100000u, FakeFlash::kUnitSize, 0x100)},
                                  0x40000000u, FakeFlash::kUnitSize - 0x100);
    ASSERT_EQ(infos_of(image, infos), 2u);
    flash().failing_read_units.insert((kImage + infos[1].offset) / FakeFlash::kUnitSize);
    EXPECT_EQ(BmLoadSegmentsToMem(kImage, infos, 2), -1);
    EXPECT_NE(log().find("BmLoadSegmentToMem: segment at 0x44100000 could not be read"), std::string::npos) << log();
}

TEST_F(ElfLoader, HeadersAndProgramHeaders)
{
    BmSegmentInfo infos[BM_MAX_SEGMENTS];
    EXPECT_EQ(infos_of(elf_image(std::vector<ElfSegment>(15, load(0x44000000u, 4, 4))), infos), 15u);
    EXPECT_EQ(infos_of(elf_image(std::vector<ElfSegment>(16, load(0x44000000u, 4, 4))), infos), 0u)
        << "more program headers than there is room for";
    Bytes image = elf_image({load(0x44000000u, 4, 4)}, 0x40001234u);
    BmELFHeader header;
    flash().put(kImage, image);
    ASSERT_TRUE(BmGetELFHeader(kImage, &header));
    EXPECT_EQ(header.entry, 0x40001234u);
    EXPECT_EQ(header.machine, 40);
    image[1] = 'e';
    flash().put(kImage, image);
    EXPECT_FALSE(BmGetELFHeader(kImage, &header));
    EXPECT_EQ(BmGetSegmentInfos(kImage, infos), 0u);
}

TEST_F(ElfLoader, FlagSettersKeepOnlyTheirFieldsBits)
{
    BmSegmentInfo info{};
    info.type = BM_PT_LOAD;
    BmSetSegmentPageMode(&info, 3);
    EXPECT_EQ(info.type, BM_PT_LOAD | BM_PT_PAGE_MODE_MASK);
    BmSetSegmentAccessType(&info, 7);
    EXPECT_EQ(BmGetSegmentAccessType(&info), 3u);
    EXPECT_EQ(info.type & 0x800000u, 0u) << "the access type's third bit is not set";
    BmSetSegmentCompType(&info, 3);
    EXPECT_EQ(BmGetSegmentCompType(&info), 1u);
    EXPECT_EQ(info.type, BM_PT_LOAD | 0x1700000u);
}

TEST_F(ElfLoader, TheLaunchStopsOnImagesItCannotStart)
{
    struct Case {
        const char* what;
        Bytes image;
        uint32_t failing_unit;
        const char* message;
    };
    const uint32_t none = 0xFFFFFFFFu;
    const std::vector<Case> cases = {
        {"no image", Bytes(64, 0xFF), none, "\r\nLaunchNucleus(): There is no ELF header\r\n"},
        {"16 program headers", elf_image(std::vector<ElfSegment>(16, load(0x44000000u, 4, 4))), none,
         "\r\nLaunchNucleus(): Not engough spcace for segment infos\r\n"},
        {"15 program headers, loaded, but no compressed image",
         elf_image(std::vector<ElfSegment>(15, load(0x44000000u, 4, 4))), none,
         "\r\nLaunchNucleus(): Halvo_Flash_Init() Failed. \r\n"},
        {"a segment over the boot loader", elf_image({load(0x42100000u, 4, 4)}), none,
         "would overwrite the boot loader"},
        {"a segment that cannot be read", elf_image({load(0x44000000u, 4, 4)}, 0x40000000u, FakeFlash::kUnitSize),
         kImage / FakeFlash::kUnitSize + 1, "could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFlash::the().reset();
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        flash().put(kImage, c.image);
        if (c.failing_unit != none)
            flash().failing_read_units.insert(c.failing_unit);  // the headers read, the segment's end does not
        const auto end = vorn::hw::run_end_of([] { LaunchNucleus(); });
        ASSERT_TRUE(end);
        EXPECT_EQ(end->end, vorn::hw::RunEnd::Halted);
        EXPECT_NE(log().find(c.message), std::string::npos) << log();
        EXPECT_NE(log().find("SpinForever..."), std::string::npos);
    }
}

// A loaded image as the launch holds it: an ARM executable entered at 0x40000000, its two
// compressed regions (code 0x40000000 + 64 KB, data at 0x41300000) described in the
// compressed image's header buffer, and one plain segment.
struct LaunchCase {
    const char* what;
    std::function<void(OsImageLayout&)> change;
    uint32_t verified_size = 0x1400000;  // from 0x40000000
    bool verified;
};

void put_full_block(uint32_t index, uint32_t dramAddr, uint32_t orgSize)
{
    uint8_t* entry =
        phys_ptr<uint8_t>(PAKROB_HEADER_BUFFER_ADDR) + PAKROB_FULL_BLOCK_OFFSET + index * PAKROB_FULL_BLOCK_SIZE;
    le32_put(entry + 8, dramAddr);
    le32_put(entry + 12, orgSize);
}

// A segment loaded where it runs; the launch reads neither memory attributes nor alignment.
BmSegmentInfo load_segment(uint32_t offset, uint32_t addr, uint32_t size, uint32_t memSize)
{
    return {BM_PT_LOAD, offset, addr, addr, size, memSize, 0, 0};
}

OsImageLayout signed_layout()
{
    OsImageLayout image{};
    std::memcpy(image.header.ident,
                "\x7F"
                "ELF\x01\x01\x01",
                7);
    image.header.type = 2;
    image.header.machine = 40;
    image.header.version = 1;
    image.header.entry = OS_NON_PAGING_SEGMENT_VADDR;
    image.header.ehsize = BM_ELF_HEADER_SIZE;
    image.header.phentsize = BM_SEGMENT_INFO_SIZE;
    image.infos[0] = load_segment(0x1000, OS_NON_PAGING_SEGMENT_VADDR, 0x8000, 0x10000);
    image.infos[1] = load_segment(0x9000, OS_RW_RAM_SEGMENT_VADDR, 0x4000, 0x40000);
    image.infos[2] = load_segment(0xD000, 0x41340000u, 0x100, 0x200);
    image.count = 3;
    BmMarkOsSegments(image.infos, image.count);
    put_full_block(OS_CODE_FULL_BLOCK, OS_NON_PAGING_SEGMENT_VADDR, 0x10000);
    put_full_block(OS_RW_DATA_FULL_BLOCK, OS_RW_RAM_SEGMENT_VADDR, 0x40000);
    return image;
}

TEST_F(ElfLoader, TheLaunchStartsOnlyWhatTheSignedRangeCovers)
{
    const LaunchCase cases[] = {
        {"everything inside", [](OsImageLayout&) {}, 0x1400000, true},
        {"exactly up to the plain segment's zero fill", [](OsImageLayout&) {}, 0x1340200, true},
        {"the zero fill's last byte outside", [](OsImageLayout&) {}, 0x13401FF, false},
        {"nothing verified", [](OsImageLayout&) {}, 0, false},
        {"entry past the start", [](OsImageLayout& i) { i.header.entry += 4; }, 0x1400000, false},
        {"entry outside", [](OsImageLayout& i) { i.header.entry = 0x44000000u; }, 0x1400000, false},
        {"a plain segment outside", [](OsImageLayout& i) { i.infos[2].physicalAddr = 0x44000000u; }, 0x1400000, false},
        {"a plain segment below the start", [](OsImageLayout& i) { i.infos[2].physicalAddr = 0x3FFFFF00u; }, 0x1400000,
         false},
        {"a paged segment outside: never loaded",
         [](OsImageLayout& i) {
             i.infos[2].physicalAddr = 0x46000000u;
             BmSetSegmentPageMode(&i.infos[2], BM_PT_PAGED_SEGMENT);
         },
         0x1400000, true},
        {"the data block outside", [](OsImageLayout&) { put_full_block(OS_RW_DATA_FULL_BLOCK, 0x44000000u, 0x40000); },
         0x1400000, false},
        {"the code block running past the range",
         [](OsImageLayout&) { put_full_block(OS_CODE_FULL_BLOCK, OS_NON_PAGING_SEGMENT_VADDR, 0x1400001); }, 0x1400000,
         false},
        {"no data segment", [](OsImageLayout& i) { i.infos[1].virtualAddr = 0x41400000u; }, 0x1400000, false},
        {"no code segment", [](OsImageLayout& i) { i.count = 0; }, 0x1400000, false},
        {"a 64-bit image", [](OsImageLayout& i) { i.header.ident[4] = 2; }, 0x1400000, false},
        {"big-endian", [](OsImageLayout& i) { i.header.ident[5] = 2; }, 0x1400000, false},
        {"not an executable", [](OsImageLayout& i) { i.header.type = 3; }, 0x1400000, false},
        {"another machine", [](OsImageLayout& i) { i.header.machine = 3; }, 0x1400000, false},
        {"program headers of another size", [](OsImageLayout& i) { i.header.phentsize = 56; }, 0x1400000, false},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.what);
        OsImageLayout image = signed_layout();
        c.change(image);
        EXPECT_EQ(BmLaunchIsVerified(image, OS_NON_PAGING_SEGMENT_VADDR, c.verified_size), c.verified);
    }
}

}  // namespace
