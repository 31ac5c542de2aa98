#include "wordproc/imported_lines.h"

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

CLineList* BodyLineList(FennikDoc& doc)
{
    if (CLine* last = doc.getLastLine(); last != nullptr && last->m_pLineList != nullptr) {
        return last->m_pLineList;
    }
    CPage* page = doc.bodyPages.getPage(1);
    CFrame* frame = page != nullptr ? page->getLastBasic() : nullptr;
    return frame != nullptr ? frame->lineList() : nullptr;
}

CLine* AppendImportedLine(CLineList* list, CLine* after)
{
    CLine* line = list != nullptr ? new CLine() : nullptr;  // the pool gives null when out of memory
    if (line == nullptr) {
        return nullptr;
    }
    line->setStatus(CLine::kDirty, 1);
    if (after != nullptr && after->m_pLineList == list) {
        list->insertAfter(after, line);
    } else {
        list->insertAtTail(line);
    }
    return line;
}
