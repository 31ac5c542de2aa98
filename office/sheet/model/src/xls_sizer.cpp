// Row and column sizes in device pixels.
#include "sheetmodel/xls_sizer.h"

#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"

void xlsSizer::init(xlsSheet* sheet, bool rows, int dpiX, int dpiY, int zoom, int defaultCharWidth)
{
    m_sheet = sheet;
    m_rows = rows;
    m_dpiX = std::max(dpiX, 1);
    m_dpiY = std::max(dpiY, 1);
    m_zoom = std::max(zoom, 1);
    m_charWidth = std::max(defaultCharWidth, 1);
}

xlsRCInfoList* xlsSizer::List() const
{
    if (m_sheet == nullptr) {
        return nullptr;
    }
    return m_rows ? m_sheet->getRowInfos() : m_sheet->getColInfos();
}

int32_t xlsSizer::ToPixels(int64_t twips) const
{
    int64_t dpi = m_rows ? m_dpiY : m_dpiX;
    return static_cast<int32_t>((twips * dpi * m_zoom / 100 + 720) / 1440);
}

int32_t xlsSizer::convertColWidth(int32_t width, bool toTwips) const
{
    // Twips a pixel at the resolution, and pixels a 1/256 of a character.
    double perPixel = 1440.0 / m_dpiX;
    double charPixels = m_charWidth / 256.0;
    double converted = toTwips ? width * charPixels * perPixel : width / (charPixels * perPixel);
    return static_cast<int32_t>(converted + 0.5);
}

xlsRCInfoItem* xlsSizer::getInfoItem(int32_t index) const
{
    xlsRCInfoList* list = List();
    return list != nullptr ? list->getInfo(index) : nullptr;
}

int32_t xlsSizer::getSize(int32_t index)
{
    xlsRCInfoList* list = List();
    if (list == nullptr) {
        return 0;
    }
    int32_t size = list->getSize(index);
    bool characterUnits = !m_rows && !m_sheet->getBook()->isColWidthInTwips();
    return ShownSize(ToPixels(characterUnits ? convertColWidth(size, true) : size));
}

int32_t xlsSizer::getHdrSize()
{
    // The header keeps its size whatever the zoom and resolution: 96 dots an inch.
    xlsRCInfoList* list = List();
    if (list == nullptr) {
        return 0;
    }
    int64_t size = list->getHeaderSize();
    if (!m_rows && !m_sheet->getBook()->isColWidthInTwips()) {
        return static_cast<int32_t>((size * m_charWidth + 128) / 256);
    }
    return static_cast<int32_t>((size * kHeaderDpi + 720) / 1440);
}

int32_t xlsSizer::getRunEnd(int32_t index)
{
    xlsRCInfoList* list = List();
    return list != nullptr ? getInfoItem(index)->m_last : index;
}
