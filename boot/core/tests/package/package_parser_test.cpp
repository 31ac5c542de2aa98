// File packages into the NAND volume: trees cut into packets anywhere, the delete list and
// insert-only writes, hostile headers and control blocks, failed writes at every step.
#include <algorithm>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "core/Qtl4PfsHDL.h"
#include "fs/qtl4_api.h"
#include "fs/qtl4_bootloader.h"
#include "package_fixture.h"

namespace {

using vorn::dload::package_bytes;
using vorn::dload::package_tree;

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// A host tree with long and Korean names, nested folders, an empty file and one of 3 MB.
void WriteSampleTree(const std::string& root)
{
    WriteTree(MakeTreeLayout(24, 600 * 1024), root);
    WriteHostFile(root + "/empty.bin", "");
    WriteHostFile(root + "/media/그림/큰 파일 with a long name.bin", PatternBytes(3 * 1024 * 1024 + 7, 99));
}

// The NAND volume's tree, without the parser's own folder.
void ExpectTreeOnNand(const std::string& nandImage, const std::string& expected)
{
    HostDir out;
    ASSERT_TRUE(McopyOut(nandImage, out.Path()));
    ASSERT_TRUE(RunCommand("rm -rf " + Quoted(out.Path() + "/Debug")));
    std::string report;
    EXPECT_TRUE(TreesEqual(expected, out.Path(), &report)) << report;
    EXPECT_TRUE(FsckClean(nandImage, &report)) << report;
}

TEST_F(PackageTest, AHostTreeArrivesByteIdenticalWhereverThePacketsAreCut)
{
    HostDir tree;
    WriteSampleTree(tree.Path());
    const std::vector<PackageEntry> entries = package_tree(tree.Path());
    const std::vector<uint8_t> package = package_bytes(entries);
    struct Case {
        const char* what;
        size_t packet;
    };
    const Case cases[] = {{"32 KB packets", kPacket}, {"16 KB packets", 16384}, {"odd packets", 1999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormatNand();
        ASSERT_EQ(Send(package, c.packet), 0u);
        ShutDown();
        ExpectTreeOnNand(nand->Path(), tree.Path());
    }

    // Every file is listed, by its place on the volume.
    const std::string list = NandFile("/Debug/PfsAddList.txt");
    size_t files = 0;
    for (const PackageEntry& e : entries) {
        if (!e.is_file)
            continue;
        ++files;
        std::u16string path = u"/a" + e.path;
        for (char16_t& ch : path)
            ch = ch == u'\\' ? u'/' : ch;
        uint8_t utf8[4096];
        ASSERT_TRUE(WmConvert2LCode(utf8, sizeof utf8, path.c_str()));
        EXPECT_NE(list.find(reinterpret_cast<char*>(utf8) + std::string("\r\n")), std::string::npos) << utf8;
    }
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), long(files));
    std::string flag;
    EXPECT_TRUE(ImageFileBytes(nand->Path(), "/Debug/PfsFlag.txt", &flag)) << "the package's end is marked";
}

TEST_F(PackageTest, AControlBlockCutAnywhereIsCompletedFromTheNextPacket)
{
    FormatNand();
    const std::vector<uint8_t> package =
        package_bytes({Dir(u"\\dir"), File(u"\\dir\\ten.bin", "0123456789", 6), File(u"\\dir\\two.bin", "ab")});
    const size_t secondDcb = vorn::dload::kPackageHeaderSize + vorn::dload::kPackageDcbSize;
    const size_t thirdDcb = secondDcb + vorn::dload::kPackageDcbSize + 16;
    std::vector<size_t> everyByte;  // after the header, each byte a packet of its own
    for (size_t at = vorn::dload::kPackageHeaderSize; at < package.size(); ++at)
        everyByte.push_back(at);
    const std::vector<std::vector<size_t>> cuts = {
        everyByte,
        {secondDcb + vorn::dload::kPackageDcbSize - 100},  // 100 bytes before the end of a control block
        {secondDcb + 1, secondDcb + 2},                    // one byte of a block alone in a packet
        {50},                                              // inside the header's first packet
        {thirdDcb, thirdDcb + 3},                          // at a block's start, then inside its path
        {secondDcb + vorn::dload::kPackageDcbSize + 3},    // inside a file's data
        {secondDcb + vorn::dload::kPackageDcbSize + 12},   // inside a file's padding
    };
    for (const std::vector<size_t>& cut : cuts) {
        SCOPED_TRACE(cut.front());
        FormatNand();
        const uint32_t answer = SendCut(package, cut);
        if (cut.front() == 50) {
            EXPECT_EQ(answer, 1u) << "a header needs its 96 bytes in one packet";
            continue;
        }
        ASSERT_EQ(answer, 0u);
        ShutDown();
        EXPECT_EQ(NandFile("/dir/ten.bin"), "0123456789") << "the padding never reaches the file";
        EXPECT_EQ(NandFile("/dir/two.bin"), "ab");
    }
}
}  // namespace
