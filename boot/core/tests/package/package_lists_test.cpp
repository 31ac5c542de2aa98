// The end of a package: the delete lists, skipped by insert-only and add-only writes, the
// flag files, and the ignore list of a home download.
#include <algorithm>
#include <string>
#include <vector>

#include "base/boot_mode.h"
#include "core/Qtl4PfsHDL.h"
#include "package_fixture.h"

namespace {

using vorn::dload::package_bytes;

class PackageLists : public PackageTest {
protected:
    void SetUp() override
    {
        PackageTest::SetUp();
        FormatNand();
        ASSERT_EQ(
            Send(package_bytes({File(u"\\old.txt", "old"), Dir(u"\\olddir"), Dir(u"\\full"), File(u"\\full\\x", "x")}),
                 kPacket),
            0u);
    }
    bool Exists(const std::string& path)
    {
        return RunCommand("MTOOLS_SKIP_CHECK=1 mdir -i '" + nand->Path() + "' '::" + path + "' >/dev/null 2>&1");
    }

    // A package that brings a delete list with it, sent with or without insert-only writes.
    uint32_t SendWithDeleteList(const std::string& list, bool insertOnly)
    {
        const std::vector<uint8_t> package =
            package_bytes({File(u"\\Debug\\PfsDeleteList.txt", list), File(u"\\new.txt", "new")});
        for (size_t at = 0; at < package.size(); at += 4096) {
            if (insertOnly)
                PfsSetFileInsertOnly();
            const size_t n = std::min<size_t>(4096, package.size() - at);
            if (const uint32_t r = PfsParser(package.data() + at, uint32_t(n)))
                return r;
        }
        return 0;
    }
};

TEST_F(PackageLists, AMissingDeleteListIsCreatedEmpty)
{
    ShutDown();
    EXPECT_TRUE(Exists("/Debug/PfsDeleteList.txt"));
    EXPECT_EQ(NandFile("/Debug/PfsDeleteList.txt"), "");
    EXPECT_NE(NandFile("/Debug/PfsFfsDeltaLog.txt").find("PfsDeleteList.txt is not exist so default list is created."),
              std::string::npos);
}

TEST_F(PackageLists, TheDeleteListRemovesFilesAndEmptyFolders)
{
    ASSERT_EQ(SendWithDeleteList("/old.txt\r\n\\olddir\r\n/missing\r\n\r\n/../full/x\r\n", false), 0u);
    ShutDown();
    EXPECT_FALSE(Exists("/old.txt"));
    EXPECT_FALSE(Exists("/olddir"));
    EXPECT_EQ(NandFile("/new.txt"), "new");
    EXPECT_EQ(NandFile("/full/x"), "x") << "a line stepping out of its volume is passed over";
    const std::string log = NandFile("/Debug/PfsFfsDeltaLog.txt");
    EXPECT_NE(log.find("/a/old.txt [deleted]\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("/a/olddir [deleted]\r\n"), std::string::npos) << log;
}

TEST_F(PackageLists, InsertOnlyWritesSkipTheDeleteList)
{
    ASSERT_EQ(SendWithDeleteList("/old.txt\r\n/olddir\r\n", true), 0u);
    ShutDown();
    EXPECT_EQ(NandFile("/old.txt"), "old");
    EXPECT_TRUE(Exists("/olddir"));
    EXPECT_EQ(NandFile("/new.txt"), "new");
}

TEST_F(PackageLists, AFolderThatCannotBeRemovedFailsThePackage)
{
    EXPECT_EQ(SendWithDeleteList("/full\r\n", false), 1u);
    ShutDown();
    EXPECT_EQ(NandFile("/full/x"), "x");
    EXPECT_NE(NandFile("/Debug/PfsFfsDeltaLog.txt").find("/a/full [ERR:dir remove fail]"), std::string::npos);
}

TEST_F(PackageLists, AReplacedFileHoldsOnlyItsNewBytes)
{
    ASSERT_EQ(Send(package_bytes({File(u"\\old.txt", "n")}), kPacket), 0u);
    ShutDown();
    EXPECT_EQ(NandFile("/old.txt"), "n");
}

TEST_F(PackageLists, ACscPackageDeletesWholeTreesAndMarksItsEnd)
{
    ASSERT_EQ(Send(package_bytes({Dir(u"\\full\\deeper"), File(u"\\full\\deeper\\y", "y"),
                                  File(u"\\Debug\\_CSC_FsDeleteList.ini", "; a comment\r\n  /full\r\n/nothing\r\n")}),
                   kPacket),
              0u);
    ASSERT_EQ(Send(package_bytes({File(u"\\csc.txt", "c")}, "CSCFS"), kPacket), 0u);
    ShutDown();
    EXPECT_FALSE(Exists("/full"));
    EXPECT_EQ(NandFile("/csc.txt"), "c");
    EXPECT_TRUE(Exists("/Debug/CscDeleteFlag.txt"));
    const std::string log = NandFile("/Debug/PfsCscFsLog.txt");
    EXPECT_NE(log.find("- DELETE LIST START -"), std::string::npos);
    EXPECT_NE(log.find("/a/full/deeper/y [DELETE:FILE] - file deleted."), std::string::npos) << log;
    EXPECT_NE(log.find("/a/full [DELETE:DIR] - directory deleted."), std::string::npos) << log;
    EXPECT_NE(log.find("/a/nothing [ERROR:NOT FOUND ENTRY]"), std::string::npos) << log;
}

TEST_F(PackageLists, AHomeDownloadAddsItsIgnoreListWithoutReplacingAnything)
{
    boot_mode = BOOT_MODE_USER_DNLOAD;
    const std::vector<uint8_t> package = package_bytes(
        {File(u"\\csc.txt", "c"), File(u"\\old.txt", "replaced?"), File(u"\\added.txt", "added")}, "CSCFS", 2);
    // The ignore list ends in a later packet than the regular entries.
    ASSERT_EQ(Send(package, 1000), 0u);
    ShutDown();
    EXPECT_EQ(NandFile("/csc.txt"), "c");
    EXPECT_EQ(NandFile("/old.txt"), "old") << "add-only keeps an existing file";
    EXPECT_EQ(NandFile("/added.txt"), "added");
    EXPECT_TRUE(Exists("/Debug/CscHomeDLFlag.txt"));
    const std::string log = NandFile("/Debug/PfsCscFsLog.txt");
    EXPECT_NE(log.find("- IGNORE LIST START -"), std::string::npos);
    EXPECT_NE(log.find("/a/old.txt [PASS:ADD ONLY MODE]"), std::string::npos) << log;
}

}  // namespace
