// The property tables and shape records the builder writes with values of its own: the
// default tables, the patriarch and background shapes.
#include <iterator>

#include "fcommon/tqutil.h"
#include "ole/ms_shape_property.h"
#include "ppt/ppt97_container.h"
#include "rt/mem_pool.h"

namespace {

struct BuilderDefaultProperty {
    uint16_t id;
    bool blip;
    int32_t value;
};

// The default property tables, in the order written.
constexpr BuilderDefaultProperty kDrawingGroupProperties[] = {
    {0x0181, false, 0x08000004}, {0x0183, false, 0x08000000}, {0x0186, true, 0},           {0x01BF, false, 0x00100010},
    {0x01C0, false, 0x08000001}, {0x01C5, true, 0},           {0x01FF, false, 0x00080008}, {0x0201, false, 0x08000002}};
constexpr BuilderDefaultProperty kMasterShapeProperties[] = {
    {0x007F, false, 0x00050001}, {0x0080, false, 0},          {0x0181, false, 0x08000004}, {0x0183, false, 0x08000000},
    {0x01BF, false, 0x00110001}, {0x01C0, false, 0x08000001}, {0x01FF, false, 0x00090001}, {0x0201, false, 0x08000002}};
constexpr BuilderDefaultProperty kBackgroundProperties[] = {
    {0x0181, false, 0x08000000}, {0x0183, false, 0x08000005}, {0x0193, false, 9150350}, {0x0194, false, 6864350},
    {0x01BF, false, 0x001F001E}, {0x01FF, false, 0x00080000}, {0x0304, false, 9},       {0x033F, false, 0x00010001}};
constexpr BuilderDefaultProperty kGroupProperties[] = {{0x007F, false, 0x00010001}};
constexpr BuilderDefaultProperty kLastTertiaryProperties[] = {{0x01BF, false, 0x00600040}};

struct BuilderDefaultTable {
    const BuilderDefaultProperty* entries;
    uint32_t count;
};

BuilderDefaultTable BuilderDefaultsOf(PPTDefaultProperties kind)
{
    switch (kind) {
        case kDrawingGroupDefaults: return {kDrawingGroupProperties, std::size(kDrawingGroupProperties)};
        case kMasterShapeDefaults: return {kMasterShapeProperties, std::size(kMasterShapeProperties)};
        case kBackgroundDefaults: return {kBackgroundProperties, std::size(kBackgroundProperties)};
        case kGroupDefaults: return {kGroupProperties, std::size(kGroupProperties)};
        case kLastTertiaryDefaults: return {kLastTertiaryProperties, std::size(kLastTertiaryProperties)};
    }
    return {nullptr, 0};
}

}  // namespace

int CPPTContainer::AddDefaultProperties(PPTDefaultProperties kind, unsigned long type)
{
    const BuilderDefaultTable table = BuilderDefaultsOf(kind);
    CMSShapeProperty properties;
    for (uint32_t i = 0; i < table.count; ++i) {
        const BuilderDefaultProperty& entry = table.entries[i];
        if (properties.AddData(entry.id, entry.blip ? 1 : 0, 0, entry.value) == 0) {
            return Fail();
        }
    }
    return AddPropertyTable(type, properties);
}

int CPPTContainer::AddPropertyTable(unsigned long type, CMSShapeProperty& properties)
{
    uint32_t length = 0;
    uint8_t* table = properties.writeData(length);
    if (table == nullptr && properties.entryCount() > 0) {
        return Fail();
    }
    if (createRecordHeader(type) == 0) {
        TqFree(table);
        return 0;
    }
    CMSRecordHeader& header = m_headers[m_headers.count() - 1];
    header.m_nFirst = (header.m_nFirst & 0xFFFF000Fu) | static_cast<uint32_t>(properties.entryCount() & 0xFFF) << 4;
    return AddAtomContents(reinterpret_cast<char*>(table), length);
}

int CPPTContainer::AddShapeAtom(uint16_t shapeType, uint32_t id, uint32_t flags)
{
    uint8_t body[8];
    TqUtil::setInt(body, 0, static_cast<int32_t>(id));
    TqUtil::setInt(body, 4, static_cast<int32_t>(flags));
    return AddFixedAtomAs(kMsofbtSp, 2, shapeType, body, sizeof body);
}

int CPPTContainer::createGroupmsofbtOPTAtom() { return AddDefaultProperties(kGroupDefaults, kMsofbtOPT); }

int CPPTContainer::createLastmsofbtTertiaryOPT()
{
    return AddDefaultProperties(kLastTertiaryDefaults, kMsofbtTertiaryOPT);
}

int CPPTContainer::createFirstSpAtom()
{
    return AddShapeAtom(0, static_cast<uint32_t>(m_nShapeIdBase), kPPTPatriarchFlags);
}

int CPPTContainer::createLastSpAtom()
{
    return AddShapeAtom(1, static_cast<uint32_t>(m_nShapeIdBase + 1), kPPTBackgroundFlags);
}
