// Forms, popups and context menus in the window manager: which is active after each opening
// and removal, what the forms are told, everything closed by CloseAll, deferred closes run by
// the main frame, and panels that join and leave their parent.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "forms_fixture.h"
#include "ui/dvMainFrame.h"
#include "ui/dvViewUnit.h"

namespace {

using namespace forms_fixture;

class WindowManager : public FormsTest {
protected:
    // The deletions that deleting `group` logs, in order.
    template <class Group>
    Log DeletedBy(Group* group)
    {
        Taken();
        delete group;
        Log deleted;
        for (const std::string& line : Taken()) {
            if (line.rfind("deleted ", 0) == 0) {
                deleted.push_back(line);
            }
        }
        return deleted;
    }
};

// A popup over `parent`'s window (the screen's without one), dimming behind it.
NamedPopup* PopupOver(const char* name, dvViewGroup* parent)
{
    auto* popup = new NamedPopup(name);
    EXPECT_EQ(popup->Create(parent, "ok_cancel_popup", 1, 1), 1) << name;
    return popup;
}

TEST_F(WindowManager, TheLastFormOpenedIsActiveAndRemovalsFallBackToTheLastLeft)
{
    host.Call([this] {
        manager->CloseAllForm();
        EXPECT_EQ(manager->GetActiveForm(), nullptr) << "closing no forms does nothing";
        NamedForm* a = OpenForm("a");
        NamedForm* b = OpenForm("b");
        NamedForm* c = OpenForm("c");
        EXPECT_EQ(Taken(), (Log{"a front", "a back", "b front", "b back", "c front"}));
        EXPECT_EQ(manager->GetActiveForm(), c);
        delete b;
        EXPECT_EQ(manager->GetActiveForm(), c) << "a form below the top leaves the active one";
        delete c;
        EXPECT_EQ(manager->GetActiveForm(), a);
        EXPECT_EQ(Taken(), (Log{"deleted b", "deleted c"})) << "the new active form is told nothing";
        manager->RemoveForm(c);
        EXPECT_EQ(manager->GetFormCount(), 1) << "a form not in the list changes nothing";
        manager->CloseAllForm();
        EXPECT_EQ(Taken(), (Log{"deleted a"}));
        EXPECT_EQ(manager->GetActiveForm(), nullptr);
    });
}

TEST_F(WindowManager, OnlyFocusablePopupsBecomeActiveAndTheFormComesBackWhenNoneIs)
{
    host.Call([this] {
        NamedForm* form = OpenForm("form");
        NamedPopup* a = OpenPopup("a");
        NamedPopup* toast = OpenPopup("toast", false);
        EXPECT_EQ(manager->GetActivePopup(), a) << "a popup that takes no focus is not active";
        NamedPopup* b = OpenPopup("b");
        EXPECT_EQ(manager->GetActivePopup(), b);
        Taken();
        delete a;
        EXPECT_EQ(manager->GetActivePopup(), b) << "taking out one that is not active";
        delete b;
        EXPECT_EQ(manager->GetActivePopup(), nullptr) << "only the one without focus is left";
        EXPECT_EQ(Taken(), (Log{"deleted a", "form front", "deleted b"}));
        EXPECT_EQ(manager->GetPopupCount(), 1);
        delete toast;
        delete form;
    });
}

TEST_F(WindowManager, ContextMenusStackAndTheFormComesBackAfterTheLast)
{
    host.Call([this] {
        NamedForm* form = OpenForm("form");
        auto* first = new NamedPopup("first");
        auto* second = new NamedPopup("second");
        first->SetUserManagePopup(1);
        second->SetUserManagePopup(1);
        ASSERT_EQ(first->Create(nullptr, "ok_cancel_popup", 0, 0), 1);
        ASSERT_EQ(second->Create(nullptr, "ok_cancel_popup", 0, 0), 1);
        EXPECT_EQ(manager->GetPopupCount(), 0) << "user-managed popups stay out of the list";
        manager->AddContextMenu(first);
        manager->AddContextMenu(second);
        EXPECT_EQ(manager->GetActiveContextMenu(), second);
        Taken();
        manager->RemoveContextMenu(second);
        EXPECT_EQ(manager->GetActiveContextMenu(), first);
        manager->RemoveContextMenu(first);
        EXPECT_EQ(manager->GetActiveContextMenu(), nullptr);
        EXPECT_EQ(Taken(), (Log{"form front"}));
        delete first;
        delete second;
        delete form;
    });
}

TEST_F(WindowManager, CloseAllDeletesEveryPopupThenEveryFormAndTheirWindowsGo)
{
    host.Call([this] {
        NamedForm* form = OpenForm("form", "demo_view");
        ASSERT_NE(form->GetView(), nullptr);
        NamedPopup* a = OpenPopup("a", true, 1);
        NamedPopup* b = OpenPopup("b", false, 1);
        ASSERT_NE(a->GetVoidWindow(), nullptr) << "the void window from its layout";
        EXPECT_EQ(manager->IsValidViewGroup(a), 1);
        EXPECT_EQ(manager->IsValidViewGroup(a->GetVoidWindow()), 1);
        Taken();
        manager->CloseAll();
        EXPECT_EQ(Taken(), (Log{"deleted a", "deleted b", "deleted form"}));
        EXPECT_EQ(manager->GetActivePopup(), nullptr);
        EXPECT_EQ(manager->GetActiveForm(), nullptr);
        EXPECT_EQ(manager->GetPopupCount() + manager->GetFormCount(), 0);
        for (dvViewGroup* gone :
             {static_cast<dvViewGroup*>(a), static_cast<dvViewGroup*>(b), static_cast<dvViewGroup*>(form)}) {
            EXPECT_EQ(manager->IsValidViewGroup(gone), 0);
        }
        EXPECT_EQ(manager->IsValidViewGroup(nullptr), 0);
    });
}

TEST_F(WindowManager, DeletingAFormClosesThePopupsOpenedOverItAndNoOthers)
{
    host.Call([this] {
        NamedForm* other = OpenForm("other", "demo_view");
        NamedForm* form = OpenForm("form", "demo_view");
        ASSERT_NE(form->GetView(), nullptr);
        NamedPopup* free = PopupOver("free", nullptr);
        NamedPopup* others = PopupOver("other's", other);
        NamedPopup* inView = PopupOver("in form's view", form->GetView());
        NamedPopup* own = PopupOver("form's", form);
        // Its parents walked through a popup already deleted, were it not closed with it.
        NamedPopup* nested = PopupOver("over form's", own);
        ASSERT_EQ(manager->GetActivePopup(), nested);
        EXPECT_EQ(DeletedBy(form),
                  (Log{"deleted in form's view", "deleted over form's", "deleted form's", "deleted form"}))
            << "its popups close before its window goes";
        EXPECT_EQ(manager->GetPopupCount(), 2);
        EXPECT_EQ(manager->GetActivePopup(), others) << "the last popup left, not one with a dead window";
        EXPECT_EQ(manager->GetActiveForm(), other);
        for (dvViewGroup* gone :
             {static_cast<dvViewGroup*>(inView), static_cast<dvViewGroup*>(own), static_cast<dvViewGroup*>(nested)}) {
            EXPECT_EQ(manager->IsValidViewGroup(gone), 0);
        }
        for (dvViewGroup* kept : {static_cast<dvViewGroup*>(free), static_cast<dvViewGroup*>(others)}) {
            EXPECT_EQ(manager->IsValidViewGroup(kept), 1);
        }
        delete others;
        delete free;
        delete other;
        EXPECT_EQ(manager->GetPopupCount() + manager->GetFormCount(), 0);
    });
}

// Context menus as their owners open them: user-managed popups listed as menus.
TEST_F(WindowManager, DeletingAGroupClosesTheMenusAndPopupsOverItWhateverItLiesIn)
{
    host.Call([this] {
        NamedForm* other = OpenForm("other", "demo_view");
        NamedForm* form = OpenForm("form", "demo_view");
        ASSERT_NE(form->GetView(), nullptr);
        auto* panel = new dvViewUnit;
        ASSERT_EQ(panel->Create(form->GetView(), "ok_cancel_view", 0, 0), 1);
        const auto menuOver = [this](const char* name, dvViewGroup* parent) {
            auto* menu = new NamedPopup(name);
            menu->SetUserManagePopup(1);
            EXPECT_EQ(menu->Create(parent, "ok_cancel_popup", 0, 0), 1) << name;
            manager->AddContextMenu(menu);
            return menu;
        };
        NamedPopup* othersMenu = menuOver("other's menu", other);
        NamedPopup* formsMenu = menuOver("form's menu", form);
        NamedPopup* formsPopup = PopupOver("form's popup", form);
        NamedPopup* panelsPopup = PopupOver("panel's popup", panel);
        NamedPopup* panelsMenu = menuOver("panel's menu", panel);
        const auto expectAlive = [this](std::initializer_list<dvViewGroup*> groups, int alive) {
            for (dvViewGroup* group : groups) {
                EXPECT_EQ(manager->IsValidViewGroup(group), alive);
            }
        };

        // A panel inside the form's view, deleted on its own: the form and its windows stay.
        EXPECT_EQ(DeletedBy(panel), (Log{"deleted panel's popup", "deleted panel's menu"}));
        expectAlive({panelsPopup, panelsMenu}, 0);
        expectAlive({form, formsPopup, formsMenu, othersMenu}, 1);
        EXPECT_EQ(manager->GetActiveContextMenu(), formsMenu) << "the last menu left";
        EXPECT_EQ(manager->GetActivePopup(), formsPopup);
        EXPECT_EQ(manager->GetActiveForm(), form);

        EXPECT_EQ(DeletedBy(form), (Log{"deleted form's popup", "deleted form's menu", "deleted form"}));
        expectAlive({formsPopup, formsMenu}, 0);
        expectAlive({othersMenu}, 1);
        EXPECT_EQ(manager->GetActiveContextMenu(), othersMenu) << "not a menu with a dead window";
        EXPECT_EQ(manager->GetActivePopup(), nullptr);

        EXPECT_EQ(DeletedBy(other), (Log{"deleted other's menu", "deleted other"}));
        EXPECT_EQ(manager->GetActiveContextMenu(), nullptr);
        EXPECT_EQ(manager->GetPopupCount() + manager->GetFormCount(), 0);
    });
}

TEST_F(WindowManager, APopupMissingItsLayoutIsNotRegisteredAndAFormStillOpensEmpty)
{
    host.Call([this] {
        auto* popup = new NamedPopup("p");
        EXPECT_EQ(popup->Create(nullptr, "no_such_layout", 1, 1), 0);
        EXPECT_EQ(manager->GetPopupCount(), 0);
        EXPECT_EQ(manager->GetActivePopup(), nullptr);
        delete popup;
        NamedForm* empty = OpenForm("empty");
        EXPECT_EQ(empty->GetView(), nullptr);
        EXPECT_EQ(manager->GetActiveForm(), empty);
        delete empty;
    });
}

TEST_F(WindowManager, APopupsButtonsAndItsVoidCloseItThroughTheMainFrame)
{
    host.Call([this] {
        auto* frame = new dvMainFrame;
        ASSERT_EQ(frame->Create(nullptr, "demo_view"), 1);
        app->SetMainFrame(frame);
        Answers answers;
        NamedPopup* popup = OpenPopup("p", true, 1);
        popup->SetPopupEventListener(&answers);
        popup->SetOutsideTouchable(1);
        dvWidget* positive = popup->GetPositiveButton();
        ASSERT_NE(positive, nullptr);
        EXPECT_EQ(popup->OnWidgetClicked(*positive), 1);
        EXPECT_EQ(Taken(), (Log{"positive positive"})) << "told at once, deleted later";
        EXPECT_EQ(manager->GetActivePopup(), popup);
        // The close the button posted, as the main frame's queue delivers it.
        EXPECT_EQ(frame->OnCommand(kDvCommandClose, static_cast<unsigned>(popup->GetSequence())), 1);
        EXPECT_EQ(Taken(), (Log{"deleted p"}));
        EXPECT_EQ(manager->GetActivePopup(), nullptr);

        NamedPopup* other = OpenPopup("q", true, 1);
        EXPECT_EQ(other->OnWidgetClicked(*other->GetView()->FindWidgetById("message")), 0) << "not a button";
        dvWidget* area = other->GetVoidWindow()->FindWidgetById("void");
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(other->OnWidgetTouchDown(*area, dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 1, 1)), 1);
        EXPECT_EQ(frame->OnCommand(kDvCommandClose, static_cast<unsigned>(other->GetSequence())), 1);
        EXPECT_EQ(Taken(), (Log{"deleted q"}));
        EXPECT_EQ(frame->OnCommand(kDvCommandClose, static_cast<unsigned>(frame->GetSequence())), 0) << "never itself";
        EXPECT_EQ(frame->OnCommand(kDvCommandClose, 99999), 0) << "a window already gone";
    });
}

TEST_F(WindowManager, AViewUnitJoinsItsParentAndLeavesIt)
{
    host.Call([this] {
        NamedForm* form = OpenForm("form", "demo_view");
        dvViewGroup* screen = form->GetView();
        auto* unit = new dvViewUnit;
        EXPECT_EQ(unit->Create(screen, "no_such_layout", 0, 0), 0);
        EXPECT_EQ(screen->FindViewGroupById("ok_cancel_view"), nullptr) << "a failed panel is not attached";
        delete unit;
        unit = new dvViewUnit;
        ASSERT_EQ(unit->Create(screen, "ok_cancel_view", 1, 0), 1);
        EXPECT_EQ(screen->FindViewGroupById("ok_cancel_view"), unit);
        ASSERT_NE(unit->GetVoidWindow(), nullptr);
        EXPECT_EQ(unit->GetVoidWindow()->FindWidgetById("void")->GetBGColor(kDvStateNormal), dvres::kNoColor)
            << "no dimming asked";
        delete unit;
        EXPECT_EQ(screen->FindViewGroupById("ok_cancel_view"), nullptr);
        delete form;
    });
}

// A form or popup opened with one heap request refused in turn: one the window manager could
// not list fails its Create, since closing everything at the end would never reach it.
TEST_F(WindowManager, ARefusedRequestWhileOpeningLeavesNothingAfterCloseAll)
{
    const auto open = [] {
        auto* form = new (std::nothrow) NamedForm("form");
        if (form != nullptr && form->Create(nullptr, "demo_view") == 0) {
            delete form;
        }
        auto* popup = new (std::nothrow) NamedPopup("popup", false);
        if (popup != nullptr && popup->Create(nullptr, "ok_cancel_popup", 1, 1) == 0) {
            delete popup;
        }
    };
    host.Call([&] {
        open();  // the pack's records, pictures and texts are read once
        manager->CloseAll();
    });
    bool ended = false;
    for (long n = 1; !ended && n < 20000; ++n) {
        host.Call([&] {
            const long before = common::ComponentHeapBlocksInUse();
            common::RefuseComponentHeapRequest(n);
            open();
            ended = common_IHeapInl_MemTest(1) == 0;
            common::RefuseComponentHeapRequest(0);
            manager->CloseAll();
            EXPECT_EQ(common::ComponentHeapBlocksInUse(), before) << "request " << n << " refused";
        });
    }
    EXPECT_TRUE(ended) << "the sweep reached the end of the requests";
}

}  // namespace
