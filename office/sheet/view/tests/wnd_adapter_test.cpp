// The window adapter: pointer events into the picked mouser and the controller, what a
// click is, the panel's key filter, focus and the view's settings that follow it, painting
// through the borrowed context, and the cache of the window's colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "book_fixture.h"
#include "device_target.h"
#include "plain_grid_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "recording_controller.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"
#include "sheetview/xls_wnd_cache.h"
#include "sheetview/xls_wnd_text_layout.h"

namespace wnd_adapter {

using view_testing::RecordingController;
using Calls = std::vector<std::string>;

class WndAdapter : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        view_testing::StartFonts();
        book = view_testing::DejaVuBook();
        book->getSheet(0)->getViewInfo()->setShowRowHeading(false);
        book->getSheet(0)->getViewInfo()->setShowColHeading(false);
        target = std::make_unique<view_testing::DeviceTarget>(200, 100);
        provider = std::make_unique<xlsJDKAdapter>(book.get());
        view = std::make_unique<xlsSSView>(book.get());
        view->getBookViewInfo()->setBorder(false);
        panel = std::make_unique<xlsWndPanel>(nullptr, provider.get());
        panel->OnSize(200, 100);
        adapter()->init(view.get(), &controller);
        paintTarget.dc = target->dc();
    }
    void TearDown() override
    {
        panel.reset();
        view.reset();
        provider.reset();
        target.reset();
        book.reset();
        view_testing::EndFonts();
        EngineBase::TearDown();
    }
    xlsWndAdapter* adapter() { return panel->getAdapter(); }
    // Whether a gridline crosses the middle row of the window.
    bool Gridded() const
    {
        for (int32_t x = 0; x < target->Width(); ++x) {
            if (target->Pixel(x, 50) == view_testing::kGrid) {
                return true;
            }
        }
        return false;
    }
    int Pointer(int type, int32_t x, int32_t y, unsigned flags = 1)
    {
        return adapter()->getStatus(paintTarget, panel.get(), x, y, type, flags, true);
    }

    std::unique_ptr<xlsBook> book;
    std::unique_ptr<view_testing::DeviceTarget> target;
    std::unique_ptr<xlsJDKAdapter> provider;
    std::unique_ptr<xlsSSView> view;
    std::unique_ptr<xlsWndPanel> panel;
    RecordingController controller;
    xlsPaintTarget paintTarget;
};

TEST_F(WndAdapter, APressAndItsReleaseReachTheMouserAndTheController)
{
    EXPECT_EQ(Pointer(513, 10, 12), 1);
    EXPECT_TRUE(adapter()->isMouseDown());
    EXPECT_EQ(Pointer(512, 11, 13), 1);
    EXPECT_EQ(Pointer(514, 12, 14), 1);
    EXPECT_FALSE(adapter()->isMouseDown());
    EXPECT_EQ(controller.calls,
              (Calls{"down 10,12", "mouseDown 10,12", "move 11,13", "mouseMove 11,13", "up 12,14", "mouseUp 12,14"}));
    // A release with no press before it reaches nobody.
    controller.calls.clear();
    EXPECT_EQ(Pointer(514, 12, 14), 0);
    EXPECT_TRUE(controller.calls.empty());
}

TEST_F(WndAdapter, AReleaseWithinFourPixelsOfThePressIsAClick)
{
    struct Case {
        int32_t dx, dy;
        bool click;
    };
    const Case cases[] = {{0, 0, true}, {4, 4, true}, {-4, -4, true}, {5, 0, false}, {0, 5, false}, {-5, 4, false}};
    for (const Case& c : cases) {
        Pointer(513, 50, 50);
        Pointer(514, 50 + c.dx, 50 + c.dy);
        EXPECT_EQ(adapter()->isMouseClick(), c.click) << c.dx << "," << c.dy;
    }
}

TEST_F(WndAdapter, FlagsGiveTheButtonAndTheModifiers)
{
    struct Case {
        unsigned flags;
        int button;
        bool shift, control, alt, rightClick;
    };
    const Case cases[] = {
        {0x01, 1, false, false, false, false}, {0x04, 2, false, false, false, false},
        {0x02, 3, false, false, false, true},  {0x05, 1, false, false, false, false},
        {0x09, 1, true, false, false, false},  {0x11, 1, false, true, false, false},
        {0x21, 1, false, false, true, false},  {0x3B, 1, true, true, true, true},
    };
    for (const Case& c : cases) {
        Pointer(513, 1, 1, c.flags);
        EXPECT_EQ(adapter()->getMouseButton(), c.button) << c.flags;
        EXPECT_EQ(xlsWndAdapter::isShiftDown(), c.shift) << c.flags;
        EXPECT_EQ(xlsWndAdapter::isControlDown(), c.control) << c.flags;
        EXPECT_EQ(xlsWndAdapter::isAltDown(), c.alt) << c.flags;
        EXPECT_EQ(xlsAdapter::isRBtnClick(), c.rightClick) << c.flags;
        Pointer(514, 1, 1, c.flags);
    }
}

TEST_F(WndAdapter, EventsThatNobodyMayTakeAnswerNothing)
{
    // A move with no button down reaches only a mouser that wants hover moves.
    EXPECT_EQ(Pointer(512, 5, 5, 0), 0);
    EXPECT_TRUE(controller.calls.empty());
    controller.hover = true;
    EXPECT_EQ(Pointer(512, 6, 6, 0), 1);
    EXPECT_EQ(controller.calls, (Calls{"move 6,6", "mouseMove 6,6"}));
    // A mouser that refuses keeps the controller out of it.
    controller.calls.clear();
    controller.mouserAgrees = false;
    EXPECT_EQ(Pointer(513, 7, 7), 0);
    EXPECT_EQ(controller.calls, (Calls{"down 7,7"}));
    Pointer(514, 7, 7);
    controller.mouserAgrees = true;
    // A chart window's controller takes no press, and calls no mouser.
    controller.calls.clear();
    controller.classNumber = xlsController::kChartController;
    EXPECT_EQ(Pointer(513, 8, 8), 0);
    EXPECT_TRUE(controller.calls.empty());
    Pointer(514, 8, 8);
    controller.classNumber = 0;
    // A double click leaves no button down; an unknown message reaches nobody.
    controller.calls.clear();
    EXPECT_EQ(Pointer(515, 9, 9), 1);
    EXPECT_FALSE(adapter()->isMouseDown());
    EXPECT_EQ(Pointer(4352, 9, 9), 0);
    EXPECT_EQ(controller.calls, (Calls{"dblClk 9,9", "mouseDblClk 9,9"}));
    // Without a controller nothing happens at all.
    adapter()->init(view.get(), nullptr);
    EXPECT_EQ(Pointer(513, 1, 1), 0);
    EXPECT_FALSE(adapter()->isMouseDown());
}

TEST_F(WndAdapter, ThePanelLetsOnlyTheSheetsKeysThrough)
{
    for (unsigned code = 0; code < 128; ++code) {
        controller.calls.clear();
        panel->keyPressed(paintTarget, code, 0);
        bool passes = code == 9 || code == 10 || code == 13 || code == 27 || (code >= 33 && code <= 40) || code == 46;
        EXPECT_EQ(controller.calls.size(), passes ? 1u : 0u) << code;
    }
    controller.calls.clear();
    panel->keyReleased(paintTarget, 65, 0);  // releases all pass
    adapter()->keyTyped(paintTarget, panel.get(), 0x10041, 0);
    EXPECT_EQ(controller.calls, (Calls{"keyUp 65", "typed 65"}));
    // Keys carry their modifiers; they move no pointer state.
    panel->keyPressed(paintTarget, 13, 0x10);
    EXPECT_TRUE(xlsWndAdapter::isControlDown());
    EXPECT_FALSE(adapter()->isMouseDown());
}

TEST_F(WndAdapter, WhileActiveSettingsFollowTheWindowsFocus)
{
    EXPECT_EQ(view->getAdapter(), adapter());
    struct Case {
        int16_t setting;
        bool focused;
        bool shown;
    } const cases[] = {{0, false, false}, {0, true, false}, {1, false, true}, {1, true, true},
                       {2, false, false}, {2, true, true},  {3, true, false}};
    for (const Case& c : cases) {
        if (c.focused) {
            panel->focusGained();
        } else {
            panel->focusLost();
        }
        xlsSheetViewInfo* info = view->getSheetViewInfo();
        info->setShowHScrollbar(c.setting);
        info->setShowVScrollbar(c.setting);
        info->setShowSelections(c.setting);
        EXPECT_EQ(view->isShowHScrollbar(), c.shown) << c.setting << " " << c.focused;
        EXPECT_EQ(view->isShowVScrollbar(), c.shown) << c.setting << " " << c.focused;
        EXPECT_EQ(view->updateShowSelections(), c.shown) << c.setting << " " << c.focused;
    }
}

TEST_F(WndAdapter, TheHighlightShownWhileActiveGoesWithTheFocus)
{
    view->getSheetViewInfo()->setShowSelections(2);
    view->getSheetViewInfo()->getSelection()->setSelection(1, 1);
    panel->focusGained();
    adapter()->paint(paintTarget);
    view->updateView(nullptr);  // forgets what the first paint left
    view->calcSelectionRgn();
    const xlsPixelRect shown = view->getSelectionRgn().bounds;
    ASSERT_FALSE(shown.isEmpty());
    panel->focusLost();
    view->calcSelectionRgn();
    EXPECT_TRUE(view->getSelectionRgn().fill.empty());
    EXPECT_TRUE(view->getSelectionRgn().frame.empty());
    // Where the highlight was is painted again, its frame included.
    const auto& rects = view->getInvalidRects();
    EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [&](const xlsPixelRect& r) {
        return r.left <= shown.left - xlsSSView::kFrameWidth && r.top <= shown.top - xlsSSView::kFrameWidth &&
               r.right >= shown.right && r.bottom >= shown.bottom;
    }));
    // Not repainting, the window shows no highlight either.
    panel->focusGained();
    adapter()->setRepaint(false);
    view->calcSelectionRgn();
    EXPECT_TRUE(view->getSelectionRgn().fill.empty());
}

TEST_F(WndAdapter, ViewAndWindowLetGoOfEachOther)
{
    // Whichever goes first, the other no longer points at it.
    view.reset();
    EXPECT_EQ(adapter()->getView(), nullptr);
    view = std::make_unique<xlsSSView>(book.get());
    adapter()->init(view.get(), &controller);
    xlsSSView other(book.get());
    adapter()->init(&other, &controller);
    EXPECT_EQ(view->getAdapter(), nullptr);
    EXPECT_EQ(other.getAdapter(), adapter());
    panel.reset();
    EXPECT_EQ(other.getAdapter(), nullptr);
}

TEST_F(WndAdapter, FocusMakesTheWindowActive)
{
    EXPECT_FALSE(adapter()->isActive());
    panel->focusGained();
    EXPECT_TRUE(panel->isFocus());
    EXPECT_TRUE(adapter()->isActive());
    panel->focusLost();
    EXPECT_FALSE(adapter()->isActive());
    xlsWndAdapter::setChildIsAlwaysActive(true);
    adapter()->checkActive();
    EXPECT_TRUE(adapter()->isActive());
    xlsWndAdapter::setChildIsAlwaysActive(false);
    EXPECT_EQ(controller.calls, (Calls{"focus", "blur"}));
}

TEST_F(WndAdapter, PaintingBorrowsTheOneContext)
{
    EXPECT_FALSE(adapter()->isOkToUpdateGUI());
    EXPECT_EQ(provider->getDC({}), nullptr);  // no device, no context
    adapter()->paint({});
    EXPECT_FALSE(Gridded());
    adapter()->paint(paintTarget);
    EXPECT_TRUE(adapter()->isOkToUpdateGUI());
    EXPECT_TRUE(Gridded());
    EXPECT_EQ(provider->getDC(paintTarget), provider->getDC(paintTarget));
    // Made ready, the view's image is painted again.
    target->Clear();
    EXPECT_EQ(adapter()->readyDoubleBufferImage(paintTarget), 2);
    EXPECT_TRUE(Gridded());
    // Switched off, the window paints nothing.
    target->Clear();
    adapter()->setRepaint(false);
    adapter()->paint(paintTarget);
    EXPECT_EQ(adapter()->readyDoubleBufferImage(paintTarget), 0);
    EXPECT_FALSE(Gridded());
}

TEST_F(WndAdapter, TheWindowsOwnColoursComeBeforeThePalettes)
{
    xlsPalette* palette = book->getPalette();
    palette->setRGB(6, 0xFF0000);
    palette->setRGB(8, 0x123456);
    EXPECT_EQ(adapter()->getColor(6), 0x0000FF);
    EXPECT_EQ(adapter()->getColor(12), 0xFF0000);
    EXPECT_EQ(adapter()->getColor(8), 0x123456);  // fetched as the palette keeps it
    palette->setRGB(8, 0x654321);
    EXPECT_EQ(adapter()->getColor(8), 0x123456);  // the same palette: cached
    EXPECT_EQ(adapter()->getColor(-1), 0);
    EXPECT_EQ(adapter()->getColor(xlsWndAdapter::kColourCount), 0);
    EXPECT_EQ(xlsWndAdapter::AWT2RGB(0x7F123456), 0x563412);
}

TEST_F(WndAdapter, TheWindowsSizes)
{
    struct Case {
        int32_t width, height;
        int32_t geometryRight, geometryBottom;  // twice the size, kept in 16 bits
    };
    const Case cases[] = {{200, 100, 399, 199}, {16383, 1, 32765, 1}, {16384, 20000, -32769, -25537}};
    for (const Case& c : cases) {
        adapter()->setClientSize(c.width, c.height);
        EXPECT_EQ(adapter()->GetClientRect().right, c.width - 1);
        EXPECT_EQ(adapter()->getBounds().bottom, c.height - 1);
        EXPECT_EQ(adapter()->getGeometry().right, c.geometryRight) << c.width;
        EXPECT_EQ(adapter()->getPreferredSize().bottom, c.geometryBottom) << c.height;
    }
    // Laid out at the next lock, the view takes the window's size, a pixel less each side
    // when framed.
    adapter()->setClientSize(120, 80);
    adapter()->setRepaint(false);
    adapter()->paint(paintTarget);
    EXPECT_EQ(view->getClientRect().width, 0);  // not painted: not laid out
    adapter()->setRepaint(true);
    adapter()->paint(paintTarget);
    EXPECT_EQ(view->getClientRect().width, 120);
    EXPECT_EQ(view->getClientRect().height, 80);
    view->getBookViewInfo()->setBorder(true);
    view->layoutView();
    EXPECT_EQ(view->getClientRect().x, 1);
    EXPECT_EQ(view->getClientRect().width, 118);
    xlsWndEditAdapter edit(provider.get());
    edit.setClientSize(300, 300);
    EXPECT_FALSE(edit.isShowing());
    EXPECT_EQ(edit.getBounds().right, 9);
    EXPECT_EQ(edit.getPreferredSize().bottom, 9);
}

TEST_F(WndAdapter, WindowsMadeForTheViewShowItWithTheController)
{
    auto* window = reinterpret_cast<WindowType*>(&controller);  // any handle: never looked into
    std::unique_ptr<xlsWndPanel> sheet = adapter()->createPanel(window, view.get(), &controller);
    EXPECT_EQ(sheet->instanceof (), xlsComponent::kWndPanel);
    EXPECT_EQ(sheet->getView(), view.get());
    EXPECT_EQ(sheet->getAdapter()->getController(), &controller);
    EXPECT_EQ(sheet->getAdapter()->getPanel(), window);
    EXPECT_EQ(sheet->getAdapter()->getJDKAdapter(), provider.get());
    EXPECT_TRUE(sheet->getAdapter()->isShowing());

    std::unique_ptr<xlsWndEditPanel> edit = adapter()->createEditPanel(window, view.get(), &controller);
    EXPECT_EQ(edit->instanceof (), xlsComponent::kWndEditPanel);
    EXPECT_FALSE(edit->getAdapter()->isShowing());
    EXPECT_EQ(edit->getAdapter()->getBounds().right, 9);
    EXPECT_EQ(edit->getAdapter()->getPanel(), window);
    EXPECT_EQ(edit->getView(), view.get());
}

TEST_F(WndAdapter, APartInsideTheWindowKeepsItsBoundsAndClipAndReportsFocus)
{
    std::unique_ptr<xlsWndComponent> part = adapter()->createLightWeightComponent();
    EXPECT_EQ(part->getClip(), nullptr);
    part->setBounds(10, 20, 30, 40);
    EXPECT_EQ(part->getBounds().right, 40);
    EXPECT_EQ(part->getBounds().bottom, 60);
    part->setBoundsWithClip(1, 2, 3, 4, 5, 6, 7, 8);
    ASSERT_NE(part->getClip(), nullptr);
    EXPECT_EQ(part->getClip()->left, 5);
    EXPECT_EQ(part->getClip()->bottom, 8);
    EXPECT_EQ(part->getBounds().right, 4);
    EXPECT_FALSE(part->isFocus());
    controller.calls.clear();
    part->focusGained();
    part->focusLost();
    EXPECT_EQ(controller.calls, (Calls{"focus", "blur"}));
    EXPECT_FALSE(part->isFocus());
}

TEST_F(WndAdapter, TextLayoutsLearnTheirFontsIntoTheGroupsCache)
{
    xlsWindowDC* dc = adapter()->getDC(paintTarget);
    std::unique_ptr<xlsWndTextLayout> layout = adapter()->createTextLayout(dc);
    int height = 0;
    int descent = 0;
    int ascent = 0;
    layout->setFont(book->getFont(0), 100, &height, &descent, &ascent);
    EXPECT_GT(height, descent + ascent / 2);
    EXPECT_EQ(xlsWndCache::getGroupCache(book->getGroup())->getCount(), 1);
    EXPECT_GT(layout->getTextHeight(BString("a b c d e f"), 1), height);
    adapter()->releaseDC(dc);
    EXPECT_EQ(xlsWndAdapter::createScrollbar(), nullptr);
    EXPECT_EQ(adapter()->editText(BString("x"), BString("y"), 1, 40, -1, -1).length(), 0U);
}

}  // namespace wnd_adapter
