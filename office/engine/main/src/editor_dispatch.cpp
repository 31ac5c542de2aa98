// The editors' events: RunEditor takes the object, screen-mode and preview events of the word
// and slide editors and routes the rest by the editor mode, RunZADEditor carries out the word
// and slide editors' events and the view-mode switches, RunSheetEditor the sheet editor's.
// Each runs one editor command with the event's fields, answers the UI through the event's
// callback and sends the new screen.
#include <algorithm>
#include <cstring>

#include "engine/editor_api.h"
#include "engine/engine_properties.h"
#include "engine/gui_events.h"
#include "engine/lifecycle.h"
#include "engine/long_process.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "engine/viewer_api.h"
#include "graphics/dib.h"
#include "graphics/tq_bitmap.h"
#include "painter/document_globals.h"
#include "painter/page_composition.h"
#include "painter/page_layout.h"
#include "painter/painter.h"
#include "painter/painter_life.h"
#include "painter/previews.h"
#include "painter/word_editor_slots.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"

namespace {

// The result record of an editor event; the fields not given are 0.
void Reply(const _tagBASEEVENTTYPE* event, uint32_t type, uint32_t code, int32_t value = 0, const void* data = nullptr)
{
    DeliverResult(event->callback, {type, code, static_cast<uint32_t>(value), data});
}

void Draw(const _tagBASEEVENTTYPE* event) { COM_Send_Fennik_DrawBitmap(*event); }

int ReplyAndDraw(const _tagBASEEVENTTYPE* event, uint32_t type, uint32_t code, int32_t value = 0)
{
    Reply(event, type, code, value);
    Draw(event);
    return 1;
}

// The event that switches a viewed word or slide document into its editor.
constexpr uint16_t kEnterEditorEvent = 257;
// The caret's result after an edit that may have moved it.
constexpr uint32_t kCaretResult = 540;

// A field of the event at its position in the phone's record (the header 12 bytes there),
// 0 when the record is too short to hold it.
template <class T>
T Field(const _tagBASEEVENTTYPE* event, size_t position)
{
    constexpr size_t kPhoneHeader = 12;
    T value{};
    const size_t offset = position - kPhoneHeader;
    if (position >= kPhoneHeader && sizeof(_tagBASEEVENTTYPE) + offset + sizeof(T) <= event->size) {
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(event + 1) + offset, sizeof(T));
    }
    return value;
}

template <class Record>
const Record& As(const _tagBASEEVENTTYPE* event)
{
    return *reinterpret_cast<const Record*>(event);
}

// The bitmap record sent with a preview or a note: pixels, width and height of the bitmap.
struct BitmapRecord {
    const void* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t unused[2] = {};
};

BitmapRecord RecordOf(const _TqBitmap& bitmap)
{
    BitmapRecord record;
    if (bitmap.dib != nullptr) {
        record.pixels = DibPixels(bitmap.dib);
        record.width = DibWidth(bitmap.dib);
        record.height = DibHeight(bitmap.dib);
    }
    return record;
}

int FontPreview(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    const auto& font = As<FennikFontEvent>(event);
    if (B_FontPreview(painter, event->eventCode, font.fontName, font.value34, static_cast<uint32_t>(font.value36),
                      static_cast<uint32_t>(font.value44), static_cast<uint32_t>(font.value48), font.value52,
                      font.value56) != 1) {
        return 0;
    }
    const BitmapRecord record = RecordOf(painter->fontPreviewBitmap);
    Reply(event, event->eventCode, 283, 0, &record);
    free_TqBitmap(&painter->fontPreviewBitmap);
    return 1;
}

uint32_t ScreenModeResult(uint16_t code) { return code == 292 ? 285 : code == 293 ? 286 : 298; }

// The object rows the word and slide editors share; -1 for an event that is not one.
int ObjectEvent(const _tagBASEEVENTTYPE* event)
{
    const uint16_t code = event->eventCode;
    auto done = [event](int result, uint32_t answer) {
        return result == 1 ? ReplyAndDraw(event, event->requestCode, answer) : result;
    };
    switch (code) {
        case 295:
            return done(B_LineInsert(Field<uint32_t>(event, 12), Field<uint32_t>(event, 20), Field<int32_t>(event, 16),
                                     Field<uint32_t>(event, 24)),
                        288);
        case 296: return done(B_ShapeInsert(Field<uint32_t>(event, 12), Field<uint32_t>(event, 16)), 289);
        case 297: B_ObjectPosition(Field<uint16_t>(event, 12)); return ReplyAndDraw(event, event->requestCode, 290);
        case 298:
            return done(
                B_ObjectGradient(Field<uint16_t>(event, 12), Field<uint32_t>(event, 16), Field<uint32_t>(event, 20)),
                291);
        case 305:
            return done(B_ShapeInsertEx(Field<uint32_t>(event, 12), Field<uint32_t>(event, 16),
                                        Field<uint32_t>(event, 20), Field<uint32_t>(event, 24)),
                        289);
        default: return -1;
    }
}

bool IsSpreadsheet(const Painter* painter) { return painter != nullptr && IsSheetType(painter) != 0; }

// The viewer's place to come back to: the current page where the screen shows it.
ViewerReturn ReturnPosition(const Painter& painter)
{
    ViewerReturn position;
    position.zoom = painter.zoom;
    position.page = static_cast<int16_t>(painter.curPage);
    if (painter.layout != nullptr && painter.layout->displayMode == kContinuousMode) {
        BPoint origin(0, 0);
        BSize size(0, 0);
        painter.layout->GetScreenPos(&origin, &size);
        position.x = static_cast<int16_t>(-origin.x);
        position.y = static_cast<int16_t>(-origin.y);
    } else {
        position.x = static_cast<int16_t>(painter.ptView.x);
        position.y = static_cast<int16_t>(painter.ptView.y);
    }
    return position;
}

void StopCacheUnlessPaging()
{
    if (B_IsPageBgLoad() == 0) {
        B_TerminateThread(1, kTqThreadErrCancel);
    }
}

void TakeScreenSize(const FennikViewModeEvent& mode)
{
    if (mode.screenWidth == 0 || mode.screenHeight == 0) {
        return;
    }
    StopCacheUnlessPaging();
    if (B_CheckScreenViewInfo(mode.screenWidth, mode.screenHeight) == 0) {
        B_SetScreenViewInfo(mode.screenWidth, mode.screenHeight, 0);
    }
}

// The view takes the event's screen size and switches to the view's `mode`; a switch made is
// answered as an open of the event's code. The switch's result. The events count from the
// editor (256 leaves it, 257 enters it), the view's codes from the viewer (256 enters the
// editor, 257 leaves it).
int SwitchView(const _tagBASEEVENTTYPE* event, int mode)
{
    const auto& view = As<FennikViewModeEvent>(event);
    TakeScreenSize(view);
    const int result = B_ViewMode(mode, view.drawAfter, 0);
    if (result == 1) {
        COM_Send_Fennik_OpenResult(*event, event->eventCode);
    }
    return result;
}

int LeaveEditor(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    if (painter == nullptr || painter->editorMode == kSlideEditorMode) {
        return 0;
    }
    WordEditorState& state = EditorState();
    const bool wordEditor = painter->editorMode == kWordEditorMode;
    if (wordEditor) {
        state.leavingEditor = 1;
    }
    state.viewerReturn = {};
    if (!IsSpreadsheet(painter)) {
        state.viewerReturn = ReturnPosition(*painter);
    }
    if (painter->layout != nullptr) {
        painter->layout->displayMode = kSinglePageMode;
    }
    StopCacheUnlessPaging();
    B_TerminateThread(2, kTqThreadErrCancel);
    const int result = SwitchView(event, kViewModeLeaveEditor);
    if (result != 1) {
        return result;
    }
    if (As<FennikViewModeEvent>(event).drawAfter != 0) {
        Draw(event);
    }
    if (wordEditor) {
        state.editLayoutFlag = 0;
    }
    return 1;
}

int EnterEditor(const _tagBASEEVENTTYPE* event)
{
    const int result = SwitchView(event, kViewModeEnterEditor);
    if (result != 1) {
        return result;
    }
    // The editor's page is drawn here: the long process that follows reloads a page only
    // for the viewer, and without a draw the editor showed a blank screen until a key.
    if (As<FennikViewModeEvent>(event).drawAfter != 0) {
        Draw(event);
    }
    start_longprocess(event);
    return 1;
}

// The open document goes and a new one is made; one it does not make is answered as a
// failed open, which the document screen shows as its load failure: without it the screen
// would wait for the document for ever.
int NewDocument(const _tagBASEEVENTTYPE* event)
{
    constexpr int kScreenChanged = 2;
    const auto& document = As<FennikNewDocumentEvent>(event);
    B_CloseDoc();
    B_ResetErrorCode();
    const int result =
        B_New(document.path, 0, document.screenWidth, document.screenHeight, document.templateKind, event->callback);
    if (result == 0) {
        Send_Fennik_OpenResult(event, kResultOpenFailed);
        return 0;
    }
    if ((result & kScreenChanged) != 0) {
        FennikScreenEvent screen{};
        screen.header = *event;
        screen.width = document.screenWidth;
        screen.height = document.screenHeight;
        screen.value12 = 1;
        COM_Send_Fennik_ChangeScreenResult(screen, 1);
    }
    COM_Send_Fennik_OpenResult(*event, 512);
    Draw(event);
    return 1;
}

int UndoOrRedo(const _tagBASEEVENTTYPE* event, uint32_t code, int result)
{
    Reply(event, event->eventCode, code, 0, EditorState().undoInfo);
    if (result == 1) {
        Draw(event);
    }
    return result;
}

void ClearUndoInfo() { std::memset(EditorState().undoInfo, 0, sizeof EditorState().undoInfo); }

int Touch(const _tagBASEEVENTTYPE* event)
{
    const auto& touch = As<FennikHidActionEvent>(event);
    // The editor's pointer entry takes the point first, then the pointer count (0 from the
    // touch builder).
    const int result =
        B_InputMouseEvent(touch.action, touch.x, touch.y, static_cast<int16_t>(touch.reserved), touch.value16, event);
    if (result != 1) {
        return result;
    }
    ReplyAndDraw(event, 284, 277, touch.action);
    WordEditorState& state = EditorState();
    if (state.caretChanged != 0 || state.caretVisible == 1) {
        Reply(event, 284, kCaretResult, touch.action);
    }
    return 1;
}

// A command whose success sends {type, code} and the screen.
int Done(const _tagBASEEVENTTYPE* event, int result, uint32_t type, uint32_t code, int32_t value = 0)
{
    return result == 1 ? ReplyAndDraw(event, type, code, value) : result;
}

// Like Done, then the caret's result: the selection the command made shows its stems.
int DoneWithCaret(const _tagBASEEVENTTYPE* event, int result, uint32_t type, uint32_t code)
{
    if (result != 1) {
        return result;
    }
    ReplyAndDraw(event, type, code);
    Reply(event, 284, kCaretResult, 2);
    return 1;
}

int NonZeroDone(const _tagBASEEVENTTYPE* event, int result, uint32_t type, uint32_t code)
{
    return result != 0 ? ReplyAndDraw(event, type, code) : 0;
}

int FontEvent(const _tagBASEEVENTTYPE* event)
{
    const auto& font = As<FennikFontEvent>(event);
    const auto a = static_cast<uint32_t>(font.value40);
    const auto b = static_cast<uint32_t>(font.value36);
    const auto c = static_cast<uint32_t>(font.value44);
    const auto d = static_cast<uint32_t>(font.value48);
    const uint16_t code = event->eventCode;
    const int result = code == 306 ? B_SetFontEx(code, font.fontName, font.value34, a, b, c, d, font.apply)
                                   : B_SetFont(code, font.fontName, font.value34, a, b, c, d);
    return Done(event, result, code, 282);
}

int BorderEvent(const _tagBASEEVENTTYPE* event)
{
    const auto& border = As<FennikApplyWordsEvent<9>>(event);
    const int32_t* v = border.values;
    const int result = B_BorderStyle(v[0], v[1], v[2], v[4], v[3], v[5], v[6], v[7], v[8], border.apply);
    return NonZeroDone(event, result, 299, 293);
}

int ImageInsert(const _tagBASEEVENTTYPE* event)
{
    if (B_InsertImg(event) != 1) {
        Reply(event, 512, 513, -1);
        return 0;
    }
    COM_Send_Fennik_OpenResult(*event, 513);
    Draw(event);
    return 1;
}

int TableInsert(const _tagBASEEVENTTYPE* event)
{
    const auto& table = As<FennikTableInsertEvent>(event);
    const int result = B_InsTable(513, table.rows, table.columns, table.option);
    if (result != 0) {
        Reply(event, 513, 514, result);
        return result;
    }
    return DoneWithCaret(event, 1, 513, 514);
}

int CellFunction(const _tagBASEEVENTTYPE* event)
{
    const auto& cell = As<FennikCellFunctionEvent>(event);
    const uint16_t code = event->eventCode;
    const int result = B_CellFunctionEvent(code, static_cast<int16_t>(cell.count), cell.value4, cell.value6);
    if (result == 1) {
        return ReplyAndDraw(event, code, code);
    }
    const _tagFENNIKEVENTPROCESS record{code, code, 0, nullptr};
    Send_Fennik_TableActionResult(event, &record, result);
    return result;
}

int ParagraphEvent(const _tagBASEEVENTTYPE* event)
{
    const auto& para = As<FennikParaAttEvent>(event);
    const int16_t* v = para.values;
    const uint16_t code = event->eventCode;
    const int result = code == 543
                           ? B_SetParaAttEx(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], para.apply)
                           : B_SetParaAtt(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    return Done(event, result, code, 534);
}

int SearchByAttribute(const _tagBASEEVENTTYPE* event)
{
    const auto& search = As<FennikSearchEvent>(event);
    const int result =
        B_SearchAttr(search.replaceMode, static_cast<int16_t>(search.options[2]), search.value156, search.value160);
    if (result == 0) {
        return 0;
    }
    ReplyAndDraw(event, 535, 535);
    COM_Send_Fennik_SearchResult(*event, result);
    return 1;
}

int CompoundBackColour(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    const auto& colour = As<FennikCompBackColorEvent>(event);
    const auto entry = WordEditorEntry(&WordEditorCommands::SetCompBackColor_ZAD);
    const int result =
        entry != nullptr ? entry(painter, colour.values, colour.value28, colour.redraw, colour.value36) : 0;
    if (result != 0 && colour.redraw != 0) {
        return ReplyAndDraw(event, 542, 543);
    }
    return result;
}

int PaperColumns(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    const auto entry = WordEditorEntry(&WordEditorCommands::SetPaperColumn_ZAD);
    const int result = entry != nullptr ? entry(painter, Field<uint8_t>(event, 16), Field<int32_t>(event, 12)) : 0;
    return NonZeroDone(event, result, 540, 542);
}

// The entry in `slot` with these arguments; an empty slot refuses (0).
template <class Slot, class... Arguments>
int Entry(Slot WordEditorCommands::*slot, Arguments... arguments)
{
    const auto entry = WordEditorEntry(slot);
    return entry != nullptr ? static_cast<int>(entry(arguments...)) : 0;
}

// The notes view's slide image, sent as a bitmap record and freed.
int SlideNoteImage(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    void* image = nullptr;
    const int result = Entry(&WordEditorCommands::DezizEvavido_SlideNote_PPT_ZAD, painter, &image,
                             Field<int32_t>(event, 16), Field<int32_t>(event, 20), Field<int32_t>(event, 12));
    BitmapRecord record;
    if (auto* dib = static_cast<_tBITMAPINFOHEADER*>(image)) {
        record.pixels = DibPixels(dib);
        record.width = DibWidth(dib);
        record.height = DibHeight(dib);
    }
    if (result != 0) {
        Reply(event, event->requestCode, 1033, 0, &record);
    }
    TqFree(image);
    return result;
}

// A command's result, the editing page redrawn (its invalid area reset) when it changed.
int Redrawn(Painter* painter, int result)
{
    if (result != 0) {
        RedrawEditingPage(painter, 1);
    }
    return result;
}

// The slide editor's rows: slides added, deleted and moved, the text-box tool, the notes, the
// slide show and the slide images (reported by the commands themselves).
int SlideEvent(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    if (painter == nullptr || painter->editorMode != kSlideEditorMode) {
        return 0;
    }
    const uint16_t code = event->eventCode;
    switch (code) {
        case 1024:
        case 1025:
        case 1027:
        case 1028:
        case 1029:
        case 1031: {
            const auto& slide = As<FennikSlideInDelEvent>(event);
            const int result = Entry(&WordEditorCommands::DezizEvavido_SlideAddMove_PPT_ZAD, painter, code,
                                     static_cast<int>(slide.slideIndex), static_cast<int>(slide.templateType));
            return NonZeroDone(event, Redrawn(painter, result), event->requestCode, code);
        }
        case 1026:
            return NonZeroDone(event,
                               Redrawn(painter, Entry(&WordEditorCommands::DezizEvavido_TextBox_Insert_PPT_ZAD, painter,
                                                      Field<int32_t>(event, 12), Field<int32_t>(event, 16),
                                                      Field<int32_t>(event, 20), Field<int32_t>(event, 24))),
                               event->requestCode, 1026);
        case 1030: {
            const auto& note = As<FennikSlideNoteEvent>(event);
            const int count = std::clamp<int>(note.count, 0, kSlideNoteUnits - 1);
            return Entry(&WordEditorCommands::DezizEvavido_SlideNoteInput_PPT_ZAD, painter, note.slide, note.text,
                         count);
        }
        case 1032: return Entry(&WordEditorCommands::DezizEvavido_SlideObjStart_PPT_ZAD, painter, event);
        case 1033: return SlideNoteImage(painter, event);
        case 1034: {
            const int result = Entry(&WordEditorCommands::DezizEvavido_SlideShow_PPT_ZAD, painter,
                                     Field<int32_t>(event, 16), Field<int32_t>(event, 20), Field<int32_t>(event, 12));
            return NonZeroDone(event, Redrawn(painter, result), event->requestCode, 1034);
        }
        case 1035: {
            const int result = Entry(&WordEditorCommands::DezizEvavido_SlideObj_Insert_PPT_ZAD, painter, event);
            if (Redrawn(painter, result) != 0) {
                Draw(event);
            }
            return result;
        }
        case 1036: return Entry(&WordEditorCommands::DezizEvavido_SlideObjStartEx_PPT_ZAD, painter, event);
        case 1037: return Entry(&WordEditorCommands::DezizEvavido_GetMasterSlideImage_PPT_ZAD, painter, event);
        default: return 0;
    }
}

// The word and slide editors' editing rows.
int EditingEvent(Painter* painter, _tagBASEEVENTTYPE* event)
{
    const uint16_t code = event->eventCode;
    if (code >= 265 && code <= 271) {
        return Done(event, B_AttibuteAlign(code), event->requestCode, 264);
    }
    if (code >= 272 && code <= 283) {
        const auto& input = As<FennikInputCharEvent>(event);
        const int result = B_InputCharMode(code, input.character, input.value6, input.value8, input.value12);
        return Done(event, result, code, code - 7u);
    }
    if (code >= 285 && code <= 287) {
        const int result = B_Edit(event);
        if (result == 1) {
            Draw(event);
        }
        return result;
    }
    if (code >= 515 && code <= 518) {
        const auto& select = As<FennikSelectInfoEvent>(event);
        return Done(event, B_SelectInfo(code, select.value), code, code + 1u);
    }
    if (code >= 525 && code <= 528) {
        return CellFunction(event);
    }
    switch (code) {
        case 256: return LeaveEditor(painter, event);
        case kEnterEditorEvent: return EnterEditor(event);
        case 258:
        case 259:
        case 260: {
            const auto& mode = As<FennikViewModeEvent>(event);
            const int result = B_ViewMode(code, mode.drawAfter, 0);
            COM_Send_Fennik_OpenResult(*event, code);
            if (result == 1 || code == 260) {
                Draw(event);
            }
            return result;
        }
        case 261: return NewDocument(event);
        case 263:
        case 264: ClearUndoInfo(); return UndoOrRedo(event, code == 263 ? 262 : 263, B_ReUndoMode(code));
        case 307: ClearUndoInfo(); return UndoOrRedo(event, 262, B_UndoEx());
        case 284: return Touch(event);
        case 288: return DoneWithCaret(event, B_SelectAllEditor(), 288, 281);
        case 289:
        case 306: return FontEvent(event);
        case 299:
        case 309: return BorderEvent(event);
        case 300:
        case 544: {
            const auto& colours = As<FennikColorsEvent>(event);
            return Done(event, B_SetColors(colours.value, colours.values[0], colours.values[1], colours.apply), 300,
                        294);
        }
        case 301: return Done(event, B_ObjectTextEdit(301), 301, 295);
        case 302: return Done(event, B_ObjectDelete(302), 302, 296);
        case 303:
            return Done(event, B_ObjectResize(303, Field<int32_t>(event, 12), Field<int32_t>(event, 16)), 303, 297);
        case 512: return ImageInsert(event);
        case 513: return TableInsert(event);
        case 514: {
            const uint8_t show = Field<uint8_t>(event, 28);
            const int result = B_SetCaret(show);
            if (result == 1) {
                Reply(event, event->requestCode, 515, show);
            }
            return result;
        }
        case 519: return Done(event, B_CellSize(519), 519, 520);
        case 520:
        case 521: {
            const auto& bullet = As<FennikBulletEvent>(event);
            const int result =
                B_BulletNumber(code, static_cast<int16_t>(bullet.type), static_cast<uint8_t>(event->requestCode));
            return Done(event, result, event->requestCode, 521);
        }
        case 522: return Done(event, B_EditPageRedrawBitmap(), 522, 522);
        case 523:
        case 524:
            B_WordEditorImageShow(code == 523 ? 1 : 0);
            COM_Send_Fennik_OpenResult(*event, 513);
            Draw(event);
            return 1;
        case 529:
        case 530: return Done(event, B_IndentDepth(code), code, code);
        case 531: {
            const auto& bookmark = As<FennikBookmarkEditorEvent>(event);
            return Done(event, B_BookMarkEditor(static_cast<int16_t>(bookmark.mode), bookmark.name), 531, 531,
                        bookmark.mode);
        }
        case 532: {
            const auto& link = As<FennikHyperlinkEditorEvent>(event);
            return Done(event, B_HyperLinkEditor(link.first, link.second), 532, 532);
        }
        case 534:
        case 543: return ParagraphEvent(event);
        case 535: return SearchByAttribute(event);
        case 537: {
            const auto& mark = As<FennikDetailMarkEvent>(event);
            return NonZeroDone(event, B_DetailMark(static_cast<int8_t>(mark.value), mark.values[0], mark.values[1]),
                               537, 537);
        }
        case 538: {
            const auto& insert = As<FennikInsertStringEvent>(event);
            return NonZeroDone(event, B_InsertString(insert.values[0], insert.text, insert.values[1], insert.values[2]),
                               538, 538);
        }
        case 539:
            return NonZeroDone(
                event, B_LineSpace(static_cast<uint16_t>(static_cast<int8_t>(Field<int32_t>(event, 12)))), 539, 539);
        case 540: return PaperColumns(painter, event);
        case 542: return CompoundBackColour(painter, event);
        case 545: return B_GetPageThumbnail(event);
        default: return code >= 1024 && code <= 1037 ? SlideEvent(painter, event) : 0;
    }
}

// The sheet editor's events and what follows each.
enum class SheetFollow { Ignored, Draw, LongProcess };

SheetFollow SheetFollowOf(uint16_t code)
{
    WordEditorState& state = EditorState();
    switch (code) {
        case 256: state.sheetLeaveFlag = 1; return SheetFollow::Draw;
        case 257:
        case 258:
        case 260: state.sheetLeaveFlag = 0; return SheetFollow::LongProcess;
        case 773: return SheetFollow::LongProcess;
        case 30:
        case 261:
        case 288:
        case 289:
        case 294:
        case 299:
        case 302:
        case 303:
        case 306:
        case 307:
        case 309:
        case 1023: return SheetFollow::Draw;
        default: break;
    }
    const bool ranged = (code >= 263 && code <= 273) || (code >= 275 && code <= 287) || (code >= 768 && code <= 772) ||
                        (code >= 774 && code <= 792);
    return ranged ? SheetFollow::Draw : SheetFollow::Ignored;
}

}  // namespace

int RunSheetEditor(_tagBASEEVENTTYPE* event)
{
    const uint16_t code = event->eventCode;
    const SheetFollow follow = SheetFollowOf(code);
    if (follow == SheetFollow::Ignored) {
        return 0;
    }
    const bool edit = code >= 285 && code <= 287;
    FennikSheetClipboard* clipboard = nullptr;
    if (edit) {
        if (void* memory = TqMalloc(sizeof(FennikSheetClipboard))) {
            clipboard = new (memory) FennikSheetClipboard;
            if (code == 287) {
                clipboard->data = As<FennikEditEvent>(event).data;
            }
        }
    }
    _tagFENNIKSHEETEDITORRESULT result{};
    result.exchange = clipboard;
    const int done = FennikEscapePoint(0, [&] { return B_Sheet_Editor(event, &result); });
    // An operation the engine unwound is answered as a refused one: the interface pairs each
    // answer with the oldest edit it sent, and one answer missing would pair every later
    // answer with the edit before its own.
    Send_Fennik_SheetEditorResult(event, &result, done);
    if (done == 1) {
        if (code != 1023) {
            if (follow == SheetFollow::LongProcess) {
                // The long process draws the viewer's page; the sheet editor keeps none, so
                // the editor's screen is drawn now (else it stayed blank until an edit).
                if (code != 773 && gpPaint != nullptr && gpPaint->editorMode == kSheetEditorMode &&
                    gpPaint->page == nullptr) {
                    makePagePixmapWithPageMap_Painter2(gpPaint);
                    Draw(event);
                }
                start_longprocess(event);
            } else {
                makePagePixmapWithPageMap_Painter2(gpPaint);
                Draw(event);
            }
        }
    }
    if (clipboard != nullptr) {
        if (code != 287) {
            TqFree(clipboard->text);
        }
        TqFree(clipboard);
    }
    return done == 1 ? 1 : 0;
}

int RunZADEditor(_tagBASEEVENTTYPE* event) { return EditingEvent(gpPaint, event); }

int RunEditor(Painter* painter, _tagBASEEVENTTYPE* event)
{
    if (event == nullptr) {
        return 0;
    }
    const uint16_t code = event->eventCode;
    const bool sheetEditor = painter != nullptr && painter->editorMode == kSheetEditorMode;
    switch (code) {
        case 290: return painter != nullptr ? FontPreview(painter, event) : 0;
        case 292:
        case 293:
        case 304:
            return Done(event, B_ScreenMode(static_cast<int16_t>(code)), event->requestCode, ScreenModeResult(code));
        case 294:
        case 308:
            if (sheetEditor) {
                return RunSheetEditor(event);
            }
            return Done(event, B_ObjectAtt(event), event->requestCode, 287);
        default: break;
    }
    const int object = ObjectEvent(event);
    if (object >= 0) {
        return object;
    }
    // A workbook enters its editor from the viewer by either code: 256 at the viewed cell,
    // 257 (the interface's switch to editing) in the editor's view state.
    if (code == 256 || code == 261 || (code == kEnterEditorEvent && IsSpreadsheet(painter))) {
        return IsSpreadsheet(painter) ? RunSheetEditor(event) : RunZADEditor(event);
    }
    // Entering the editor comes from the viewer: dropped there, a viewed document switched
    // to editing stayed in the viewer behind the editor's screen, which showed a blank page.
    if (code == kEnterEditorEvent && !IsSpreadsheet(painter)) {
        return RunZADEditor(event);
    }
    if (InWordOrSlideEditor(painter)) {
        return RunZADEditor(event);
    }
    if (code >= 258 && code <= 260) {
        return RunZADEditor(event);
    }
    if (sheetEditor || code == 1023) {
        return RunSheetEditor(event);
    }
    return 0;
}
