// AES (FIPS-197) with 32-bit lookup tables built at compile time from the field arithmetic,
// so no table is typed in by hand. CBC over whole blocks sits on the block functions.
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "yx/base/security_utils.h"

namespace {

constexpr uint8_t xtime(uint8_t x) { return static_cast<uint8_t>(x << 1 ^ (x & 0x80 ? 0x1B : 0)); }

constexpr uint8_t gmul(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    for (; b; b >>= 1, a = xtime(a))
        if (b & 1)
            product ^= a;
    return product;
}

constexpr uint8_t rotl8(uint8_t x, int n) { return static_cast<uint8_t>(x << n | x >> (8 - n)); }

constexpr uint32_t aesRotr(uint32_t x, int n) { return n == 0 ? x : x >> n | x << (32 - n); }

// Per direction, the S-box and the round table in its four byte rotations, so a round is
// sixteen lookups and XORs with no shifts of table words.
struct Tables {
    std::array<uint8_t, 256> sbox{};
    std::array<uint8_t, 256> inverseSbox{};
    std::array<std::array<uint32_t, 256>, 4> encrypt{};  // MixColumns column times S(x)
    std::array<std::array<uint32_t, 256>, 4> decrypt{};  // InvMixColumns column times S^-1(x)
};

constexpr Tables makeTables()
{
    Tables t;
    // 3 generates the field's 255 non-zero elements, so the inverse of 3^i is 3^(255 - i):
    // a walk of the powers rather than a search, which compilers allow as a constant.
    std::array<uint8_t, 255> power{};
    power[0] = 1;
    for (int i = 1; i < 255; ++i)
        power[i] = gmul(power[i - 1], 3);
    std::array<uint8_t, 256> inverseOf{};
    for (int i = 0; i < 255; ++i)
        inverseOf[power[i]] = power[(255 - i) % 255];
    for (int x = 0; x < 256; ++x) {
        const uint8_t inverse = inverseOf[x];
        const uint8_t s =
            inverse ^ rotl8(inverse, 1) ^ rotl8(inverse, 2) ^ rotl8(inverse, 3) ^ rotl8(inverse, 4) ^ 0x63;
        t.sbox[x] = s;
        t.inverseSbox[s] = static_cast<uint8_t>(x);
    }
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = t.sbox[x];
        const uint32_t e = uint32_t{gmul(s, 2)} << 24 | uint32_t{s} << 16 | uint32_t{s} << 8 | gmul(s, 3);
        const uint8_t v = t.inverseSbox[x];
        const uint32_t d =
            uint32_t{gmul(v, 14)} << 24 | uint32_t{gmul(v, 9)} << 16 | uint32_t{gmul(v, 13)} << 8 | gmul(v, 11);
        for (int r = 0; r < 4; ++r) {
            t.encrypt[r][x] = aesRotr(e, 8 * r);
            t.decrypt[r][x] = aesRotr(d, 8 * r);
        }
    }
    return t;
}

constexpr Tables kTables = makeTables();

uint32_t load(const unsigned char* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void store(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

uint32_t subWord(uint32_t w)
{
    return uint32_t{kTables.sbox[w >> 24]} << 24 | uint32_t{kTables.sbox[w >> 16 & 0xFF]} << 16 |
           uint32_t{kTables.sbox[w >> 8 & 0xFF]} << 8 | kTables.sbox[w & 0xFF];
}

using RoundTables = std::array<std::array<uint32_t, 256>, 4>;

// One column of a round: the table lookups of the four bytes taken along the row shift.
inline uint32_t roundColumn(const RoundTables& table, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return table[0][a >> 24] ^ table[1][b >> 16 & 0xFF] ^ table[2][c >> 8 & 0xFF] ^ table[3][d & 0xFF];
}

inline uint32_t lastColumn(const std::array<uint8_t, 256>& box, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return uint32_t{box[a >> 24]} << 24 | uint32_t{box[b >> 16 & 0xFF]} << 16 | uint32_t{box[c >> 8 & 0xFF]} << 8 |
           box[d & 0xFF];
}

// Both directions share the round structure; decryption takes its columns in the inverse
// shift order (3, 2, 1 instead of 1, 2, 3).
template <bool Inverse>
void cryptBlock(const uint32_t* schedule, int rounds, const unsigned char* in, unsigned char* out)
{
    const RoundTables& table = Inverse ? kTables.decrypt : kTables.encrypt;
    const auto& box = Inverse ? kTables.inverseSbox : kTables.sbox;
    constexpr int k1 = Inverse ? 3 : 1, k3 = Inverse ? 1 : 3;
    uint32_t s[4], t[4];
    for (int i = 0; i < 4; ++i)
        s[i] = load(in + 4 * i) ^ schedule[i];
    for (int round = 1; round < rounds; ++round) {
        const uint32_t* key = schedule + 4 * round;
        for (int i = 0; i < 4; ++i)  // constant indices once unrolled: the state stays in registers
            t[i] = roundColumn(table, s[i], s[(i + k1) & 3], s[(i + 2) & 3], s[(i + k3) & 3]) ^ key[i];
        for (int i = 0; i < 4; ++i)
            s[i] = t[i];
    }
    const uint32_t* key = schedule + 4 * rounds;
    for (int i = 0; i < 4; ++i)
        store(out + 4 * i, lastColumn(box, s[i], s[(i + k1) & 3], s[(i + 2) & 3], s[(i + k3) & 3]) ^ key[i]);
}

// InvMixColumns of one round-key word, for the equivalent inverse cipher.
uint32_t inverseMixWord(uint32_t w)
{
    return roundColumn(kTables.decrypt, uint32_t{kTables.sbox[w >> 24]} << 24,
                       uint32_t{kTables.sbox[w >> 16 & 0xFF]} << 16, uint32_t{kTables.sbox[w >> 8 & 0xFF]} << 8,
                       kTables.sbox[w & 0xFF]);
}

}  // namespace

int YxSecurityUtils::aesSetUpEncryptionKey(const unsigned char* key, uint32_t* schedule, int keyBits)
{
    if (keyBits != 128 && keyBits != 192 && keyBits != 256)
        return 0;
    const int words = keyBits / 32;
    const int rounds = words + 6;
    for (int i = 0; i < words; ++i)
        schedule[i] = load(key + 4 * i);
    uint32_t roundConstant = 0x01000000;
    for (int i = words; i < 4 * (rounds + 1); ++i) {
        uint32_t temp = schedule[i - 1];
        if (i % words == 0) {
            temp = subWord(aesRotr(temp, 24)) ^ roundConstant;
            roundConstant = uint32_t{xtime(static_cast<uint8_t>(roundConstant >> 24))} << 24;
        } else if (words > 6 && i % words == 4) {
            temp = subWord(temp);
        }
        schedule[i] = schedule[i - words] ^ temp;
    }
    return rounds;
}

int YxSecurityUtils::aesSetUpDecryptionKey(const unsigned char* key, uint32_t* schedule, int keyBits)
{
    uint32_t forward[kAesScheduleWords];
    const int rounds = aesSetUpEncryptionKey(key, forward, keyBits);
    if (rounds == 0)
        return 0;
    for (int round = 0; round <= rounds; ++round)
        for (int i = 0; i < 4; ++i) {
            const uint32_t w = forward[4 * (rounds - round) + i];
            schedule[4 * round + i] = round == 0 || round == rounds ? w : inverseMixWord(w);
        }
    std::memset(forward, 0, sizeof forward);
    return rounds;
}

void YxSecurityUtils::aesEncryptBlock(const uint32_t* schedule, int rounds, const unsigned char* in, unsigned char* out)
{
    cryptBlock<false>(schedule, rounds, in, out);
}

void YxSecurityUtils::aesDecryptBlock(const uint32_t* schedule, int rounds, const unsigned char* in, unsigned char* out)
{
    cryptBlock<true>(schedule, rounds, in, out);
}

void YxSecurityUtils::aesDecryptCbcByTables(const uint32_t* schedule, int rounds, unsigned char* chaining,
                                            const unsigned char* in, unsigned char* out, uint32_t length)
{
    unsigned char current[16];
    for (uint32_t at = 0; at + 16 <= length; at += 16) {
        std::memcpy(current, in + at, 16);  // in and out may be one buffer
        aesDecryptBlock(schedule, rounds, current, out + at);
        for (int i = 0; i < 16; ++i)
            out[at + i] ^= chaining[i];
        std::memcpy(chaining, current, 16);
    }
}

namespace {

#if defined(__x86_64__)
// The processor's AES instructions take the same equivalent-inverse schedule, each round key
// as its bytes in order. CBC decryption has no chain between blocks, so four go at once.
[[gnu::target("aes")]] void decryptCbcByInstructions(const uint32_t* schedule, int rounds, unsigned char* chaining,
                                                     const unsigned char* in, unsigned char* out, uint32_t length)
{
    __m128i keys[15];
    for (int round = 0; round <= rounds; ++round) {
        unsigned char bytes[16];
        for (int i = 0; i < 4; ++i)
            store(bytes + 4 * i, schedule[4 * round + i]);
        keys[round] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    }
    __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chaining));
    uint32_t at = 0;
    for (; at + 64 <= length; at += 64) {
        __m128i c[4], b[4];
        for (int k = 0; k < 4; ++k) {
            c[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at + 16 * k));
            b[k] = _mm_xor_si128(c[k], keys[0]);
        }
        for (int round = 1; round < rounds; ++round)
            for (int k = 0; k < 4; ++k)
                b[k] = _mm_aesdec_si128(b[k], keys[round]);
        for (int k = 0; k < 4; ++k) {
            b[k] = _mm_xor_si128(_mm_aesdeclast_si128(b[k], keys[rounds]), k == 0 ? previous : c[k - 1]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 16 * k), b[k]);
        }
        previous = c[3];
    }
    for (; at + 16 <= length; at += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
        __m128i b = _mm_xor_si128(c, keys[0]);
        for (int round = 1; round < rounds; ++round)
            b = _mm_aesdec_si128(b, keys[round]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at),
                         _mm_xor_si128(_mm_aesdeclast_si128(b, keys[rounds]), previous));
        previous = c;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(chaining), previous);
    std::memset(static_cast<void*>(keys), 0, sizeof keys);
}

// Asked on first use, not in a static initializer that could run before the feature table
// is filled; the target above claims no more than this check proves.
bool hasAesInstructions()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("aes") != 0;
    }();
    return has;
}
#endif

}  // namespace

void YxSecurityUtils::aesDecryptCbc(const uint32_t* schedule, int rounds, unsigned char* chaining,
                                    const unsigned char* in, unsigned char* out, uint32_t length)
{
#if defined(__x86_64__)
    if (hasAesInstructions())
        return decryptCbcByInstructions(schedule, rounds, chaining, in, out, length);
#endif
    aesDecryptCbcByTables(schedule, rounds, chaining, in, out, length);
}

int YxSecurityUtils::encrypt_Rijndael_128_CBC(unsigned char* out, const unsigned char* key,
                                              const unsigned char* chaining, const unsigned char* in, uint32_t length)
{
    uint32_t schedule[kAesScheduleWords];
    const int rounds = aesSetUpEncryptionKey(key, schedule, 128);
    if (rounds == 0)
        return 0;
    unsigned char block[16];
    const unsigned char* previous = chaining;
    for (uint32_t at = 0; at + 16 <= length; at += 16) {
        for (int i = 0; i < 16; ++i)
            block[i] = in[at + i] ^ previous[i];
        aesEncryptBlock(schedule, rounds, block, out + at);
        previous = out + at;
    }
    std::memset(schedule, 0, sizeof schedule);
    return 1;
}

int YxSecurityUtils::decrypt_Rijndael_128_CBC(unsigned char* out, const unsigned char* key,
                                              const unsigned char* chaining, const unsigned char* in, uint32_t length)
{
    uint32_t schedule[kAesScheduleWords];
    const int rounds = aesSetUpDecryptionKey(key, schedule, 128);
    if (rounds == 0)
        return 0;
    unsigned char previous[16];
    std::memcpy(previous, chaining, 16);
    aesDecryptCbc(schedule, rounds, previous, in, out, length);
    std::memset(schedule, 0, sizeof schedule);
    return 1;
}
