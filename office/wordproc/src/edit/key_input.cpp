// Keys and characters of the word editor: selection by shift and arrows, moves by word and
// paragraph with control, keys of the object selection, and typed characters.
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/frame_list.h"
#include "wordproc/tables/table_engine.h"

namespace {

constexpr int kTab = 9;
constexpr int kDelete = 46;

bool IsMoveKey(int key) { return key >= CCaret::kPageUp && key <= CCaret::kDown; }

}  // namespace

int CCmdEngine::processOnKeyDown(CEditorPainter* p, TqDC* dc, int key, int repeat, int data, uint8_t shift,
                                 uint8_t control)
{
    // Told here, where every key passes, rather than by each move that can end a selection
    // (the arrows, home and end, the word and paragraph moves, the table's keys).
    const bool selected = caret.status == CCaret::kSelection;
    const int result = keyDownByMode(p, dc, key, repeat, data, shift, control);
    if (selected && caret.status != CCaret::kSelection) {
        selectionDropped = 1;
    }
    return result;
}

int CCmdEngine::keyDownByMode(CEditorPainter* p, TqDC* dc, int key, int repeat, int data, uint8_t shift,
                              uint8_t control)
{
    if (caret.caretMode == 1 || shift != 0) {
        return IsMoveKey(key) ? caret.markingWithShiftKey(dc, key, control) : 0;
    }
    // Control and an arrow with cells marked resizes them by a millimetre.
    if (CTableEngine* tables = getTableEngine();
        control != 0 && key >= CCaret::kLeft && key <= CCaret::kDown && tables != nullptr && tables->hasCellMarking()) {
        return tables->resizeCellWithCtrlKey(p, key);
    }
    if (control != 0 && caret.status != CCaret::kNone) {
        switch (key) {
            case CCaret::kEnd: return caret.moveToEndOfDoc(0);
            case CCaret::kHome: return caret.moveToStartOfDoc(0);
            case CCaret::kLeft: return caret.movePrevWord();
            case CCaret::kUp: return caret.moveStartOfPrevPara();
            case CCaret::kRight: return caret.moveNextWord();
            case CCaret::kDown: return caret.moveStartOfNextPara();
            default: break;
        }
    }
    if (key == kTab) {
        return processOnChar(p, kTab, repeat, data);
    }
    if (editMode != kTextEditMode) {
        return edKeyDownProc(p, key, repeat, data);
    }
    // Keys at a cell's edge, or with cells marked, are the table's.
    if (CTableEngine* tables = getTableEngine(); tables != nullptr && tables->tablePreKeyDownProc(p, key) != 0) {
        return 1;
    }
    return caret.keyDownProc(p, key, control != 0 ? 1 : 0);
}

int CCmdEngine::edKeyDownProc(CEditorPainter* p, int key, int, int)
{
    // Moving frames by the arrow keys comes with the object selection; Delete is here.
    if (selFrames == nullptr || selFrames->getFirstFrame() == nullptr) {
        return 0;
    }
    if (key == kDelete && penBusy == 0) {
        return processOnEditClear(p, 0);
    }
    return 0;
}

int CCmdEngine::processKeyDownScroll(int, int, int)
{
    return selFrames == nullptr || selFrames->getFirstFrame() == nullptr ? 1 : 0;
}

int CCmdEngine::processOnChar(CEditorPainter* p, uint16_t character, int repeat, int)
{
    if (caret.engine == nullptr) {
        return 0;
    }
    // No tab is typed into a cell, and a back space with cells marked types nothing.
    if (CTableEngine* tables = getTableEngine();
        tables != nullptr && tables->tablePreCharProc(character, &caret) != 0) {
        return 1;
    }
    // The caret records its own undo; the repeat count is the painter's, one key a call.
    (void)repeat;
    return caret.charProc(p, character, 0, 0, 1);
}
