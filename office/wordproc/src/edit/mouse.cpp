#include "wordproc/mouse.h"

namespace {

constexpr uint32_t kCreationPoints = 10;

}  // namespace

void CMouse::init()
{
    bandShown = eventCode = hitCode = 0;
    ctrlPoint = 0;
    page = nullptr;
    frame = caretFrame = groupFrame = nullptr;
    point = pagePoint = eventPoint = BPoint(0, 0);
    flags = 0;
    points.resize(kCreationPoints);
}

int CMouse::eventEncode(int down)
{
    // The samples of one pen, so they outlive a gesture: a press always follows an up.
    static int m_MEvent = 0;
    static uint8_t m_dflag = 0;
    static int m_x = 0;
    static int m_y = 0;
    m_MEvent = (m_MEvent << 1) | (down != 0 ? 1 : 0);
    uint8_t code = kIdle;
    switch (m_MEvent & 7) {
        case 1:
        case 5:
            code = kPress;
            m_dflag = 0;
            m_x = eventPoint.x;
            m_y = eventPoint.y;
            break;
        case 2: code = kTapRelease; break;
        case 3:
        case 7:
            if (eventPoint.x != m_x || eventPoint.y != m_y) {
                m_dflag = 1;
            }
            code = m_dflag != 0 ? kDrag : kStill;
            break;
        case 6: code = m_dflag != 0 ? kDragRelease : kTapRelease; break;
        default:
            code = kIdle;
            m_dflag = 0;
            break;
    }
    // Only the last three samples matter; the history stays small.
    m_MEvent &= 7;
    eventCode = code;
    return code;
}
