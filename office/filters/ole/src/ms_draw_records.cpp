// The record shapes and the little-endian accessors every drawing record goes through.
#include "ole/ms_draw_records.h"

#include <cstring>

#include "ebase/sv_stream.h"

namespace TqUtil {

int32_t getInt(const uint8_t* data, uint32_t pos)
{
    const uint8_t* p = data + pos;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

int16_t getShort(const uint8_t* data, uint32_t pos)
{
    const uint8_t* p = data + pos;
    return static_cast<int16_t>(p[0] | p[1] << 8);
}

char16_t getBChar(const uint8_t* data, uint32_t pos) { return static_cast<char16_t>(getShort(data, pos)); }

void setInt(uint8_t* data, uint32_t pos, int32_t value)
{
    const auto word = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        data[pos + i] = static_cast<uint8_t>(word >> (8 * i));
    }
}

void setShort(uint8_t* data, uint32_t pos, int16_t value)
{
    const auto word = static_cast<uint16_t>(value);
    data[pos] = static_cast<uint8_t>(word);
    data[pos + 1] = static_cast<uint8_t>(word >> 8);
}

}  // namespace TqUtil

int CMSRecordHeader::readHeader(const uint8_t* data)
{
    m_nFirst = static_cast<uint32_t>(TqUtil::getInt(data, 0));
    m_nLength = static_cast<uint32_t>(TqUtil::getInt(data, 4));
    return static_cast<int>(kSize);
}

int CMSRecordHeader::readHeader(SvStream* stream)
{
    uint8_t bytes[kSize];
    if (stream == nullptr || stream->Read(bytes, kSize) != kSize) {
        return 0;
    }
    return readHeader(bytes);
}

void CMSRecordHeader::write(uint8_t* data, uint8_t version, uint16_t instance, uint16_t type, uint32_t length)
{
    const uint32_t first =
        static_cast<uint32_t>(type) << 16 | static_cast<uint32_t>(instance & 0xFFF) << 4 | (version & 0xFu);
    TqUtil::setInt(data, 0, static_cast<int32_t>(first));
    TqUtil::setInt(data, 4, static_cast<int32_t>(length));
}

MSPropertySet PropertySetOf(uint16_t propertyId)
{
    // The last id of each set, in set order.
    static constexpr uint16_t kLastIds[kPropertySetCount - 1] = {117,  127,  191,  255,  319,  383,  447, 511,
                                                                 575,  639,  703,  768,  831,  895,  952, 1025,
                                                                 1279, 1663, 1727, 1791, 1920, 1983, 1991};
    for (int set = 0; set < kPropertySetCount - 1; ++set) {
        if (propertyId <= kLastIds[set]) {
            return static_cast<MSPropertySet>(set);
        }
    }
    return kSetRest;
}

void CMSFBSE::setData(const uint8_t* data, int pos) { std::memcpy(m_data, data + pos, kSize); }
