#include <memory>
#include <string>
#include <vector>

#include "kwd/base/collection/array_list.h"
#include "kwd/ui/clipboard.h"
#include "kwd/ui/controls/animation.h"
#include "kwd/ui/controls/check_button.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/list.h"
#include "kwd/ui/controls/text_box.h"
#include "kwd/ui/controls/popup.h"
#include "kwd/ui/controls/progress.h"
#include "ui_fixture.h"

using namespace Kwd::Ui;
using namespace Kwd::Ui::Controls;
using Kwd::E_SUCCESS;
using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;

namespace {

struct Heard : IItemEventListener,
               IActionEventListener,
               IAnimationEventListener,
               IClipboardPopupEventListener,
               ISearchBarEventListener,
               IExpandableEditAreaEventListener {
    void OnActionPerformed(const Control&, int actionId) override
    {
        lines.push_back("action " + std::to_string(actionId));
    }
    void OnItemStateChanged(const Control&, int index, int itemId, ItemStatus status) override
    {
        lines.push_back("item " + std::to_string(index) + " " + std::to_string(itemId) + " " + std::to_string(status));
    }
    void OnAnimationStopped(const Control&) override { lines.push_back("stopped"); }
    void OnClipboardPopupClosed(const ClipboardItem* item) override
    {
        const auto* text = item ? dynamic_cast<const String*>(item->GetData()) : nullptr;
        lines.push_back(text ? "picked " + text->ToUtf8() : "picked nothing");
    }
    void OnSearchBarModeChanged(SearchBar&, SearchBarMode mode) override
    {
        lines.push_back("mode " + std::to_string(mode));
    }
    void OnExpandableEditAreaLineAdded(ExpandableEditArea&, int count) override
    {
        lines.push_back("lines " + std::to_string(count));
    }
    void OnExpandableEditAreaLineRemoved(ExpandableEditArea&, int count) override
    {
        lines.push_back("fewer " + std::to_string(count));
    }
    std::vector<std::string> lines;
};

class ControlsTest : public UiTest {
protected:
    ControlsTest()
    {
        host.Call([this] {
            form = new Form();
            form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
            frame->AddControl(*form);
        });
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        host.Call([&] { lines.swap(heard.lines); });
        return lines;
    }
    using Lines_ = std::vector<std::string>;
    Form* form = nullptr;
    Heard heard;
};

TEST_F(ControlsTest, AnimationShowsItsFramesOnTheClockAndStops)
{
    Animation* animation = nullptr;
    std::vector<std::unique_ptr<AnimationFrame>> frames;
    host.Call([&] {
        Kwd::Base::Collection::ArrayList list;
        list.Construct();
        for (int i = 0; i < 3; ++i) {
            Bitmap picture;
            picture.Construct(Dimension(10, 10), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
            frames.push_back(std::make_unique<AnimationFrame>());
            frames.back()->Construct(picture, 200);
            list.Add(*frames.back());
        }
        animation = new Animation();
        ASSERT_EQ(E_SUCCESS, animation->Construct(Rectangle(0, 0, 120, 120), list));
        animation->SetRepeatCount(2);
        animation->AddAnimationEventListener(heard);
        form->AddControl(*animation);
        animation->Play();
    });
    ASSERT_TRUE(host.Advance(450));
    host.Call([&] { EXPECT_EQ(2, animation->GetCurrentFrameIndex()); });
    ASSERT_TRUE(host.Advance(700));  // 1150 ms: into the second run
    host.Call([&] { EXPECT_EQ(ANIMATION_PLAYING, animation->GetStatus()); });
    EXPECT_EQ((Lines_{}), Lines());
    ASSERT_TRUE(host.Advance(50));  // 1200 ms: two runs of 600 ms
    EXPECT_EQ((Lines_{"stopped"}), Lines());
    host.Call([&] { EXPECT_EQ(ANIMATION_STOPPED, animation->GetStatus()); });
}

TEST_F(ControlsTest, ContextAndOptionMenusTellTheChoiceAndClose)
{
    ContextMenu* menu = nullptr;
    OptionMenu* options = nullptr;
    host.Call([&] {
        menu = new ContextMenu();
        menu->Construct(Point(100, 300), CONTEXT_MENU_STYLE_LIST);
        menu->AddItem(L"Copy", 11);
        menu->AddItem(L"Paste", 12);
        menu->AddActionEventListener(heard);
        menu->SetShowState(true);
    });
    ASSERT_TRUE(host.Tap(150, 300 + 72 + 30));  // the second item
    EXPECT_EQ((Lines_{"action 12"}), Lines());
    host.Call([&] {
        EXPECT_FALSE(menu->GetShowState());
        menu->SetShowState(true);
    });
    ASSERT_TRUE(host.Tap(10, 10));  // beside it: closes without a choice
    EXPECT_EQ((Lines_{}), Lines());
    host.Call([&] {
        EXPECT_FALSE(menu->GetShowState());
        delete menu;
        options = new OptionMenu();
        options->Construct();
        options->AddItem(L"Settings", 21);
        options->AddActionEventListener(heard);
        options->SetShowState(true);
    });
    ASSERT_TRUE(host.Tap(240, 780));
    EXPECT_EQ((Lines_{"action 21"}), Lines());
    host.Call([&] { delete options; });
}

TEST_F(ControlsTest, ClipboardKeepsTheLatestItemsAndItsPopupPicksOne)
{
    host.Call([&] {
        ClipboardItem text, other;
        ASSERT_EQ(E_SUCCESS, text.Construct(CLIPBOARD_DATA_TYPE_TEXT, String(L"first")));
        ASSERT_EQ(E_SUCCESS, other.Construct(CLIPBOARD_DATA_TYPE_TEXT, String(L"second")));
        EXPECT_EQ(Kwd::E_INVALID_ARG, ClipboardItem().Construct(CLIPBOARD_DATA_TYPE_IMAGE, String(L"no picture")));
        Clipboard::GetInstance()->CopyItem(text);
        Clipboard::GetInstance()->CopyItem(other);
        std::unique_ptr<ClipboardItem> latest(Clipboard::GetInstance()->RetrieveLatestItemN(CLIPBOARD_DATA_TYPE_TEXT));
        ASSERT_NE(nullptr, latest);
        EXPECT_EQ(String(L"second"), *static_cast<String*>(latest->GetData()));
        EXPECT_EQ(nullptr, Clipboard::GetInstance()->RetrieveLatestItemN(CLIPBOARD_DATA_TYPE_IMAGE));
        Clipboard::GetInstance()->ShowPopup(CLIPBOARD_DATA_TYPE_TEXT, heard);
    });
    // Items latest first, 72 pixels each, from y 200: "first" is the second.
    ASSERT_TRUE(host.Tap(100, 200 + 72 + 30));
    EXPECT_EQ((Lines_{"picked first"}), Lines());
    host.Call([&] { Clipboard::GetInstance()->ShowPopup(CLIPBOARD_DATA_TYPE_TEXT, heard); });
    ASSERT_TRUE(host.Key(KEY_BACK));
    EXPECT_EQ((Lines_{"picked nothing"}), Lines());
}

TEST_F(ControlsTest, SearchBarSwitchesModesWithTheKeypad)
{
    SearchBar* bar = nullptr;
    host.Call([&] {
        bar = new SearchBar();
        bar->Construct(Rectangle(0, 0, 480, 80));
        bar->SetGuideText(L"Search");
        bar->AddSearchBarEventListener(heard);
        form->AddControl(*bar);
    });
    ASSERT_TRUE(host.Tap(100, 150));
    EXPECT_EQ((Lines_{"mode 1"}), Lines());
    host.Call([&] { EXPECT_TRUE(bar->IsKeypadOpened()); });
    ASSERT_TRUE(host.Type("abc"));
    ASSERT_TRUE(host.Tap(440, 150));  // its cancel button
    EXPECT_EQ((Lines_{"mode 0"}), Lines());
    host.Call([&] {
        EXPECT_FALSE(bar->IsKeypadOpened());
        EXPECT_EQ(String(L"abc"), bar->GetText());
    });
}

TEST_F(ControlsTest, ExpandableEditAreaGrowsWithItsLines)
{
    ExpandableEditArea* area = nullptr;
    host.Call([&] {
        area = new ExpandableEditArea();
        area->Construct(Rectangle(0, 0, 300, 60), EXPANDABLE_EDIT_AREA_STYLE_NORMAL,
                        EXPANDABLE_EDIT_AREA_TITLE_STYLE_NONE, 3);
        area->AddExpandableEditAreaEventListener(heard);
        form->AddControl(*area);
    });
    ASSERT_TRUE(host.Tap(100, 140));
    ASSERT_TRUE(host.Type("one two three four five six seven eight nine ten eleven twelve thirteen"));
    std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("lines 3", lines.back());  // capped at three
    host.Call([&] {
        EXPECT_EQ(3, area->GetTextLineCount());
        EXPECT_GT(area->GetHeight(), 60);
        area->SetText(L"short");
        EXPECT_EQ(1, area->GetTextLineCount());
        EXPECT_EQ(60, area->GetHeight());
    });
    EXPECT_EQ((Lines_{"fewer 1"}), Lines());
}

TEST_F(ControlsTest, ListsOfTextsReportTheItemIdTapped)
{
    host.Call([&] {
        auto* list = new List();
        ASSERT_EQ(E_SUCCESS,
                  list->Construct(Rectangle(0, 0, 480, 614), LIST_STYLE_NORMAL, LIST_ITEM_SINGLE_TEXT, 100, 0, 480, 0));
        list->AddItemEventListener(heard);
        form->AddControl(*list);
        for (int i = 0; i < 3; ++i) {
            String text(("Quick text " + std::to_string(i)).c_str());
            list->AddItem(&text, nullptr, nullptr, nullptr, 40 + i);
        }
        list->RemoveItemAt(0);
    });
    ASSERT_TRUE(host.Tap(240, 110 + 150));  // the second row
    EXPECT_EQ((Lines_{"item 1 42 0"}), Lines());
}

TEST_F(ControlsTest, TextBoxWrapsAndScrollsWhatDoesNotFit)
{
    TextBox* box = nullptr;
    host.Call([&] {
        box = new TextBox();
        box->Construct(Rectangle(0, 0, 300, 120), TEXT_BOX_BORDER_NONE);
        std::string text;
        for (int i = 0; i < 40; ++i) {
            text += "word" + std::to_string(i) + " ";
        }
        box->SetText(String(text.c_str()));
        form->AddControl(*box);
        EXPECT_GT(box->GetLineCount(), 5);
    });
    ASSERT_TRUE(host.Drag(100, 220, 100, 120));
    ASSERT_TRUE(host.Snapshot(Scratch("textbox.png")));
}

}  // namespace

TEST_F(ControlsTest, CheckButtonTogglesItsMarkOnEachFinishedTap)
{
    CheckButton* check = nullptr;
    host.Call([&] {
        CheckButton refused;
        EXPECT_EQ(Kwd::E_INVALID_ARG, refused.Construct(Rectangle(0, 0, 100, 72), CHECK_BUTTON_STYLE_MARK,
                                                        BACKGROUND_STYLE_DEFAULT, true, L"with a title"));
        check = new CheckButton();
        ASSERT_EQ(E_SUCCESS, check->Construct(Rectangle(20, 200, 440, 72), CHECK_BUTTON_STYLE_MARK,
                                              BACKGROUND_STYLE_DEFAULT, false, L"Never show again"));
        check->SetActionId(1, 2);
        check->AddActionEventListener(heard);
        form->AddControl(*check);
        check->SetSelected(true);  // set by the program: no listener is told
        check->SetSelected(false);
    });
    EXPECT_EQ((Lines_{}), Lines());
    ASSERT_TRUE(host.Tap(100, 110 + 236));
    host.Call([&] { EXPECT_TRUE(check->IsSelected()); });
    ASSERT_TRUE(host.Tap(100, 110 + 236));
    host.Call([&] { EXPECT_FALSE(check->IsSelected()); });
    EXPECT_EQ((Lines_{"action 1", "action 2"}), Lines());
    // A finger that leaves the button before it lifts, or a disabled button, changes nothing.
    ASSERT_TRUE(host.Drag(100, 110 + 236, 100, 110 + 500));
    host.Call([&] {
        EXPECT_FALSE(check->IsSelected());
        check->SetEnabled(false);
    });
    ASSERT_TRUE(host.Tap(100, 110 + 236));
    host.Call([&] { EXPECT_FALSE(check->IsSelected()); });
    EXPECT_EQ((Lines_{}), Lines());
}

TEST_F(ControlsTest, AProgressBarHoldsItsValueWithinItsRange)
{
    host.Call([&] {
        Progress empty;
        EXPECT_EQ(empty.Construct(Rectangle(0, 0, 100, 20), 5, 5), Kwd::E_INVALID_ARG);
        auto* bar = new Progress();
        ASSERT_EQ(bar->Construct(Rectangle(12, 12, 200, 20), 0, 100), E_SUCCESS);
        form->AddControl(*bar);
        for (auto [set, held] : {std::pair{50, 50}, std::pair{255, 100}, std::pair{-3, 0}, std::pair{100, 100}}) {
            bar->SetValue(set);
            EXPECT_EQ(bar->GetValue(), held) << set;
        }
        int low = -1, high = -1;
        bar->GetRange(low, high);
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 100);
    });
    ASSERT_TRUE(host.Snapshot(Scratch("progress.png")));
}
