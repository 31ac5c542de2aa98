// Digests as output streams: whatever is written is hashed, the digest is read at the end.
// MD5 comes from LibTomCrypt; SHA-1 and SHA-256 are the engine's own block functions.
// YxHMAC (RFC 2104) stands on them.
#pragma once

#include <cstdint>
#include <cstring>

#include "yx/base/blob.h"
#include "yx/base/streams.h"

namespace yx {
inline constexpr YxResult kStreamFinalized = 0xC0030004;

// Digest kinds of YxHMAC.
inline constexpr uint16_t kDigestMD5 = 1;
inline constexpr uint16_t kDigestSHA1 = 2;
inline constexpr uint16_t kDigestSHA256 = 3;
}  // namespace yx

class YxDigestOutputStream : public YxOutputStream {
public:
    using YxOutputStream::write;
    // Finalises on the first call; the bytes stay valid while the stream lives.
    virtual const unsigned char* getDigest() = 0;
    virtual uint32_t getDigestLength() = 0;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};

namespace yx {

// The 64-byte block buffer and the 64-bit byte count that SHA-1 and SHA-256 share; the
// block function works on the stream's own state, so a write allocates nothing.
class DigestBlockBuffer {
public:
    template <typename BlockFunction>
    void append(const unsigned char* bytes, uint32_t count, BlockFunction&& processBlock);
    // Pads as FIPS 180 does: 0x80, zeros up to 56 mod 64, the bit length big-endian.
    template <typename BlockFunction>
    void pad(BlockFunction&& processBlock);

private:
    unsigned char block_[64] = {};
    uint32_t filled_ = 0;
    uint64_t byteCount_ = 0;  // 64 bits, so inputs from 4 GiB on hash right
};

template <typename BlockFunction>
void DigestBlockBuffer::append(const unsigned char* bytes, uint32_t count, BlockFunction&& processBlock)
{
    byteCount_ += count;
    while (count > 0) {
        if (filled_ == 0 && count >= 64) {
            processBlock(bytes);
            bytes += 64;
            count -= 64;
            continue;
        }
        const uint32_t take = count < 64 - filled_ ? count : 64 - filled_;
        std::memcpy(block_ + filled_, bytes, take);
        filled_ += take;
        bytes += take;
        count -= take;
        if (filled_ == 64) {
            processBlock(block_);
            filled_ = 0;
        }
    }
}

template <typename BlockFunction>
void DigestBlockBuffer::pad(BlockFunction&& processBlock)
{
    const uint64_t bitLength = byteCount_ * 8;
    block_[filled_++] = 0x80;
    if (filled_ > 56) {
        std::memset(block_ + filled_, 0, 64 - filled_);
        processBlock(block_);
        filled_ = 0;
    }
    std::memset(block_ + filled_, 0, 56 - filled_);
    for (int i = 0; i < 8; ++i)
        block_[56 + i] = static_cast<unsigned char>(bitLength >> (56 - 8 * i));
    processBlock(block_);
    filled_ = 0;
}

}  // namespace yx

class YxMD5DigestOutputStream : public YxDigestOutputStream {
public:
    YxMD5DigestOutputStream();
    using YxDigestOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    const unsigned char* getDigest() override;
    uint32_t getDigestLength() override { return 16; }
    virtual void finalize();

private:
    // LibTomCrypt's md5 state, kept opaque so that its header stays out of ours.
    alignas(16) unsigned char state_[512];
    unsigned char digest_[16] = {};
    bool finalized_ = false;
};

namespace yx {

// What SHA-1 and SHA-256 share: the block buffer, the chaining words and the big-endian
// digest; each supplies its block function.
template <int Words>
class ShaDigestOutputStream : public YxDigestOutputStream {
public:
    using YxDigestOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    const unsigned char* getDigest() override;
    uint32_t getDigestLength() override { return 4 * Words; }
    virtual void finalize();

protected:
    explicit ShaDigestOutputStream(const uint32_t (&initial)[Words]);
    virtual void processBlock(const unsigned char* block) = 0;

    uint32_t h_[Words];

private:
    DigestBlockBuffer buffer_;
    unsigned char digest_[4 * Words] = {};
    bool finalized_ = false;
};

}  // namespace yx

class YxSHA1DigestOutputStream : public yx::ShaDigestOutputStream<5> {
public:
    YxSHA1DigestOutputStream();

private:
    void processBlock(const unsigned char* block) override;
};

class YxSHA256DigestOutputStream : public yx::ShaDigestOutputStream<8> {
public:
    YxSHA256DigestOutputStream();

private:
    void processBlock(const unsigned char* block) override;
};

class YxHMAC {
public:
    YxHMAC(const YxBlob& key, uint16_t kind);
    virtual ~YxHMAC();
    YxHMAC(const YxHMAC&) = delete;
    YxHMAC& operator=(const YxHMAC&) = delete;

    void update(const unsigned char* bytes, uint32_t count);
    void update(const YxBlob& bytes);
    // The first len bytes of the HMAC; len at most the digest length. An HMAC finishes once.
    // False, with out zeroed, when a digest stream could not be had: a MAC of zeros must
    // never be taken for one computed.
    bool finishToLength(unsigned char* out, int32_t len);
    // A null blob when the MAC could not be computed.
    YxBlob finishToLength(int32_t len);
    YxBlob finish() { return finishToLength(16); }
    YxBlob finishFullLength();
    // A new digest stream of the kind (the caller deletes it); null for another kind.
    static YxDigestOutputStream* getHasher(uint16_t kind);

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    YxBlob key_;
    unsigned char pads_[128] = {};  // inner pad, then outer pad
    uint16_t kind_;
    YxDigestOutputStream* inner_ = nullptr;
    bool keyLost_ = false;  // a long key whose digest could not be taken
};

namespace yx {
// Compares in time that depends only on the length, for MACs.
bool constantTimeEqual(const unsigned char* a, const unsigned char* b, uint32_t length);
}  // namespace yx
