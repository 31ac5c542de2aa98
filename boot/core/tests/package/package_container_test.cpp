// A container binary's package partitions handed, 4 KB piece by piece, to the parser: their
// files land in the NAND volume, as mtools and vorn-fs read them back.
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "core/OemWpmDownload.h"
#include "package_fixture.h"
#include "tools_common/run_command.h"

namespace {

using vorn::dload::package_bytes;

constexpr uint32_t kHeaderArea = 0x1000;
constexpr size_t kStreamPacket = 16384;

uint32_t aligned(size_t n)
{
    return uint32_t((n + WPX_PARTITION_ALIGN - 1) / WPX_PARTITION_ALIGN * WPX_PARTITION_ALIGN);
}

// One package partition per package, each at the next 4 KB boundary after the header area.
std::vector<uint8_t> container_with(const std::vector<std::vector<uint8_t>>& packages)
{
    std::vector<uint8_t> b(kHeaderArea, 0);
    le32_put(&b[0], WPX_MAGIC);
    le32_put(&b[8], kHeaderArea);
    le32_put(&b[12], WPX_HEADER_VERSION);
    le32_put(&b[16], uint32_t(packages.size()));
    le32_put(&b[20], WPX_PARTITION_INFO_SIZE);
    le32_put(&b[24], WPX_PARTITION_ALIGN);
    for (size_t i = 0; i < packages.size(); ++i) {
        b.resize(aligned(b.size()), 0);
        uint8_t* d = &b[WPX_HEADER_SIZE + i * WPX_PARTITION_INFO_SIZE];
        le32_put(d, WPX_MAGIC);
        le32_put(d + 4, uint32_t(i));
        le32_put(d + 8, WPX_BIN_TYPE_SFS);
        le32_put(d + 12, uint32_t(b.size()));
        le32_put(d + 24, uint32_t(packages[i].size()));
        b.insert(b.end(), packages[i].begin(), packages[i].end());
    }
    le32_put(&b[4], uint32_t(b.size()));
    return b;
}

// Sends the container's bytes from `from` up to `to` in packets at their stream offsets;
// the first answer that is not 0, or 0.
int32_t send(const std::vector<uint8_t>& stream, size_t from, size_t to)
{
    for (size_t at = from; at < to; at += kStreamPacket) {
        const size_t n = std::min(kStreamPacket, to - at);
        const int32_t answer = WPMProcessBIN(stream.data() + at, WPX_START_ADDR + uint32_t(at), uint32_t(n));
        if (answer != 0)
            return answer;
    }
    return 0;
}

class ContainerTest : public PackageTest {
protected:
    // A file of the NAND volume as the project's own tool reads it; empty when it cannot.
    std::string VornFsFile(const std::string& path)
    {
        HostDir out;
        const std::string copy = out.Path() + "/copy";
        using vorn::tools::shell_quoted;
        const auto run = vorn::tools::run_command(std::string(VORN_FS_PATH) + " " + shell_quoted(nand->Path()) +
                                                  " get " + shell_quoted(path) + " " + shell_quoted(copy));
        return run.exit_code == 0 ? ReadHostFile(copy) : std::string();
    }

    // Every file, as both mtools and vorn-fs read it.
    void ExpectFiles(const std::vector<std::pair<std::string, std::string>>& files)
    {
        for (const auto& [path, bytes] : files) {
            EXPECT_EQ(NandFile(path), bytes) << path << " as mtools reads it";
            EXPECT_EQ(VornFsFile(path), bytes) << path << " as vorn-fs reads it";
        }
    }

    const std::string big = std::string(20000, 'z');
    const std::vector<uint8_t> first =
        package_bytes({Dir(u"\\c"), File(u"\\c\\big.bin", big), File(u"\\c\\s.txt", "s")});
    const std::vector<uint8_t> second = package_bytes({Dir(u"\\d"), File(u"\\d\\t.txt", "second package")});
};

TEST_F(ContainerTest, APackagePartitionLandsInTheNandVolume)
{
    FormatNand();
    const std::vector<uint8_t> stream = container_with({first});
    ASSERT_EQ(send(stream, 0, stream.size()), 0);
    ShutDown();
    ExpectFiles({{"/c/big.bin", big}, {"/c/s.txt", "s"}});
}

// Each partition is bounded by its own size, not by what the container's earlier
// partitions handed over; the smaller one last is what a shared count refused.
TEST_F(ContainerTest, TwoPackagePartitionsBothInstall)
{
    FormatNand();
    const std::vector<uint8_t> stream = container_with({first, second});
    ASSERT_EQ(send(stream, 0, stream.size()), 0);
    ShutDown();
    ExpectFiles({{"/c/big.bin", big}, {"/c/s.txt", "s"}, {"/d/t.txt", "second package"}});
}

// A container abandoned inside a package, at every packet, then sent again from its start:
// the first retry installs everything.
TEST_F(ContainerTest, ARetryAfterAnAbandonedContainerInstalls)
{
    FormatNand();
    const std::vector<uint8_t> stream = container_with({first, second});
    for (size_t cut = kStreamPacket; cut < stream.size(); cut += kStreamPacket) {
        SCOPED_TRACE(cut);
        ASSERT_EQ(send(stream, 0, cut), 0);
        ASSERT_EQ(send(stream, 0, stream.size()), 0);
    }
    ShutDown();
    ExpectFiles({{"/c/big.bin", big}, {"/c/s.txt", "s"}, {"/d/t.txt", "second package"}});
}

}  // namespace
