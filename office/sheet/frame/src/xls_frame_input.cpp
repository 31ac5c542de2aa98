// The frame's pointer and key input: a press waits for what follows it, so that the sheet
// window gets a tap, a drag or a press-and-hold as such, and the view mode a gesture began
// in comes back at its end.
#include <cstdlib>

#include "painter/painter.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetframe/wnd_text_area.h"
#include "sheetframe/sheet_ui_callbacks.h"
#include "sheetview/xls_controller.h"
#include "sheetview/xls_edit_bar.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

// Moves of at most this many pixels both ways from the press are a finger's tremor.
constexpr int32_t kTremor = 2;
constexpr unsigned kFirstNavigationKey = 33;
constexpr unsigned kLastNavigationKey = 40;
constexpr unsigned kEnterKey = 13;
constexpr unsigned kEscapeKey = 27;

bool Inside(const xlsPixelRect& rect, int32_t x, int32_t y)
{
    return !rect.isEmpty() && x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

xlsPaintTarget TargetOf(Painter* painter)
{
    xlsPaintTarget target;
    if (painter != nullptr) {
        target.dc = painter->dc;
        target.painter = painter;
        target.dpiX = painter->dpiX > 0 ? painter->dpiX : 96;
        target.dpiY = painter->dpiY > 0 ? painter->dpiY : 96;
    }
    return target;
}

}  // namespace

xlsSSView* xlsFrame::CurrentView()
{
    xlsSheet* current = sheet();
    if (current == nullptr) {
        return nullptr;
    }
    if (m_view == nullptr || m_view->getBook() != book()) {
        DropSheetController();
        m_view = std::make_unique<xlsSSView>(book());
        m_view->getBookViewInfo()->setBorder(false);
        m_view->addViewListener(m_mainListener.get());
        m_view->setEditViewMode(m_editViewMode);
        m_sheetController = std::make_unique<xlsSSController>(m_view.get());
        m_sheetController->addUndoableEditListener(this);
        auto area = std::make_unique<xlsWndTextArea>();
        area->setPressSink([this](xlsTextArea* pressed) { PressFormulaField(pressed); });
        m_editBar = std::make_unique<xlsEditBar>(m_window, m_sheetController.get(), std::move(area));
        m_editBar->setNameBoxSink([](const char* utf8) { BOnSetNameBoxText(utf8); });
        if (!m_controllerSet) {
            m_controller = m_sheetController.get();
        }
    }
    if (m_view->getSheet() != current) {
        m_view->setSheet(current);
    }
    return m_view.get();
}

xlsWndPanel* xlsFrame::getPanel()
{
    xlsSSView* view = CurrentView();
    if (view == nullptr) {
        return nullptr;
    }
    if (m_panel == nullptr || m_dcProvider == nullptr) {
        m_dcProvider = std::make_unique<xlsJDKAdapter>(book());
        m_panel = std::make_unique<xlsWndPanel>(m_window, m_dcProvider.get());
    }
    xlsWndAdapter* adapter = m_panel->getAdapter();
    if (adapter->getView() != view || adapter->getController() != m_controller) {
        adapter->init(view, m_controller);
        const xlsViewBounds screen = ScreenBounds();
        m_panel->OnSize(screen.width, screen.height);
    }
    return m_panel.get();
}

xlsViewBounds xlsFrame::ScreenBounds()
{
    if (m_view == nullptr) {
        return {};
    }
    // Without a window of its own the view has no size until the editor's screen gives one.
    const xlsViewBounds& client = m_view->getClientRect();
    if ((client.width <= 0 || client.height <= 0) && m_screenWidth > 0 && m_screenHeight > 0) {
        m_view->setBounds({0, 0, static_cast<int32_t>(m_screenWidth), static_cast<int32_t>(m_screenHeight)});
    }
    return m_view->getClientRect();
}

void xlsFrame::PaintEditorScreen(Painter* painter)
{
    xlsWndPanel* panel = getPanel();
    if (panel == nullptr || m_screenWidth == 0 || m_screenHeight == 0) {
        return;
    }
    // The view may still have the size of the viewer's page it painted.
    const auto width = static_cast<int32_t>(m_screenWidth);
    const auto height = static_cast<int32_t>(m_screenHeight);
    const xlsViewBounds& client = m_view->getClientRect();
    if (client.width != width || client.height != height) {
        m_view->setBounds({0, 0, width, height});
    }
    xlsWndAdapter* window = panel->getAdapter();
    window->setClientSize(width, height);
    window->setRepaint(true);
    window->paint(TargetOf(painter));
}

void xlsFrame::DropSheetController()
{
    DiscardUndoHistory();  // its records point at the controller and its view
    if (!m_controllerSet) {
        m_controller = nullptr;
    }
    m_editBar.reset();
    m_sheetController.reset();
}

void xlsFrame::RefreshEditBar()
{
    if (m_sheetController == nullptr || m_controller != m_sheetController.get()) {
        return;
    }
    m_sheetController->checkEdit();
    m_sheetController->invalidateEdit();
    m_editBar->update();
}

void xlsFrame::setController(xlsController* controller)
{
    m_controllerSet = true;
    m_controller = controller;
    if (m_panel != nullptr) {
        getPanel();
    }
}

void xlsFrame::PressFormulaField(xlsTextArea* area)
{
    xlsSSView* view = m_view.get();
    xlsSheetViewInfo* info = view != nullptr ? view->getSheetViewInfo() : nullptr;
    const xlsSelection* selection = info != nullptr ? info->getSelection() : nullptr;
    if (m_sheetController == nullptr || (selection != nullptr && selection->getObjectCount() > 0)) {
        return;
    }
    m_sheetController->focusGained(area);
    area->setFocus(true);
    m_sheetController->mouseDown(area, -1, -1);
}

int xlsFrame::ToPanel(Painter* painter, int msg, int32_t x, int32_t y, unsigned flags)
{
    xlsWndPanel* panel = getPanel();
    if (panel == nullptr) {
        return 0;
    }
    const int result = panel->getAdapter()->getStatus(TargetOf(painter), panel, x, y, msg, flags, true);
    RefreshEditBar();
    return result;
}

int xlsFrame::EditModeAndOne()
{
    OnSetEditViewMode(kEditMode, 0, 0, 0);
    return 1;
}

int xlsFrame::getStatus(Painter* painter, tagBPoint point, int msg, unsigned flags, bool)
{
    switch (msg) {
        case kPointerDown:
        case kPressAndHold: {
            // A press ends a cell edit with its entry, taking over what the edit field
            // holds; a formula being edited stays open for the reference the press picks.
            int edited = 0;
            const bool formula = m_controller != nullptr && m_controller->isEditingFormula();
            if (isEditing()) {
                getTextFromUI();
                getSelectionFromUI();
                edited = formula ? 1 : (OnEndEdit(painter, false, false) & 1);
            }
            if (m_pointerMsg == -1) {
                m_savedViewMode = OnGetEditViewMode();
            }
            m_pointerMsg = msg;
            m_pointerFlags = flags;
            m_lastX = point.x;
            m_lastY = point.y;
            int status = checkMouseEventStatus(msg, point);
            if (status == 2) {
                ToPanel(painter, kPointerDown, m_lastX, m_lastY, m_pointerFlags);
            }
            if (formula) {
                MarkViewForRepaint();
            }
            return edited | (status & 0xFF);
        }
        case kPointerMove: {
            // The painter's flick pans the view in panning mode: the same finger's moves
            // would pan it a second time.
            if (m_flick && isPanningMode()) {
                return 0;
            }
            if (m_pointerMsg == kPointerDown || m_pointerMsg == kPressAndHold) {
                if (std::abs(point.x - m_lastX) <= kTremor && std::abs(point.y - m_lastY) <= kTremor) {
                    return 0;
                }
                if (m_pointerMsg == kPressAndHold) {
                    ToPanel(painter, kPointerUp, m_lastX, m_lastY, m_pointerFlags);
                }
                if (checkMouseEventStatus(kPointerMove, point) == 1) {
                    ToPanel(painter, kPointerDown, m_lastX, m_lastY, m_pointerFlags);
                }
                m_pointerMsg = kPointerMove;
            }
            int result = ToPanel(painter, kPointerMove, point.x, point.y, flags);
            if (result == 0) {
                return 0;
            }
            m_lastX = point.x;
            m_lastY = point.y;
            return 1;
        }
        case kPointerUp: {
            int kept = 0;
            if (m_pointerMsg == kPointerDown || m_pointerMsg == kPointerDoubleClick) {
                if (checkMouseEventStatus(kPointerUp, point) != 0) {
                    kept = ToPanel(painter, m_pointerMsg, m_lastX, m_lastY, m_pointerFlags);
                }
            } else if (m_pointerMsg == kPressAndHold) {
                if (checkMouseEventStatus(kPointerUp, point) != 0) {
                    kept = ToPanel(painter, kPointerDown, m_lastX, m_lastY, m_pointerFlags);
                }
            }
            m_pointerMsg = -1;
            int result = ToPanel(painter, kPointerUp, point.x, point.y, flags);
            StoreEditViewMode(m_savedViewMode);
            return kept | (result & 0xFF);
        }
        case kPointerDoubleClick:
            m_pointerMsg = kPointerDoubleClick;
            m_pointerFlags = flags;
            m_lastX = point.x;
            m_lastY = point.y;
            m_savedViewMode = OnGetEditViewMode();
            return 0;
        case kGestureReset:
            m_pointerMsg = -1;
            m_pointerFlags = 0;
            m_lastX = point.x;
            m_lastY = point.y;
            m_savedViewMode = OnGetEditViewMode();
            return 0;
        default: return ToPanel(painter, msg, point.x, point.y, flags);
    }
}

int xlsFrame::checkMouseEventStatus(int msg, tagBPoint)
{
    xlsSSView* view = CurrentView();
    xlsSheetViewInfo* info = view != nullptr ? view->getSheetViewInfo() : nullptr;
    xlsSelection* selection = info != nullptr ? info->getSelection() : nullptr;
    xlsSheetPainter* cells = view != nullptr ? view->getPainter() : nullptr;
    if (selection == nullptr || cells == nullptr || m_controller == nullptr) {
        return 0;
    }
    const bool active = (OnGetEditViewMode() & kEditMode) != 0 || m_sendObjInfo != 0;
    xlsPixelRect rowHeader;
    xlsPixelRect colHeader;
    const bool inHeader = (cells->getRowHdrRect(rowHeader) && Inside(rowHeader, m_lastX, m_lastY)) ||
                          (cells->getColHdrRect(colHeader) && Inside(colHeader, m_lastX, m_lastY));
    const xlsViewBounds& client = view->getClientRect();
    const xlsPixelRect cellArea{cells->getColList().getHeaderEnd() + 1, cells->getRowList().getHeaderEnd() + 1,
                                client.x + client.width - 1, client.y + client.height - 1};
    const bool inCells = Inside(cellArea, m_lastX, m_lastY);
    const xlsSelectionRgn& handles = view->getSelectionRgn();
    const bool inFillHandle = Inside(handles.fillHandle, m_lastX, m_lastY);
    const bool inHeaderHandle = Inside(handles.headerHandle, m_lastX, m_lastY);
    // Selected objects are not kept in the selection yet: none is hit-tested.
    const bool objects = selection->getObjectCount() > 0;
    switch (msg) {
        case kPointerMove:
            if (m_pointerMsg != kPointerDown && m_pointerMsg != kPressAndHold) {
                return 0;
            }
            if (!active) {
                OnSetEditViewMode(kPanningMode, 0, 0, 0);
                return 1;
            }
            if (objects) {
                return 1;
            }
            if (m_pointerMsg == kPointerDown) {
                if (inHeader) {
                    return 2;
                }
                // A drag from a handle resizes or fills: it needs edit mode, as a drag
                // elsewhere only selects.
                if (inHeaderHandle || (inFillHandle && selection->getRangeCount() > 0)) {
                    return EditModeAndOne();
                }
                return 1;
            }
            if (inFillHandle || (inCells && m_autoFillMode)) {
                return EditModeAndOne();
            }
            return 1;
        case kPointerDown: {
            if (!active) {
                return 0;
            }
            if (inHeader) {
                EditModeAndOne();
                return 2;
            }
            // A press away from the fill handle ends auto-fill.
            if (m_autoFillMode && !inFillHandle) {
                m_autoFillMode = false;
                return 1;
            }
            return 0;
        }
        case kPointerUp:
            if (!active) {
                return m_pointerMsg == kPointerDown ? EditModeAndOne() : 0;
            }
            if (m_pointerMsg == kPointerDown || m_pointerMsg == kPointerDoubleClick) {
                return EditModeAndOne();
            }
            if (m_pointerMsg == kPressAndHold) {
                if (!m_autoFillMode) {
                    OnSetEditViewMode(kEditMode, 0, 0, 0);
                }
                return 1;
            }
            return 0;
        case kPressAndHold: {
            if (!active || (sheet() != nullptr && sheet()->isProtected())) {
                return 0;
            }
            const bool wholeLines = selection->isCurWholeRows() || selection->isCurWholeCols() ||
                                    selection->isRowHeaderSelected() || selection->isColHeaderSelected();
            if (!inCells || m_controller->isEditingFormula() || wholeLines) {
                return 0;
            }
            m_autoFillMode = !m_autoFillMode;
            return 1;
        }
        default: return 0;
    }
}

void xlsFrame::keyPressed(Painter* painter, unsigned key, unsigned flags)
{
    xlsWndPanel* panel = getPanel();
    if (panel == nullptr) {
        return;
    }
    if (!isPanningMode() || m_sendObjInfo != 0) {
        panel->keyPressed(TargetOf(painter), key, flags);
        RefreshEditBar();
        return;
    }
    if (key < kFirstNavigationKey || key > kLastNavigationKey) {
        return;
    }
    OnSetEditViewMode(kEditMode, 0, 0, 0);
    panel->keyPressed(TargetOf(painter), key, flags);
    OnSetEditViewMode(kPanningMode, 0, 0, 1);
    RefreshEditBar();
}

void xlsFrame::keyTyped(Painter* painter, unsigned character, unsigned flags)
{
    // Panning mode drops characters, as it drops every key but the navigation ones.
    xlsWndPanel* panel = getPanel();
    if (panel == nullptr || (isPanningMode() && m_sendObjInfo == 0)) {
        return;
    }
    panel->getAdapter()->keyTyped(TargetOf(painter), panel, character, flags);
    RefreshEditBar();
}

void xlsFrame::keyReleased(Painter* painter, unsigned key, unsigned flags)
{
    if (xlsWndPanel* panel = getPanel()) {
        panel->keyReleased(TargetOf(painter), key, flags);
    }
}

void xlsFrame::focusGained(Painter*)
{
    if (xlsWndPanel* panel = getPanel()) {
        panel->focusGained();
    }
}

void xlsFrame::focusLost(Painter*)
{
    if (xlsWndPanel* panel = getPanel()) {
        panel->focusLost();
    }
}

int xlsFrame::OnTextInput(Painter* painter, unsigned short& key)
{
    if (painter == nullptr || m_jBook == nullptr) {
        return 0;
    }
    if (sheet() != nullptr && sheet()->isProtected()) {
        return kProtected;
    }
    xlsWndPanel* panel = getPanel();
    if (panel == nullptr) {
        return 0;
    }
    const bool cancel = key == kTextInputCancel;
    if (m_sheetController != nullptr && m_sheetController->isEditingChart()) {
        return EndChartRangePick(cancel);
    }
    if (cancel && m_controller != nullptr && m_controller->isEditingFormula()) {
        MarkViewForRepaint();  // the reference picked for the formula goes
    }
    const bool own = m_sheetController != nullptr && m_controller == m_sheetController.get();
    if (own && !cancel) {
        // The key says where the committed entry moves the active cell.
        m_sheetController->setAdvanceCellType(static_cast<int16_t>(key));
    }
    panel->keyPressed(TargetOf(painter), cancel ? kEscapeKey : kEnterKey, 0);
    RefreshEditBar();
    // A refused entry keeps the edit open.
    return own && !cancel && isEditing() ? kEntryOpen : 1;
}
