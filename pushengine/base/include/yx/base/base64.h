// Base64 as stream wrappers: an encoder over an output stream and a decoder over an input
// stream (RFC 4648 alphabet, '=' padding).
#pragma once

#include "yx/base/streams.h"

// Encodes what is written into the target (not owned); finish() pads the last group.
class YxBase64OutputStream : public YxOutputStream {
public:
    YxBase64OutputStream(YxOutputStream* target, uint32_t lineLength) : target_(target), lineLength_(lineLength) {}
    using YxOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    YxResult flush() override;
    YxResult finish() override { return flush(); }
    // Characters for length bytes, with a "\r\n" after each full line.
    static uint32_t getEncodedSize(uint32_t length, uint32_t lineLength);

private:
    YxResult flushBuffer();

    YxOutputStream* target_;
    uint32_t lineLength_;
    unsigned char pending_[3] = {};
    uint32_t pendingCount_ = 0;
    uint32_t linePosition_ = 0;
};

// Decodes the source (not owned), skipping every byte outside the alphabet, '=' included.
class YxBase64InputStream : public YxInputStream {
public:
    explicit YxBase64InputStream(YxInputStream* source) : source_(source) {}
    using YxInputStream::read;
    using YxInputStream::readBool;
    using YxInputStream::readByte;
    using YxInputStream::readInt;
    using YxInputStream::readLong;
    using YxInputStream::readShort;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override;
    YxResult skip(uint32_t count, uint32_t* skipped) override;
    uint32_t getAvailableBytes() override
    {
        return static_cast<uint32_t>(uint64_t{source_->getAvailableBytes()} * 3 / 4);
    }
    bool supportsAccurateAvailableBytes() override { return false; }

private:
    YxResult fillBuffer();
    template <typename Deliver>
    YxResult take(uint32_t count, uint32_t* moved, Deliver deliver);

    YxInputStream* source_;
    unsigned char decoded_[3] = {};
    uint32_t decodedCount_ = 0;
    uint32_t position_ = 0;
};
