// The font commands: a font dialog's masked values applied to the caret's typing attribute,
// to the selected text, or to the document's default, with undo.
#include "format_edits.h"
#include "wordproc/app_static.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/style_att.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"

namespace {

constexpr uint32_t kBothSizes = 0xC;
constexpr int32_t kDefaultSize = 200;

// Whether the selection covers the rest of the start line's paragraph.
bool ReachesParagraphEnd(CLine* startLine, CLine* endLine, int endColumn)
{
    for (CLine* l = startLine; l != nullptr && l != endLine; l = l->getNext()) {
        if (l->isParaEnd()) {
            return true;
        }
    }
    return endLine->isParaEnd() && endColumn >= endLine->getCharNum() - 1;
}

// The first readable character of the first target frame's text (of its first cell for a
// table); null when there is none.
const CCharSet* FirstReadableOfTargets(const CCmdEngine& engine)
{
    const CCharSet* found = nullptr;
    format_edits::ForEachTarget(engine, true, [&](CFrame* frame) {
        format_edits::ForEachLineOf(frame, [&](CLine* l) {
            for (int i = 0; i < l->getCharNum() && found == nullptr; ++i) {
                const CCharSet* c = l->getCharSet(i);
                found = c != nullptr && c->isReadable() ? c : nullptr;
            }
        });
        return found == nullptr;
    });
    return found;
}

}  // namespace

int CCmdEngine::doTypeSpecNew(const CDlgSetFont* dialog, int step, int recordUndo)
{
    if (document == nullptr || dialog == nullptr) {
        return 0;
    }
    const CTextAtt att = dialog->att;
    const uint32_t mask = dialog->mask;
    if ((mask & CDlgSetFont::kUsedBits) == 0) {
        return 0;
    }
    int done = 1;
    if (format_edits::FramesOrCellsTargeted(*this)) {
        done = doTypeSpecFrameSet(att, mask, step, recordUndo);
    } else if (caret.status == CCaret::kCaret && caret.line != nullptr) {
        done = applyToCaret(att, mask, step, recordUndo);
    } else if (caret.status == CCaret::kSelection) {
        done = doTypeSpecMarkingText(att, mask, step, recordUndo);
    } else {
        CTextAtt::setTextAttWithApply(document->textAttArray.defaultAttr, att, mask, step);
    }
    if (done != 0) {
        document->setModifiedFlag(1);
    }
    return done;
}

int CCmdEngine::applyToCaret(const CTextAtt& att, uint32_t mask, int step, int recordUndo)
{
    CLine* at = caret.line;
    const int column = caret.column;
    caret.hide();
    if (format_edits::RecordsUndo(recordUndo)) {
        format_edits::StoreOrReset(document, kUndoCaretAttr,
                                   document->undoEngine.makeUndoCaretAtt(document, at, column));
    }
    CTextAtt::setTextAttWithApply(caret.typingAttr, att, mask, step);
    const int count = at->getCharNum();
    const bool keepsMark = (document->formatFlags & FennikDoc::kCaretKeepsParaMark) != 0;
    const bool onMark = count == 1 || (count > 1 && column == count - 1 && !keepsMark);
    CCharSet* last = at->getCharSet(count - 1);
    const bool bulletKeeps =
        (document->formatFlags & FennikDoc::kBulletMarkToParaMark) != 0 && format_edits::IsBulletedParagraph(at);
    if (!at->isParaEnd() || !onMark || last == nullptr || !last->isCRLink() || bulletKeeps) {
        caret.show();
        return 1;
    }
    last->attrId = format_edits::AppliedId(document, last->attrId, att, mask, step);
    if (AppStatic().bulkInsertion != 0 || !CTextAtt::needRearrangeChar(mask)) {
        CTextProc::invalidateTextArea(document, at, at);
        caret.show();
        return 1;
    }
    format_edits::CaretPlaces places;
    const bool kept = places.keep(document, caret);
    format_edits::MarkForLayout(at, at);
    if (kept) {
        places.settle(caret, at);
    } else {
        CTextProc::arrangeAndExpandFrame(document, at, at, 0, 0);
    }
    caret.show();
    return 1;
}

int CCmdEngine::doTypeSpecMarkingText(const CTextAtt& att, uint32_t mask, int step, int recordUndo)
{
    if (document == nullptr || caret.status != CCaret::kSelection || caret.anchorLine == nullptr ||
        caret.line == nullptr) {
        return 0;
    }
    CLine* startLine = nullptr;
    CLine* endLine = nullptr;
    int start = 0;
    int end = 0;
    caret.orderedSelection(startLine, start, endLine, end);
    if (start > 0 && startLine->isParaStart() && ReachesParagraphEnd(startLine, endLine, end)) {
        const CCharSet* before = startLine->getCharSet(start - 1);
        if (before != nullptr && before->isBulletLink()) {
            start = 0;
        }
    }
    // A selection of whole paragraphs carries their last mark along.
    const bool bulletsKeep = (document->formatFlags & FennikDoc::kBulletMarkToParaMark) != 0;
    const CCharSet* mark = endLine->getCharSet(end);
    const bool withMark = start == 0 && startLine->isParaStart() && endLine->isParaEnd() &&
                          end == endLine->getCharNum() - 1 && mark != nullptr && mark->isCRLink() &&
                          !(bulletsKeep && format_edits::IsBulletedParagraph(endLine));
    const int walkEnd = withMark ? end + 1 : end;
    if (format_edits::RecordsUndo(recordUndo)) {
        format_edits::StoreOrReset(document, kUndoTextAttr,
                                   document->undoEngine.makeUndoTextAtt(document, startLine, endLine, start, walkEnd));
        if (CFrame* frame = startLine->getFrame(); frame != nullptr) {
            frame->setModifiedTextAttribute();
        }
    }
    format_edits::AttributeWalk walk(document, att, mask, step);
    for (CLine* l = startLine; l != nullptr; l = l->getNext()) {
        walk.apply(l, l == startLine ? start : 0, l == endLine ? walkEnd : l->getCharNum());
        if (l == endLine) {
            break;
        }
    }
    CTextAtt::setTextAttWithApply(caret.typingAttr, att, mask, step);
    if (!CTextAtt::needRearrangeChar(mask)) {
        CTextProc::invalidateTextArea(document, startLine, endLine);
        return 1;
    }
    CTextProc::invalidateTextArea(document, startLine, endLine);
    format_edits::CaretPlaces places;
    const bool kept = places.keep(document, caret);
    format_edits::MarkForLayout(startLine, endLine);
    if (kept) {
        places.settle(caret, startLine);
    } else {
        CTextProc::arrangeAndExpandFrame(document, startLine, endLine, 0, 0);
    }
    return 1;
}

int CCmdEngine::makeCharApplyData(CDlgSetFont& dialog, int computeMask)
{
    if (document == nullptr) {
        return 0;
    }
    const bool atCaret = caret.status == CCaret::kCaret || caret.status == CCaret::kSelection;
    const CCharSet* first = atCaret ? nullptr : FirstReadableOfTargets(*this);
    dialog.att = atCaret ? caret.typingAttr
                         : (first != nullptr ? *document->textAttArray.getAttr(first->attrId)
                                             : document->textAttArray.defaultAttr);
    if (computeMask == 0) {
        return 1;
    }
    dialog.mask = CDlgSetFont::kUsedBits;
    if (caret.status == CCaret::kSelection) {
        return CTextProc::getTextApplyDataMarking(document, caret, dialog.att, dialog.mask);
    }
    if (!format_edits::FramesOrCellsTargeted(*this)) {
        return 1;
    }
    int result = 1;
    format_edits::ForEachTarget(*this, true, [&](CFrame* frame) {
        result = CTextProc::getTextApplyDataInFrame(document, frame, dialog.att, dialog.mask);
        return result > 0;
    });
    return result;
}

int CCmdEngine::setFSize(int32_t size, int kind, int step)
{
    CDlgSetFont dialog;
    if (makeCharApplyData(dialog, 0) == 0) {
        return 0;
    }
    const auto twips = static_cast<uint16_t>(size);
    if (kind == 2) {
        dialog.att.engSize = twips;
        dialog.mask = 0x8;
    } else {
        dialog.att.hanSize = dialog.att.engSize = twips;
        dialog.mask = kind == 1 ? 0x4 : kBothSizes;
    }
    return doTypeSpecNew(&dialog, step, 1);
}

void CCmdEngine::setDefFSize(int32_t size)
{
    defaultFontSize = size;
    CLine* last = document != nullptr ? CTextProc::getLastBasicLineOfDoc(document) : nullptr;
    CCharSet* mark = last != nullptr && last->getCharNum() == 1 ? last->getCharSet(0) : nullptr;
    if (mark == nullptr || !last->isParaEnd() || !mark->isCRLink()) {
        return;
    }
    CTextAtt sized;
    sized.hanSize = sized.engSize = static_cast<uint16_t>(size == 0 ? kDefaultSize : size);
    mark->attrId = format_edits::AppliedId(document, mark->attrId, sized, kBothSizes, 0);
    CTextAtt::setTextAttWithApply(caret.typingAttr, sized, kBothSizes, 0);
}
