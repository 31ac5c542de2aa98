// Codecs 96 and 97: the payload followed by the first 16 bytes of its HMAC.
#include <cstring>

#include "yx/base/codecs.h"

namespace {
constexpr uint32_t kMacLength = 16;
}

YxHMACSignatureStream::YxHMACSignatureStream(YxSecurityUtils* security, YxBlob& key, YxOutputStream* downstream,
                                             uint16_t kind)
    : security_(security), key_(key), hmac_(key, kind), downstream_(downstream)
{}

YxResult YxHMACSignatureStream::write(const unsigned char* bytes, uint32_t count)
{
    hmac_.update(bytes, count);
    return downstream_->write(bytes, count);
}

YxResult YxHMACSignatureStream::finish()
{
    unsigned char mac[kMacLength];
    if (!hmac_.finishToLength(mac, kMacLength))
        return yx::kOutOfMemory;
    const YxResult r = downstream_->write(mac, kMacLength);
    return yx::failed(r) ? r : downstream_->finish();
}

YxHMACVerificationStream::YxHMACVerificationStream(YxSecurityUtils* security, YxBlob& key, YxInputStream* upstream,
                                                   uint16_t kind)
    : security_(security), key_(key), upstream_(upstream), hmac_(key, kind), data_(1024)
{}

// Takes in the whole stream, then compares the MAC in constant time.
YxResult YxHMACVerificationStream::verify()
{
    if (upstream_->supportsAccurateAvailableBytes() && upstream_->getAvailableBytes() < kMacLength)
        return yx::kNotEnoughData;
    unsigned char chunk[1024];
    for (;;) {
        uint32_t got = 0;
        const YxResult r = upstream_->read(chunk, sizeof chunk, &got);
        if (yx::failed(r))  // before a whole MAC's worth arrived, the stream is not one
            return data_.getSize() < kMacLength ? yx::kEncryptionFailed : r;
        if (got == 0 || r == yx::kEndOfStream)
            break;
        if (yx::failed(data_.append(chunk, got)))
            return yx::kOutOfMemory;
    }
    const uint32_t total = data_.getSize();
    if (total < kMacLength)
        return yx::kEncryptionFailed;
    const uint32_t payload = total - kMacLength;
    unsigned char expected[kMacLength];
    hmac_.update(data_.getData(), payload);
    if (!hmac_.finishToLength(expected, kMacLength))
        return yx::kOutOfMemory;
    if (!yx::constantTimeEqual(expected, data_.getData() + payload, kMacLength))
        return yx::kEncryptionFailed;
    yx::dataOf<YxBufferData>(data_)->used = payload;
    verified_ = true;
    return yx::kOk;
}

YxResult YxHMACVerificationStream::read(unsigned char* buffer, uint32_t count, uint32_t* got)
{
    *got = 0;
    if (yx::failed(failure_))
        return failure_;
    if (count == 0)
        return yx::kOk;
    if (!verified_) {
        failure_ = verify();
        if (yx::failed(failure_))
            return failure_;
    }
    const uint32_t left = data_.getSize() - readPosition_;
    *got = count < left ? count : left;
    if (buffer && *got > 0)
        std::memcpy(buffer, data_.getData() + readPosition_, *got);
    readPosition_ += *got;
    return *got == 0 ? yx::kEndOfStream : yx::kOk;
}

YxResult YxHMACVerificationStream::skip(uint32_t count, uint32_t* skipped)
{
    return yx::skipByReading(this, count, skipped);
}

uint32_t YxHMACVerificationStream::getAvailableBytes()
{
    if (yx::failed(failure_))
        return 0;
    if (!verified_)
        return upstream_->getAvailableBytes() > 0 ? 1 : 0;
    return data_.getSize() - readPosition_;
}
