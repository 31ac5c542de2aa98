// The selected text copied out as lines of their own, for the clipboard.
#include <memory>

#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/line.h"
#include "../document/text_codes.h"

namespace {

// A copy of the line holding only [from, to); null when memory fails.
CLine* CopyOfRange(const CLine* source, int from, int to)
{
    // Deleted unless it is handed out, also when the engine's stop unwinds from here.
    std::unique_ptr<CLine> copy(new CLine(source));
    if (copy == nullptr) {
        return nullptr;
    }
    copy->m_pCharSets = nullptr;
    copy->m_pLineList = nullptr;
    CCharSetArray* entries = copy->charSets();
    if (entries == nullptr || entries->TqCopy(source->m_pCharSets, from, to, false) == 0) {
        return nullptr;
    }
    const CCharSet* last = copy->getLastLink();
    copy->setStatus(CLine::kParaPosition, last != nullptr && last->code == text_codes::kParagraphMark ? 2 : 0);
    copy->setStatus(CLine::kDirty, 1);
    return copy.release();
}

}  // namespace

int CCaret::copy2LineList(CLineList* list)
{
    if (list == nullptr || status != kSelection || anchorLine == nullptr || line == nullptr) {
        return 0;
    }
    CLine* startLine = nullptr;
    CLine* endLine = nullptr;
    int startColumn = 0;
    int endColumn = 0;
    orderedSelection(startLine, startColumn, endLine, endColumn);
    int copied = 0;
    for (CLine* at = startLine; at != nullptr; at = at->getNext()) {
        const int from = at == startLine ? startColumn : 0;
        const int to = at == endLine ? endColumn : at->getCharNum();
        if (from < to) {
            CLine* copy = CopyOfRange(at, from, to);
            if (copy == nullptr) {
                return 0;
            }
            list->insertAtTail(copy);
            ++copied;
        }
        if (at == endLine) {
            break;
        }
    }
    return copied > 0 ? 1 : 0;
}
