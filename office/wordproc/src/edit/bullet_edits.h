// What the list commands share: the caret's ends kept as positions that follow the marks
// put in and taken out at paragraph fronts, the marks themselves, and the rollback that
// puts every list paragraph back when a later step is refused.
#pragma once

#include <cstdint>

#include "wordproc/char_pos.h"

class CBullet;
class CCaret;
class CCmdEngine;
class CLine;
class CLineList;
class FennikDoc;

namespace bullet_edits {

// The first line of the paragraph after this one, or null.
CLine* NextParagraph(CLine* paraStart);
// A depth the definitions do not have counts as `fallback`.
int UsableDepth(int depth, int fallback);
// The definition of the paragraph's bullet or number, or null.
CBullet* BulletOf(FennikDoc* doc, const CLine* paraStart);
bool HasOutline(FennikDoc* doc, const CLine* paraStart);
// The run of bullet entries after the paragraph's leading bookmarks: where, how long.
int LeadingMarks(const CLine* paraStart, int& at);
// The run taken out (no memory asked); the entries removed.
int TakeMarks(FennikDoc* doc, CLine* paraStart);

// The caret's two ends as text positions, moved along with the entries a command replaces
// at paragraph fronts.
class ListPlaces {
public:
    // False without a caret place (nothing is then kept).
    bool keep(FennikDoc* doc, const CCaret& caret);
    // `removed` entries at index `at` of the paragraph replaced by `inserted` ones: a place
    // after them moves by the difference, one inside them to the end of the new ones.
    void replaceRun(FennikDoc* doc, CLine* paraStart, int at, int removed, int inserted);
    // The lines from `changed` on laid out again and the caret (or selection) put back.
    void settle(CCaret& caret, CLine* changed) const;

private:
    void move(CCharPos& place, const CCharPos& para, int at, int removed, int inserted) const;
    CCharPos moving;
    CCharPos anchor;
    bool selection = false;
    bool kept = false;
};

// The list state (marks, paragraph ids, references, depths, numbers) of every paragraph
// from `first`'s to the end of its text, kept to be put back when a step is refused.
class ListRollback {
public:
    ListRollback() = default;
    ListRollback(const ListRollback&) = delete;
    ListRollback& operator=(const ListRollback&) = delete;
    ~ListRollback();
    // False when memory fails (nothing is kept).
    bool take(CLine* first);
    void restore(FennikDoc* doc);

private:
    CLine* first_ = nullptr;
    CLineList* saved_ = nullptr;
};

}  // namespace bullet_edits
