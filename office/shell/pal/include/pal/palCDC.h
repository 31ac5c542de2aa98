// The layer's drawing context over a porting-API context: as much of it as the fonts measure
// with.
#pragma once

#include "common/tqRect.h"
#include "shell_graphics/pl_dc.h"

class palCFont;

class palCDC {
public:
    explicit palCDC(PL_DC dc) : dc_(dc) {}
    // One character's size in the font; false when it cannot be measured.
    bool GetUnicodeSize(palCFont* font, uint16_t character, tq_tagSIZE* size) const;

private:
    PL_DC dc_;
};
