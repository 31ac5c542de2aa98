// Which of a dialog attribute's values the selected text, or a frame's text, shares: the
// font dialog shows the rest as mixed.
#include "format_edits.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

namespace {

constexpr uint32_t kFontMaskBits = 0x1FFFFFF;

int Remaining(uint32_t mask) { return (mask & kFontMaskBits) != 0 ? 1 : -1; }

// Compares characters [from, to) of a line with the dialog's attribute, skipping runs of an id
// already compared; false as soon as nothing uniform remains.
class UniformScan {
public:
    UniformScan(FennikDoc* document, CTextAtt& wanted, uint32_t& shared) : doc(document), att(wanted), mask(shared) {}

    bool scan(const CLine* line, int from, int to)
    {
        for (int i = from; i < to; ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c == nullptr || c->attrId == lastId || !c->isReadable()) {
                continue;
            }
            lastId = c->attrId;
            if (CTextAtt::compareTextAttrMask(att, *doc->textAttArray.getAttr(c->attrId), mask) < 0) {
                return false;
            }
        }
        return true;
    }

private:
    FennikDoc* doc;
    CTextAtt& att;
    uint32_t& mask;
    int lastId = -1;
};

}  // namespace

int CTextProc::getTextApplyDataMarking(FennikDoc* doc, const CCaret& caret, CTextAtt& att, uint32_t& mask)
{
    if (doc == nullptr || caret.anchorLine == nullptr || caret.line == nullptr) {
        return Remaining(mask);
    }
    CLine* startLine = nullptr;
    CLine* endLine = nullptr;
    int start = 0;
    int end = 0;
    caret.orderedSelection(startLine, start, endLine, end);
    CTextAtt::m_sOldShade = 0;
    UniformScan scan(doc, att, mask);
    for (CLine* l = startLine; l != nullptr; l = l->getNext()) {
        if (!scan.scan(l, l == startLine ? start : 0, l == endLine ? end : l->getCharNum())) {
            return -1;
        }
        if (l == endLine) {
            break;
        }
    }
    return Remaining(mask);
}

int CTextProc::getTextApplyDataInFrame(FennikDoc* doc, CFrame* frame, CTextAtt& att, uint32_t& mask)
{
    if (doc == nullptr || frame == nullptr) {
        return Remaining(mask);
    }
    if (frame->m_nType == CFrame::kTable) {
        int result = Remaining(mask);
        format_edits::ForEachTableCell(frame, [&](CFrame* cell) {
            result = getTextApplyDataInFrame(doc, cell, att, mask);
            return result > 0;
        });
        return result;
    }
    CTextAtt::m_sOldShade = 0;
    UniformScan scan(doc, att, mask);
    bool uniform = true;
    format_edits::ForEachLineOf(frame, [&](CLine* l) { uniform = uniform && scan.scan(l, 0, l->getCharNum()); });
    return uniform ? Remaining(mask) : -1;
}

int CTextProc::changeTextAttrInFrame(FennikDoc* doc, CFrame* frame, const CTextAtt& att, uint32_t mask, int step)
{
    if (doc == nullptr || frame == nullptr) {
        return 0;
    }
    if (frame->m_nType == CFrame::kTable) {
        format_edits::ForEachTableCell(frame, [&](CFrame* cell) {
            changeTextAttrInFrame(doc, cell, att, mask, step);
            return true;
        });
        return 1;
    }
    if (!frame->isTextFrame()) {
        return 0;
    }
    format_edits::AttributeWalk walk(doc, att, mask, step);
    walk.applyToFrame(frame);
    return 1;
}
