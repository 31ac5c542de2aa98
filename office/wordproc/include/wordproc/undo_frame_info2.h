// One frame of a record that takes frames out of the document or puts them back: where
// it stood and, while it is out, the frame itself.
#pragma once

#include <cstdint>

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

// The frame's place in the entry: the frame before it in its list (0 for none), its page
// number and its id; no frame held, nothing anchored. 0 without a page.
int FillFrameInfo2(CUndoFrameInfo2& entry, FennikDoc* doc, CFrame* frame);
