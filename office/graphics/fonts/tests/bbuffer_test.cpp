// The memory byte buffer: growth steps, reads across the end, lines, single bytes, the open
// modes, and writes that leave the buffer as it was when the heap pool refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base_fixture.h"
#include "fonts/bbuffer.h"

namespace {

class Buffer : public base_testing::EngineBase {};

std::string Bytes(const BBuffer& b) { return std::string(b.buffer().data(), static_cast<size_t>(b.size())); }

BCharArray ArrayOf(const std::string& text)
{
    BCharArray a;
    a.store(text.data(), static_cast<uint32_t>(text.size()));
    return a;
}

TEST_F(Buffer, GrowsByADoublingIncrement)
{
    // Each write: position, count, expected capacity and increment after it.
    struct Step {
        int32_t at;
        uint32_t count;
        uint32_t capacity;
        uint32_t increment;
    };
    const Step steps[] = {
        {0, 10, 16, 32},     // one step of 16
        {10, 30, 48, 64},    // 40 passes 16 by 24: one step of 32
        {40, 7, 48, 64},     // 47 stays below 48
        {47, 1, 112, 128},   // reaching the capacity grows it
        {0, 200, 240, 256},  // (200 - 112) / 128 + 1 = 1 step of 128
    };
    BBuffer b;
    ASSERT_EQ(b.capacity(), 0u);
    ASSERT_EQ(b.increment(), 16u);
    std::string expected;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        std::string chunk(s.count, static_cast<char>('a' + s.at % 26));
        ASSERT_EQ(b.at(s.at), 1);
        EXPECT_EQ(b.writeBlock(chunk.data(), s.count), static_cast<int>(s.count));
        expected.resize(std::max<size_t>(expected.size(), s.at + s.count));
        expected.replace(s.at, s.count, chunk);
        EXPECT_EQ(b.capacity(), s.capacity);
        EXPECT_EQ(b.increment(), s.increment);
        EXPECT_EQ(b.position(), s.at + static_cast<int32_t>(s.count));
        EXPECT_EQ(Bytes(b), expected);
    }
}

TEST_F(Buffer, ReadsStopAtTheSize)
{
    BBuffer b(ArrayOf("abcdef"));
    EXPECT_EQ(b.capacity(), 6u);
    EXPECT_EQ(b.increment(), 16u);
    char out[16] = {};
    struct Case {
        int32_t at;
        uint32_t count;
        int result;
        const char* bytes;
    };
    const Case cases[] = {
        {0, 4, 4, "abcd"}, {4, 10, 2, "ef"}, {6, 1, -1, ""}, {6, 0, 0, ""}, {2, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        std::memset(out, 0, sizeof(out));
        ASSERT_EQ(b.at(c.at), 1);
        EXPECT_EQ(b.readBlock(out, c.count), c.result);
        EXPECT_STREQ(out, c.bytes);
        EXPECT_EQ(b.position(), c.at + std::max(c.result, 0));
    }
    EXPECT_EQ(b.at(7), 0) << "a position past the capacity";
    EXPECT_EQ(b.position(), 2);
}

TEST_F(Buffer, ReadsLines)
{
    BBuffer b(ArrayOf("ab\ncd"));
    char line[10];
    EXPECT_EQ(b.readLine(line, 10), 3);
    EXPECT_STREQ(line, "ab\n");
    EXPECT_EQ(b.readLine(line, 10), 2);
    EXPECT_STREQ(line, "cd");
    EXPECT_EQ(b.readLine(line, 10), 0);
    EXPECT_STREQ(line, "");
    b.at(0);
    std::memset(line, 'x', sizeof(line));
    EXPECT_EQ(b.readLine(line, 1), 0);
    EXPECT_EQ(line[0], 0);
    EXPECT_EQ(line[1], 'x');
    EXPECT_EQ(b.readLine(line, 0), 0);
    EXPECT_EQ(b.readLine(line, 3), 2) << "max - 1 bytes";
    EXPECT_STREQ(line, "ab");
}

TEST_F(Buffer, SingleBytes)
{
    BBuffer b(ArrayOf(std::string("\xFF\x01", 2)));
    EXPECT_EQ(b.getch(), 255) << "the byte 0xFF is not the end";
    EXPECT_EQ(b.getch(), 1);
    EXPECT_EQ(b.getch(), -1);
    EXPECT_EQ(b.ungetch('z'), 'z');
    EXPECT_EQ(b.position(), 1);
    EXPECT_EQ(Bytes(b), std::string("\xFF\x01", 2)) << "ungetch leaves the byte";
    EXPECT_EQ(b.ungetch(-1), -1);
    b.at(0);
    EXPECT_EQ(b.ungetch('z'), -1);
    EXPECT_EQ(b.putch('A'), 'A') << "in place";
    EXPECT_EQ(b.putch('B'), 'B') << "through a write at the capacity";
    EXPECT_EQ(b.putch('C'), 'C');
    EXPECT_EQ(Bytes(b), "ABC");
    EXPECT_EQ(b.capacity(), 18u);
}

TEST_F(Buffer, OpenModes)
{
    struct Case {
        uint32_t mode;
        int32_t position;
        const char* bytes;
        uint32_t capacity;
    };
    const Case cases[] = {
        {1, 0, "hello", 5},
        {BBuffer::kModeAppend | 2, 5, "hello", 5},
        {BBuffer::kModeTruncate | 2, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        BBuffer b(ArrayOf("hello"));
        b.at(3);
        ASSERT_EQ(b.open(c.mode), 1);
        EXPECT_EQ(b.position(), c.position);
        EXPECT_EQ(Bytes(b), c.bytes);
        EXPECT_EQ(b.capacity(), c.capacity);
        EXPECT_EQ(b.flagWord(), BBuffer::kClosedFlags | BBuffer::kStateOpen | c.mode)
            << "the mode replaces the low byte only";
        EXPECT_EQ(b.open(c.mode), 0) << "already open";
        EXPECT_EQ(b.setBuffer(ArrayOf("x")), 0) << "refused while open";
        b.close();
        EXPECT_EQ(b.flagWord(), BBuffer::kClosedFlags);
        EXPECT_EQ(b.position(), 0);
        EXPECT_EQ(Bytes(b), c.bytes) << "the bytes stay";
    }
    BBuffer b;
    b.setMode(0x1FF);
    EXPECT_EQ(b.flagWord(), 0x1FFu);
    b.setState(0x3000);
    EXPECT_EQ(b.flagWord(), 0x31FFu);
}

TEST_F(Buffer, WritesDoNotReachTheArrayItCameFrom)
{
    BCharArray given = ArrayOf("abc");
    BBuffer b(given);
    b.at(1);
    ASSERT_EQ(b.putch('X'), 'X');
    EXPECT_EQ(Bytes(b), "aXc");
    EXPECT_EQ(std::string(given.data(), given.size()), "abc");
}

TEST_F(Buffer, ARefusedGrowthLeavesTheBufferAsItWas)
{
    BBuffer* b = nullptr;
    base_testing::SweepAllocationFailures({
        [&] {
            b = new BBuffer(ArrayOf("0123456789"));
            b->at(8);
        },
        [&] { b->writeBlock("abcdefghijklmnopqrstuvwxyz", 26); },
        [&] {
            EXPECT_EQ(Bytes(*b), "0123456789");
            EXPECT_EQ(b->position(), 8);
            EXPECT_EQ(b->capacity(), 10u);
            EXPECT_EQ(b->increment(), 16u);
        },
        [&] {
            delete b;
            b = nullptr;
        },
    });
}

}  // namespace
