// Sizes of a sheet's rows or columns in device pixels at a resolution and zoom.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "sheetmodel/xls_text_layout.h"

class xlsFont;
class xlsRCInfoItem;
class xlsRCInfoList;
class xlsSheet;

class xlsSizer {
public:
    virtual ~xlsSizer() = default;
    // The rows or columns of the sheet at the resolution (dots per inch) and zoom (percent);
    // the default character width in pixels measures widths kept in character units.
    void init(xlsSheet* sheet, bool rows, int dpiX, int dpiY, int zoom, int defaultCharWidth);
    // Another sheet measured at the same resolution and zoom.
    void setSheet(xlsSheet* sheet) { m_sheet = sheet; }
    // Pixels; 0 for a hidden index.
    virtual int32_t getSize(int32_t index);
    // The header's pixels at 96 dots an inch at every zoom.
    virtual int32_t getHdrSize();
    // The last index of the run holding the index: every index up to it has its size.
    virtual int32_t getRunEnd(int32_t index);
    // The information record of the run holding the index; null without a sheet.
    xlsRCInfoItem* getInfoItem(int32_t index) const;
    // A column width between 1/256 of the default character width and twips, rounded to
    // the nearest at the sizer's horizontal resolution.
    int32_t convertColWidth(int32_t width, bool toTwips) const;
    int getDefaultCharWidth() const { return m_charWidth; }
    // A view showing formulas gives the columns twice their width.
    void setShowFormulas(bool on) { m_showFormulas = on; }
    // The size doubled for columns while the view shows formulas.
    int32_t ShownSize(int32_t pixels) const { return !m_rows && m_showFormulas ? pixels * 2 : pixels; }
    int getZoom() const { return m_zoom; }

private:
    static constexpr int64_t kHeaderDpi = 96;
    xlsRCInfoList* List() const;
    int32_t ToPixels(int64_t twips) const;

    xlsSheet* m_sheet = nullptr;
    bool m_rows = true;
    int32_t m_dpiX = 96;
    int32_t m_dpiY = 96;
    int32_t m_zoom = 100;
    int32_t m_charWidth = 9;
    bool m_showFormulas = false;
};
