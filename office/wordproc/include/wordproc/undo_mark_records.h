// Undo records of bookmarks, bullets, bullet depths and the vertical alignment of frame
// contents: what each exchanges with the document at every run.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "wordproc/char_pos.h"
#include "wordproc/undo_engine.h"

class CBookMark;
class CCharSet;
class CLine;
class CLineList;

// A bookmark put in (2048) or taken out (2049). While the bookmark is out of the text the
// record holds its two marks and its table entry; both are the record's then.
class CUndoBookmark : public BObject {
public:
    ~CUndoBookmark() override;
    CCharPos start;
    CCharPos end;
    CCharSet* startMark = nullptr;
    CCharSet* endMark = nullptr;
    CBookMark* entry = nullptr;
};

// The bullets of a range of paragraphs (2055): one snapshot line per paragraph, holding its
// leading bullet entries, paragraph attribute, bullet reference and depth.
class CUndoInsertBullet : public BObject {
public:
    ~CUndoInsertBullet() override;
    CCharPos start;
    CCharPos end;
    CLineList* snapshot = nullptr;
};

// Bullet depths of a range of paragraphs (2070), one per paragraph, exchanged at each run.
class CUndoBulletDepth : public BObject {
public:
    CCharPos start;
    CCharPos end;
    uint8_t increase = 0;
    BArray<uint16_t> depths;
    // 1 when the step renumbered outline paragraphs with their levels; an indent step
    // leaves their numbers as they stand, and so do its undo and redo.
    uint8_t renumbers = 0;
    // Taken with the depths for the command's own use; a run never applies them.
    BArray<uint16_t> paraAttrIds;
    BArray<uint16_t> textAttrIds;
};

// One frame's entry of an alignment, move or stacking record: which frame, and its vertical
// alignment (0-3). Moves also keep where an anchored frame's anchor stood, which no run reads.
struct CUndoFrameInfo {
    int32_t frameId = 0;
    uint8_t verticalAlign = 0;
    // The frame before it in its list, -1 for none (stacking records).
    int32_t previousFrameId = -1;
    uint8_t anchored = 0;
    CCharPos anchorPosition{};
    int32_t anchorOffsetX = 0;
    int32_t anchorOffsetY = 0;
    uint8_t anchorMode = 0;
    // Bits 2 and 3 of the anchor byte, the alignment to the anchor that a pen move drops
    // (move records).
    uint8_t anchorAlignment = 0;
    // The frame was drawn behind the text (stacking records).
    uint8_t behindText = 0;
};

// Vertical alignments of frame contents (2075), exchanged with the frames' at each run.
class CUndoVerticalAlign : public BObject {
public:
    BArray<CUndoFrameInfo> frames;
};

// The bullet depth of a line (the high four bits of its third status byte), 0 to 15.
int LineBulletDepth(const CLine* line);
void SetLineBulletDepth(CLine* line, int depth);
