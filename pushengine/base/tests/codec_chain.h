// Builds codec chains the way the transport does: encoders from the last id to the first,
// decoders in descriptor order (outermost first).
#pragma once

#include <memory>
#include <vector>

#include "crypto_support.h"
#include "yx/base/codecs.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/security_utils.h"

namespace yx::test {

inline YxOutputStream* encoderOf(uint16_t id, YxSecurityUtils* security, YxBlob& key, YxOutputStream* below)
{
    switch (id) {
        case kCodecZLib: return YxZLibCompressionCodec::getEncoder(below);
        case kCodecAES: return YxAESEncryptionCodec::getEncoder(security, key, below);
        default: return YxHMACCodec::getEncoder(security, key, below, id == kCodecHMACMD5 ? kDigestMD5 : kDigestSHA1);
    }
}

inline YxInputStream* decoderOf(uint16_t id, YxSecurityUtils* security, YxBlob& key, YxInputStream* below)
{
    switch (id) {
        case kCodecZLib: return YxZLibCompressionCodec::getDecoder(below);
        case kCodecAES: return YxAESEncryptionCodec::getDecoder(security, key, below);
        default: return YxHMACCodec::getDecoder(security, key, below, id == kCodecHMACMD5 ? kDigestMD5 : kDigestSHA1);
    }
}

// The payload through the chain (plain order) into out; the result of the write or finish.
inline YxResult encodeChain(const std::vector<uint16_t>& chain, YxSecurityUtils* security, YxBlob& key,
                            const ByteVector& payload, YxOutputStream* out)
{
    std::vector<std::unique_ptr<YxOutputStream>> encoders;
    YxOutputStream* below = out;
    for (auto id = chain.rbegin(); id != chain.rend(); ++id) {
        encoders.emplace_back(encoderOf(*id, security, key, below));
        below = encoders.back().get();
    }
    const YxResult written = below->write(payload.data(), static_cast<uint32_t>(payload.size()));
    if (failed(written))
        return written;
    const YxResult flushed = below->flush();
    return failed(flushed) ? flushed : below->finish();
}

inline ByteVector encodeChain(const std::vector<uint16_t>& chain, YxSecurityUtils* security, YxBlob& key,
                              const ByteVector& payload)
{
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(encodeChain(chain, security, key, payload, &out), kOk);
    return ByteVector(out.getBuffer(), out.getBuffer() + out.getLength());
}

struct Decoded {
    YxResult result;
    ByteVector payload;
};

// Reads the chain's output in uneven pieces up to "End of stream" or a failure.
inline Decoded decodeChain(const std::vector<uint16_t>& descriptor, YxSecurityUtils* security, YxBlob& key,
                           const ByteVector& stream, uint32_t piece = 1000)
{
    YxMemoryBufferInputStream packet(stream.data(), static_cast<uint32_t>(stream.size()));
    std::vector<std::unique_ptr<YxInputStream>> decoders;
    YxInputStream* top = &packet;
    for (uint16_t id : descriptor) {
        decoders.emplace_back(decoderOf(id, security, key, top));
        top = decoders.back().get();
    }
    Decoded decoded{kOk, {}};
    std::vector<unsigned char> buffer(piece);
    for (;;) {
        uint32_t got = 0;
        decoded.result = top->read(buffer.data(), piece, &got);
        decoded.payload.insert(decoded.payload.end(), buffer.begin(), buffer.begin() + got);
        if (failed(decoded.result) || decoded.result == kEndOfStream)
            return decoded;
        EXPECT_GT(got, 0u);
    }
}

}  // namespace yx::test
