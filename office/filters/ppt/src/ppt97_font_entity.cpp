// One font of the font collection, read and written field by field.

#include "fcommon/tqutil.h"
#include "ppt/ppt97_shape.h"

CFontEntityAtom::~CFontEntityAtom() = default;

uint32_t CFontEntityAtom::setData(const uint8_t* data, uint32_t length)
{
    if (data == nullptr || length < kSize) {
        return 0;
    }
    for (int i = 0; i < kFaceUnits; ++i) {
        m_faceName[i] = static_cast<uint16_t>(TqUtil::getShort(data, static_cast<uint32_t>(i * 2)));
    }
    // The last unit always ends the name, whatever the file holds there.
    m_faceName[kFaceUnits - 1] = 0;
    m_nCharSet = data[64];
    m_nFlags = data[65];
    m_nType = data[66];
    m_nPitchAndFamily = data[67];
    return kSize;
}

void CFontEntityAtom::getData(uint8_t out[kSize]) const
{
    for (int i = 0; i < kFaceUnits; ++i) {
        TqUtil::setShort(out, static_cast<uint32_t>(i * 2), static_cast<int16_t>(m_faceName[i]));
    }
    out[64] = m_nCharSet;
    out[65] = m_nFlags;
    out[66] = m_nType;
    out[67] = m_nPitchAndFamily;
}

uint32_t CFontEntityAtom::faceLength() const
{
    uint32_t n = 0;
    while (n < kFaceUnits - 1 && m_faceName[n] != 0) {
        ++n;
    }
    return n;
}

void CFontEntityAtom::setFaceName(const uint16_t* face)
{
    uint32_t n = 0;
    for (; face != nullptr && n < kFaceUnits - 1 && face[n] != 0; ++n) {
        m_faceName[n] = face[n];
    }
    for (; n < kFaceUnits; ++n) {
        m_faceName[n] = 0;
    }
}
