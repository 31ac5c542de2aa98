#include "ooxml/drawingml_color_scheme.h"

#include <cstring>

#include "ebase/tq_numtext.h"
#include "ooxml/drawingml_fill.h"

BCOfficeXColorSchemeAtom::BCOfficeXColorSchemeAtom(FennikPackage* p) : package(p) {}

BCOfficeXColorSchemeAtom::~BCOfficeXColorSchemeAtom() = default;

int BCOfficeXColorSchemeAtom::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const int slot = FennikOfficeXSchemeSlotOf(trimNamespace(info->element->name), false);
    if (slot < 0) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    slots[slot] = std::make_unique<BCOfficeXSolidFillStyle>(package);
    info->handler = slots[slot].get();
    return 1;
}

int BCOfficeXColorSchemeAtom::SlotColor(int slot, uint8_t& r, uint8_t& g, uint8_t& b, const FennikOfficexColorMap* map)
{
    if (slot < 0 || slot >= kSchemeSlotCount || slots[slot] == nullptr || depth >= kSchemeSlotCount) {
        return 0;
    }
    ++depth;
    const int result = slots[slot]->GetColor(r, g, b, this, map);
    --depth;
    return result;
}

int BCOfficeXColorSchemeAtom::GetColor(const char* name, uint8_t& r, uint8_t& g, uint8_t& b,
                                       const FennikOfficexColorMap* map)
{
    if (name == nullptr) {
        return 0;
    }
    for (int i = 0; map != nullptr && i < kSchemeSlotCount; ++i) {
        if (std::strcmp(map->entries[i].name, name) == 0) {
            SlotColor(map->entries[i].slot, r, g, b, map);
            return 1;
        }
    }
    return SlotColor(FennikOfficeXSchemeSlotOf(name, true), r, g, b, nullptr);
}

void BCOfficeXColorSchemeAtom::GetXlsxThemeColor(int index, uint8_t& r, uint8_t& g, uint8_t& b)
{
    SlotColor(index, r, g, b, nullptr);
}

BCOfficeXExtraColorSchemeAtom::~BCOfficeXExtraColorSchemeAtom() = default;

int BCOfficeXExtraColorSchemeAtom::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* name = trimNamespace(info->element->name);
    if (std::strcmp(name, "extraClrScheme") == 0) {
        return 1;
    }
    const bool colours = std::strcmp(name, "clrScheme") == 0;
    if (!colours && std::strcmp(name, "clrMap") != 0) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    if (scheme == nullptr) {
        scheme = std::make_unique<BCOfficeXColorSchemeAtom>(package);
    }
    if (colours) {
        info->handler = scheme.get();
        info->word2 = 0;
    } else {
        FennikOfficeXSetColorMap(&scheme->colorMap, info->element->attributes);
    }
    return 1;
}
