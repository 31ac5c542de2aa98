// Touches delivered through a layout: down into complex widgets, focus following the finger
// and cleared before the tap, taps consumed by disabled widgets, capture and drags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/dvLayout.h"
#include "ui/dvTouchEventProcessor.h"
#include "ui/dvWidget.h"

namespace {

// A widget that writes down what reaches it into a shared log.
class Logged : public dvWidget {
public:
    Logged(const char* id, std::vector<std::string>* log) : log_(log) { SetID(id); }
    int OnTouchDown(const dvTouchEventInfo& i) override { return Note("down", dvWidget::OnTouchDown(i)); }
    int OnTouchMove(const dvTouchEventInfo& i) override { return Note("move", dvWidget::OnTouchMove(i)); }
    int OnTouchUp(const dvTouchEventInfo& i) override { return Note("up", dvWidget::OnTouchUp(i)); }
    int OnSingleTouch(const dvTouchEventInfo& i) override { return Note("tap", dvWidget::OnSingleTouch(i)); }
    int OnLongTouchDown(const dvTouchEventInfo&) override { return Note("long", longAnswer); }
    int OnMultiTouchUp(const dvTouchEventInfo& i) override { return Note("two-up", dvWidget::OnMultiTouchUp(i)); }
    int OnFocus(unsigned char f) override { return Note(f != 0 ? "focus" : "blur", 1); }
    int longAnswer = 0;

private:
    int Note(const char* what, int result)
    {
        log_->push_back(std::string(GetID()) + " " + what);
        return result;
    }
    std::vector<std::string>* log_;
};

class Touches : public ::testing::Test {
protected:
    // A 100 by 100 layout: "plain" at (0..39, 0..39), focusable; "row" at (0..99, 50..79)
    // holding "inner" (focusable, 10..29) and "label" (not focusable, 40..60).
    void SetUp() override
    {
        const dvRect area(0, 0, 99, 99);
        root.SetWidth(100);
        root.SetHeight(100);
        root.UpdateLayout(area);
        plain = Add(&root, "plain", area, 0, 0, 40, 40, true);
        row = Add(&root, "row", area, 0, 50, 100, 30, false);
        auto* inside = new dvLayout;
        row->SetChildLayout(inside);
        dvRect rowRect;
        row->GetRect(rowRect);
        inner = Add(inside, "inner", rowRect, 10, 0, 20, 30, true);
        label = Add(inside, "label", rowRect, 40, 0, 21, 30, false);
    }

    Logged* Add(dvLayout* layout, const char* id, const dvRect& parent, long left, long top, unsigned w, unsigned h,
                bool focusable)
    {
        auto* widget = new Logged(id, &log);
        widget->SetMargin(left, top, dvUnit::kUnset, dvUnit::kUnset);
        widget->SetWidth(w);
        widget->SetHeight(h);
        widget->SetFocusable(focusable ? 1 : 0);
        widget->UpdateLayout(parent);
        layout->AddWidget(widget);
        return widget;
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
    dvLayout root;
    Logged *plain = nullptr, *row = nullptr, *inner = nullptr, *label = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(Touches, APressGoesDownToTheFocusableWidgetInsideAComplexOne)
{
    dvTouchEventProcessor touch(&root);
    EXPECT_EQ(touch.OnTouchDown(15, 60), 0);
    EXPECT_EQ(Take(), (Log{"inner focus", "inner down"}));
    EXPECT_EQ(row->GetChildLayout()->GetFocusedWidget(), nullptr) << "the root layout keeps the focus";
    EXPECT_EQ(root.GetFocusedWidget(), inner);
    // Sliding onto another widget shifts the highlight; the release clears it before the tap.
    EXPECT_EQ(touch.OnTouchMove(5, 5), 0);
    EXPECT_EQ(Take(), (Log{"inner blur", "plain focus", "plain move"}));
    EXPECT_EQ(touch.OnTouchUp(5, 5), 0);
    EXPECT_EQ(Take(), (Log{"plain blur", "plain up"}));
    EXPECT_EQ(root.GetFocusedWidget(), nullptr);
    EXPECT_EQ(root.GetLastTouchWidget(), plain);
    // A press on the row outside its focusable part stays on the row and goes on inside it.
    touch.OnTouchDown(50, 60);
    EXPECT_EQ(Take(), (Log{"row down", "label down"}));
}

TEST_F(Touches, ADisabledWidgetConsumesTheTapAndALongPressCanBeConsumed)
{
    dvTouchEventProcessor touch(&root);
    EXPECT_EQ(touch.OnSingleTouch(5, 5), 0) << "no listener: not consumed";
    plain->SetEnable(0);
    Take();
    EXPECT_EQ(touch.OnSingleTouch(5, 5), 1);
    EXPECT_EQ(Take(), (Log{"plain tap"}));
    EXPECT_EQ(touch.OnSingleTouch(95, 5), 0) << "nothing there";
    EXPECT_EQ(touch.OnLongTouchDown(15, 60), 0);
    EXPECT_EQ(Take(), (Log{"inner long"}));
    inner->longAnswer = 1;
    EXPECT_EQ(touch.OnLongTouchDown(15, 60), 1);
}

TEST_F(Touches, ACapturingWidgetGetsMovesAndTheReleaseAnywhere)
{
    dvTouchEventProcessor touch(&root);
    plain->CaptureTouchEvent(1);
    touch.OnTouchMove(90, 90);
    touch.OnTouchUp(95, 95);
    EXPECT_EQ(Take(), (Log{"plain focus", "plain move", "plain blur", "plain up"}));
}

TEST_F(Touches, DuringADragTheLayoutTakesMovesAndTheReleaseEndsIt)
{
    struct Drops : dvIDragEventListener {
        int OnDrag(const dvWidget&, const dvTouchEventInfo&) override { return 1; }
        int OnDrop(const dvWidget& dragged, const dvWidget* target, const dvTouchEventInfo&) override
        {
            drops.push_back(std::string(dragged.GetID()) + " on " + (target != nullptr ? target->GetID() : "nothing"));
            return 1;
        }
        std::vector<std::string> drops;
    } drops;
    plain->SetOnDragListener(&drops);
    plain->StartDrag(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 5, 5));
    ASSERT_EQ(root.GetDragWidget(), plain);
    dvTouchEventProcessor touch(&root);
    EXPECT_EQ(touch.OnTouchMove(50, 60), 1) << "consumed: the window does not scroll";
    EXPECT_EQ(touch.OnTouchUp(50, 60), 1);
    EXPECT_EQ(drops.drops, std::vector<std::string>{"plain on row"}) << "the widget under the finger, not descended";
    EXPECT_EQ(root.GetDragWidget(), nullptr);
    EXPECT_FALSE(plain->IsDraging());
}

TEST_F(Touches, TwoFingersReleasedOnTwoWidgetsClearTheFocus)
{
    dvTouchEventProcessor touch(&root);
    touch.OnTouchDown(5, 5);
    ASSERT_EQ(root.GetFocusedWidget(), plain);
    Take();
    EXPECT_EQ(touch.OnMultiTouchUp(5, 5, 15, 60), 0);
    EXPECT_EQ(Take(), (Log{"plain blur", "plain two-up"}));
    EXPECT_EQ(root.GetFocusedWidget(), nullptr);
    touch.OnTouchDown(5, 5);
    Take();
    touch.OnMultiTouchUp(5, 5, 6, 6);
    EXPECT_EQ(Take(), (Log{"plain two-up"})) << "both on one widget: the focus stays";
}

}  // namespace
