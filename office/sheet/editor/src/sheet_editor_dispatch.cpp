// The sheet editor's event dispatch: each event code's operation with its arguments taken
// from the event record, its answer stored in the result record.
#include "sheeteditor/sheet_editor_dispatch.h"
#include "sheeteditor/sheet_formula_field.h"

#include <cstring>

#include "ebase/tq_text.h"
#include "ebase/tq_units.h"
#include "rt/mem_pool.h"
#include "engine/ev_comp_obj.h"
#include "engine/gui_events.h"
#include "engine/lifecycle.h"
#include "engine/print_and_save.h"
#include "engine/results.h"
#include "painter/document_globals.h"
#include "painter/page_bitmap_ext.h"
#include "painter/page_cache.h"
#include "painter/painter.h"
#include "painter/sheet_cells.h"
#include "painter/word_editor_slots.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "sheeteditor/sheet_editor_actions.h"
#include "sheetframe/sheet_format_events.h"
#include "sheetframe/sheet_ui_records.h"
#include "sheetview/xls_clipboard_data.h"

namespace {

constexpr int kEntryOpen = -20;  // a formula the frame refused, its edit still open
constexpr int32_t kSaveFinished = 16388;

// The event as the record of its code, or null when the event is too short to be one.
template <class Record>
const Record* As(const _tagBASEEVENTTYPE* event)
{
    return event->size >= sizeof(Record) ? reinterpret_cast<const Record*>(event) : nullptr;
}

// Runs `operation` on the event's record, 0 when the event is too short for it.
template <class Record, class Operation>
int With(const _tagBASEEVENTTYPE* event, Operation&& operation)
{
    const Record* record = As<Record>(event);
    return record != nullptr ? operation(*record) : 0;
}

// The font dialog's event as the frame's font record.
_tagEDITFONTEVENTTYPE FontRecord(const FennikFontEvent& event)
{
    _tagEDITFONTEVENTTYPE font{};
    font.eventId = static_cast<int16_t>(event.header.eventCode);
    font.size = event.value34;
    font.style = static_cast<uint32_t>(event.value36);
    font.definedMask = static_cast<uint32_t>(event.value40);
    std::memcpy(font.fontName, event.fontName, sizeof font.fontName);
    font.fontName[sizeof font.fontName - 1] = '\0';
    font.color = event.value44;
    font.recordUndo = event.apply;
    return font;
}

// The border dialog's nine words as the frame's border record: the styles, then the six
// sides' colours.
_tagBORDEREVENTTYPE BorderRecord(const FennikApplyWordsEvent<9>& event)
{
    _tagBORDEREVENTTYPE border{};
    border.eventId = static_cast<int16_t>(event.header.eventCode);
    border.styles = static_cast<uint32_t>(event.values[0]);
    std::memcpy(border.colors, &event.values[1], sizeof border.colors);
    border.recordUndo = event.apply;
    return border;
}

// The first visible cell of the sheet editor is the one under the viewer's view position.
void StartAtViewedCell(Painter* painter)
{
    const ExtCellInfo cell = CoodCalcSheet::GetTwipPtCell(painter->page, ExtCellInfo{}, painter->ptView,
                                                          BPairPoint(painter->dpiX, painter->dpiY), painter->zoom);
    painter->sheetLeftCol = cell.cell.x;
    painter->sheetTopRow = cell.cell.y;
    painter->sheetOffsetX = twips2DeviceX(cell.offset.x, painter->zoom, painter->dpiX);
    painter->sheetOffsetY = twips2DeviceY(cell.offset.y, painter->zoom, 0, painter->dpiY);
}

// Codes 256 (into the editor from the viewer) and 257 (its view state).
int ChangeMode(Painter* painter, const _tagBASEEVENTTYPE* event, _tagFENNIKSHEETEDITORRESULT& result)
{
    const FennikViewModeEvent* mode = As<FennikViewModeEvent>(event);
    if (mode == nullptr) {
        return 0;
    }
    DeleteAllThumbnails(painter, 1);
    B_TerminateThread(1, kTqThreadErrCancel);
    B_TerminateThread(2, kTqThreadErrCancel);
    int status = 1;
    if (event->eventCode == 256) {
        if (painter->bitmapExtMap != nullptr) {
            painter->bitmapExtMap->Clear();
        }
        if (painter->page != nullptr) {
            StartAtViewedCell(painter);
            status = 0;
        }
    }
    const int answer = setMode_Editor(painter, status, static_cast<uint32_t>(mode->screenWidth),
                                      static_cast<uint32_t>(mode->screenHeight));
    if (answer != 0) {
        result.second = static_cast<int16_t>(status == 1 ? 1 : 0);
        result.third = static_cast<int16_t>(getDeviceScreenWidth(1));
        result.screenHeight = static_cast<int16_t>(getDeviceScreenHeight(1));
    }
    return answer;
}

// Code 261: the open document goes and a new one is made in its place.
int NewDocument(const _tagBASEEVENTTYPE* event)
{
    return With<FennikNewDocumentEvent>(event, [&](const FennikNewDocumentEvent& document) {
        B_CloseDoc();
        B_ResetErrorCode();
        return B_New(document.path, 0, document.screenWidth, document.screenHeight, document.templateKind,
                     event->callback);
    });
}

// Code 262: the workbook saved to the event's target, with the save words of the status
// record kept for the interface.
int Save(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    const FennikSaveEvent* save = As<FennikSaveEvent>(event);
    if (save == nullptr) {
        return 0;
    }
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.saveState = kSaveStarted;
    atom.saveResult = 1;
    atom.errorCode = 1;
    atom.progressTotal = 100;
    atom.lastProgress = -1;
    atom.savePages[0] = 1;
    atom.progressDone = 1;
    atom.savePages[1] = static_cast<int32_t>(getTotalPages()) + 1;
    FennikThreadYield(Tqcontext);
    const int code = save_Editor(painter, save);
    atom.progressDone = atom.progressTotal;
    atom.saveState = kSaveFinished;
    if (code == 1) {
        const size_t length = strnlen(save->path, kEnginePathLength - 1);
        std::memcpy(Tqcontext.config.documentFileName, save->path, length);
        Tqcontext.config.documentFileName[length] = '\0';
        MoveBookClips(save->path);
    } else {
        atom.saveResult = KeptWorkbookResult(code);
    }
    return code;
}

// Code 773: a sheet inserted, deleted, renamed or moved.
int EditSheet(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    return With<FennikSheetEditEvent>(event, [&](const FennikSheetEditEvent& edit) {
        char name[kSheetTextLength];
        std::memcpy(name, edit.text, sizeof name);
        name[sizeof name - 1] = '\0';
        return editSheet_Editor(painter, edit.kind, name, edit.values[0], edit.values[1], edit.values[2], edit.flag);
    });
}

// Code 789: the input field's key, written back to the result's character word.
int InputField(Painter* painter, const _tagBASEEVENTTYPE* event, _tagFENNIKSHEETEDITORRESULT& result)
{
    return With<FennikValueEvent>(event, [&](const FennikValueEvent& key) {
        uint16_t character = key.value;
        const int answer = onInputField_Editor(painter, character);
        result.second = static_cast<int16_t>(character);
        return answer;
    });
}

int Halves2(const _tagBASEEVENTTYPE* event, int (*operation)(Painter*, uint16_t, uint8_t), Painter* painter)
{
    return With<FennikHalvesEvent<2>>(event, [&](const FennikHalvesEvent<2>& halves) {
        return operation(painter, halves.values[0], static_cast<uint8_t>(halves.values[1]));
    });
}

int Value(const _tagBASEEVENTTYPE* event, int (*operation)(Painter*, uint16_t), Painter* painter)
{
    return With<FennikValueEvent>(event,
                                  [&](const FennikValueEvent& value) { return operation(painter, value.value); });
}

int Size(const _tagBASEEVENTTYPE* event, int (*operation)(Painter*, uint16_t, uint8_t), Painter* painter)
{
    return With<FennikRowColSizeEvent>(
        event, [&](const FennikRowColSizeEvent& size) { return operation(painter, size.size, size.value5); });
}

int Font(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    return With<FennikFontEvent>(event, [&](const FennikFontEvent& font) {
        _tagEDITFONTEVENTTYPE record = FontRecord(font);
        return setFont_Editor(painter, &record);
    });
}

int Border(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    return With<FennikApplyWordsEvent<9>>(event, [&](const FennikApplyWordsEvent<9>& words) {
        _tagBORDEREVENTTYPE record = BorderRecord(words);
        return setBorder_Editor(painter, &record);
    });
}

// Object attributes: two of the ten words, from `first` on.
int ObjectAttributes(Painter* painter, const _tagBASEEVENTTYPE* event, int first)
{
    return With<FennikApplyWordsEvent<10>>(event, [&](const FennikApplyWordsEvent<10>& words) {
        return setObjAtt_Editor(painter, words.values[first], words.values[first + 1]);
    });
}

int InputChar(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    return With<FennikInputCharEvent>(event, [&](const FennikInputCharEvent& key) {
        return editSheet_InputChar_Action(painter, event->eventCode, key.character, key.value4);
    });
}

int Pointer(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    return With<FennikHidActionEvent>(event, [&](const FennikHidActionEvent& pointer) {
        return editSheet_HID_Action(painter, pointer.action, pointer.x, pointer.y, pointer.value16);
    });
}

int Format(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    return With<FennikHalvesEvent<8>>(event, [&](const FennikHalvesEvent<8>& format) {
        const uint16_t* v = format.values;
        return setFormat_Editor(painter, static_cast<int16_t>(v[0]), v[1], static_cast<uint8_t>(v[2]), v[3], v[4], v[5],
                                v[6], v[7]);
    });
}

int Colour(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    return With<FennikSheetColorEvent>(event, [&](const FennikSheetColorEvent& colour) {
        return setColor_Editor(painter, colour.target, colour.colour);
    });
}

int Alignment(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    return With<FennikHalvesEvent<2>>(event, [&](const FennikHalvesEvent<2>& codes) {
        return setAlign_Editor(painter, codes.values[0], codes.values[1]);
    });
}

int Sort(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    return With<FennikSheetSortEvent>(event, [&](const FennikSheetSortEvent& sort) {
        return sort_Editor(painter, sort.value, sort.values[0], sort.values[1], sort.values[2]);
    });
}

// Code 285 or 286: the cells' text as the frame took it out, handed to the exchange record
// as UTF-8 of the engine heap.
int CopyOut(Painter* painter, int (*operation)(Painter*, void*), void* exchange)
{
    xlsClipRecord taken;
    const int answer = operation(painter, &taken);
    auto* clipboard = static_cast<FennikSheetClipboard*>(exchange);
    if (answer != 1 || clipboard == nullptr || taken.count <= 0 ||
        taken.text.size() < static_cast<size_t>(taken.count)) {
        return answer;
    }
    const int size = taken.count * 3 + 1;
    auto* text = static_cast<char*>(TqMalloc(size));
    if (text == nullptr) {
        return answer;
    }
    FennikWideCharToUTF8(taken.text.data(), taken.count, text, size);
    TqFree(clipboard->text);
    clipboard->text = text;
    clipboard->kind = static_cast<uint16_t>(taken.kind);
    return answer;
}

// Code 287: the platform clipboard's text the event brings (UTF-16 units) pasted.
int PasteIn(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    return With<FennikEditEvent>(event, [&](const FennikEditEvent& edit) {
        xlsClipRecord given;
        const auto* units = static_cast<const uint16_t*>(edit.data);
        if (units != nullptr && edit.length > 0) {
            given.text.assign(units, units + edit.length);
            given.count = edit.length;
        }
        given.text.push_back(0);
        return paste_Editor(painter, &given);
    });
}

// Code 790: the chart wizard's request as the frame takes it, the event's fields in order.
int Chart(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    return With<FennikChartEvent>(event, [&](const FennikChartEvent& chart) {
        _tagSHEETCHARTEVENTTYPE request{};
        request.chartType = static_cast<int16_t>(chart.chartType);
        request.range = {chart.range[0], chart.range[1], chart.range[2], chart.range[3]};
        request.seriesBy = static_cast<int16_t>(chart.value36);
        std::memcpy(request.title, chart.title, sizeof request.title);
        std::memcpy(request.xTitle, chart.xTitle, sizeof request.xTitle);
        std::memcpy(request.yTitle, chart.yTitle, sizeof request.yTitle);
        request.title[sizeof request.title - 1] = '\0';
        request.xTitle[sizeof request.xTitle - 1] = '\0';
        request.yTitle[sizeof request.yTitle - 1] = '\0';
        request.legend = static_cast<int16_t>(chart.value320);
        request.style = static_cast<int16_t>(chart.value322);
        request.stacked = chart.value324;
        request.percent = chart.value325;
        request.clustered = static_cast<uint8_t>(chart.value326);
        return setChart_Editor(painter, &request);
    });
}

// The operation of `event`'s code; 0 for a code outside the table.
int Dispatch(Painter* painter, const _tagBASEEVENTTYPE* event, _tagFENNIKSHEETEDITORRESULT& result)
{
    const uint16_t code = event->eventCode;
    switch (code) {
        case 30: return startFlick_Editor(painter, event);
        case 256:
        case 257: return ChangeMode(painter, event, result);
        case 261: return NewDocument(event);
        case 262: return Save(painter, event);
        case 263: return undo_Editor(painter);
        case 264: return redo_Editor(painter);
        case 265:
        case 266:
        case 267:
        case 268: return setAlign_Editor(painter, code, 0);
        case 269:
        case 270:
        case 271: return setAlign_Editor(painter, 0, code);
        case 284: return Pointer(painter, event);
        case 285: return CopyOut(painter, copy_Editor, result.exchange);
        case 286: return CopyOut(painter, cut_Editor, result.exchange);
        case 287: return PasteIn(painter, event);
        case 288: return selectAll_Editor(painter);
        case 289:
        case 306: return Font(painter, event);
        case 294: return ObjectAttributes(painter, event, 7);
        case 299:
        case 309: return Border(painter, event);
        case 302: return deleteObj_Editor(painter);
        case 303: return ObjectAttributes(painter, event, 0);
        case 307: return undoex_Editor(painter);
        case 768: return Colour(painter, event);
        case 769: return Alignment(painter, event);
        case 770: return Format(painter, event);
        case 771: return Value(event, setFunction_Editor, painter);
        case 772: return setRecalculate_Editor(painter);
        case 773: return EditSheet(painter, event);
        case 774: return fixFrame_Editor(painter);
        case 775: return pageBreak_Editor(painter);
        case 776: return protection_Editor(painter);
        case 777: return Halves2(event, insertCell_Editor, painter);
        case 778: return Halves2(event, insertRow_Editor, painter);
        case 779: return Halves2(event, insertCol_Editor, painter);
        case 780: return Value(event, showRow_Editor, painter);
        case 781: return Value(event, showCol_Editor, painter);
        case 782: return Size(event, rowHeight_Editor, painter);
        case 783: return Size(event, columnWidth_Editor, painter);
        case 784: return deleteContent_Editor(painter);
        case 785: return deleteFormat_Editor(painter);
        case 786: return deleteAll_Editor(painter);
        case 787: return Sort(painter, event);
        case 788: return onFocus_Editor(painter);
        case 789: return InputField(painter, event, result);
        case 790: return Chart(painter, event);
        case 791: return setMerge_Editor(painter);
        case 792: return setWrap_Editor(painter);
        case 1023: return readHiddenPage(painter);
        default: break;
    }
    if (code == 272 || code == 273 || (code >= 275 && code <= 283)) {
        return InputChar(painter, event);
    }
    return 0;
}

}  // namespace

int setSheetEditor_Painter(Painter* painter, const _tagBASEEVENTTYPE* event, void* result)
{
    if (result == nullptr) {
        return 0;
    }
    auto& record = *static_cast<_tagFENNIKSHEETEDITORRESULT*>(result);
    if (event != nullptr && event->callback != nullptr) {
        // The interface that edits is the one whose field holds what the user types.
        ConnectFormulaField(event->callback);
    }
    record.code = event != nullptr && painter != nullptr ? Dispatch(painter, event, record) : 0;
    return record.code > 0 || record.code == kEntryOpen ? 1 : 0;
}

// The interface's records are the frame's, byte for byte (the sort range's twice as long).
static_assert(sizeof(_tagFENNIKSHEETCELLINFO) == sizeof(_tagEV_SHEET_CELL_INFO));
static_assert(sizeof(_tagFENNIKSHEETFORMATINFO) <= sizeof(_tagEV_SHEET_FORMAT_INFO));
static_assert(sizeof(_tagFENNIKSHEETINFO) == sizeof(_tagEV_SHEET_INFO));
static_assert(sizeof(_tagGUISHEETINSERTCHARTINFO) <= sizeof(_tagEV_GUI_SHEET_CHART_EVENT));
static_assert(sizeof(_tagFENNIKRANGE) <= sizeof(_tagEV_RANGE));

bool RegisterSheetEditor()
{
    WordEditorCommands entries;
    entries.setSheetEditor_Painter = setSheetEditor_Painter;
    entries.getCellInfo = [](void* record) { return getCellInfo(static_cast<_tagFENNIKSHEETCELLINFO*>(record)); };
    entries.getFormatInfo = [](void* record) { return getFormatInfo(static_cast<_tagFENNIKSHEETFORMATINFO*>(record)); };
    entries.getSheetInfo = [](void* record, int index) {
        return getSheetInfo(static_cast<_tagFENNIKSHEETINFO*>(record), index);
    };
    entries.getChartInfo = [](void* record) { return getChartInfo(static_cast<_tagGUISHEETINSERTCHARTINFO*>(record)); };
    entries.getSortRange = [](void* range, int grow) {
        return getSortRange(static_cast<_tagFENNIKRANGE*>(range), grow);
    };
    entries.setSortRange = [](void* range) { return setSortRange(static_cast<_tagFENNIKRANGE*>(range)); };
    entries.canExtendSortRange = canExtendSortRange;
    entries.getSheetEditStauts = getSheetEditStauts;
    entries.isSheetEditorModified = isSheetEditorModified;
    entries.getVisibleSheetCount = getVisibleSheetCount;
    entries.getCurrentVisibleSheetIndex = getCurrentVisibleSheetIndex;
    entries.getSheetNameList = getSheetNameList;
    entries.changeFlick_Editor = changeFlick_Editor;
    RegisterWordEditorCommands(&entries);
    return true;
}
