// Widgets and their layouts: the single-line cut and the wrap from character widths, taps on
// disabled widgets, state setters that call their hooks once, user data, the z-order of a
// layout (moves, swaps, hits on overlapping widgets) and height changes through complex
// widgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/dvLayout.h"
#include "ui/dvTextWidget.h"
#include "ui/dvWidget.h"

namespace {

std::vector<uint16_t> Units(const std::u16string& text) { return std::vector<uint16_t>(text.begin(), text.end()); }

TEST(TextCut, TheFirstCharacterPastTheBoxLessTheEllipsisIsCut)
{
    struct Row {
        const char* what;
        int count, width, box, ellipsis;
        bool overflows;
        int cut;
    } rows[] = {
        {"eleven of 10 in 100, \"...\" 12: 8 kept, 92 wide", 11, 10, 100, 12, true, 8},
        {"ten of 10 in 100 fit exactly", 10, 10, 100, 12, false, 8},
        {"a box narrower than the ellipsis keeps nothing", 3, 10, 10, 12, true, 0},
        {"nothing to cut", 0, 10, 100, 12, false, 0},
    };
    for (const Row& row : rows) {
        const std::vector<int> widths(static_cast<size_t>(row.count), row.width);
        int cut = -1, total = -1;
        EXPECT_EQ(dvTextWidget::CutCharacters(widths.data(), row.count, row.box, row.ellipsis, &cut, &total),
                  row.overflows)
            << row.what;
        EXPECT_EQ(cut, row.cut) << row.what;
        EXPECT_EQ(total, row.count * row.width) << row.what;
    }
}

struct WrapRow {
    const char* what;
    std::u16string text;
    int box;
    std::vector<std::u16string> lines;
};

TEST(TextWrap, LinesBreakAtWordsOrInsideAWordThatFillsTheLine)
{
    const WrapRow rows[] = {
        {"no white space: inside the word at the overflowing character",
         u"abcdefghij",
         35,
         {u"abc", u"def", u"ghi", u"j"}},
        {"a word that does not fit carries over", u"ab cd ef", 40, {u"ab ", u"cd ", u"ef"}},
        {"white space at the break starts the next line", u"ab cd ef", 50, {u"ab cd", u" ef"}},
        {"a word that began after the line's start carries over whole", u"abcd efgh", 40, {u"abcd", u" ", u"efgh"}},
        {"a line feed does not force a break", u"ab\ncd", 100, {u"ab\ncd"}},
        {"a character wider than the box takes a line of its own", u"a", 5, {u"a"}},
    };
    for (const WrapRow& row : rows) {
        const std::vector<uint16_t> text = Units(row.text);
        std::vector<tq_tagSIZE> sizes(text.size(), tq_tagSIZE{10, 12});
        std::vector<dvTextWidget::Line> lines;
        const int height =
            dvTextWidget::BreakLines(text.data(), sizes.data(), static_cast<int>(text.size()), row.box, &lines);
        std::vector<std::u16string> got;
        for (const auto& line : lines) {
            got.push_back(row.text.substr(line.start, line.count));
            EXPECT_EQ(line.height, 12u) << row.what;
        }
        EXPECT_EQ(got, row.lines) << row.what;
        EXPECT_EQ(height, 12 * static_cast<int>(row.lines.size())) << row.what;
    }
}

struct Clicks : dvIClickEventListener {
    int OnWidgetClicked(const dvWidget& widget) override
    {
        clicked.push_back(widget.GetID());
        return 1;
    }
    std::vector<std::string> clicked;
};

class CountingWidget : public dvWidget {
public:
    int OnSelect() override { return ++selects; }
    int OnFocus(unsigned char) override { return ++focuses; }
    int selects = 0, focuses = 0;
};

TEST(Widget, ADisabledWidgetSwallowsATapAndSettersCallTheirHooksOnce)
{
    Clicks clicks;
    CountingWidget widget;
    widget.SetID("ok");
    widget.SetOnClickListener(&clicks);
    const dvTouchEventInfo tap(dvTouchEventInfo::kSingleTouch, 3, 3);
    widget.SetEnable(0);
    EXPECT_EQ(widget.OnSingleTouch(tap), 1) << "consumed";
    EXPECT_TRUE(clicks.clicked.empty()) << "and no click told";
    EXPECT_EQ(widget.GetStatus(), kDvWidgetDisabled);
    widget.SetEnable(2);
    EXPECT_TRUE(widget.IsEnabled()) << "any nonzero enables";
    EXPECT_EQ(widget.OnSingleTouch(tap), 1);
    EXPECT_EQ(clicks.clicked, std::vector<std::string>{"ok"});
    widget.SetPerformAction(0);
    EXPECT_EQ(widget.OnSingleTouch(tap), 1);
    EXPECT_EQ(clicks.clicked.size(), 1u) << "no action after a touch that turned it off";
    widget.OnTouchDown(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 3, 3));
    EXPECT_EQ(widget.OnSingleTouch(tap), 1);
    EXPECT_EQ(clicks.clicked.size(), 2u) << "a press turns it on again";

    widget.SetSelect(1);
    widget.SetSelect(1);
    EXPECT_EQ(widget.selects, 1);
    widget.SetSelect(0);
    widget.SetSelect(1);
    EXPECT_EQ(widget.selects, 2);
    widget.SetFocus(1);
    widget.SetFocus(1);
    EXPECT_EQ(widget.focuses, 1);
    EXPECT_EQ(widget.GetStatus(), kDvWidgetFocused);
    EXPECT_EQ(widget.OnTouchIn(), 1) << "not focusable: not taken";
    widget.SetFocusable(1);
    EXPECT_EQ(widget.OnTouchOut(), 0);
    EXPECT_FALSE(widget.IsFocused());
}

struct CountedData : dvUserData {
    explicit CountedData(int* deleted) : deleted(deleted) {}
    ~CountedData() override { ++*deleted; }
    int* deleted;
};

TEST(Widget, UserDataIsOwnedAndReplaced)
{
    int deleted = 0;
    auto* widget = new dvWidget;
    auto* first = new CountedData(&deleted);
    widget->SetUserData(first);
    EXPECT_EQ(first->GetWidget(), widget);
    widget->SetUserData(first);
    EXPECT_EQ(deleted, 0) << "the same record stays";
    widget->SetUserData(new CountedData(&deleted));
    EXPECT_EQ(deleted, 1);
    widget->SetUserData(nullptr);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(widget->GetUserData(), nullptr);
    widget->SetUserData(new CountedData(&deleted));
    delete widget;
    EXPECT_EQ(deleted, 3);
}

// "a b c" of a layout's widgets, first to last (the z-order: later on top).
std::string Order(const dvLayout& layout)
{
    std::string order;
    for (const dvWidget* w = layout.GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        order += (order.empty() ? "" : " ") + std::string(w->GetID());
        if (w->GetNextWidget() != nullptr) {
            EXPECT_EQ(w->GetNextWidget()->GetPrevWidget(), w) << "links both ways";
        }
    }
    EXPECT_EQ(layout.GetLastWidget() == nullptr, order.empty());
    return order;
}

dvWidget* Box(const char* id, dvRect parent, long left, long top, unsigned width, unsigned height)
{
    auto* widget = new dvWidget;
    widget->SetID(id);
    widget->SetMargin(left, top, dvUnit::kUnset, dvUnit::kUnset);
    widget->SetWidth(width);
    widget->SetHeight(height);
    widget->UpdateLayout(parent);
    return widget;
}

TEST(Layout, MovesAndSwapsKeepTheOrderAndHitsFindTheTopmost)
{
    const dvRect area(0, 0, 99, 99);
    dvLayout layout;
    dvWidget* a = Box("a", area, 0, 0, 50, 50);
    dvWidget* b = Box("b", area, 25, 25, 50, 50);
    dvWidget* c = Box("c", area, 60, 60, 10, 10);
    layout.AddWidget(a);
    layout.AddWidget(b);
    layout.AddWidget(c);
    EXPECT_EQ(Order(layout), "a b c");
    struct Row {
        const char* what;
        dvWidget* moved;
        dvWidget* anchor;
        unsigned char before;
        const char* order;
    } moves[] = {
        {"c before a", c, a, 1, "c a b"},
        {"c after b", c, b, 0, "a b c"},
        {"a after c", a, c, 0, "b c a"},
        {"a before b", a, b, 1, "a b c"},
        {"onto itself: nothing", a, a, 1, "a b c"},
    };
    for (const Row& row : moves) {
        layout.MoveWidget(row.moved, row.anchor, row.before);
        EXPECT_EQ(Order(layout), row.order) << row.what;
    }
    layout.SwapWidget(a, c);
    EXPECT_EQ(Order(layout), "c b a");
    layout.SwapWidget(b, a);
    EXPECT_EQ(Order(layout), "c a b") << "neighbours";
    layout.SwapWidget(a, nullptr);
    EXPECT_EQ(Order(layout), "c a b");

    // Overlapping widgets: the one added (or moved) last is hit.
    EXPECT_STREQ(layout.FindWidgetByPos(30, 30)->GetID(), "b");
    layout.MoveWidget(a, b, 0);
    EXPECT_STREQ(layout.FindWidgetByPos(30, 30)->GetID(), "a");
    EXPECT_STREQ(layout.FindWidgetByPos(49, 49)->GetID(), "a") << "borders included";
    EXPECT_STREQ(layout.FindWidgetByPos(50, 50)->GetID(), "b");
    a->SetVisible(0);
    EXPECT_STREQ(layout.FindWidgetByPos(30, 30)->GetID(), "b") << "an invisible widget is not hit";
    EXPECT_EQ(layout.FindWidgetByPos(90, 10), nullptr);

    // A widget added to another layout leaves this one; a deleted one unlinks itself.
    dvLayout other;
    other.AddWidget(b, 1);
    EXPECT_EQ(Order(layout), "c a");
    EXPECT_EQ(Order(other), "b");
    layout.AddWidget(a, 1);
    EXPECT_EQ(Order(layout), "a c") << "re-adding moves, never links twice";
    delete c;
    EXPECT_EQ(Order(layout), "a");
    layout.RemoveWidget(b, 1);
    EXPECT_EQ(Order(other), "b") << "not this layout's";
}

TEST(Layout, AHeightChangeGrowsTheLayoutAndItsComplexWidget)
{
    dvLayout outer;
    auto* row = new dvWidget;
    row->SetHeight(30);
    outer.AddWidget(row);
    auto* inside = new dvLayout;
    inside->SetHeight(30);
    row->SetChildLayout(inside);
    auto* label = new dvTextWidget;
    inside->AddWidget(label);
    EXPECT_TRUE(label->IsComplexWidget());
    label->NotifyEvent(dvWidget::kHeightChanged, 7, 0);
    EXPECT_EQ(inside->GetHeight(), 37);
    EXPECT_EQ(row->GetHeight(), 37);
    EXPECT_EQ(row->FindWidgetById(nullptr), nullptr);
}

TEST(TextWidget, WithoutADrawingContextTheCutWaitsAndNoMarqueeStarts)
{
    dvTextWidget label;
    const std::u16string text = u"A long text";
    label.SetText(Units(text + u'\0').data());
    EXPECT_TRUE(label.IsLineUpdatePending()) << "retried once the widget is attached";
    EXPECT_EQ(label.GetDisplayText(), nullptr);
    label.SetFocus(1);
    EXPECT_FALSE(label.IsMarquee()) << "nothing was cut";
    std::vector<uint16_t> back(text.size() + 1, 0xffff);
    label.GetText(back.data());
    EXPECT_EQ(std::u16string(back.begin(), back.end() - 1), text);
    label.SetText(nullptr);
    EXPECT_EQ(label.GetText(), nullptr);
}

}  // namespace
