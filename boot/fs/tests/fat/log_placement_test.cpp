// Where the log lives: the reserved sectors of a volume this engine formatted, else the
// file "qtl4_300.log", made once, kept read-only, hidden and system, and refused when a
// cut or another system left it the wrong size or chain.
#include <gtest/gtest.h>

#include "base/le_bytes.h"
#include "fat/qfat_addon_log.h"
#include "fs/testing/fat_tools.h"
#include "logged_volume.h"

namespace {

std::string Mdir(const std::string& image)
{
    std::string out;
    RunCommand("MTOOLS_SKIP_CHECK=1 mdir -a -i '" + image + "' ::/ 2>&1", &out);
    return out;
}

std::string Mattrib(const std::string& image, const std::string& path)
{
    std::string out;
    RunCommand("MTOOLS_SKIP_CHECK=1 mattrib -i '" + image + "' '::/" + path + "' 2>&1", &out);
    return out;
}

uint32_t Le32At(const DiskImage& image, uint64_t offset)
{
    std::vector<uint8_t> b = image.Bytes(offset, 4);
    return le32_get(b.data());
}

class EngineFormatted : public ::testing::TestWithParam<LogLayout> {};

TEST_P(EngineFormatted, KeepsTheLogInTheReservedSectorsAndMakesNoFile)
{
    LoggedVolume v(GetParam());
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    const uint32_t firstFat = v.FirstFatSector();
    ASSERT_GE(firstFat, LOG_RESERVED_MIN_FIRST_FAT);
    EXPECT_EQ(v.LogSector(0), firstFat - LOG_SECTOR_COUNT);
    EXPECT_EQ(v.LogSector(LOG_SECTOR_COUNT - 1), firstFat - 1);
    ASSERT_EQ(qtl4_mkdir(u"/a/dir", 0), 0);
    // The mkdir left its record in slot 0 of the reserved area.
    EXPECT_EQ(Le32At(v.Image(), uint64_t{firstFat - LOG_SECTOR_COUNT} * 512), _LOG_VERSION);
    ASSERT_EQ(v.Unmount(), 0);
    EXPECT_EQ(Mdir(v.Path()).find("QTL4_300"), std::string::npos) << Mdir(v.Path());
    std::string report;
    EXPECT_TRUE(FsckClean(v.Path(), &report)) << report;
}

TEST_P(EngineFormatted, AnEmptyLogMountsWithoutAWrite)
{
    LoggedVolume v(GetParam());
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    ASSERT_EQ(qtl4_mkdir(u"/a/dir", 0), 0);
    ASSERT_EQ(v.Unmount(), 0);
    ASSERT_EQ(v.Start(), 0);
    const uint32_t before = v.Fault().dwWrites;
    ASSERT_EQ(v.MountStarted(), 0);
    EXPECT_EQ(v.Fault().dwWrites, before) << "slot 0 held the empty record: nothing to replay or clean";
}

INSTANTIATE_TEST_SUITE_P(Layouts, EngineFormatted, ::testing::Values(LogLayout::kEngineFat16, LogLayout::kEngineFat32),
                         [](const auto& p) { return std::string(LayoutName(p.param)); });

TEST(LogFile, AMkfsVolumeGetsTheFileOnceReadOnlyHiddenSystem)
{
    LoggedVolume v(LogLayout::kMkfsFat32);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.FirstFatSector(), 32u);
    ASSERT_EQ(v.Mount(), 0);
    const uint32_t first = v.LogSector(0);
    EXPECT_NE(first, 0u);
    ASSERT_EQ(v.Unmount(), 0);
    const std::string listing = Mdir(v.Path());
    EXPECT_NE(listing.find("132096"), std::string::npos) << listing;
    const std::string attrs = Mattrib(v.Path(), "qtl4_300.log");
    EXPECT_NE(attrs.find("R"), std::string::npos) << attrs;
    EXPECT_NE(attrs.find("H"), std::string::npos) << attrs;
    EXPECT_NE(attrs.find("S"), std::string::npos) << attrs;
    std::string report;
    EXPECT_TRUE(FsckClean(v.Path(), &report)) << report;

    ASSERT_EQ(v.Mount(), 0);
    EXPECT_EQ(v.LogSector(0), first) << "the file is taken up again, not made anew";
    // It reads like any file, and closes after the read; it cannot be changed.
    t_int32 fd = qtl4_open(u"/a/qtl4_300.log", QTL4_O_RDONLY);
    ASSERT_GE(fd, 0);
    char buf[512];
    EXPECT_EQ(qtl4_read(fd, buf, sizeof buf), 512);
    EXPECT_EQ(qtl4_close(fd), 0);
    EXPECT_NE(qtl4_unlink(u"/a/qtl4_300.log"), 0);
    EXPECT_NE(qtl4_rename(u"/a/qtl4_300.log", u"/a/other.log"), 0);
    ASSERT_EQ(v.Unmount(), 0);
    EXPECT_EQ(Mdir(v.Path()), listing);
}

}  // namespace
