// The hidden area's naming rules through the file-system API: its root is reached only by
// its exact name in the volume's root directory, can be neither removed nor changed, and no
// rename carries a file or folder across the area's border.
#include <gtest/gtest.h>

#include <string>

#include "fs/testing/fat_tools.h"
#include "hpa_area.h"
#include "mounted_image.h"

namespace {

const std::string kInside = PatternBytes(3000, 31), kOutside = PatternBytes(2500, 32);

class HpaNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v_.Formatted());
        ASSERT_EQ(v_.Mount(kHpaCreate), 0);
        ASSERT_EQ(qtl4_mkdir(u"/a/__hidden__/folder", 0), 0);
        ASSERT_EQ(WritePackageFile(u"/a/__hidden__/in.bin", kInside), 0);
        ASSERT_EQ(qtl4_mkdir(u"/a/folder", 0), 0);
        ASSERT_EQ(WritePackageFile(u"/a/out.bin", kOutside), 0);
    }
    void TearDown() override
    {
        // Whatever was refused, both sides are as they were and the volume is consistent.
        std::string in, out;
        EXPECT_TRUE(ReadWholeFile(u"/a/__hidden__/in.bin", &in) && in == kInside);
        EXPECT_TRUE(ReadWholeFile(u"/a/out.bin", &out) && out == kOutside);
        EXPECT_EQ(v_.CheckDisk(), 0);
    }
    LoggedVolume v_{LogLayout::kMkfsFat32};
};

struct RenameCase {
    const char* name;
    const char16_t *from, *to;
    t_int32 expected;
};

class HpaRenameBorder : public HpaNames, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(HpaRenameBorder, IsRefusedAcrossItAndAllowedOnEitherSide)
{
    const RenameCase& c = GetParam();
    EXPECT_EQ(qtl4_rename(c.from, c.to) == 0 ? 0 : qtl4_get_errno(), c.expected);
    if (c.expected == 0) {
        EXPECT_EQ(qtl4_rename(c.to, c.from), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Renames, HpaRenameBorder,
    ::testing::Values(RenameCase{"FileOutOfTheArea", u"/a/__hidden__/in.bin", u"/a/in.bin", QTL4_ENOSUPPORT},
                      RenameCase{"FileIntoTheArea", u"/a/out.bin", u"/a/__hidden__/out.bin", QTL4_ENOSUPPORT},
                      RenameCase{"FolderOutOfTheArea", u"/a/__hidden__/folder", u"/a/folder2", QTL4_ENOSUPPORT},
                      RenameCase{"FolderIntoTheArea", u"/a/folder", u"/a/__hidden__/folder2", QTL4_ENOSUPPORT},
                      RenameCase{"ReplacingAFileAcross", u"/a/out.bin", u"/a/__hidden__/in.bin", QTL4_ENOSUPPORT},
                      RenameCase{"TheAreasRoot", u"/a/__hidden__", u"/a/visible", QTL4_EACCES},
                      RenameCase{"TheAreasRootInCapitals", u"/a/__HIDDEN__", u"/a/folder/x", QTL4_EACCES},
                      RenameCase{"InsideTheArea", u"/a/__hidden__/in.bin", u"/a/__hidden__/folder/in2.bin", 0},
                      RenameCase{"OutsideTheArea", u"/a/out.bin", u"/a/folder/out2.bin", 0}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(HpaNames, TheRootIsNeitherRemovedNorChanged)
{
    ASSERT_EQ(qtl4_unlink(u"/a/__hidden__/in.bin"), 0);
    ASSERT_EQ(qtl4_rmdir(u"/a/__hidden__/folder"), 0);
    EXPECT_NE(qtl4_rmdir(u"/a/__hidden__"), 0) << "even empty";
    EXPECT_EQ(qtl4_get_errno(), QTL4_EACCES);
    t_stat st{};
    st.st_mode = READONLY_ATTR;
    EXPECT_NE(qtl4_stat_set(u"/a/__hidden__", &st), 0);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EACCES);
    EXPECT_NE(qtl4_mkdir(u"/a/__HIDDEN__", 0), 0) << "the name is taken";
    EXPECT_EQ(qtl4_get_errno(), QTL4_EEXIST);
    // Put back what TearDown reads.
    ASSERT_EQ(WritePackageFile(u"/a/__hidden__/in.bin", kInside), 0);
}

TEST_F(HpaNames, TheNameIsSpecialOnlyInTheVolumesRoot)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/folder/__hidden__", 0), 0);
    ASSERT_EQ(WritePackageFile(u"/a/folder/__hidden__/plain.bin", kOutside), 0);
    ASSERT_EQ(qtl4_rename(u"/a/folder/__hidden__/plain.bin", u"/a/plain.bin"), 0) << "an ordinary folder";
    t_stat st{};
    EXPECT_NE(qtl4_stat(u"/a/__hidden__/plain.bin", &st), 0);
}

}  // namespace
