// Container binaries over the USB cable: the header and descriptions, then each 4 KB
// piece to its partition, raw images to the writer and packages to the package parser.
#include "download_session.h"

#include "base/le_bytes.h"
#include "core/OemWpmDownload.h"
#include "core/dload.h"
#include "vorn_dload/protocol.h"

#include <gtest/gtest.h>

#include <vector>

// The package parser as the container hands it pieces: recorded while a test asks.
namespace {
std::vector<std::vector<uint8_t>>* g_package_pieces;
}  // namespace
extern "C" uint32_t __real__Z9PfsParserPKhj(const uint8_t* data, uint32_t len);
extern "C" uint32_t __wrap__Z9PfsParserPKhj(const uint8_t* data, uint32_t len)
{
    if (!g_package_pieces)
        return __real__Z9PfsParserPKhj(data, len);
    g_package_pieces->emplace_back(data, data + len);
    return 0;
}

namespace {

using usbtest::Bytes;

constexpr uint32_t kRawPosition = 0x3000, kRawAddr = 0x07700000, kRawSize = 0x1800;
constexpr uint32_t kPackagePosition = 0x5000, kPackageSize = 5000;
// The header area ends where the first partition begins.
constexpr uint32_t kHeaderTotal = kRawPosition;

struct Partition {
    uint32_t type, position, raw_addr;
    Bytes data;
};

Bytes container(const std::vector<Partition>& parts, uint32_t count_announced, uint32_t header_total = kHeaderTotal)
{
    uint32_t end = header_total;
    for (const Partition& p : parts)
        end = std::max<uint32_t>(end, p.position + uint32_t(p.data.size()));
    Bytes b(end, 0);
    le32_put(&b[0], WPX_MAGIC);
    le32_put(&b[4], end);
    le32_put(&b[8], header_total);
    le32_put(&b[12], WPX_HEADER_VERSION);
    le32_put(&b[16], count_announced);
    le32_put(&b[20], WPX_PARTITION_INFO_SIZE);
    le32_put(&b[24], WPX_PARTITION_ALIGN);
    for (size_t i = 0; i < parts.size(); ++i) {
        uint8_t* d = &b[WPX_HEADER_SIZE + i * WPX_PARTITION_INFO_SIZE];
        le32_put(d, WPX_MAGIC);
        le32_put(d + 4, uint32_t(i));
        le32_put(d + 8, parts[i].type);
        le32_put(d + 12, parts[i].position);
        le32_put(d + 20, parts[i].raw_addr);
        le32_put(d + 24, uint32_t(parts[i].data.size()));
        std::copy(parts[i].data.begin(), parts[i].data.end(), b.begin() + parts[i].position);
    }
    return b;
}

class Container : public usbtest::DownloadSession {
protected:
    void SetUp() override
    {
        DownloadSession::SetUp();
        g_package_pieces = &pieces_;
        ASSERT_EQ(security(), 0);
    }
    void TearDown() override { g_package_pieces = nullptr; }

    // Sends the stream at `base` + offset in packets of at most `chunk` bytes, the first
    // `first` bytes long when given; the first refusal.
    int send(const Bytes& stream, uint32_t base, uint8_t command = 0, size_t first = 0,
             size_t chunk = vorn::dload::kMaxWriteChunk)
    {
        for (size_t at = 0, n = first ? first : chunk; at < stream.size(); at += n, n = chunk) {
            n = std::min(n, stream.size() - at);
            Bytes payload = vorn::dload::cmd_write(base + uint32_t(at), stream.data() + at, uint16_t(n));
            if (command)
                payload[0] = command;
            if (int r = answer(payload))
                return r;
        }
        return 0;
    }
    std::vector<std::vector<uint8_t>> pieces_;
};

TEST_F(Container, ARawImageAndAPackageReachTheirPlaces)
{
    const Bytes raw = pattern(kRawSize, 1), package = pattern(kPackageSize, 2);
    const Bytes stream = container(
        {{WPX_BIN_TYPE_BML, kRawPosition, kRawAddr, raw}, {WPX_BIN_TYPE_SFS, kPackagePosition, 0, package}}, 2);
    struct Case {
        const char* what;
        uint32_t base;
        uint8_t command;
    };
    const Case cases[] = {{"CMD_USB_WRITE_CSC", WPX_START_ADDR, CMD_USB_WRITE_CSC},
                          {"CMD_USB_WRITE at an odd address", WPX_START_ADDR | 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pieces_.clear();
        ASSERT_EQ(send(stream, c.base, c.command), 0);
        EXPECT_EQ(FakeFlash::the().bytes(kRawAddr, kRawSize), raw);
        ASSERT_EQ(pieces_.size(), 2u) << "a 5,000-byte package in two pieces";
        EXPECT_EQ(pieces_[0].size(), 4096u);
        EXPECT_EQ(pieces_[1].size(), 904u);
        Bytes handed = pieces_[0];
        handed.insert(handed.end(), pieces_[1].begin(), pieces_[1].end());
        EXPECT_EQ(handed, package);
    }
}

TEST_F(Container, AFirstPacketShorterThanTheHeaderIsAnswered0xFF)
{
    const Bytes stream = container({{WPX_BIN_TYPE_BML, kRawPosition, kRawAddr, pattern(kRawSize, 3)}}, 1, 0x1000);
    EXPECT_EQ(answer(vorn::dload::cmd_write(WPX_START_ADDR | 1, stream.data(), 0x800)), 0xFF);
}

// Refused, not counted and acknowledged: a header the parser cannot keep, a piece of a
// partition it does not write, and a package piece past the package's size.
TEST_F(Container, WhatTheParserCannotWriteIsRefused)
{
    const Bytes five = container({}, 5, WPX_HEADER_SIZE + 5 * WPX_PARTITION_INFO_SIZE);
    EXPECT_EQ(send(five, WPX_START_ADDR | 1), NAK_INVALID_CONTENT) << "more than 4 partitions";
    Bytes short_header = container({}, 2, WPX_HEADER_SIZE);
    short_header.resize(0x1000);
    EXPECT_EQ(send(short_header, WPX_START_ADDR | 1), NAK_INVALID_CONTENT) << "descriptions past the header";
    const Bytes stl = container({{WPX_BIN_TYPE_STL, kRawPosition, kRawAddr, pattern(0x800, 4)}}, 1);
    Bytes gap = container({{WPX_BIN_TYPE_BML, kRawPosition, kRawAddr, pattern(0x800, 4)}}, 1, 0x1000);
    EXPECT_EQ(send(gap, WPX_START_ADDR | 1), NAK_INVALID_CONTENT) << "a piece between header and partition";
    EXPECT_EQ(send(stl, WPX_START_ADDR | 1), NAK_INVALID_CONTENT) << "a sector-layer image";

    const Bytes package = container({{WPX_BIN_TYPE_SFS, 0x1000, 0, pattern(0x1000, 5)}}, 1, 0x1000);
    ASSERT_EQ(send(package, WPX_START_ADDR | 1), 0);
    EXPECT_EQ(answer(vorn::dload::cmd_write((WPX_START_ADDR | 1) + 0x1000, package.data() + 0x1000, 0x1000)),
              NAK_INVALID_CONTENT)
        << "the same package bytes sent twice";
    EXPECT_EQ(pieces_.size(), 1u);
}

// Descriptions whose pieces cannot be told apart are refused before anything is written:
// partitions overlapping, off the 4 KB grid, inside the header area or running past the
// stream; none announced; and an image the flash has no room for at its address.
TEST_F(Container, PartitionsThatCannotBeToldApartAreRefusedBeforeAnyWrite)
{
    const Bytes raw = pattern(kRawSize, 6), second = pattern(0x800, 7);
    const uint32_t kOtherAddr = 0x03600000;
    Bytes past = container({{WPX_BIN_TYPE_BML, kRawPosition, kRawAddr, raw}}, 1);
    le32_put(&past[4], uint32_t(past.size() - 1));
    struct Case {
        const char* what;
        Bytes stream;
        int refusal;
    };
    const Case cases[] = {
        {"overlapping partitions",
         container({{WPX_BIN_TYPE_BML, kRawPosition, kRawAddr, raw}, {WPX_BIN_TYPE_BML, 0x4000, kOtherAddr, second}},
                   2),
         NAK_INVALID_CONTENT},
        {"a partition inside the padding of another",
         container({{WPX_BIN_TYPE_BML, kRawPosition, kRawAddr, raw}, {WPX_BIN_TYPE_BML, 0x4800, kOtherAddr, second}},
                   2),
         NAK_INVALID_CONTENT},
        {"off the 4 KB grid", container({{WPX_BIN_TYPE_BML, 0x3800, kRawAddr, raw}}, 1), NAK_INVALID_CONTENT},
        {"inside the header area", container({{WPX_BIN_TYPE_BML, 0x2000, kRawAddr, raw}}, 1, 0x2400),
         NAK_INVALID_CONTENT},
        {"data past the stream's size", past, NAK_INVALID_CONTENT},
        {"no partition announced", container({{WPX_BIN_TYPE_BML, kRawPosition, kRawAddr, raw}}, 0),
         NAK_INVALID_CONTENT},
        {"an address past the flash", container({{WPX_BIN_TYPE_BML, kRawPosition, 0x7FFF0000, raw}}, 1),
         NAK_INVALID_ADDR},
    };
    const Bytes before = FakeFlash::the().bytes(kRawAddr, kRawSize);
    const Bytes other = FakeFlash::the().bytes(kOtherAddr, 0x800);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(send(c.stream, WPX_START_ADDR | 1), c.refusal);
        EXPECT_EQ(FakeFlash::the().bytes(kRawAddr, kRawSize), before);
        EXPECT_EQ(FakeFlash::the().bytes(kOtherAddr, 0x800), other);
    }
}

// Packets off the 4 KB grid: a piece ends where the header area, a partition's data or its
// padding ends, so the partition after it loses nothing.
TEST_F(Container, PacketsOffTheGridLoseNothingAtAPartitionsBorder)
{
    const Bytes raw = pattern(kRawSize, 8), package = pattern(kPackageSize, 9);
    const Bytes stream = container(
        {{WPX_BIN_TYPE_BML, kRawPosition, kRawAddr, raw}, {WPX_BIN_TYPE_SFS, kPackagePosition, 0, package}}, 2);
    ASSERT_EQ(send(stream, WPX_START_ADDR | 1, 0, kRawPosition + 0x400, 0x1000), 0);
    EXPECT_EQ(FakeFlash::the().bytes(kRawAddr, kRawSize), raw);
    Bytes handed;
    for (const auto& piece : pieces_)
        handed.insert(handed.end(), piece.begin(), piece.end());
    EXPECT_EQ(handed, package);
}

// A header at stream offset 0 starts a container afresh, whatever address carried it: the
// descriptions of the container before never route its pieces.
TEST_F(Container, AHeaderAtOffsetZeroForgetsTheContainerBefore)
{
    const uint32_t kOtherAddr = 0x03600000;
    const Bytes first = pattern(kRawSize, 10), second = pattern(kRawSize, 11);
    ASSERT_EQ(send(container({{WPX_BIN_TYPE_BML, kRawPosition, kRawAddr, first}}, 1), WPX_START_ADDR | 1), 0);
    ASSERT_EQ(send(container({{WPX_BIN_TYPE_BML, kRawPosition, kOtherAddr, second}}, 1), 1), 0);
    EXPECT_EQ(FakeFlash::the().bytes(kRawAddr, kRawSize), first);
    EXPECT_EQ(FakeFlash::the().bytes(kOtherAddr, kRawSize), second);
}

}  // namespace
