// What the parser refuses: paths that name no place or step outside their volume, headers
// and control blocks out of range, packets too large; and what it takes between packages.
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "core/Qtl4PfsHDL.h"
#include "package_fixture.h"

namespace {

using vorn::dload::kPackageDcbSize;
using vorn::dload::kPackageHeaderSize;
using vorn::dload::package_bytes;

TEST(PfsVolumePath, PackagePathsMapOntoTheVolumes)
{
    struct Case {
        std::u16string package;
        std::u16string volume;  // empty: refused
    };
    const std::u16string longest = u"/" + std::u16string(256, u'x');
    const std::u16string tooLong = u"/" + std::u16string(257, u'x');
    const Case cases[] = {
        {u"\\Media\\a.mp3", u"/g/a.mp3"},
        {u"/Media", u"/g"},
        {u"/Mediaplayer/x", u"/a/Mediaplayer/x"},
        {u"Media/x", u""},
        {u"/SystemFS/MediaSet/y", u"/f/SystemFSMediaSet/y"},
        {u"/SystemFS/Media/y", u"/f/SystemFSMedia/y"},
        {u"/Kwd/app", u"/h/nuvra/app"},
        {u"/User/Mass/doc.txt", u"/f/Mass/doc.txt"},
        {u"\\CSC\\x.ini", u"/f/CSC/x.ini"},
        {u"/dir/file", u"/a/dir/file"},
        {u"/a/../g/x", u""},
        {u"\\..\\x", u""},
        {u"/x/./y", u""},
        {u"/x/..", u""},
        {u"/x/..y/...", u"/a/x/..y/..."},
        {u"", u""},
        {longest, u"/a" + longest},
        {tooLong, u""},
    };
    for (const Case& c : cases) {
        char16_t out[1024] = {u'?'};
        const bool mapped = PfsGetVolumePath(c.package.c_str(), out, 1024);
        EXPECT_EQ(mapped, !c.volume.empty()) << std::string(c.package.begin(), c.package.end());
        EXPECT_EQ(std::u16string(out), c.volume);
    }
}

TEST(PfsFormatType, TheTypeRuleAndClusterSizes)
{
    struct Case {
        uint32_t sectors;
        uint8_t type;
        uint32_t cluster;
    };
    const Case cases[] = {{32680, 6, 2},       {32681, 6, 4},         {0x3D3FFF, 6, 64}, {0x400000, 6, 64},
                          {0x400001, 0x0B, 8}, {0x4000000, 0x0B, 32}, {0x4000001, 0, 0}};
    for (const Case& c : cases) {
        const PfsFormatType t = PfsGetFormatType(c.sectors);
        EXPECT_EQ(t.bPartitionType, c.type) << c.sectors;
        EXPECT_EQ(t.dwSectorsPerCluster, c.cluster) << c.sectors;
    }
}

std::vector<uint8_t> one_file_package() { return package_bytes({File(u"\\f.txt", "hello")}); }

TEST_F(PackageTest, HostileHeadersAndControlBlocksAreRefusedAndThePackageAbandoned)
{
    FormatNand();
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>&);
        bool fileWritten = false;  // the refusal comes after the file
    };
    const Case cases[] = {
        {"a path with no terminator in its 2,048 bytes",
         [](std::vector<uint8_t>& p) {
             for (uint32_t i = 0; i < 1024; ++i)
                 le16_put(&p[kPackageHeaderSize + 16 + 2 * i], u'x');
         }},
        {"a file size past the package's end",
         [](std::vector<uint8_t>& p) { le32_put(&p[kPackageHeaderSize + 8], 0xFFFFFFF0u); }},
        {"padding past the package's end",
         [](std::vector<uint8_t>& p) { le32_put(&p[kPackageHeaderSize + 12], 4096); }},
        {"a path stepping out of the volume",
         [](std::vector<uint8_t>& p) {
             const std::u16string path = u"\\..\\g\\f.txt";
             for (size_t i = 0; i <= path.size(); ++i)
                 le16_put(&p[kPackageHeaderSize + 16 + 2 * i], i < path.size() ? path[i] : 0);
         }},
        {"a path without a leading separator",
         [](std::vector<uint8_t>& p) { le16_put(&p[kPackageHeaderSize + 16], u'f'); }},
        {"more entries than the package holds", [](std::vector<uint8_t>& p) { le32_put(&p[44], 2); }, true},
        {"an unknown kind", [](std::vector<uint8_t>& p) { le16_put(&p[0], u'X'); }},
        {"padding larger than the package", [](std::vector<uint8_t>& p) { le32_put(&p[36], 0xFFFFFFFFu); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> spoiled = one_file_package();
        c.spoil(spoiled);
        const uint32_t errors = guErrCnt;
        EXPECT_EQ(Send(spoiled, 32768), 1u);
        EXPECT_GT(guErrCnt, errors);
        ShutDown();
        EXPECT_EQ(NandFile("/f.txt"), c.fileWritten ? "hello" : "");
        EXPECT_EQ(NandFile("/g/f.txt"), "");
        EXPECT_EQ(Send(one_file_package(), 32768), 0u) << "the next package starts afresh";
        ShutDown();
        EXPECT_EQ(NandFile("/f.txt"), "hello");
        FormatNand();
    }
    std::string report;
    EXPECT_TRUE(FsckClean(nand->Path(), &report)) << report;
}

TEST_F(PackageTest, PacketsBetweenPackagesAndOversizedPackets)
{
    FormatNand();
    const uint8_t padding[8] = {'P', 'A', 'D', 'D', 'I', 'N', 'G', 0};
    const uint8_t zeros[16] = {};
    EXPECT_EQ(PfsParser(padding, sizeof padding), 0u);
    EXPECT_EQ(PfsParser(zeros, sizeof zeros), 0u) << "shorter than a header, yet taken";
    EXPECT_EQ(PfsParser(zeros, 4), 0u);
    const uint8_t junk[4] = {1, 2, 3, 4};
    EXPECT_EQ(PfsParser(junk, sizeof junk), 1u);
    std::vector<uint8_t> big(32769, 0);
    EXPECT_EQ(PfsParser(big.data(), uint32_t(big.size())), 1u);

    // Inside a package, a packet of zeros is the package's data, not a separator.
    const std::vector<uint8_t> package = package_bytes({File(u"\\zeros.bin", std::string(100, '\0'))});
    ASSERT_EQ(SendCut(package, {kPackageHeaderSize + kPackageDcbSize}), 0u);
    ShutDown();
    EXPECT_EQ(NandFile("/zeros.bin"), std::string(100, '\0'));
}

}  // namespace
