#include "yx/base/transport_address.h"

#include "yx/base/streams.h"

YxResult YxTransportAddress::serialize(YxOutputStream* out) const
{
    const YxResult first = out->writeInt(uint32_t{nocId_ << 8 | instanceId_});
    return yx::failed(first) ? first : out->writeInt(hostId_);
}
