// The bullet and outline commands' one flow: the marks of each paragraph of the caret or
// selection replaced (or taken away) with undo, the following outline numbers brought up
// to date, and everything put back when a step is refused.
#pragma once

#include <cstdint>

class CBullet;
class CCmdEngine;
class CLine;
class CTextAtt;

namespace bullet_edits {
class ListPlaces;
}

namespace list_marks {

// Mark insertion for one paragraph (first line `p`): its present marks replaced by the
// definition's at `depth` (kept, with the paragraph's indents, when continuing). The
// entries put in, or 0 with the paragraph as it was.
int PutMarks(CCmdEngine& engine, CLine* p, const CBullet* bullet, bool outline, int depth, int startValue,
             int continuing, const CTextAtt& markAtt, const CTextAtt& separatorAtt, bullet_edits::ListPlaces* places);

// The outline paragraphs after `line`'s renumbered; the last one changed (`line` when none).
// `refused` is set when a paragraph could not take its new number.
CLine* Renumber(CCmdEngine& engine, CLine* line, bool& refused, bullet_edits::ListPlaces* places);

// The outline paragraphs after `line`'s renumbered after an edit of the text there, recorded
// (with `recordUndo`) as a list change of that paragraph, whose undo and redo renumber after
// it again. 1, or 0 with the numbers as they stood.
int RenumberAfterEdit(CCmdEngine& engine, CLine* line, int recordUndo);
// A list change of `line`'s paragraph recorded (with `recordUndo`) as its marks stand. Stored
// before an edit's own record, its undo comes after that one's and renumbers the paragraphs
// after the text given back. False when the record could not be made (the history is then
// emptied).
bool RecordRenumbering(CCmdEngine& engine, CLine* line, int recordUndo);

// The outline paragraphs from `first`'s to `last`'s given their numbers again (after their
// depths changed), then those after them; 0 when a paragraph could not take its number.
// (Every paragraph after `first`'s is renumbered, so `last` only names the range.)
int RenumberRange(CCmdEngine& engine, CLine* first, CLine* last);

class ListCommand {
public:
    enum Kind { kBullet, kOutline };
    ListCommand(CCmdEngine& engine, Kind kind) : engine_(engine), kind_(kind) {}
    int apply(const CBullet* bullet, int startValue, int continuing, int recordUndo);
    int remove();

private:
    // The looks of the marks and of the separator for paragraph `p`; false without text.
    bool marksLook(CLine* p, const CBullet* bullet, bool continuing, CTextAtt& mark, CTextAtt& separator) const;
    // The paragraphs of the caret (one) or of the selection, first lines `first` to `last`.
    bool paragraphs(CLine*& first, CLine*& last) const;
    // The paragraphs as `paragraphs` finds them, false without a document or a caret.
    bool editable(CLine*& first, CLine*& last) const;

    CCmdEngine& engine_;
    Kind kind_;
};

}  // namespace list_marks
