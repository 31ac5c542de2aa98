#include "font_width_tables.h"

const int16_t arrSFontTable[7][3] = {
    {120, 200, 200}, {100, 200, 200}, {100, 200, 200}, {100, 200, 200},
    {100, 200, 200}, {99, 199, 199},  {100, 200, 200},
};

const int16_t arrAverFontTable[kTableFamilies + 1] = {100, 100, 100, 80, 88, 102, 89, 100, 100, 88};
