// Undo records of frames moved on or between pages: what each exchanges with the document
// at every run. Frames are found again by id, so a record outlives the pointers it saw.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "wordproc/char_pos.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_mark_records.h"

// Frames moved by an offset (2008), from one page to another (the same one for a move on a
// page). Each run moves them back and flips the offset and the two pages.
class CDrawObj;
class CFrame;
class CFrameList;
class CBookMarkArray;
class CUndoFrameInfo2;

class CUndoFramePos : public BObject {
public:
    // The selection's frames and the move; 0 (record unchanged) without a frame or a page,
    // or when memory is short.
    int saveMovedFrames(CFrameSet* selection, CPage* page, CPage* targetPage, int32_t dx, int32_t dy);

    BArray<CUndoFrameInfo> frames;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t pageNum = 0;
    int32_t targetPageNum = 0;
};

// A page's paper columns (2076): the count to go back to, applied as the command applied it
// (`mode` 1: every page). Each run keeps the count it replaced.
class CUndoPaperColumn : public BObject {
public:
    int32_t pageNum = 1;
    uint8_t mode = 0;
    int32_t columnCount = 1;
};

// One frame's size before a resize: its rectangle and, for lines, polygons and pies, a copy
// of its drawing object (owned). Each run exchanges both with the frame's.
class CUndoFrameSize : public BObject {
public:
    ~CUndoFrameSize() override;
    // The frame's id, rectangle and object copy; 0 (entry unchanged) when memory is short.
    int MakeUndoResizeFrame(CFrame* frame, int member);
    // The saved size given to the frame, the frame's kept in its place.
    void SetUndoData(CFrame* frame);

    int32_t frameId = -1;
    BRect rect;
    CDrawObj* savedObject = nullptr;
    uint8_t member = 0;
};

// Resized frames (2009), a group's members before the group.
class CUndoFrameResize : public BObject {
public:
    ~CUndoFrameResize() override;
    // 1, or 0 with the record unchanged when memory is short.
    int add(CFrame* frame, int member);
    BArray<CUndoFrameSize*> frames;
};

// Deleted (2005) or pasted (2061) floating frames: one entry a frame, holding it while it
// is out of the document, with the frames anchored in their text and their bookmarks.
class CUndoResetFrame : public BObject {
public:
    ~CUndoResetFrame() override;
    BArray<CUndoFrameInfo2*>* entries = nullptr;
    CFrameList* removedFrames = nullptr;
    CBookMarkArray* removedBookmarks = nullptr;
    uint8_t unused = 0;
};

// A deleted frame that stood in a line (2050): where its anchor was, and the frame with
// what was anchored and marked in its text while the deletion stands.
class CUndoAnchorFrame : public BObject {
public:
    ~CUndoAnchorFrame() override;
    CCharPos position;
    uint8_t made = 0;
    int32_t frameId = 0;
    // Owned while not null: the frame is out of the document.
    CFrame* frame = nullptr;
    CFrameList* removedFrames = nullptr;
    CBookMarkArray* removedBookmarks = nullptr;
    BRect unusedRect;
};

// One frame's turn and rectangle before a rotation (a group's members have both changed).
struct CUndoRotatedFrame {
    int32_t frameId = -1;
    int32_t rotation = 0;
    BRect rect;
    uint8_t member = 0;
};

// Rotated frames (2077): the angle to go back to and, by id, each rotated frame's and group
// member's turn and rectangle. Each run exchanges them with the frames'.
class CUndoFrameRotate : public BObject {
public:
    // The selection's frames (members after their group) and the angle; 0 (record
    // unchanged) without a frame or a page, or when memory is short.
    int saveRotatedFrames(CFrameSet* selection, CPage* page, int32_t angle);

    int32_t angle = 0;
    BArray<CUndoRotatedFrame> frames;
};
