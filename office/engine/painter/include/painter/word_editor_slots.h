// The word and slide editors' painter entries as the engine reaches them: the editing
// commands, their view and the redraw of the editing page belong to the word editor, which
// sits above both the painter and the engine and fills these slots as it loads. An empty
// slot answers 0, which every engine call takes as a refusal.
#pragma once

#include <cstdint>
#include <vector>

struct Painter;
struct _tagBASEEVENTTYPE;

// The paragraph under the caret as the interface's paragraph dialog shows it; indents and
// spacings in points.
struct _tagGUISETPARAATTINFO {
    int32_t mask;           // the interface's own
    int32_t cellAlignment;  // 4 top, 5 centre, 6 bottom of the paragraph's cell; -1 no document
    int32_t alignment;      // 0, 1, 2, or 3 for any other
    int32_t leftIndent;
    int32_t rightIndent;
    int32_t hanging;  // 1 when the first line hangs out
    int32_t firstIndent;
    int32_t spacingIsPercent;
    int32_t lineSpacing;
    int32_t spaceBefore;
    int32_t spaceAfter;
    int32_t lineHeight;  // the caret line's height without anchored objects, -1 without one
    int32_t paragraphFlag;
    int32_t reserved;
};

// Each slot under the name of the entry it is filled with. Event records are passed as the
// event they came in, the entry reading its own record from it.
struct WordEditorCommands {
    // The editing page's bitmap rebuilt from the editable document (`resetInvalid` returns
    // the invalid area to the whole screen afterwards).
    int (*makePagePixmap_Painter_ZAD)(Painter*, uint8_t ignored, uint8_t resetInvalid, void* target, uint8_t forceClear,
                                      int32_t dx, int32_t dy) = nullptr;
    int (*DezizEvavido_ScreenMode_ZAD)(Painter*, int16_t mode) = nullptr;
    // The editor's page layout: 1 its pages one after another, 0 one page (slide) at a time.
    int (*ContinuousLayout_ZAD)() = nullptr;
    // Editing entered (256) or left (257, 260) by the editor, which binds itself to the
    // document on entry, and its web view entered (258) or left (259); 1 done.
    int (*DezizEvavido_ViewMode_ZAD)(Painter*, int32_t code, uint8_t reload) = nullptr;
    int (*DezizEvavido_ObjectAtt_ZAD)(Painter*, const _tagBASEEVENTTYPE* event, int kind) = nullptr;
    int (*DezizEvavido_LineInsert_ZAD)(Painter*, uint32_t, uint32_t, int32_t, uint32_t) = nullptr;
    int (*DezizEvavido_ShapeInsert_ZAD)(Painter*, uint32_t shape, uint32_t) = nullptr;
    int (*DezizEvavido_ShapeInsertEx_ZAD)(Painter*, uint32_t shape, uint32_t x, uint32_t y, uint32_t) = nullptr;
    int (*DezizEvavido_ObjectPos_ZAD)(Painter*, uint32_t order) = nullptr;
    int (*DezizEvavido_Gradient_ZAD)(Painter*, uint32_t, uint32_t, uint32_t) = nullptr;
    int (*DezizEvavido_CellBorderProperty_ZAD)(Painter*, const int32_t* nine, uint8_t) = nullptr;
    int (*DezizEvavido_SetColors_ZAD)(Painter*, uint16_t, int32_t, int32_t, uint8_t) = nullptr;
    int (*DezizEvavido_ObjectTextEdit_ZAD)(Painter*) = nullptr;
    int (*DezizEvavido_ObjectDelete_ZAD)(Painter*) = nullptr;
    int (*DezizEvavido_ObjectResize_ZAD)(Painter*, int32_t width, int32_t height) = nullptr;
    int (*DezizEvavido_InputMouseEvent_ZAD)(Painter*, uint16_t kind, int16_t x, int16_t y, int16_t z, uint16_t,
                                            const _tagBASEEVENTTYPE* event) = nullptr;
    int (*DezizEvavido_InputCharMode_ZAD)(Painter*, int key, int value, int count, uint8_t, uint8_t) = nullptr;
    int (*DezizEvavido_SetCaret_ZAD)(Painter*, uint8_t show) = nullptr;
    int (*DezizEvavido_BulletNumberMode_ZAD)(Painter*, int32_t, int16_t, uint8_t) = nullptr;
    int (*DezizEvavido_AttAlignMode_ZAD)(Painter*, int alignment) = nullptr;
    int (*DezizEvavido_SetCellSizeMode_ZAD)(Painter*, int mode) = nullptr;
    int (*DezizEvavido_SelectInfoMode_ZAD)(Painter*, int32_t, int32_t) = nullptr;
    int (*setPage_Painter_ZAD)(Painter*, uint32_t page) = nullptr;
    int (*SetImageShow_ZAD)(uint8_t show) = nullptr;
    int (*DezizEvavido_InsertImage_ZAD)(Painter*, uint16_t code, const char* path, uint8_t flag) = nullptr;
    int (*DezizEvavido_InsertImageMem_ZAD)(Painter*, const void* data, uint8_t format, int32_t, int32_t, int32_t,
                                           int32_t, uint8_t flag) = nullptr;
    int (*DezizEvavido_ReUndoMode_ZAD)(Painter*, int mode) = nullptr;
    int (*DezizEvavido_UndoEx_ZAD)(Painter*) = nullptr;
    // 0 inserted, 2 refused.
    int (*DezizEvavido_InsTable_ZAD)(Painter*, uint8_t rows, uint8_t columns, uint32_t) = nullptr;
    int (*DezizEvavido_SetFontAtt_ZAD)(Painter*, const char* face, uint16_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                       uint8_t apply) = nullptr;
    int (*DezizEvavido_EditPagePtr_ZAD)(Painter*, const _tagBASEEVENTTYPE* event) = nullptr;
    int (*DezizEvavido_SetEditPageRedrawBitmap_ZAD)() = nullptr;
    int (*DezizEvavido_CellFunction_ZAD)(Painter*, int function, int16_t, uint16_t, uint16_t) = nullptr;
    int (*DezizEvavido_IndentDepth_ZAD)(Painter*, int depth) = nullptr;
    int (*DezizEvavido_BookMarkEditor_ZAD)(Painter*, int16_t command, const char* name) = nullptr;
    int (*DezizEvavido_HyperLinkEditor_ZAD)(Painter*, const char* target, const char* text) = nullptr;
    int (*DezizEvavido_SelectAllEditor_ZAD)(Painter*) = nullptr;
    int (*DezizEvavido_SetParaAtt_ZAD)(Painter*, const int16_t* two, const int32_t* eight, uint8_t apply) = nullptr;
    int8_t (*DezizEvavido_SearchAttr_ZAD)(Painter*, int16_t, int16_t, int32_t, int32_t) = nullptr;
    int (*DezizEvavido_DetailMarking_ZAD)(Painter*, int8_t level, int32_t, int32_t) = nullptr;
    int (*DezizEvavido_InsertString_ZAD)(Painter*, int32_t, const char* text, int32_t, int32_t) = nullptr;
    int (*DezizEvavido_LineSpace_ZAD)(Painter*, uint16_t spacing) = nullptr;
    int (*setScreenSizeChange_ZAD)(Painter*, uint8_t flag) = nullptr;
    // A zoom for the editor's own view: mode 0 a step, 1 a gesture running, 2 its release.
    int (*setZoom_Painter_ZAD)(Painter*, uint32_t zoom, int mode) = nullptr;
    int (*DezizEvavido_Flick_ZAD)(Painter*, int32_t, int32_t, const _tagBASEEVENTTYPE* event) = nullptr;
    // One step of the flick's kinetic scroll; 0 when no flick runs.
    int (*DezizEvavido_Flick_OnTimer_ZAD)(Painter*, const _tagBASEEVENTTYPE* event) = nullptr;
    int (*DezizEvavido_GetPageThumbnailEx_ZAD)(Painter*, const _tagBASEEVENTTYPE* event) = nullptr;
    int (*DezizEvavido_IsPageModified_ZAD)(int32_t page) = nullptr;
    int (*SetPaperColumn_ZAD)(Painter*, uint8_t, int32_t) = nullptr;
    int (*SetCompBackColor_ZAD)(Painter*, const int32_t* six, uint8_t, uint8_t redraw, int32_t) = nullptr;
    // A new, empty document made for the editor the Painter's mode names; 0 refused.
    int (*NewFilter_Painter)(Painter*, int templateId) = nullptr;
    // The editable document's queries.
    int (*GetParaAttInfo_ZAD)(_tagGUISETPARAATTINFO* info) = nullptr;
    int (*GetCharPos_ZAD)(int32_t* paragraph, int32_t* character) = nullptr;
    // The caret's rectangle on screen (pixels) and kind (0 none); 1 when it can be shown.
    int (*GetCaretInfo_ZAD)(Painter*, int32_t* x, int32_t* y, int32_t* width, int32_t* height, uint8_t* type) = nullptr;
    int (*GetCaretPos_ZAD)() = nullptr;
    int (*GetDocModified_ZAD)() = nullptr;
    int (*GetBookMarkCnt_ZAD)() = nullptr;
    int (*GetBookMarkInfo_ZAD)(int index, char* name) = nullptr;
    int (*IsStartOfSentence_ZAD)() = nullptr;
    int (*GetZADOpInfo_ZAD)(uint8_t* info) = nullptr;
    int (*GetEditStauts_ZAD)(long* status) = nullptr;
    int (*GetWordEdiorImageShow_ZAD)() = nullptr;
    int (*GetEditProtect_ZAD)() = nullptr;
    int (*GetProtectStatus_ZAD)() = nullptr;
    // The cell status bits, the table engine's deletion answer, and the most rows and
    // columns a cell splits into (two words).
    int (*GetZADCellStatusInfo_ZAD)() = nullptr;
    int (*GetCanCellDelete_ZAD)() = nullptr;
    int (*GetZADSplitCellMaxNum_ZAD)(int32_t* rowsAndColumns) = nullptr;
    // The scroll extent, the view's offset and the over-wide flag.
    int (*GetScrollInfo_ZAD)(Painter*, int32_t* width, int32_t* height, int32_t* x, int32_t* y,
                             int32_t* over) = nullptr;
    // Texts in the caller's buffers: the selection's, around the caret, its first word.
    int (*GetMarkingString_ZAD)(Painter*, char* text, int size) = nullptr;
    int (*GetCaretBeforeString_ZAD)(Painter*, char* text, int count) = nullptr;
    int (*GetCaretAfterString_ZAD)(Painter*, char* text, int count) = nullptr;
    int (*GetSeparateMarkString_ZAD)(char* text) = nullptr;
    int (*GetBulletType_ZAD)(int32_t* type, int32_t* level) = nullptr;
    int (*GetFontAtt_ZAD)(char* face, uint16_t* points, uint32_t* styleBits, uint32_t* textColour, uint32_t* highlight,
                          uint32_t* extraBits) = nullptr;
    int (*GetColumnCnt_ZAD)() = nullptr;
    int (*IsComplexColumn_ZAD)() = nullptr;
    int (*CanInsertBookmark_ZAD)() = nullptr;
    // The selection's graphic attributes as their 40-byte record.
    int (*GetZADGrapAttrInfo_ZAD)(uint8_t* record) = nullptr;
    // The cells' fill, colour, unused word, agreement bits and border style; their borders
    // into the interface's border record.
    int (*GetCellProperty_ZAD)(int32_t* fill, int32_t* colour, int32_t* unused, int32_t* availability,
                               int32_t* style) = nullptr;
    int (*GetBorderProperty_ZAD)(void* border) = nullptr;
    // The link at the caret: whether there is one, its two texts (2082 bytes each), and
    // whether the first is the selection's.
    int (*GetHyperLinkInfo_ZAD)(int32_t* isLink, char* first, char* second, uint8_t* fromSelection) = nullptr;
    // The link at a screen point, the caret kept: 1 when there is one.
    int (*GetHyperLinkInfoWithPos_ZAD)(int32_t x, int32_t y, char* first, char* second) = nullptr;
    // The slide editor's commands: slides added, deleted and moved, the text-box tool, the
    // slide show switch, the notes stored; the slide images reported through the event's
    // callback; the notes view's slide image (the caller frees it) and the notes' text.
    int (*DezizEvavido_SlideAddMove_PPT_ZAD)(Painter*, uint16_t code, int slide, int templateType) = nullptr;
    int (*DezizEvavido_TextBox_Insert_PPT_ZAD)(Painter*, int32_t, int32_t, int32_t, int32_t) = nullptr;
    int (*DezizEvavido_SlideShow_PPT_ZAD)(Painter*, int32_t width, int32_t height, int start) = nullptr;
    int (*DezizEvavido_SlideNoteInput_PPT_ZAD)(Painter*, int slide, const uint16_t* text, int count) = nullptr;
    int (*DezizEvavido_SlideObjStart_PPT_ZAD)(Painter*, const _tagBASEEVENTTYPE* event) = nullptr;
    int (*DezizEvavido_SlideObj_Insert_PPT_ZAD)(Painter*, const _tagBASEEVENTTYPE* event) = nullptr;
    int (*DezizEvavido_SlideObjStartEx_PPT_ZAD)(Painter*, const _tagBASEEVENTTYPE* event) = nullptr;
    int (*DezizEvavido_GetMasterSlideImage_PPT_ZAD)(Painter*, const _tagBASEEVENTTYPE* event) = nullptr;
    int (*DezizEvavido_SlideNote_PPT_ZAD)(Painter*, void** image, int32_t width, int32_t height, int slide) = nullptr;
    int (*GetSlideNoteString_PPTEditor)(uint16_t* out, int slide) = nullptr;
    int (*GetSlideNoteStringLen_PPTEditor)(int32_t* length, int slide) = nullptr;
    // The sheet editor's operation on its event, filling the sheet result record.
    int (*setSheetEditor_Painter)(Painter*, const _tagBASEEVENTTYPE* event, void* result) = nullptr;
    // The sheet editor's queries: the records in the frame's layouts, which are the
    // interface's (1 filled, 0 refused); the edit status word; the modified state.
    int (*getCellInfo)(void* record) = nullptr;
    int (*getFormatInfo)(void* record) = nullptr;
    int (*getSheetInfo)(void* record, int index) = nullptr;
    int (*getChartInfo)(void* record) = nullptr;
    int (*getSortRange)(void* range, int grow) = nullptr;
    int (*setSortRange)(void* range) = nullptr;
    int (*canExtendSortRange)() = nullptr;
    int (*getSheetEditStauts)(int32_t* status) = nullptr;
    int (*isSheetEditorModified)() = nullptr;
    int (*getVisibleSheetCount)() = nullptr;
    int (*getCurrentVisibleSheetIndex)() = nullptr;
    int (*getSheetNameList)(char** names) = nullptr;
    // The sheet editor's flick moved on by the time since it began: non-zero while it runs.
    int (*changeFlick_Editor)(Painter*) = nullptr;
};

// Where the viewer comes back to after the word editor: zoom, the page's origin on the
// screen (negated) and the page.
struct ViewerReturn {
    int16_t zoom = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t page = 0;
};

// The editors' state the engine's dispatch and the entries share.
struct WordEditorState {
    // What the last undo or redo did, sent to the UI with its result.
    int32_t undoInfo[3] = {};
    uint8_t leavingEditor = 0;   // the word editor is switching to the viewer
    uint8_t editLayoutFlag = 0;  // the edit layout's own flag, cleared once the viewer is back
    uint8_t deferredRedraw = 0;  // the page is redrawn later
    uint8_t caretChanged = 0;    // the last touch moved the caret
    uint8_t sheetLeaveFlag = 0;  // the sheet editor is being left
    uint8_t caretVisible = 0;    // the caret information's visibility
    ViewerReturn viewerReturn;
    // The part of the editing page changed since the interface last asked, and its flag.
    int32_t invalidRect[4] = {};
    uint8_t invalidFlag = 0;
};

// Copied in beside the tables registered before: the word editor's libraries each fill the
// slots of their own entries. Null empties every slot again.
void RegisterWordEditorCommands(const WordEditorCommands* commands);
const std::vector<WordEditorCommands>& RegisteredWordEditorCommands();

// The entry in `slot` of the latest table that fills it; null when none does.
template <class Slot>
Slot WordEditorEntry(Slot WordEditorCommands::*slot)
{
    const std::vector<WordEditorCommands>& tables = RegisteredWordEditorCommands();
    for (auto table = tables.rbegin(); table != tables.rend(); ++table) {
        if ((*table).*slot != nullptr) {
            return (*table).*slot;
        }
    }
    return nullptr;
}

WordEditorState& EditorState();
