// Field elements mod p = 2^255 - 19 in ten signed limbs of alternately 26 and 25 bits
// (limb i weighs 2^ceil(25.5 i)), the representation that suits 32-bit multipliers.
// Every operation here runs in time independent of the secret scalar.
#include "yx/base/curve25519.h"

#include <cstdint>
#include <cstring>

namespace {

using Fe = int64_t[10];

constexpr int limbBits(int i) { return i % 2 == 0 ? 26 : 25; }
constexpr int limbShift(int i) { return (51 * i + 1) / 2; }  // ceil(25.5 i)

// One pass of carries from limb 0 to 9, the top carry folded into limb 0 as 19 × carry.
void carry(int64_t* h)
{
    for (int i = 0; i < 10; ++i) {
        const int64_t c = h[i] >> limbBits(i);  // arithmetic shift: floor division
        h[i] -= c << limbBits(i);
        if (i == 9)
            h[0] += 19 * c;
        else
            h[i + 1] += c;
    }
}

void set25519(int64_t* out, int64_t small)
{
    std::memset(out, 0, sizeof(Fe));
    out[0] = small;
}

void add25519(int64_t* out, const int64_t* f, const int64_t* g)
{
    for (int i = 0; i < 10; ++i)
        out[i] = f[i] + g[i];
    carry(out);
}

void sub25519(int64_t* out, const int64_t* f, const int64_t* g)
{
    for (int i = 0; i < 10; ++i)
        out[i] = f[i] - g[i];
    carry(out);
}

// Limbs i and j meet at weight 2^(shift(i)+shift(j)), one bit above limb i+j's when both are
// odd; products past limb 9 wrap with a factor 19 since 2^255 = 19 (mod p).
void mul25519(int64_t* out, const int64_t* f, const int64_t* g)
{
    int64_t h[10] = {};
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            int64_t term = f[i] * g[j];
            if (i % 2 == 1 && j % 2 == 1)
                term *= 2;
            if (i + j >= 10)
                h[i + j - 10] += 19 * term;
            else
                h[i + j] += term;
        }
    carry(h);
    carry(h);
    std::memcpy(out, h, sizeof h);
}

void sqr25519(int64_t* out, const int64_t* f) { mul25519(out, f, f); }

void unpack(int64_t* h, const unsigned char* bytes)
{
    unsigned char masked[32];
    std::memcpy(masked, bytes, 32);
    masked[31] &= 0x7F;
    for (int i = 0; i < 10; ++i) {
        const int start = limbShift(i);
        uint64_t window = 0;
        for (int b = 0; b < 5 && start / 8 + b < 32; ++b)
            window |= uint64_t{masked[start / 8 + b]} << (8 * b);
        h[i] = static_cast<int64_t>(window >> (start % 8) & ((uint64_t{1} << limbBits(i)) - 1));
    }
}

// Fully reduced, little-endian.
void pack(unsigned char* out, const int64_t* f)
{
    int64_t h[10];
    std::memcpy(h, f, sizeof h);
    carry(h);
    carry(h);
    // q = 1 exactly when h >= p: add 19 and see whether it reaches 2^255.
    int64_t q = (19 * h[9] + (int64_t{1} << 24)) >> 25;
    for (int i = 0; i < 10; ++i)
        q = (h[i] + q) >> limbBits(i);
    h[0] += 19 * q;
    for (int i = 0; i < 9; ++i) {
        const int64_t c = h[i] >> limbBits(i);
        h[i + 1] += c;
        h[i] -= c << limbBits(i);
    }
    h[9] &= (int64_t{1} << 25) - 1;
    std::memset(out, 0, 32);
    for (int i = 0; i < 10; ++i) {
        const int start = limbShift(i);
        const uint64_t value = static_cast<uint64_t>(h[i]) << (start % 8);
        for (int b = 0; b < 5 && start / 8 + b < 32; ++b)
            out[start / 8 + b] |= static_cast<unsigned char>(value >> (8 * b));
    }
}

void invert(int64_t* out, const int64_t* z)
{
    // z^(p-2), p - 2 = 2^255 - 21: every bit of 0..254 set but bits 2 and 4.
    Fe result, base;
    std::memcpy(base, z, sizeof base);
    set25519(result, 1);
    for (int bit = 254; bit >= 0; --bit) {
        sqr25519(result, result);
        if (bit != 2 && bit != 4)
            mul25519(result, result, base);
    }
    std::memcpy(out, result, sizeof result);
}

void conditionalSwap(int64_t* a, int64_t* b, int64_t swap)
{
    const int64_t mask = -swap;
    for (int i = 0; i < 10; ++i) {
        const int64_t t = mask & (a[i] ^ b[i]);
        a[i] ^= t;
        b[i] ^= t;
    }
}

struct Ladder {
    Fe x1, x2, z2, x3, z3;
    Fe a, b, c, d;  // x2 + z2, x2 - z2, x3 + z3, x3 - z3
};

void mont_prep(Ladder& s)
{
    add25519(s.a, s.x2, s.z2);
    sub25519(s.b, s.x2, s.z2);
    add25519(s.c, s.x3, s.z3);
    sub25519(s.d, s.x3, s.z3);
}

// Differential addition: (x3 : z3) becomes (x2 : z2) + (x3 : z3), whose difference is x1.
void mont_add(Ladder& s)
{
    Fe da, cb, sum, difference;
    mul25519(da, s.d, s.a);
    mul25519(cb, s.c, s.b);
    add25519(sum, da, cb);
    sub25519(difference, da, cb);
    sqr25519(s.x3, sum);
    sqr25519(difference, difference);
    mul25519(s.z3, s.x1, difference);
}

void mont_dbl(Ladder& s)
{
    Fe aa, bb, e, t, a24;
    sqr25519(aa, s.a);
    sqr25519(bb, s.b);
    mul25519(s.x2, aa, bb);
    sub25519(e, aa, bb);
    set25519(a24, 121665);
    mul25519(t, a24, e);
    add25519(t, t, aa);
    mul25519(s.z2, e, t);
}

}  // namespace

void curve25519(unsigned char* out, const unsigned char* scalar, const unsigned char* point)
{
    static const unsigned char kBasePoint[32] = {9};
    Ladder s;
    unpack(s.x1, point ? point : kBasePoint);
    set25519(s.x2, 1);
    set25519(s.z2, 0);
    std::memcpy(s.x3, s.x1, sizeof s.x3);
    set25519(s.z3, 1);
    int64_t swap = 0;
    for (int bit = 255; bit >= 0; --bit) {
        const int64_t k = scalar[bit / 8] >> (bit % 8) & 1;
        swap ^= k;
        conditionalSwap(s.x2, s.x3, swap);
        conditionalSwap(s.z2, s.z3, swap);
        swap = k;
        mont_prep(s);
        mont_add(s);
        mont_dbl(s);
    }
    conditionalSwap(s.x2, s.x3, swap);
    conditionalSwap(s.z2, s.z3, swap);
    Fe zInverse, x;
    invert(zInverse, s.z2);
    mul25519(x, s.x2, zInverse);
    pack(out, x);
    std::memset(&s, 0, sizeof s);
}

void keygen25519(unsigned char* privateKey, unsigned char* publicKey)
{
    privateKey[0] &= 0xF8;
    privateKey[31] &= 0x7F;
    privateKey[31] |= 0x40;
    curve25519(publicKey, privateKey, nullptr);
}

void secret25519(const unsigned char* privateKey, const unsigned char* peerPublicKey, unsigned char* out)
{
    curve25519(out, privateKey, peerPublicKey);
}
