// Where a chart takes every value, name, font, number format and palette entry from. The
// chart model knows nothing of cells: a chart on a sheet has its chart drawing object answer
// (office/sheet/shapes); these bodies answer "nothing".
#pragma once

#include "ebase/bstring.h"

class xlsArray;
class xlsFont;
class xlsGroup;
class xlsPalette;
class xlsValue;
class xlsValueFormat;

class xlsDataSource {
public:
    virtual ~xlsDataSource() = default;
    virtual xlsValue* getCategoryName(int /*point*/) { return nullptr; }
    // Fills `out` with the wanted parts of the point: slot k is part k + 1 (Y, X, Z).
    virtual void getData(int /*series*/, int /*point*/, xlsArray* /*out*/) {}
    virtual int getDataPointCount(int /*series*/) { return 0; }
    virtual int getDefaultFontIndex() { return -1; }
    virtual xlsFont* getFont(int /*index*/) { return nullptr; }
    virtual int getFontCopyIndex(int /*index*/) { return -1; }
    virtual xlsGroup* getGroup() { return nullptr; }
    virtual xlsPalette* getPalette() { return nullptr; }
    virtual int getSeriesCount() { return 0; }
    virtual xlsValue* getSeriesName(int /*series*/) { return nullptr; }
    virtual xlsValue* getSeriesName(int /*series*/, BString& text)
    {
        text = BString();
        return nullptr;
    }
    virtual xlsValueFormat* getValueFormat(int /*index*/) { return nullptr; }
    virtual int getValueFormatCopyIndex(int /*index*/) { return -1; }
    virtual int getValueFormatCount() { return -1; }
    virtual bool isLocked() { return false; }
    virtual int makeFontIndex(xlsFont* /*font*/) { return -1; }
    virtual int makeValueFormatIndex(xlsValueFormat* /*format*/) { return -1; }
    virtual void validateData() {}
};
