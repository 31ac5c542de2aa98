// The undo record of new frames (2043): which frames a creation added and where, so that
// undo takes them out of the document and keeps them, and redo puts the same frames back.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_frame_info2.h"

class CFrame;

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
