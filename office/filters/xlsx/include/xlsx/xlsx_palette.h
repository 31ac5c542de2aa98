// The palette of an XLSX book: the model's 66 standard colours, the theme's 12 at 66 to 77,
// black up to 81, then the colours the file's styles and drawings name, appended as they
// come. Every colour of the file ends as an index into it.
#pragma once

#include <cstdint>

#include "sheetmodel/xls_palette.h"

struct TQ_XML_Parser_Callback_Info;

class xlsxPalette : public xlsPalette {
public:
    static constexpr int kFirstThemeColour = 66;
    static constexpr int kThemeColours = 12;
    static constexpr int kDefaultSize = 82;
    static constexpr int kMostColours = 4096;

    xlsxPalette() : xlsPalette(true) {}
    const char* className() const override { return "xlsxPalette"; }

    // Appended without a search; its index.
    int AddColor(int red, int green, int blue);
    // With search, the highest entry equal to the colour, else the colour appended.
    int AddColor(int red, int green, int blue, bool search);
    int AddColor(const char* hex, bool search);
    int AddColor(const char* hex) { return AddColor(hex, false); }
    void SetColor(int index, const char* hex);
    // Grows the palette to 82 entries, the new ones black.
    void GrowDefaultSize();
    // The index a colour element (`color`, `fgColor`, ...) names: its first attribute
    // chooses (theme, rgb, indexed; anything else 0), a `tint` second blends it.
    int GetColor(const TQ_XML_Parser_Callback_Info* info);
    // The value of a hexadecimal text, its last eight digits; 0 for null or any other
    // character.
    static uint32_t TqXtoI(const char* text);

private:
    int Added(int32_t colour, bool search);
};
