// The workbook's colour table: colour indexes into 0x00RRGGBB values and back to the
// nearest index, with listeners told which entries changed.
#pragma once

#include <cstdint>
#include <vector>

#include "sheetmodel/xls_obj.h"

class xlsPalette;

class xlsPaletteEvent : public xlsObj {
public:
    int32_t getRGB(int index) const;
    const char* className() const override { return "xlsPaletteEvent"; }

    xlsPalette* m_palette = nullptr;
    int32_t m_first = 0;
    int32_t m_last = 0;
};

class xlsPaletteListener {
public:
    virtual ~xlsPaletteListener() = default;
    virtual void modified(const xlsPaletteEvent&) {}
};

class xlsPalette : public xlsObj {
public:
    // What an index outside the palette reads as: the automatic (window text) colour.
    static constexpr int32_t kAutomaticColour = 0x000000;
    static constexpr int kFirstFileColour = 8;
    static constexpr int kLastFileColour = 63;

    explicit xlsPalette(bool ooxml);
    ~xlsPalette() override = default;
    void clear() override { setDefaultRGBs(); }
    const char* className() const override { return "xlsPalette"; }

    static int getRValue(int32_t c) { return c >> 16 & 0xFF; }
    static int getGValue(int32_t c) { return c >> 8 & 0xFF; }
    static int getBValue(int32_t c) { return c & 0xFF; }
    static int32_t crDif(int32_t a, int32_t b);

    void setDefaultRGBs();
    void setDefaultRGB(int index);
    bool isStandardPalette() const;
    int getCount() const { return static_cast<int>(m_entries.size()); }
    // Palette indexes come from files: one outside the palette gives the automatic colour.
    int32_t getRGB(int index) const;
    void setRGB(int index, int red, int green, int blue);
    void setRGB(int index, int32_t colour);
    int AddRGBColor(int32_t colour);
    int AddRGBColor(int32_t colour, bool reuse);
    int getNearestPaletteIndex(int32_t colour, int hint, bool standardOnly) const;
    int getFixedPaletteIndex(int32_t colourWord) const;
    // A direct colour word unchanged; an index as the entry's colour with red and blue
    // exchanged (0x00BBGGRR).
    int32_t GetMFCColor(int32_t colourWord) const;
    void setPaletteEntries(int first, int count, const int32_t* values);
    void getPaletteEntries(int first, int count, int32_t* values) const;
    void getColors(int32_t* values, int first, int count) const;
    void getColors(std::vector<int32_t>& values) const;
    void copy(const xlsPalette& other);
    using xlsObj::copy;
    void addPaletteListener(xlsPaletteListener* listener);
    void removePaletteListener(xlsPaletteListener* listener);
    void firePaletteEvent(int first, int last);

private:
    const int32_t* DefaultTable() const;

    std::vector<int32_t> m_entries;
    bool m_ooxml;
    xlsPaletteEvent m_event;
    std::vector<xlsPaletteListener*> m_listeners;
};
