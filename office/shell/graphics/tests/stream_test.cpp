// Byte streams held whole, in chunks and over a caller's buffer: seeded operations against a
// byte-vector model, reads across chunk borders, locked buffers, copies, the hash, and
// memory that cannot be had answered as a failure.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "../../common/tests/heap_blocks_fixture.h"
#include "shell_graphics/palCStream.h"

namespace {

class Streams : public ComponentHeapTest {};

TEST_F(Streams, ChunkedReadsCrossTheBorder)
{
    palCStream stream;
    ASSERT_EQ(stream.AllocStream(10, 4, false), 10u);
    ASSERT_TRUE(stream.Chunked());
    EXPECT_EQ(stream.FirstChunk()->length, 5u);
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    unsigned int n = 0;
    ASSERT_EQ(stream.IWrite(bytes, 10, &n), kStreamOk);
    EXPECT_EQ(n, 10u);
    stream.ISetPos(1, 3);
    uint8_t out[8] = {};
    ASSERT_EQ(stream.IRead(out, 8, &n), kStreamOk);
    EXPECT_EQ(n, 7u) << "8 bytes from 3 of 10";
    EXPECT_EQ(std::vector<uint8_t>(out, out + 7), std::vector<uint8_t>(bytes + 3, bytes + 10));

    stream.ISetPos(2, 0);
    int position = -1;
    stream.IGetPos(&position);
    EXPECT_EQ(position, 10);
    char c = 0;
    EXPECT_EQ(stream.IGetChar(&c), kStreamFailed) << "at the end";

    palCStream copy;
    ASSERT_EQ(copy.ICopy(&stream), kStreamOk);
    stream.ISetPos(1, 0);
    copy.ISetPos(1, 0);
    uint8_t a[10] = {}, b[10] = {};
    copy.IRead(a, 10, &n);
    EXPECT_EQ(std::vector<uint8_t>(a, a + 10), std::vector<uint8_t>(bytes, bytes + 10)) << "both chunks, in order";
    EXPECT_EQ(copy.GetHashCode(), stream.GetHashCode());
    stream.IRead(b, 10, &n);
    int sourcePosition = -1;
    stream.IGetPos(&sourcePosition);
    EXPECT_EQ(sourcePosition, 10);
}

TEST_F(Streams, HashOfABC)
{
    palCStream stream;
    ASSERT_EQ(stream.ISetSize(3), kStreamOk);
    unsigned int n = 0;
    stream.IWrite("abc", 3, &n);
    unsigned int hash = 0;
    ASSERT_EQ(stream.IGetInfo(1, &hash), kStreamOk);
    EXPECT_EQ(hash, 108966u);
    palCStream empty;
    EXPECT_EQ(empty.GetHashCode(), 0u);
    EXPECT_EQ(empty.IGetInfo(7, &hash), kStreamFailed);
}

TEST_F(Streams, CallerBuffersAreLocked)
{
    uint8_t caller[6] = {1, 2, 3, 4, 5, 6};
    palCStream stream;
    stream.ISetBuffer(caller, sizeof caller);
    unsigned int n = 0;
    EXPECT_EQ(stream.IWrite("xy", 2, &n), kStreamFailed);
    EXPECT_EQ(stream.IFill('z'), kStreamFailed);
    EXPECT_EQ(stream.IDestroy(), kStreamFailed) << "a locked buffer stays the caller's";
    EXPECT_EQ(caller[0], 1);
    stream.ISetLock(0);
    EXPECT_EQ(stream.IWrite("xy", 2, &n), kStreamOk);
    EXPECT_EQ(caller[1], 'y');
    stream.ISetLock(1);  // the destructor leaves the caller's memory alone (ASan checks)
}

TEST_F(Streams, SizesThatCannotBeHadAnswerTheFailure)
{
    for (long refuse = 1; refuse <= 3; ++refuse) {
        common::RefuseComponentHeapRequest(refuse, true);
        palCStream stream;
        const tqResult answer = stream.ISetSize(64);
        common::RefuseComponentHeapRequest(0);
        unsigned int size = 99;
        stream.IGetSize(&size);
        EXPECT_EQ(answer == kStreamOk, size == 64u) << "refusal " << refuse << " answered " << std::hex << answer;
    }
    palCStream sized;
    ASSERT_EQ(sized.ISetSize(8), kStreamOk);
    EXPECT_EQ(sized.ISetSize(8), kStreamFailed) << "a size only once";
    palCStream zero;
    EXPECT_NE(zero.ISetSize(0), kStreamOk);
}

// The stream's three forms against a model of its bytes and position.
TEST_F(Streams, SeededOperationsFollowAByteModel)
{
    for (int form = 0; form < 3; ++form) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            std::mt19937 random(seed * 7 + static_cast<uint32_t>(form));
            const uint32_t size = 1 + random() % 300;
            std::vector<uint8_t> model(size, 0);
            std::vector<uint8_t> caller(size, 0);
            palCStream stream;
            if (form == 0) {
                ASSERT_EQ(stream.ISetSize(size), kStreamOk);
            } else if (form == 1) {
                ASSERT_EQ(stream.AllocStream(size, 4, false), size);
            } else {
                ASSERT_EQ(stream.AllocBuffer(size, 1, caller.data(), false), size);
            }
            stream.IFill(0);
            int64_t position = 0;
            for (int step = 0; step < 200; ++step) {
                const int op = static_cast<int>(random() % 5);
                const uint32_t n = random() % 40;
                if (op == 0) {
                    const unsigned origin = random() % 4;
                    const int offset = static_cast<int>(random() % (size + 20)) - 10;
                    stream.ISetPos(origin, offset);
                    position = origin == 1   ? offset
                               : origin == 0 ? position + offset
                               : origin == 2 ? int64_t{size} - offset
                                             : position;
                    position = std::clamp<int64_t>(position, 0, size);
                } else if (op == 1) {
                    std::vector<uint8_t> bytes(n + 1);  // never empty: null is refused
                    for (uint8_t& b : bytes) {
                        b = static_cast<uint8_t>(random());
                    }
                    unsigned int written = 0;
                    ASSERT_EQ(stream.IWrite(bytes.data(), n, &written), kStreamOk);
                    const uint32_t expect = std::min<uint32_t>(n, size - static_cast<uint32_t>(position));
                    ASSERT_EQ(written, expect);
                    std::copy(bytes.begin(), bytes.begin() + expect, model.begin() + position);
                    position += expect;
                } else if (op == 2) {
                    std::vector<uint8_t> bytes(n + 1);
                    unsigned int read = 0;
                    ASSERT_EQ(stream.IRead(bytes.data(), n, &read), kStreamOk);
                    const uint32_t expect = std::min<uint32_t>(n, size - static_cast<uint32_t>(position));
                    ASSERT_EQ(read, expect);
                    ASSERT_TRUE(std::equal(bytes.begin(), bytes.begin() + expect, model.begin() + position))
                        << "form " << form << " seed " << seed << " step " << step;
                    position += expect;
                } else if (op == 3) {
                    char c = 0;
                    const tqResult answer = stream.IGetChar(&c);
                    ASSERT_EQ(answer == kStreamOk, position < size);
                    if (answer == kStreamOk) {
                        ASSERT_EQ(static_cast<uint8_t>(c), model[static_cast<size_t>(position++)]);
                    }
                } else {
                    void* span = nullptr;
                    unsigned int length = 0;
                    if (stream.IGetBuffer(&span, &length) == kStreamOk && length > 0) {
                        ASSERT_LE(position + length, size);
                        ASSERT_EQ(*static_cast<uint8_t*>(span), model[static_cast<size_t>(position)]);
                    }
                }
                int at = -1;
                stream.IGetPos(&at);
                ASSERT_EQ(at, position);
            }
            uint32_t hash = 0;
            for (uint8_t b : model) {
                hash = hash * 33 + b;
            }
            EXPECT_EQ(stream.GetHashCode(), hash) << "form " << form << " seed " << seed;
        }
    }
}

}  // namespace
