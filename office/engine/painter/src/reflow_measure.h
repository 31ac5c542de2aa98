// What the reflow placement and the paragraph layout share: twips of screen pixels at the
// Painter's zoom, the rotated screen, and a text line's characters measured in its fonts.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/tq_geometry.h"
#include "painter/reflow_rows.h"

struct Painter;
class KDWTextLine;

int32_t ReflowTwips(const Painter* painter, int32_t pixels);
BSize ReflowScreen(const Painter* painter);

// A character of the line with the run it belongs to, its run's character height and the
// height of its run's free piece.
struct MeasuredChar {
    int32_t run;
    int32_t index;  // within the run
    int32_t pieceHeight;
    int32_t charHeight;
};

// The line's characters measured in their runs' fonts (twips at the zoom), in line order;
// runs without a font record are left out.
void MeasureLine(const Painter* painter, KDWTextLine* line, std::vector<ReflowChar>* chars,
                 std::vector<MeasuredChar>* where);
