#include "yx/ipc/packet_bound.h"

#include <type_traits>

#include "yx/base/error.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/streams.h"
#include "yx/ipc/ipc_packet.h"

namespace {

// Takes every byte and keeps only their count.
class ByteCounter : public YxOutputStream {
public:
    YxResult write(const unsigned char*, uint32_t count) override
    {
        bytes += count;
        return yx::kOk;
    }
    uint64_t bytes = 0;
};

// The entries' values, and their keys' when a key is a value of its own (an integer key is not).
template <typename Map>
uint64_t entriesOf(const Map& map)
{
    uint64_t values = 0;
    for (int32_t i = 0; i < map.getCount(); ++i) {
        values += yx::ipc::valuesOf(map.getAt(i));
        if constexpr (!std::is_integral_v<decltype(map.getKeyAt(i))>)
            values += yx::ipc::valuesOf(map.getKeyAt(i));
    }
    return values;
}

}  // namespace

uint64_t yx::ipc::valuesOf(const YxObject& value)
{
    switch (value.getType()) {
        case YX_TYPE_LIST: {
            const YxObjectList list(value);
            uint64_t values = 1;
            for (uint32_t i = 0; i < list.getSize(); ++i)
                values += valuesOf(list.getAt(i));
            return values;
        }
        case YX_TYPE_INT_ARRAY_MAP: return 1 + entriesOf(YxIntArrayMap(value));
        case YX_TYPE_ARRAY_MAP: return 1 + entriesOf(YxArrayMap(value));
        case YX_TYPE_ERROR: {
            const YxError error(value);
            return 1 + valuesOf(error.getDescription()) + valuesOf(error.getNestedError());
        }
        default: return 1;
    }
}

yx::ipc::PacketMeasure yx::ipc::measureOf(const YxObject& value)
{
    ByteCounter counter;
    value.serializeAll(&counter);
    return {valuesOf(value), counter.bytes};
}

bool yx::ipc::withinOnePacket(const PacketMeasure& measure)
{
    return measure.values <= kMaxPacketValues && measure.bytes <= kMaxPacketBytes;
}
