// MD4 as RFC 1320 gives it, behind the block-by-block interface of RFC 1186 that the
// picture identifiers are computed through.
#include "fcommon/md4.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kBlockBits = 512;
constexpr uint32_t kBlockBytes = 64;

uint32_t Rotate(uint32_t x, int s) { return x << s | x >> (32 - s); }
uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); }
uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }

void Transform(MDstruct* md, const uint8_t* block)
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
    }
    uint32_t a = md->buffer[0];
    uint32_t b = md->buffer[1];
    uint32_t c = md->buffer[2];
    uint32_t d = md->buffer[3];
    static constexpr int kShift1[4] = {3, 7, 11, 19};
    static constexpr int kShift2[4] = {3, 5, 9, 13};
    static constexpr int kShift3[4] = {3, 9, 11, 15};
    static constexpr int kOrder3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    // Each step works on the words in the order a, d, c, b, the roles turning by one.
    auto step = [&](uint32_t value, int s) {
        const uint32_t next = Rotate(a + value, s);
        a = d;
        d = c;
        c = b;
        b = next;
    };
    for (int i = 0; i < 16; ++i) {
        step(F(b, c, d) + x[i], kShift1[i % 4]);
    }
    for (int i = 0; i < 16; ++i) {
        step(G(b, c, d) + x[(i % 4) * 4 + i / 4] + 0x5A827999u, kShift2[i % 4]);
    }
    for (int i = 0; i < 16; ++i) {
        step(H(b, c, d) + x[kOrder3[i]] + 0x6ED9EBA1u, kShift3[i % 4]);
    }
    md->buffer[0] += a;
    md->buffer[1] += b;
    md->buffer[2] += c;
    md->buffer[3] += d;
}

// Adds the bits to the 64-bit count kept low byte first.
void CountBits(MDstruct* md, unsigned int bits)
{
    uint32_t carry = bits;
    for (uint8_t& byte : md->count) {
        carry += byte;
        byte = static_cast<uint8_t>(carry);
        carry >>= 8;
    }
}

}  // namespace

void MDbegin(MDstruct* md)
{
    md->buffer[0] = 0x67452301u;
    md->buffer[1] = 0xEFCDAB89u;
    md->buffer[2] = 0x98BADCFEu;
    md->buffer[3] = 0x10325476u;
    std::memset(md->count, 0, sizeof(md->count));
    md->done = 0;
}

void MDupdate(MDstruct* md, const uint8_t* block, unsigned int bits)
{
    if (md->done != 0) {
        std::printf("\nError: MDupdate MD already done.");
        return;
    }
    if (bits > kBlockBits) {
        std::printf("\nError: MDupdate called with illegal count value %d.", bits);
        return;
    }
    CountBits(md, bits);
    if (bits == kBlockBits) {
        Transform(md, block);
        return;
    }
    // The last part: its whole bytes, the bits of a partial byte, a 1 bit, zeros and the
    // bit count, in one block or two.
    uint8_t last[2 * kBlockBytes] = {};
    const unsigned int whole = bits / 8;
    std::memcpy(last, block, whole);
    const unsigned int partial = bits % 8;
    if (partial != 0) {
        const auto mask = static_cast<uint8_t>(0xFF00u >> partial);
        last[whole] = static_cast<uint8_t>((block[whole] & mask) | (0x80u >> partial));
    } else {
        last[whole] = 0x80;
    }
    const uint32_t blocks = whole + 1 + 8 > kBlockBytes ? 2 : 1;
    std::memcpy(last + blocks * kBlockBytes - 8, md->count, 8);
    for (uint32_t i = 0; i < blocks; ++i) {
        Transform(md, last + i * kBlockBytes);
    }
    md->done = 1;
}

void MDprint(const MDstruct* md)
{
    uint8_t digest[16];
    MDdigest(*md, digest);
    for (const uint8_t byte : digest) {
        std::printf("%02x", byte);
    }
}

void MDdigest(const MDstruct& md, uint8_t digest[16])
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            digest[4 * i + j] = static_cast<uint8_t>(md.buffer[i] >> (8 * j));
        }
    }
}

void MakeDggCheckSum(MDstruct& md, const uint8_t* data, unsigned long length, int offset)
{
    MDbegin(&md);
    const uint8_t* p = data + offset;
    unsigned long left = length;
    while (left >= kBlockBytes) {
        MDupdate(&md, p, kBlockBits);
        p += kBlockBytes;
        left -= kBlockBytes;
    }
    MDupdate(&md, p, static_cast<unsigned int>(left * 8));
}
