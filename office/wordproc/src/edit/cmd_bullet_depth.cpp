// List depths: outline paragraphs step a level and are renumbered, others step their left
// indent by 340 twips; and what the caret's paragraph has for a bullet.
#include <algorithm>

#include "bullet_edits.h"
#include "format_edits.h"
#include "wordproc/bullet.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_mark_records.h"

namespace {

constexpr int kDeepest = CBullet::kLevels - 1;
constexpr int32_t kDepthStep = 340;
constexpr int kOutlineKindBase = 10;

void SetParagraphDepth(CLine* paraStart, int depth, int paraId)
{
    for (CLine* l = paraStart; l != nullptr; l = l->getNext()) {
        l->setBulletDepth(depth);
        l->m_nParaAttrID = paraId;
        format_edits::MarkForLayout(l, l);
        if (l->isParaEnd()) {
            break;
        }
    }
}

// One depth command: the caret's paragraph or the selected ones, a step deeper (+1) or
// shallower (-1).
class DepthStep {
public:
    DepthStep(CCmdEngine& engine, int direction) : engine_(engine), doc_(engine.document), direction_(direction) {}

    int run(int indentOnly, int recordUndo, int redraw)
    {
        CCaret& caret = engine_.caret;
        if (doc_ == nullptr || caret.line == nullptr ||
            (caret.status != CCaret::kCaret && caret.status != CCaret::kSelection)) {
            return 0;
        }
        selection_ = caret.status == CCaret::kSelection && caret.anchorLine != nullptr;
        int startColumn = 0;
        int endColumn = 0;
        CLine* startLine = nullptr;
        CLine* endLine = nullptr;
        caret.orderedSpan(startLine, startColumn, endLine, endColumn);
        first_ = startLine->getStartLineOfPara();
        last_ = endLine->getStartLineOfPara();
        int depth = 0;
        const CBullet* bullet = engine_.getCurrentBullet(depth);
        bullet_edits::ListRollback rollback;
        if (!rollback.take(first_)) {
            return 0;
        }
        bullet_edits::ListPlaces places;
        places.keep(doc_, caret);
        CUndoBulletDepth* record = nullptr;
        const bool records = recordUndo != 0 && format_edits::RecordsUndo(1);
        if (records) {
            record = doc_->undoEngine.makeUndoIncDecBulletDepth(doc_, startLine, endLine, startColumn, endColumn,
                                                                direction_ > 0 ? 1 : 0);
        }
        caret.hide();
        // The renumbering places the caret itself.
        const bool renumbers = indentOnly == 0 && bullet != nullptr && bullet->isOutlineType();
        if (record != nullptr) {
            record->renumbers = renumbers ? 1 : 0;
        }
        int done = renumbers ? outlineLevels(bullet) : indents();
        if (done < 0) {
            // A refused renumbering: every paragraph back as it was.
            rollback.restore(doc_);
            done = 0;
        }
        if (done == 0) {
            delete record;
            places.settle(caret, first_);
            caret.show();
            return 0;
        }
        if (record != nullptr) {
            format_edits::StoreOrReset(doc_, kUndoBulletDepth, record);
        } else if (records) {
            doc_->undoEngine.resetUndoData();
        }
        doc_->setModifiedFlag(1);
        if (!renumbers && (redraw != 0 || selection_)) {
            places.settle(caret, first_);
        }
        caret.show();
        return 1;
    }

private:
    bool canStep(int depth) const { return direction_ > 0 ? depth < kDeepest : depth > 0; }

    // 1 changed, 0 refused with nothing changed, -1 refused after a change.
    int outlineLevels(const CBullet* bullet)
    {
        if (selection_ && !sameList()) {
            return 0;
        }
        int changed = 0;
        for (CLine* p = first_; p != nullptr; p = bullet_edits::NextParagraph(p)) {
            const int depth = p->bulletDepth();
            if (canStep(depth)) {
                SetParagraphDepth(p, depth + direction_, p->m_nParaAttrID);
                ++changed;
            } else if (!selection_) {
                return 0;
            }
            if (p == last_) {
                break;
            }
        }
        if (changed == 0) {
            return 0;
        }
        // A restart stays with its paragraph through the new numbers.
        const int startValue = first_->restartsOutline() ? 1 : 0;
        return engine_.insertOutline(bullet, startValue, 0, 0) != 0 ? 1 : -1;
    }

    // Refused when a paragraph differs from the first in depth, paragraph and list at once.
    bool sameList() const
    {
        for (CLine* p = first_; p != nullptr; p = bullet_edits::NextParagraph(p)) {
            if (p->bulletDepth() != first_->bulletDepth() && p->m_nParaAttrID != first_->m_nParaAttrID &&
                p->m_nBulletID != first_->m_nBulletID) {
                return false;
            }
            if (p == last_) {
                break;
            }
        }
        return true;
    }

    int indents()
    {
        int changed = 0;
        for (CLine* p = first_; p != nullptr; p = bullet_edits::NextParagraph(p)) {
            if (indentStep(p)) {
                ++changed;
            } else if (!selection_) {
                return 0;
            }
            if (p == last_) {
                break;
            }
        }
        if (changed > 0) {
            format_edits::MarkForLayout(first_, last_->getLastLineOfPara());
        }
        return changed > 0 ? 1 : 0;
    }

    bool indentStep(CLine* p)
    {
        const int depth = p->bulletDepth();
        CParaAtt changed;
        doc_->paraAttArray.getAttr(changed, p->m_nParaAttrID);
        if (direction_ > 0) {
            const CFrame* frame = p->getFrame();
            const int32_t room = frame == nullptr ? 0 : frame->isVertical() ? frame->height() : frame->width();
            if (depth >= kDeepest || changed.firstIndent + changed.leftIndent + kDepthStep >= room) {
                return false;
            }
            changed.leftIndent += kDepthStep;
            SetParagraphDepth(p, depth + 1, doc_->paraAttArray.getAttrID(changed));
            return true;
        }
        // Above depth 0 the level comes back even when the indent was set to 0 by hand.
        const int32_t step = depth > 0 ? kDepthStep : changed.leftIndent;
        if (depth == 0 && step <= 0) {
            return false;
        }
        changed.leftIndent = std::max<int32_t>(changed.leftIndent - step, 0);
        SetParagraphDepth(p, depth > 0 ? depth - 1 : 0, doc_->paraAttArray.getAttrID(changed));
        return true;
    }

    CCmdEngine& engine_;
    FennikDoc* doc_;
    int direction_;
    bool selection_ = false;
    CLine* first_ = nullptr;
    CLine* last_ = nullptr;
};

}  // namespace

int CCmdEngine::increaseBulletDepth(int indentOnly, int recordUndo, int redrawLines, const BArray<uint16_t>*)
{
    DepthStep step(*this, 1);
    return step.run(indentOnly, recordUndo, redrawLines);
}

int CCmdEngine::decreaseBulletDepth(int indentOnly, int recordUndo, int redrawLines, const BArray<uint16_t>*)
{
    DepthStep step(*this, -1);
    return step.run(indentOnly, recordUndo, redrawLines);
}

int CCmdEngine::GetBulletType(int& type, int& kind)
{
    type = -1;
    kind = 0;
    if (document == nullptr || caret.line == nullptr ||
        (caret.status != CCaret::kCaret && caret.status != CCaret::kSelection)) {
        return 0;
    }
    const CBullet* bullet = bullet_edits::BulletOf(document, caret.line->getStartLineOfPara());
    if (bullet == nullptr) {
        return 0;
    }
    type = bullet->isOutlineType() ? 1 : 0;
    kind = bullet->isOutlineType() ? bullet->typeCode - kOutlineKindBase : bullet->typeCode;
    return 1;
}

bool CCmdEngine::isOutline()
{
    return document != nullptr && caret.line != nullptr &&
           (caret.status == CCaret::kCaret || caret.status == CCaret::kSelection) &&
           bullet_edits::HasOutline(document, caret.line->getStartLineOfPara());
}

CBullet* CCmdEngine::getCurrentBullet(int& depth)
{
    depth = 0;
    if (document == nullptr || document->bulletArray.count() == 0 || caret.line == nullptr) {
        return nullptr;
    }
    if (caret.status != CCaret::kCaret && caret.status != CCaret::kSelection) {
        return nullptr;
    }
    CLine* first = nullptr;
    CLine* last = nullptr;
    int start = 0;
    int end = 0;
    caret.orderedSpan(first, start, last, end);
    const CLine* stop = last->getStartLineOfPara();
    for (CLine* p = first->getStartLineOfPara(); p != nullptr; p = bullet_edits::NextParagraph(p)) {
        if (CBullet* bullet = bullet_edits::BulletOf(document, p); bullet != nullptr) {
            depth = p->bulletDepth();
            return bullet;
        }
        if (p == stop) {
            break;
        }
    }
    return nullptr;
}
