// Arranging lines: one line through the formatter's steps, and passes over many lines.
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_engine.h"
#include "wordproc/text_proc.h"

namespace {

void OfferYield(FennikDoc* doc)
{
    ++doc->arrangeCounter;
    if (doc->arrangeCounter % 50 == 0) {
        FennikThreadYield(Tqcontext);
    }
}

// One attempt at the line; kRestart and kNextFrame ask for another.
int ArrangeOnce(FennikDoc* doc, CLine* line, int pull, bool forcePlace)
{
    CFrame* frame = line->getFrame();
    CPage* page = line->getPage();
    CTextEngine engine;
    engine.forcePlace = forcePlace ? 1 : 0;
    if (engine.setData(doc, page, frame, line) == 0) {
        return CTextProc::kFailed;
    }
    if (engine.prepareArrangeOfOneLine() == 0) {
        return CTextProc::kStop;
    }
    int r = engine.getTopPositionOfLine();
    if (r == CTextProc::kFailed || r == CTextProc::kStop) {
        return r;
    }
    auto toNextFrame = [&] {
        return CTextProc::moveToNextFrame(doc, page, frame, line) != 0 ? CTextProc::kNextFrame : CTextProc::kStop;
    };
    if (r == CTextProc::kNextFrame) {
        return toNextFrame();
    }
    engine.preprocForArrange();
    r = engine.formatOneLine(pull);
    if (r == CTextProc::kNextFrame) {
        return toNextFrame();
    }
    if (r != CTextProc::kDone) {
        return r == CTextProc::kRestart || r == CTextProc::kFailed ? r : CTextProc::kStop;
    }
    r = engine.getBasePositionOfLine(pull);
    if (r != CTextProc::kDone) {
        return r == CTextProc::kRestart ? r : CTextProc::kFailed;
    }
    return engine.postprocessForArrange();
}

}  // namespace

int CTextProc::arrangeOneLine(FennikDoc* doc, CLine* line, int pull)
{
    if (doc == nullptr || line == nullptr) {
        return kFailed;
    }
    OfferYield(doc);
    // Result 6 restarts the line a bounded number of times, so that a line that fits and then
    // not cannot loop; after that a pull that makes it too tall moves it on at once. Result 5
    // needs no bound: the moved line heads its frame, where a body line is always placed.
    int restarts = 0;
    for (;;) {
        int r = ArrangeOnce(doc, line, pull, restarts >= kMaxLineRestarts);
        if (r == kNextFrame) {
            continue;
        }
        if (r != kRestart) {
            return r;
        }
        ++restarts;
    }
}

CLine* CTextProc::arrangeMarkingLines(FennikDoc* doc, CLine* first, CLine* last)
{
    if (doc == nullptr || first == nullptr || first->getFrame() == nullptr || first->getPage() == nullptr) {
        return nullptr;
    }
    FennikAtomicOperation atomic(Tqcontext);
    while (first != nullptr && first->getCharNum() == 0) {
        CLine* next = first->getNext();
        deleteOneLine(first);
        first = next;
    }
    bool reachedEnd = false;
    CLine* line = first;
    CLine* stop = nullptr;
    while (line != nullptr) {
        if (line->getCharNum() == 0) {
            return nullptr;
        }
        CPage* page = line->getPage();
        if (doc->pageLimit != 0 && page != nullptr && page->m_nPageNum > doc->pageLimit) {
            break;
        }
        reachedEnd = reachedEnd || line == last || last == nullptr;
        // Lines below a changed one are arranged again until one ends as it ended before.
        int r = arrangeOneLine(doc, line, 1);
        stop = line;
        if (r == kFailed || line->isOverFrame()) {
            break;
        }
        if (reachedEnd && r == kStop) {
            break;
        }
        line = line->getNext();
    }
    if ((doc->loadFlags & FennikDoc::kAllArranged) == 0 && line == nullptr) {
        doc->loadFlags |= FennikDoc::kAllArranged;
    }
    return stop;
}

CLine* CTextProc::arrangeDirtyLine(FennikDoc* doc, CLine* first)
{
    return arrangeMarkingLines(doc, first != nullptr ? first->getFirstDirtyLine() : nullptr, nullptr);
}
