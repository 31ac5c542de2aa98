// What the character and paragraph commands share: their undo record stored or the history
// dropped, and the caret's places kept across a layout pass that remakes its lines.
#pragma once

#include <cstdint>

#include "wordproc/char_pos.h"
#include "wordproc/text_att.h"

class BObject;
class CBCell;
class CCaret;
class CFrame;
class CCmdEngine;
class CLine;
class FennikDoc;

namespace format_edits {

// Whether the command records undo: asked for, and not suppressed.
bool RecordsUndo(int recordUndo);
// The record stored under its kind; a record that could not be made or stored empties both
// stacks, since the change goes ahead without it.
void StoreOrReset(FennikDoc* doc, int32_t kind, BObject* record);
// Selected frames or marked cells take the command instead of the text.
bool FramesOrCellsTargeted(const CCmdEngine& engine);
// Lines first to last (both included) to be laid out again.
void MarkForLayout(CLine* first, CLine* last);

// Walks [from, to) of lines applying a font mask; runs of one id share one lookup, and
// bullet marks take the reduced mask (with formatting bit 6 passing theirs to the
// paragraph mark, which then keeps it).
class AttributeWalk {
public:
    AttributeWalk(FennikDoc* document, const CTextAtt& wanted, uint32_t applied, int stepMode)
        : doc(document), att(wanted), mask(applied), step(stepMode)
    {}
    void apply(CLine* line, int from, int to);
    // Every line of a text frame, marks included.
    void applyToFrame(CFrame* frame);

private:
    FennikDoc* doc;
    const CTextAtt& att;
    uint32_t mask;
    int step;
    bool seen = false;
    uint16_t lastId = 0;
    uint16_t lastResult = 0;
};

// The id of `id`'s attribute with the mask applied (added to the table when new).
uint16_t AppliedId(FennikDoc* doc, uint16_t id, const CTextAtt& att, uint32_t mask, int step);

// The line's paragraph holds a bullet.
bool IsBulletedParagraph(const CLine* line);

// The cell a cell text frame belongs to; null for any other frame.
CBCell* CellOf(const CFrame* frame);

// The frames a frame command works on, in order: the marked cells' frames when cells are
// marked, else the selected frames (with `tableCells`, a selected table gives its cells'
// frames instead). `visit` answers false to stop; false when it stopped.
template <class Visit>
bool ForEachTarget(const CCmdEngine& engine, bool tableCells, Visit visit);

// Every line of a text frame's own text, first to last.
template <class Visit>
void ForEachLineOf(CFrame* frame, Visit visit);

// The caret's two ends as text positions, which outlive the lines a layout pass remakes.
class CaretPlaces {
public:
    // False when a place cannot be kept (the caret is then left as it was).
    bool keep(FennikDoc* doc, const CCaret& caret);
    // The range laid out from `changed` on, and the caret (or selection) put back; false when
    // its place is gone (the caret is then cleared) or the caret has no document.
    bool settle(CCaret& caret, CLine* changed) const;

private:
    CCharPos moving;
    CCharPos anchor;
    bool selection = false;
};

}  // namespace format_edits

#include "format_edits_targets.h"
