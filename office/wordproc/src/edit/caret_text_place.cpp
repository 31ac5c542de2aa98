#include "wordproc/caret_text_place.h"

#include "wordproc/caret.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"

namespace {

// Characters before (line, column) in the body's text; -1 when the line is not in it.
int PlaceOf(FennikDoc& doc, const CLine* at, int column)
{
    int before = 0;
    for (CLine* line = doc.getFirstLine(); line != nullptr; line = line->getNext()) {
        if (line == at) {
            return before + column;
        }
        before += line->getCharNum();
    }
    return -1;
}

// The line holding the place and the column in it: a place at a line's end is the next
// line's start, the body's end the last line's end. False past the body's end.
bool LineAt(FennikDoc& doc, int place, CLine*& at, int& column)
{
    int before = 0;
    for (CLine* line = doc.getFirstLine(); line != nullptr; line = line->getNext()) {
        const int count = line->getCharNum();
        if (place < before + count || line->getNext() == nullptr) {
            if (place > before + count) {
                return false;
            }
            at = line;
            column = place - before;
            return true;
        }
        before += count;
    }
    return false;
}

}  // namespace

CaretTextPlace::CaretTextPlace(FennikDoc& doc, CCaret& caret) : doc_(doc), caret_(caret)
{
    if (caret.line != nullptr) {
        caret_place_ = PlaceOf(doc, caret.line, caret.column);
    }
    if (caret.status == CCaret::kSelection && caret.anchorLine != nullptr) {
        anchor_place_ = PlaceOf(doc, caret.anchorLine, caret.anchorColumn);
    }
}

void CaretTextPlace::restore()
{
    CLine* line = nullptr;
    int column = 0;
    if (anchor_place_ >= 0 && LineAt(doc_, anchor_place_, line, column)) {
        caret_.anchorLine = line;
        caret_.anchorColumn = column;
    }
    if (caret_place_ >= 0 && LineAt(doc_, caret_place_, line, column)) {
        caret_.update(line, column, 255, 0, 0);
    }
}
