// The window adapter: pointer and key events filtered into controller calls inside the
// view's paint bracket, painting through the one borrowed drawing context, focus, the lock
// taken at the first paint, and the cache of the window's colours.
#include "sheetview/xls_wnd_adapter.h"

#include <cstdlib>

#include "sheetmodel/xls_book.h"
#include "sheetview/xls_ss_view.h"

namespace {

constexpr int kMove = 512;
constexpr int kPress = 513;
constexpr int kRelease = 514;
constexpr int kDoubleClick = 515;
constexpr int kKeyDown = 256;
constexpr int kKeyUp = 257;
constexpr int kCharacter = 258;
constexpr int32_t kClickSlop = 4;

// The window's own colours, by cache index, stored red in the low byte.
struct FixedColour {
    int index;
    int32_t value;
};
constexpr FixedColour kFixedColours[] = {
    {0, 0x000000},  {1, 0xFFFFFF},  {2, 0xC8D0D4},  {3, 0x000000},  {4, 0x000000},  {5, 0xFFFFFF},
    {6, 0x0000FF},  {7, 0x00FF00},  {12, 0xFF0000}, {13, 0x00FFFF}, {14, 0xFF00FF}, {15, 0xFFFF00},
    {22, 0xC0C0C0}, {23, 0x808080}, {67, 0xFFFFFF}, {71, 0x404040}, {72, 0x808080},
};

}  // namespace

bool xlsAdapter::m_bRBtnClick = false;
bool xlsWndAdapter::mt_altDown = false;
bool xlsWndAdapter::mt_controlDown = false;
bool xlsWndAdapter::mt_shiftDown = false;
bool xlsWndAdapter::mt_childIsAlwaysActive = false;

xlsWindowDC* xlsJDKAdapter::getDC(const xlsPaintTarget& target)
{
    if (target.dc == nullptr) {
        return nullptr;
    }
    if (m_dc == nullptr || m_device != target.dc) {
        m_dc = std::make_unique<xlsWindowDC>(m_book, target.dc, target.dpiX, target.dpiY);
        m_device = target.dc;
    }
    m_dc->setPainter(target.painter);
    return m_dc.get();
}

void xlsJDKAdapter::releaseDC(xlsWindowDC* dc)
{
    if (dc != nullptr) {
        dc->finishFont();
        dc->finishPenBrush();
    }
}

xlsAdapter::~xlsAdapter()
{
    if (m_view != nullptr && m_view->getAdapter() == this) {
        m_view->setAdapter(nullptr);
    }
}

void xlsAdapter::init(xlsSSView* view, xlsController* controller)
{
    if (m_view != nullptr && m_view != view && m_view->getAdapter() == this) {
        m_view->setAdapter(nullptr);
    }
    m_view = view;
    m_controller = controller;
    m_repaint = true;
    if (view != nullptr) {
        view->setAdapter(this);
    }
}

void xlsAdapter::viewDestroyed(const xlsSSView* view)
{
    if (m_view == view) {
        m_view = nullptr;
    }
}

xlsGroup* xlsAdapter::getGroup() const
{
    return m_view != nullptr && m_view->getBook() != nullptr ? m_view->getBook()->getGroup() : nullptr;
}

void xlsAdapter::destroy()
{
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    if (m_view != nullptr) {
        m_view->invalidatePainter();
    }
}

void xlsWndAdapter::setClientSize(int32_t width, int32_t height)
{
    m_clientWidth = width;
    m_clientHeight = height;
    m_layoutNeeded = true;
}

template <typename Work>
void xlsWndAdapter::InPaint(const xlsPaintTarget& target, Work&& work)
{
    canGetLock();
    xlsWindowDC* dc = getDC(target);
    bool bracket = m_view != nullptr && m_view->startPaint(dc, false);
    work();
    if (bracket) {
        m_view->endPaint();
    }
    releaseDC(dc);
}

int xlsWndAdapter::getStatus(const xlsPaintTarget& target, xlsComponent* component, int32_t x, int32_t y, int type,
                             unsigned flags, bool update)
{
    int result = 0;
    InPaint(target, [&] { result = Dispatch(component, x, y, type, flags, update); });
    return result;
}

int xlsWndAdapter::Dispatch(xlsComponent* component, int32_t x, int32_t y, int type, unsigned flags, bool update)
{
    if (m_controller == nullptr) {
        return 0;
    }
    m_mouseComponent = component;
    mt_altDown = (flags & 0x20) != 0;
    mt_controlDown = (flags & 0x10) != 0;
    mt_shiftDown = (flags & 0x08) != 0;
    m_bRBtnClick = false;
    if (!update) {
        return 0;
    }
    const bool wasDown = m_mouseDown;
    m_mouseButton = (flags & 1) != 0 ? 1 : (flags & 4) != 0 ? 2 : (flags & 2) != 0 ? 3 : 0;
    if (type == kPress) {
        m_mouseDown = true;
        m_bRBtnClick = (flags & 2) != 0;
    } else if (type == kRelease || m_mouseButton == 0) {
        m_mouseDown = false;
    }
    m_mouseX = x;
    m_mouseY = y;
    if (type == kPress || type == kDoubleClick) {
        m_dragged = false;
    } else if (m_mouseDown && !isMouseClick()) {
        m_dragged = true;
    }
    if (!m_mouseDown) {
        makeMouseUp();
    }
    if (!wasDown) {
        m_controller->pickMouser();
    }
    xlsMouser* mouser = curMouser();
    bool result = false;
    switch (type) {
        case kMove: result = mouseDragged(component, x, y); break;
        case kPress:
            m_pressX = x;
            m_pressY = y;
            if (m_controller->instanceof
                () != xlsController::kChartController && mouser != nullptr && mouser->down(x, y)) {
                result = m_controller->mouseDown(component, x, y);
            }
            break;
        case kRelease:
            if (wasDown && mouser != nullptr && mouser->up(x, y)) {
                result = m_controller->mouseUp(component, x, y);
            }
            break;
        case kDoubleClick:
            m_pressX = x;
            m_pressY = y;
            if (mouser != nullptr && mouser->dblClk(x, y)) {
                result = m_controller->mouseDblClk(component, x, y);
            }
            m_mouseDown = false;
            break;
        default: break;
    }
    if (!m_mouseDown) {
        m_controller->pickMouser();
    }
    return result ? 1 : 0;
}

bool xlsWndAdapter::mouseDragged(xlsComponent* component, int32_t x, int32_t y)
{
    xlsMouser* mouser = curMouser();
    if (mouser == nullptr || (!m_mouseDown && !mouser->wantMovesWithMouseUp())) {
        return false;
    }
    return mouser->move(x, y) && m_controller->mouseMove(component, x, y);
}

void xlsWndAdapter::keyPressed(const xlsPaintTarget& target, xlsComponent* component, unsigned code, unsigned flags)
{
    if (m_controller == nullptr) {
        return;
    }
    InPaint(target, [&] {
        Dispatch(component, m_mouseX, m_mouseY, kKeyDown, flags, false);
        m_controller->keyPressed(component, code);
    });
}

void xlsWndAdapter::keyReleased(const xlsPaintTarget& target, xlsComponent* component, unsigned code, unsigned flags)
{
    if (m_controller == nullptr) {
        return;
    }
    InPaint(target, [&] {
        Dispatch(component, m_mouseX, m_mouseY, kKeyUp, flags, false);
        m_controller->keyReleased(component, code);
    });
}

void xlsWndAdapter::keyTyped(const xlsPaintTarget& target, xlsComponent* component, unsigned code, unsigned flags)
{
    if (m_controller == nullptr) {
        return;
    }
    InPaint(target, [&] {
        Dispatch(component, m_mouseX, m_mouseY, kCharacter, flags, false);
        m_controller->keyTyped(m_container, BChar(static_cast<uint16_t>(code & 0xFFFF)));
    });
}

bool xlsWndAdapter::isMouseClick() const
{
    return std::abs(int64_t{m_mouseX} - m_pressX) <= kClickSlop && std::abs(int64_t{m_mouseY} - m_pressY) <= kClickSlop;
}

xlsPixelRect xlsWndAdapter::getGeometry() const
{
    auto twice = [](int32_t size) { return static_cast<int32_t>(static_cast<int16_t>(size * 2)); };
    return {0, 0, twice(m_clientWidth) - 1, twice(m_clientHeight) - 1};
}

xlsMouser* xlsWndAdapter::curMouser() const { return m_controller != nullptr ? m_controller->curMouser() : nullptr; }

void xlsWndAdapter::pickMouser()
{
    if (m_controller != nullptr) {
        m_controller->pickMouser();
    }
}

void xlsWndAdapter::focusGained(xlsComponent* component, bool isContainer)
{
    (isContainer ? m_focus : m_childFocus) = true;
    checkActive();
    if (m_controller != nullptr) {
        m_controller->focusGained(component);
    }
}

void xlsWndAdapter::focusLost(xlsComponent* component)
{
    if (component != nullptr && component->instanceof () == xlsComponent::kWndPanel) {
        m_focus = false;
    }
    checkActive();
    if (m_controller != nullptr) {
        m_controller->focusLost(component);
    }
}

void xlsWndAdapter::checkActive() { m_active = m_childFocus || m_focus || mt_childIsAlwaysActive; }

void xlsWndAdapter::paint(const xlsPaintTarget& target)
{
    if (!m_repaint || m_view == nullptr) {
        return;
    }
    m_updateAllowed = true;
    canGetLock();
    xlsWindowDC* dc = getDC(target);
    if (dc == nullptr) {
        return;
    }
    // An engine error out of the paint still gives the context back.
    struct Release {
        xlsWndAdapter* adapter;
        xlsWindowDC* dc;
        ~Release() { adapter->releaseDC(dc); }
    } release{this, dc};
    m_view->paint(dc, 0, 0, m_clientWidth, m_clientHeight);
}

int xlsWndAdapter::readyDoubleBufferImage(const xlsPaintTarget& target)
{
    constexpr int kPaintAgain = 2;
    if (!m_repaint || m_view == nullptr) {
        return 0;
    }
    canGetLock();
    const int ready = m_view->changeBufferImage();
    if (ready == kPaintAgain) {
        paint(target);
    }
    return ready;
}

bool xlsWndAdapter::canGetLock()
{
    if (!m_lockTaken && m_updateAllowed) {
        m_lockTaken = true;
    }
    if (m_lockTaken) {
        RunPendingUpdate();
    }
    checkLayout();
    return true;
}

void xlsWndAdapter::run()
{
    canGetLock();
    RunPendingUpdate();
}

void xlsWndAdapter::RunPendingUpdate()
{
    if (!m_firstUpdatePending) {
        return;
    }
    // Cleared first: the update may ask for another, which then waits for the next lock.
    m_firstUpdatePending = false;
    if (m_view != nullptr) {
        m_view->updateGUI();
    }
}

void xlsWndAdapter::checkLayout()
{
    if (!m_layoutNeeded || m_view == nullptr) {
        return;
    }
    m_layoutNeeded = false;
    m_view->layoutView();
    m_view->invalidatePainter();
}

xlsPalette* xlsWndAdapter::getPalette() const
{
    return m_view != nullptr && m_view->getBook() != nullptr ? m_view->getBook()->getPalette() : nullptr;
}

int32_t xlsWndAdapter::AWT2RGB(int32_t colour)
{
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

void xlsWndAdapter::initColors()
{
    xlsPalette* palette = getPalette();
    if (palette == m_palette) {
        return;
    }
    if (!m_colours.empty()) {
        for (int i = xlsPalette::kFirstFileColour; i <= xlsPalette::kLastFileColour; ++i) {
            m_fetched[static_cast<size_t>(i)] = false;
        }
    } else if (palette != nullptr) {
        m_colours.assign(kColourCount, 0);
        m_fetched.assign(kColourCount, false);
        for (const FixedColour& fixed : kFixedColours) {
            m_colours[static_cast<size_t>(fixed.index)] = fixed.value;
            m_fetched[static_cast<size_t>(fixed.index)] = true;
        }
    }
    m_palette = palette;
}

int32_t xlsWndAdapter::getColor(int index)
{
    initColors();
    if (m_colours.empty() || index < 0 || index >= kColourCount) {
        return 0;
    }
    auto i = static_cast<size_t>(index);
    if ((!m_fetched[i] || m_colours[i] == 0) && m_palette != nullptr) {
        m_colours[i] = m_palette->getRGB(index);
        m_fetched[i] = true;
    }
    return m_colours[i];
}

xlsWndPanel::xlsWndPanel(WindowType* window, xlsJDKAdapter* provider) : m_window(window)
{
    init(std::make_unique<xlsWndAdapter>(provider));
}

void xlsWndPanel::init(std::unique_ptr<xlsWndAdapter> adapter)
{
    m_adapter = std::move(adapter);
    m_adapter->setContainer(m_window);
}

bool xlsWndPanel::PassesKey(unsigned code)
{
    return code == 9 || code == 10 || code == 13 || code == 27 || (code >= 33 && code <= 40) || code == 46;
}

void xlsWndPanel::keyPressed(const xlsPaintTarget& target, unsigned code, unsigned flags)
{
    if (PassesKey(code)) {
        m_adapter->keyPressed(target, this, code, flags);
    }
}

void xlsWndPanel::keyReleased(const xlsPaintTarget& target, unsigned code, unsigned flags)
{
    m_adapter->keyReleased(target, this, code, flags);
}

void xlsWndPanel::focusGained()
{
    m_focus = true;
    m_adapter->focusGained(this, true);
}

void xlsWndPanel::focusLost()
{
    m_focus = false;
    m_adapter->focusLost(this);
}

void xlsWndPanel::OnSize(int32_t width, int32_t height) { m_adapter->setClientSize(width, height); }
