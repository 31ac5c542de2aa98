// A property table's entries by set and its complex data, read from a record body and
// written as one.
#include "ole/ms_shape_property.h"

#include <cstring>

#include "ebase/tq_alloc.h"
#include "rt/mem_pool.h"

namespace {

constexpr uint16_t kPictureId = 260;
constexpr uint16_t kFillType = 384;

bool FillIsPicture(int32_t type) { return type == 2 || type == 3; }

}  // namespace

CMSShapeProperty::~CMSShapeProperty() { deleteAll(); }

void CMSShapeProperty::deleteAll()
{
    for (auto& set : m_pSets) {
        delete set;
        set = nullptr;
    }
    m_complex.resize(0);  // drops the bytes, asking for nothing
    m_nCount = 0;
}

int CMSShapeProperty::AddOneOPT(const _FOPTE& entry)
{
    BArray<_FOPTE>*& set = m_pSets[PropertySetOf(entry.propertyId())];
    if (set == nullptr) {
        set = new BArray<_FOPTE>();
    }
    if (set == nullptr || set->Add(entry) == nullptr) {
        return 0;
    }
    ++m_nCount;
    if (entry.propertyId() == kPictureId || (entry.propertyId() == kFillType && FillIsPicture(entry.value))) {
        m_bHasPicture = 1;
    }
    return 1;
}

int CMSShapeProperty::setData(const uint8_t* data)
{
    _FOPTE entry;
    entry.id = static_cast<uint16_t>(TqUtil::getShort(data, 0));
    entry.value = TqUtil::getInt(data, 2);
    return AddOneOPT(entry) != 0 ? static_cast<int>(_FOPTE::kSize) : 0;
}

namespace {

constexpr uint16_t kVertices = 325;
constexpr uint32_t kArrayHeader = 6;

// The bytes a complex entry takes of the complex data from `offset`: its value, but for
// vertices whose value leaves out the array's own header, the value and that header.
uint64_t ComplexLength(const _FOPTE& entry, const uint8_t* complex, uint32_t size, uint32_t offset)
{
    const auto value = static_cast<uint32_t>(entry.value);
    if (entry.propertyId() == kVertices && value > 0 && size - offset >= kArrayHeader) {
        const auto count = static_cast<uint16_t>(TqUtil::getShort(complex, offset));
        auto element = static_cast<uint16_t>(TqUtil::getShort(complex, offset + 4));
        if (element == 0xFFF0) {
            element = 4;
        }
        if (static_cast<uint64_t>(count) * element == value) {
            return static_cast<uint64_t>(value) + kArrayHeader;
        }
    }
    return value;
}

}  // namespace

int CMSShapeProperty::setTable(const uint8_t* body, uint32_t length, uint32_t count)
{
    const uint32_t held = length / _FOPTE::kSize;
    const uint32_t read = count < held ? count : held;
    const uint32_t entriesEnd = read * _FOPTE::kSize;
    const uint8_t* complex = body + entriesEnd;
    const uint32_t size = length - entriesEnd;
    uint64_t offset = 0;
    for (uint32_t i = 0; i < read; ++i) {
        const uint8_t* at = body + i * _FOPTE::kSize;
        _FOPTE entry;
        entry.id = static_cast<uint16_t>(TqUtil::getShort(at, 0));
        entry.value = TqUtil::getInt(at, 2);
        if (entry.isComplex() && offset <= size) {
            const uint64_t taken = ComplexLength(entry, complex, size, static_cast<uint32_t>(offset));
            if (offset + taken <= size) {
                entry.complexOffset = static_cast<uint32_t>(offset);
            }
            offset += taken;
        }
        if (AddOneOPT(entry) == 0) {
            return 0;
        }
    }
    if (size > 0 && m_complex.store(complex, size) == 0) {
        return 0;
    }
    return read == count ? 1 : 0;
}

const uint8_t* CMSShapeProperty::complexOf(const _FOPTE& entry, uint32_t& length) const
{
    length = 0;
    if (!entry.isComplex() || entry.complexOffset == _FOPTE::kNoComplexData) {
        return nullptr;
    }
    const uint32_t size = m_complex.count();
    if (entry.complexOffset > size) {
        return nullptr;
    }
    const uint32_t left = size - entry.complexOffset;
    const auto value = static_cast<uint32_t>(entry.value);
    length = value < left ? value : left;
    return length > 0 ? m_complex.at(entry.complexOffset) : nullptr;
}

const _FOPTE* CMSShapeProperty::first() const
{
    for (const BArray<_FOPTE>* set : m_pSets) {
        if (set != nullptr && set->count() > 0) {
            return set->at(0);
        }
    }
    return nullptr;
}

const _FOPTE* CMSShapeProperty::find(uint16_t propertyId) const
{
    const BArray<_FOPTE>* set = m_pSets[PropertySetOf(propertyId)];
    if (set == nullptr) {
        return nullptr;
    }
    for (uint32_t i = set->count(); i-- > 0;) {
        if (set->at(i)->propertyId() == propertyId) {
            return set->at(i);
        }
    }
    return nullptr;
}

int CMSShapeProperty::AddData(int id, short fBid, short fComplex, int value)
{
    _FOPTE entry;
    entry.id =
        static_cast<uint16_t>((id & 0x3FFF) | (fBid != 0 ? _FOPTE::kBid : 0) | (fComplex != 0 ? _FOPTE::kComplex : 0));
    entry.value = value;
    return AddOneOPT(entry);
}

int CMSShapeProperty::AddComplex(int id, short fBid, const uint8_t* bytes, uint32_t length)
{
    const uint32_t before = m_complex.count();
    if (length > 0 && m_complex.resize(before + length) == 0) {
        return 0;
    }
    if (length > 0) {
        std::memcpy(m_complex.at(before), bytes, length);
    }
    _FOPTE entry;
    entry.id = static_cast<uint16_t>((id & 0x3FFF) | (fBid != 0 ? _FOPTE::kBid : 0) | _FOPTE::kComplex);
    entry.value = static_cast<int32_t>(length);
    entry.complexOffset = before;
    return AddOneOPT(entry);
}

uint32_t CMSShapeProperty::GetTotalLength()
{
    int32_t count = 0;
    for (const auto* set : m_pSets) {
        count += set != nullptr ? static_cast<int32_t>(set->count()) : 0;
    }
    m_nCount = count;
    return static_cast<uint32_t>(count) * _FOPTE::kSize + m_complex.count();
}

uint8_t* CMSShapeProperty::writeData(uint32_t& length)
{
    length = GetTotalLength();
    if (length == 0) {
        return nullptr;
    }
    auto* out = static_cast<uint8_t*>(TqMalloc(static_cast<int>(length)));
    if (out == nullptr) {
        length = 0;
        return nullptr;
    }
    uint32_t at = 0;
    for (const auto* set : m_pSets) {
        for (uint32_t i = 0; set != nullptr && i < set->count(); ++i) {
            TqUtil::setShort(out, at, static_cast<int16_t>(set->at(i)->id));
            TqUtil::setInt(out, at + 2, set->at(i)->value);
            at += _FOPTE::kSize;
        }
    }
    if (m_complex.count() > 0) {
        std::memcpy(out + at, m_complex.at(0), m_complex.count());
    }
    return out;
}
