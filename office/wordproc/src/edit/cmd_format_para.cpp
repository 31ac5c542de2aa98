// The paragraph commands: a paragraph dialog's masked values applied to the paragraphs of
// the caret or selection, or to the document's default, with undo.
#include <utility>

#include "format_edits.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/style_att.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"

namespace {

using Mask = CDlgSetupPara::Mask;

enum Alignment : uint8_t { kLeftAligned = 0, kRightAligned = 1 };

// The second editing mode with a caret in text, besides CCmdEngine::kTextEditMode.
constexpr int kOtherTextMode = 3;

void CopyFlag(uint8_t& target, uint8_t source, uint8_t bits)
{
    target = static_cast<uint8_t>((target & ~bits) | (source & bits));
}

void ApplyDirection(CParaAtt& target, const CParaAtt& source, uint32_t mask)
{
    const bool switchedOn = source.isRtl() && !target.isRtl();
    target.directionFlags =
        static_cast<uint16_t>((target.directionFlags & ~CParaAtt::kRtl) | (source.directionFlags & CParaAtt::kRtl));
    if (!switchedOn) {
        return;
    }
    if (target.alignment() == kLeftAligned || target.alignment() == kRightAligned) {
        target.paraFlags = static_cast<uint8_t>((target.paraFlags & 0xF0) |
                                                (target.alignment() == kLeftAligned ? kRightAligned : kLeftAligned));
    }
    if ((mask & (Mask::kLeftIndent | Mask::kRightIndent)) == 0) {
        std::swap(target.leftIndent, target.rightIndent);
    }
}

void ApplyParaMask(CParaAtt& target, const CParaAtt& source, uint32_t mask, int step)
{
    if ((mask & Mask::kAlignment) != 0) {
        CopyFlag(target.paraFlags, source.paraFlags, 0x0F);
    }
    if ((mask & Mask::kWordBreak) != 0) {
        CopyFlag(target.paraFlags, source.paraFlags, CParaAtt::kWordUnitWrap);
    }
    if ((mask & Mask::kLatinWrap) != 0) {
        CopyFlag(target.paraFlags, source.paraFlags, CParaAtt::kLatinWordWrap);
    }
    if ((mask & Mask::kLineSpaceKind) != 0) {
        target.lineSpaceKind = source.lineSpaceKind;
    }
    if ((mask & Mask::kLineSpaceValue) != 0) {
        if (step == 1) {
            target.incLineSpace();
        } else if (step == 2) {
            target.decLineSpace();
        } else {
            target.lineSpace = source.lineSpace;
        }
    }
    struct Field {
        uint32_t bit;
        int32_t CParaAtt::*value;
    };
    static constexpr Field kFields[] = {
        {Mask::kSpaceBefore, &CParaAtt::spaceBefore}, {Mask::kSpaceAfter, &CParaAtt::spaceAfter},
        {Mask::kFirstIndent, &CParaAtt::firstIndent}, {Mask::kLeftIndent, &CParaAtt::leftIndent},
        {Mask::kRightIndent, &CParaAtt::rightIndent}, {Mask::kDefaultTab, &CParaAtt::defaultTab},
    };
    for (const Field& f : kFields) {
        if ((mask & f.bit) != 0) {
            target.*f.value = source.*f.value;
        }
    }
    static constexpr uint32_t kFurther[] = {Mask::kFurther0, Mask::kFurther1, Mask::kFurther2, Mask::kFurther3};
    for (int i = 0; i < 4; ++i) {
        if ((mask & kFurther[i]) != 0) {
            target.further[i] = source.further[i];
        }
    }
    if ((mask & Mask::kExtra) != 0) {
        target.paraExtra = source.paraExtra;
    }
    if ((mask & Mask::kTabs) != 0) {
        for (int i = 0; i < CParaAtt::kTabs; ++i) {
            target.tabPos[i] = source.tabPos[i];
            target.tabFill[i] = source.tabFill[i];
            target.tabAlign[i] = source.tabAlign[i];
        }
    }
    if ((mask & Mask::kFlags2) != 0) {
        target.paraFlags2 = source.paraFlags2;
    }
    if ((mask & Mask::kRightToLeft) != 0) {
        ApplyDirection(target, source, mask);
    }
}

// The first line of the anchor's paragraph and the last of the moving end's.
void ParagraphRange(const CCaret& caret, CLine*& first, CLine*& last)
{
    int start = 0;
    int end = 0;
    caret.orderedSpan(first, start, last, end);
    CLine* paraStart = first->getStartLineOfPara();
    CLine* paraEnd = last->getLastLineOfPara();
    first = paraStart != nullptr ? paraStart : first;
    last = paraEnd != nullptr ? paraEnd : last;
}

}  // namespace

int CCmdEngine::getParaAttIDNew(const CDlgSetupPara& dialog, int paraId, int step)
{
    if (document == nullptr) {
        return paraId;
    }
    CParaAtt changed;
    document->paraAttArray.getAttr(changed, paraId);
    ApplyParaMask(changed, dialog.att, dialog.mask, step);
    return document->paraAttArray.getAttrID(changed);
}

int CCmdEngine::doParagraphNew(const CDlgSetupPara* dialog, int, int step)
{
    if (document == nullptr || dialog == nullptr ||
        (AppStatic().noUndo != 0 && (dialog->mask & CDlgSetupPara::kUsedBits) == 0)) {
        return 0;
    }
    int done = 1;
    CTableEngine* tables = getTableEngine();
    if (tables != nullptr && tables->hasCellMarking()) {
        done = doParagraphFrameSet(*dialog, step);
        tables->adjustVerticalRedrawTable(1, 1);
    } else if (selFrames != nullptr && selFrames->count() > 0) {
        CFrame* first = selFrames->getFirstFrame();
        if (first != nullptr && first->isPictureFrame() && first->isInline()) {
            done = doParagraphImageFrame(first, *dialog, step);
        } else {
            CTextProc::invalidateFrameSet(document, selFrames);
            done = doParagraphFrameSet(*dialog, step);
            // A selected table's cells were queued: fitted to their new paragraphs.
            if (tables != nullptr && tables->arrangeCells.count() > 0) {
                tables->adjustVerticalRedrawTable(1, 1);
            }
            CTextProc::invalidateFrameSet(document, selFrames);
        }
    } else if ((caret.status == CCaret::kCaret || caret.status == CCaret::kSelection) && caret.line != nullptr) {
        done = doParagraphMarkingText(*dialog, step);
    } else {
        document->paraAttArray.defaultAttr = dialog->att;
    }
    if (done != 0) {
        document->setModifiedFlag(1);
    }
    return done;
}

int CCmdEngine::doParagraphMarkingText(const CDlgSetupPara& dialog, int step)
{
    if (document == nullptr || caret.line == nullptr ||
        (caret.status != CCaret::kCaret && caret.status != CCaret::kSelection)) {
        return 0;
    }
    if (caret.status == CCaret::kCaret) {
        caret.hide();
    }
    CLine* first = nullptr;
    CLine* last = nullptr;
    if (CFrame* frame = caret.line->getFrame(); frame != nullptr) {
        frame->setModifiedParaAttribute();
    }
    ParagraphRange(caret, first, last);
    if (format_edits::RecordsUndo(1)) {
        format_edits::StoreOrReset(
            document, kUndoParaAttr,
            document->undoEngine.makeUndoParaAtt(document, first, last, 0, last->getCharNum() - 1));
    }
    const bool setsLeftIndent = (dialog.mask & CDlgSetupPara::kLeftIndent) != 0;
    int lastId = -1;
    int lastResult = 0;
    for (CLine* l = first; l != nullptr; l = l->getNext()) {
        if (l->m_nParaAttrID != lastId) {
            lastId = l->m_nParaAttrID;
            lastResult = getParaAttIDNew(dialog, lastId, step);
        }
        l->m_nParaAttrID = lastResult;
        // A depth without a bullet only indents; an indent set by hand replaces it.
        if (setsLeftIndent && l->bulletDepth() > 0 && l->m_nBulletID == 0) {
            l->setBulletDepth(0);
        }
        if (l == last) {
            break;
        }
    }
    CLine* layoutEnd = last;
    if ((dialog.mask & CDlgSetupPara::kVerticalSpacing) != 0 && last->getNext() != nullptr) {
        layoutEnd = last->getNext();
    }
    CTextProc::invalidateTextArea(document, first, layoutEnd);
    format_edits::CaretPlaces places;
    const bool kept = places.keep(document, caret);
    format_edits::MarkForLayout(first, layoutEnd);
    if (kept) {
        places.settle(caret, first);
    } else {
        CTextProc::arrangeAndExpandFrame(document, first, layoutEnd, 0, 2);
    }
    caret.show();
    return 1;
}

int CCmdEngine::makeParaApplyData(CDlgSetupPara& dialog, int computeMask)
{
    if (document == nullptr) {
        return 0;
    }
    const bool atCaret =
        (caret.status == CCaret::kCaret || caret.status == CCaret::kSelection) && caret.line != nullptr;
    document->paraAttArray.getAttr(dialog.att, atCaret ? caret.line->m_nParaAttrID : -1);
    if (!atCaret) {
        dialog.att = document->paraAttArray.defaultAttr;
    }
    if (computeMask == 0) {
        return 1;
    }
    dialog.mask = CDlgSetupPara::kUsedBits;
    // Frames answer in the arrow mode, or in the text modes when no caret stands in text.
    const bool textMode = editMode == kTextEditMode || editMode == kOtherTextMode;
    if (format_edits::FramesOrCellsTargeted(*this) && (!textMode || !atCaret)) {
        return doParaCheckFrameSet(dialog);
    }
    if (caret.status == CCaret::kSelection) {
        return doParaCheckMarkingText(dialog);
    }
    return 1;
}

int CCmdEngine::doParaCheckMarkingText(CDlgSetupPara& dialog)
{
    if (document == nullptr || caret.anchorLine == nullptr || caret.line == nullptr) {
        return -1;
    }
    CLine* first = nullptr;
    CLine* last = nullptr;
    int start = 0;
    int end = 0;
    caret.orderedSelection(first, start, last, end);
    document->paraAttArray.getAttr(dialog.att, first->m_nParaAttrID);
    for (CLine* l = first; l != nullptr; l = l->getNext()) {
        if (compareParaField(dialog, *document->paraAttArray.getAttr(l->m_nParaAttrID)) < 0) {
            return -1;
        }
        if (l == last) {
            break;
        }
    }
    return 1;
}

int CCmdEngine::compareParaField(CDlgSetupPara& dialog, const CParaAtt& att)
{
    const CParaAtt& d = dialog.att;
    auto drop = [&](uint32_t bit, bool differ) {
        if (differ) {
            dialog.mask &= ~bit;
        }
    };
    drop(CDlgSetupPara::kAlignment, d.alignment() != att.alignment());
    drop(CDlgSetupPara::kWordBreak,
         (d.paraFlags & CParaAtt::kWordUnitWrap) != (att.paraFlags & CParaAtt::kWordUnitWrap));
    drop(CDlgSetupPara::kLatinWrap,
         (d.paraFlags & CParaAtt::kLatinWordWrap) != (att.paraFlags & CParaAtt::kLatinWordWrap));
    drop(CDlgSetupPara::kLineSpaceKind, d.lineSpaceKind != att.lineSpaceKind);
    drop(CDlgSetupPara::kLineSpaceValue, d.lineSpace != att.lineSpace);
    drop(CDlgSetupPara::kSpaceBefore, d.spaceBefore != att.spaceBefore);
    drop(CDlgSetupPara::kSpaceAfter, d.spaceAfter != att.spaceAfter);
    drop(CDlgSetupPara::kFirstIndent, d.firstIndent != att.firstIndent);
    drop(CDlgSetupPara::kLeftIndent, d.leftIndent != att.leftIndent);
    drop(CDlgSetupPara::kRightIndent, d.rightIndent != att.rightIndent);
    drop(CDlgSetupPara::kExtra, d.paraExtra != att.paraExtra);
    bool tabsDiffer = false;
    for (int i = 0; i < CParaAtt::kTabs; ++i) {
        tabsDiffer = tabsDiffer || d.tabPos[i] != att.tabPos[i] || d.tabFill[i] != att.tabFill[i] ||
                     d.tabAlign[i] != att.tabAlign[i];
    }
    drop(CDlgSetupPara::kTabs, tabsDiffer);
    drop(CDlgSetupPara::kDefaultTab, d.defaultTab != att.defaultTab);
    static constexpr uint32_t kFurther[] = {CDlgSetupPara::kFurther0, CDlgSetupPara::kFurther1,
                                            CDlgSetupPara::kFurther2, CDlgSetupPara::kFurther3};
    for (int i = 0; i < 4; ++i) {
        drop(kFurther[i], d.further[i] != att.further[i]);
    }
    drop(CDlgSetupPara::kFlags2, d.paraFlags2 != att.paraFlags2);
    drop(CDlgSetupPara::kRightToLeft, d.isRtl() != att.isRtl());
    return (dialog.mask & CDlgSetupPara::kUsedBits) != 0 ? 1 : -1;
}

int CCmdEngine::compareParaField(const CParaAtt& a, const CParaAtt& b)
{
    const bool equal = a.firstIndent == b.firstIndent && a.leftIndent == b.leftIndent &&
                       a.rightIndent == b.rightIndent && a.lineSpaceKind == b.lineSpaceKind &&
                       a.lineSpace == b.lineSpace && a.spaceBefore == b.spaceBefore && a.spaceAfter == b.spaceAfter &&
                       a.paraExtra == b.paraExtra && a.isRtl() == b.isRtl();
    return equal ? 1 : -1;
}

int CCmdEngine::onSetParaAtt(int alignment, int32_t left, int32_t right, int32_t first, int lineKind, double lineValue,
                             int32_t before, int32_t after, int rtl)
{
    if (document == nullptr || (caret.status != CCaret::kCaret && caret.status != CCaret::kSelection &&
                                !format_edits::FramesOrCellsTargeted(*this))) {
        return 0;
    }
    CDlgSetupPara dialog;
    makeParaApplyData(dialog, 1);
    const CParaAtt reference = dialog.att;
    dialog.mask = 0;
    CParaAtt& d = dialog.att;
    if (alignment != -1 && alignment != reference.alignment()) {
        d.paraFlags = static_cast<uint8_t>((d.paraFlags & 0xF0) | (alignment & 0x0F));
        dialog.mask |= CDlgSetupPara::kAlignment;
    }
    auto take = [&](int32_t CParaAtt::*field, int32_t value, uint32_t bit) {
        if (reference.*field != value) {
            d.*field = value;
            dialog.mask |= bit;
        }
    };
    take(&CParaAtt::leftIndent, left, CDlgSetupPara::kLeftIndent);
    take(&CParaAtt::rightIndent, right, CDlgSetupPara::kRightIndent);
    take(&CParaAtt::firstIndent, first, CDlgSetupPara::kFirstIndent);
    take(&CParaAtt::spaceBefore, before, CDlgSetupPara::kSpaceBefore);
    take(&CParaAtt::spaceAfter, after, CDlgSetupPara::kSpaceAfter);
    if (reference.lineSpaceKind != lineKind) {
        d.lineSpaceKind = static_cast<uint8_t>(lineKind);
        dialog.mask |= CDlgSetupPara::kLineSpaceKind;
    }
    if (reference.lineSpace != lineValue) {
        d.lineSpace = lineValue;
        dialog.mask |= CDlgSetupPara::kLineSpaceValue;
    }
    if (reference.isRtl() != (rtl != 0)) {
        d.directionFlags =
            static_cast<uint16_t>(rtl != 0 ? d.directionFlags | CParaAtt::kRtl : d.directionFlags & ~CParaAtt::kRtl);
        dialog.mask |= CDlgSetupPara::kRightToLeft;
    }
    if (dialog.mask == 0 && AppStatic().noUndo != 0) {
        return 0;
    }
    return doParagraphNew(&dialog, 0, 0) != 0 ? 1 : 0;
}

int CCmdEngine::openLineSpace(int percent, int step)
{
    CDlgSetupPara dialog;
    if (makeParaApplyData(dialog, 0) == 0) {
        return 0;
    }
    dialog.att.lineSpaceKind = CParaAtt::kPercent;
    dialog.att.lineSpace = percent;
    dialog.mask = CDlgSetupPara::kLineSpaceKind | CDlgSetupPara::kLineSpaceValue;
    return doParagraphNew(&dialog, 0, step);
}

int CCmdEngine::openTextAlignment(int alignment)
{
    CDlgSetupPara dialog;
    if (makeParaApplyData(dialog, 0) == 0) {
        return 0;
    }
    dialog.att.paraFlags = static_cast<uint8_t>((dialog.att.paraFlags & 0xF0) | (alignment & 0x0F));
    dialog.mask = CDlgSetupPara::kAlignment;
    return doParagraphNew(&dialog, 0, 0);
}
