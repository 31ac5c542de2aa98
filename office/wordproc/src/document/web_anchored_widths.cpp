// Inline objects of HTML sized to what holds them: no wider than a cell, and a percentage
// height of the screen (in a body frame) or of the container, through groups and text.
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

// The screen height a percentage height refers to, in logical units.
constexpr int32_t kScreenHeight = 320;

bool HasTextLines(const CFrame* frame)
{
    switch (frame->m_nType) {
        case CFrame::kBasic:
        case CFrame::kTextBox:
        case CFrame::kCell:
        case CFrame::kNote:
        case CFrame::kHeader:
        case CFrame::kFooter: return frame->getLineList() != nullptr;
        default: return false;
    }
}

// What an object holds gets its own walk: a group its members, a table its cells, a text
// frame its lines.
void AdjustInside(FennikDoc* doc, CFrame* frame)
{
    if (frame->m_nType == CFrame::kGroup) {
        doc->adjustWidthOfAnchoredFrameInGroup(frame->getChildList());
    } else if (frame->m_nType == CFrame::kTable) {
        doc->adjustWidthOfAnchoredFrameInTable(frame);
    } else if (frame->isTextFrame()) {
        doc->adjustWidthOfAnchoredFrameInText(frame);
    }
}

}  // namespace

void FennikDoc::adjustWidthOfAnchoredFrame(CFrame* object, CFrame* container)
{
    if (object == nullptr || container == nullptr || !object->isInline()) {
        return;
    }
    BRect r = object->m_rcFrame;
    bool changed = false;
    const BRect& inset = container->m_rcInner;
    if (container->m_nType == CFrame::kCell && object->width() + inset.left + inset.right > container->width()) {
        r.left = container->m_rcFrame.left + inset.left;
        r.right = container->m_rcFrame.right - inset.right;
        changed = true;
    }
    CPage* page = container->m_pPage;
    const int32_t percent = object->m_nSpecHeight;
    if (percent <= -1 && percent >= -100) {
        const int32_t base =
            container->m_nType == CFrame::kBasic ? cmdEngine.distanceLogical2DocY(kScreenHeight) : container->height();
        // The percentage is negative: base less the insets, taken that far.
        const auto h = static_cast<int32_t>(percent * (inset.top + inset.bottom - base) / 100.0);
        if (r.bottom - r.top != h) {
            r.bottom = r.top + h;
            CTextProc::resizeFrame(this, page, object, r);
            return;
        }
    }
    if (changed) {
        CTextProc::resizeFrame(this, page, object, r);
    }
}

void FennikDoc::adjustWidthOfAnchoredFrameInText(CFrame* text)
{
    if (text == nullptr || !HasTextLines(text)) {
        return;
    }
    for (CLine* line = text->getFirstLine(); line != nullptr; line = line->getNext()) {
        if (line->isDirty()) {
            CTextProc::arrangeDirtyLine(this, line);
        }
        if (line->getStatus(CLine::kAnchors) == 0) {
            continue;
        }
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* entry = line->getCharSet(i);
            CFrame* anchored = entry->isAnchorLink() ? frameList.getFrame(entry->code) : nullptr;
            if (anchored == nullptr) {
                continue;
            }
            adjustWidthOfAnchoredFrame(anchored, text);
            AdjustInside(this, anchored);
        }
    }
}

void FennikDoc::adjustWidthOfAnchoredFrameInGroup(CFrameList* members)
{
    if (members == nullptr) {
        return;
    }
    for (CFrame* m = members->getFirst(); m != nullptr; m = members->getNext(m)) {
        adjustWidthOfAnchoredFrame(m, m);
        AdjustInside(this, m);
    }
}

// Each cell's text, row by row; the model's tables hold no cells yet (they come with the
// tables item), so a table frame has none to walk.
void FennikDoc::adjustWidthOfAnchoredFrameInTable(CFrame* table)
{
    if (table == nullptr || table->m_nType != CFrame::kTable) {
        return;
    }
}
