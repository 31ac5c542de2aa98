// The command engine's own state: its reset, its binding to the document, the edit-mode
// switches and the clearing of what is selected; the view flags and work origins.
#include <algorithm>

#include "ebase/tq_units.h"
#include "wordproc/app_config.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table_engine.h"

namespace {

// Where each status number lives: byte, shift, width (1 or 4 bits).
struct ViewStatusBits {
    int byte;
    int shift;
    int width;
};

bool LocateViewStatus(int status, ViewStatusBits& bits)
{
    switch (status) {
        case 1: bits = {0, 0, 1}; return true;
        case 4: bits = {0, 3, 1}; return true;
        case 5: bits = {0, 4, 1}; return true;
        case 6: bits = {0, 5, 1}; return true;
        case 9: bits = {1, 0, 1}; return true;
        case 10: bits = {1, 1, 1}; return true;
        case 11: bits = {2, 4, 4}; return true;
        case 12: bits = {1, 2, 1}; return true;
        case 13: bits = {2, 0, 4}; return true;
        case 14: bits = {1, 4, 4}; return true;
        case 18: bits = {3, 2, 1}; return true;
        default: return false;
    }
}

constexpr int32_t kFirstWorkOrigin = 120;
constexpr int kLowestZoom = 10;
constexpr int kHighestZoom = 400;

}  // namespace

void CViewFlag::setDefault()
{
    std::fill(std::begin(bytes), std::end(bytes), 0);
    bytes[0] = 0x38;
    setStatus(11, 2);
}

void CViewFlag::setOutputOption()
{
    std::fill(std::begin(bytes), std::end(bytes), 0);
    bytes[0] = 0x18;
}

int CViewFlag::getStatus(int status) const
{
    ViewStatusBits bits{};
    return LocateViewStatus(status, bits) ? (bytes[bits.byte] >> bits.shift) & ((1 << bits.width) - 1) : 0;
}

void CViewFlag::setStatus(int status, int value)
{
    ViewStatusBits bits{};
    if (!LocateViewStatus(status, bits)) {
        return;
    }
    const int mask = ((1 << bits.width) - 1) << bits.shift;
    bytes[bits.byte] = static_cast<uint8_t>((bytes[bits.byte] & ~mask) | ((value << bits.shift) & mask));
}

BPoint CVectorArray::GetVector(int index) const
{
    if (points_.count() == 0) {
        return BPoint(0, 0);
    }
    return index >= 1 && index <= count() ? points_[index - 1] : points_[0u];
}

void CVectorArray::SetVector(int index, const BPoint& point)
{
    if (index >= 1 && index <= count()) {
        points_[index - 1] = point;
    }
}

void CVectorArray::Delete(int index, int n)
{
    if (index >= 1 && index <= count() && n > 0) {
        points_.RemoveAt(static_cast<uint32_t>(index - 1), static_cast<uint32_t>(std::min(n, count() - index + 1)));
    }
}

void CVectorArray::Copy(const CVectorArray& other)
{
    if (other.count() == count()) {
        for (int i = 1; i <= count(); ++i) {
            SetVector(i, other.GetVector(i));
        }
        return;
    }
    DeleteAll();
    for (int i = 1; i <= other.count() && Add(other.GetVector(i)) != 0; ++i) {
    }
}

int CVectorArray::reset()
{
    DeleteAll();
    return Add(BPoint(kFirstWorkOrigin, kFirstWorkOrigin));
}

int16_t CCmdEngine::nOldMode = 0;

void CCmdEngine::init(int keepView)
{
    dpiX = dpiY = getResolution();
    viewFlag.setDefault();
    if (keepView == 0) {
        const int configured = g_pAppConfig != nullptr ? g_pAppConfig->getUserZoomF() : 100;
        const bool usable = configured >= kLowestZoom && configured <= kHighestZoom;
        zoom = viewFlag.getStatus(14) != 0 || !usable ? 100 : configured;
        editMode = kArrowMode;
        docEndX = kDocEndX;
        docEndY = kDocEndY;
    }
    startPage = endPage = 1;
    savedZoom = zoom;
    savedStartPage = savedEndPage = 1;
    savedScrOrgDx = savedScrOrgDy = 0;
    savedDocEndX = docEndX;
    savedDocEndY = docEndY;
    scrOrgDx = scrOrgDy = scrOffsetX = scrOffsetY = 0;
    pageMode = curPage = 1;
    firstMove = 1;
    paintedBidiPos = dropBidiPos = -1;
    caretX = -1;
    document = nullptr;
    selFrames = nullptr;
    textAtts = nullptr;
    paraAtts = nullptr;
    objPage = movePage = nullptr;
    objFrame = pressFrame = pressBaseFrame = nullptr;
    paintedLine = dropLine = wordLine = nullptr;
    drawField = nullptr;
    paintedPos = dropPos = 0;
    resizeStarted = dragMarking = panned = slideShow = penBusy = redraw = 0;
    tableMouse = cellDrag = penDown = flickTimer = caretHiddenByPan = redrawAfterFlick = 0;
    staleImage = typed = panStarted = selectionCleared = selectionDropped = wordMarking = dropCaretShown = 0;
    textDrawFlags[0] = textDrawFlags[1] = drawState = pressAnchored = markInPressFrame = 0;
    autoScrolled = overWidth = pageEdgeFlags = 0;
    objAnchorX = objAnchorY = shapeParam = prevPenOp = penOp = textPenState = moveCount = 0;
    keyMoveDx = keyMoveDy = 0;
    workOrgs.reset();
    viewerWidth = viewerHeight = 0;
    viewerSizeFixed = 0;
}

CCmdEngine* CCmdEngine::setDocument(FennikDoc* doc)
{
    document = doc;
    selFrames = doc != nullptr ? &doc->frameSet : nullptr;
    textAtts = doc != nullptr ? &doc->textAttArray : nullptr;
    paraAtts = doc != nullptr ? &doc->paraAttArray : nullptr;
    caret.engine = this;
    return this;
}

CCmdEngine* CCmdEngine::setDrawUnit(CDrawUnit& unit) const
{
    unit.xResolution = dpiX;
    unit.yResolution = dpiY;
    unit.zoom = zoom;
    unit.viewFlag = viewFlag;
    unit.offsetX = unit.offsetY = 0;
    unit.flags = 0;
    return const_cast<CCmdEngine*>(this);
}

void CCmdEngine::endPenOperation()
{
    clearAllStatus();
    prevPenOp = penOp;
    penOp = 0;
}

void CCmdEngine::setArrowMode()
{
    if (editMode == kTextEditMode) {
        outTextMode();
        redraw = 18;
    }
    editMode = kArrowMode;
    endPenOperation();
}

void CCmdEngine::setTextMode(int recoverCaret)
{
    // The caret's place survives the clearing, so that it can come back.
    CLine* line = caret.line;
    const int32_t column = caret.column;
    editMode = kTextEditMode;
    endPenOperation();
    if (recoverCaret != 0 && line != nullptr) {
        caret.update(line, column, CCaret::kCaret, 1, 0);
        caret.show();
    }
}

void CCmdEngine::setSTextMode()
{
    if (editMode == kTextBoxMode) {
        setTextMode(1);
        return;
    }
    if (editMode == kTextEditMode) {
        outTextMode();
    }
    editMode = kTextBoxMode;
    endPenOperation();
}

void CCmdEngine::setDrawMode(int16_t mode, int32_t parameter)
{
    if (editMode == kTextEditMode) {
        outTextMode();
    }
    if (mode == 0) {
        mode = nOldMode != 0 ? nOldMode : static_cast<int16_t>(kBoxMode);
    }
    editMode = mode;
    if (parameter != -1) {
        shapeParam = parameter;
    }
    nOldMode = mode;
    endPenOperation();
}

void CCmdEngine::outTextMode() { caret.hide(); }

void CCmdEngine::clearAllStatus()
{
    caretX = -1;
    if (selFrames == nullptr) {
        return;
    }
    if (CTableEngine* tables = getTableEngine()) {
        tables->resetData();
    }
    if (selFrames->count() > 0) {
        selFrames->removeAll(0);
        redraw = 1;
    }
    if (caret.status == CCaret::kCaret) {
        caret.hide();
    } else if (caret.status == CCaret::kSelection) {
        redraw = 1;
    }
    caret.status = CCaret::kNone;
    caret.setFrame(nullptr);
}

namespace {

bool OnScreen(const CCmdEngine& engine, const CFrame* frame)
{
    return frame != nullptr && frame->m_nPageNum >= engine.startPage && frame->m_nPageNum <= engine.endPage;
}

// A selection that starts on or before the last visible page and runs past it is kept: its
// start may be on screen while the caret end is not.
bool SelectionReachesScreen(const CCmdEngine& engine)
{
    const CCaret& caret = engine.caret;
    const CFrame* start = caret.anchorLine != nullptr ? caret.anchorLine->getFrame() : nullptr;
    return caret.status == CCaret::kSelection && start != nullptr && caret.frame != nullptr &&
           start->m_nPageNum <= engine.endPage && caret.frame->m_nPageNum > engine.endPage;
}

}  // namespace

void CCmdEngine::clearStatusNoScreenPage()
{
    if (selFrames != nullptr && selFrames->getFirstFrame() != nullptr) {
        if (!OnScreen(*this, selFrames->getFirstFrame())) {
            selFrames->removeAll(0);
        }
        return;
    }
    if (caret.status == CCaret::kNone || OnScreen(*this, caret.frame) || SelectionReachesScreen(*this)) {
        return;
    }
    caret.status = CCaret::kNone;
    caret.setFrame(nullptr);
}
