// A control on the sheet: its focus told to the sheet's controller, its actions to its
// listener, its pointer through the sheet's window, and no painting while its clip leaves
// nothing to show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "book_fixture.h"
#include "device_target.h"
#include "recording_controller.h"
#include "sheetmodel/xls_book.h"
#include "sheetview/xls_ctrl_base.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

namespace ctrl_base {

using Calls = std::vector<std::string>;

// A control writing down what reaches it.
class RecordingControl : public xlsCtrlInterface, public xlsComponent, public xlsCtrlListener {
public:
    xlsSSView* getView() override { return view; }
    xlsComponent* getThis() override { return this; }
    void superProcessMouseEvent(int32_t, int32_t, int, unsigned) override { calls.emplace_back("own pointer"); }
    void superPaint(xlsWindowDC*) override { calls.emplace_back("paint"); }
    void setBounds(int32_t x, int32_t y, int32_t w, int32_t h) override
    {
        calls.push_back("bounds " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                        std::to_string(h));
    }
    xlsCtrlListener* getListener() override { return listening ? this : nullptr; }
    void actionPerformed(xlsCtrlInterface* control) override { calls.emplace_back(control == this ? "action" : "?"); }
    void itemStateChanged(xlsCtrlInterface* control) override { calls.emplace_back(control == this ? "item" : "?"); }

    xlsSSView* view = nullptr;
    bool listening = true;
    Calls calls;
};

// A sheet view in its window, taken down in the reverse order of its making.
struct SheetWindow {
    explicit SheetWindow(xlsController* controller)
    {
        panel.OnSize(100, 100);
        panel.getAdapter()->init(&view, controller);
    }
    std::unique_ptr<xlsBook> book = book_testing::NewBook();
    view_testing::DeviceTarget target{100, 100};
    xlsJDKAdapter provider{book.get()};
    xlsSSView view{book.get()};
    xlsWndPanel panel{nullptr, &provider};
};

class CtrlBase : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        window = std::make_unique<SheetWindow>(&controller);
        control.view = &window->view;
    }
    void TearDown() override
    {
        window.reset();
        EngineBase::TearDown();
    }
    view_testing::RecordingController controller;
    std::unique_ptr<SheetWindow> window;
    RecordingControl control;
    xlsCtrlBase base{&control};
};

TEST_F(CtrlBase, FocusIsKeptAndToldToTheSheetsController)
{
    EXPECT_FALSE(base.hasFocus());
    base.focusGained();
    EXPECT_TRUE(base.hasFocus());
    base.focusLost();
    EXPECT_FALSE(base.hasFocus());
    EXPECT_EQ(controller.calls, (Calls{"focus", "blur"}));

    // A control whose view has no window keeps its flag all the same.
    control.view = nullptr;
    base.focusGained();
    EXPECT_TRUE(base.hasFocus());
    EXPECT_EQ(controller.calls.size(), 2U);
}

TEST_F(CtrlBase, ActionsReachTheListenerWithTheControl)
{
    base.actionPerformed();
    base.itemStateChanged();
    control.listening = false;
    base.actionPerformed();
    EXPECT_EQ(control.calls, (Calls{"action", "item"}));
}

TEST_F(CtrlBase, TheControlPaintsUnlessItsClipIsEmpty)
{
    struct Case {
        int32_t width, height;
        bool paints;
    };
    base.paint(nullptr);
    EXPECT_EQ(control.calls, (Calls{"paint"})) << "never placed";
    for (const Case& c :
         {Case{1, 1, true}, Case{30, 20, true}, Case{0, 20, false}, Case{30, 0, false}, Case{-5, 20, false}}) {
        control.calls.clear();
        base.setBoundsWithClip(10, 20, 30, 40, 12, 22, c.width, c.height);
        base.paint(nullptr);
        EXPECT_EQ(control.calls, c.paints ? (Calls{"bounds 10,20,30,40", "paint"}) : (Calls{"bounds 10,20,30,40"}))
            << c.width << " by " << c.height;
        ASSERT_NE(base.getClip(), nullptr);
        EXPECT_EQ(base.getClip()->x, 12);
        EXPECT_EQ(base.getClip()->width, c.width);
    }
}

TEST_F(CtrlBase, PointerEventsGoThroughTheSheetsWindowAsTheControls)
{
    xlsPaintTarget paintTarget;
    paintTarget.dc = window->target.dc();
    EXPECT_EQ(base.processMouseEvent(paintTarget, 5, 6, 513, 1), 1);
    EXPECT_EQ(base.processMouseEvent(paintTarget, 5, 6, 514, 1), 1);
    EXPECT_EQ(controller.calls, (Calls{"down 5,6", "mouseDown 5,6", "up 5,6", "mouseUp 5,6"}));
    EXPECT_EQ(window->panel.getAdapter()->getMouseComponent(), &control);
    EXPECT_TRUE(control.calls.empty());

    // Without a window nothing takes it.
    control.view = nullptr;
    EXPECT_EQ(base.processMouseEvent(paintTarget, 5, 6, 513, 1), 0);
    EXPECT_EQ(controller.calls.size(), 4U);
}

}  // namespace ctrl_base
