// Dragging selected text: where a press starts a drag and where a drop may land.
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"

namespace {

// Whether the drop line lies in a frame anchored in [from, to] of the line.
bool DropsIntoAnchoredFrame(const FennikDoc* doc, const CLine* line, int from, int to, const CLine* dropLine)
{
    if (line->getStatus(CLine::kAnchors) == 0) {
        return false;
    }
    const CFrame* dropFrame = dropLine->getFrame();
    for (int i = from; i < to && i < line->getCharNum(); ++i) {
        const CCharSet* entry = line->getCharSet(i);
        if (entry->isAnchorLink() && dropFrame != nullptr && entry->getFrame(doc) == dropFrame) {
            return true;
        }
    }
    return false;
}

}  // namespace

int CCmdEngine::isAvialableDragDrop(CLine* startLine, CLine* endLine, int start, int end, CLine* targetLine, int drop,
                                    int edge)
{
    if (caret.status == CCaret::kNone || startLine == nullptr || endLine == nullptr || targetLine == nullptr) {
        return 0;
    }
    if (startLine == endLine && start == end) {
        return 0;
    }
    if (edge != 0 && ((targetLine == startLine && drop == start) || (targetLine == endLine && drop == end))) {
        return 1;
    }
    for (CLine* line = startLine; line != nullptr; line = line->getNext()) {
        const int from = line == startLine ? start : 0;
        const int to = line == endLine ? end : line->getCharNum();
        if (line == targetLine && drop >= from && drop <= to) {
            return 0;
        }
        if (DropsIntoAnchoredFrame(document, line, from, to, targetLine)) {
            return 0;
        }
        if (line == endLine) {
            break;
        }
    }
    return 1;
}

int CCmdEngine::isDragAndDropArea(CFrame*, const BPoint& point)
{
    if (penOp != 0 || editMode != kTextEditMode || caret.status != CCaret::kSelection) {
        return 0;
    }
    CLine* startLine = nullptr;
    CLine* endLine = nullptr;
    int startColumn = 0;
    int endColumn = 0;
    caret.orderedSelection(startLine, startColumn, endLine, endColumn);
    return isInTextArea(point, startLine, startColumn, endLine, endColumn) != nullptr ? 1 : 0;
}
