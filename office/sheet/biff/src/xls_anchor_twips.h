// An anchor edge (a cell and its share of it) as twips past the header band, the cells
// before it at their sizes: the space a group's members are laid out in, read and written.
#pragma once

#include <cstdint>

#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"

namespace xls_anchor_twips {

inline double EdgeTwips(const xlsSheet* sheet, xlsRCInfoList* list, int cell, uint16_t offset, int unit)
{
    int64_t before = 0, through = 0;
    sheet->getRCSize(list, cell, &before);
    sheet->getRCSize(list, cell + 1, &through);
    return static_cast<double>(before - list->getHeaderSize()) + static_cast<double>(through - before) * offset / unit;
}

}  // namespace xls_anchor_twips
