#include "wordproc/run_around.h"

#include "wordproc/frame.h"

int CRunAroundArray::find(int32_t id) const
{
    for (uint32_t i = 0; i < count(); ++i) {
        if (at(i)->m_nFrameID == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CRunAroundArray::addRunAround(const CFrame* frame)
{
    if (frame == nullptr) {
        return -1;
    }
    CRunAround entry;
    entry.m_nFrameID = frame->m_nID;
    entry.m_rcArea = frame->m_rcFrame;
    entry.m_rcArea.InflateRect(frame->m_rcDist.left, frame->m_rcDist.top, frame->m_rcDist.right,
                               frame->m_rcDist.bottom);
    entry.m_nWrapType = static_cast<uint8_t>(frame->wrapType());
    entry.m_nWrapSide = static_cast<uint8_t>(frame->wrapSide());
    entry.m_bInline = frame->isInline() ? 1 : 0;
    const int i = find(frame->m_nID);
    if (i >= 0) {
        *at(static_cast<uint32_t>(i)) = entry;
        return i;
    }
    if (Add(entry) == nullptr) {
        return -1;
    }
    return static_cast<int>(count()) - 1;
}

bool CRunAroundArray::remove(int32_t id)
{
    const int i = find(id);
    if (i < 0) {
        return false;
    }
    RemoveAt(static_cast<uint32_t>(i));
    return true;
}
