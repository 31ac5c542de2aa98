// Whether the caret's selection may be dragged away.
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"

int CCaret::canDragMarkData() const
{
    if (status != kSelection) {
        return 1;
    }
    const FennikDoc* doc = engine != nullptr ? engine->document : nullptr;
    CLine* startLine = nullptr;
    CLine* endLine = nullptr;
    int start = 0;
    int end = 0;
    orderedSelection(startLine, start, endLine, end);
    for (CLine* at = startLine; at != nullptr; at = at->getNext()) {
        if (at->getStatus(CLine::kFields) != 0 || at->getStatus(CLine::kAnchors) != 0) {
            const int to = at == endLine ? end : at->getCharNum();
            for (int i = at == startLine ? start : 0; i < to; ++i) {
                const CCharSet* entry = at->getCharSet(i);
                // A field cut in two, or an anchor naming no frame, cannot travel.
                if (entry->isFieldLink() != 0 || (entry->isAnchorLink() && entry->getFrame(doc) == nullptr)) {
                    return 0;
                }
            }
        }
        if (at == endLine) {
            break;
        }
    }
    return 1;
}
