// What the word and slide editors' interface asks of the editable document: the caret's
// paragraph, where the caret stands in its text, whether the document changed.
#pragma once

#include <cstdint>

#include "painter/word_editor_slots.h"

// 1 filled from the caret's paragraph (the selection's anchor paragraph), 0 without a caret.
int GetParaAttInfo_ZAD(_tagGUISETPARAATTINFO* info);
// 1 with the caret's paragraph and its character index there (a plain caret), else 0.
int GetCharPos_ZAD(int32_t* paragraph, int32_t* character);
// 1 a plain caret at the very start of the text, 2 at its very end, 0 elsewhere.
int GetCaretPos_ZAD();
// The document's modified flag; 0 without a document.
int GetDocModified_ZAD();
int GetBookMarkCnt_ZAD();

struct Painter;

// Bytes of a face name buffer, and of a bookmark name.
constexpr int kFaceNameBytes = 31;
constexpr int kBookmarkNameBytes = 128;

// The fonts of the document's font table: how many (1), and their face names in table order
// as UTF-8, symbol fonts left out (1); 0 without a document.
int GetUseFontCount_ZAD(Painter* painter, int16_t* count);
int GetUseFontName_ZAD(Painter* painter, char** names);
// 1 with bookmark `index`'s name as UTF-8, 0 for an index outside the bookmarks.
int GetBookMarkInfo_ZAD(int index, char* name);
// Whether the caret stands where a sentence starts.
int IsStartOfSentence_ZAD();
// The editing pages.
int GetPageCount_ZAD(Painter* painter);
// The document keeps no author: an empty text, 0.
int GetAuthorName_ZAD(Painter* painter, char* text);
int IsPenDataForSlideShow_ZAD();

// Status bits of the editor.
enum WordEditStatus : long {
    kEditRedoAvailable = 0x1,
    kEditUndoAvailable = 0x2,
    kEditNoBackgroundFiber = 0x4,
    kEditOverWidthObject = 0x8,
    kEditModified = 0x10,
};
// The editor's status bits ORed into `status`; 1, 0 without a document.
int GetEditStauts_ZAD(long* status);
// 4 when the document locks editing, plus 8 when its file asks to be opened read-only.
int GetProtectStatus_ZAD();
// 1 when the document locks editing.
int GetEditProtect_ZAD();

// What the editor can do now (`_tagTqBWPOPINFO`, little-endian): the selection kind (i32 at
// 0), copy and paste allowed (bytes 4 and 5), the status bits (i32 at 8, with kEditTextInput,
// kEditInTable and kEditCellsMarked), a selection over more than ten pages (byte 12), the
// selected objects' attributes (the 40-byte record at 16, word_editor_object_attributes.h)
// and whether the clipboard holds anything (byte 56).
enum WordOpKind : int32_t {
    kOpNoCaret = -1,
    kOpNothing = 0,
    kOpCaret = 1,
    kOpTextSelection = 2,
    kOpObjectsOrPaste = 7
};
enum : long { kEditInTable = 0x20, kEditTextInput = 0x400, kEditCellsMarked = 0x800 };
constexpr int kOpInfoRecordBytes = 60;
// 1 with the record filled from the document's caret and selection; 0 (kind -1) without a
// document or caret.
int GetZADOpInfo_ZAD(uint8_t* info);

// Kinds of caret GetCaretInfo_ZAD reports, and the caret bar's width in pixels.
enum WordCaretKind : uint8_t { kCaretNone = 0, kCaretBar = 1, kCaretSelectionEnd = 2 };
constexpr int32_t kCaretWidth = 2;
// The caret's rectangle on screen (the moving end of a selection), in pixels: 1, or 0 during
// a zoom gesture, without a caret, or (in single-page view) with the caret on a page the
// screen does not show. A rotated view reports kind 0.
int GetCaretInfo_ZAD(Painter* painter, int32_t* x, int32_t* y, int32_t* width, int32_t* height, uint8_t* type);

// Puts the queries behind the engine's editor queries.
bool RegisterWordEditorQueries();
