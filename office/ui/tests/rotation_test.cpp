// The turn of the screen: forms and popups laid out as the new orientation's records say,
// children matched by id and kind, lists stacked again, focus dropped; and the layout painter's
// order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms_fixture.h"
#include "ui/dvLayout.h"
#include "ui/dvLayoutPainter.h"
#include "ui/dvButtonWidget.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvListView.h"
#include "ui/dvTabView.h"
#include "ui/dvUIPivotProc.h"
#include "ui/dvWidgetBuilder.h"
#include "ui/mfDC.h"

namespace {

using namespace forms_fixture;

class Rotation : public FormsTest {};

// Every widget of `group` whose id the fresh build has sits where the fresh build puts it.
void ExpectLaidOutAs(dvViewGroup* turned, dvViewGroup* fresh, int& compared)
{
    for (dvWidget* w = fresh->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        dvWidget* same = turned->FindWidgetById(w->GetID());
        ASSERT_NE(same, nullptr) << w->GetID();
        dvRect want, got;
        w->GetRect(want);
        same->GetRect(got);
        EXPECT_EQ(std::vector<int>({got.left, got.top, got.right, got.bottom}),
                  std::vector<int>({want.left, want.top, want.right, want.bottom}))
            << w->GetID();
        ++compared;
    }
}

TEST_F(Rotation, ATurnLaysTheFormsOutAsTheNewOrientationsRecordsAndFocusIsDropped)
{
    host.Call([this] {
        NamedForm* form = OpenForm("form", "demo_view");
        NamedPopup* popup = OpenPopup("popup");
        dvViewGroup* screen = form->GetView();
        dvRect listBefore;
        screen->FindViewGroupById("demo.recent")->GetRect(listBefore);
        auto* ok = screen->FindWidgetById("demo.ok");
        ok->SetFocus(1);
        Taken();

        for (bool landscape : {true, false}) {
            SCOPED_TRACE(landscape ? "landscape" : "portrait");
            Landscape(landscape);
            manager->Pivot();
            EXPECT_EQ(Taken(), (Log{"turned form", "turned popup"}));
            auto* fresh = new dvViewGroup;
            ASSERT_EQ(dvUIBuilder::BuildByID(form, fresh, "demo_view"), 1);
            int compared = 0;
            ExpectLaidOutAs(screen, fresh, compared);
            EXPECT_GE(compared, 5);
            dvRect client, box;
            form->GetClientRect(&client);
            EXPECT_EQ(client.right, landscape ? 319 : 239) << "the form fills the turned screen";
            screen->FindViewGroupById("demo.recent")->GetRect(box);
            EXPECT_EQ(box.top, listBefore.top) << "the list the landscape body lacks keeps its place";
            delete fresh;
            auto* freshPopup = new dvViewGroup;
            ASSERT_EQ(dvUIBuilder::BuildByID(nullptr, freshPopup, "ok_cancel_popup"), 1);
            dvRect want, got;
            freshPopup->GetRect(want);
            popup->GetRect(got);
            EXPECT_EQ(got.right - got.left, want.right - want.left) << "the popup takes the new view's size";
            EXPECT_EQ(got.top, want.top);
            compared = 0;
            ExpectLaidOutAs(popup->GetView(), freshPopup, compared);
            delete freshPopup;
        }
        EXPECT_FALSE(ok->IsFocused()) << "a press under way does not fire after the turn";
        delete popup;
        delete form;
    });
}

TEST_F(Rotation, AChildOfAnotherKindAndALayoutOfKindOneAreLeftAsTheyAre)
{
    host.Call([this] {
        NamedForm* form = OpenForm("form", "demo_view");
        dvViewGroup* screen = form->GetView();
        dvResManager* resources = dvResManager::instance();
        dvRect screenBox;
        screen->GetRect(screenBox);
        EXPECT_EQ(dvUIPivotProc::PivotLayout(screen->GetLayout(), screenBox, resources->GetLayoutDataByID("demo_view"),
                                             nullptr),
                  1);
        dvViewGroupData group(kDvViewGroup);
        EXPECT_EQ(dvUIPivotProc::PivotLayout(screen->GetLayout(), screenBox, &group, nullptr), 0) << "kind 1";
        EXPECT_EQ(dvUIPivotProc::Pivot(static_cast<dvViewGroup*>(nullptr)), 0);
        EXPECT_EQ(dvUIPivotProc::PivotByOffset(nullptr, 0), 0);

        // A record of another kind leaves the widget alone; one without pictures keeps them.
        dvWidget* title = screen->FindWidgetById("demo.title");
        dvRect before, after;
        title->GetRect(before);
        auto* wrongKind = new dvImageWidgetData;
        wrongKind->id = "demo.title";
        wrongKind->widget.marginTop = 200;
        auto* record = new dvFixedLayoutData;
        record->AppendChild(wrongKind);
        dvFixedLayoutPivotProc::PivotChild(screen->GetLayout(), screenBox, record, screen);
        title->GetRect(after);
        EXPECT_EQ(after.top, before.top);
        delete record;

        // A press in an edit field survives the turn; one on any other widget does not.
        for (uint16_t kind : {kDvEditTextWidget, kDvImageWidget}) {
            dvWidget field;
            field.SetType(kind);
            field.SetFocus(1);
            dvEditTextWidgetData edit;
            dvImageWidgetData image;
            dvWidgetData* turned = kind == kDvEditTextWidget ? static_cast<dvWidgetData*>(&edit) : &image;
            EXPECT_EQ(dvWidgetPivotProc::Pivot(&field, screenBox, turned), 1);
            EXPECT_EQ(field.IsFocused(), kind == kDvEditTextWidget) << kind;
        }
        EXPECT_EQ(dvWidgetPivotProc::Pivot(title, screenBox, nullptr), 0);

        // A turned edit field takes the landscape line count and keeps what was typed in it.
        dvEditTextWidget field;
        field.SetType(kDvEditTextWidget);
        field.SetMaxLine(1);
        field.SetMaxLength(3);
        field.SetEditText(reinterpret_cast<const uint16_t*>(u"abc"));
        field.SetFocus(1);
        dvEditTextWidgetData landscape;
        landscape.part.maxLines = 4;
        landscape.part.maxLength = 9;
        landscape.text.textSize = 20;
        EXPECT_EQ(dvWidgetPivotProc::Pivot(&field, screenBox, &landscape), 1);
        EXPECT_EQ(field.GetMaxLine(), 4u);
        EXPECT_EQ(field.GetMaxLength(), 3u) << "only the line count turns";
        EXPECT_EQ(field.GetTextSize(), 20) << "its text part turns as a text's";
        EXPECT_EQ(field.GetEditTextLen(), 3);
        EXPECT_TRUE(field.IsFocused());
        field.SetFocus(0);

        delete form;
    });
}

TEST_F(Rotation, ATurnedListKeepsItsRowsStackedFromTheTopInTheirOrder)
{
    host.Call([this] {
        NamedForm* form = OpenForm("form", "demo_view");
        auto* list = dynamic_cast<dvListView*>(form->GetView()->FindViewGroupById("demo.recent"));
        ASSERT_NE(list, nullptr);
        for (int k = 0; k < 3; ++k) {
            list->AddItem(new dvListItem, "demo_recent_rows");
        }
        dvLayout* rows = list->GetLayout();
        // The first row and its separator moved to the end: the stack has a hole at the top.
        dvWidget* first = rows->GetFirstWidget();
        dvWidget* line = first->GetNextWidget();
        rows->MoveWidget(first, rows->GetLastWidget(), 0);
        rows->MoveWidget(line, first, 0);
        dvRect box;
        rows->GetRect(box);
        auto* record = static_cast<dvViewGroupData*>(
            dvResManager::instance()->GetLayoutDataByID("demo_view")->FindWidgetDataById("demo.recent"));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(dvListViewPivotProc::PivotChild(rows, box, nullptr, list), 0);
        ASSERT_EQ(dvListViewPivotProc::PivotChild(rows, box, record, list), 1);
        int y = box.top;
        std::vector<int> heights;
        for (dvWidget* w = rows->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
            dvRect r;
            w->GetRect(r);
            EXPECT_EQ(r.top, y) << w->GetID();
            heights.push_back(r.bottom - r.top + 1);
            y = r.bottom + 1;
        }
        EXPECT_EQ(heights, (std::vector<int>{24, 1, 24, 1, 24, 1, 24, 1})) << "rows and separators alternate";
        delete form;
    });
}

// A layout and widgets that write when they are painted, and the clip each widget met.
class PaintLog final : public dvIPaintEventListener {
public:
    int OnWidgetPaint(const dvWidget& widget, mfDC*) override
    {
        seen.push_back(std::string(widget.GetID()));
        return 1;
    }
    std::vector<std::string> seen;
};

class NotedLayout final : public dvLayout {
public:
    NotedLayout(const char* id, PaintLog& log) : log_(log) { SetID(id); }
    int OnPaint(mfDC*) override
    {
        log_.seen.push_back(std::string(GetID()) + " under");
        return 1;
    }
    int OnPaintLast(mfDC*) override
    {
        log_.seen.push_back(std::string(GetID()) + " over");
        return 1;
    }

private:
    PaintLog& log_;
};

dvWidget* NotedWidget(const char* id, PaintLog& log, dvLayout* child = nullptr)
{
    auto* widget = new dvWidget;
    widget->SetID(id);
    widget->SetOnPaintListener(&log);
    if (child != nullptr) {
        widget->SetChildLayout(child);
    }
    return widget;
}

TEST_F(Rotation, ThePainterPaintsUnderWidgetsTheirVisibleChildrenThenOver)
{
    host.Call([] {
        PaintLog log;
        auto* window = new dvViewGroup;
        tq_tagRECT area{0, 0, 99, 99};
        ASSERT_EQ(window->Create(nullptr, &area, 0), 1);
        auto* root = new NotedLayout("root", log);
        root->AddWidget(NotedWidget("a", log, new NotedLayout("a.inner", log)));
        dvWidget* hidden = NotedWidget("b", log, new NotedLayout("b.inner", log));
        hidden->SetVisible(0);
        root->AddWidget(hidden);
        root->AddWidget(NotedWidget("c", log));
        root->GetFirstWidget()->GetChildLayout()->AddWidget(NotedWidget("a.1", log));
        {
            mfDC dc(window);
            dvLayoutPainter painter;
            painter.Paint();
            painter.SetLayout(root);
            painter.Paint();
            EXPECT_TRUE(log.seen.empty()) << "no drawing context, nothing painted";
            painter.SetDC(&dc);
            painter.Paint();
        }
        EXPECT_EQ(log.seen, (std::vector<std::string>{"root under", "a", "a.inner under", "a.1", "a.inner over", "c",
                                                      "root over"}))
            << "a hidden widget paints nothing, and its child layout neither";
        delete root;
        delete window;
    });
}

// A group of `parent` over its client area with an empty layout of that id and kind.
dvViewGroup* OpenChild(dvViewGroup* parent, dvViewGroup* group, const char* id, uint16_t type = kDvFixedLayout)
{
    tq_tagRECT area{};
    parent->GetClientRect(&area);
    EXPECT_EQ(group->Create(parent, &area, 0), 1);
    auto* layout = new dvLayout;
    layout->SetID(id);
    layout->SetType(type);
    group->SetLayout(layout);
    group->SetParentLayout(parent);
    parent->GetLayout()->AddViewGroup(group);
    return group;
}

// The group's window in its parent.
std::vector<int> Box(dvViewGroup* group)
{
    dvRect r;
    group->GetRect(r);
    return {r.left, r.top, r.right, r.bottom};
}

TEST_F(Rotation, ATabViewsStripSeparatorAndContentTurnAsTheTabBuilderStacksThem)
{
    host.Call([] {
        auto* tabs = new dvTabView;
        tq_tagRECT screen{0, 0, 239, 319};
        ASSERT_EQ(tabs->Create(nullptr, &screen, 0), 1);
        auto* own = new dvLayout;
        own->SetID("tabs");
        own->SetType(kDvTabView);
        tabs->SetLayout(own);
        dvViewGroup* strip = OpenChild(tabs, new dvViewGroup, dvTabView::kIndexId);
        dvViewGroup* line = OpenChild(tabs, new dvViewGroup, "tabview.separator");
        dvViewGroup* content = OpenChild(tabs, new dvViewGroup, dvTabView::kContentId);
        auto* item = new dvTabItemWidget;
        item->SetID("tab.first");
        item->SetType(kDvTabItemWidget);
        item->SetMargin(50, 5, dvres::kUnset, dvres::kUnset);
        strip->AddWidget(item);
        auto* page = new dvViewGroup;
        ASSERT_EQ(dvUIBuilder::BuildByID(content, page, "ok_cancel_view"), 1);
        content->GetLayout()->AddViewGroup(page);

        dvTabViewData record;
        record.part.stripHeight = 30;
        // The separator's first picture (the title bar's start, 20 high) gives its height.
        record.part.separatorDrawable = dvResManager::instance()->FindDrawableDataByID("title_bar")->key;
        record.group.height = 200;
        auto* itemRecord = new dvTabItemWidgetData;
        itemRecord->id = "tab.first";
        itemRecord->widget.marginLeft = itemRecord->widget.marginTop = 0;
        itemRecord->widget.width = 120;
        itemRecord->widget.height = 30;
        record.AppendChild(itemRecord);

        ASSERT_EQ(dvTabViewPivotProc::PivotChild(tabs->GetLayout(), &record, tabs), 1);
        EXPECT_EQ(Box(strip), (std::vector<int>{0, 0, 239, 29}));
        EXPECT_EQ(Box(line), (std::vector<int>{0, 30, 239, 49}));
        EXPECT_EQ(Box(content), (std::vector<int>{0, 50, 239, 199})) << "below the strip and the line, to the height";
        dvRect at;
        item->GetRect(at);
        EXPECT_EQ(std::vector<int>({at.left, at.top, at.right, at.bottom}), (std::vector<int>{0, 0, 119, 29}))
            << "the tab items turn with the strip";
        EXPECT_NE(page->FindWidgetById("ok"), nullptr) << "the page turned by its own layout id, still there";
        EXPECT_EQ(line->FindWidgetById("separator"), nullptr) << "the temporary record adds no widget";

        dvFixedLayoutData fixed;
        EXPECT_EQ(dvTabViewPivotProc::PivotChild(tabs->GetLayout(), &fixed, tabs), 0) << "not a tab record";
        EXPECT_EQ(dvTabViewPivotProc::PivotChild(tabs->GetLayout(), &record, nullptr), 0) << "no tab view";
        delete tabs;
    });
}

}  // namespace
