// The hit test of a press: what the pen is on, as a hit code in the pen record, and the
// editing context the user interface shows for the object under edit.
#include "laid_lines.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/creation_codes.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace {

// The hit tolerance of a gesture, in twips at the device resolution.
constexpr int32_t kToleranceTwips = 150;

bool IsTextKind(const CFrame* frame) { return frame != nullptr && frame->isTextFrame(); }

}  // namespace

void CCmdEngine::SetEditingContext(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t angle,
                                   uint8_t active)
{
    editingContext = {left, top, right, bottom, angle, active, 0};
}

int CCmdEngine::detectInTable(CMouse& m)
{
    // Rows, columns and cells are told apart once the table engine exists; the table
    // itself is hit until then.
    if (m.frame == nullptr || m.page == nullptr) {
        return 0;
    }
    if (editMode == kTextEditMode && m.frame->carriesField()) {
        m.hitCode = CMouse::kField;
        return 1;
    }
    m.hitCode = m.frame->isInline() ? CMouse::kAnchoredFrame : CMouse::kFrame;
    return 1;
}

int CCmdEngine::detectFunc(CMouse& m, int16_t handle)
{
    AppStatic().hitTolerancePixels = dpiX * kToleranceTwips / 1440;
    AppStatic().hitToleranceTwips = distanceLogical2DocX(AppStatic().hitTolerancePixels);
    m.ctrlPoint = -1;
    m.hitCode = CMouse::kNothing;
    m.page = getPageOfCurScrPos(m.point, 1);
    if (m.page == nullptr) {
        const CFrame* selected = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
        if (selected != nullptr) {
            m.page = selected->m_pPage;
        } else if (caret.status == CCaret::kSelection && caret.frame != nullptr) {
            m.page = caret.frame->m_pPage;
        }
    }
    if (m.page == nullptr) {
        return 0;
    }
    m.pagePoint = m.point;
    logical2Page(m.page, m.pagePoint);
    if (penOp == 0 && editMode >= kCreateTextBox) {
        return 0;
    }
    // A selected frame's handle, also where it lies outside the frame (a turned frame's
    // corner, the tolerance around an edge). The press keeps its own point: the object
    // press finds the handle again from it and snaps it then.
    const BPoint pressed = m.point;
    const BPoint pressedOnPage = m.pagePoint;
    if (detectControlPoint(m) >= 0) {
        m.point = pressed;
        m.pagePoint = pressedOnPage;
        return 1;
    }
    if (detectSelectionHandle(m, handle)) {
        return 1;
    }
    CFrame* found = detectOneObject(m.page, m.pagePoint, 0);
    bool behind = false;
    if (found == nullptr) {
        found = detectOneObject(m.page, m.pagePoint, 1);
        behind = found != nullptr;
    }
    if (found == nullptr) {
        found = detectTextFrameInPage(m.page, m.pagePoint, 1);
        if (found == nullptr) {
            return 0;
        }
        m.hitCode = CMouse::kFrame;
        m.frame = found;
        return classifyTextHit(m);
    }
    if (behind && document != nullptr && !document->isWebLayout()) {
        CFrame* text = detectTextFrameInPage(m.page, m.pagePoint, 1);
        if (text != nullptr && text->m_nType == CFrame::kBasic && isOnText(text, m.point)) {
            m.hitCode = CMouse::kFrame;
            m.frame = text;
            return classifyTextHit(m);
        }
    }
    if (found->m_nType == CFrame::kTable) {
        m.frame = found;
        if (editMode == kTextEditMode) {
            redraw = 1;
        }
        return detectInTable(m);
    }
    if (found->isInline()) {
        if (found->m_pAnchorLine != nullptr && found->m_pAnchorLine->isOverFrame()) {
            return 0;
        }
        m.hitCode = CMouse::kAnchoredFrame;
    } else {
        m.hitCode = CMouse::kFrame;
    }
    m.frame = found;
    if (found->m_nType == CFrame::kGroup) {
        m.groupFrame = detectTextFrameInGroupFrameList(m.page, found->getChildList(), m.pagePoint);
    }
    return classifyTextHit(m);
}

bool CCmdEngine::detectSelectionHandle(CMouse& m, int16_t handle)
{
    if ((penOp != 0 && penOp != 11) || editMode != kTextEditMode || caret.status != CCaret::kSelection) {
        return false;
    }
    int code = 0;
    if (handle == 0) {
        code = isMarkDetailArea(m.point);
    } else {
        code = handle == 1 ? CMouse::kStartHandle : CMouse::kEndHandle;
    }
    if (code != CMouse::kStartHandle && code != CMouse::kEndHandle) {
        return false;
    }
    const bool start = code == CMouse::kStartHandle;
    m.frame = start ? (caret.anchorLine != nullptr ? caret.anchorLine->getFrame() : nullptr) : caret.getLineFrame();
    m.hitCode = static_cast<uint8_t>(code);
    paintedLine = start ? caret.anchorLine : caret.line;
    paintedPos = start ? caret.anchorColumn : caret.column;
    paintedBidiPos = start ? caret.anchorRealColumn : caret.realColumn;
    prevPenOp = penOp;
    penOp = 13;
    return true;
}

bool CCmdEngine::isOnText(CFrame* frame, const BPoint& screenPoint)
{
    CLocation at;
    if (getLocation(frame, screenPoint, at, 0) == 0 || at.line == nullptr) {
        return false;
    }
    BPoint p = screenPoint;
    logical2Frame(frame, p);
    const CLine* line = at.line;
    if (p.y < line->m_nBase - line->m_nAscent || p.y > line->m_nBase + line->m_nDescent) {
        return false;
    }
    const int n = line->getCharNum();
    return n == 0 || static_cast<uint32_t>(n) >= line->m_arPos.count() ||
           p.x <= static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(n)]);
}

int CCmdEngine::classifyTextHit(CMouse& m)
{
    CFrame* frame = m.groupFrame != nullptr ? m.groupFrame : m.frame;
    const bool textMode = editMode == kTextEditMode;
    if (!IsTextKind(frame) || (frame->m_nType == CFrame::kTextBox && frame->getFirstLine() == nullptr)) {
        if (textMode && detectInFieldLink(m.page, frame, m.point) != 0) {
            m.hitCode = CMouse::kField;
        }
        return 1;
    }
    if (textMode && detectInFieldLink(m.page, frame, m.point) != 0) {
        m.hitCode = CMouse::kField;
        return 1;
    }
    const CFrame* selected = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
    const bool onFrame = m.hitCode == CMouse::kFrame || m.hitCode == CMouse::kAnchoredFrame;
    if (onFrame && selected == frame) {
        return 1;
    }
    // A text box's border takes the box as an object, out of any text editing.
    if (onFrame && frame->m_nType == CFrame::kTextBox && detectBorderLine(m.page, frame, m.pagePoint)) {
        setArrowMode();
        clearAllStatus();
        return 1;
    }
    if (frame->m_nType == CFrame::kTextBox && frame != caret.frame) {
        if (frame->isInline()) {
            m.hitCode = CMouse::kText;
        } else if (caret.frame != nullptr) {
            m.caretFrame = caret.frame;
        }
        return 1;
    }
    if (textMode && isLineMarkArea(m.page, frame, m.pagePoint)) {
        m.hitCode = CMouse::kLineMarkStrip;
        return 1;
    }
    m.hitCode = CMouse::kText;
    m.frame = frame;
    return 1;
}
