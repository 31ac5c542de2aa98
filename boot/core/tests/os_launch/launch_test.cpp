// The operating system's launch end to end: a test image built by the os_image tool in
// the fake flash, with its code signed for secure boot, an NV record and the progress
// pictures; the run ends in the jump to the image's entry. What the loader placed is held
// against readelf's reading of the same image.
#include "os_launch_fixture.h"

#include "core/testing/secure_boot_fixture.h"

#include "base/boot_shared.h"
#include "drivers/boot_screens.h"
#include "drivers/gpio_driver_port.h"
#include "core/mmu_region_map.h"
#include "core/nv_record.h"
#include "hw/models/gpio.h"
#include "os_image/readelf_table.h"
#include "os_image/test_os.h"

#include <set>

namespace {

using vorn::hw::RunEnd;

constexpr uint8_t kUntouched = 0x5A;
constexpr uint16_t kBackground = 0x1111, kBar = 0x07E0;
constexpr uint32_t kBarRow = 700, kBarColumn = 40, kBarStep = 4, kBarHeight = 8, kBarTotal = 400;
constexpr uint32_t kBarSteps = kBarTotal / kBarStep * 78 / 100;
constexpr uint32_t kControlBefore = 0x00C50078u;

const os_image::TestOs& test_os()
{
    static const os_image::TestOs os = os_image::build_test_os();
    return os;
}

Bytes pixels(uint32_t count, uint16_t colour)
{
    Bytes b(count * 2);
    for (uint32_t i = 0; i < count; ++i)
        le16_put(&b[2 * i], colour);
    return b;
}

class OsLaunch : public SecureBootTest {
public:
    OsLaunch()
    {
        forget_launch_state();
        I2C_GPIO_Drv_Line_Init();
        SetFSA9480();
        flash().real_code_load = true;
        const Bytes verified = os_image::verified_ram(test_os());
        code = {verified, uint32_t(verified.size())};
        install_images(keys.mass_production);
        flash().put(OS_IMAGE_FLASH_ADDR, test_os().image);
        put_nv_record(5, NV_SWITCH_USB_TO_MODEM | NV_SWITCH_UART_TO_MODEM);
        put_progress_pictures();
        for (const auto& s : test_os().segments)
            if (s.kind != os_image::SegmentKind::PowerOnBlock)
                std::memset(phys_ptr<uint8_t>(s.elf.paddr), kUntouched, std::max(s.elf.memsz, s.elf.filesz) + 64);
        *phys_ptr<uint32_t>(BOOT_SHARED_BASE) = BOOT_SHARED_MAGIC;
        BootShared_GetPowerOnAddr()->wMagic = BOOT_SHARED_ITEM_MAGIC;
        BootShared_GetPowerOnAddr()->wRotateStatus = 0;
        BootShared_GetPowerOnAddr()->wAlarmStatus = 0;
        std::memset(phys_ptr<uint8_t>(DISP_FRAME_BUFFER), 0, DISP_FRAME_BYTES);
        cp15_write(Cp15Reg::SCTLR, kControlBefore);
    }

    void put_nv_record(uint32_t debug, uint32_t routing)
    {
        Bytes record(NV_RECORD_SIZE, 0x11);
        le32_put(record.data() + NV_DEBUG_LEVEL_OFFSET, debug);
        le32_put(record.data() + NV_SWITCH_OFFSET, routing);
        flash().put(NV_AREA_ADDR, record);
    }

    // The resource header's progress fields: sixteen pairs of words from byte 2040.
    void put_progress_pictures()
    {
        Bytes header(RSRC2_HEADER_SIZE, 0);
        le32_put(header.data(), RSRC2_MAGIC);
        auto field = [&header](uint32_t index, uint32_t value) { le32_put(header.data() + 2040 + 8 * index, value); };
        const uint32_t backgroundPos = 0x50000, barPos = 0x51000;
        const uint32_t values[] = {kBarTotal,  kBarHeight,    kBarRow,
                                   kBarColumn, backgroundPos, kBarTotal * kBarHeight * 2,
                                   1,          kBarStep,      kBarHeight,
                                   kBarRow,    kBarColumn,    kBarStep,
                                   kBarTotal,  barPos,        kBarStep * kBarHeight * 2,
                                   1};
        for (uint32_t i = 0; i < std::size(values); ++i)
            field(i, values[i]);
        flash().put(RSRC2_HEADER_ADDR, header);
        flash().put(RSRC2_AREA_ADDR + backgroundPos, pixels(kBarTotal * kBarHeight, kBackground));
        flash().put(RSRC2_AREA_ADDR + barPos, pixels(kBarStep * kBarHeight, kBar));
    }

    std::optional<vorn::hw::RunResult> launch()
    {
        return vorn::hw::run_end_of([] { LaunchNucleus(); });
    }

    static Bytes ram(uint32_t addr, uint32_t size)
    {
        return Bytes(phys_ptr<uint8_t>(addr), phys_ptr<uint8_t>(addr) + size);
    }
    static uint16_t pixel(uint32_t row, uint32_t column)
    {
        return phys_ptr<uint16_t>(DISP_FRAME_BUFFER)[row * DISP_WIDTH + column];
    }
};

TEST_F(OsLaunch, ABuiltImageIsLoadedCheckedAndEntered)
{
    const os_image::TestOs& os = test_os();
    const auto end = launch();
    ASSERT_TRUE(end);
    ASSERT_EQ(end->end, RunEnd::Jump) << end->detail << "\n" << OsLaunchTest::log();
    const auto jump = end->jump();
    ASSERT_TRUE(jump);

    // What readelf reads in the image is what the loader placed.
    const os_image::ReadelfReport elf = os_image::readelf_image(os.image);
    EXPECT_EQ(jump->entry, elf.entry);
    ASSERT_EQ(elf.segments.size(), os.segments.size());
    const Bytes& codeRegion = os.regions[0].bytes;
    const Bytes& dataRegion = os.regions[1].bytes;
    for (const os_image::ReadelfSegment& s : elf.segments) {
        SCOPED_TRACE(testing::Message() << std::hex << "segment at 0x" << s.vaddr);
        switch (s.vaddr) {
            case os_image::kPagedVaddr:
                EXPECT_EQ(ram(s.paddr, s.memsz), Bytes(s.memsz, kUntouched)) << "paged: it stays in flash";
                break;
            case os_image::kCodeVaddr:
                EXPECT_EQ(ram(s.vaddr, s.memsz), codeRegion) << "decompressed to its source bytes";
                EXPECT_EQ(guNonPagingRegionOffsetFromBin, s.offset);
                EXPECT_EQ(guNonPagingRegionSize, s.filesz);
                break;
            case os_image::kRwDataVaddr:
                EXPECT_EQ(ram(s.vaddr, s.memsz), dataRegion) << "decompressed to its source bytes";
                EXPECT_EQ(guRWRamRegionSize, s.filesz);
                break;
            case os_image::kPowerOnVaddr:
                EXPECT_NE(ram(s.paddr, s.filesz),
                          Bytes(os.image.begin() + s.offset, os.image.begin() + s.offset + s.filesz));
                EXPECT_EQ(*phys_ptr<uint32_t>(BOOT_SHARED_BASE), BOOT_SHARED_MAGIC) << "the power-on block survives";
                break;
            default:
                EXPECT_EQ(ram(s.paddr, s.filesz),
                          Bytes(os.image.begin() + s.offset, os.image.begin() + s.offset + s.filesz));
                EXPECT_EQ(ram(s.paddr + s.filesz, s.memsz - s.filesz), Bytes(s.memsz - s.filesz, 0)) << "zero fill";
        }
    }
    // The loaded segments make one span from the code's start: the signed one.
    EXPECT_EQ(ram(os_image::kCodeVaddr, uint32_t(code.bytes.size())), code.bytes);
    EXPECT_EQ(ram(os_image::kCodeVaddr + uint32_t(code.bytes.size()), 64), Bytes(64, kUntouched))
        << "nothing past the last segment";
    EXPECT_EQ(guCodeLoadComplete, 1u);

    // The NV record's settings.
    EXPECT_EQ(*phys_ptr<uint32_t>(DEBUG_LEVEL_ADDR), 5u);
    EXPECT_EQ(BootShared_GetPowerOnAddr()->wMobileResetDump, RESET_DUMP_VALID_MAGIC_NUMBER);
    EXPECT_EQ(BootShared_GetPowerOnAddr()->wUSBUartNVstatus, 3u);
    const std::string printed = OsLaunchTest::log();
    EXPECT_NE(printed.find("USBSwitch : CP \n"), std::string::npos);
    EXPECT_NE(printed.find("UARTSwitch : CP \n"), std::string::npos);
    EXPECT_FALSE(board->get<vorn::hw::Gpio>().output(MP0_5_7)) << "the UART line given to the modem";

    // The MMU's region map, and the control register as the boot loader had it.
    EXPECT_EQ(cp15_read(Cp15Reg::SCTLR), kControlBefore);
    EXPECT_EQ(board->cpu().translation_table, gMMUL1PageTable);
    EXPECT_EQ(gMMUL1PageTable[0x400], 0x40000C0Au);
    EXPECT_EQ(gMMUL1PageTable[0x250], 0x25000C0Au) << "slot 2 over slot 1";
    EXPECT_EQ(gMMUL1PageTable[0x260], 0x26000C02u) << "the rest of slot 1 uncached";
    EXPECT_EQ(gMMUL1PageTable[0x22A], 0x22A00C02u) << "slot 3 over slot 2";
    EXPECT_EQ(gMMUL1PageTable[0x100], 0u) << "unmapped";

    // The progress bar over its background: each progress call draws the one step its
    // share of the load has reached. A call counts 256 KB, so this small image jumps
    // several steps per call and the bar shows separate marks, the last at the bar's end.
    uint32_t compressed_bytes = 0;
    for (const os_image::ReadelfSegment& s : elf.segments)
        if (s.vaddr == os_image::kCodeVaddr || s.vaddr == os_image::kRwDataVaddr)
            compressed_bytes += s.filesz;
    const uint64_t total = uint64_t{compressed_bytes} + 0xC0000;
    // One call as the background is drawn, one before the regions, one per superblock.
    const uint32_t calls = 2 + uint32_t((codeRegion.size() + dataRegion.size()) / PAKROB_SBLK_SIZE);
    std::set<uint32_t> reached;
    for (uint64_t call = 0, copied = 0; call < calls; ++call) {
        if (const uint64_t step = copied * kBarSteps / total; step > 0 && step <= kBarSteps)
            reached.insert(uint32_t(step));
        copied += std::min<uint64_t>(total - copied, PAKROB_SBLK_SIZE);
    }
    ASSERT_GT(reached.size(), 2u);
    EXPECT_EQ(*reached.rbegin(), kBarSteps) << "the bar reaches its end";
    auto step_drawn = [](uint32_t step) {
        for (uint32_t row = kBarRow; row < kBarRow + kBarHeight; ++row)
            for (uint32_t column = 0; column < kBarStep; ++column)
                if (pixel(row, kBarColumn + (step - 1) * kBarStep + column) != kBar)
                    return false;
        return true;
    };
    for (uint32_t step = 1; step <= kBarTotal / kBarStep; ++step) {
        EXPECT_EQ(step_drawn(step), reached.count(step) == 1) << "step " << step;
        if (!reached.count(step)) {
            EXPECT_EQ(pixel(kBarRow, kBarColumn + (step - 1) * kBarStep), kBackground) << "step " << step;
        }
    }
    EXPECT_EQ(pixel(kBarRow - 1, kBarColumn), 0u) << "nothing drawn above the background";
}

TEST_F(OsLaunch, ACodeImageThatDoesNotMatchItsSignatureIsNotStarted)
{
    code.bytes[100] ^= 1;
    install_images(keys.mass_production);
    const auto end = launch();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end, RunEnd::Halted);
    EXPECT_EQ(guCodeLoadComplete, 1u);
    const std::string printed = OsLaunchTest::log();
    EXPECT_EQ(printed.find("SysSecBoot"), std::string::npos) << "the stop says nothing\n" << printed;
}

TEST_F(OsLaunch, ACorruptCompressedSuperblockStopsTheBootWithItsMessage)
{
    // The first superblock's recorded size cut to half: its literal stream runs out.
    const os_image::TestOs& os = test_os();
    const uint32_t entry = OS_IMAGE_FLASH_ADDR + os.compressed.header_nandpos + PAKROB_SUPERBLOCK_OFFSET + 4;
    flash().put(entry, le32_bytes(os.compressed.superblocks[0].compsize / 2));
    const auto end = launch();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end, RunEnd::Halted);
    const std::string printed = OsLaunchTest::log();
    EXPECT_NE(printed.find("PakroBFotaDecompress: "), std::string::npos) << printed;
    EXPECT_NE(printed.find("\r\nLaunchNucleus(): block 0 not read (error -3)\r\n"), std::string::npos) << printed;
    EXPECT_EQ(guCodeLoadComplete, 0u);
}

TEST_F(OsLaunch, SecureBootLoadsTheCodeItselfOnceAndWithoutTheBar)
{
    const Bytes& codeRegion = test_os().regions[0].bytes;
    guNonPagingRegionSize = 0x10000;  // a small total: any counted step would draw
    DrawProgressBarBeforeNonPagingCodeCopy();
    const uint32_t copied = gOsLoadProgress.copied;
    std::memset(phys_ptr<uint8_t>(DISP_FRAME_BUFFER), 0, DISP_FRAME_BYTES);
    std::memset(phys_ptr<uint8_t>(os_image::kCodeVaddr), 0, codeRegion.size());
    ASSERT_EQ(SysSecBootLoadCode(), 0u);
    EXPECT_EQ(ram(os_image::kCodeVaddr, uint32_t(codeRegion.size())), codeRegion);
    EXPECT_EQ(gOsLoadProgress.copied, copied) << "no progress counted";
    EXPECT_EQ(pixel(kBarRow, kBarColumn), 0u) << "no bar drawn";
    EXPECT_FALSE(gbLoadCodeFromSecBoot) << "the flag cleared again";
    std::memset(phys_ptr<uint8_t>(os_image::kCodeVaddr), 0, codeRegion.size());
    EXPECT_EQ(SysSecBootLoadCode(), 0u);
    EXPECT_EQ(ram(os_image::kCodeVaddr, 16), Bytes(16, 0)) << "loaded once";
}

TEST_F(OsLaunch, SecureBootsCodeLoadFailsWithoutAnImageAndStopsOnTooManySegments)
{
    flash().put(OS_IMAGE_FLASH_ADDR, Bytes(64, 0xFF));
    EXPECT_EQ(SysSecBootLoadCode(), 1u);
    Bytes image = test_os().image;
    image[44] = 16;  // phnum
    flash().put(OS_IMAGE_FLASH_ADDR, image);
    const auto end = vorn::hw::run_end_of([] { SysSecBootLoadCode(); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end, RunEnd::Halted);
    EXPECT_NE(OsLaunchTest::log().find(OS_TOO_MANY_SEGMENTS_MESSAGE), std::string::npos);
}

}  // namespace
