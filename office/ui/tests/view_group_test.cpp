// View groups on a device: a screen built from the pack with its list as a child window, the
// viewport kept inside a canvas that changes, a tab view showing only the selected tab's
// content, a long list that scrolls, loses rows and keeps its place clamped, the pen's steps
// reaching its rows or its scrolling as the window's events ask, the image a dragged widget
// leaves under the finger, and an image of a list reaching rows far below its window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pack_fixture.h"
#include "pack_listing.h"
#include "ui/dvButtonWidget.h"
#include "ui/dvLayout.h"
#include "ui/dvListView.h"
#include "ui/dvScrollBar.h"
#include "ui/dvTabView.h"
#include "ui/dvTextWidget.h"
#include "ui/dvWidgetBuilder.h"
#include "ui/mfGestureRecognizer.h"
#include "ui/mf_text_seam.h"
#include "pal/palCImage.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "ui/mfDC.h"
#include "ui/mfWindowImage.h"

namespace {

class ViewGroups : public PackTest {
protected:
    // A group's window in `rect` inside `parent`, with an empty layout of that id.
    template <typename Group = dvViewGroup>
    static Group* Open(dvViewGroup* parent, tq_tagRECT rect, const char* id)
    {
        auto* group = new Group;
        EXPECT_EQ(group->Create(parent, &rect, 0), 1);
        auto* layout = new dvLayout;
        layout->SetID(id);
        group->SetLayout(layout);
        return group;
    }

    static int ViewportY(mfWindow* window)
    {
        int x = 0, y = 0;
        window->GetViewPort(&x, &y);
        return y;
    }
};

bool Shown(const dvViewGroup* group) { return group->GetWindowState() == kMfWindowShown; }

TEST_F(ViewGroups, TheDemoScreenBuildsItsListAsAChildWindow)
{
    host.Call([] {
        auto* screen = new dvViewGroup;
        ASSERT_EQ(dvUIBuilder::BuildByID(nullptr, screen, "demo_view"), 1);
        EXPECT_EQ(screen->GetLayout()->GetParentLayout(), screen);
        auto* list = dynamic_cast<dvListView*>(screen->FindViewGroupById("demo.recent"));
        ASSERT_NE(list, nullptr) << "a list record becomes a list window";
        EXPECT_EQ(list->GetParentViewGroup(), screen);
        EXPECT_EQ(list->GetItemNum(), 1u);
        EXPECT_EQ(screen->GetViewGroupByIndex(1), nullptr);
        dvRect box;
        list->GetRect(box);
        EXPECT_EQ(box.top, 110);
        EXPECT_EQ(box.bottom, 319 - 40) << "its bottom margin";
        ASSERT_NE(list->GetEmptyListLayout(), nullptr);
        EXPECT_NE(list->GetEmptyListLayout()->FindWidgetById("empty.text"), nullptr);
        screen->ShowWindow(1, 0);
        EXPECT_TRUE(Shown(list)) << "child groups show with their screen";
        screen->HideAllViewGroup();
        EXPECT_FALSE(Shown(list));
        delete screen;

        auto* nothing = new dvViewGroup;
        EXPECT_EQ(dvUIBuilder::BuildByID(nullptr, nothing, "no_such_layout"), 0);
        delete nothing;
    });
}

TEST_F(ViewGroups, TheViewportIsKeptInsideTheCanvasThatIsThere)
{
    struct Row {
        int savedY, canvasHeight, expectedY;
    } rows[] = {
        {500, 2000, 500},       // fits
        {500, 600, 600 - 320},  // the canvas shrank under it
        {0, 320, 0},
    };
    host.Call([&] {
        auto* group = Open(nullptr, {0, 0, 239, 319}, "g");
        for (const Row& row : rows) {
            group->SetCanvasSize(240, 2000);
            group->SetViewPort(0, row.savedY);
            group->SaveViewPort();
            group->SetCanvasSize(240, row.canvasHeight);
            group->RestoreViewPort();
            EXPECT_EQ(ViewportY(group), row.expectedY) << row.savedY << " on " << row.canvasHeight;
        }
        delete group;
    });
}

class TabRecorder final : public dvITabEventListener {
public:
    int OnTabChanged(const dvWidget& tab) override
    {
        seen.push_back(tab.GetID());
        return 7;
    }
    std::vector<std::string> seen;
};

TEST_F(ViewGroups, ATabShowsOnlyItsContentGroup)
{
    host.Call([] {
        auto* tabs = Open<dvTabView>(nullptr, {0, 0, 239, 319}, "tabs");
        dvViewGroup* strip = Open(tabs, {0, 0, 239, 29}, dvTabView::kIndexId);
        dvViewGroup* content = Open(tabs, {0, 30, 239, 319}, dvTabView::kContentId);
        const char* names[] = {"recent", "files", "cloud"};
        for (const char* name : names) {
            auto* tab = new dvTabItemWidget;
            tab->SetType(kDvTabItemWidget);
            tab->SetID((std::string("tab.") + name).c_str());
            tab->SetTabContentID(name);
            strip->AddWidget(tab);
            dvViewGroup* page = Open(content, {0, 0, 239, 289}, name);
            page->SetParentLayout(content);
            content->GetLayout()->AddViewGroup(page);
        }
        // A tab naming no content group changes nothing shown.
        auto* orphan = new dvTabItemWidget;
        orphan->SetType(kDvTabItemWidget);
        orphan->SetID("tab.orphan");
        orphan->SetTabContentID("nowhere");
        strip->AddWidget(orphan);
        tabs->GetLayout()->AddViewGroup(strip);
        tabs->GetLayout()->AddViewGroup(content);
        tabs->SetLayout(tabs->GetLayout());  // the strip's tabs listen to the view from here
        TabRecorder recorder;
        tabs->SetTabEventListener(&recorder);

        auto shownPages = [&] {
            std::vector<bool> shown;
            for (unsigned n = 0; n < 3; ++n) {
                shown.push_back(Shown(tabs->GetTab(n)));
            }
            return shown;
        };
        tabs->ShowWindow(1, 0);
        EXPECT_EQ(shownPages(), (std::vector<bool>{true, false, false})) << "showing selects the first tab";
        EXPECT_EQ(tabs->GetSelectTab(), 0u);

        // A tap on the third tab reaches the view as its click.
        EXPECT_EQ(tabs->GetTabItemWidgetByIndex(2)->OnClick(), 0) << "and leaves the click unhandled";
        EXPECT_EQ(shownPages(), (std::vector<bool>{false, false, true}));
        EXPECT_EQ(tabs->GetSelectTab(), 2u);
        EXPECT_TRUE(tabs->GetTabItemWidgetByIndex(2)->IsSelected());
        EXPECT_FALSE(tabs->GetTabItemWidgetByIndex(0)->IsSelected()) << "one tab selected at a time";

        EXPECT_EQ(tabs->SelectTab(3u), 7) << "the listener's answer";
        EXPECT_EQ(shownPages(), (std::vector<bool>{false, false, true}));
        EXPECT_EQ(tabs->SelectTab(4u), 0) << "no such tab";

        tabs->ShowWindow(0, 0);
        EXPECT_EQ(shownPages(), (std::vector<bool>{false, false, false}));
        tabs->ShowWindow(1, 0);
        EXPECT_EQ(shownPages(), (std::vector<bool>{true, false, false})) << "shown again: the first tab";
        EXPECT_EQ(recorder.seen.back(), "tab.recent");

        tabs->GetLayout()->RemoveViewGroup(content, 1);
        EXPECT_EQ(tabs->SelectTab(1u), 0) << "without content nothing is selected";
        delete tabs;
    });
}

class ListRecorder final : public dvIListEventListener {
public:
    int OnListItemSelected(const dvListItem& item) override
    {
        selected.push_back(static_cast<int>(item.GetIndex()));
        return 1;
    }
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }
    std::vector<int> selected;
};

constexpr int kRows = 1000, kRowHeight = 29;  // and a separator of 1 under each

// A list window of the screen's size holding `rows` rows made by `make`, each with its
// separator.
dvListView* ThousandRowList(
    int rows, const std::function<dvWidget*()>& make = [] { return new dvWidget; })
{
    auto* list = new dvListView;
    tq_tagRECT rect{0, 0, 239, 319};
    EXPECT_EQ(list->Create(nullptr, &rect, 0), 1);
    auto* layout = new dvLayout;
    layout->SetMargin(0, 0, dvUnit::kUnset, dvUnit::kUnset);
    for (int i = 0; i < rows; ++i) {
        dvWidget* row = make();
        row->SetID(("row" + std::to_string(i)).c_str());
        row->SetMargin(0, i * (kRowHeight + 1), dvUnit::kUnset, dvUnit::kUnset);
        row->SetHeight(kRowHeight);
        row->SetFocusable(1);
        layout->AddWidget(row);
        auto* line = new dvWidget;
        line->SetMargin(0, i * (kRowHeight + 1) + kRowHeight, dvUnit::kUnset, dvUnit::kUnset);
        line->SetHeight(1);
        layout->AddWidget(line);
    }
    list->SetLayout(layout);
    list->RequestLayout(0);
    list->ShowWindow(1, 0);
    return list;
}

TEST_F(ViewGroups, AThousandRowListScrollsByFlickAndStaysClampedAfterARelayout)
{
    dvListView* list = nullptr;
    host.Advance(1000);
    host.Call([&] {
        list = ThousandRowList(kRows);
        EXPECT_EQ(list->GetItemNum(), static_cast<unsigned long>(kRows));
        int width = 0, height = 0;
        list->GetCanvasSize(&width, &height);
        EXPECT_EQ(height, kRows * (kRowHeight + 1));
        EXPECT_TRUE(list->IsScrollable());
        EXPECT_EQ(list->SendMessage(kMfFlickMessage, 0, static_cast<uint32_t>(-1000)), mfwin::kHandledDone);
    });
    host.Advance(100);
    host.Call([&] {
        EXPECT_GT(ViewportY(list), 0) << "an upward flick moves down the list";

        // The last row, then all but the first hundred rows go; the command re-lays the list
        // out and keeps the viewport inside the shorter canvas.
        list->SetViewPort(0, kRows * (kRowHeight + 1) - 320);
        for (dvWidget* w = list->GetItem(100); w != nullptr;) {
            dvWidget* next = w->GetNextWidget();
            list->GetLayout()->RemoveWidget(w, 1);
            w = next;
        }
        list->SendMessage(dvViewGroup::kCommandMessage, kDvCommandRelayout, 0);
        int width = 0, height = 0;
        list->GetCanvasSize(&width, &height);
        EXPECT_EQ(height, 100 * (kRowHeight + 1));
        EXPECT_EQ(ViewportY(list), height - 320);
        delete list;
    });
}

TEST_F(ViewGroups, ADraggedListShowsItsScrollBarWhereTheViewportIsUntilTheFlingEnds)
{
    dvListView* list = nullptr;
    host.Advance(1000);
    host.Call([&] {
        list = ThousandRowList(kRows);
        ASSERT_NE(list->GetScrollBarLayout(), nullptr);
        const dvWidget* thumb = list->GetScrollBarLayout()->FindWidgetById("vscroll");
        ASSERT_NE(thumb, nullptr);
        EXPECT_FALSE(thumb->IsVisible()) << "hidden until the list is touched";
        list->SendMessage(0x200A, 0, 10 | 100 << 16);  // a press
        EXPECT_EQ(list->SendMessage(kMfDragMessage, 0, mfGestureRecognizer::Pack(0, -3000)), mfwin::kHandled);
        EXPECT_EQ(ViewportY(list), 3000);
        EXPECT_TRUE(thumb->IsVisible());
        dvRect box;
        thumb->GetRect(box);
        // The thumb sits in the scrolled content, its share of the way down the client area.
        EXPECT_EQ(box.top, 3000 + 3000 * 320 / (kRows * (kRowHeight + 1)));
        EXPECT_EQ(box.Height(), static_cast<int>(dvScrollBar::kMinimumLength)) << "never shorter than that";
        EXPECT_EQ(list->SendMessage(kMfFlickMessage, 0, static_cast<uint32_t>(-1000)), mfwin::kHandledDone);
    });
    host.Advance(100);
    host.Call([&] {
        EXPECT_GT(ViewportY(list), 3000);
        EXPECT_FALSE(list->GetScrollBarLayout()->FindWidgetById("vscroll")->IsVisible()) << "the fling ended";
        delete list;
    });
}

// A row that writes down the pen steps reaching it and takes every long press.
class PenRow final : public dvWidget {
public:
    explicit PenRow(std::vector<std::string>* log) : log_(log) {}
    int OnTouchMove(const dvTouchEventInfo& i) override { return Note("move", dvWidget::OnTouchMove(i)); }
    int OnSingleTouch(const dvTouchEventInfo& i) override { return Note("tap", dvWidget::OnSingleTouch(i)); }
    int OnLongTouchDown(const dvTouchEventInfo&) override { return Note("long", 1); }

private:
    int Note(const char* what, int result)
    {
        log_->push_back(std::string(GetID()) + " " + what);
        return result;
    }
    std::vector<std::string>* log_;
};

// The pen as the platform hands it to the list's window: a finger put on (10, y), moved
// `dy` down, and lifted there, held `hold` milliseconds before it moves.
TEST_F(ViewGroups, ThePensStepsReachTheRowsScrollTheListAndBecomeTapsAsTheWindowsEventsAsk)
{
    struct Case {
        const char* what;
        bool drag;          // the row starts a drag as the finger lands
        unsigned hold;      // milliseconds before the move
        int dy;             // the move
        int viewportAfter;  // where the list stands after the move
        std::vector<std::string> seen;
    };
    const std::vector<Case> cases = {
        {"a move drags the list, the release makes no tap", false, 0, -5, 5, {"row3 move"}},
        {"a finger that neither moves nor holds taps", false, 0, 0, 0, {"row3 tap"}},
        {"a held finger's moves reach neither the row nor the list, nor does it tap",
         false,
         mfGestureRecognizer::kLongPressTime + 100,
         -5,
         0,
         {"row3 long"}},
        {"a drag takes the move from the list and its release is no tap", true, 0, -5, 0, {}},
        {"a drag released where it began is no tap either", true, 0, 0, 0, {}},
    };
    constexpr int kY = 100;
    for (const Case& row : cases) {
        std::vector<std::string> log;
        dvListView* list = nullptr;
        const dvWidget* thumb = nullptr;
        host.Advance(1000);
        host.Call([&] {
            list = ThousandRowList(100, [&log] { return new PenRow(&log); });
            thumb = list->GetScrollBarLayout()->FindWidgetById("vscroll");
            EXPECT_EQ(list->SendMessage(0x200A, 0, mfGestureRecognizer::Pack(10, kY)), mfwin::kHandled);
            if (row.drag) {
                list->GetItem(3)->StartDrag(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 10, kY));
            }
        });
        if (row.hold != 0) {
            host.Advance(row.hold);
        }
        host.Call([&] {
            if (row.dy != 0) {
                EXPECT_EQ(list->SendMessage(0x2016, 0, mfGestureRecognizer::Pack(10, kY + row.dy)), mfwin::kHandled)
                    << row.what;
                EXPECT_TRUE(thumb->IsVisible()) << row.what << ": a move shows the bar";
                EXPECT_EQ(ViewportY(list), row.viewportAfter) << row.what;
            }
            list->SendMessage(0x200B, 0, mfGestureRecognizer::Pack(10, kY + row.dy));
            EXPECT_FALSE(thumb->IsVisible()) << row.what << ": the release hides it";
        });
        host.Advance(100);
        host.Call([&] {
            EXPECT_EQ(log, row.seen) << row.what;
            EXPECT_EQ(list->GetLayout()->GetDragWidget(), nullptr) << row.what;
            delete list;
        });
    }
}

TEST_F(ViewGroups, RemovedAndMovedRowsKeepTheItemsNumberedInOrder)
{
    host.Call([] {
        dvListView* list = ThousandRowList(5);
        ListRecorder recorder;
        list->SetListEventListener(&recorder);
        list->RemoveItem(1);
        EXPECT_EQ(list->GetItemNum(), 4u);
        EXPECT_EQ(list->GetLayout()->GetWidgetCount(), 8) << "the row left with its separator";
        EXPECT_STREQ(list->GetItem(1)->GetID(), "row2");
        list->RemoveItem(9);
        EXPECT_EQ(list->GetItemNum(), 4u) << "no such item";
        list->MoveItem(0, 3);  // row0 after row4, with its separator
        std::vector<std::string> order;
        for (unsigned long n = 0; n < list->GetItemNum(); ++n) {
            order.push_back(list->GetItem(n)->GetID());
            EXPECT_EQ(list->GetItem(n)->GetNextWidget() == nullptr || !list->GetItem(n)->GetNextWidget()->IsFocusable(),
                      true);
        }
        EXPECT_EQ(order, (std::vector<std::string>{"row2", "row3", "row4", "row0"}));
        list->MoveItem(3, 0);
        EXPECT_STREQ(list->GetItem(0)->GetID(), "row0");
        list->OnWidgetClicked(*list->GetItem(2));
        EXPECT_EQ(recorder.selected, std::vector<int>{2}) << "a click reports the item's place now";

        // Without rows the list paints its empty-list text.
        list->RemoveAllItem();
        EXPECT_EQ(list->GetItemNum(), 0u);
        std::vector<std::string> drawn;
        mf_text_seam::SetTrace([&](const uint16_t* text, int length, const tq_tagRECT&) {
            std::vector<uint16_t> copy(text, text + length);
            copy.push_back(0);
            drawn.push_back(pack_listing::Utf8(copy.data()));
        });
        list->OnPaint(nullptr);
        mf_text_seam::SetTrace(nullptr);
        EXPECT_EQ(drawn, std::vector<std::string>{"No files"});
        delete list;
    });
}

// Each row and separator of `list` stands right under the one before it, from the top, in
// the list's order; a tap on each shown row reports that row's place.
void ExpectRowsWhereTheirOrderPutsThem(dvListView* list, ListRecorder& recorder, const std::vector<std::string>& order)
{
    int y = 0;
    for (dvWidget* w = list->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        dvRect box;
        w->GetRect(box);
        EXPECT_EQ(box.top, y) << w->GetID();
        y = box.bottom + 1;
    }
    std::vector<std::string> shown;
    for (unsigned long n = 0; n < list->GetItemNum(); ++n) {
        const dvWidget* row = list->GetItem(n);
        shown.push_back(row->GetID());
        dvRect box;
        row->GetRect(box);
        const uint32_t at = 10 | static_cast<uint32_t>((box.top + box.bottom) / 2) << 16;
        recorder.selected.clear();
        list->SendMessage(0x200A, 0, at);
        list->SendMessage(0x200B, 0, at);
        EXPECT_EQ(recorder.selected, std::vector<int>{static_cast<int>(n)}) << "a tap on " << row->GetID();
    }
    EXPECT_EQ(shown, order);
}

// Only the rows in view are painted, but a window painted into an image (a screen's
// picture for an effect) stands unscrolled at its canvas's size meanwhile: the rows far
// below the window are drawn into the image all the same.
TEST_F(ViewGroups, AnImageOfAListDownToARowFarBelowTheWindowHasTheRowInIt)
{
    constexpr int kImageRows = 40;
    host.Call([] {
        dvListView* list = ThousandRowList(kImageRows, [] {
            auto* row = new dvWidget;
            row->SetBGColor(kDvStateNormal, 0x00FF00);
            return row;
        });
        dvRect last;
        list->GetItem(kImageRows - 1)->GetRect(last);
        tq_tagRECT client{};
        list->GetClientRect(&client);
        ASSERT_GT(last.top, 3 * client.bottom);
        tqSmartPTR image;
        ASSERT_TRUE(mf_Common_CreateImageFromArea(list->GetHandle(), {0, 0, last.right, last.bottom}, image));
        eveIFrameBuffer* screen = eveClassFactory::Instance()->GetFrameBuffer();
        auto* pixels = static_cast<uint16_t*>(screen->GetBuffer());
        tq_tagPOINT at{0, 0};
        list->GetHandle()->GetPltPos(&at);
        uint16_t& middle = pixels[(at.y + kRowHeight / 2) * (screen->GetBytePerLine() / 2) + at.x + 5];
        middle = 0x1234;
        {
            // The image's last row drawn at the window's top.
            mfDC dc(list);
            dc.DrawImage(static_cast<palCImage*>(image.Get()), tq_tagPOINT{0, -last.top},
                         tq_tagSIZE{last.right + 1, last.bottom + 1});
        }
        EXPECT_EQ(middle, 0x07E0) << "the row's green (RGB565) in the image";
        delete list;
    });
}

// A dragged row's picture holds that row with its text, wherever the row stands in its
// list, as the screen shows it.
TEST_F(ViewGroups, AnImageOfARowBelowTheFirstHoldsThatRowAndItsText)
{
    host.Call([] {
        int made = 0;
        dvListView* list = ThousandRowList(6, [&made] {
            auto* row = new dvTextWidget;
            row->SetBGColor(kDvStateNormal, made++ == 3 ? 0xFF0000 : 0x00FF00);  // 0xBBGGRR
            row->SetTextColor(kDvStateNormal, 0x0000FF);
            row->SetTextSize(12);
            static const uint16_t kText[] = {'W', 'W', 0};
            row->SetText(kText);
            return row;
        });
        dvWidget* dragged = list->GetItem(3);
        dvRect box;
        dragged->GetRect(box);
        ASSERT_GT(box.top, 0);
        dragged->StartDrag(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 5, box.top + 5));
        palCImage* image = dragged->GetParentLayout()->GetDragImage();
        ASSERT_NE(image, nullptr);
        image->ISetOpacity(255);
        eveIFrameBuffer* screen = eveClassFactory::Instance()->GetFrameBuffer();
        auto* pixels = static_cast<uint16_t*>(screen->GetBuffer());
        const int stride = screen->GetBytePerLine() / 2;
        tq_tagPOINT at{0, 0};
        list->GetHandle()->GetPltPos(&at);
        for (int y = 0; y < kRowHeight; ++y) {
            for (int x = 0; x < 200; ++x) {
                pixels[(at.y + y) * stride + at.x + x] = 0x1234;
            }
        }
        {
            mfDC dc(list);
            tq_tagSIZE size{};
            image->GetSize(&size);
            dc.DrawImage(image, tq_tagPOINT{0, 0}, size);
        }
        int blue = 0, text = 0;
        for (int y = 0; y < kRowHeight; ++y) {
            for (int x = 0; x < 200; ++x) {
                const uint16_t p = pixels[(at.y + y) * stride + at.x + x];
                blue += p == 0x001F ? 1 : 0;
                text += p != 0x001F && p != 0x1234 ? 1 : 0;
            }
        }
        EXPECT_GT(blue, kRowHeight * 150) << "the fourth row's blue (RGB565)";
        EXPECT_GT(text, 20) << "its text's red and its edges";
        dragged->GetParentLayout()->OnTouchUp(dvTouchEventInfo(dvTouchEventInfo::kTouchUp, 5, box.top + 5), nullptr);
        delete list;
    });
}

TEST_F(ViewGroups, ListRowsStandWhereTheirOrderPutsThemAfterEveryChange)
{
    struct Change {
        const char* what;
        std::function<void(dvListView*)> make;
        std::vector<std::string> order;
    };
    const Change changes[] = {
        {"the first removed", [](dvListView* l) { l->RemoveItem(0); }, {"row1", "row2", "row3", "row4"}},
        {"a middle one removed", [](dvListView* l) { l->RemoveItem(1); }, {"row1", "row3", "row4"}},
        {"the first moved last", [](dvListView* l) { l->MoveItem(0, 2); }, {"row3", "row4", "row1"}},
        {"the last moved first", [](dvListView* l) { l->MoveItem(2, 0); }, {"row1", "row3", "row4"}},
        {"two swapped", [](dvListView* l) { l->SwapItem(0, 2); }, {"row4", "row3", "row1"}},
        {"a row of the pack added",
         [](dvListView* l) { l->AddItem(new dvListItem, "demo_recent_rows"); },
         {"row4", "row3", "row1", "demo.recent.row"}},
        {"the added one moved first",
         [](dvListView* l) { l->MoveItem(3, 0); },
         {"demo.recent.row", "row4", "row3", "row1"}},
        {"the last removed", [](dvListView* l) { l->RemoveItem(3); }, {"demo.recent.row", "row4", "row3"}},
    };
    host.Call([&] {
        dvListView* list = ThousandRowList(5);
        ListRecorder recorder;
        list->SetListEventListener(&recorder);
        for (const Change& change : changes) {
            SCOPED_TRACE(change.what);
            change.make(list);
            ExpectRowsWhereTheirOrderPutsThem(list, recorder, change.order);
        }
        delete list;
    });
}

TEST_F(ViewGroups, ADraggedWidgetLeavesAnEvenSizedHalfOpaqueImageThatFollowsTheFinger)
{
    host.Call([] {
        auto* group = Open(nullptr, {0, 0, 199, 199}, "drag");
        auto* widget = new dvWidget;
        widget->SetMargin(20, 30, dvres::kUnset, dvres::kUnset);
        widget->SetWidth(39);
        widget->SetHeight(21);
        widget->SetBGColor(kDvStateNormal, 0x0000FF);
        group->AddWidget(widget);
        dvRect area;
        group->GetClientRect(&area);
        group->GetLayout()->UpdateLayout(area);
        widget->UpdateLayout(area);
        dvLayout* layout = group->GetLayout();

        widget->StartDrag(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 25, 35));
        EXPECT_EQ(layout->GetDragWidget(), widget);
        palCImage* image = layout->GetDragImage();
        ASSERT_NE(image, nullptr);
        tq_tagSIZE size{};
        image->GetSize(&size);
        EXPECT_EQ(std::vector<int>({size.cx, size.cy}), std::vector<int>({40, 22})) << "sides rounded up to even";
        // Drawn 10 pixels right of and below the widget's place, then where the finger goes.
        EXPECT_EQ(std::vector<int>({layout->GetDragImagePos().x, layout->GetDragImagePos().y}),
                  std::vector<int>({30, 40}));
        layout->OnTouchMove(dvTouchEventInfo(dvTouchEventInfo::kTouchMove, 125, 85), nullptr);
        EXPECT_EQ(std::vector<int>({layout->GetDragImagePos().x, layout->GetDragImagePos().y}),
                  std::vector<int>({130, 90}));
        layout->OnTouchUp(dvTouchEventInfo(dvTouchEventInfo::kTouchUp, 125, 85), nullptr);
        EXPECT_EQ(layout->GetDragWidget(), nullptr);
        EXPECT_EQ(layout->GetDragImage(), nullptr) << "the image goes with the drag";

        // A widget's layout in no window has nothing to copy.
        dvLayout loose;
        auto* inner = new dvWidget;
        loose.AddWidget(inner);
        inner->StartDrag(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 1, 1));
        EXPECT_EQ(loose.GetDragWidget(), inner);
        EXPECT_EQ(loose.GetDragImage(), nullptr);
        delete group;
    });
}

}  // namespace
