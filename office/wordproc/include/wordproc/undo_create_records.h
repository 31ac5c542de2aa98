// The undo record of new frames (2043): which frames a creation added and where, so that
// undo takes them out of the document and keeps them, and redo puts the same frames back.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "wordproc/char_pos.h"
#include "wordproc/undo_engine.h"

class CFrame;

// One frame of a created, changed or deleted set: its place (the frame before it in its
// list, 0 for none; its page) and, while it is out of the document, the frame itself.
class CUndoFrameInfo2 : public BObject {
public:
    ~CUndoFrameInfo2() override;
    // Keeps a frame that is out of the document; the one held before is deleted.
    void hold(CFrame* frame);
    // The held frame given back to the caller, the entry holding none.
    CFrame* release();

    int32_t previousFrameId = 0;
    int32_t pageNum = 0;
    CFrame* savedFrame = nullptr;
    int32_t frameId = 0;
    CCharPos anchorPosition{};
    uint8_t anchored = 0;
};

// Frames created (2043): one entry a frame, holding it only while the creation is undone.
class CUndoMakeFrame : public BObject {
public:
    ~CUndoMakeFrame() override;
    // The frame's entry appended: 1, or 0 with the record unchanged when memory is short or
    // the frame has no page, or stands in line where its anchor cannot be named.
    int saveFrameInfoIntoBuffer(CCmdEngine* engine, CFrame* frame, int stepBack);
    // An entry for each frame of the set: 1, or 0 with the record unchanged.
    int saveFrameInfoIntoBuffer(CCmdEngine* engine, CFrameSet* frames, int stepBack);

    BArray<CUndoFrameInfo2*> frames;
};
