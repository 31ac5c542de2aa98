// The test images' own tools: a range copied out of an image, as a judge of one partition
// reads it, holds the image's bytes there and nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fs/testing/disk_image.h"
#include "fs/testing/fat_tools.h"

namespace {

constexpr uint64_t kMiB = 1 << 20;

TEST(DiskImageCopyOut, HoldsTheRangeByteForByte)
{
    struct Case {
        const char* what;
        uint64_t offset, length;
    };
    const Case cases[] = {
        {"the whole image", 0, 4 * kMiB},
        {"a range across data and a hole", 1 * kMiB - 700, 2 * kMiB},
        {"a range wholly in a hole", 3 * kMiB, 4096},
        {"one byte at the end", 4 * kMiB - 1, 1},
        {"nothing", 2 * kMiB, 0},
    };
    DiskImage image(4 * kMiB);
    image.Write(kMiB - 513, std::vector<uint8_t>(1500, 0xA5));
    image.Write(2 * kMiB + 77, std::vector<uint8_t>(70000, 0x3C));
    image.Write(4 * kMiB - 1, std::vector<uint8_t>(1, 0x81));
    HostDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Path() + "/range.img";
        WriteHostFile(path, std::string(5 * kMiB, 'x'));  // a longer file there before
        ASSERT_TRUE(image.CopyOut(c.offset, c.length, path));
        const std::vector<uint8_t> want = image.Bytes(c.offset, c.length);
        const std::string got = ReadHostFile(path);
        EXPECT_EQ(got.size(), c.length);
        EXPECT_TRUE(got == std::string(want.begin(), want.end()));
    }
}

TEST(DiskImageCopyOut, RefusesARangePastTheEnd)
{
    DiskImage image(kMiB);
    HostDir dir;
    EXPECT_FALSE(image.CopyOut(kMiB - 10, 11, dir.Path() + "/range.img"));
    EXPECT_FALSE(image.CopyOut(0, 10, dir.Path() + "/no folder/range.img"));
}

}  // namespace
