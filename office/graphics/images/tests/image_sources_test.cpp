// Byte sources and sinks: memory, file, zlib and gzip sources; memory and file sinks.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "ebase/tq_gzio.h"
#include "images/gzip_loader.h"
#include "images/image_loader.h"
#include "images/image_saver.h"
#include "images/zip_loader.h"
#include "images_fixture.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

using images_testing::ImagesTest;

class ImageSources : public ImagesTest {};

std::vector<uint8_t> Sequence(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    return v;
}

std::vector<uint8_t> Deflated(const std::vector<uint8_t>& plain)
{
    uLongf length = compressBound(plain.size());
    std::vector<uint8_t> packed(length);
    EXPECT_EQ(compress(packed.data(), &length, plain.data(), plain.size()), Z_OK);
    packed.resize(length);
    return packed;
}

TEST_F(ImageSources, MemorySourceDeliversItsLastByteAndEndsPastIt)
{
    const uint8_t data[3] = {10, 20, 30};
    CMemoryLoader source;
    ASSERT_EQ(source.InitLoader(data, 0, 3), 1);
    EXPECT_EQ(source.getChar(), 10);
    EXPECT_EQ(source.getChar(), 20);
    EXPECT_EQ(source.endFlag, 0);
    EXPECT_EQ(source.getChar(), 30);  // the last byte is data, not the end
    EXPECT_EQ(source.endFlag, 1);
    EXPECT_EQ(source.getChar(), -1);
    source.seek(2, 0);
    uint8_t byte = 0;
    EXPECT_EQ(source.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 30);
    EXPECT_EQ(source.Read(&byte, 1), 0);
}

TEST_F(ImageSources, MemorySeekRows)
{
    const std::vector<uint8_t> data = Sequence(10);
    struct Row {
        int start;
        int offset;
        int origin;
        int position;
        int ended;
    } rows[] = {
        {4, 3, 0, 3, 0},  {4, -9, 0, 0, 0}, {4, 99, 0, 10, 1}, {4, 2, 1, 6, 0},
        {4, -9, 1, 0, 0}, {4, -1, 2, 9, 0}, {4, 5, 2, 10, 1},
    };
    for (const Row& r : rows) {
        CMemoryLoader source;
        source.InitLoader(data.data(), 0, 10);
        source.seek(r.start, 0);
        EXPECT_EQ(source.seek(r.offset, r.origin), r.position) << r.offset << " from " << r.origin;
        EXPECT_EQ(source.getPos(), r.position);
        EXPECT_EQ(source.endFlag, r.ended);
    }
    CMemoryLoader source;
    source.InitLoader(data.data(), 0, 10);
    source.seek(4, 0);
    EXPECT_EQ(source.seek(1, 3), 0);  // an unknown origin does nothing
    EXPECT_EQ(source.getPos(), 4);
}

TEST_F(ImageSources, ShortAndIntReadsNearTheEndNeverReadPastIt)
{
    // A heap copy of exactly three bytes: the sanitizer sees any read past it.
    std::vector<uint8_t> data = {0x12, 0x34, 0x56};
    CMemoryLoader source;
    source.InitLoader(data.data(), 0, 3);
    source.seek(1, 0);
    EXPECT_EQ(source.readInt(), 0x5634);  // missing bytes read as zero
    EXPECT_EQ(source.endFlag, 1);
    source.seek(0, 0);
    source.littleEndian = 0;
    EXPECT_EQ(source.readShort(), 0x1234);
    source.seek(2, 0);
    EXPECT_EQ(source.CheckByte(data.data(), 2), 0);
    EXPECT_EQ(source.CheckByte(data.data() + 2, 1), 1);
    EXPECT_EQ(source.getPos(), 2);
}

TEST_F(ImageSources, InitialisationFailuresSetTheErrorWord)
{
    CMemoryLoader memory;
    EXPECT_EQ(memory.InitLoader(nullptr, 0, 5), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
    CFileLoader file;
    EXPECT_EQ(file.InitLoader(nullptr, 0, 5), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
}

TEST_F(ImageSources, FileSourceReadsChecksAndSeeksInTheFile)
{
    const std::vector<uint8_t> data = Sequence(300);
    std::string path = Scratch("bytes.bin");
    WriteBytes(path, data);
    TqFILE* file = TqFileOpen(path.c_str(), "rb", 0);
    ASSERT_NE(file, nullptr);
    {
        CFileLoader source;
        ASSERT_EQ(source.InitLoader(file, 100, 200), 1);
        EXPECT_EQ(source.getPos(), 100);
        EXPECT_EQ(source.CheckByte(data.data() + 100, 80), 1);
        EXPECT_EQ(source.CheckByte(data.data() + 101, 80), 0);
        EXPECT_EQ(source.getPos(), 100);
        EXPECT_EQ(source.getChar(), data[100]);
        source.SetStartOffset(199);
        EXPECT_EQ(source.getChar(), data[299]);
        EXPECT_EQ(source.getChar(), -1);
        EXPECT_EQ(source.endFlag, 1);
    }
    TqFileClose(file);
}

TEST_F(ImageSources, ZipMemorySourceReadsAcrossWindows)
{
    // Twice the window: one read asked for all of it gets all of it.
    const std::vector<uint8_t> plain = Sequence(0x80000 * 2 + 12345);
    const std::vector<uint8_t> packed = Deflated(plain);
    CZipMemoryLoader source;
    ASSERT_EQ(source.InitLoader(packed.data(), 0, static_cast<int32_t>(packed.size()), false), 1);
    std::vector<uint8_t> out(plain.size() + 10);
    EXPECT_EQ(source.Read(out.data(), static_cast<int>(out.size())), static_cast<int>(plain.size()));
    out.resize(plain.size());
    EXPECT_EQ(out, plain);
    EXPECT_EQ(source.endFlag, 1);
    EXPECT_EQ(source.CheckByte(plain.data(), 1), 0);
}

TEST_F(ImageSources, ZipWindowSeeksStayInsideWhatWasInflated)
{
    const std::vector<uint8_t> plain = Sequence(5000);
    const std::vector<uint8_t> packed = Deflated(plain);
    CZipMemoryLoader source;
    ASSERT_EQ(source.InitLoader(packed.data(), 0, static_cast<int32_t>(packed.size()), true), 1);
    uint8_t head[10];
    ASSERT_EQ(source.Read(head, 10), 10);
    EXPECT_EQ(source.seek(-4, 1), 6);
    EXPECT_EQ(source.getChar(), plain[6]);
    // Past the filled part the position stays; a read then copies nothing from outside.
    EXPECT_EQ(source.seek(9000, 0), 7);
    EXPECT_EQ(source.getChar(), plain[7]);
}

TEST_F(ImageSources, ZipDamagedDataDeliversWhatCameBefore)
{
    const std::vector<uint8_t> plain = Sequence(3000);
    std::vector<uint8_t> packed = Deflated(plain);
    packed.resize(packed.size() / 2);  // cut
    CZipMemoryLoader source;
    ASSERT_EQ(source.InitLoader(packed.data(), 0, static_cast<int32_t>(packed.size()), false), 1);
    std::vector<uint8_t> out(plain.size());
    int got = source.Read(out.data(), static_cast<int>(out.size()));
    EXPECT_LT(got, static_cast<int>(plain.size()));
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + got, plain.begin()));
    EXPECT_EQ(source.endFlag, 1);
}

TEST_F(ImageSources, ExtractInflatesEverythingAndRefusesBombsPastThePool)
{
    const std::vector<uint8_t> plain = Sequence(200000);
    const std::vector<uint8_t> packed = Deflated(plain);
    CZipMemoryLoader source;
    ASSERT_EQ(source.InitLoader(packed.data(), 0, static_cast<int32_t>(packed.size()), false), 1);
    uint8_t* out = nullptr;
    ASSERT_EQ(source.Extract(&out), static_cast<int32_t>(plain.size()));
    EXPECT_EQ(std::memcmp(out, plain.data(), plain.size()), 0);
    TqFree(out);

    // Zeros inflating to twice the pool: the growth stops at the pool and nothing is handed
    // out, whatever the compressed length predicts.
    const long before = rt::HeapPoolBlocksInUse();
    std::vector<uint8_t> zeros(static_cast<size_t>(GetAvailableMemorySize()) * 2);
    const std::vector<uint8_t> bomb = Deflated(zeros);
    zeros = {};
    CZipMemoryLoader bombSource;
    ASSERT_EQ(bombSource.InitLoader(bomb.data(), 0, static_cast<int32_t>(bomb.size()), false), 1);
    out = nullptr;
    EXPECT_EQ(bombSource.Extract(&out), 0);
    EXPECT_EQ(out, nullptr);
    bombSource.Clear();
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

TEST_F(ImageSources, SaveBinaryWritesTheInflatedBytes)
{
    const std::vector<uint8_t> plain = Sequence(100000);
    const std::vector<uint8_t> packed = Deflated(plain);
    CZipMemoryLoader source;
    ASSERT_EQ(source.InitLoader(packed.data(), 0, static_cast<int32_t>(packed.size()), false), 1);
    std::string path = Scratch("inflated.bin");
    ASSERT_EQ(source.SaveBinary(path.c_str()), 1);
    std::vector<uint8_t> written(plain.size() + 1);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    written.resize(std::fread(written.data(), 1, written.size(), f));
    std::fclose(f);
    EXPECT_EQ(written, plain);
    // A write that fails is reported, not taken for success.
    porting::FailFileCall(porting::FileCall::Write, 1);
    EXPECT_EQ(source.SaveBinary(Scratch("cut.bin").c_str()), 0);
    porting::FailFileCall(porting::FileCall::Write, 0);
}

TEST_F(ImageSources, ZipFileSourceTakesNoMoreThanTheFileHolds)
{
    const std::vector<uint8_t> plain = Sequence(7000);
    std::vector<uint8_t> packed = Deflated(plain);
    std::vector<uint8_t> file(16, 0xAA);
    file.insert(file.end(), packed.begin(), packed.end());
    std::string path = Scratch("packed.bin");
    WriteBytes(path, file);
    TqFILE* handle = TqFileOpen(path.c_str(), "rb", 0);
    ASSERT_NE(handle, nullptr);
    const long before = rt::HeapPoolBlocksInUse();
    {
        // A stated length of 2 GiB: the input buffer holds what the file has.
        CZipFileLoader source;
        ASSERT_EQ(source.InitLoader(handle, 16, 0x7FFFFFFF), 1);
        std::vector<uint8_t> out(plain.size());
        ASSERT_EQ(source.Read(out.data(), 100), 100);
        EXPECT_EQ(source.seek(-10, 1), 90);
        EXPECT_EQ(source.seek(5, 1), 90);  // forward moves refused
        EXPECT_EQ(source.Read(out.data() + 90, static_cast<int>(out.size()) - 90), static_cast<int>(plain.size()) - 90);
        EXPECT_EQ(out, plain);
        source.Reset();
        EXPECT_EQ(source.getChar(), plain[0]);
    }
    {
        CZipFileLoader source;
        ASSERT_EQ(source.InitLoaderForInfo(handle, 16, static_cast<int32_t>(packed.size())), 1);
        uint8_t head[108];
        EXPECT_EQ(source.Read(head, 108), 108);
        EXPECT_EQ(std::memcmp(head, plain.data(), 108), 0);
    }
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    TqFileClose(handle);
}

TEST_F(ImageSources, MemorySaverGrowsByTheRule)
{
    CMemorySaver sink;
    ASSERT_EQ(sink.InitSaver(100, 0), 1);
    EXPECT_EQ(sink.Capacity(), 4096);
    EXPECT_EQ(sink.InitSaver(100, 0), 0);  // a buffer is held already
    const std::vector<uint8_t> data = Sequence(70000);
    std::vector<int32_t> capacities;
    for (size_t done = 0; done < data.size(); done += 1000) {
        size_t n = std::min<size_t>(1000, data.size() - done);
        ASSERT_EQ(sink.Write(data.data() + done, static_cast<int>(n)), static_cast<int>(n));
        if (capacities.empty() || capacities.back() != sink.Capacity()) {
            capacities.push_back(sink.Capacity());
        }
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{4096, 8192, 16384, 32768, 65536, 131072}));
    // One write far larger than a growth step grows until it fits.
    std::vector<uint8_t> large = Sequence(300000);
    ASSERT_EQ(sink.Write(large.data(), static_cast<int>(large.size())), static_cast<int>(large.size()));
    EXPECT_EQ(sink.getSize(), 370000);
    int32_t length = 0;
    uint8_t* block = sink.GetCompactMemory(&length);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(length, 370000);
    EXPECT_EQ(std::memcmp(block, data.data(), data.size()), 0);
    EXPECT_EQ(std::memcmp(block + data.size(), large.data(), large.size()), 0);
    TqFree(block);
    EXPECT_EQ(sink.GetCompactMemory(&length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST_F(ImageSources, FileSaverCountsFromItsStart)
{
    std::string path = Scratch("sink.bin");
    TqFILE* file = TqFileOpen(path.c_str(), "wb+", 0);
    ASSERT_NE(file, nullptr);
    {
        CFileSaver sink;
        ASSERT_EQ(sink.InitSaver(file, 8), 1);
        EXPECT_EQ(sink.getPos(), 0);
        EXPECT_EQ(sink.Write("abcdef", 6), 6);
        EXPECT_EQ(sink.getPos(), 6);
        EXPECT_EQ(sink.seek(2, 0), 2);
        EXPECT_EQ(sink.Write("XY", 2), 2);
    }
    TqFileClose(file);
    std::vector<uint8_t> bytes = FileBytes(path);
    ASSERT_EQ(bytes.size(), 14u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.end()), "abXYef");
    CFileSaver none;
    EXPECT_EQ(none.InitSaver(nullptr, 0), 0);
}

TEST_F(ImageSources, MemorySaverRefusedGrowthWritesNothing)
{
    CMemorySaver sink;
    ASSERT_EQ(sink.InitSaver(4096, 0), 1);
    // More than the whole pool: the growth is refused and nothing is copied.
    std::vector<uint8_t> data(static_cast<size_t>(GetAvailableMemorySize()) + 1);
    EXPECT_EQ(sink.Write(data.data(), static_cast<int>(data.size())), 0);
    EXPECT_EQ(sink.getSize(), 0);
    EXPECT_EQ(sink.Capacity(), 4096);
}

TEST_F(ImageSources, GzipSourceReadsMembersAndPassesOtherDataThrough)
{
    // Members made by Python's gzip module are the outside judge.
    std::vector<uint8_t> packed = Bytes("gzip_wmf.bin");
    CGZipLoader source;
    ASSERT_EQ(source.InitLoader(packed.data(), 0, static_cast<int32_t>(packed.size())), 1);
    EXPECT_EQ(source.GetLoaderType(), 7);
    EXPECT_EQ(source.readShort(), 1);
    EXPECT_EQ(source.readShort(), 9);
    EXPECT_EQ(source.readShort(), 0x300);
    EXPECT_EQ(source.readInt(), 1234);
    EXPECT_EQ(source.getPos(), 10);

    // Two members read as their concatenation.
    std::vector<uint8_t> two = Bytes("gzip_wmf.bin");
    std::vector<uint8_t> second = Bytes("gzip_wmf_zero.bin");
    two.insert(two.end(), second.begin(), second.end());
    CGZipLoader both;
    ASSERT_EQ(both.InitLoader(two.data(), 0, static_cast<int32_t>(two.size())), 1);
    std::vector<uint8_t> all(1000);
    EXPECT_EQ(both.Read(all.data(), 1000), 2 * 218);
    EXPECT_EQ(all[6], 0xD2);  // 1234's low byte in the first
    EXPECT_EQ(all[218 + 6], 0);

    std::vector<uint8_t> plain = {'n', 'o', 't', ' ', 'g', 'z'};
    CGZipLoader passThrough;
    ASSERT_EQ(passThrough.InitLoader(plain.data(), 0, static_cast<int32_t>(plain.size())), 1);
    uint8_t out[8] = {};
    EXPECT_EQ(passThrough.Read(out, 8), 6);
    EXPECT_EQ(std::memcmp(out, plain.data(), 6), 0);
    EXPECT_EQ(passThrough.getChar(), -1);

    CGZipLoader none;
    EXPECT_EQ(none.InitLoader(static_cast<uint8_t*>(nullptr), 0, 5), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
}

TEST_F(ImageSources, GzipSourceOverAnOpenFileLeavesTheFileOpen)
{
    std::vector<uint8_t> file(5, 0x55);
    std::vector<uint8_t> packed = Bytes("gzip_wmf.bin");
    file.insert(file.end(), packed.begin(), packed.end());
    std::string path = Scratch("gz.bin");
    WriteBytes(path, file);
    TqFILE* handle = TqFileOpen(path.c_str(), "rb", 0);
    ASSERT_NE(handle, nullptr);
    {
        CGZipLoader source;
        ASSERT_EQ(source.InitLoader(handle, 5, static_cast<int32_t>(packed.size())), 1);
        EXPECT_EQ(source.readShort(), 1);
    }
    EXPECT_EQ(TqFileSeek(handle, 0, 0), 0);  // still open
    TqFileClose(handle);
}

}  // namespace
