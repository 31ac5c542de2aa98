// The word editor's commands: one user action each, translated from the UI's codes and
// units into calls on the document's command engine, with the Painter's current page kept
// in step with the caret. A non-zero result asks the caller for a redraw
// (makePagePixmap_Painter_ZAD) unless the command says otherwise.
#pragma once

#include <cstdint>

#include "rt/event_queue.h"

struct Painter;
struct FennikEditEvent;

// GUI event codes the commands receive unchanged.
enum : int32_t {
    kEditInsertChar = 273,
    kEditReplaceChar = 274,
    kEditDelete = 275,
    kEditUp = 276,
    kEditDown = 277,
    kEditLeft = 278,
    kEditRight = 279,
    kEditHome = 280,
    kEditEnd = 281,
    kEditPageUp = 282,
    kEditPageDown = 283,
    kEditUndo = 263,
    kEditRedo = 264,
    kEditAlignLeft = 265,
    kEditAlignRight = 266,
    kEditAlignCentre = 267,
    kEditAlignJustify = 268,
    kEditCellTop = 269,
    kEditCellMiddle = 270,
    kEditCellBottom = 271,
    kEditCopy = 285,
    kEditCut = 286,
    kEditPaste = 287,
};

// Text input and caret keys: 1 redraw (with the invalid area reset), 0 none (the caret may
// have moved on screen without one: the editor's `caretChanged`).
int DezizEvavido_InputCharMode_ZAD(Painter* painter, int32_t code, uint32_t key, uint16_t count, uint8_t shift,
                                   uint8_t extra);
// Keys while objects, not text, are selected.
int DezizEvavido_ArrowInputCharMode_ZAD(Painter* painter, int32_t code, uint32_t key, uint16_t count);
// Undo (263) or redo (264) one step, then the pages in step again; 1.
int DezizEvavido_ReUndoMode_ZAD(Painter* painter, int32_t code);
int DezizEvavido_UndoEx_ZAD(Painter* painter);

// Copy, cut and paste; the command engine's result (0 for other codes), reported to the
// event's callback on success (the clipboard report of engine/results.h).
int DezizEvavido_EditPagePtr_ZAD(Painter* painter, const FennikEditEvent* event);

// Character attributes of the selection: the face (8-bit), the size in points, the fields
// of `fieldMask` taken from `values` and the two colours; 1 done, 0 nothing to apply to.
int DezizEvavido_SetFontAtt_ZAD(Painter* painter, const char* face, uint16_t points, uint32_t fieldMask,
                                uint32_t values, uint32_t textColour, uint32_t highlight, uint8_t recordUndo);
// Paragraph alignment (265 to 268) or cell content alignment (269 to 271); 1.
int DezizEvavido_AttAlignMode_ZAD(Painter* painter, int32_t code);
// The whole screen marked for the next redraw; 1.
int DezizEvavido_SetEditPageRedrawBitmap_ZAD();
// Whether the page changed since its thumbnail was made: 0 or 1.
int DezizEvavido_IsPageModified_ZAD(int32_t page);

// Pointer actions of DezizEvavido_InputMouseEvent_ZAD.
enum : uint16_t {
    kPointerDown = 0,
    kPointerMove = 1,
    kPointerUp = 2,
    kPointerDoubleClick = 3,
    kPointerLongPress = 4,
    kPointerCancel = 5,
};
// Pen and touch input to the command engine: its result for the action, 0 when ignored
// (during a pinch gesture, or an unknown action).
int DezizEvavido_InputMouseEvent_ZAD(Painter* painter, uint16_t action, int16_t x, int16_t y, int16_t extra,
                                     uint16_t buttons);
// Text from an input method: `state` 1 ends the composition. 1 done, 0 failed or nothing to do.
int DezizEvavido_InsertString_ZAD(Painter* painter, int32_t state, const char* text, int32_t previousLength,
                                  int32_t textLength);
// The bookmark action on the named bookmark; the command engine's result.
int16_t DezizEvavido_BookMarkEditor_ZAD(Painter* painter, int16_t action, const char* name);
// Show (1) or hide (0) the caret: 1 done, 0 when no caret can be shown.
int DezizEvavido_SetCaret_ZAD(Painter* painter, uint8_t show);
// Caret selection modes 515 to 518; 1.
int DezizEvavido_SelectInfoMode_ZAD(Painter* painter, int32_t code, int32_t position);
// The whole text selected (every cell of a marked table); 1, or 0 when not possible.
int DezizEvavido_SelectAllEditor_ZAD(Painter* painter);
// The selection deleted; 1.
int DezizEvavido_ObjectDelete_ZAD(Painter* painter);
// Pictures drawn (1) or not (0); the whole screen marked for the next redraw. 1.
int SetImageShow_ZAD(uint8_t show);

// Paragraph attributes: cell alignment code 4 to 6, alignment (-1 keeps it), indents and
// spacing in points, the line-spacing rule and value; 1 changed, 0 unchanged.
int DezizEvavido_SetParaAtt_ZAD(Painter* painter, int16_t cellAlignment, int16_t alignment, int32_t leftIndent,
                                int32_t rightIndent, int32_t firstIndent, int32_t lineRule, int32_t lineValue,
                                int32_t spaceBefore, int32_t spaceAfter, int32_t extra, uint8_t recordUndo);
// Bullets (520) or numbering (521) in the given style; 1.
int DezizEvavido_BulletNumberMode_ZAD(Painter* painter, int32_t code, int16_t style, uint8_t numbering);
// Outline level up (529) or down (530): the command engine's result, 0 for other codes.
int DezizEvavido_IndentDepth_ZAD(Painter* painter, int32_t code);
// Page columns when the view allows it, drawn at once: 1, or 0 refused (the web layout).
int SetPaperColumn_ZAD(Painter* painter, uint8_t oneColumn, int32_t count);
