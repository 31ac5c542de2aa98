#include "yx/base/digest.h"

#include <tomcrypt.h>

#include <cstring>
#include <new>

#include "yx/base/allocator.h"

namespace yx {

bool constantTimeEqual(const unsigned char* a, const unsigned char* b, uint32_t length)
{
    unsigned char difference = 0;
    for (uint32_t i = 0; i < length; ++i)
        difference |= a[i] ^ b[i];
    return difference == 0;
}

}  // namespace yx

namespace {

constexpr uint32_t rotl(uint32_t x, int n) { return x << n | x >> (32 - n); }
constexpr uint32_t rotr(uint32_t x, int n) { return x >> n | x << (32 - n); }

uint32_t loadBigEndian(const unsigned char* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void storeBigEndian(unsigned char* p, const uint32_t* words, int count)
{
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b)
            p[4 * i + b] = static_cast<unsigned char>(words[i] >> (24 - 8 * b));
}

hash_state* md5State(unsigned char* storage)
{
    static_assert(sizeof(hash_state) <= 512, "LibTomCrypt's hash state outgrew its room");
    return reinterpret_cast<hash_state*>(storage);
}

constexpr uint32_t kSha256Constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

}  // namespace

// MD5 --------------------------------------------------------------------------------------

YxMD5DigestOutputStream::YxMD5DigestOutputStream() { md5_init(md5State(state_)); }

YxResult YxMD5DigestOutputStream::write(const unsigned char* bytes, uint32_t count)
{
    if (finalized_)
        return yx::kStreamFinalized;
    if (count > 0 && md5_process(md5State(state_), bytes, count) != CRYPT_OK)
        return yx::kFailed;
    return yx::kOk;
}

void YxMD5DigestOutputStream::finalize()
{
    if (finalized_)
        return;
    md5_done(md5State(state_), digest_);
    finalized_ = true;
}

const unsigned char* YxMD5DigestOutputStream::getDigest()
{
    finalize();
    return digest_;
}

// SHA-1 ------------------------------------------------------------------------------------

namespace yx {

template <int Words>
ShaDigestOutputStream<Words>::ShaDigestOutputStream(const uint32_t (&initial)[Words])
{
    std::memcpy(h_, initial, sizeof h_);
}

template <int Words>
YxResult ShaDigestOutputStream<Words>::write(const unsigned char* bytes, uint32_t count)
{
    if (finalized_)
        return kStreamFinalized;
    buffer_.append(bytes, count, [this](const unsigned char* block) { processBlock(block); });
    return kOk;
}

template <int Words>
void ShaDigestOutputStream<Words>::finalize()
{
    if (finalized_)
        return;
    buffer_.pad([this](const unsigned char* block) { processBlock(block); });
    storeBigEndian(digest_, h_, Words);
    finalized_ = true;
}

template <int Words>
const unsigned char* ShaDigestOutputStream<Words>::getDigest()
{
    finalize();
    return digest_;
}

template class ShaDigestOutputStream<5>;
template class ShaDigestOutputStream<8>;

}  // namespace yx

namespace {
constexpr uint32_t kSha1Initial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
constexpr uint32_t kSha256Initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
}  // namespace

YxSHA1DigestOutputStream::YxSHA1DigestOutputStream() : ShaDigestOutputStream(kSha1Initial) {}

// The four round kinds in their own loops, so the hot loop has no branch per step.
void YxSHA1DigestOutputStream::processBlock(const unsigned char* block)
{
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = loadBigEndian(block + 4 * t);
    for (int t = 16; t < 80; ++t)
        w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
    auto step = [&](uint32_t f, uint32_t k, uint32_t word) {
        const uint32_t temp = rotl(a, 5) + f + e + k + word;
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    };
    for (int t = 0; t < 20; ++t)
        step(d ^ (b & (c ^ d)), 0x5A827999, w[t]);
    for (int t = 20; t < 40; ++t)
        step(b ^ c ^ d, 0x6ED9EBA1, w[t]);
    for (int t = 40; t < 60; ++t)
        step((b & c) | (d & (b | c)), 0x8F1BBCDC, w[t]);
    for (int t = 60; t < 80; ++t)
        step(b ^ c ^ d, 0xCA62C1D6, w[t]);
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
}

// SHA-256 ----------------------------------------------------------------------------------

YxSHA256DigestOutputStream::YxSHA256DigestOutputStream() : ShaDigestOutputStream(kSha256Initial) {}

void YxSHA256DigestOutputStream::processBlock(const unsigned char* block)
{
    uint32_t w[64];
    for (int t = 0; t < 16; ++t)
        w[t] = loadBigEndian(block + 4 * t);
    for (int t = 16; t < 64; ++t) {
        const uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint32_t v[8];
    std::memcpy(v, h_, sizeof v);
    for (int t = 0; t < 64; ++t) {
        const uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
        const uint32_t choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
        const uint32_t temp1 = v[7] + s1 + choose + kSha256Constants[t] + w[t];
        const uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
        const uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        std::memmove(v + 1, v, 7 * sizeof v[0]);
        v[4] += temp1;
        v[0] = temp1 + s0 + majority;
    }
    for (int i = 0; i < 8; ++i)
        h_[i] += v[i];
}

// HMAC -------------------------------------------------------------------------------------

void* YxDigestOutputStream::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxDigestOutputStream::operator delete(void* block) noexcept { yx_free(block); }
void* YxHMAC::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxHMAC::operator delete(void* block) noexcept { yx_free(block); }

YxDigestOutputStream* YxHMAC::getHasher(uint16_t kind)
{
    switch (kind) {
        case yx::kDigestMD5: return new YxMD5DigestOutputStream;
        case yx::kDigestSHA1: return new YxSHA1DigestOutputStream;
        case yx::kDigestSHA256: return new YxSHA256DigestOutputStream;
        default: return nullptr;
    }
}

YxHMAC::YxHMAC(const YxBlob& key, uint16_t kind) : key_(key), kind_(kind)
{
    const unsigned char* keyBytes = key_.getData();
    uint32_t keyLength = key_.getSize();
    YxDigestOutputStream* keyDigest = nullptr;
    if (keyLength > 64) {
        keyDigest = getHasher(kind);
        if (keyDigest) {
            keyDigest->write(keyBytes, keyLength);
            keyBytes = keyDigest->getDigest();
            keyLength = keyDigest->getDigestLength();
        } else {
            keyLost_ = true;
        }
    }
    if (keyLength <= 64 && keyLength > 0)
        for (int pad = 0; pad < 2; ++pad)
            std::memcpy(pads_ + 64 * pad, keyBytes, keyLength);
    delete keyDigest;
    for (int i = 0; i < 64; ++i) {
        pads_[i] ^= 0x36;
        pads_[64 + i] ^= 0x5C;
    }
    inner_ = getHasher(kind);
    if (inner_)
        inner_->write(pads_, 64);
}

YxHMAC::~YxHMAC() { delete inner_; }

void YxHMAC::update(const unsigned char* bytes, uint32_t count)
{
    if (inner_)
        inner_->write(bytes, count);
}

void YxHMAC::update(const YxBlob& bytes) { update(bytes.getData(), bytes.getSize()); }

bool YxHMAC::finishToLength(unsigned char* out, int32_t len)
{
    YxDigestOutputStream* outer = getHasher(kind_);
    if (keyLost_ || !inner_ || !outer || len < 0 || static_cast<uint32_t>(len) > outer->getDigestLength()) {
        delete outer;
        std::memset(out, 0, len > 0 ? static_cast<std::size_t>(len) : 0);
        return false;
    }
    outer->write(pads_ + 64, 64);
    outer->write(inner_->getDigest(), inner_->getDigestLength());
    std::memcpy(out, outer->getDigest(), static_cast<std::size_t>(len));
    delete outer;
    return true;
}

YxBlob YxHMAC::finishToLength(int32_t len)
{
    YxBlob mac(static_cast<uint32_t>(len < 0 ? 0 : len));
    if (!mac.getData() && len > 0)
        return YxBlob();
    unsigned char none;
    return finishToLength(mac.getData() ? mac.getData() : &none, len) ? mac : YxBlob();
}

YxBlob YxHMAC::finishFullLength()
{
    YxDigestOutputStream* probe = getHasher(kind_);
    const int32_t length = probe ? static_cast<int32_t>(probe->getDigestLength()) : 0;
    delete probe;
    return finishToLength(length);
}
