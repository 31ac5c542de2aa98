// The flash byte-address API over the simulated chip: the flash map, routing of each
// entry, partial sectors and pages, the page-wise area, out-of-range requests and the
// lines of the NAND operation log.
#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"
#include "flash_run.h"

#include <cstring>

namespace {

using namespace flash_test;

void init_flash() { ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS); }

// Sectors as the block layer holds them, read around the byte-address API.
std::vector<uint8_t> raw_sectors(uint32_t addr, uint32_t n)
{
    std::vector<uint8_t> b(n);
    EXPECT_EQ(tarvine_bml_read(addr / 512, n / 512, b.data(), nullptr), 0);
    return b;
}

TEST(FlashMap, InitInstallsTheTableOnceAndOpensPartition21)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        init_flash();
        VLXPartI stored{};
        ASSERT_EQ(tarvine_get_full_bmlparti(&stored), 0);
        EXPECT_EQ(std::string(stored.aSig, 8), "VLXPARTI");
        EXPECT_EQ(stored.nVer, FLASH_MAP_VERSION);
        ASSERT_EQ(stored.nNumOfPartEntry, FLASH_MAP_ENTRIES);
        const uint32_t expected[FLASH_MAP_ENTRIES][4] = {
            {9, 0x1002, 0, 1},       {0, 0x1002, 1, 15},     {1, 0x1001, 16, 592},  {20, 0x1101, 608, 988},
            {21, 0x1101, 1596, 372}, {23, 0x1001, 1968, 16}, {24, 0x1001, 1984, 20}};
        for (uint32_t i = 0; i < FLASH_MAP_ENTRIES; ++i) {
            const VLXPartEntry& e = stored.stPEntry[i];
            EXPECT_EQ((std::vector<uint32_t>{e.nID, e.nAttr, e.n1stVun, e.nNumOfUnits}),
                      (std::vector<uint32_t>(expected[i], expected[i] + 4)))
                << "entry " << i;
        }
        EXPECT_EQ(FakeStl::the().of("open"), (std::vector<StlCall>{{"open", 21, 0, 0}}));
        EXPECT_TRUE(FakeStl::the().of("format").empty()) << "partition 21 opened, so it is not formatted";
        const uint32_t inits = FakeStl::the().inits;
        EXPECT_EQ(Flash_Init(1), FLASH_SUCCESS) << "a second call in the same boot does nothing";
        EXPECT_EQ(FakeStl::the().inits, inits);
        EXPECT_EQ(gstBadBlockInfo.nNumBMFs, 0u);
        EXPECT_EQ(gstBadBlockInfo.aBadInfo[0].nBadBlock, 0);
        EXPECT_EQ(gstBadBlockInfo.aBadInfo[0].nReplacedBlock, 0);
    })));
}

TEST(FlashMap, APartitionThatDoesNotOpenIsFormatted)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        FakeStl::the().failing = {"open"};
        init_flash();
        EXPECT_EQ(FakeStl::the().of("format"), (std::vector<StlCall>{{"format", 21, 0, 0}}));
    })));
}

// Each entry of the map, written, read and erased through its byte addresses.
TEST(FlashMap, EachEntryIsRoutedAsItsKindSays)
{
    struct RawCase {
        const char* entry;
        uint32_t addr;
    };
    const RawCase raw[] = {{"0: first boot stages", 0x00000000},
                           {"1: boot loader slots", 0x00040000},
                           {"2: operating system", 0x01300000},
                           {"2: last unit", 0x097C0000},
                           {"5: NV area, page-wise", 0x1EC00000},
                           {"5: image information", 0x1EF00000},
                           {"6: boot-loader records, page-wise", 0x1F240000}};
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [&](Board&) {
        init_flash();
        for (const RawCase& c : raw) {
            SCOPED_TRACE(c.entry);
            const auto data = pattern(3 * 4096, c.addr >> 18);
            ASSERT_EQ(Flash_Write_Data(data.data(), c.addr, uint32_t(data.size())), FLASH_SUCCESS);
            EXPECT_EQ(read_flash(c.addr, uint32_t(data.size())), data);
            EXPECT_EQ(raw_sectors(c.addr, uint32_t(data.size())), data) << "at the volume's own sectors";
            ASSERT_EQ(Flash_Erase(uint16_t(c.addr >> 18), 1), FLASH_SUCCESS);
            EXPECT_EQ(read_flash(c.addr, uint32_t(data.size())), erased(data.size()));
        }
        EXPECT_TRUE(FakeStl::the().of("write").empty()) << "no raw request reached the sector layer";
    })));
}

TEST(FlashMap, SectorPartitionsAreAddressedByLogicalSector)
{
    struct StlCase {
        uint32_t addr, part, lsn;
    };
    const StlCase cases[] = {{0x09800000, 20, 0}, {0x09800200, 20, 1}, {0x18EFFE00, 20, 988 * 512 - 1},
                             {0x18F00000, 21, 0}, {0x18F00200, 21, 1}, {0x1EBFFE00, 21, 372 * 512 - 1}};
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [&](Board&) {
        init_flash();
        for (const StlCase& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << c.addr);
            FakeStl::the().calls.clear();
            const auto data = pattern(512, c.lsn);
            ASSERT_EQ(Flash_Write_Data(data.data(), c.addr, 512), FLASH_SUCCESS);
            EXPECT_EQ(FakeStl::the().of("write"), (std::vector<StlCall>{{"write", c.part, c.lsn, 1}}));
            EXPECT_EQ(read_flash(c.addr, 512), data);
            EXPECT_EQ(FakeStl::the().of("read"), (std::vector<StlCall>{{"read", c.part, c.lsn, 1}}));
        }
        FakeStl::the().calls.clear();
        EXPECT_EQ(Flash_Erase(608, 1), FLASH_SUCCESS);
        EXPECT_EQ(Flash_Erase(1597, 2), FLASH_SUCCESS);
        EXPECT_EQ(FakeStl::the().of("delete"),
                  (std::vector<StlCall>{{"delete", 20, 0, 512}, {"delete", 21, 512, 1024}}))
            << "units of a sector partition are deleted, not erased";
        EXPECT_EQ(FakeStl::the().of("read"), (std::vector<StlCall>{{"read", 20, 0, 1}, {"read", 21, 512, 1}}));
        EXPECT_EQ(read_flash(0x09800000, 512), erased(512));
    })));
}

TEST(FlashMap, PartialSectorsAndPages)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [&](Board&) {
        init_flash();
        const auto image = pattern(9 * 4096 + 100, 5);
        ASSERT_EQ(Flash_Write_Data(image.data(), 0x01300000, uint32_t(image.size())), FLASH_SUCCESS);
        EXPECT_EQ(read_flash(0x01300001, 3), std::vector<uint8_t>(image.begin() + 1, image.begin() + 4));
        EXPECT_EQ(read_flash(0x01300000 + 510, 1030), std::vector<uint8_t>(image.begin() + 510, image.begin() + 1540));
        std::vector<uint8_t> tail_page = erased(4096);
        std::copy(image.begin() + 9 * 4096, image.end(), tail_page.begin());
        EXPECT_EQ(raw_sectors(0x01300000 + 9 * 4096, 4096), tail_page) << "a last page keeps its rest erased";

        // A raw write starting inside a page lands its bytes at their own addresses.
        const auto small = pattern(100, 6);
        ASSERT_EQ(Flash_Write_Data(small.data(), 0x01400000 + 0x234, 100), FLASH_SUCCESS);
        std::vector<uint8_t> page = erased(4096);
        std::copy(small.begin(), small.end(), page.begin() + 0x234);
        EXPECT_EQ(raw_sectors(0x01400000, 4096), page);

        // A sector partition keeps the untouched bytes of partly written sectors.
        const auto before = pattern(1536, 7);
        ASSERT_EQ(Flash_Write_Data(before.data(), 0x09800000, 1536), FLASH_SUCCESS);
        const auto patch = pattern(700, 8);
        ASSERT_EQ(Flash_Write_Data(patch.data(), 0x09800000 + 100, 700), FLASH_SUCCESS);
        std::vector<uint8_t> expected = before;
        std::copy(patch.begin(), patch.end(), expected.begin() + 100);
        EXPECT_EQ(read_flash(0x09800000, 1536), expected);

        // Page-wise reads from inside a page and across pages.
        const auto nv = pattern(8192, 9);
        ASSERT_EQ(Flash_Write_Data(nv.data(), 0x1EC00000, 8192), FLASH_SUCCESS);
        EXPECT_EQ(read_flash(0x1EC00FFC, 10), std::vector<uint8_t>(nv.begin() + 0xFFC, nv.begin() + 0x1006));
        EXPECT_EQ(read_flash(0x1EC00000, 5000), std::vector<uint8_t>(nv.begin(), nv.begin() + 5000));
    })));
}

TEST(FlashMap, SectorLayerWritesOfPartialSectorsArePaddedWithZeros)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [&](Board&) {
        init_flash();
        FakeStl::the().calls.clear();
        const auto data = pattern(700, 10);
        ASSERT_EQ(tarvine_stl_write(4, 700, data.data(), 20), 0);
        EXPECT_EQ(FakeStl::the().of("write"), (std::vector<StlCall>{{"write", 20, 4, 1}, {"write", 20, 5, 1}}));
        std::vector<uint8_t> second(512, 0);
        std::copy(data.begin() + 512, data.end(), second.begin());
        const auto stored = FakeStl::the().sector(20, 5);
        EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), second);
    })));
}

TEST(FlashMap, ThePageWiseAreaTakesWholePagesWithinItsBounds)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [&](Board&) {
        init_flash();
        std::vector<uint8_t> big(0x500001);
        EXPECT_EQ(Flash_Read_Data(big.data(), 0x1EC00000, 0x500001), FLASH_PAGEWISE_TOO_LONG);
        EXPECT_EQ(Flash_Read_Data(big.data(), 0x1EC00000, 0x500000), FLASH_SUCCESS);
        const auto data = pattern(512, 11);
        EXPECT_EQ(Flash_Write_Data(data.data(), 0x1EC00100, 512), FLASH_WRITE_FAIL) << "not on a 4 KB boundary";
        EXPECT_EQ(Flash_Write_Data(data.data(), 0x1F4FFE00, 1024), FLASH_WRITE_FAIL) << "runs past the area";
        EXPECT_EQ(read_flash(0x1F4FF000, 8192, FLASH_READ_FAIL).size(), 8192u);
        const auto record = pattern(40000, 12);
        ASSERT_EQ(Flash_Write_Data(record.data(), 0x1F000000, 40000), FLASH_SUCCESS);
        EXPECT_EQ(read_flash(0x1F000000, 40000), record);
        EXPECT_EQ(raw_sectors(0x1F000000 + 36864, 4096).back(), 0xFF) << "a last chunk is padded with erased bytes";
        EXPECT_EQ(Flash_Erase(1984, 20), FLASH_SUCCESS);
        EXPECT_EQ(read_flash(0x1F000000, 40000), erased(40000));
        EXPECT_EQ(Flash_Erase(1990, 20), FLASH_ERASE_FAIL) << "runs past the record area";
    })));
}

TEST(FlashMap, OutOfRangeRequestsFailWithTheirCodeAndWriteNothing)
{
    Chip chip;
    const RunResult r = run_on(chip, [&](Board&) {
        init_flash();
        const auto data = pattern(1024, 13);
        FakeStl::the().calls.clear();
        EXPECT_EQ(read_flash(0x1F500000, 16, FLASH_READ_FAIL).size(), 16u);
        EXPECT_EQ(Flash_Write_Data(data.data(), 0x1F500000, 16), FLASH_WRITE_FAIL);
        EXPECT_EQ(Flash_Write_Data(data.data(), 0x097FFE00, 1024), FLASH_WRITE_FAIL) << "raw area into partition 20";
        EXPECT_EQ(raw_sectors(0x097FFE00, 512), erased(512));
        EXPECT_EQ(read_flash(0x18EFFE00, 1024, FLASH_READ_FAIL).size(), 1024u) << "past the end of partition 20";
        EXPECT_EQ(Flash_Write_Data(data.data(), 0x1EBFFF00, 512), FLASH_WRITE_FAIL) << "past the end of partition 21";
        EXPECT_TRUE(FakeStl::the().of("read").empty());
        EXPECT_TRUE(FakeStl::the().of("write").empty());

        ASSERT_EQ(Flash_Write_Data(data.data(), 0x097C0000, 1024), FLASH_SUCCESS);
        EXPECT_EQ(Flash_Erase(0x25F, 2), FLASH_ERASE_FAIL) << "a raw erase running into partition 20";
        EXPECT_EQ(read_flash(0x097C0000, 1024), data);
        EXPECT_EQ(Flash_Erase(2004, 1), FLASH_ERASE_FAIL) << "past the map";
        EXPECT_TRUE(FakeStl::the().of("delete").empty());
    });
    EXPECT_TRUE(ran(r));
    const auto log = op_log_of(r);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_TRUE(line_matches(log[0], "Flash_Read_Data(%d lines): lash_address is over the range \n")) << log[0];
    for (size_t i : {1u, 2u, 4u})
        EXPECT_TRUE(line_matches(log[i], "Flash_Write_Data(%d lines): flash_address is over the range \n")) << log[i];
    EXPECT_TRUE(line_matches(log[3], "Flash_Read_Data(%d lines): lash_address is over the range \n")) << log[3];
}

TEST(FlashMap, LayerFailuresAreLoggedWithTheirStatus)
{
    Chip chip;
    const RunResult r = run_on(chip, [&](Board&) {
        const auto data = pattern(512, 14);
        EXPECT_EQ(Flash_Write_Data(data.data(), 0x01300000, 512), FLASH_WRITE_FAIL)
            << "the block layer is not open (0x90040000)";
        init_flash();
        FakeStl::the().failing = {"read"};
        EXPECT_EQ(read_flash(0x09800000, 512, FLASH_READ_FAIL).size(), 512u);
        EXPECT_EQ(Flash_Write_Data(data.data(), 0x09800010, 100), FLASH_WRITE_FAIL);
        FakeStl::the().failing = {"write"};
        EXPECT_EQ(Flash_Write_Data(data.data(), 0x09800000, 512), FLASH_WRITE_FAIL);
        FakeStl::the().failing = {"logscts"};
        EXPECT_EQ(read_flash(0x09800000, 512, FLASH_READ_FAIL).size(), 512u);
        EXPECT_EQ(Flash_Write_Data(data.data(), 0x09800000, 512), FLASH_WRITE_FAIL);
        FakeStl::the().failing = {"delete"};
        EXPECT_EQ(Flash_Erase(608, 1), FLASH_ERASE_FAIL);
    });
    EXPECT_TRUE(ran(r));
    const std::vector<std::string> formats = {
        "Flash_Write_Data(%d lines): tarvine_get_full_bmlparti failed. nRet(0x90040000) \n",
        "Flash_Read_Data(%d lines): tarvine_stl_read failed. nRet(0x80010000) \n",
        "Flash_Write_Data(%d lines): tarvine_stl_read failed. nRet(0x80010000) \n",
        "Flash_Write_Data(%d lines): tarvine_stl_write failed. nRet(0x80010000) \n",
        "Flash_Read_Data(%d lines): tarvine_stl_get_logscts failed. nRet(0x80010000) \n",
        "Flash_Write_Data(%d lines): tarvine_stl_get_logscts failed. nRet(0x80010000) \n",
    };
    const auto log = op_log_of(r);
    EXPECT_EQ(log.size(), formats.size());
    for (size_t i = 0; i < formats.size() && i < log.size(); ++i)
        EXPECT_TRUE(line_matches(log[i], formats[i])) << log[i];
}

TEST(FlashMap, AnUnreadableRawSectorIsReportedAfterItsRetries)
{
    Chip chip;
    const auto data = pattern(8192, 15);
    ASSERT_TRUE(ran(run_on(chip, [&](Board&) {
        init_flash();
        ASSERT_EQ(Flash_Write_Data(data.data(), 0x01300000, 8192), FLASH_SUCCESS);
    })));
    const RunResult r = run_on(
        chip,
        [&](Board&) {
            init_flash();
            EXPECT_EQ(read_flash(0x01300000, 512, FLASH_READ_FAIL).size(), 512u);
            EXPECT_EQ(read_flash(0x01300000 + 4096, 512),
                      std::vector<uint8_t>(data.begin() + 4096, data.begin() + 4608))
                << "the next page still reads";
        },
        [](vorn::hw::PlexnandImage& image) {
            image.plan().flips[{0x1300000 >> 18, 0, 0}] = 8;
        });
    EXPECT_TRUE(ran(r));
    const auto log = op_log_of(r);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(
        line_matches(log[0].substr(0, log[0].find("nRet")), "Flash_Read_Data(%d lines): tarvine_bml_read failed. "))
        << log[0];
}

TEST(FlashMap, AMatchingTableIsKeptAndAForcedFormatRewritesIt)
{
    Chip chip;
    const auto data = pattern(4096, 16);
    ASSERT_TRUE(ran(run_on(chip, [&](Board&) {
        init_flash();
        ASSERT_EQ(Flash_Write_Data(data.data(), 0x01300000, 4096), FLASH_SUCCESS);
    })));
    ASSERT_TRUE(ran(run_on(chip, [&](Board&) {
        EXPECT_EQ(read_flash(0x01300000, 4096), data) << "the first read starts the flash";
        EXPECT_EQ(FakeStl::the().inits, 1u) << "no repartition: the sector layer started once";
        EXPECT_EQ(gbBmlFormating, 0u);
    })));
    ASSERT_TRUE(ran(run_on(chip, [&](Board&) {
        ASSERT_EQ(Flash_Init(1), FLASH_SUCCESS);
        EXPECT_EQ(FakeStl::the().inits, 2u) << "after the format and again";
        EXPECT_EQ(gbBmlFormating, 0u);
        VLXPartI stored{};
        ASSERT_EQ(tarvine_get_full_bmlparti(&stored), 0);
        EXPECT_EQ(stored.nNumOfPartEntry, FLASH_MAP_ENTRIES);
    })));
}

TEST(FlashMap, AFlashThatCannotStartStopsTheBootLoaderWithItsLine)
{
    struct Case {
        const char* what;
        bool blank_chip;
        VLXResult stl_init;
        const char* line;
    };
    const Case cases[] = {
        {"a blank chip cannot be repartitioned", true, 0,
         "Flash_Init(%d lines): tarvine_bml operation failed. result("},
        {"the sector layer does not start", false, FakeStl::kFailure,
         "Flash_Init(%d lines): tarvine_stl_init failed. \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chip chip;
        if (c.blank_chip) {
            vorn::factory_flash::remove_image(chip.path());
            vorn::hw::PlexnandImage blank(chip.path());
        }
        const RunResult r = run_on(chip, [&](Board&) {
            FakeStl::the().init_result = c.stl_init;
            Flash_Init(0);
            ADD_FAILURE() << "Flash_Init came back";
        });
        EXPECT_EQ(r.end, RunEnd::Halted) << r.detail;
        const auto log = op_log_of(r);
        ASSERT_FALSE(log.empty());
        const std::string line = log.back();
        EXPECT_TRUE(line_matches(line.substr(0, std::string(c.line).size() + 2), c.line) ||
                    line_matches(line.substr(0, line.find('(', line.find("result")) + 1), c.line))
            << line;
    }
}

TEST(FlashMap, ReadsOfTheResourceImagesKeepADiagnosticCopy)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [&](Board&) {
        init_flash();
        const auto data = pattern(600, 17);
        ASSERT_EQ(Flash_Write_Data(data.data(), FLASH_DIAG_LFS_ADDR, 600), FLASH_SUCCESS);
        read_flash(FLASH_DIAG_LFS_ADDR, 600);
        EXPECT_EQ(gnDebugLFSEntryCount, 1);
        EXPECT_EQ(std::vector<uint8_t>(ghDebugLFSBuffer, ghDebugLFSBuffer + 512),
                  std::vector<uint8_t>(data.begin(), data.begin() + 512));
        read_flash(FLASH_DIAG_LFS_ADDR, 4);
        EXPECT_EQ(gnDebugLFSEntryCount, 2);
        EXPECT_EQ(ghDebugLFSBuffer[4], 0) << "cleared before each copy";
    })));
}

}  // namespace
