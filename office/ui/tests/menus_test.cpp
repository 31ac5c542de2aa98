// Toasts, context menus, the main menu and arrows: a toast shows for its duration and a new
// one replaces it at once; a layout the pack lacks opens nothing and registers nothing; a
// context menu is placed by its margins against the screen, reports its item and closes, and a
// turn closes it; the main menu hangs under its form's "menu" button and switches its reflow
// item's text; an arrow on a side keeps clear of the popup's corners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.h"
#include "ui/dvImageWidget.h"
#include "ui/dvMenu.h"
#include "ui/dvMsgBox.h"
#include "ui/dvTextWidget.h"
#include "ui/dvToast.h"

namespace {

using namespace input_fixture;

class Picks final : public dvIMenuEventListener {
public:
    int OnMenuClicked(const dvWidget& item) override
    {
        picked.emplace_back(item.GetID());
        return 1;
    }
    std::vector<std::string> picked;
};

// A form that opens the test menu as its main menu.
class MenuForm final : public dvForm {
public:
    const char* OnOpenMenu() override { return menu; }
    int OnBeforeShowMenu(dvMainMenuContext*) override { return ++beforeShow; }
    const char* menu = "test_menu";
    int beforeShow = 0;
};

class Menus : public InputTest {
protected:
    static std::vector<int> RectOf(dvViewGroup* group)
    {
        dvRect rect;
        group->GetRect(rect);
        return Rect(rect);
    }
};

TEST_F(Menus, AToastShowsForItsDurationAndANewOneReplacesItAtOnce)
{
    dvToast* second = nullptr;
    host.Call([&] {
        const std::u16string text = u"UNSUPPORT";
        dvToast* first = dvToast::open(reinterpret_cast<const uint16_t*>(text.c_str()), 1, 1000);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(dvToast::Current(), first);
        EXPECT_EQ(manager->GetActivePopup(), nullptr) << "a toast never takes the focus";
        auto* shown = dynamic_cast<dvTextWidget*>(first->GetView()->FindWidgetById("text"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(shown->GetText())), text);
        const int popups = manager->GetPopupCount();
        const std::vector<int> wrapped = RectOf(first);
        second = dvToast::open(reinterpret_cast<const uint16_t*>(text.c_str()), 0, 1000);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(wrapped, RectOf(second)) << "a wrapped text's toast lies where the layout puts any";
        EXPECT_EQ(manager->GetPopupCount(), popups) << "the first went at once: one toast at a time";
        EXPECT_EQ(dvToast::Current(), second);
    });
    host.Advance(980);
    host.Call([&] { EXPECT_EQ(dvToast::Current(), second) << "still shown before its time"; });
    host.Advance(60);
    host.Call([&] {
        EXPECT_EQ(dvToast::Current(), nullptr) << "closed once its time was up";
        EXPECT_EQ(manager->GetPopupCount(), 0);
    });
}

TEST_F(Menus, ALayoutThePackLacksOpensNothingAndRegistersNothing)
{
    host.Call([&] {
        const std::u16string text = u"x";
        EXPECT_EQ(dvToast::open("no_such_layout", reinterpret_cast<const uint16_t*>(text.c_str()), 0, 1000), nullptr);
        EXPECT_EQ(dvToast::Current(), nullptr);
        EXPECT_EQ(dvMsgBox::open(frame, "no_such_layout", 0), nullptr);
        Picks picks;
        EXPECT_EQ(dvContextMenu::open(frame, "no_such_layout", &picks, 10, 10, 0xffff, 0xffff, 1), nullptr);
        EXPECT_EQ(dvContextMenu::open(frame, &picks, 10, 10, 0xffff, 0xffff, 1), nullptr)
            << "no layout from the parent either";
        EXPECT_EQ(manager->GetPopupCount(), 0);
        EXPECT_EQ(manager->GetActiveContextMenu(), nullptr);
    });
}

TEST_F(Menus, AContextMenuIsPlacedByItsMarginsReportsItsItemAndCloses)
{
    Picks picks;
    dvContextMenu* menu = nullptr;
    host.Call([&] {
        menu = dvContextMenu::open(frame, "test_menu", &picks, 30, 50, 0xffff, 0xffff, 1);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(RectOf(menu), (std::vector<int>{30, 50, 229, 169})) << "its top-left at (30, 50)";
        EXPECT_EQ(manager->GetActiveContextMenu(), menu);
        delete menu;
        EXPECT_EQ(manager->GetActiveContextMenu(), nullptr);

        menu = dvContextMenu::open(frame, "test_menu", &picks, 0xffff, 0xffff, 10, 20, 1);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(RectOf(menu), (std::vector<int>{479 - 10 - 199, 799 - 20 - 119, 479 - 10, 799 - 20}))
            << "10 from the right, 20 from the bottom";
        dvWidget* item = menu->GetView()->FindViewGroupById("content")->FindWidgetById("reflow");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(menu->OnWidgetClicked(*item), 0);
        EXPECT_EQ(picks.picked, (std::vector<std::string>{"reflow"}));
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(manager->GetActiveContextMenu(), nullptr) << "a choice closes the menu";
        menu = dvContextMenu::open(frame, "test_menu", &picks, 0xffff, 0xffff, 0xffff, 0xffff, 1);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(RectOf(menu), (std::vector<int>{100, 100, 299, 219})) << "unplaced, as laid out";
        manager->Pivot();
    });
    host.Advance(20);
    host.Call([&] { EXPECT_EQ(manager->GetActiveContextMenu(), nullptr) << "a turn closes it"; });
}

TEST_F(Menus, TheMainMenuHangsUnderTheMenuButtonAndSwitchesItsReflowItem)
{
    host.Call([&] {
        auto* form = new MenuForm;
        ASSERT_EQ(form->Create(nullptr, "test_edit_form"), 1);
        form->ShowWindow(1, 0);
        dvWidget* button = form->GetTitleBar()->FindWidgetById("menu");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(form->OnWidgetClicked(*button), 1);
        auto* menu = dynamic_cast<dvMainMenuContext*>(manager->GetActiveContextMenu());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(form->beforeShow, 1);
        EXPECT_EQ(menu->GetParentWindow(), frame) << "a context menu of the main frame";
        dvImageWidget* arrow = menu->GetArrow();
        ASSERT_NE(arrow, nullptr);
        dvRect at;
        arrow->GetRect(at);
        // The button's middle is at 400 + 60 / 2 = 430; the menu's left at 100; the arrow 20 wide.
        EXPECT_EQ(at.left, 430 - 100 - 10);
        EXPECT_EQ(at.top, 0);
        EXPECT_EQ(menu->GetView()->GetFirstWidget(), arrow) << "painted first, under the items";

        auto* item =
            dynamic_cast<dvTextWidget*>(menu->GetView()->FindViewGroupById("content")->FindWidgetById("reflow"));
        ASSERT_NE(item, nullptr);
        const auto text = [&] { return std::u16string(reinterpret_cast<const char16_t*>(item->GetText())); };
        EXPECT_EQ(menu->SetCheck(const_cast<char*>("reflow"), 1), 1);
        EXPECT_EQ(text(), u"Reflow text off");
        EXPECT_EQ(menu->SetCheck(const_cast<char*>("reflow"), 0), 1);
        EXPECT_EQ(text(), u"Reflow text on");
        EXPECT_EQ(menu->SetCheck(const_cast<char*>("open"), 0), 0) << "not in the group \"content\"";

        form->menu = nullptr;
        delete menu;
        EXPECT_EQ(dvMainMenuContext::open(form), nullptr) << "no menu layout: nothing shown";
        EXPECT_EQ(manager->GetActiveContextMenu(), nullptr);
        auto* bare = new MenuForm;
        ASSERT_EQ(bare->Create(nullptr, "ok_cancel_view"), 1);
        EXPECT_EQ(dvMainMenuContext::open(bare), nullptr) << "no anchor: nothing shown";
        EXPECT_EQ(manager->GetPopupCount(), 0);
    });
}

TEST_F(Menus, AnArrowOnASideKeepsClearOfThePopupsCorners)
{
    host.Call([&] {
        auto* popup = new dvPopupWindow;
        ASSERT_EQ(popup->Create(nullptr, "test_menu", 0, 0), 1);
        dvRect box;
        popup->GetRect(box);
        const auto arrowAt = [&](dvPopupWindow::E_ARROW_TYPE type, int x, int y) {
            popup->SetArrow(type, x, y, dvMainMenuContext::kArrowDrawable);
            dvRect at;
            popup->GetArrow()->GetRect(at);
            return std::vector<int>{at.left, at.top};
        };
        // The arrow picture is 20 wide and 10 tall; the popup 200 by 120 at (100, 100).
        EXPECT_EQ(arrowAt(dvPopupWindow::kArrowLeft, box.left, box.top + 5), (std::vector<int>{0, 20}))
            << "5 below the top: clear of the corner by its width";
        EXPECT_EQ(arrowAt(dvPopupWindow::kArrowRight, box.left + 150, box.top + 60), (std::vector<int>{130, 55}));
        EXPECT_EQ(arrowAt(dvPopupWindow::kArrowRight, box.left + 150, box.top + 110), (std::vector<int>{130, 85}))
            << "near the bottom: up by its width";
        EXPECT_EQ(arrowAt(dvPopupWindow::kArrowBottom, box.left + 50, 0), (std::vector<int>{40, 110}));
        int arrows = 0;
        for (dvWidget* w = popup->GetView()->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
            arrows += w == popup->GetArrow() ? 1 : 0;
        }
        EXPECT_EQ(arrows, 1) << "each arrow replaces the one before";
        dvImageWidget* kept = popup->GetArrow();
        popup->SetArrow(dvPopupWindow::kArrowTop, 0, 0, "no_such_drawable");
        EXPECT_EQ(popup->GetArrow(), kept) << "without the picture nothing changes";
        delete popup;
    });
}

}  // namespace
