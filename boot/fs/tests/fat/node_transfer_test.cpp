// Reads and writes at any offset and length through the API give the file's bytes, whether
// its clusters follow one another on the disk (one sector request) or not (head, whole
// clusters and tail), on a volume of 512-byte clusters.
#include <gtest/gtest.h>

#include <string>

#include "mounted_image.h"

namespace {

constexpr uint32_t kCluster = 512, kClusters = 12;

std::string ReadAt(t_int32 fd, uint32_t offset, uint32_t size)
{
    std::string out(size, '\0');
    EXPECT_EQ(qtl4_lseek(fd, static_cast<int>(offset), 0), static_cast<t_int32>(offset));
    t_int32 n = qtl4_read(fd, out.data(), size);
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

class NodeTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(volume.Formatted());
        ASSERT_EQ(volume.Mount(), 0);
        // "apart.bin" and "spacer.bin" grow a cluster at a time in turn, so that no two
        // clusters of either follow one another; "together.bin" is written in one go.
        t_int32 apart = qtl4_open(u"/a/apart.bin", QTL4_O_RDWR | QTL4_O_CREAT);
        t_int32 spacer = qtl4_open(u"/a/spacer.bin", QTL4_O_RDWR | QTL4_O_CREAT);
        ASSERT_GE(apart, 0);
        ASSERT_GE(spacer, 0);
        for (uint32_t i = 0; i < kClusters; ++i) {
            ASSERT_EQ(qtl4_write(apart, content.data() + i * kCluster, kCluster), static_cast<t_int32>(kCluster));
            ASSERT_EQ(qtl4_write(spacer, content.data(), kCluster), static_cast<t_int32>(kCluster));
        }
        ASSERT_EQ(qtl4_close(apart), 0);
        ASSERT_EQ(qtl4_close(spacer), 0);
        ASSERT_EQ(WritePackageFile(u"/a/together.bin", content), 0);
    }
    MountedImage volume{4 * 1024 * 1024, 16, 1};
    const std::string content = PatternBytes(kClusters * kCluster, 21);
};

struct Range {
    uint32_t offset, size;
};
const Range kRanges[] = {
    {5, 10},       // inside one sector
    {500, 30},     // across a cluster boundary
    {100, 1536},   // partial head, two whole clusters, partial tail
    {1024, 1024},  // whole clusters only
    {7, 5000},     // most of the file
    {6000, 500},   // past the end: what there is
};

TEST_F(NodeTransferTest, ReadsAtAnyOffsetGiveTheFilesBytes)
{
    for (const char16_t* name : {u"/a/apart.bin", u"/a/together.bin"}) {
        t_int32 fd = qtl4_open(name, QTL4_O_RDONLY);
        ASSERT_GE(fd, 0);
        for (const Range& r : kRanges) {
            SCOPED_TRACE(std::to_string(r.offset) + "+" + std::to_string(r.size));
            std::string want = r.offset < content.size() ? content.substr(r.offset, r.size) : "";
            EXPECT_EQ(ReadAt(fd, r.offset, r.size), want);
        }
        EXPECT_EQ(qtl4_close(fd), 0);
    }
}

TEST_F(NodeTransferTest, WritesAtAnyOffsetLandInPlace)
{
    for (bool direct : {false, true}) {
        for (const char16_t* name : {u"/a/apart.bin", u"/a/together.bin"}) {
            std::string expected = content;
            t_int32 fd = qtl4_open(name, QTL4_O_RDWR | (direct ? QTL4_O_DIRECTIO : 0));
            ASSERT_GE(fd, 0);
            uint32_t seed = 40;
            for (const Range& r : kRanges) {
                if (r.offset >= content.size())
                    continue;
                std::string bytes = PatternBytes(std::min<size_t>(r.size, content.size() - r.offset), seed++);
                ASSERT_EQ(qtl4_lseek(fd, static_cast<int>(r.offset), 0), static_cast<t_int32>(r.offset));
                ASSERT_EQ(qtl4_write(fd, bytes.data(), bytes.size()), static_cast<t_int32>(bytes.size()));
                expected.replace(r.offset, bytes.size(), bytes);
            }
            ASSERT_EQ(qtl4_close(fd), 0);
            std::string got;
            ASSERT_TRUE(ReadWholeFile(name, &got));
            EXPECT_EQ(got, expected) << (direct ? "direct" : "cached");
        }
    }
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
}

}  // namespace
