// The encoder judged by the boot loader's own decompressor: every block it writes must
// come back byte for byte, and data with repetition must come out smaller.
#include "os_image/pakrob_encoder.h"

#include "core/HalvoPakroB.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes round_trip(const Bytes& packed, uint32_t n)
{
    Bytes out(n + 64, 0xCD);
    MAX_BYTE = n;
    const int32_t result = PakroBFotaDecompress(packed.data(), uint32_t(packed.size()), out.data());
    EXPECT_EQ(result, int32_t(n));
    EXPECT_EQ(g_halvo_read_byte, n) << "output count";
    for (uint32_t i = n; i < out.size(); ++i)
        if (out[i] != 0xCD) {
            ADD_FAILURE() << "written past the block's end at " << i;
            break;
        }
    out.resize(n);
    return out;
}

Bytes generate(uint32_t n, const std::function<uint8_t(uint32_t)>& byte)
{
    Bytes b(n);
    for (uint32_t i = 0; i < n; ++i)
        b[i] = byte(i);
    return b;
}

uint32_t noise(uint32_t i)
{
    uint32_t x = i * 2654435761u + 0x9E3779B9u;
    x ^= x >> 15;
    x *= 0x85EBCA6Bu;
    return x ^ (x >> 13);
}

struct Case {
    const char* what;
    Bytes data;
    double at_most;  // compressed size as a share of the data; 0: need not shrink
};

TEST(PakroBEncoder, BlocksComeBackThroughTheDecompressor)
{
    const uint32_t sb = PAKROB_SBLK_SIZE;
    const std::vector<Case> cases = {
        {"zeros", Bytes(sb, 0), 0.01},
        {"a byte pattern of period 2 (distance 1)",
         generate(sb, [](uint32_t i) { return uint8_t(i % 2 ? 0x5A : 0xA5); }), 0.01},
        {"a pattern of period 6 (distance 3)", generate(sb, [](uint32_t i) { return uint8_t(i % 6 * 40); }), 0.05},
        {"a pattern of period 600 (a distance beyond a byte)",
         generate(sb, [](uint32_t i) { return uint8_t(noise(i % 600)); }), 0.1},
        {"counting halfwords (table differences)",
         generate(sb, [](uint32_t i) { return uint8_t(i % 2 ? (i / 2) >> 8 : i / 2); }), 0.7},
        {"noise with repeated stretches",
         generate(sb, [](uint32_t i) { return uint8_t(noise((i / 4096) % 3 == 0 ? i % 4096 : i)); }), 0.9},
        {"the last 8 bytes after 16,383 groups", generate(sb - 8, [](uint32_t i) { return uint8_t(i / 1000); }), 0.1},
        {"shorter than one group", Bytes{1, 2, 3, 4, 5, 6, 7}, 0},
        {"one group and a tail", generate(37, [](uint32_t i) { return uint8_t(i); }), 0},
        {"literal stretches between repeats",
         generate(sb, [](uint32_t i) { return uint8_t((i / 512) % 2 ? noise(i) : 0x11); }), 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes packed = os_image::compress_block(c.data);
        if (packed.empty()) {
            EXPECT_EQ(c.at_most, 0) << "expected to compress";
            continue;
        }
        EXPECT_EQ(round_trip(packed, uint32_t(c.data.size())), c.data);
        if (c.at_most > 0) {
            EXPECT_LE(double(packed.size()), c.at_most * double(c.data.size())) << packed.size();
        }
    }
}

TEST(PakroBEncoder, DataThatDoesNotShrinkIsLeftToBeStored)
{
    const Bytes noiseBlock = generate(PAKROB_SBLK_SIZE, [](uint32_t i) { return uint8_t(noise(i)); });
    EXPECT_TRUE(os_image::compress_block(noiseBlock).empty());
}

}  // namespace
