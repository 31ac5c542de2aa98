// Locations moved over spans of the text: to a frame's end, over a run of one attribute,
// and out of a field over the fields nested in it.
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"

namespace {

// The entries on either side of a place; a line's start sees the previous line's last.
const CCharSet* EntryBefore(const CLocation& at)
{
    if (at.index > 0) {
        return at.line->getCharSet(at.index - 1);
    }
    const CLine* previous = at.line->getPrev();
    return previous != nullptr ? previous->getLastLink() : nullptr;
}

const CCharSet* EntryAfter(const CLocation& at)
{
    if (at.index < at.line->getCharNum()) {
        return at.line->getCharSet(at.index);
    }
    const CLine* next = at.line->getNext();
    return next != nullptr ? next->getFirstLink() : nullptr;
}

bool InRun(const CCharSet* c, uint16_t attrID)
{
    return c != nullptr && c->attrId == attrID && !c->isCROrSoftEnterLink();
}

bool IsFieldMark(const CCharSet* c) { return c != nullptr && c->isFieldLink() != 0; }

// Walks to the field's opening (back) or closing (forward) mark, counting nested fields.
int WalkOutOfField(CLocation& at, bool back, int stepOver)
{
    int depth = 0;
    for (bool first = true;; first = false) {
        const CCharSet* c = back ? EntryBefore(at) : EntryAfter(at);
        if (c == nullptr) {
            return 0;
        }
        const bool opens = back ? c->isFieldStartLink() : c->isFieldEndLink();
        const bool closes = back ? c->isFieldEndLink() : c->isFieldStartLink();
        if (opens && depth == 0) {
            if (stepOver != 0) {
                back ? at.moveToPrevCharacter(0) : at.moveToNextCharacter(0);
            }
            return 1;
        }
        depth += opens ? -1 : (closes && !first ? 1 : 0);
        if ((back ? at.moveToPrevCharacter(0) : at.moveToNextCharacter(0)) == 0) {
            return 0;
        }
    }
}

// Beside a field mark on the walk's side; a closing mark there with no mark on the other
// side is not inside a field.
int LeaveField(CLocation& at, bool back, int stepOver)
{
    const CCharSet* near = back ? EntryBefore(at) : EntryAfter(at);
    const CCharSet* far = back ? EntryAfter(at) : EntryBefore(at);
    const bool outside = near != nullptr && (back ? near->isFieldEndLink() : near->isFieldStartLink());
    if (!IsFieldMark(near) || (outside && !IsFieldMark(far))) {
        return 0;
    }
    return WalkOutOfField(at, back, stepOver);
}

}  // namespace

int CLocation::moveToEndOfFrame(CFrame* frame)
{
    if (frame == nullptr) {
        frame = line != nullptr ? line->getFrame() : nullptr;
    }
    CLine* last = frame != nullptr ? frame->getFirstLine() : nullptr;
    if (last == nullptr) {
        return 0;
    }
    while (last->getNextInFrame() != nullptr) {
        last = last->getNextInFrame();
    }
    const bool flowEnds = last->getNext() == nullptr && last->getCharNum() > 0;
    setLocation(last, last->getCharNum() - (flowEnds ? 1 : 0), -1);
    return 1;
}

int CLocation::moveToStartOfAttr(uint16_t attrID)
{
    if (line == nullptr) {
        return 0;
    }
    while (InRun(EntryBefore(*this), attrID) && moveToPrevCharacter(0) != 0) {
    }
    return 1;
}

int CLocation::moveToEndOfAttr(uint16_t attrID)
{
    if (line == nullptr) {
        return 0;
    }
    while (InRun(EntryAfter(*this), attrID) && moveToNextCharacter(0) != 0) {
    }
    return 1;
}

int CLocation::moveToStartOfField(int stepOver) { return line != nullptr ? LeaveField(*this, true, stepOver) : 0; }

int CLocation::moveToEndOfField(int stepOver) { return line != nullptr ? LeaveField(*this, false, stepOver) : 0; }

int CLocation::isFieldPos(int side)
{
    if (line == nullptr) {
        return 0;
    }
    if (side == 1) {
        if (!IsFieldMark(EntryBefore(*this)) || moveToStartOfField(0) == 0) {
            return 0;
        }
        return EntryBefore(*this)->code;
    }
    if (!IsFieldMark(EntryAfter(*this)) || moveToEndOfField(0) == 0) {
        return 0;
    }
    return EntryAfter(*this)->code;
}
