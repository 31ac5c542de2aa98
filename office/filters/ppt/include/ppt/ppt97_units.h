// The one conversion between PowerPoint 97 master units (575 to the inch) and twips that
// every reader and the writer share. Both round half away from zero through TqMulDiv and
// saturate at the int range, so a length read and written back lands on the same unit.
#pragma once

#include <cstdint>

#include "ebase/tq_units.h"

inline int32_t PptTwipsToMaster(int32_t twips) { return TqMulDiv(twips, 575, 1440); }

inline int32_t PptMasterToTwips(int32_t master) { return TqMulDiv(master, 1440, 575); }
