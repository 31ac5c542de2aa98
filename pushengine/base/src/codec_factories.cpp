#include <new>

#include "yx/base/codecs.h"

namespace yx {

YxResult skipByReading(YxInputStream* in, uint32_t count, uint32_t* skipped)
{
    unsigned char scratch[256];
    uint32_t total = 0;
    YxResult result = kOk;
    while (total < count) {
        uint32_t got = 0;
        const uint32_t want = count - total < sizeof scratch ? count - total : sizeof scratch;
        result = in->read(scratch, want, &got);
        total += got;
        if (failed(result) || got == 0)
            break;
    }
    if (skipped)
        *skipped = total;
    return total > 0 && !failed(result) ? kOk : result;
}

}  // namespace yx

YxOutputStream* YxZLibCompressionCodec::getEncoder(YxOutputStream* downstream)
{
    return new (std::nothrow) YxZLIBCompressionStream(downstream, Z_DEFAULT_COMPRESSION);
}

YxInputStream* YxZLibCompressionCodec::getDecoder(YxInputStream* upstream)
{
    return new (std::nothrow) YxZLIBDecompressionStream(upstream);
}

YxOutputStream* YxAESEncryptionCodec::getEncoder(YxSecurityUtils* security, YxBlob& key, YxOutputStream* downstream)
{
    return new (std::nothrow) YxAESEncryptionStream(security, key, downstream);
}

YxInputStream* YxAESEncryptionCodec::getDecoder(YxSecurityUtils* security, YxBlob& key, YxInputStream* upstream)
{
    return new (std::nothrow) YxAESDecryptionStream(security, key, upstream, true);
}

YxOutputStream* YxHMACCodec::getEncoder(YxSecurityUtils* security, YxBlob& key, YxOutputStream* downstream,
                                        uint16_t kind)
{
    return new (std::nothrow) YxHMACSignatureStream(security, key, downstream, kind);
}

YxInputStream* YxHMACCodec::getDecoder(YxSecurityUtils* security, YxBlob& key, YxInputStream* upstream, uint16_t kind)
{
    return new (std::nothrow) YxHMACVerificationStream(security, key, upstream, kind);
}
