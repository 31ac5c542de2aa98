// The base of the preset shapes: a drawing object whose outline comes from a shape
// definition, with the two rectangles the shapes keep.
#pragma once

#include "wordproc/draw_obj.h"

class BRegion;

class CTemplate : public CDrawObj {
public:
    CTemplate() = default;
    ~CTemplate() override = default;

    int isTemplate() override { return 1; }
    // The clip of the shape's outline; the base has none (an empty region).
    virtual BRegion* getClipShape(BRect rect, CDrawUnit& unit);

    BRect m_rcFirst;
    BRect m_rcSecond;
};
