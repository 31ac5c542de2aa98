// Pointer and key input through the frame: what the sheet window gets of taps, drags,
// press-and-hold and double taps, the tremor a tap may have, and the keys panning lets by.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <cstdio>

#include "device_target.h"
#include "sheetframe/sheet_ui_callbacks.h"
#include "input_frame_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

namespace frame_input {

using Calls = std::vector<std::string>;

class FrameInput : public frame_testing::InputFrame {
protected:
    int Pointer(int msg, int32_t x, int32_t y, unsigned flags = 1)
    {
        return frame->getStatus(&painter, tagBPoint{x, y}, msg, flags, false);
    }
    xlsWndAdapter* Window() { return frame->getPanel()->getAdapter(); }
    // Cells of 64 by 20 pixels.
    void EvenCells()
    {
        sheet->getBook()->setColWidthInTwips(true);
        sheet->setColWidth(0, xlsTRange::kLastCol, 960, false);
        sheet->setRowHeight(0, xlsTRange::kLastRow, 300, false, false);
    }
    // The window at 400 by 300 over even cells, painted once into the target.
    xlsPaintTarget ShowWindow(view_testing::DeviceTarget& target)
    {
        EvenCells();
        frame->getPanel()->getView()->setBounds({0, 0, 400, 300});
        xlsPaintTarget device;
        device.dc = target.dc();
        Window()->setClientSize(400, 300);
        Window()->paint(device);
        return device;
    }
};

TEST_F(FrameInput, ATapGivesTheWindowOnePressAndOneReleaseAtTheRelease)
{
    for (int mode : {xlsFrame::kPanningMode, xlsFrame::kEditMode}) {
        SCOPED_TRACE(mode);
        frame->OnSetEditViewMode(mode, 0, 0, 0);
        controller.calls.clear();
        Pointer(513, 100, 50);
        EXPECT_TRUE(controller.calls.empty());  // the press waits
        EXPECT_EQ(Pointer(514, 101, 51) & 0xFF, 1);
        EXPECT_EQ(controller.calls, (Calls{"down 100,50", "mouseDown 100,50", "up 101,51", "mouseUp 101,51"}));
        EXPECT_EQ(frame->OnGetEditViewMode(), mode);  // the mode the tap began in
        EXPECT_EQ(frame->getPendingPointerMsg(), -1);
    }
}

TEST_F(FrameInput, MovesOfAtMostTwoPixelsAreIgnored)
{
    struct Case {
        int32_t dx, dy;
        bool drags;
    };
    const Case cases[] = {{2, 2, false}, {-2, -2, false}, {0, 2, false}, {-2, 1, false},
                          {3, 0, true},  {0, -3, true},   {3, 3, true},  {-20, 40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        controller.calls.clear();
        Pointer(513, 100, 50);
        int moved = Pointer(512, 100 + c.dx, 50 + c.dy);
        if (!c.drags) {
            EXPECT_EQ(moved, 0);
            EXPECT_TRUE(controller.calls.empty());
            EXPECT_EQ(frame->getPendingPointerMsg(), 513);
        } else {
            // The waiting press goes first, where it was, then the move.
            std::string at = std::to_string(100 + c.dx) + "," + std::to_string(50 + c.dy);
            EXPECT_EQ(moved, 1);
            EXPECT_EQ(controller.calls, (Calls{"down 100,50", "mouseDown 100,50", "move " + at, "mouseMove " + at}));
        }
        Pointer(514, 100 + c.dx, 50 + c.dy);
        EXPECT_EQ(std::count(controller.calls.begin(), controller.calls.end(), "mouseDown 100,50"), 1);
    }
}

TEST_F(FrameInput, AReleaseFivePixelsAwayIsNoClick)
{
    struct Case {
        int32_t dx, dy;
        bool click;
    };
    const Case cases[] = {{0, 0, true}, {4, 4, true}, {-4, 0, true}, {5, 0, false}, {0, -5, false}, {5, 5, false}};
    for (const Case& c : cases) {
        Pointer(513, 100, 50);
        Pointer(514, 100 + c.dx, 50 + c.dy);  // no move in between: a jump
        EXPECT_EQ(Window()->isMouseClick(), c.click) << c.dx << "," << c.dy;
    }
}

TEST_F(FrameInput, DoubleTapsHoldsAndResetsReachTheWindowAsTheyEnd)
{
    frame->OnSetEditViewMode(xlsFrame::kEditMode, 0, 0, 0);
    // A double tap waits for its release too.
    EXPECT_EQ(Pointer(515, 30, 30), 0);
    EXPECT_TRUE(controller.calls.empty());
    Pointer(514, 30, 30);
    EXPECT_EQ(controller.calls, (Calls{"dblClk 30,30", "mouseDblClk 30,30"}));
    // A press-and-hold that ends where it began is a press and a release.
    controller.calls.clear();
    Pointer(4353, 40, 40);
    Pointer(514, 40, 40);
    EXPECT_EQ(controller.calls, (Calls{"down 40,40", "mouseDown 40,40", "up 40,40", "mouseUp 40,40"}));
    // A reset forgets the waiting press: its release has no press to end.
    controller.calls.clear();
    Pointer(513, 50, 50);
    EXPECT_EQ(Pointer(4352, 50, 50), 0);
    EXPECT_EQ(frame->getPendingPointerMsg(), -1);
    EXPECT_EQ(Pointer(514, 50, 50), 0);
    EXPECT_TRUE(controller.calls.empty());
}

TEST_F(FrameInput, PanningLetsOnlyTheNavigationKeysBy)
{
    frame->OnSetEditViewMode(xlsFrame::kPanningMode, 0, 0, 0);
    for (unsigned key : {65u, 13u, 46u, 9u, 32u, 41u}) {
        frame->keyPressed(&painter, key, 0);
    }
    EXPECT_TRUE(controller.calls.empty());
    for (unsigned key = 33; key <= 40; ++key) {
        frame->keyPressed(&painter, key, 0);
    }
    EXPECT_EQ(controller.calls.size(), 8u);
    EXPECT_EQ(frame->OnGetEditViewMode(), xlsFrame::kPanningMode);  // back to panning after each
    // In edit mode the window's own filter decides.
    controller.calls.clear();
    frame->OnSetEditViewMode(xlsFrame::kEditMode, 0, 0, 0);
    frame->keyPressed(&painter, 13, 0);
    frame->keyPressed(&painter, 65, 0);
    frame->keyReleased(&painter, 65, 0);
    EXPECT_EQ(controller.calls, (Calls{"key 13", "keyUp 65"}));
}

// The user interface's edit field as a test sink: its text and caret.
struct EditField {
    static std::string text;
    static int start, end;
};
std::string EditField::text;
int EditField::start = 0;
int EditField::end = 0;

class FrameEdit : public FrameInput {
protected:
    void SetUp() override
    {
        FrameInput::SetUp();
        SheetUICallbacks calls;
        calls.getFormulaFieldText = [](char* buffer) {
            std::snprintf(buffer, kFormulaFieldBytes, "%s", EditField::text.c_str());
            return static_cast<int>(EditField::text.size());
        };
        calls.setFormulaFieldText = [](const char* text) { EditField::text = text; };
        calls.getFormulaFieldSelection = [](int* s, int* e) {
            *s = EditField::start;
            *e = EditField::end;
        };
        SetSheetUICallbacks(&calls);
        EditField::text = "h\xC3\xA9llo";  // "héllo"
        EditField::start = 2;
        EditField::end = 4;
    }
    void TearDown() override
    {
        SetSheetUICallbacks(nullptr);
        FrameInput::TearDown();
    }
};

// A press while a cell is edited enters what the edit field holds before the press goes
// on; a formula being edited takes the field's text but stays open for the reference.
TEST_F(FrameEdit, APressEndsACellEditWithTheFieldsText)
{
    frame->OnSetEditViewMode(xlsFrame::kEditMode, 0, 0, 0);
    const struct {
        const char* what;
        int msg;
        bool formula;
        Calls calls;
    } kCases[] = {
        {"press", 513, false, {"text h\xC3\xA9llo", "caret 2,4", "endEdit commit"}},
        {"hold", 4353, false, {"text h\xC3\xA9llo", "caret 2,4", "endEdit commit"}},
        {"formula", 513, true, {"text h\xC3\xA9llo", "caret 2,4"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        controller.editing = true;
        controller.formula = c.formula;
        controller.calls.clear();
        EXPECT_EQ(Pointer(c.msg, 100, 50) & 1, 1);
        EXPECT_EQ(controller.calls, c.calls);
        EXPECT_EQ(frame->isEditing(), c.formula);
        Pointer(4352, 100, 50);
    }
    // Without an edit a press touches neither field nor controller.
    controller.editing = false;
    controller.calls.clear();
    Pointer(513, 100, 50);
    EXPECT_TRUE(controller.calls.empty());
}

TEST_F(FrameEdit, AnEditEndsWithItsEntryUnlessCancelled)
{
    // Nothing to end.
    EXPECT_EQ(frame->OnEndEdit(&painter, false, true), 0);
    EXPECT_TRUE(controller.calls.empty());
    const struct {
        const char* what;
        bool cancel, fromUI;
        unsigned flags;  // of the last input: 0x10 Control, 0x08 Shift
        Calls calls;
    } kCases[] = {
        {"enter", false, false, 1, {"endEdit commit"}},
        {"from the field", false, true, 1, {"text h\xC3\xA9llo", "caret 2,4", "endEdit commit"}},
        {"cancel", true, true, 1, {"text h\xC3\xA9llo", "caret 2,4", "endEdit cancel"}},
        {"ctrl+shift", false, false, 0x19, {"endEdit commit array"}},
        {"ctrl", false, false, 0x11, {"endEdit commit"}},
        {"shift", false, false, 0x09, {"endEdit commit"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Pointer(0x0100, 5, 5, c.flags);  // straight to the window: its key state
        controller.editing = true;
        controller.calls.clear();
        EXPECT_EQ(frame->OnEndEdit(&painter, c.cancel, c.fromUI), 1);
        EXPECT_EQ(controller.calls, c.calls);
        EXPECT_FALSE(frame->isEditing());
    }
}

TEST_F(FrameEdit, AFieldTextLongerThanItsBufferIsCutAtIt)
{
    EditField::text = std::string(kFormulaFieldBytes + 50, 'x');
    controller.editing = true;
    frame->getTextFromUI();
    ASSERT_EQ(controller.calls.size(), 1u);
    EXPECT_EQ(controller.calls[0], "text " + std::string(kFormulaFieldBytes - 1, 'x'));
}

// The interface's done and cancel reach the window as Enter and Escape, in either mode;
// nothing passes on a protected sheet or without a painter.
TEST_F(FrameEdit, DoneAndCancelReachTheWindowAsEnterAndEscape)
{
    const struct {
        int mode;
        unsigned short key;
        const char* call;
    } kCases[] = {
        {xlsFrame::kEditMode, 1, "key 27"},
        {xlsFrame::kEditMode, 0, "key 13"},
        {xlsFrame::kPanningMode, 1, "key 27"},
        {xlsFrame::kPanningMode, 13, "key 13"},
    };
    for (const auto& c : kCases) {
        frame->OnSetEditViewMode(c.mode, 0, 0, 0);
        controller.calls.clear();
        unsigned short key = c.key;
        EXPECT_EQ(frame->OnTextInput(&painter, key), 1);
        EXPECT_EQ(controller.calls, Calls{c.call}) << c.key;
    }
    controller.calls.clear();
    unsigned short key = 0;
    EXPECT_EQ(frame->OnTextInput(nullptr, key), 0);
    sheet->setEnableProtection(true, false);
    EXPECT_EQ(frame->OnTextInput(&painter, key), xlsFrame::kProtected);
    EXPECT_TRUE(controller.calls.empty());
}

// The view shows selections by the mode the frame switches: it learns every change, the
// mode a gesture began in coming back included.
TEST_F(FrameInput, TheViewKeepsTheFramesMode)
{
    xlsSSView* view = frame->getPanel()->getView();
    EXPECT_EQ(view->getEditViewMode(), frame->OnGetEditViewMode());
    frame->OnSetEditViewMode(xlsFrame::kEditMode, 0, 0, 0);
    EXPECT_EQ(view->getEditViewMode(), xlsFrame::kEditMode);
    frame->OnSetEditViewMode(xlsFrame::kPanningMode, 0, 0, 0);
    EXPECT_EQ(view->getEditViewMode(), xlsFrame::kPanningMode);
    Pointer(513, 100, 50);
    Pointer(514, 100, 50);  // a tap switches to edit mode while it lasts
    EXPECT_EQ(view->getEditViewMode(), xlsFrame::kPanningMode);
    frame->OnShowToolBar(1, 100, 100);
    EXPECT_EQ(view->getEditViewMode(), xlsFrame::kEditMode);
}

// Leaving the panning overlay for plain panning empties the edit bar; a size given goes to
// the window, switched or not.
TEST_F(FrameEdit, ModeSwitchesSizeTheWindowAndEmptyTheEditBar)
{
    xlsSSView* view = frame->getPanel()->getView();
    const struct {
        int from, to;
        bool emptied;
    } kCases[] = {
        {xlsFrame::kPanningOverlayShown, xlsFrame::kPanningMode, true},
        {xlsFrame::kEditMode, xlsFrame::kPanningMode, false},
        {xlsFrame::kPanningMode, xlsFrame::kEditMode, false},
        {xlsFrame::kEditMode, xlsFrame::kEditMode, false},
    };
    int32_t width = 300;
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        view->setEditViewMode(c.from);
        EditField::text = "=A1";
        ++width;
        EXPECT_EQ(frame->OnSetEditViewMode(c.to, static_cast<unsigned>(width), 200, 1), 1);
        EXPECT_EQ(frame->OnGetEditViewMode(), c.to);
        EXPECT_EQ(EditField::text, c.emptied ? "" : "=A1");
        const xlsPixelRect client = frame->getPanel()->getAdapter()->GetClientRect();
        EXPECT_EQ(client.right + 1, width);
        EXPECT_EQ(client.bottom + 1, 200);
    }
    // The frame's own switches pass no size and keep the window's.
    frame->OnSetEditViewMode(xlsFrame::kPanningMode, 0, 0, 0);
    EXPECT_EQ(frame->getPanel()->getAdapter()->GetClientRect().right + 1, width);
}

TEST_F(FrameEdit, TheToolBarBringsEditModeBack)
{
    frame->OnSetEditViewMode(xlsFrame::kPanningMode, 0, 0, 0);
    EXPECT_EQ(frame->OnShowToolBar(1, 200, 120), 1);
    EXPECT_EQ(frame->OnGetEditViewMode(), xlsFrame::kEditMode);
    EXPECT_EQ(frame->OnShowToolBar(1, 200, 120), 1);
    EXPECT_EQ(frame->OnGetEditViewMode(), xlsFrame::kEditMode);
}

TEST_F(FrameInput, WithoutAControllerInputIsIgnored)
{
    frame->setController(nullptr);
    EXPECT_EQ(Pointer(513, 10, 10), 0);
    EXPECT_EQ(Pointer(512, 40, 40), 0);
    EXPECT_EQ(Pointer(514, 40, 40), 0);
    frame->keyPressed(&painter, 37, 0);
    frame->focusGained(&painter);
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_EQ(frame->getPendingPointerMsg(), -1);
}

TEST_F(FrameInput, FlicksPanAwayFromTheEdgesButNeverPastThem)
{
    view_testing::StartFonts();
    {
        view_testing::DeviceTarget target(400, 300);
        ShowWindow(target);
        painter.dc = target.dc();
        xlsRCList* rows = frame->getRCList(1);
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->getFirstRC(), 0);
        EXPECT_EQ(frame->startFlick(&painter), 1);  // the frame starts in panning mode
        EXPECT_TRUE(frame->isFlick());
        // From the sheet's top a finger moving up brings later rows; down again, it stops
        // at the top.
        EXPECT_TRUE(frame->changeFlick(&painter, 0, 50));
        EXPECT_EQ(rows->getFirstRC(), 2);
        EXPECT_EQ(frame->getOffset(1), 50);  // two rows and ten pixels of the third
        EXPECT_TRUE(frame->changeFlick(&painter, 0, -50));
        EXPECT_EQ(rows->getFirstRC(), 0);
        EXPECT_EQ(frame->getOffset(1), 0);
        EXPECT_FALSE(frame->changeFlick(&painter, 0, -50));
        EXPECT_FALSE(frame->changeFlick(&painter, -64, 0));  // nor left of column A
        EXPECT_FALSE(frame->changeFlick(&painter, 0, 0));
        // At the sheet's last row it goes no further, but back again.
        ASSERT_TRUE(frame->getPanel()->getView()->scroll(true, 5, xlsTRange::kLastRow, true));
        const int32_t last = rows->getFirstRC();
        EXPECT_FALSE(frame->changeFlick(&painter, 0, 50));
        EXPECT_EQ(rows->getFirstRC(), last);
        EXPECT_TRUE(frame->changeFlick(&painter, 0, -50));
        EXPECT_LT(rows->getFirstRC(), last);
        frame->killFlick(&painter);
        EXPECT_FALSE(frame->isFlick());
        EXPECT_FALSE(frame->changeFlick(&painter, 0, 50));  // no flick, no pan
        EXPECT_TRUE(controller.calls.empty());
        // The zoom a gesture starts from, and the scale it sets.
        EXPECT_EQ(frame->init_ActionZoom(1), 100);
        EXPECT_EQ(frame->isDrawing_ActionZoom(), 1);
        frame->setViewScale(150);
        EXPECT_EQ(frame->getViewScale(), 150);
        EXPECT_EQ(frame->getOrgScale_ActionZoom(), 100);
        made.reset();
    }
    view_testing::EndFonts();
}

// The highest first row and column the painter may scroll to keep a screen filled, and the
// page's size: headers and every row and column of the page, never below an A4 page.
TEST_F(FrameInput, ThePageBoundaryKeepsTheScreenFilled)
{
    EvenCells();
    const int32_t headerWidth = sheet->getHdrWidth();
    const int32_t headerHeight = sheet->getHdrHeight();
    const struct {
        const char* what;
        int rows, cols, zoom;
        bool headers;
        int hiddenRows;  // the page's last rows hidden
        int32_t lastRow, lastCol, width, height;
    } kCases[] = {
        {"fits one screen", 5, 3, 100, false, 0, 1, 1, 5953, 8419},
        {"fits, headers", 5, 3, 100, true, 0, 1, 1, 5953, 8419},
        // 300 pixels hold 15 rows, 400 pixels 6.25 columns: the 15th row and the 7th column
        // from the end fill the screen.
        {"larger", 100, 20, 100, false, 0, 86, 14, 19200, 30000},
        {"larger, headers", 100, 20, 100, true, 0, 86, 14, 19200 + headerWidth, 30000 + headerHeight},
        {"hidden rows count nothing", 100, 20, 100, false, 10, 76, 14, 19200, 27000},
        {"twice the zoom", 100, 20, 200, false, 0, 93, 17, 19200, 30000},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        sheet->getViewInfo()->setShowRowHeading(c.headers);
        sheet->getViewInfo()->setShowColHeading(c.headers);
        sheet->setRowHidden(0, xlsTRange::kLastRow, false);
        if (c.hiddenRows > 0) {
            sheet->setRowHidden(c.rows - c.hiddenRows, c.rows - 1, true);
        }
        Painter page{};
        page.paintRect = BRect(0, 0, 400, 300);
        page.zoom = static_cast<int16_t>(c.zoom);
        page.dpiX = page.dpiY = 96;
        page.sheetRowCount = c.rows;
        page.sheetColCount = c.cols;
        frame->checkBoundary(&page);
        EXPECT_EQ(page.sheetLastRow, c.lastRow);
        EXPECT_EQ(page.sheetLastCol, c.lastCol);
        EXPECT_EQ(page.docWidthTwips, c.width);
        EXPECT_EQ(page.docHeightTwips, c.height);
    }
    frame->checkBoundary(nullptr);  // nothing to fill
}

// The view takes the painter's first row and column and the pixels scrolled into them, and
// hands the same back.
// With object reports on, a drag in panning mode pans, but one from the fill handle or the
// header handle needs edit mode: it fills or resizes. A press-and-hold starts auto-fill only
// in the cells.
TEST_F(FrameInput, DragsFromTheHandlesSwitchToEditMode)
{
    view_testing::StartFonts();
    {
        view_testing::DeviceTarget target(400, 300);
        sheet->getViewInfo()->setShowRowHeading(true);
        sheet->getViewInfo()->setShowColHeading(true);
        const xlsPaintTarget device = ShowWindow(target);
        xlsSSView* view = frame->getPanel()->getView();
        xlsSheetViewInfo* info = view->getSheetViewInfo();
        info->setShowSelections(1);
        info->setAllowFillRange(true);
        info->setAllowEditHeaders(true);
        frame->setSendObjInfo(1);
        auto centre = [](const xlsPixelRect& r) { return tagBPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
        const struct {
            const char* what;
            xlsTRange selected;
            bool fromFillHandle, fromHeaderHandle;
            int modeWhileDragging;
        } kCases[] = {
            {"a cell", xlsTRange(1, 1, 1, 1), false, false, xlsFrame::kPanningMode},
            {"the fill handle", xlsTRange(1, 1, 1, 1), true, false, xlsFrame::kEditMode},
            {"the header handle", xlsTRange(0, 2, xlsTRange::kLastRow, 2), false, true, xlsFrame::kEditMode},
        };
        for (const auto& c : kCases) {
            SCOPED_TRACE(c.what);
            frame->OnSetEditViewMode(xlsFrame::kPanningMode, 0, 0, 0);
            info->getSelection()->setSelection(c.selected);
            view->calcSelectionRgn();
            const xlsSelectionRgn& handles = view->getSelectionRgn();
            tagBPoint from{250, 200};
            if (c.fromFillHandle) {
                ASSERT_FALSE(handles.fillHandle.isEmpty());
                from = centre(handles.fillHandle);
            } else if (c.fromHeaderHandle) {
                ASSERT_FALSE(handles.headerHandle.isEmpty());
                from = centre(handles.headerHandle);
            }
            Pointer(513, from.x, from.y);
            Pointer(512, from.x + 10, from.y + 10);
            EXPECT_EQ(frame->OnGetEditViewMode(), c.modeWhileDragging);
            Pointer(514, from.x + 10, from.y + 10);
            EXPECT_EQ(frame->OnGetEditViewMode(), xlsFrame::kPanningMode);  // the gesture's mode back
        }
        // Press-and-hold: auto-fill toggles in the cells, not in a header nor over whole lines.
        info->getSelection()->setSelection(1, 1);
        EXPECT_EQ(Pointer(4353, 10, 5) & 0xFF, 0);  // the column header
        Pointer(4352, 10, 5);
        EXPECT_EQ(Pointer(4353, 250, 200) & 0xFF, 1);
        Pointer(4352, 250, 200);
        info->getSelection()->setSelection(xlsTRange(0, 2, xlsTRange::kLastRow, 2));
        EXPECT_EQ(Pointer(4353, 250, 200) & 0xFF, 0);
        Pointer(4352, 250, 200);
        Window()->paint(device);
        made.reset();
    }
    view_testing::EndFonts();
}

TEST_F(FrameInput, TheViewFollowsThePaintersPlace)
{
    view_testing::StartFonts();
    {
        view_testing::DeviceTarget target(400, 300);
        const xlsPaintTarget device = ShowWindow(target);
        const struct {
            int32_t top, offsetY, left, offsetX;
            int32_t shownTop, shownOffsetY, shownLeft, shownOffsetX;
        } kCases[] = {
            {5, 7, 3, 10, 5, 7, 3, 10},
            {0, 0, 0, 0, 0, 0, 0, 0},
            {2, 45, 1, 70, 4, 5, 2, 6},  // offsets past the first row or column move on
        };
        for (const auto& c : kCases) {
            SCOPED_TRACE(c.top);
            painter.sheetTopRow = c.top;
            painter.sheetOffsetY = c.offsetY;
            painter.sheetLeftCol = c.left;
            painter.sheetOffsetX = c.offsetX;
            frame->setRCInfoFromPainter(&painter);
            Window()->paint(device);
            Painter back{};
            frame->setRCInfo2Painter(&back, 0);
            EXPECT_EQ(back.sheetTopRow, c.shownTop);
            EXPECT_EQ(back.sheetOffsetY, c.shownOffsetY);
            EXPECT_EQ(back.sheetLeftCol, c.shownLeft);
            EXPECT_EQ(back.sheetOffsetX, c.shownOffsetX);
        }
        frame->setRCInfoFromPainter(nullptr);
        // A pan waiting for its paint is forgotten: the next paint is whole.
        xlsSSView* view = frame->getPanel()->getView();
        ASSERT_TRUE(view->panningScroll(0, -10));
        ASSERT_TRUE(view->getPaintInfo().isPending());
        frame->initPanningInfo();
        EXPECT_FALSE(view->getPaintInfo().isPending());
        made.reset();
    }
    view_testing::EndFonts();
}

}  // namespace frame_input
