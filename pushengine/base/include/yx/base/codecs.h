// The relay's packet codecs: each id names an encoder (an output stream over the next
// one down) and a decoder (an input stream over the one below it).
//
//   32  zlib (RFC 1950)                   YxZLibCompressionCodec
//   64  AES-128-CBC over a random block   YxAESEncryptionCodec
//   96  HMAC-MD5, 16-byte MAC appended    YxHMACCodec, digest kind 1
//   97  HMAC-SHA-1, 16-byte MAC appended  YxHMACCodec, digest kind 2
//
// Streams own neither the stream below them nor the security utilities; the transport
// deletes them once the packet is done. An encoder is finished exactly once, which
// finishes everything below it.
#pragma once

#include <zlib.h>

#include <cstdint>

#include "yx/base/blob.h"
#include "yx/base/digest.h"
#include "yx/base/file_results.h"
#include "yx/base/streams.h"

class YxSecurityUtils;

namespace yx {
inline constexpr YxResult kEncryptionFailed = 0xC0020005;

inline constexpr uint16_t kCodecZLib = 32;
inline constexpr uint16_t kCodecAES = 64;
inline constexpr uint16_t kCodecHMACMD5 = 96;
inline constexpr uint16_t kCodecHMACSHA1 = 97;

// What one packet may inflate to unless the caller sets its own bound.
inline constexpr uint32_t kDefaultInflationLimit = 5242880;

// A decoder's skip: a read whose bytes go nowhere.
YxResult skipByReading(YxInputStream* in, uint32_t count, uint32_t* skipped);
}  // namespace yx

class YxZLIBCompressionStream : public YxOutputStream {
public:
    YxZLIBCompressionStream(YxOutputStream* downstream, long level);
    ~YxZLIBCompressionStream() override;
    using YxOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    YxResult finish() override;

private:
    YxResult writeBuffer();

    YxOutputStream* downstream_;
    z_stream zlib_{};
    unsigned char buffer_[255];
    int initResult_;
};

class YxZLIBDecompressionStream : public YxInputStream {
public:
    explicit YxZLIBDecompressionStream(YxInputStream* upstream);
    ~YxZLIBDecompressionStream() override;
    using YxInputStream::read;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override;
    YxResult skip(uint32_t count, uint32_t* skipped) override;
    uint32_t getAvailableBytes() override;
    bool supportsAccurateAvailableBytes() override { return false; }
    // The most bytes the stream may inflate to; more is "Compression failed".
    void setInflationLimit(uint32_t limit) { limit_ = limit; }

private:
    YxResult fail(const char* format, int code);
    YxResult checkNothingFollows();

    YxInputStream* upstream_;
    z_stream zlib_{};
    unsigned char buffer_[4096];  // inflate slows down sharply when fed 255 bytes at a time
    int initResult_;
    uint32_t limit_ = yx::kDefaultInflationLimit;
    bool ended_ = false;
    YxResult failure_ = yx::kOk;
};

class YxAESEncryptionStream : public YxOutputStream {
public:
    YxAESEncryptionStream(YxSecurityUtils* security, YxBlob& key, YxOutputStream* downstream);
    ~YxAESEncryptionStream() override;
    using YxOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    YxResult finish() override;

private:
    YxResult flushBlock(const unsigned char* block);

    YxSecurityUtils* security_;
    YxBlob key_;
    YxOutputStream* downstream_;
    unsigned char chaining_[16] = {};
    unsigned char pending_[16] = {};
    uint32_t pendingCount_ = 0;
    bool firstBlockPending_ = true;
    uint32_t schedule_[60];  // expanded once, not per block
    int rounds_;
};

class YxAESDecryptionStream : public YxInputStream {
public:
    YxAESDecryptionStream(YxSecurityUtils* security, YxBlob& key, YxInputStream* upstream, bool checkPadding);
    ~YxAESDecryptionStream() override;
    using YxInputStream::read;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override;
    YxResult skip(uint32_t count, uint32_t* skipped) override;
    uint32_t getAvailableBytes() override;
    bool supportsAccurateAvailableBytes() override { return false; }

private:
    YxResult fillBlock();

    YxSecurityUtils* security_;
    YxBlob key_;
    YxInputStream* upstream_;
    // A run of up to 16 blocks per fill, so a packet costs few calls to the stream below.
    unsigned char cipher_[256] = {};
    unsigned char plain_[256] = {};
    unsigned char heldBlock_[16] = {};  // the run's last block, until the next run or the end
    bool holdingBlock_ = false;
    uint32_t plainPosition_ = 0;
    uint32_t plainEnd_ = 0;
    unsigned char chaining_[16] = {};
    bool firstBlockPending_ = true;
    bool endOfData_ = false;
    bool checkPadding_;
    YxResult failure_ = yx::kOk;
    uint32_t schedule_[60];
    int rounds_;
};

class YxHMACSignatureStream : public YxOutputStream {
public:
    YxHMACSignatureStream(YxSecurityUtils* security, YxBlob& key, YxOutputStream* downstream, uint16_t kind);
    using YxOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    YxResult finish() override;

private:
    YxSecurityUtils* security_;
    YxBlob key_;
    YxHMAC hmac_;
    YxOutputStream* downstream_;
};

// Reads the whole signed stream and checks its MAC before it hands out a byte, so a
// forged packet yields nothing at all.
class YxHMACVerificationStream : public YxInputStream {
public:
    YxHMACVerificationStream(YxSecurityUtils* security, YxBlob& key, YxInputStream* upstream, uint16_t kind);
    using YxInputStream::read;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override;
    YxResult skip(uint32_t count, uint32_t* skipped) override;
    uint32_t getAvailableBytes() override;
    bool supportsAccurateAvailableBytes() override { return false; }

private:
    YxResult verify();

    YxSecurityUtils* security_;
    YxBlob key_;
    YxInputStream* upstream_;
    YxHMAC hmac_;
    YxBuffer data_;  // the verified payload, the MAC cut off
    uint32_t readPosition_ = 0;
    bool verified_ = false;
    YxResult failure_ = yx::kOk;
};

class YxZLibCompressionCodec {
public:
    static YxOutputStream* getEncoder(YxOutputStream* downstream);
    static YxInputStream* getDecoder(YxInputStream* upstream);
};

class YxAESEncryptionCodec {
public:
    static YxOutputStream* getEncoder(YxSecurityUtils* security, YxBlob& key, YxOutputStream* downstream);
    static YxInputStream* getDecoder(YxSecurityUtils* security, YxBlob& key, YxInputStream* upstream);
};

class YxHMACCodec {
public:
    static YxOutputStream* getEncoder(YxSecurityUtils* security, YxBlob& key, YxOutputStream* downstream,
                                      uint16_t kind);
    static YxInputStream* getDecoder(YxSecurityUtils* security, YxBlob& key, YxInputStream* upstream, uint16_t kind);
};
