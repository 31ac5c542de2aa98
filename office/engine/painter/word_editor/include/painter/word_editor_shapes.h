// Lines and shapes started from the editor: the document's default pen takes the settings of
// the next object, which the command engine then creates directly (at the centre of the
// page on screen, or at a given point).
#pragma once

#include <cstdint>

struct Painter;

// A straight line with the given dash code and arrow kind (0 none, 1 start, 2 end, 3 both);
// the colour and width are not read. The command engine's answer: 1 made, 0 not.
int DezizEvavido_LineInsert_ZAD(Painter* painter, uint32_t dash, uint32_t colour, int32_t width, uint32_t arrow);
// Shape codes 0 to 10 the basic kinds, 11 to 13 lines with arrows, 14 to 38 preset shapes;
// 0 for other codes and for an object the command engine did not make.
int DezizEvavido_ShapeInsert_ZAD(Painter* painter, uint32_t shape, uint32_t ignored);
// The same placed at the screen point (x, y), the default pen taking the line colour first.
int DezizEvavido_ShapeInsertEx_ZAD(Painter* painter, uint32_t shape, uint32_t x, uint32_t y, uint32_t lineColour);
