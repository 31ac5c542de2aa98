// A container binary's package partition handed, 4 KB piece by piece, to the parser: its
// files land in the NAND volume.
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "core/OemWpmDownload.h"
#include "package_fixture.h"

namespace {

using vorn::dload::package_bytes;

constexpr uint32_t kHeaderArea = 0x1000, kPackagePosition = 0x1000;

std::vector<uint8_t> container_with(const std::vector<uint8_t>& package)
{
    std::vector<uint8_t> b(kPackagePosition, 0);
    le32_put(&b[0], WPX_MAGIC);
    le32_put(&b[4], uint32_t(kPackagePosition + package.size()));
    le32_put(&b[8], kHeaderArea);
    le32_put(&b[12], WPX_HEADER_VERSION);
    le32_put(&b[16], 1);
    le32_put(&b[20], WPX_PARTITION_INFO_SIZE);
    le32_put(&b[24], WPX_PARTITION_ALIGN);
    uint8_t* d = &b[WPX_HEADER_SIZE];
    le32_put(d, WPX_MAGIC);
    le32_put(d + 8, WPX_BIN_TYPE_SFS);
    le32_put(d + 12, kPackagePosition);
    le32_put(d + 24, uint32_t(package.size()));
    b.insert(b.end(), package.begin(), package.end());
    return b;
}

TEST_F(PackageTest, AContainersPackagePartitionLandsInTheNandVolume)
{
    FormatNand();
    const std::string big(20000, 'z');
    const std::vector<uint8_t> stream =
        container_with(package_bytes({Dir(u"\\c"), File(u"\\c\\big.bin", big), File(u"\\c\\s.txt", "s")}));
    for (size_t at = 0; at < stream.size(); at += 16384) {
        const size_t n = std::min<size_t>(16384, stream.size() - at);
        ASSERT_EQ(WPMProcessBIN(stream.data() + at, WPX_START_ADDR + uint32_t(at), uint32_t(n)), 0);
    }
    ShutDown();
    EXPECT_EQ(NandFile("/c/big.bin"), big);
    EXPECT_EQ(NandFile("/c/s.txt"), "s");
}

}  // namespace
