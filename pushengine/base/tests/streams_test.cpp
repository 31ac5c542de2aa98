#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <type_traits>

#include "wire_bytes.h"
#include "yx/base/allocator.h"
#include "yx/base/base64.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/dynamic_byte_buffer.h"
#include "yx/testing/failing_allocator.h"

namespace {

using yx::test::Bytes;
using yx::test::toHex;

const unsigned char* bytesOf(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

// The integer read of T's width.
template <typename T>
YxResult readNumber(YxInputStream& from, T* value)
{
    if constexpr (sizeof *value == 2)
        return from.readShort(value);
    else if constexpr (sizeof *value == 4)
        return from.readInt(value);
    else
        return from.readLong(value);
}

TEST(Streams, IntegersAreBigEndian)
{
    YxDynamicBufferOutputStream out;
    out.writeInt(int32_t{258});
    out.writeShort(int16_t{-2});
    out.writeLong(int64_t{1});
    out.writeBool(true);
    out.writeString(u"AB");
    out.writeString("cd");
    EXPECT_EQ(toHex(Bytes(out.getBuffer(), out.getBuffer() + out.getLength())),
              "00 00 01 02 FF FE 00 00 00 00 00 00 00 01 01 41 00 42 00 63 64");
    const unsigned char in[] = {0, 0, 1, 0};
    YxMemoryBufferInputStream stream(in, 4);
    EXPECT_EQ(stream.readInt(), 256);
}

// Each width and signedness read from its big-endian bytes: the most significant byte first,
// a high bit anywhere kept in its place, the sign taken from the first byte only.
TEST(Streams, EveryWidthReadsItsBigEndianBytes)
{
    struct Case {
        const char* hex;
        uint64_t asUnsigned;
        int64_t asSigned;
    };
    const Case cases[] = {
        {"01 02", 0x0102, 0x0102},
        {"FF FE", 0xFFFE, -2},
        {"80 7F", 0x807F, -32641},
        {"01 02 03 04", 0x01020304, 0x01020304},
        {"FF FF FE FE", 0xFFFFFEFE, -258},
        {"7F 80 00 81", 0x7F800081, 0x7F800081},
        {"01 02 03 04 05 06 07 08", 0x0102030405060708, 0x0102030405060708},
        {"80 00 00 00 00 00 00 00", 0x8000000000000000, INT64_MIN},
        {"00 00 00 00 00 00 00 FF", 0xFF, 0xFF},
        {"FE DC BA 98 76 54 32 10", 0xFEDCBA9876543210, static_cast<int64_t>(0xFEDCBA9876543210)},
    };
    for (const Case& c : cases) {
        const Bytes bytes = yx::test::fromHex(c.hex);
        const auto n = static_cast<uint32_t>(bytes.size());
        // Both readings of a width, unsigned and signed, each from a stream of its own.
        const auto readBoth = [&](auto unsignedValue, auto signedValue) {
            YxMemoryBufferInputStream in(bytes.data(), n), inSigned(bytes.data(), n);
            EXPECT_EQ(readNumber(in, &unsignedValue), yx::kOk) << c.hex;
            EXPECT_EQ(readNumber(inSigned, &signedValue), yx::kOk) << c.hex;
            return std::pair<uint64_t, int64_t>(unsignedValue, signedValue);
        };
        const auto [u, v] = n == 2   ? readBoth(uint16_t{0}, int16_t{0})
                            : n == 4 ? readBoth(uint32_t{0}, int32_t{0})
                                     : readBoth(uint64_t{0}, int64_t{0});
        EXPECT_EQ(u, c.asUnsigned) << c.hex;
        EXPECT_EQ(v, c.asSigned) << c.hex;
    }
}

// Every width and signedness: cut at every byte, directly and through a limit, the read is
// "Not enough data", leaves the value as it was and has taken the bytes there were; whole, at
// every start of an unaligned buffer, it gives the number the writer's bytes stand for.
TEST(Streams, IntegerReadsCutAtEveryByteOrUnalignedAtEveryStart)
{
    const unsigned char bytes[] = {0x81, 0x12, 0xA3, 0x34, 0xC5, 0x56, 0xE7, 0x78,
                                   0x09, 0x9A, 0x2B, 0xBC, 0x4D, 0xDE, 0x6F, 0xF0};
    const auto probe = [&](auto untouched) {
        using T = decltype(untouched);
        const uint32_t width = sizeof(T);
        for (uint32_t have = 0; have < width; ++have) {
            SCOPED_TRACE(testing::Message() << width << " bytes wanted, " << have << " there");
            T value = untouched;
            YxMemoryBufferInputStream direct(bytes, have);
            EXPECT_EQ(readNumber(direct, &value), yx::kNotEnoughData);
            EXPECT_EQ(value, untouched);
            EXPECT_EQ(direct.getPosition(), have);
            YxMemoryBufferInputStream source(bytes, width);
            YxLimitingInputStream limited(&source, have);
            EXPECT_EQ(readNumber(limited, &value), yx::kNotEnoughData);
            EXPECT_EQ(value, untouched);
        }
        for (uint32_t start = 0; start + width <= sizeof bytes; ++start) {
            SCOPED_TRACE(testing::Message() << width << " bytes from " << start);
            uint64_t expected = 0;
            for (uint32_t k = 0; k < width; ++k)
                expected = expected << 8 | bytes[start + k];
            YxMemoryBufferInputStream in(bytes + start, width);
            T value = untouched;
            ASSERT_EQ(readNumber(in, &value), yx::kOk);
            EXPECT_EQ(static_cast<std::make_unsigned_t<T>>(value), expected);
            EXPECT_EQ(in.getPosition(), width);
        }
    };
    probe(uint16_t{0x5A5A});
    probe(int16_t{0x5A5A});
    probe(uint32_t{0x5A5A5A5A});
    probe(int32_t{0x5A5A5A5A});
    probe(uint64_t{0x5A5A5A5A5A5A5A5A});
    probe(int64_t{0x5A5A5A5A5A5A5A5A});
}

TEST(Streams, ExactReadsTurnTheEndIntoNotEnoughData)
{
    const unsigned char three[] = {1, 2, 3};
    unsigned char buffer[4];
    YxMemoryBufferInputStream a(three, 3);
    EXPECT_EQ(a.readAll(buffer, 4), yx::kNotEnoughData);
    YxMemoryBufferInputStream b(three, 3);
    uint32_t got = 9;
    EXPECT_EQ(b.read(buffer, 4, &got), yx::kOk);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(b.read(buffer, 4, &got), yx::kEndOfStream);
    EXPECT_EQ(got, 0u);
    int32_t untouched = 77;
    EXPECT_EQ(b.readInt(&untouched), yx::kNotEnoughData);
    EXPECT_EQ(untouched, 77);
    b.resetToMark();
    EXPECT_EQ(b.getAvailableBytes(), 3u);
}

TEST(Streams, LimitingStreamStopsAtItsLimit)
{
    const unsigned char ten[10] = {};
    YxMemoryBufferInputStream source(ten, 10);
    YxLimitingInputStream limited(&source, 5);
    int32_t v;
    EXPECT_EQ(limited.readInt(&v), yx::kOk);
    EXPECT_EQ(limited.readInt(&v), yx::kNotEnoughData);
    EXPECT_EQ(limited.getBytesRead(), 4u);
    unsigned char buffer[10];
    uint32_t got = 0;
    EXPECT_EQ(limited.read(buffer, 10, &got), yx::kOk);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(limited.read(buffer, 10, &got), yx::kEndOfStream);
    EXPECT_EQ(source.getAvailableBytes(), 5u);
}

TEST(Streams, BufferedInputRefillsFromItsSource)
{
    YxMemoryBufferInputStream source(bytesOf("abcdefgh"), 8);
    YxBufferedInputStream buffered(&source, false, 4);
    char out[4] = {};
    uint32_t got = 0;
    const char* expected[] = {"abc", "def", "gh"};
    for (const char* want : expected) {
        std::memset(out, 0, sizeof out);
        EXPECT_EQ(buffered.read(reinterpret_cast<unsigned char*>(out), 3, &got), yx::kOk);
        EXPECT_STREQ(out, want);
    }
    EXPECT_EQ(buffered.read(reinterpret_cast<unsigned char*>(out), 3, &got), yx::kEndOfStream);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(buffered.getNumberOfProcessedBytes(), 8u);

    YxMemoryBufferInputStream source2(bytesOf("abcdefghij"), 10);
    YxBufferedInputStream direct(&source2, false, 4);
    unsigned char ten[10];
    EXPECT_EQ(direct.read(ten, 10, &got), yx::kOk);
    EXPECT_EQ(got, 10u);
}

TEST(Streams, MemoryOutputWritesAllOrNothing)
{
    unsigned char buffer[3];
    YxMemoryBufferOutputStream out(buffer, 3);
    EXPECT_EQ(out.write(bytesOf("ab"), 2), yx::kOk);
    EXPECT_EQ(out.write(bytesOf("cd"), 2), yx::kBufferFull);
    EXPECT_EQ(out.getPosition(), 2u);
}

TEST(Streams, BufferedOutputFlushes)
{
    YxDynamicBufferOutputStream target;
    YxBufferedOutputStream out(&target, 4);
    EXPECT_EQ(out.flushBuffers(), yx::kNothingToDo);
    EXPECT_EQ(out.flush(), yx::kOk);
    out.write(bytesOf("abcdef"), 6);
    EXPECT_EQ(target.getLength(), 4u);
    EXPECT_EQ(out.finish(), yx::kOk);
    EXPECT_EQ(target.getLength(), 6u);
    unsigned char small[2];
    YxMemoryBufferOutputStream full(small, 2);
    YxBufferedOutputStream failing(&full, 4);
    EXPECT_EQ(failing.write(bytesOf("abcd"), 4), yx::kBufferFull);
}

TEST(Base64Streams, EncodesGroupsAndLines)
{
    struct Case {
        const char* data;
        const char* text;
    };
    const Case cases[] = {{"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}};
    for (const Case& c : cases) {
        YxDynamicBufferOutputStream out;
        YxBase64OutputStream encoder(&out, 0);
        encoder.write(bytesOf(c.data), static_cast<uint32_t>(std::strlen(c.data)));
        encoder.finish();
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out.getBuffer()), out.getLength()), c.text);
    }
    YxDynamicBufferOutputStream out;
    YxBase64OutputStream lines(&out, 8);
    const unsigned char zeros[12] = {};
    lines.write(zeros, 12);
    lines.finish();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.getBuffer()), out.getLength()), "AAAAAAAA\r\nAAAAAAAA\r\n");
    EXPECT_EQ(YxBase64OutputStream::getEncodedSize(12, 8), 20u);
}

TEST(Base64Streams, DecodesSkippingWhatIsNotBase64)
{
    struct Case {
        const char* text;
        const char* data;
    };
    const Case cases[] = {{"TW\r\nFu", "Man"}, {"TQ==", "M"}, {"T", ""}, {"T W E =", "Ma"}};
    for (const Case& c : cases) {
        YxMemoryBufferInputStream source(bytesOf(c.text), static_cast<uint32_t>(std::strlen(c.text)));
        YxBase64InputStream decoder(&source);
        unsigned char out[8] = {};
        uint32_t got = 0;
        const YxResult result = decoder.read(out, 8, &got);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), got), c.data) << c.text;
        EXPECT_EQ(result, got ? yx::kOk : yx::kEndOfStream) << c.text;
    }
    // Its estimate is three quarters of what the source holds, rounded down once.
    for (const auto& [text, estimate] : {std::pair<const char*, uint32_t>{"TWE", 2}, {"TWFuTWE", 5}, {"TWFu", 3}}) {
        YxMemoryBufferInputStream source(bytesOf(text), static_cast<uint32_t>(std::strlen(text)));
        EXPECT_EQ(YxBase64InputStream(&source).getAvailableBytes(), estimate) << text;
    }
}

TEST(DynamicBuffers, OutputStreamDoublesOrFitsTheWrite)
{
    YxDynamicBufferOutputStream out(16);
    const unsigned char bytes[200] = {};
    out.write(bytes, 17);
    EXPECT_EQ(out.getCapacity(), 32u);
    out.write(bytes, 100);
    EXPECT_EQ(out.getCapacity(), 117u);
    yx::testing::failAllocationsFrom(0);
    EXPECT_EQ(out.write(bytes, 200), yx::kOutOfMemory);
    yx::testing::allowAllocations();
    EXPECT_EQ(out.getLength(), 117u);
    YxMemoryBufferInputStream source(bytes, 50);
    uint32_t total = 0;
    EXPECT_EQ(out.writeAll(&source, &total), yx::kOk);
    EXPECT_EQ(total, 50u);

    // The owner takes the block and starts afresh; the stream no longer frees it.
    unsigned char* taken = out.getBuffer();
    const uint32_t takenLength = out.getLength();
    ASSERT_EQ(out.initialize(8), yx::kOk);
    EXPECT_EQ(out.getLength(), 0u);
    EXPECT_EQ(out.getCapacity(), 8u);
    EXPECT_NE(out.getBuffer(), taken);
    EXPECT_EQ(takenLength, 167u);
    yx_free(taken);
}

// Numbers go into the block directly: big-endian at every place against the block's end,
// growing it only when they do not fit, and short of memory writing nothing.
TEST(DynamicBuffers, NumbersFitOrGrowTheBlockAtEveryPlaceAgainstItsEnd)
{
    struct Case {
        const char* what;
        std::function<YxResult(YxOutputStream&)> write;
        const char* hex;
    };
    // clang-format off
    const Case cases[] = {
        {"byte", [](YxOutputStream& out) { return out.writeByte(static_cast<unsigned char>(0xAB)); }, "AB"},
        {"signed byte", [](YxOutputStream& out) { return out.writeByte(static_cast<signed char>(-2)); }, "FE"},
        {"short", [](YxOutputStream& out) { return out.writeShort(int16_t{-2}); }, "FF FE"},
        {"integer", [](YxOutputStream& out) { return out.writeInt(uint32_t{0x01020304}); }, "01 02 03 04"},
        {"negative integer", [](YxOutputStream& out) { return out.writeInt(int32_t{-258}); }, "FF FF FE FE"},
        {"long", [](YxOutputStream& out) { return out.writeLong(uint64_t{0x0102030405060708}); }, "01 02 03 04 05 06 07 08"},
        {"boolean", [](YxOutputStream& out) { return out.writeBool(true); }, "01"},
    };
    // clang-format on
    const unsigned char fill[8] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
    for (const Case& c : cases) {
        const Bytes number = yx::test::fromHex(c.hex);
        for (uint32_t used = 0; used <= 8; ++used) {
            YxDynamicBufferOutputStream out(8);
            out.write(fill, used);
            const bool fits = used + number.size() <= 8;
            Bytes expected(fill, fill + used);
            expected.insert(expected.end(), number.begin(), number.end());
            // Short of memory: what fits is written without the heap, the rest not at all.
            yx::testing::failAllocationsFrom(0);
            const YxResult starved = c.write(out);
            yx::testing::allowAllocations();
            EXPECT_EQ(starved, fits ? yx::kOk : yx::kOutOfMemory) << c.what << " after " << used;
            EXPECT_EQ(out.getLength(), fits ? expected.size() : used) << c.what << " after " << used;
            if (!fits)
                EXPECT_EQ(c.write(out), yx::kOk) << c.what << " after " << used;
            EXPECT_EQ(toHex(Bytes(out.getBuffer(), out.getBuffer() + out.getLength())), toHex(expected))
                << c.what << " after " << used;
            EXPECT_EQ(out.getCapacity(), fits ? 8u : 16u) << c.what << " after " << used;
        }
    }
}

TEST(DynamicBuffers, ChunkRingWritesReadsConsumesAndRevokes)
{
    YxDynamicByteBuffer ring(4, 2, 3);
    EXPECT_EQ(ring.getGuaranteedCapacity(), 8u);
    const unsigned char data[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(ring.writeData(data, 12), yx::kOk);
    EXPECT_EQ(ring.getChunkCount(), 3u);
    EXPECT_EQ(ring.writeData(data, 1), yx::kBufferFull);
    const unsigned char* at = nullptr;
    EXPECT_EQ(ring.readData(&at, 10), 4u);
    EXPECT_EQ(at[0], 0);
    EXPECT_EQ(ring.readData(&at, 4), 4u);
    EXPECT_EQ(at[0], 4);
    ring.consumeReadData();
    EXPECT_EQ(ring.getChunkCount(), 2u);
    EXPECT_EQ(ring.writeData(data, 8), yx::kBufferFull);
    EXPECT_EQ(ring.writeData(data, 4), yx::kOk);
    EXPECT_EQ(ring.getChunkCount(), 3u);
    EXPECT_EQ(ring.revokeData(9), yx::kNotEnoughData);
    EXPECT_EQ(ring.revokeData(4), yx::kOk);
    EXPECT_EQ(ring.readData(&at, 4), 4u);
    EXPECT_EQ(at[0], 8);
    EXPECT_EQ(ring.readData(&at, 4), 0u);
    ring.resetReadData();
    EXPECT_EQ(ring.getUnreadBytes(), 4u);
    ring.clear();
    EXPECT_EQ(ring.getUnconsumedBytes(), 0u);
    YxDynamicByteBuffer unbounded(4, 0, 0);
    EXPECT_EQ(unbounded.getGuaranteedCapacity(), 0xFFFFFFFFu);
}

}  // namespace
