// Codec 64: AES-128-CBC with a zero IV over one random block, the payload and PKCS #7
// padding. The random first block does the IV's work; readers drop it.
#include <cstring>

#include "yx/base/codecs.h"
#include "yx/base/security_utils.h"

namespace {

int expandKey(const YxBlob& key, uint32_t* schedule, bool decrypt)
{
    if (key.getSize() < 16)
        return 0;
    return decrypt ? YxSecurityUtils::aesSetUpDecryptionKey(key.getData(), schedule, 128)
                   : YxSecurityUtils::aesSetUpEncryptionKey(key.getData(), schedule, 128);
}

}  // namespace

YxAESEncryptionStream::YxAESEncryptionStream(YxSecurityUtils* security, YxBlob& key, YxOutputStream* downstream)
    : security_(security), key_(key), downstream_(downstream), rounds_(expandKey(key, schedule_, false))
{}

YxAESEncryptionStream::~YxAESEncryptionStream() { std::memset(schedule_, 0, sizeof schedule_); }

YxResult YxAESEncryptionStream::flushBlock(const unsigned char* block)
{
    if (rounds_ == 0)
        return yx::kEncryptionFailed;
    unsigned char mixed[16];
    if (firstBlockPending_) {
        const YxBlob random = security_->getRandomData(16);
        if (random.getSize() != 16)
            return yx::kEncryptionFailed;
        YxSecurityUtils::aesEncryptBlock(schedule_, rounds_, random.getData(), chaining_);
        if (yx::failed(downstream_->write(chaining_, 16)))
            return yx::kEncryptionFailed;
        firstBlockPending_ = false;
    }
    for (int i = 0; i < 16; ++i)
        mixed[i] = block[i] ^ chaining_[i];
    YxSecurityUtils::aesEncryptBlock(schedule_, rounds_, mixed, chaining_);
    return yx::failed(downstream_->write(chaining_, 16)) ? yx::kEncryptionFailed : yx::kOk;
}

YxResult YxAESEncryptionStream::write(const unsigned char* bytes, uint32_t count)
{
    while (count > 0) {
        const uint32_t take = count < 16 - pendingCount_ ? count : 16 - pendingCount_;
        std::memcpy(pending_ + pendingCount_, bytes, take);
        pendingCount_ += take;
        bytes += take;
        count -= take;
        if (pendingCount_ == 16) {
            pendingCount_ = 0;
            const YxResult r = flushBlock(pending_);
            if (yx::failed(r))
                return r;
        }
    }
    return yx::kOk;
}

YxResult YxAESEncryptionStream::finish()
{
    const unsigned char padding = static_cast<unsigned char>(16 - pendingCount_);
    std::memset(pending_ + pendingCount_, padding, padding);
    pendingCount_ = 0;
    const YxResult r = flushBlock(pending_);
    if (yx::failed(r))
        return r;
    const YxResult flushed = downstream_->flush();
    return yx::failed(flushed) ? flushed : downstream_->finish();
}

YxAESDecryptionStream::YxAESDecryptionStream(YxSecurityUtils* security, YxBlob& key, YxInputStream* upstream,
                                             bool checkPadding)
    : security_(security),
      key_(key),
      upstream_(upstream),
      checkPadding_(checkPadding),
      rounds_(expandKey(key, schedule_, true))
{}

YxAESDecryptionStream::~YxAESDecryptionStream() { std::memset(schedule_, 0, sizeof schedule_); }

// Reads and decrypts the next run of whole blocks. The last block read is held back until
// more cipher text follows it or the stream below ends, so the block that carries the
// padding is known by reading, not by the available-bytes guess of the stream below,
// which a decoder there cannot answer exactly. The first block of the stream is the
// random one and is dropped.
YxResult YxAESDecryptionStream::fillBlock()
{
    if (rounds_ == 0)
        return yx::kEncryptionFailed;
    uint32_t filled = 0;
    if (holdingBlock_) {
        std::memcpy(cipher_, heldBlock_, 16);
        filled = 16;
    }
    bool last = false;
    while (filled % 16 != 0 || filled < 32) {
        uint32_t got = 0;
        const YxResult r = upstream_->read(cipher_ + filled, static_cast<uint32_t>(sizeof cipher_) - filled, &got);
        if (yx::failed(r))
            return yx::kEncryptionFailed;
        if (got == 0) {
            if (filled % 16 != 0 || filled == 0)
                return yx::kNotEnoughData;
            last = true;
            break;
        }
        filled += got;
    }
    holdingBlock_ = !last;
    const uint32_t ready = last ? filled : filled - 16;
    if (holdingBlock_)
        std::memcpy(heldBlock_, cipher_ + ready, 16);
    YxSecurityUtils::aesDecryptCbc(schedule_, rounds_, chaining_, cipher_, plain_, ready);
    plainPosition_ = 0;
    plainEnd_ = ready;
    if (firstBlockPending_) {
        firstBlockPending_ = false;
        plainPosition_ = 16;
        if (last && ready == 16)
            return yx::kNotEnoughData;
    }
    if (last) {
        endOfData_ = true;
        if (checkPadding_) {
            const unsigned char* block = plain_ + ready - 16;
            const unsigned char padding = block[15];
            if (padding == 0 || padding > 16)
                return yx::kEncryptionFailed;
            for (int i = 16 - padding; i < 15; ++i)
                if (block[i] != padding)
                    return yx::kEncryptionFailed;
            plainEnd_ = ready - padding;
        }
    }
    return yx::kOk;
}

YxResult YxAESDecryptionStream::read(unsigned char* buffer, uint32_t count, uint32_t* got)
{
    *got = 0;
    if (yx::failed(failure_))
        return failure_;
    while (*got < count) {
        if (plainPosition_ < plainEnd_) {
            const uint32_t take = count - *got < plainEnd_ - plainPosition_ ? count - *got : plainEnd_ - plainPosition_;
            if (buffer)
                std::memcpy(buffer + *got, plain_ + plainPosition_, take);
            plainPosition_ += take;
            *got += take;
            continue;
        }
        if (endOfData_)
            break;
        const YxResult r = fillBlock();
        if (yx::failed(r)) {
            failure_ = r;
            return r;
        }
    }
    return *got == 0 && count > 0 ? yx::kEndOfStream : yx::kOk;
}

YxResult YxAESDecryptionStream::skip(uint32_t count, uint32_t* skipped)
{
    return yx::skipByReading(this, count, skipped);
}

uint32_t YxAESDecryptionStream::getAvailableBytes()
{
    if (plainPosition_ < plainEnd_)
        return plainEnd_ - plainPosition_;
    if (endOfData_ || yx::failed(failure_))
        return 0;
    return holdingBlock_ || upstream_->getAvailableBytes() > 0 ? 1 : 0;
}
