// Widths that apply the script rules before measuring: Thai marks over their bases,
// Vietnamese letters composed with their marks, Arabic letters in their display forms;
// and the spreading of a justified line's free pixels.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class BFont;
class KDWDoc;
class KDWTextLine;

// ch's width after previous and before next (beforePrevious and afterNext stand in for a
// neighbour that is a harakat). 1 when measured, 0 for carriage return, tab, vertical tab
// and no-break space (width 0). A Hebrew or Arabic ch is replaced by its display form.
int TqGetCharWidth(BFont* font, int32_t& width, uint16_t& ch, uint16_t previous, uint16_t beforePrevious, uint16_t next,
                   uint16_t afterNext);
// Thai through its advance correction, everything else measured exactly.
int32_t getCharWidthToDisplay(BFont* font, uint16_t previous, uint16_t ch, int32_t width);
// The width of the first n characters; 0 for a null font or string or n of 0.
int32_t getStringWidthToDisplay(BFont* font, const BString* text, int n);

// What the spacing needs of the painter: the zoom, the device resolutions and the viewer
// document whose font table the runs index.
struct TqLineSpaceView {
    int32_t zoom = 100;
    int32_t resolutionX = 96;
    int32_t resolutionY = 96;
    KDWDoc* document = nullptr;
};

// How a justified line spreads its free pixels: a gap of pixels between the line's width
// and its text, given out per character (text wider than the line, or no spaces) or per
// space, with the remainder.
struct TqLineSpacing {
    int32_t gap = 0;
    int32_t perChar = 0;
    int32_t remainder = 0;
    int32_t spaces = 0;
    int32_t perSpace = 0;
};

// text holds count characters of run firstRun, textWidth their width in twips. When
// accumulated is 0 the runs after firstRun are measured and counted too.
void checkLineSpaceToDisplay(const TqLineSpaceView& view, KDWTextLine* line, int firstRun, BFont* font,
                             const BString* text, int count, int32_t textWidth, int32_t accumulated,
                             TqLineSpacing& out);
