// The book's changes reaching the view: what is taken at once (sheets and view settings
// bound again, the painter made anew, the whole window for a new selection), what is kept
// for updateGUI and repainted there once, and the update waiting for the window's lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "plain_grid_fixture.h"
#include "recording_controller.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_view_listener.h"
#include "sheetview/xls_wnd_adapter.h"

namespace view_changes {

using view_testing::RecordingController;

struct Rect {
    int32_t x, y, w, h;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "{" << r.x << "," << r.y << " " << r.w << "x" << r.h << "}";
}

// A window that keeps every rectangle the view asks it to paint, and can slip a change in
// while the view reacts to another (as a notification arriving meanwhile would).
class CountingAdapter : public xlsWndAdapter {
public:
    using xlsWndAdapter::xlsWndAdapter;
    void DoInvalidate(int32_t x, int32_t y, int32_t w, int32_t h) override { repaints.push_back({x, y, w, h}); }
    void updateGUILater() override
    {
        if (std::function<void()> change = std::exchange(meanwhile, nullptr)) {
            change();
        }
        ++updatesAsked;
        xlsWndAdapter::updateGUILater();
    }
    std::vector<Rect> repaints;
    std::function<void()> meanwhile;
    int updatesAsked = 0;
};

// Runs a step when the view tells its listeners of a change.
class CallingListener : public xlsViewListener {
public:
    std::function<void()> onModified;
    void modified() override
    {
        if (onModified) {
            onModified();
        }
    }
    void objectGotFocus() override {}
    void objectLostFocus() override {}
    void selectionChanged() override {}
    void viewChanged() override {}
    void viewUpdate() override {}
};

class ViewChanges : public view_testing::PlainGrid {
protected:
    static constexpr int32_t kSize = 200;
    ViewChanges() : PlainGrid(kSize, kSize, 3) {}
    void SetUp() override
    {
        PlainGrid::SetUp();
        provider = std::make_unique<xlsJDKAdapter>(book.get());
        view = std::make_unique<xlsSSView>(book.get());
        view->getBookViewInfo()->setBorder(false);
        panel = std::make_unique<xlsWndPanel>(nullptr, provider.get());
        auto counting = std::make_unique<CountingAdapter>(provider.get());
        adapter = counting.get();
        panel->init(std::move(counting));
        panel->OnSize(kSize, kSize);
        adapter->init(view.get(), &controller);
        paintTarget.dc = target->dc();
    }
    void TearDown() override
    {
        panel.reset();
        provider.reset();
        PlainGrid::TearDown();
    }
    // The first paint allows updates and lays the view out; what it asked is forgotten.
    void Shown()
    {
        adapter->paint(paintTarget);
        view->updateView(nullptr);
        adapter->repaints.clear();
        controller.calls.clear();
    }
    // The rows' band across the window, grown over the gridlines above and below (no
    // headers here).
    static Rect RowsBand(int first, int last) { return {0, first * 20 - 2, kSize, (last - first + 1) * 20 + 3}; }
    int Count(const std::string& call) const
    {
        return static_cast<int>(std::count(controller.calls.begin(), controller.calls.end(), call));
    }

    std::unique_ptr<xlsJDKAdapter> provider;
    std::unique_ptr<xlsWndPanel> panel;
    CountingAdapter* adapter = nullptr;
    RecordingController controller;
    xlsPaintTarget paintTarget;
};

TEST_F(ViewChanges, ChangedCellsAreRepaintedOnceAtTheNextLock)
{
    struct Case {
        const char* name;
        std::function<void(xlsSSView&, CountingAdapter&)> changes;
        std::vector<Rect> repaints;  // at the lock after them
    };
    const Case cases[] = {
        {"one change of rows 2 to 4",
         [](xlsSSView& v, CountingAdapter&) { v.modified(32, 0, 0, 2, 0, 0, 4, 3); },
         {RowsBand(2, 4)}},
        {"a change arriving while the view reacts to another",
         [](xlsSSView& v, CountingAdapter& a) {
             a.meanwhile = [&v] { v.modified(32, 0, 0, 2, 0, 0, 4, 3); };
             v.modified(0x40, 0);
         },
         {RowsBand(2, 4)}},
        {"two changes: one band over both",
         [](xlsSSView& v, CountingAdapter&) {
             v.modified(32, 0, 0, 2, 0, 0, 2, 3);
             v.modified(32, 0, 0, 6, 1, 0, 7, 1);
         },
         {RowsBand(2, 7)}},
        {"a change of another sheet", [](xlsSSView& v, CountingAdapter&) { v.modified(32, 0, 1, 2, 0, 1, 4, 3); }, {}},
        {"cells only: every cell",
         [](xlsSSView& v, CountingAdapter&) { v.modified(32, 0x0C, 0, 2, 0, 0, 4, 3); },
         {{0, 0, kSize, kSize}}},
    };
    for (const Case& c : cases) {
        Shown();
        c.changes(*view, *adapter);
        // Only recorded: nothing repainted before the lock.
        EXPECT_TRUE(adapter->repaints.empty()) << c.name;
        EXPECT_NE(view->getPendingChange().flags, 0) << c.name;
        adapter->canGetLock();
        EXPECT_EQ(adapter->repaints, c.repaints) << c.name;
        EXPECT_EQ(view->getPendingChange().flags, 0) << c.name;
        EXPECT_EQ(Count("cancelFormatPaint"), 1) << c.name;  // the book changed under it
        adapter->repaints.clear();
        adapter->canGetLock();
        EXPECT_TRUE(adapter->repaints.empty()) << c.name;
    }
}

TEST_F(ViewChanges, ANestedChangeIsOnlyRecorded)
{
    Shown();
    adapter->meanwhile = [this] {
        view->modified(32, 0x10, 0, 2, 0, 0, 4, 3);
        // The nested change asked for no update of its own.
        EXPECT_EQ(adapter->updatesAsked, 0);
    };
    view->modified(0x40, 0);
    EXPECT_EQ(adapter->updatesAsked, 1);
    const xlsChangeRecord& kept = view->getPendingChange();
    EXPECT_EQ(kept.flags, 0x60);
    EXPECT_EQ(kept.flags2, 0x10);
    EXPECT_EQ(kept.row1, 2);
    EXPECT_EQ(kept.row2, 4);
    EXPECT_EQ(kept.sheet1, 0);
    EXPECT_EQ(kept.sheet2, 0);
}

TEST_F(ViewChanges, SheetAndSettingChangesBindAndMakeThePainterAnew)
{
    struct Case {
        const char* name;
        int flags, flags2;
        std::function<void()> before;
        std::function<bool()> after;
        int kept;  // what the update is left to do: a new binding is done already
    };
    const Case cases[] = {
        {"the book anew: the sheet its view settings name", 1, 0,
         [this] { view->getBookViewInfo()->setCurrentSheet(2); }, [this] { return view->getCurrentTab() == 2; }, 0},
        {"sheets gone or added: the current one alone selected", 4, 0x100,
         [this] {
             view->setCurrentTab(1);
             adapter->paint(paintTarget);
             view->setTabSelected(2, true);
         },
         [this] { return view->getNrSheetsSelected() == 1 && view->isTabSelected(1); }, 0},
        {"the sheet's view settings taken anew", 2, 0x80,
         [this] {
             sheet->getViewInfo()->setShowZeroValues(false);
             view->getSheetViewInfo()->setShowZeroValues(true);
         },
         [this] { return !view->getSheetViewInfo()->isShowZeroValues(); }, 2},
        {"the book's view settings taken anew", 8, 0x40,
         [this] {
             book->getViewInfo()->setBorder(true);
             view->getBookViewInfo()->setBorder(false);
         },
         [this] { return view->isBorder(); }, 8},
    };
    for (const Case& c : cases) {
        view->setCurrentTab(0);
        Shown();
        c.before();
        ASSERT_FALSE(view->needsLayout()) << c.name;
        view->modified(c.flags, c.flags2);
        EXPECT_TRUE(c.after()) << c.name;
        EXPECT_TRUE(view->needsLayout()) << c.name;  // the painter is made again
        // Kept as well, for the update to make the painter again.
        EXPECT_EQ(view->getPendingChange().flags, c.kept) << c.name;
        adapter->canGetLock();
        EXPECT_EQ(Count("cancelFormatPaint"), c.kept != 0 ? 1 : 0) << c.name;
        EXPECT_EQ(view->getPendingChange().flags, 0) << c.name;
    }
}

TEST_F(ViewChanges, ANewSelectionPaintsTheWholeWindow)
{
    Shown();
    view->modified(0x100, 0);
    EXPECT_FALSE(adapter->repaints.empty());
    EXPECT_EQ(adapter->repaints.back(), (Rect{0, 0, kSize, kSize}));
    // The selection itself is shown by the repaint, not kept for the update.
    EXPECT_EQ(view->getPendingChange().flags, 0);
}

// The view listens to its book: a number an action sets repaints its row at the next lock.
TEST_F(ViewChanges, AnActionsChangeIsRepaintedAtTheNextLock)
{
    Shown();
    xlsAction action(view.get(), nullptr);
    ASSERT_EQ(action.setNumber(3, 1, 5), 1);
    EXPECT_TRUE(adapter->repaints.empty());
    adapter->canGetLock();
    EXPECT_EQ(adapter->repaints, (std::vector<Rect>{RowsBand(3, 3)}));
}

TEST_F(ViewChanges, ANestedUpdateReturnsAtOnce)
{
    CallingListener listener;
    view->addViewListener(&listener);
    Shown();
    // The listeners hear of the book's change inside updateGUI; their change is kept for the
    // next update rather than shown by one nested in this.
    listener.onModified = [this, &listener] {
        listener.onModified = nullptr;
        view->modified(32, 0, 0, 2, 0, 0, 4, 3);
        view->updateGUI();
    };
    book->modified(false);
    view->updateGUI();
    EXPECT_EQ(view->getPendingChange().flags, 32);
    EXPECT_TRUE(adapter->repaints.empty());
    adapter->canGetLock();
    EXPECT_EQ(adapter->repaints, (std::vector<Rect>{RowsBand(2, 4)}));
}

TEST_F(ViewChanges, TheDeferredUpdateRunsOnceThroughTheLock)
{
    // Before the first paint the window allows no update: the change waits.
    view->modified(32, 0, 0, 2, 0, 0, 4, 3);
    EXPECT_TRUE(adapter->isUpdatePending());
    adapter->canGetLock();
    xlsGUIUpdater updater(adapter);
    EXPECT_EQ(Count("cancelFormatPaint"), 0);
    EXPECT_EQ(view->getPendingChange().flags, 32);
    // The first paint takes the lock and runs it, once.
    adapter->paint(paintTarget);
    EXPECT_EQ(Count("cancelFormatPaint"), 1);
    EXPECT_FALSE(adapter->isUpdatePending());
    adapter->paint(paintTarget);
    updater.run();
    EXPECT_EQ(Count("cancelFormatPaint"), 1);
    // Asked for later, the host's updater runs it, once.
    view->modified(32, 0, 0, 6, 0, 0, 6, 0);
    updater.run();
    updater.run();
    EXPECT_EQ(Count("cancelFormatPaint"), 2);
    EXPECT_EQ(view->getPendingChange().flags, 0);
}

TEST_F(ViewChanges, APickedCellStartsEmpty)
{
    const xlsF1Cell& picked = view->getPickedCell();
    EXPECT_EQ(picked.text.length(), 0u);
    EXPECT_EQ(picked.sheet, -1);
    EXPECT_EQ(picked.row, -1);
    EXPECT_EQ(picked.col, -1);
}

}  // namespace view_changes
