// The word editor's commands on the selected objects and the caret's paragraph: the stacking
// order, the size, editing an object's text, the line-spacing step and the cell-resize caret.
#pragma once

#include <cstdint>

struct Painter;
struct _tagBASEEVENTTYPE;

// The kind the engine hands for the object attribute event itself (294), whose changes are
// always recorded.
constexpr int kObjectAttributeKind = 1;
// The object attribute event's changes (flags 0x1 fill, 0x2 no fill, 0x10 line colour, 0x20
// line weight kind, 0x40 dash, 0x100 size in millimetres, 0x800 and 0x1000 the arrows) given
// to every selected frame, or only the fill to the marked cells; recorded for undo for kind
// 1 or when the event asks. 1 done, 0 nothing selected, no fill for the cells or a change the
// history could not keep.
int DezizEvavido_ObjectAtt_ZAD(Painter* painter, const _tagBASEEVENTTYPE* event, int kind);

// The selection one step forward (1) or backward (2), recorded for undo; 1 (also for other
// orders), 0 with nothing selected.
int DezizEvavido_ObjectPos_ZAD(Painter* painter, uint32_t order);
// The first selected frame resized from its top-left corner to `width` x `height`
// millimetres; 1 done, 0 for the same size, no selection or a frame on no page.
int DezizEvavido_ObjectResize_ZAD(Painter* painter, int32_t width, int32_t height);
// The caret into the selected text frame (a table's first cell), past its bullet marks: 1,
// 0 when the object holds no text.
int DezizEvavido_ObjectTextEdit_ZAD(Painter* painter);
// The caret's paragraph's line spacing one step wider (non-zero) or narrower: 1, 0 without
// a caret.
int DezizEvavido_LineSpace_ZAD(Painter* painter, uint16_t wider);
// A selection handle dragged to (x, y) on screen: 16 the start handle, any other the end;
// 1, 0 without a selection.
constexpr int8_t kStartHandle = 16;
int DezizEvavido_DetailMarking_ZAD(Painter* painter, int8_t handle, int32_t x, int32_t y);
// The fill (target 1) or line (2) colour of the marked cells (the caret's cell marked
// alone) or of the selected frame's drawing, recorded for undo when `recordUndo`: 1 done, 0
// nothing to colour or another target.
int DezizEvavido_SetColors_ZAD(Painter* painter, uint16_t target, int32_t colour, int32_t ignored, uint8_t recordUndo);
// The fill and borders dialog's record given to the marked cells (the caret's cell marked
// alone): the flags, the six 4-bit styles, the colours of the left, right, top, bottom,
// inner vertical and inner horizontal lines, and the fill; recorded for undo when
// `recordUndo`. The table engine's result, 0 outside a table.
int DezizEvavido_CellBorderProperty_ZAD(Painter* painter, const int32_t* nine, uint8_t recordUndo);
// The cell-resize caret mode (after the selection mode when the caret had none); 1.
int DezizEvavido_SetCellSizeMode_ZAD(Painter* painter, int ignored);
