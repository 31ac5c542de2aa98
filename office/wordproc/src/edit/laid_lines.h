// Small questions about lines that the hit tests, the marking and the scrolling share.
#pragma once

#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace laid_lines {

// The line exists and has a place in its frame.
inline bool LaidOut(const CLine* line) { return line != nullptr && !line->isOverFrame(); }

// The number of the page the line's frame stands on; 0 without one.
inline int PageOf(const CLine* line)
{
    const CFrame* frame = line != nullptr ? line->getFrame() : nullptr;
    return frame != nullptr && frame->m_pPage != nullptr ? frame->m_pPage->m_nPageNum : 0;
}

}  // namespace laid_lines
