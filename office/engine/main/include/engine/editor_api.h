// The engine's editor commands: each checks the editor mode, runs the word editor's entry
// for the editable document and redraws the editing page when the entry changed it; and the
// sheet editor's operation. The entries are the word editor's (painter/word_editor_slots.h).
#pragma once

#include <cstdint>

#include "painter/word_editor_slots.h"
#include "rt/event_queue.h"

struct Painter;

extern "C" {

int B_ScreenMode(int16_t mode);
int B_ObjectAtt(const _tagBASEEVENTTYPE* event);
int B_LineInsert(uint32_t style, uint32_t colour, int32_t width, uint32_t arrow);
int B_ShapeInsert(uint32_t shape, uint32_t value);
int B_ShapeInsertEx(uint32_t shape, uint32_t x, uint32_t y, uint32_t value);
int B_ObjectPosition(uint32_t order);
int B_ObjectGradient(uint32_t a, uint32_t b, uint32_t c);
int B_BorderStyle(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8,
                  int32_t a9, uint8_t apply);
int B_SetColors(uint16_t target, int32_t a, int32_t b, uint8_t apply);
int B_ObjectTextEdit(int unused);
int B_ObjectDelete(int unused);
int B_ObjectResize(int unused, int32_t width, int32_t height);
// A pen or touch event: 1 taken (the redraw as the entry's answer asks), 0 refused.
int B_InputMouseEvent(uint16_t kind, int16_t x, int16_t y, int16_t z, uint16_t value, const _tagBASEEVENTTYPE* event);
int B_SetCaret(uint8_t show);
int B_BulletNumber(int32_t type, int16_t value, uint8_t option);
int B_AttibuteAlign(int alignment);
int B_CellSize(int mode);
int B_SelectInfo(int32_t command, int32_t value);
int B_SetPageEditor(uint32_t page, int unused);
int B_WordEditorImageShow(uint8_t show);
int B_InsertImg(const _tagBASEEVENTTYPE* event);
int B_ReUndoMode(int mode);
int B_UndoEx();
// 0 inserted, 2 refused by the editor or stopped, 0 outside the editors.
int B_InsTable(int unused, uint8_t rows, uint8_t columns, uint32_t option);
int B_SetFont(int unused, const char* face, uint16_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e);
int B_SetFontEx(int unused, const char* face, uint16_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e,
                uint8_t apply);
int B_Edit(const _tagBASEEVENTTYPE* event);
int B_EditPageRedrawBitmap();
int B_CellFunctionEvent(int function, int16_t a, uint16_t b, uint16_t c);
int B_IndentDepth(int depth);
int B_BookMarkEditor(int16_t command, const char* name);
int B_HyperLinkEditor(const char* target, const char* text);
int B_SelectAllEditor();
int B_SetParaAtt(int16_t a, int16_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i,
                 int32_t j);
int B_SetParaAttEx(int16_t a, int16_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i,
                   int32_t j, uint8_t apply);
int B_SearchAttr(int16_t a, int16_t b, int32_t c, int32_t d);
int B_DetailMark(int8_t level, int32_t a, int32_t b);
int B_InsertString(int32_t a, const char* text, int32_t b, int32_t c);
int B_LineSpace(uint16_t spacing);
// The entry's failure is passed on (0), after the redraw the change of size needs anyway.
int B_ScreenSizeChange(uint8_t flag);
int B_Flick(int32_t a, int32_t b, const _tagBASEEVENTTYPE* event);
// A step of the word or slide editor's flick; 0 when none runs (the flick has ended).
int B_Flick_OnTimer(const _tagBASEEVENTTYPE* event);
// A step of the sheet editor's flick; 0 when none runs.
int B_SheetFlick_OnTimer();
int B_GetPageThumbnail(const _tagBASEEVENTTYPE* event);
int B_IsPageModified(int32_t page);
int B_IsNeedZadPageThumbnail();
// The font preview's bitmap freed; no mode asked.
void B_ReleaseFontPreview();
int B_Sheet_Editor(const _tagBASEEVENTTYPE* event, void* result);

}  // extern "C"

struct _tagGUICARETINFO;
// The caret record filled from the word or slide editor (see TqGetCaretInfo_Editor).
int getCaretInfo(Painter* painter, _tagGUICARETINFO* info);

// The editing page redrawn from the editable document; flag 1 returns the invalid area to the
// whole screen afterwards (as after text input).
void RedrawEditingPage(Painter* painter, int flag);

// A key of the word or slide editor (caret moves, characters): the entry takes it, a change
// redraws the whole editing page; 1.
int EditorCharacterInput(Painter* painter, int key, int value, int count, uint8_t a, uint8_t b);

// The editor dispatch: the events the main dispatcher does not carry out itself.
int RunEditor(Painter* painter, _tagBASEEVENTTYPE* event);
int RunZADEditor(_tagBASEEVENTTYPE* event);
int RunSheetEditor(_tagBASEEVENTTYPE* event);

// The editors' queries: each needs the viewer idle and answers its default outside the
// word and slide editors (0 unless stated).
extern "C" {

int TqDocumentModified_Editor();
int TqGetEditorMode_Editor();
int TqGetAuthorName_Editor();
int TqGetParaAttInfo_Editor(_tagGUISETPARAATTINFO* info);
int TqGetCharPos_Editor(int32_t* paragraph, int32_t* character);
int TqGetCaretPos_Editor();
int TqGetBookmarkCount_Editor();
int TqGetBookmarkInfo_Editor(int index, char* name);
int TqIsStartOfSentence_Editor();
// The editor's status bits ORed into `status`: 1, 0 in the viewer.
int TqGetEditStauts_Editor(long* status);
// -1 in the viewer.
int TqGetWordEditorImageShow_Editor();
// Outside the word and slide editors 2 rows and 2 columns; the editor mode.
int TqGetZADSplitCellMaxNum_Editor(int32_t* rowsAndColumns);
// Outside the word and slide editors -1, -1, 0, 0, -1 into the first, second, fourth, third
// and fifth.
int TqGetCellProperty_Editor(int32_t* a, int32_t* b, int32_t* c, int32_t* d, int32_t* e);
// No idle test: for the word documents of types 3, 11, 15 and 20.
int TqGetProtectStatus_Editor();
// The word and slide editors' answers (0 elsewhere but where noted): the cell status bits,
// whether cells may be deleted, the scroll extent with the view's offset and the over-wide
// flag (a byte), the list at the caret, the columns, and the texts in the caller's buffers.
int TqGetZADCellStatusInfo_Editor();
int TqCanCellDelete_Editor();
int TqGetScrollInfo_Editor(int32_t* width, int32_t* height, int32_t* x, int32_t* y, uint8_t* over);
int TqGetBulletType_Editor(int32_t* type, int32_t* level);
// Writes the selection's first word; answers 0, and outside the editors the editor mode.
int TqGetSeparateMarkString_Editor(char* text);
int TqGetMarkString_Editor(char* text, int size);
int TqGetCaretBeforeString_Editor(char* text, int count);
int TqGetCaretAfterString_Editor(char* text, int count);
int TqGetColumnCnt_Editor();
// The word editor only.
int TqIsComplexColumn_Editor();
int TqCanInsertBookmark_Editor();
// The font at the caret into the interface's record: the face from byte 2 (31 bytes), the
// size in points (u16 at 34), the style bits (36), the extra bits (40), the text colour
// (44) and the highlight colour (48).
constexpr int kFontAttRecordBytes = 52;
// The selection's graphic attributes (40 bytes) in the editors; the editor mode elsewhere.
constexpr int kGrapAttrRecordBytes = 40;
int TqGetZADGrapAttrInfo_Editor(uint8_t* record);
// The link at the caret in the word or slide editor: whether there is one, its texts in the
// caller's two 2082-byte buffers (display text first), whether the first is the selection's.
int TqGetHyperLinkInfo_Editor(int32_t* isLink, char* first, char* second, uint8_t* fromSelection);
// The link at a screen point, the caret kept: 1 when there is one.
int TqGetHyperLinkInfoWithPos_Editor(int32_t x, int32_t y, char* first, char* second);
// The cells' borders into the interface's border record (`_tagGUIBORDERINFO`): 1 filled.
int TqGetBorderProerty_Editor(void* border);
// The font manager's families, with a Painter: their count (the answer is 0), and their
// names (1 when there are any).
int TqGetSystemFontCount_Editor(int16_t* count);
int TqGetSystemFontName_Editor(char** names);
int TqGetFontAttInfo_Editor(uint8_t* record);
// The fonts the font manager offers: their count (stored in `count`), and their names.
int TqGetUseFontCount_Editor(int16_t* count);
int TqGetUseFontName_Editor(char** names);

// The part of the editing page changed since the last call (left, top, right, bottom).
struct TqInvalidRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    uint8_t flag;
};
// Given in the word and slide editors unless it is the whole screen (the record zeroed
// then, and elsewhere); the changed part is forgotten either way. The editor mode.
int TqGetInvalidRect_Editor(TqInvalidRect* rect);

// The caret as the interface draws it, in screen pixels: its kind (0 none) and whether it
// moved since the last draw. The first word is the interface's own and left as it is.
struct _tagGUICARETINFO {
    int32_t reserved;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    uint8_t type;
    uint8_t changed;
};
// In the word and slide editors the editor's caret (kind 0 when it cannot be shown) and the
// editor's answer; elsewhere kind 0, nothing moved, and the editor mode.
int TqGetCaretInfo_Editor(_tagGUICARETINFO* info);

// What the editor can do now (the interface's 60-byte record): the word editor's answer, or
// outside it no selection, nothing to copy or paste, -7 in the status when the document is
// protected against editing. The protection.
constexpr int kOpInfoBytes = 60;
int TqGetZADOpInfo_Editor(uint8_t* info);

}  // extern "C"
