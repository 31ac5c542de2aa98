#include "html/html_anchor.h"

#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"

namespace html_anchor {

CPage* CaretPage(FennikDoc& doc)
{
    CLine* line = doc.cmdEngine.caret.line;
    CFrame* holder = line != nullptr ? line->getFrame() : nullptr;
    return holder != nullptr ? holder->m_pPage : nullptr;
}

bool AnchorAtCaret(FennikDoc& doc, CFrame* frame)
{
    CCaret& caret = doc.cmdEngine.caret;
    if (frame == nullptr) {
        return false;
    }
    if (caret.line == nullptr || CCmdEngine::insertAnchorFrame(&doc, caret.line, caret.column, frame) == 0) {
        delete frame;
        return false;
    }
    caret.update(caret.line, caret.column + 1, CCaret::kCaret, 0, 0);
    caret.line->setStatus(CLine::kDirty, 1);
    return true;
}

}  // namespace html_anchor
