// Lists through the caret: a new paragraph typed behind a listed one continues its list, and
// a deletion that reaches a paragraph's marks takes its bullet or number away whole, the
// numbers after it kept in sequence.
#include "bullet_edits.h"
#include "wordproc/bullet.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"

namespace {

// The caret stands right behind its paragraph's marks, with nothing else before it.
bool OnlyMarksBefore(const CLine* line, int column)
{
    if (!line->isParaStart()) {
        return false;
    }
    int at = 0;
    const int n = bullet_edits::LeadingMarks(line, at);
    return n > 0 && column == at + n;
}

}  // namespace

bool CCaret::listBeforeParagraphMark(int& recordUndo, const CBullet*& continued)
{
    continued = nullptr;
    FennikDoc* doc = document();
    const CCharSet* at = line->getCharSet(column);
    if (column == 0 || at == nullptr || !at->isCRLink() || at->isBulletLink()) {
        return true;
    }
    const CBullet* bullet = bullet_edits::BulletOf(doc, line->getStartLineOfPara());
    if (bullet == nullptr) {
        return true;
    }
    if (OnlyMarksBefore(line, column)) {
        if (deleteChar(0, recordUndo) == 0) {
            return false;
        }
        // A lost record emptied the history: a record of the mark alone would not undo both.
        if (doc->undoEngine.isUndoAvailable() == 0) {
            recordUndo = 0;
        }
        return true;
    }
    continued = bullet;
    return true;
}

void CCaret::continueList(const CBullet* bullet, const CLine* from)
{
    if (engine == nullptr || line == nullptr) {
        return;
    }
    // The split paragraph counts among its list: its reference and depth.
    CLine* p = line->getStartLineOfPara();
    for (CLine* l = p; l != nullptr; l = l->isParaEnd() ? nullptr : l->getNext()) {
        l->m_nBulletID = from->m_nBulletID;
        l->setBulletDepth(from->bulletDepth());
    }
    if (bullet->isOutlineType()) {
        engine->insertOutline(bullet, 0, 1, 1);
    } else {
        engine->insertBullet(bullet, 1);
    }
}

int CCaret::deleteListMarks()
{
    FennikDoc* doc = document();
    if (engine == nullptr || CTextProc::existBulletLink(line, line, column, column + 1) == 0) {
        return -1;
    }
    const CBullet* bullet = bullet_edits::BulletOf(doc, line->getStartLineOfPara());
    if (bullet == nullptr) {
        return -1;
    }
    return bullet->isOutlineType() ? engine->deleteOutline() : engine->deleteBullet();
}

bool CCaret::markAvailableBulletLink()
{
    CLine* next = line->getNext();
    const CCharSet* at = line->getCharSet(column);
    if (next == nullptr || column != line->getCharNum() - 1 || line->getCharNum() < 2 || at == nullptr ||
        !at->isCRLink() || !next->isParaStart()) {
        return false;
    }
    int first = 0;
    const int n = bullet_edits::LeadingMarks(next, first);
    if (n == 0) {
        return false;
    }
    hide();
    updateMS(line, column, -1);
    line = next;
    column = first + n;
    setFrame(next->getFrame());
    setCaretStatus(kSelection);
    return true;
}
