// The sweeps' snapshot puts an image back as it was whatever a run did to it: over data,
// into its holes, over a chunk it had as zeros, and past an end the run cut short; and it
// tells whether the image still holds its bytes, whatever their place (hole or data).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fs/testing/disk_image.h"
#include "mounted_image.h"

namespace {

constexpr uint64_t kChunk = 64 * 1024;
constexpr uint64_t kImage = 16 * kChunk;

std::vector<uint8_t> Filled(size_t n, uint8_t value) { return std::vector<uint8_t>(n, value); }

// Whether the file holds no data at `offset` (a hole), where its file system keeps holes.
bool IsHole(const std::string& path, uint64_t offset)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    const off_t data = ::lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
    ::close(fd);
    return data < 0 || static_cast<uint64_t>(data) >= offset + kChunk;
}

// Makes the chunk at `offset` a hole, where the file system keeps holes.
void PunchHole(const std::string& path, uint64_t offset)
{
    const int fd = ::open(path.c_str(), O_RDWR);
    (void)::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), kChunk);
    ::close(fd);
}

TEST(SnapshotTest, RestoresEveryByteARunChanged)
{
    struct Case {
        const char* what;
        std::function<void(const DiskImage&)> run;
    };
    const Case cases[] = {
        {"a data chunk rewritten", [](const DiskImage& d) { d.Write(2 * kChunk + 7, Filled(100, 0x11)); }},
        {"a data chunk zeroed", [](const DiskImage& d) { d.Write(2 * kChunk, Filled(kChunk, 0)); }},
        {"a hole written", [](const DiskImage& d) { d.Write(9 * kChunk + 1, Filled(10, 0x22)); }},
        {"a chunk of written zeros written", [](const DiskImage& d) { d.Write(5 * kChunk, Filled(1, 0x33)); }},
        {"the last byte written", [](const DiskImage& d) { d.Write(kImage - 1, Filled(1, 0x44)); }},
        {"the image cut short", [](const DiskImage& d) { EXPECT_EQ(::truncate(d.Path().c_str(), 3 * kChunk), 0); }},
        {"every chunk written",
         [](const DiskImage& d) {
             for (uint64_t off = 0; off < kImage; off += kChunk)
                 d.Write(off + 3, Filled(5, 0x55));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiskImage image(kImage);
        image.Write(2 * kChunk, Filled(kChunk, 0xA5));
        image.Write(5 * kChunk, Filled(kChunk, 0));  // zeros written, not a hole
        image.Write(11 * kChunk + 100, Filled(3 * kChunk, 0x5A));
        const std::vector<uint8_t> before = image.Bytes(0, kImage);
        const bool sparse = IsHole(image.Path(), 9 * kChunk);
        const Snapshot snapshot(image.Path());
        EXPECT_TRUE(snapshot.Matches()) << "before the run";
        c.run(image);
        EXPECT_FALSE(snapshot.Matches()) << "the change is not seen";
        snapshot.Restore();
        EXPECT_TRUE(snapshot.Matches()) << "after the restore";
        EXPECT_TRUE(image.Bytes(0, kImage) == before);
        // Restoring again finds nothing to change.
        snapshot.Restore();
        EXPECT_TRUE(image.Bytes(0, kImage) == before);
        if (sparse) {
            EXPECT_TRUE(IsHole(image.Path(), 9 * kChunk)) << "a hole written is a hole again";
        }
    }
}

// What leaves every byte as it was is no change, however the file system now holds it;
// an image grown by a run is one, and so is a chunk of data punched out.
TEST(SnapshotTest, MatchesTheSameBytesWhereverTheyLie)
{
    constexpr uint64_t kOdd = kImage - 333;  // ends inside a chunk
    struct Case {
        const char* what;
        std::function<void(const DiskImage&)> run;
        bool same;
        uint64_t bytes = kImage;
    };
    const Case cases[] = {
        {"nothing done", [](const DiskImage&) {}, true},
        {"a byte written as it was", [](const DiskImage& d) { d.Write(2 * kChunk + 9, Filled(1, 0xA5)); }, true},
        {"zeros written into a hole", [](const DiskImage& d) { d.Write(9 * kChunk, Filled(kChunk, 0)); }, true},
        {"a chunk of written zeros punched", [](const DiskImage& d) { PunchHole(d.Path(), 5 * kChunk); }, true},
        {"the image grown by zeros",
         [](const DiskImage& d) { EXPECT_EQ(::truncate(d.Path().c_str(), kImage + kChunk), 0); }, false},
        {"the image cut short by a byte",
         [](const DiskImage& d) { EXPECT_EQ(::truncate(d.Path().c_str(), kImage - 1), 0); }, false},
        {"a data chunk's first byte", [](const DiskImage& d) { d.Write(2 * kChunk, Filled(1, 0)); }, false},
        {"a chunk of data punched", [](const DiskImage& d) { PunchHole(d.Path(), 2 * kChunk); }, false},
        {"the last byte of a run across chunks", [](const DiskImage& d) { d.Write(14 * kChunk + 99, Filled(1, 0x00)); },
         false},
        {"nothing done to an image of odd size", [](const DiskImage&) {}, true, kOdd},
        {"the last byte of an image of odd size", [](const DiskImage& d) { d.Write(kOdd - 1, Filled(1, 0x77)); }, false,
         kOdd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiskImage image(c.bytes);
        image.Write(2 * kChunk, Filled(kChunk, 0xA5));
        image.Write(5 * kChunk, Filled(kChunk, 0));
        image.Write(11 * kChunk + 100, Filled(3 * kChunk, 0x5A));
        const Snapshot snapshot(image.Path());
        c.run(image);
        EXPECT_EQ(snapshot.Matches(), c.same);
    }
}

}  // namespace
