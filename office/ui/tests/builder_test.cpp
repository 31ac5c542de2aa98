// Widget trees built from the pack: the demo screen's widgets with their texts, pictures and
// frames; list rows stacked with separators; a tapped toggle painting its new state; a slide
// switch's knob; radio groups; scroll thumbs; frames on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pack_fixture.h"
#include "pack_listing.h"
#include "pal/palCFont.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "shell_graphics/ftFontManager.h"
#include "ui/dvButtonWidget.h"
#include "ui/dvImageWidget.h"
#include "ui/dvLayout.h"
#include "ui/dvResManager.h"
#include "ui/dvScrollBar.h"
#include "ui/dvSlideButton.h"
#include "ui/dvSingletonMgr.h"
#include "ui/dvTouchEventProcessor.h"
#include "ui/dvWidgetBuilder.h"
#include "ui/mfDC.h"
#include "ui_fixture.h"

namespace {

class Builders : public PackTest {
protected:
    void SetUp() override
    {
        PackTest::SetUp();
        host.Call([this] {
            root = new dvWidget;
            root->SetMargin(0, 0, dvUnit::kUnset, dvUnit::kUnset);
            root->SetWidth(240);
            root->SetHeight(320);
            root->UpdateLayout(dvRect(0, 0, 239, 319));
        });
    }
    void TearDown() override
    {
        host.Call([this] { delete root; });
        PackTest::TearDown();
    }

    dvWidget* root = nullptr;
};

std::vector<std::string> Tree(const dvLayout& layout)
{
    std::vector<std::string> ids;
    for (const dvWidget* w = layout.GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        ids.push_back(std::to_string(w->GetType()) + " " + w->GetID());
    }
    return ids;
}

TEST_F(Builders, TheDemoScreenBecomesItsWidgets)
{
    host.Call([this] {
        ASSERT_EQ(dvUIBuilder::BuildByID(root, "demo_view"), 1);
        dvLayout* layout = root->GetChildLayout();
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(Tree(*layout), (std::vector<std::string>{"263 demo.title_bar", "257 demo.title", "263 demo.icon",
                                                           "259 demo.rotation_lock", "261 demo.show_extensions",
                                                           "258 demo.ok", "264 demo.busy"}))
            << "view-group children wait for windows";
        auto* title = static_cast<dvTextWidget*>(layout->FindWidgetById("demo.title"));
        EXPECT_EQ(pack_listing::Utf8(title->GetText()), "Vantor Viewer");
        EXPECT_EQ(title->GetTextSize(), 16);
        dvRect rect;
        layout->FindWidgetById("demo.icon")->GetRect(rect);
        EXPECT_EQ(rect.left, 240 - 6 - 16) << "placed from its right margin";
        EXPECT_EQ(rect.top, 6);
        layout->FindWidgetById("demo.ok")->GetRect(rect);
        EXPECT_EQ(rect.bottom, 319 - 6);
        auto* busy = static_cast<dvAniImageWidget*>(layout->FindWidgetById("demo.busy"));
        EXPECT_EQ(busy->GetFrameCount(), 3) << "the chain busy_0 -> busy_1 -> busy_2";
        EXPECT_TRUE(busy->IsRunning());
        EXPECT_EQ(dvUIBuilder::BuildByID(root, "no_such_layout"), 0);
        EXPECT_EQ(dvUIBuilder::BuildByID(root, "demo_tabs"), 0) << "a tab view is no widget layout";
    });
}

TEST_F(Builders, ListRowsStackWithTheirSeparators)
{
    host.Call([] {
        dvViewGroupData* demo = dvResManager::instance()->GetLayoutDataByID("demo_view");
        auto* list = static_cast<dvViewGroupData*>(demo->FindWidgetDataById("demo.recent"));
        ASSERT_NE(list, nullptr);
        dvLayout* rows = dvUIBuilder::MakeLayout(dvRect(0, 0, 239, 319), list);
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(Tree(*rows), (std::vector<std::string>{"257 demo.recent.row", "263 listview.separator"}));
        dvRect row, line;
        rows->GetFirstWidget()->GetRect(row);
        rows->GetLastWidget()->GetRect(line);
        EXPECT_EQ(row.Height(), 24);
        EXPECT_EQ(line.top, row.bottom + 1);
        EXPECT_EQ(line.Height(), 1);
        EXPECT_EQ(rows->GetLastWidget()->GetBGColor(kDvStateNormal), 0x00C0C0C0u);
        EXPECT_TRUE(rows->GetFirstWidget()->IsFocusable());
        // More rows go after the ones there.
        dvListViewBuilder::BuildChild(rows, dvRect(0, 0, 239, 319), static_cast<dvListViewData*>(list));
        rows->GetLastWidget()->GetPrevWidget()->GetRect(row);
        dvRect area;
        rows->GetRect(area);
        EXPECT_EQ(area.top, 110) << "the list's own top margin";
        EXPECT_EQ(row.top, area.top + 25);
        delete rows;
    });
}

TEST_F(Builders, ATappedToggleShowsItsNewState)
{
    palCWindow* window = nullptr;
    host.Call([&] {
        window = Make("screen", {0, 0, 239, 319});
        ASSERT_EQ(dvUIBuilder::BuildByID(root, "demo_view"), 1);
    });
    // The toggle picture's middle: grey while off, green while on (RGB565 of the pictures).
    const auto shown = [&] {
        uint16_t pixel = 0;
        host.Call([&] {
            auto* toggle =
                static_cast<dvToggleButtonWidget*>(root->GetChildLayout()->FindWidgetById("demo.rotation_lock"));
            dvRect box;
            toggle->GetToggleRect(box);
            mfDC dc(window, nullptr);
            toggle->Paint(&dc);
            eveIFrameBuffer* screen = eveClassFactory::Instance()->GetFrameBuffer();
            const int x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
            pixel = static_cast<const uint16_t*>(screen->GetBuffer())[y * (screen->GetBytePerLine() / 2) + x];
        });
        return pixel;
    };
    const uint16_t off = shown();
    const auto tap = [&] {
        host.Call([&] {
            dvRect r;
            root->GetChildLayout()->FindWidgetById("demo.rotation_lock")->GetRect(r);
            dvTouchEventProcessor touch(root->GetChildLayout());
            touch.OnTouchDown(r.left + 2, r.top + 2);
            touch.OnTouchUp(r.left + 2, r.top + 2);
            touch.OnSingleTouch(r.left + 2, r.top + 2);
        });
    };
    const uint16_t grey = (160 >> 3) << 11 | (160 >> 2) << 5 | (160 >> 3);
    const uint16_t green = (40 >> 3) << 11 | (170 >> 2) << 5 | (60 >> 3);
    EXPECT_EQ(off, grey);
    tap();
    EXPECT_EQ(shown(), green);
    tap();
    EXPECT_EQ(shown(), grey);
}

TEST_F(Builders, ASlideSwitchMovesItsKnobToTheRightWhenOn)
{
    host.Call([&] {
        palCWindow* window = Make("screen", {0, 0, 239, 319});
        ASSERT_EQ(dvUIBuilder::BuildByID(root, "demo_view"), 1);
        dvSlideButton slide;
        EXPECT_EQ(slide.Create(root->GetChildLayout()->FindWidgetById("demo.ok"), "app_icon"), 0) << "a plain button";
        EXPECT_EQ(slide.Create(nullptr, "app_icon"), 0);
        auto* toggle = static_cast<dvToggleButtonWidget*>(root->GetChildLayout()->FindWidgetById("demo.rotation_lock"));
        ASSERT_EQ(slide.Create(toggle, "app_icon"), 1);
        EXPECT_EQ(slide.GetKnobWidth(), 16);
        EXPECT_EQ(slide.GetKnobHeight(), 16);
        dvRect box;
        toggle->GetToggleRect(box);
        const auto pixel = [&](int x) {
            mfDC dc(window, nullptr);
            toggle->Paint(&dc);
            eveIFrameBuffer* screen = eveClassFactory::Instance()->GetFrameBuffer();
            const int y = box.top + 7;
            return static_cast<const uint16_t*>(screen->GetBuffer())[y * (screen->GetBytePerLine() / 2) + x];
        };
        const auto rgb565 = [](int r, int g, int b) {
            return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        };
        const uint16_t knobEdge = rgb565(250, 200, 40), off = rgb565(160, 160, 160), on = rgb565(40, 170, 60);
        EXPECT_EQ(pixel(box.left + 1), knobEdge) << "off: the knob at the left";
        EXPECT_EQ(pixel(box.right - 1), off);
        slide.SetSelect(1);
        EXPECT_TRUE(toggle->IsSelected());
        EXPECT_EQ(pixel(box.left + 1), on);
        EXPECT_EQ(pixel(box.right - 1), knobEdge) << "on: the knob at the right";
    });
}

TEST_F(Builders, RadioButtonsUnselectOnlyTheirGroupInTheirLayout)
{
    host.Call([] {
        dvLayout layout, other;
        const auto radio = [](dvLayout& in, uint16_t group) {
            auto* r = new dvRadioButtonWidget;
            r->SetType(kDvRadioButtonWidget);
            r->SetRadioGroupID(group);
            in.AddWidget(r);
            return r;
        };
        dvRadioButtonWidget* a = radio(layout, 1);
        dvRadioButtonWidget* b = radio(layout, 2);
        dvRadioButtonWidget* elsewhere = radio(other, 1);
        a->OnClick();
        b->OnClick();
        elsewhere->OnClick();
        EXPECT_TRUE(a->IsSelected() && b->IsSelected() && elsewhere->IsSelected());
        dvRadioButtonWidget* c = radio(layout, 1);
        c->OnClick();
        EXPECT_FALSE(a->IsSelected());
        EXPECT_TRUE(b->IsSelected());
        EXPECT_TRUE(elsewhere->IsSelected()) << "another layout's group";
        c->OnClick();
        EXPECT_TRUE(c->IsSelected()) << "a click never unselects a radio button";
    });
}

TEST(ScrollThumb, LengthAndPlaceFollowTheSpan)
{
    struct Row {
        uint32_t range, value, offset;
        int length, position;
    } rows[] = {{1000, 250, 400, 62, 500}, {100000, 10, 0, 12, 0}, {300, 300, 0, 300, 0}};
    for (const Row& row : rows) {
        dvImageWidget thumb;
        dvScrollBar bar(dvScrollBar::kVertical, &thumb);
        bar.SetRange(0, row.range);
        bar.SetValue(0, row.value);
        bar.SetOffset(row.offset);
        thumb.UpdateLayout(dvRect(0, 0, 99, 99999));
        dvRect r;
        thumb.GetRect(r);
        EXPECT_EQ(r.Height(), row.length) << row.range;
        EXPECT_EQ(r.top, row.position) << row.range;
        bar.Show(1);
        EXPECT_EQ(thumb.IsVisible(), row.range > row.value) << "a span as large as the content hides it";
    }
}

TEST_F(Builders, AnAnimationStepsThroughItsFramesOnTheClock)
{
    dvAniImageWidget* busy = nullptr;
    host.Call([&] {
        ASSERT_EQ(dvUIBuilder::BuildByID(root, "demo_view"), 1);
        busy = static_cast<dvAniImageWidget*>(root->GetChildLayout()->FindWidgetById("demo.busy"));
        busy->SetFrame(0);
        busy->Start();  // restarting replaces the timer
    });
    std::vector<unsigned> frames;
    for (int tick = 0; tick < 4; ++tick) {
        // The shell's 10 ms tick runs a timer due at 150 ms on the tick after it.
        host.Advance(tick == 0 ? 165 : 150);
        host.Call([&] { frames.push_back(busy->GetFrame()); });
    }
    EXPECT_EQ(frames, (std::vector<unsigned>{1, 2, 0, 1}));
    host.Call([&] {
        EXPECT_EQ(busy->SetFrame(7), 0) << "past the last frame";
        busy->Stop();
        EXPECT_FALSE(busy->IsRunning());
    });
}

}  // namespace

namespace {

TEST_F(Builders, AnAnimationChainThatLoopsBackEnds)
{
    std::vector<uint8_t> bytes = ReadHostFile(OFFICE_UI_PACK);
    uint32_t busy0 = 0, busy2Record = 0;
    int drawables = 0;
    host.Call([&] {
        busy0 = dvResManager::instance()->FindDrawableDataByID("busy_0")->key;
        busy2Record = dvResManager::instance()->FindDrawableDataByID("busy_2")->recordOffset;
        drawables = dvResManager::instance()->Drawables().Count();
    });
    for (int i = 0; i < 4; ++i) {
        bytes[busy2Record + 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(busy0 >> (8 * i));
    }
    PutBytes("office.dat", bytes);
    host.Call([&] {
        ASSERT_EQ(dvResManager::instance()->Create(), 1);
        ASSERT_EQ(dvUIBuilder::BuildByID(root, "demo_view"), 1);
        auto* busy = static_cast<dvAniImageWidget*>(root->GetChildLayout()->FindWidgetById("demo.busy"));
        EXPECT_EQ(busy->GetFrameCount(), drawables);
    });
}

}  // namespace
