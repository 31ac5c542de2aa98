#include "bullet_edits.h"

#include <algorithm>

#include "wordproc/bullet.h"
#include "wordproc/caret.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace bullet_edits {

CLine* NextParagraph(CLine* paraStart)
{
    CLine* last = paraStart->getLastLineOfPara();
    return last != nullptr ? last->getNext() : nullptr;
}

int UsableDepth(int depth, int fallback) { return depth >= 0 && depth < CBullet::kLevels ? depth : fallback; }

CBullet* BulletOf(FennikDoc* doc, const CLine* paraStart)
{
    return CTextProc::getCurrentBulletOfCurLine(doc, paraStart);
}

bool HasOutline(FennikDoc* doc, const CLine* paraStart)
{
    const CBullet* bullet = BulletOf(doc, paraStart);
    return bullet != nullptr && bullet->isOutlineType();
}

int LeadingMarks(const CLine* paraStart, int& at)
{
    at = CTextProc::getFirstBookmarkCount(paraStart);
    int n = 0;
    while (at + n < paraStart->getCharNum() && paraStart->getCharSet(at + n)->isBulletLink()) {
        ++n;
    }
    return n;
}

int TakeMarks(FennikDoc* doc, CLine* paraStart)
{
    int at = 0;
    const int n = LeadingMarks(paraStart, at);
    return n > 0 && CTextProc::deleteCharSet(doc, paraStart, at, n, nullptr) != 0 ? n : 0;
}

bool ListPlaces::keep(FennikDoc* doc, const CCaret& caret)
{
    selection = caret.status == CCaret::kSelection && caret.anchorLine != nullptr;
    kept =
        caret.line != nullptr && moving.setCharPos(doc, caret.line->getFrame(), caret.line, caret.column) != 0 &&
        (!selection || anchor.setCharPos(doc, caret.anchorLine->getFrame(), caret.anchorLine, caret.anchorColumn) != 0);
    return kept;
}

void ListPlaces::move(CCharPos& place, const CCharPos& para, int at, int removed, int inserted) const
{
    if (!place.checkSameParagraph(para) || place.paraColumn < at) {
        return;
    }
    place.paraColumn = place.paraColumn >= at + removed ? place.paraColumn - removed + inserted : at + inserted;
}

void ListPlaces::replaceRun(FennikDoc* doc, CLine* paraStart, int at, int removed, int inserted)
{
    CCharPos para;
    if (!kept || removed == inserted || para.setCharPos(doc, paraStart->getFrame(), paraStart, 0) == 0) {
        return;
    }
    move(moving, para, at, removed, inserted);
    if (selection) {
        move(anchor, para, at, removed, inserted);
    }
}

void ListPlaces::settle(CCaret& caret, CLine* changed) const
{
    FennikDoc* doc = changed != nullptr ? changed->getDocument() : nullptr;
    if (!kept) {
        CTextProc::arrangeAndExpandFrame(doc, changed, nullptr, 1, 7);
        return;
    }
    if (caret.settleAt(moving, changed) != 0 && selection) {
        caret.selectFrom(anchor);
    }
}

ListRollback::~ListRollback() { delete saved_; }

bool ListRollback::take(CLine* first)
{
    CLine* last = first;
    while (last != nullptr && last->getNext() != nullptr) {
        last = last->getNext();
    }
    saved_ = new CLineList();
    if (first == nullptr || saved_ == nullptr || CTextProc::takeBulletOutlineLinksInLines(first, last, saved_) == 0) {
        delete saved_;
        saved_ = nullptr;
        return false;
    }
    first_ = first;
    return true;
}

void ListRollback::restore(FennikDoc* doc)
{
    if (saved_ == nullptr) {
        return;
    }
    CLine* last = first_;
    while (last->getNext() != nullptr) {
        last = last->getNext();
    }
    CTextProc::pushBulletOutlineLinksInLines(doc, first_, last, saved_);
}

}  // namespace bullet_edits
