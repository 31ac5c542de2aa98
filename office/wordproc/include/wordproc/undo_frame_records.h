// Undo records of frames moved on or between pages: what each exchanges with the document
// at every run. Frames are found again by id, so a record outlives the pointers it saw.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "wordproc/char_pos.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_mark_records.h"

// Frames moved by an offset (2008), from one page to another (the same one for a move on a
// page). Each run moves them back and flips the offset and the two pages.
class CDrawObj;
class CFrame;
class CImageArray;
class CImageObject;
class CFrameList;
class CBookMarkArray;
class CUndoFrameInfo2;
class FennikDoc;
class CPenObj;
class CBrushObj;
class CShadowObj;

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
    // The width-follows-text bit a resize clears.
    uint8_t widthBit = 0;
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
    // The width-follows-text bit a turn clears.
    uint8_t widthBit = 0;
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

// The stacking order of the selection moved one step forward (2030) or backward (2031):
// each frame's id and the one before it in its list (-1 none), and the first frame's page.
class CUndoLayerChange : public BObject {
public:
    // 0 (record unchanged) without a selected frame or when memory is short.
    int saveMovedLayer(CFrameSet* selection);
    // One step of the selection in the document's list: forward past the next frame that
    // overlaps each (drawn above it), backward before the previous one; the last frame
    // leaves the back, the first goes behind the text. 1 when anything changed.
    static int toForward(FennikDoc* doc, CFrameSet* selection);
    static int toBackward(FennikDoc* doc, CFrameSet* selection);
    // The selection to the end of the list (out from behind the text) or to its head
    // (behind the text).
    static int toFront(FennikDoc* doc, CFrameSet* selection);
    static int toBack(FennikDoc* doc, CFrameSet* selection);

    BArray<CUndoFrameInfo> frames;
    int32_t pageNum = 0;
};

// A picture's two effect values (2078), kept in the picture frame's further values; each
// run exchanges them with the first selected frame's.
class CUndoFrameImageEffect : public BObject {
public:
    void saveImageEffectFrame(int32_t value1, int32_t value2);
    int32_t value1 = 0;
    int32_t value2 = 0;
};

// A picture frame's picture before a replacement (2081): its source name, its two entries
// of the document's image table (0: no picture) and its further value. Each run exchanges
// them with the frame's. The record holds a use of the entries it names, as the frame does,
// so that the replacement, which drops the frame's uses, leaves them in the table to return.
class CUndoReplaceImageFrame : public BObject {
public:
    CUndoReplaceImageFrame() = default;
    ~CUndoReplaceImageFrame() override;
    // 0 for a frame that is no picture.
    int saveReplaceImageFrame(CFrame* frame);
    // The record's values and the frame's exchanged, each side's uses with them.
    void exchangeWith(CImageObject& picture);
    uint16_t frameId = 0;
    BString name;
    uint16_t imageIndex = 0;
    uint16_t derivedIndex = 0;
    uint16_t further = 0;

private:
    CImageArray* table_ = nullptr;  // the entries' table, while the record holds uses
};

// A drawing object's pen, fill and shadow before a change (2038), copies owned by the
// record; each run exchanges what differs with the object's.
class CUndoDrawing : public BObject {
public:
    ~CUndoDrawing() override;
    // The frame's drawing object's settings copied; 0 (record unchanged) when memory is short.
    int MakeUndoDrawObj(CFrame* frame);
    // The saved settings exchanged with the frame's object's; 0 without an object.
    int SetUndoData(CFrame* frame);
    int32_t frameId = 0;
    CPenObj* savedPen = nullptr;
    CBrushObj* savedBrush = nullptr;
    CShadowObj* savedShadow = nullptr;
};

// Frames before an attribute change (2065): each entry holds a full copy of its frame,
// which each run puts in the frame's place, keeping the frame it replaced.
class CUndoChangeFrameAttr : public BObject {
public:
    ~CUndoChangeFrameAttr() override;
    // The frame's entry with its copy appended: 1, or 0 with the record unchanged (no page,
    // no copy, or an in-line frame whose anchor cannot be named).
    int saveFrameInfoIntoBuffer(CCmdEngine* engine, CFrame* frame, int stepBack);
    int saveFrameInfoIntoBuffer(CCmdEngine* engine, CFrameSet* frames, int stepBack);
    BArray<CUndoFrameInfo2*> frames;
};
