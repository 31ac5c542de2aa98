// The word editor's entries in the engine's slots. Most take the slot's arguments as they
// stand; the rest read the event record or the argument arrays the slot hands them.
#include "painter/word_editor_registration.h"

#include <cstring>

#include "engine/gui_events.h"
#include "painter/page_reading.h"
#include "painter/slide_editor_commands.h"
#include "painter/word_editor.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_find.h"
#include "painter/word_editor_layout_queries.h"
#include "painter/word_editor_links.h"
#include "painter/word_editor_object_attributes.h"
#include "painter/word_editor_objects.h"
#include "painter/word_editor_pictures.h"
#include "painter/word_editor_queries.h"
#include "painter/word_editor_rendering.h"
#include "painter/word_editor_save.h"
#include "painter/word_editor_shapes.h"
#include "painter/word_editor_slots.h"
#include "painter/word_editor_tables.h"
#include "painter/word_editor_text_queries.h"
#include "painter/word_editor_view.h"
#include "wordproc/tables/cell_line.h"

namespace {

// A 32-bit field of the event at its position in the phone's record (whose header is 12
// bytes), 0 when the record is too short to hold it.
int32_t Field(const _tagBASEEVENTTYPE* event, size_t position)
{
    constexpr size_t kPhoneHeader = 12;
    int32_t value = 0;
    const size_t offset = position - kPhoneHeader;
    if (sizeof(_tagBASEEVENTTYPE) + offset + sizeof value <= event->size) {
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(event + 1) + offset, sizeof value);
    }
    return value;
}

int PagePixmap(Painter* painter, uint8_t ignored, uint8_t resetInvalid, void* target, uint8_t forceClear, int32_t dx,
               int32_t dy)
{
    makePagePixmap_Painter_ZAD(painter, ignored, resetInvalid, static_cast<_tBITMAPINFOHEADER*>(target), forceClear, dx,
                               dy);
    return 1;
}

// The engine reports a caret moved without a redraw from its own copy of the editor's flag.
int WithCaretMoves(int answer)
{
    const WordEditorPainter* editor = CurrentWordEditor();
    EditorState().caretChanged = editor != nullptr ? editor->caretChanged : 0;
    return answer;
}

int CharacterInput(Painter* painter, int code, int key, int count, uint8_t shift, uint8_t extra)
{
    return WithCaretMoves(DezizEvavido_InputCharMode_ZAD(painter, code, static_cast<uint32_t>(key),
                                                         static_cast<uint16_t>(count), shift, extra));
}

// The touch row hands the position, then the pointer count (or modifier).
int Pointer(Painter* painter, uint16_t action, int16_t x, int16_t y, int16_t extra, uint16_t buttons,
            const _tagBASEEVENTTYPE*)
{
    return WithCaretMoves(DezizEvavido_InputMouseEvent_ZAD(painter, action, x, y, extra, buttons));
}

int Clipboard(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    if (event == nullptr || event->size < sizeof(FennikEditEvent)) {
        return 0;
    }
    return DezizEvavido_EditPagePtr_ZAD(painter, reinterpret_cast<const FennikEditEvent*>(event));
}

int Bookmark(Painter* painter, int16_t action, const char* name)
{
    return DezizEvavido_BookMarkEditor_ZAD(painter, action, name);
}

// The paragraph row's two 16-bit and eight 32-bit values in their order.
int ParagraphAttributes(Painter* painter, const int16_t* two, const int32_t* eight, uint8_t recordUndo)
{
    return DezizEvavido_SetParaAtt_ZAD(painter, two[0], two[1], eight[0], eight[1], eight[2], eight[3], eight[4],
                                       eight[5], eight[6], eight[7], recordUndo);
}

int Flick(Painter* painter, int32_t vx, int32_t vy, const _tagBASEEVENTTYPE*)
{
    return DezizEvavido_Flick_ZAD(painter, vx, vy);
}

int ContinuousLayout() { return theDOvizDoc != nullptr && ContinuousView(theDOvizDoc->cmdEngine) ? 1 : 0; }

int FlickStep(Painter* painter, const _tagBASEEVENTTYPE*) { return DezizEvavido_Flick_OnTimer_ZAD(painter); }

// The thumbnail and slide image rows: page, width and height at 12, 16 and 20.
PageThumbnailRequest ImageRequest(const _tagBASEEVENTTYPE* event)
{
    PageThumbnailRequest request;
    request.request = event->requestCode;
    request.page = Field(event, 12);
    request.width = Field(event, 16);
    request.height = Field(event, 20);
    request.callback = event->callback;
    return request;
}

template <int (*Command)(Painter*, const PageThumbnailRequest&)>
int ImageRow(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    return event != nullptr ? Command(painter, ImageRequest(event)) : 0;
}

int SlideNoteImage(Painter* painter, void** image, int32_t width, int32_t height, int slide)
{
    return DezizEvavido_SlideNote_PPT_ZAD(painter, reinterpret_cast<_tBITMAPINFOHEADER**>(image), width, height, slide);
}

int PageOf(Painter* painter, uint32_t page) { return setPage_Painter_ZAD(painter, page); }

int GraphicAttributes(uint8_t* record)
{
    _tagTqBWPGRAPATTRINFO info;
    const int answer = GetZADGrapAttrInfo_ZAD(&info);
    info.encode(record);
    return answer;
}

int CellProperty(int32_t* fill, int32_t* colour, int32_t* unused, int32_t* availability, int32_t* style)
{
    uint32_t values[4] = {};
    const int answer = GetCellProperty_ZAD(&values[0], &values[1], &values[2], &values[3], style);
    *fill = static_cast<int32_t>(values[0]);
    *colour = static_cast<int32_t>(values[1]);
    *unused = static_cast<int32_t>(values[2]);
    *availability = static_cast<int32_t>(values[3]);
    return answer;
}

int BorderProperty(void* border) { return GetBorderProperty_ZAD(static_cast<_tagGUIBORDERINFO*>(border)); }

int SplitMost(int32_t* rowsAndColumns)
{
    _tagTqBWPSPLITCELLMAXNUM most;
    const int answer = GetZADSplitCellMaxNum_ZAD(&most);
    if (answer != 0) {
        rowsAndColumns[0] = most.rows;
        rowsAndColumns[1] = most.columns;
    }
    return answer;
}

// Entering binds the editor to the open document first (the viewer's document, or a new one).
int ViewMode(Painter* painter, int32_t code, uint8_t reload)
{
    if (code == kEnterEditor && OpenWordEditor(painter) == nullptr) {
        return 0;
    }
    return DezizEvavido_ViewMode_ZAD(painter, code, reload);
}

WordEditorCommands Entries()
{
    WordEditorCommands c;
    c.makePagePixmap_Painter_ZAD = PagePixmap;
    c.DezizEvavido_ScreenMode_ZAD = DezizEvavido_ScreenMode_ZAD;
    c.DezizEvavido_ViewMode_ZAD = ViewMode;
    c.DezizEvavido_ObjectDelete_ZAD = DezizEvavido_ObjectDelete_ZAD;
    c.DezizEvavido_InputMouseEvent_ZAD = Pointer;
    c.DezizEvavido_InputCharMode_ZAD = CharacterInput;
    c.DezizEvavido_SetCaret_ZAD = DezizEvavido_SetCaret_ZAD;
    c.DezizEvavido_BulletNumberMode_ZAD = DezizEvavido_BulletNumberMode_ZAD;
    c.DezizEvavido_AttAlignMode_ZAD = DezizEvavido_AttAlignMode_ZAD;
    c.DezizEvavido_SelectInfoMode_ZAD = DezizEvavido_SelectInfoMode_ZAD;
    c.setPage_Painter_ZAD = PageOf;
    c.SetImageShow_ZAD = SetImageShow_ZAD;
    c.DezizEvavido_ReUndoMode_ZAD = DezizEvavido_ReUndoMode_ZAD;
    c.DezizEvavido_UndoEx_ZAD = DezizEvavido_UndoEx_ZAD;
    c.DezizEvavido_SetFontAtt_ZAD = DezizEvavido_SetFontAtt_ZAD;
    c.DezizEvavido_EditPagePtr_ZAD = Clipboard;
    c.DezizEvavido_SetEditPageRedrawBitmap_ZAD = DezizEvavido_SetEditPageRedrawBitmap_ZAD;
    c.DezizEvavido_IndentDepth_ZAD = DezizEvavido_IndentDepth_ZAD;
    c.DezizEvavido_BookMarkEditor_ZAD = Bookmark;
    c.DezizEvavido_SelectAllEditor_ZAD = DezizEvavido_SelectAllEditor_ZAD;
    c.DezizEvavido_SetParaAtt_ZAD = ParagraphAttributes;
    c.DezizEvavido_InsertString_ZAD = DezizEvavido_InsertString_ZAD;
    c.setScreenSizeChange_ZAD = setScreenSizeChange_ZAD;
    c.setZoom_Painter_ZAD = setZoom_Painter_ZAD;
    c.DezizEvavido_Flick_ZAD = Flick;
    c.DezizEvavido_Flick_OnTimer_ZAD = FlickStep;
    c.ContinuousLayout_ZAD = ContinuousLayout;
    c.DezizEvavido_GetPageThumbnailEx_ZAD = ImageRow<DezizEvavido_GetPageThumbnailEx_ZAD>;
    c.DezizEvavido_SlideAddMove_PPT_ZAD = DezizEvavido_SlideAddMove_PPT_ZAD;
    c.DezizEvavido_TextBox_Insert_PPT_ZAD = DezizEvavido_TextBox_Insert_PPT_ZAD;
    c.DezizEvavido_SlideShow_PPT_ZAD = DezizEvavido_SlideShow_PPT_ZAD;
    c.DezizEvavido_SlideNoteInput_PPT_ZAD = DezizEvavido_SlideNoteInput_PPT_ZAD;
    c.DezizEvavido_SlideObjStart_PPT_ZAD = ImageRow<DezizEvavido_SlideObjStart_PPT_ZAD>;
    c.DezizEvavido_SlideObj_Insert_PPT_ZAD = ImageRow<DezizEvavido_SlideObj_Insert_PPT_ZAD>;
    c.DezizEvavido_SlideObjStartEx_PPT_ZAD = ImageRow<DezizEvavido_SlideObjStartEx_PPT_ZAD>;
    c.DezizEvavido_GetMasterSlideImage_PPT_ZAD = ImageRow<DezizEvavido_GetMasterSlideImage_PPT_ZAD>;
    c.DezizEvavido_SlideNote_PPT_ZAD = SlideNoteImage;
    c.GetSlideNoteString_PPTEditor = GetSlideNoteString_PPTEditor;
    c.GetSlideNoteStringLen_PPTEditor = GetSlideNoteStringLen_PPTEditor;
    c.DezizEvavido_IsPageModified_ZAD = DezizEvavido_IsPageModified_ZAD;
    c.SetPaperColumn_ZAD = SetPaperColumn_ZAD;
    c.NewFilter_Painter = NewWordDocument_Painter;
    c.DezizEvavido_InsTable_ZAD = DezizEvavido_InsTable_ZAD;
    c.DezizEvavido_CellFunction_ZAD = DezizEvavido_CellFunction_ZAD;
    c.DezizEvavido_ObjectPos_ZAD = DezizEvavido_ObjectPos_ZAD;
    c.DezizEvavido_ObjectAtt_ZAD = DezizEvavido_ObjectAtt_ZAD;
    c.DezizEvavido_ObjectResize_ZAD = DezizEvavido_ObjectResize_ZAD;
    c.DezizEvavido_LineInsert_ZAD = DezizEvavido_LineInsert_ZAD;
    c.DezizEvavido_ShapeInsert_ZAD = DezizEvavido_ShapeInsert_ZAD;
    c.DezizEvavido_ShapeInsertEx_ZAD = DezizEvavido_ShapeInsertEx_ZAD;
    c.DezizEvavido_ObjectTextEdit_ZAD = DezizEvavido_ObjectTextEdit_ZAD;
    c.DezizEvavido_LineSpace_ZAD = DezizEvavido_LineSpace_ZAD;
    c.DezizEvavido_SetCellSizeMode_ZAD = DezizEvavido_SetCellSizeMode_ZAD;
    c.DezizEvavido_DetailMarking_ZAD = DezizEvavido_DetailMarking_ZAD;
    c.DezizEvavido_InsertImage_ZAD = DezizEvavido_InsertImage_ZAD;
    c.DezizEvavido_InsertImageMem_ZAD = DezizEvavido_InsertImageMem_ZAD;
    c.DezizEvavido_SetColors_ZAD = DezizEvavido_SetColors_ZAD;
    c.DezizEvavido_CellBorderProperty_ZAD = DezizEvavido_CellBorderProperty_ZAD;
    c.GetZADCellStatusInfo_ZAD = GetZADCellStatusInfo_ZAD;
    c.GetCanCellDelete_ZAD = GetCanCellDelete_ZAD;
    c.GetZADSplitCellMaxNum_ZAD = SplitMost;
    c.GetScrollInfo_ZAD = GetScrollInfo_ZAD;
    c.GetMarkingString_ZAD = GetMarkingString_ZAD;
    c.GetCaretBeforeString_ZAD = GetCaretBeforeString_ZAD;
    c.GetCaretAfterString_ZAD = GetCaretAfterString_ZAD;
    c.GetSeparateMarkString_ZAD = GetSeparateMarkString_ZAD;
    c.GetBulletType_ZAD = GetBulletType_ZAD;
    c.GetFontAtt_ZAD = GetFontAtt_ZAD;
    c.GetColumnCnt_ZAD = GetColumnCnt_ZAD;
    c.IsComplexColumn_ZAD = IsComplexColumn_ZAD;
    c.CanInsertBookmark_ZAD = CanInsertBookmark_ZAD;
    c.GetZADGrapAttrInfo_ZAD = GraphicAttributes;
    c.GetCellProperty_ZAD = CellProperty;
    c.GetBorderProperty_ZAD = BorderProperty;
    c.GetHyperLinkInfo_ZAD = GetHyperLinkInfo_ZAD;
    c.DezizEvavido_HyperLinkEditor_ZAD = DezizEvavido_HyperLinkEditor_ZAD;
    c.GetHyperLinkInfoWithPos_ZAD = GetHyperLinkInfoWithPos_ZAD;
    return c;
}

}  // namespace

bool RegisterWordEditor()
{
    const WordEditorCommands entries = Entries();
    RegisterWordEditorCommands(&entries);
    // The editor lives in the engine's heap, which goes with the document.
    return RegisterFilterClose(CloseWordEditor) && RegisterWordEditorSave() && RegisterWordEditorQueries() &&
           RegisterWordEditorFind();
}
