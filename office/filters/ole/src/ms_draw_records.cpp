// The record shapes every drawing record goes through.
#include "ole/ms_draw_records.h"

#include <cstring>

#include "ebase/sv_stream.h"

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
