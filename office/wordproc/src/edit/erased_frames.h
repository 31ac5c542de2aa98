// The frames whose anchor entries a range deletion takes out leave the document with their
// text: a frame left in the list would keep pointing at a line the deletion may free, and
// would still be drawn with no text to stand on. The deletion's record keeps them (a plain
// deletion deletes them), and they go back to their list places with their text.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"

class CCharPos;
class CCharSetArray;
class CFrameList;
class CLine;
class FennikDoc;

struct ErasedFrames {
    ErasedFrames() = default;
    ErasedFrames(const ErasedFrames&) = delete;
    ErasedFrames& operator=(const ErasedFrames&) = delete;
    ~ErasedFrames();

    // Room for the frames anchored in the count entries from (line, index), made before the
    // deletion so that a refusal changes nothing: 1 with `made` null when none is anchored
    // there, 0 when refused.
    static int prepare(FennikDoc* doc, CLine* line, int index, int count, ErasedFrames*& made);
    // The frames of the removed entries' anchors out of the document list.
    void pull(FennikDoc* doc, const CCharSetArray& removed);
    // Back into the list where each stood, tied to its entry again in the count entries from
    // (line, index), where the text came back.
    void putBack(FennikDoc* doc, CLine* line, int index, int count);

    // The count entries from (line, index) deleted without a record, the frames anchored in
    // them deleted too; the entries into `taken` when given. 1, or 0 with nothing changed.
    static int deleteUnrecorded(FennikDoc* doc, CLine* line, int index, int count, CCharSetArray* taken = nullptr);
    // A paste cut short by the engine's stop: the count entries pasted at `start` taken out
    // again unrecorded, with the notes of their references, the caret put where they began, so
    // that a paste reported as failed leaves nothing standing.
    static void takeOutCutShortPaste(FennikDoc* doc, const CCharPos& start, int count);

    CFrameList* frames = nullptr;
    // For each frame pulled, in order, the id of the frame that followed it (0 at the tail).
    BArray<uint16_t> followers;
    // The ids of the frames anchored in the text of the erased frames (a text box's picture),
    // found before the deletion: they leave and come back with their box, their anchor lines
    // staying the box's own.
    BArray<uint16_t> inner;
};
