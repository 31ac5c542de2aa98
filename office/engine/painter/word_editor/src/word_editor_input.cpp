// The editor's pointer and text-entry commands: pen and touch actions, input-method text,
// bookmarks, caret visibility and selection modes.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "ebase/bstring.h"
#include "ebase/euckrcodec.h"
#include "painter/painter.h"
#include "painter/word_editor_object_points.h"
#include "painter/word_editor.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_view.h"
#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/tables/table_engine.h"

namespace {

// Codes 515 to 518: the caret mode each sets, and whether the code's position is its kind.
struct SelectionMode {
    int caretMode;
    bool takesPosition;
};
constexpr SelectionMode kSelectionModes[] = {{2, false}, {3, true}, {1, false}, {0, false}};
constexpr int32_t kFirstSelectionMode = 515;
constexpr int kSlideEditing = 3;

// The command engine's pen-move throttle back to its start.
void ResetMoveThrottle(CCmdEngine& engine)
{
    engine.moveCount = 0;
    engine.firstMove = 1;
}

void EndComposition(CCaret& caret)
{
    caret.compositionLength = 0;
    caret.compositionCursor = -1;
}

}  // namespace

int DezizEvavido_InputMouseEvent_ZAD(Painter* painter, uint16_t action, int16_t x, int16_t y, int16_t extra,
                                     uint16_t buttons)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    FennikDoc* doc = entry.doc;
    WordEditorPainter* editor = entry.editor;
    editor->pageCaching = 0;
    if (editor->zoomGesture != 0) {
        return 0;
    }
    CCmdEngine& engine = doc->cmdEngine;
    TqDC* dc = editor->dc;
    const auto flags = static_cast<int16_t>(buttons);
    // The handlers leave what the screen needs in the engine's result code.
    engine.redraw = 0;
    switch (action) {
        case kPointerDown: engine.OnLButtonDown(editor, dc, extra, flags, x, y); break;
        case kPointerMove: engine.OnMouseMove(editor, dc, flags, x, y); break;
        case kPointerUp:
            doc->drawFlags &= static_cast<uint8_t>(~FennikDoc::kInvalidArea);
            engine.OnLButtonUp(editor, dc, flags, x, y);
            ResetMoveThrottle(engine);
            DropObjectPointKeptKind();
            painter->savedPtView = BPoint(0, 0);
            if (doc->editMode == kSlideEditing) {
                editor->pageCaching = 2;
            }
            break;
        case kPointerDoubleClick: engine.OnMouseDBClk(editor, dc, flags, x, y); break;
        case kPointerLongPress:
            engine.OnButtonLongPress(editor, dc, flags, x, y);
            doc->drawFlags &= static_cast<uint8_t>(~FennikDoc::kInvalidArea);
            editor->editorInvalid = 0;
            break;
        case kPointerCancel:
            engine.OnLButtonCancel();
            ResetMoveThrottle(engine);
            break;
        default: return 0;
    }
    GetObjectPoint_ZAD();
    return engine.redraw;
}

int DezizEvavido_InsertString_ZAD(Painter* painter, int32_t state, const char* text, int32_t previousLength,
                                  int32_t textLength)
{
    FennikDoc* doc = theDOvizDoc;
    WordEditorPainter* editor = CurrentWordEditor();
    if (doc == nullptr || editor == nullptr || text == nullptr) {
        return 0;
    }
    EditorViewScope scope(editor);
    CCmdEngine& engine = doc->cmdEngine;
    CCaret& caret = engine.caret;
    if (state == 1 && textLength == 0) {
        EndComposition(caret);
        return 0;
    }
    if (textLength == 1 && text[0] == '\n') {
        caret.insert(10, 0, 0, 1);
        SetCorrectPage_ZAD(painter);
        if (state == 1) {
            EndComposition(caret);
        }
        return 1;
    }
    if (caret.status == CCaret::kSelection && caret.hasMarkingData() != 0 && caret.deleteMarkData(1) == 0) {
        return 0;
    }
    const std::vector<uint16_t> units = EditorTextUnits(text);
    // The composition typed so far gives way to the part of it the input method keeps. The
    // kept length comes from outside: it is held within the composition, so that no text
    // before it is ever taken for part of it.
    const int32_t typed = std::max(caret.compositionLength, 0);
    const int32_t kept = std::clamp(previousLength, 0, typed);
    for (int32_t i = typed - kept; i > 0; --i) {
        caret.deleteChar(0, 1);
    }
    caret.compositionLength = state == 1 ? 0 : kept + static_cast<int32_t>(units.size());
    if (state == 1) {
        caret.compositionCursor = -1;
    }
    if (!units.empty()) {
        engine.doInsertString(units.data(), static_cast<int>(units.size()), 1, 1, 1, 1);
    }
    SetCorrectPage_ZAD(painter);
    return 1;
}

int16_t DezizEvavido_BookMarkEditor_ZAD(Painter*, int16_t action, const char* name)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    return static_cast<int16_t>(entry.engine().OnBookMark(entry.editor, action, EditorText(name)));
}

int DezizEvavido_SetCaret_ZAD(Painter*, uint8_t show)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    CCaret& caret = doc->cmdEngine.caret;
    if (show != 0) {
        if (caret.status != CCaret::kCaret || caret.line == nullptr) {
            return 0;
        }
        caret.show();
        return 1;
    }
    if (caret.status == CCaret::kCaret || caret.status == CCaret::kSelection) {
        caret.hide();
        caret.setCaretStatus(CCaret::kNone);
    }
    return 1;
}

int DezizEvavido_SelectInfoMode_ZAD(Painter*, int32_t code, int32_t position)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    // Compared before the subtraction: a code near INT32_MIN would overflow it.
    if (code >= kFirstSelectionMode && code - kFirstSelectionMode < static_cast<int32_t>(std::size(kSelectionModes))) {
        const SelectionMode& mode = kSelectionModes[code - kFirstSelectionMode];
        doc->cmdEngine.caret.setCurCaretMode(mode.caretMode, mode.takesPosition ? position : -1);
    }
    return 1;
}

int DezizEvavido_SelectAllEditor_ZAD(Painter*)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    CCmdEngine& engine = doc->cmdEngine;
    if (CTableEngine* tables = engine.getTableEngine(); tables != nullptr && tables->hasCellMarking()) {
        return tables->markAllCell();
    }
    CCaret& caret = engine.caret;
    if (doc->editMode == kSlideEditing && caret.status == CCaret::kNone) {
        return 0;
    }
    if (caret.moveToStartOfDoc(1) == 0 || caret.line == nullptr) {
        return 0;
    }
    CLine* anchor = caret.line;
    const int32_t anchorColumn = caret.column;
    caret.moveToEndOfDoc(1);
    caret.updateMS(anchor, anchorColumn, -1);
    caret.setCaretStatus(CCaret::kSelection);
    return 1;
}

int DezizEvavido_ObjectDelete_ZAD(Painter*)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    entry.engine().processOnEditClear(entry.editor, 0);
    return 1;
}

int SetImageShow_ZAD(uint8_t show)
{
    if (theDOvizDoc == nullptr) {
        return 0;
    }
    InvalidateWholeScreen(theDOvizDoc);
    theDOvizDoc->cmdEngine.viewFlag.setStatus(5, show);
    return 1;
}
