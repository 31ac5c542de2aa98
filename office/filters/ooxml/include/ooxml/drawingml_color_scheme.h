// The theme colour scheme: twelve slots, each a solid fill whose colour is the slot's, and
// the scheme's own colour map, which the presentation filter fills from a slide master and
// copies into slide maps (the lookups here never read it).
#pragma once

#include <cstdint>
#include <memory>

#include "ooxml/drawingml_color.h"

class FennikPackage;
class BCOfficeXSolidFillStyle;

class BCOfficeXColorSchemeAtom : public TqCallbackBase {
public:
    explicit BCOfficeXColorSchemeAtom(FennikPackage* package);
    ~BCOfficeXColorSchemeAtom() override;

    // The children of `clrScheme`: one solid fill a slot element.
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    // The colour of the slot `name` stands for (through `map` first); 0 and the bytes
    // unchanged for an unknown name or an empty slot.
    int GetColor(const char* name, uint8_t& r, uint8_t& g, uint8_t& b, const FennikOfficexColorMap* map);
    // Slot `index` (0 to 11) with no map; any other index or an empty slot leaves the bytes.
    void GetXlsxThemeColor(int index, uint8_t& r, uint8_t& g, uint8_t& b);

    FennikPackage* package;
    FennikOfficexColorMap colorMap{};
    std::unique_ptr<BCOfficeXSolidFillStyle> slots[kSchemeSlotCount];

private:
    int SlotColor(int slot, uint8_t& r, uint8_t& g, uint8_t& b, const FennikOfficexColorMap* map);
    // How many slot lookups are under way: a slot whose colour names a slot again is
    // resolved no deeper than the scheme has slots.
    int depth = 0;
};

// The extra colour schemes of one `extraClrSchemeLst`: all write into one scheme.
class BCOfficeXExtraColorSchemeAtom : public TqCallbackBase {
public:
    explicit BCOfficeXExtraColorSchemeAtom(FennikPackage* p) : package(p) {}
    ~BCOfficeXExtraColorSchemeAtom() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    std::unique_ptr<BCOfficeXColorSchemeAtom> scheme;  // made when first needed
};
