// The byte streams: typed little-endian operators, text helpers, the memory stream's
// bounds and growth, and the file stream over the engine's file layer.
#include <cmath>
#include <cstring>
#include <limits>

#include "model/kdw_stream.h"
#include "model_fixture.h"
#include "porting/host_seams.h"

namespace {

using model_testing::ModelTest;
using model_testing::ReadFile;

class KDWStreams : public ModelTest {};

std::string Written(KDWMemStream& s) { return std::string(s.GetDataBuf(), s.HighWaterMark()); }

TEST_F(KDWStreams, IntegersAreLittleEndianAndSignednessIsTheReadersChoice)
{
    KDWMemStream s(nullptr, 16);
    s << int16_t{-2} << uint32_t{0x01020304} << int8_t{-1};
    EXPECT_EQ(Written(s), std::string("\xFE\xFF\x04\x03\x02\x01\xFF", 7));
    s.Seek(0);
    int16_t signedValue = 0;
    s >> signedValue;
    s.Seek(0);
    uint16_t unsignedValue = 0;
    s >> unsignedValue;
    EXPECT_EQ(signedValue, -2);
    EXPECT_EQ(unsignedValue, 65534);
}

TEST_F(KDWStreams, FloatingValuesRoundTripBitForBit)
{
    const double doubles[] = {2.5, -0.0, std::numeric_limits<double>::denorm_min(), 1e300, std::nan("7")};
    const float floats[] = {1.5f, -3.25e-20f, std::numeric_limits<float>::infinity()};
    KDWMemStream s(nullptr, 8);
    for (double d : doubles) {
        s << d;
    }
    for (float f : floats) {
        s << f;
    }
    s.Seek(0);
    for (double d : doubles) {
        double back = 0;
        s >> back;
        EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0) << d;
    }
    for (float f : floats) {
        float back = 0;
        s >> back;
        EXPECT_EQ(std::memcmp(&back, &f, sizeof f), 0) << f;
    }
    // The low-order word comes first.
    KDWMemStream one(nullptr, 8);
    one << 1.0;
    EXPECT_EQ(Written(one), std::string("\0\0\0\0\0\0\xF0\x3F", 8));
}

TEST_F(KDWStreams, ReadsStopAtTheEndWhereverTheStreamWasSought)
{
    char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    KDWMemStream s(bytes, 8);
    char out[16] = {};
    s.Seek(5);
    EXPECT_EQ(s.Read(out, 10), 3);
    EXPECT_EQ(s.Tell(), 8u);
    // Past the end: nothing, and a typed read yields 0 rather than stale bytes.
    s.Seek(100);
    EXPECT_EQ(s.Read(out, 4), 0);
    uint32_t v = 77;
    s >> v;
    EXPECT_EQ(v, 0u);
    uint16_t units[4] = {};
    s.Seek(7);
    EXPECT_EQ(s.Read(units, 4), 0) << "half a unit is not a unit";
    s.Seek(4);
    EXPECT_EQ(s.Read(units, 4), 4);
    EXPECT_EQ(units[0], 0x0605);
    EXPECT_EQ(units[1], 0x0807);
}

TEST_F(KDWStreams, WritesGrowTheBufferToCoverThemWhereverThePositionStands)
{
    KDWMemStream s(nullptr, 8);
    s.Seek(4);
    char ten[10] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
    EXPECT_EQ(s.Write(ten, 10), 10);
    EXPECT_EQ(s.size(), 32776u);
    EXPECT_EQ(s.HighWaterMark(), 14u);

    // A write far past the end grows to at least position + n, the gap zeroed.
    KDWMemStream far(nullptr, 8);
    far.Seek(100000);
    EXPECT_EQ(far.Write(ten, 10), 10);
    EXPECT_GE(far.size(), 100010u);
    EXPECT_EQ(far.HighWaterMark(), 100010u);
    EXPECT_EQ(std::memcmp(far.GetDataBuf() + 100000, ten, 10), 0);
    EXPECT_EQ(far.GetDataBuf()[50000], 0);
    EXPECT_FALSE(far.Failed());

    // A stream over the caller's buffer never grows it: the write is refused and noted.
    char fixed[4] = {};
    KDWMemStream lent(fixed, 4);
    EXPECT_EQ(lent.Write(ten, 10), 0);
    EXPECT_TRUE(lent.Failed());

    // A cleared stream holds nothing: written to a file, it gives an empty one.
    s.Clear();
    EXPECT_EQ(s.Tell(), 0u);
    EXPECT_EQ(s.HighWaterMark(), 0u);
    std::string path = Scratch("cleared.bin");
    EXPECT_EQ(s.Write(BString(path.c_str())), 0);
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(KDWStreams, TextHelpers)
{
    KDWMemStream s(nullptr, 8);
    BString abc("abc");
    EXPECT_EQ(s.Write(abc, 5), 10);
    EXPECT_EQ(Written(s), std::string("a\0b\0c\0\0\0\0\0", 10));
    EXPECT_EQ(s.Write(abc, 0), 0);

    s.Seek(0);
    BString back("kept");
    EXPECT_EQ(s.Read(back, 0), 0);
    EXPECT_EQ(back, "kept");
    EXPECT_EQ(s.Read(back, 3), 6);
    EXPECT_EQ(back, "abc");

    KDWMemStream counted(nullptr, 8);
    counted << uint32_t{2} << uint16_t{'h'} << uint16_t{'i'} << uint32_t{3};
    counted.Write("xyz", 3);
    counted << uint32_t{0};
    counted.Seek(0);
    BString wide;
    BString narrow;
    BString untouched("same");
    counted.Read16BitString(wide).Read8BitString(narrow).Read16BitString(untouched);
    EXPECT_EQ(wide, "hi");
    EXPECT_EQ(narrow, "xyz");
    EXPECT_EQ(untouched, "same");

    // A count beyond the stream's bytes takes what is there, not what the count asks.
    char forged[6] = {'\xff', '\xff', '\xff', '\x7f', 'o', 0};
    KDWMemStream huge(forged, 6);
    BString got;
    huge.Read16BitString(got);
    EXPECT_EQ(got, "o");
}

TEST_F(KDWStreams, Headers)
{
    char bytes[4] = {0x05, 0x00, 0x00, 0x51};
    KDWMemStream s(bytes, 4);
    uint8_t kind = 0;
    uint32_t length = 0;
    s.ReadCommonHeader(kind, length);
    EXPECT_EQ(kind, 0x51);
    EXPECT_EQ(length, 5u);

    KDWMemStream h(nullptr, 16);
    h << _StreamHeader{2, 1, 7, 0x01020304, 9};
    EXPECT_EQ(Written(h), std::string("\x02\x01\x07\0\0\0\x04\x03\x02\x01\x09\0\0\0", 14));
    h.Seek(0);
    _StreamHeader back;
    h >> back;
    EXPECT_EQ(back.index, 7u);
    EXPECT_EQ(back.storedSize, 0x01020304u);
}

TEST_F(KDWStreams, FileStreamReadsWritesAndKeepsTheFileOnRemove)
{
    std::string path = Scratch("stream.bin");
    KDWFileStream out(BString(path.c_str()), 0);
    ASSERT_EQ(out.open("wb+", -1), 1);
    out << uint32_t{0xA1B2C3D4} << int16_t{-2};
    EXPECT_EQ(out.size(), 6u);
    EXPECT_EQ(out.Tell(), 6u) << "size() puts the position back";
    out.close();
    EXPECT_EQ(ReadFile(path), std::string("\xD4\xC3\xB2\xA1\xFE\xFF", 6));

    KDWFileStream in(BString(path.c_str()), 0);
    ASSERT_EQ(in.open("rb", 0), 1);
    EXPECT_EQ(in.Seek(4), 4u);
    int16_t v = 0;
    in >> v;
    EXPECT_EQ(v, -2);
    EXPECT_EQ(in.remove(), 0);
    EXPECT_EQ(ReadFile(path).size(), 6u);

    KDWFileStream missing(BString(Scratch("no/such/file").c_str()), 0);
    EXPECT_EQ(missing.open("rb", 0), 0);
}

TEST_F(KDWStreams, AFailedFileWriteMarksTheStream)
{
    std::string path = Scratch("short.bin");
    KDWFileStream out(BString(path.c_str()), 0);
    ASSERT_EQ(out.open("wb+", -1), 1);
    out << uint32_t{1};
    EXPECT_FALSE(out.Failed());
    porting::FailFileCall(porting::FileCall::Write, 1);
    out << uint32_t{2};
    EXPECT_TRUE(out.Failed());
    out.close();
}

TEST_F(KDWStreams, NandStreamReadsTheRawAreaAndWritesNothing)
{
    const uint8_t area[6] = {1, 0, 2, 0, 0, 0};
    TqSetNandArea(area, sizeof area);
    KDWNandStream s(6);
    uint16_t a = 0;
    uint16_t b = 0;
    s >> a >> b;
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(s.Tell(), 4u);
    EXPECT_EQ(s.Write("x", 1), 0);
    EXPECT_EQ(s.size(), 6u);
    TqSetNandArea(nullptr, 0);
}

}  // namespace
