// The areas floating objects keep free of body text: one entry a frame, its rectangle grown
// by its wrap distances, with how and on which side text runs around it.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "wordproc/pool_object.h"

class CFrame;

struct CRunAround {
    int32_t m_nFrameID = 0;
    BRect m_rcArea{0, 0, 0, 0};
    uint8_t m_nWrapType = 0;
    uint8_t m_nWrapSide = 0;
    uint8_t m_bInline = 0;
};

// A page owns one, made on first use; it lives in the engine heap like the page, so a short
// heap answers null to its `new`.
class CRunAroundArray : public BArray<CRunAround>, public WpPoolObject {
public:
    // The index of the frame's entry, or -1.
    int find(int32_t id) const;
    // The frame's entry made or brought up to date; its index, or -1 when memory is short
    // or there is no frame.
    int addRunAround(const CFrame* frame);
    // The frame's entry taken out; false when it had none.
    bool remove(int32_t id);
};
