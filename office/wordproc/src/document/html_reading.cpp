// The document's side of reading HTML a screenful at a time: one 40000-twip page laid out,
// the inline frame's overflow, shared picture loaders, and spacing lines that keep the text
// below floating objects when the document is written back as HTML.
#include <algorithm>

#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/html_reading.h"
#include "wordproc/line.h"
#include "wordproc/line_measures.h"
#include "wordproc/same_text.h"
#include "wordproc/text_proc.h"
#include "wordproc/util.h"

namespace {

constexpr int32_t kHtmlPage = 40000;
constexpr int32_t kSpacingLine = 300;
constexpr uint16_t kSoftBreakCode = 11;
constexpr uint16_t kParagraphEndCode = 10;

// The frame width HTML is laid out to: the reflow width less the viewer's allowance, or the
// document's own width while none is given or HTML is pasted. A frame edge the reader has not
// noted stays where it is: an edge of 0 would lay the text out a letter a line.
int32_t HtmlWidth(const FennikDoc* doc, int32_t ownRight)
{
    const int32_t w = doc->htmlPageWidth;
    if (w == 0 || AppStatic().htmlPasting != 0) {
        return doc->htmlFrameRight > 0 ? doc->htmlFrameRight : ownRight;
    }
    return w > FennikDoc::kReflowAllowance ? w - FennikDoc::kReflowAllowance : w;
}

}  // namespace

CImageLoader_HTML::CImageLoader_HTML(const BString& identity, const void* mimePart, const void* memoryFile, int32_t a,
                                     int32_t b)
    : identity_(identity), mimePart_(mimePart), memoryFile_(memoryFile), a_(a), b_(b)
{}

CImageLoader_HTML::CImageLoader_HTML(const BString& identity, const BString& path, int32_t a, int32_t b)
    : identity_(identity), path_(path), a_(a), b_(b)
{}

void CHtmlText::setCaretToFrame(FennikDoc* doc, CFrame* frame)
{
    CLine* last = frame != nullptr ? frame->getLastLine() : nullptr;
    if (doc == nullptr || last == nullptr) {
        return;
    }
    const int end = std::max(0, last->getCharNum() - (last->endsWithParagraphMark() ? 1 : 0));
    doc->cmdEngine.caret.update(last, end, CCaret::kCaret, 0, 0);
}

CImageLoader_HTML* FennikDoc::GetHtmlImageLoader(const BString& identity, const BString& source, const void* mimePart,
                                                 const void* memoryFile, int32_t a, int32_t b)
{
    if (identity.isEmpty()) {
        return nullptr;
    }
    CImageLoader_HTML* last = nullptr;
    for (CImageLoader_HTML* l = htmlImageLoaders; l != nullptr; l = l->m_pNext) {
        if (SameText(l->GetIdentity().lower(), identity.lower())) {
            return l;
        }
        last = l;
    }
    if (mimePart == nullptr && source.isEmpty()) {
        return nullptr;
    }
    CImageLoader_HTML* made = mimePart != nullptr ? new CImageLoader_HTML(identity, mimePart, memoryFile, a, b)
                                                  : new CImageLoader_HTML(identity, source, a, b);
    if (made == nullptr) {
        return nullptr;
    }
    (last != nullptr ? last->m_pNext : htmlImageLoaders) = made;
    return made;
}

void FennikDoc::DeleteHtmlImageLoader()
{
    while (CImageLoader_HTML* l = htmlImageLoaders) {
        htmlImageLoaders = l->m_pNext;
        delete l;
    }
}

int32_t FennikDoc::getMaxFrameYForWeb()
{
    int32_t bottom = 0;
    for (CFrame* f = frameList.getFirst(); f != nullptr; f = frameList.getNext(f)) {
        const bool content = f->m_pContent != nullptr || !f->isTextFrame();
        if (content) {
            bottom = std::max(bottom, f->m_rcFrame.bottom);
        }
    }
    return bottom;
}

int32_t FennikDoc::getMaxDocEndDyForSpecialFrame()
{
    int32_t bottom = 0;
    for (CFrame* f = frameList.getFirst(); f != nullptr; f = frameList.getNext(f)) {
        if (!f->isInline()) {
            bottom = std::max(bottom, f->m_rcFrame.bottom);
        }
    }
    return bottom;
}

int FennikDoc::IsReadOnePageHtml()
{
    // From the run of dirty lines the caret is in, not from the text's start: the text above
    // it was laid out as it was read, and a walk over it for each block read would make the
    // reading of a long page quadratic.
    CLine* first = cmdEngine.caret.line != nullptr ? cmdEngine.caret.line : getFirstLine();
    while (first != nullptr && first->getPrev() != nullptr && first->getPrev()->isDirty()) {
        first = first->getPrev();
    }
    CFrame* body = first != nullptr ? first->getFrame() : nullptr;
    if (body == nullptr) {
        return 0;
    }
    const int32_t savedRight = body->m_rcFrame.right;
    body->m_rcFrame.right = HtmlWidth(this, savedRight);
    CKeptLineMeasures measures(this);
    bool laying = false;
    for (CLine* line = first; line != nullptr; line = line->getNext()) {
        laying = laying || line->isDirty();
        if (!laying) {
            continue;
        }
        CTextProc::arrangeOneLine(this, line, 1, 1, 0);
        if (line->m_nBase < htmlPageCounter * kHtmlPage) {
            continue;
        }
        CTextProc::arrangeMarkingLines(this, line->getNext(), nullptr);
        CLine* last = CTextProc::getLastBasicLineOfDoc(this);
        if (last != nullptr && last->getCharNum() > 1) {
            // The text's end, not the first frame's: a paragraph running on past it would be
            // cut in two there, and every line after laid out again.
            CHtmlText::setCaretToFrame(this, last->getFrame());
            cmdEngine.doInsertCSTR("\n", 1, 0, 0, 0);
            CTextProc::arrangeMarkingLines(this, last, nullptr);
        }
        ++htmlPageCounter;
        body->m_rcFrame.right = savedRight;
        return 1;
    }
    body->m_rcFrame.right = savedRight;
    return 0;
}

int FennikDoc::IsHtmlInlineFrameOver()
{
    if (htmlInlineFrame == nullptr) {
        return 0;
    }
    CTextProc::arrangeOneFrame(this, htmlInlineFrame);
    const CLine* line = cmdEngine.caret.line;
    const CFrame* frame = line != nullptr ? line->getFrame() : nullptr;
    return frame != nullptr && frame->m_rcFrame.top + line->m_nBase > htmlInlineFrame->m_rcFrame.top + htmlInlineOffset
               ? 1
               : 0;
}

void FennikDoc::addEmptyLineForVML()
{
    const int32_t objects = getMaxDocEndDyForSpecialFrame();
    CLine* last = CTextProc::getLastBasicLineOfDoc(this);
    CFrame* frame = last != nullptr ? last->getFrame() : nullptr;
    if (objects == 0 || frame == nullptr || last->m_pLineList == nullptr) {
        return;
    }
    const int32_t end = frame->m_rcFrame.top + last->m_nBase;
    if (objects <= end || last->isPageBreak()) {
        return;
    }
    const int n = (objects - end) / kSpacingLine + 1;
    CLine* after = last;
    for (int k = 0; k < n; ++k) {
        auto* line = new CLine();
        CCharSetArray* chars = line != nullptr ? line->charSets() : nullptr;
        if (chars == nullptr || chars->resize(1) == 0) {
            delete line;
            break;  // the lines made so far stay, each a whole line, and are laid out
        }
        (*chars)[0] = CCharSet(k + 1 < n ? kSoftBreakCode : kParagraphEndCode, 0, 0, 0);
        line->setStatus(CLine::kDirty, 1);
        line->setStatus(CLine::kPositionsValid, 0);
        last->m_pLineList->insertAfter(after, line);
        after = line;
    }
    if (after != last) {
        CTextProc::arrangeMarkingLines(this, last->getNext(), after);
    }
}
