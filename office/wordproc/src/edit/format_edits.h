// What the character and paragraph commands share: their undo record stored or the history
// dropped, and the caret's places kept across a layout pass that remakes its lines.
#pragma once

#include <cstdint>

#include "wordproc/char_pos.h"

class BObject;
class CCaret;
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

// The caret's two ends as text positions, which outlive the lines a layout pass remakes.
class CaretPlaces {
public:
    // False when a place cannot be kept (the caret is then left as it was).
    bool keep(FennikDoc* doc, const CCaret& caret);
    // The range laid out from `changed` on, and the caret (or selection) put back.
    void settle(CCaret& caret, CLine* changed) const;

private:
    CCharPos moving;
    CCharPos anchor;
    bool selection = false;
};

}  // namespace format_edits
