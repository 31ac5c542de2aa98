#include "yx/base/transport_address.h"

#include "yx/base/streams.h"

void YxTransportAddress::initialize(const unsigned char* bytes, uint32_t offset)
{
    auto word = [bytes](uint32_t at) {
        return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
    };
    word1_ = word(offset);
    word2_ = word(offset + 4);
}

bool YxTransportAddress::equals(const YxTransportAddress* other) const
{
    return other && word1_ == other->word1_ && word2_ == other->word2_;
}

bool YxTransportAddress::equalsBase(const YxTransportAddress* other) const
{
    return other && getNOCId() == other->getNOCId() && word2_ == other->word2_;
}

bool YxTransportAddress::isLocal(const YxTransportAddress* other) const
{
    return other && getNOCId() == other->getNOCId();
}

uint32_t YxTransportAddress::hashCodeFunction(const void* address)
{
    const auto* a = static_cast<const YxTransportAddress*>(address);
    uint32_t h = ~((a->word2_ + (a->word1_ / 256)) * 511);
    h ^= h >> 14;
    h *= 17;
    return h ^ (h >> 10);
}

int YxTransportAddress::compareFunction(const void* first, const void* second)
{
    const auto* a = static_cast<const YxTransportAddress*>(first);
    const auto* b = static_cast<const YxTransportAddress*>(second);
    const uint32_t difference =
        a->getInstanceId() != 0 && b->getInstanceId() != 0 ? a->word1_ - b->word1_ : a->getNOCId() - b->getNOCId();
    return static_cast<int32_t>(difference != 0 ? difference : a->word2_ - b->word2_);
}

YxResult YxTransportAddress::serialize(YxOutputStream* out) const
{
    const YxResult first = out->writeInt(word1_);
    return yx::failed(first) ? first : out->writeInt(word2_);
}
