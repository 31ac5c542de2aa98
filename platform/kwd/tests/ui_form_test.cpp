#include <memory>

#include "kwd/ui/controls/form.h"
#include "kwd/host/screen.h"
#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/panel.h"
#include "ui_fixture.h"

using namespace Kwd::Ui;
using namespace Kwd::Ui::Controls;
using Kwd::E_INVALID_ARG;
using Kwd::result;
using Kwd::Graphics::Rectangle;

namespace {

// A form that counts what the platform tells it.
class CountingForm : public Form, public IFormBackEventListener, public IOrientationEventListener {
public:
    explicit CountingForm(std::shared_ptr<int> deleted) : deleted_(std::move(deleted)) {}
    ~CountingForm() override { ++*deleted_; }
    result OnInitializing() override
    {
        ++initialized;
        AddOrientationEventListener(*this);
        SetFormBackEventListener(this);
        return E_SUCCESS;
    }
    result OnTerminating() override
    {
        ++terminated;
        return E_SUCCESS;
    }
    void OnFormBackRequested(Form&) override { ++backs; }
    void OnOrientationChanged(const Control&, OrientationStatus status) override { turns.push_back(status); }

    int initialized = 0;
    int terminated = 0;
    int backs = 0;
    std::vector<OrientationStatus> turns;

private:
    std::shared_ptr<int> deleted_;
};

using FormTest = UiTest;

TEST_F(FormTest, StylesGiveTheirClientAreasInBothOrientations)
{
    struct Case {
        unsigned long style;
        Rectangle portrait;
        Rectangle landscape;
    };
    const Case cases[] = {
        {FORM_STYLE_NORMAL, {0, 0, 480, 800}, {0, 0, 800, 480}},
        {FORM_STYLE_INDICATOR, {0, 38, 480, 762}, {0, 38, 800, 442}},
        {FORM_STYLE_INDICATOR | FORM_STYLE_HEADER, {0, 110, 480, 690}, {0, 104, 800, 376}},
        {FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER, {0, 110, 480, 614}, {0, 104, 800, 312}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        auto deleted = std::make_shared<int>(0);
        CountingForm* form = nullptr;
        host.Call([&] {
            form = new CountingForm(deleted);
            ASSERT_EQ(E_SUCCESS, form->Construct(c.style));
            ASSERT_EQ(E_SUCCESS, frame->AddControl(*form));
            ASSERT_EQ(E_SUCCESS, frame->SetCurrentForm(*form));
            form->SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
            EXPECT_EQ(1, form->initialized);
            EXPECT_EQ(c.portrait, form->GetClientAreaBounds());
            EXPECT_EQ(c.style, form->GetFormStyle());
            EXPECT_EQ((c.style & FORM_STYLE_HEADER) != 0, form->GetHeader() != nullptr);
            EXPECT_EQ((c.style & FORM_STYLE_FOOTER) != 0, form->GetFooter() != nullptr);
        });
        ASSERT_TRUE(host.Turn(ORIENTATION_STATUS_LANDSCAPE));
        host.Call([&] {
            EXPECT_EQ(c.landscape, form->GetClientAreaBounds());
            EXPECT_EQ(800, form->GetWidth());
            EXPECT_EQ(std::vector<OrientationStatus>{ORIENTATION_STATUS_LANDSCAPE}, form->turns);
        });
        ASSERT_TRUE(host.Turn(ORIENTATION_STATUS_PORTRAIT));
        host.Call([&] {
            EXPECT_EQ(c.portrait, form->GetClientAreaBounds());
            EXPECT_EQ(1, form->initialized);
            EXPECT_EQ(0, form->terminated);
            ASSERT_EQ(E_SUCCESS, frame->RemoveControl(*form));
        });
        EXPECT_EQ(1, *deleted);
    }
}

TEST_F(FormTest, RemovalTerminatesDeletesAndBringsBackThePreviousForm)
{
    auto deleted = std::make_shared<int>(0);
    CountingForm *first = nullptr, *second = nullptr;
    host.Call([&] {
        first = new CountingForm(deleted);
        second = new CountingForm(deleted);
        first->Construct(FORM_STYLE_INDICATOR);
        second->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER);
        frame->AddControl(*first);
        frame->AddControl(*second);
        EXPECT_EQ(first, frame->GetCurrentForm());
        frame->SetCurrentForm(*second);
        EXPECT_EQ(E_INVALID_ARG, frame->AddControl(*second));
        EXPECT_EQ(1, second->initialized);
    });
    int firstTerminated = -1;
    host.Call([&] {
        frame->RemoveControl(*second);
        EXPECT_EQ(1, *deleted);
        EXPECT_EQ(first, frame->GetCurrentForm());
        firstTerminated = first->terminated;
    });
    EXPECT_EQ(0, firstTerminated);
}

TEST_F(FormTest, BackKeyAndFooterBackReachTheBackListener)
{
    auto deleted = std::make_shared<int>(0);
    CountingForm* form = nullptr;
    host.Call([&] {
        form = new CountingForm(deleted);
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
        frame->AddControl(*form);
        form->GetFooter()->SetBackButton();
    });
    ASSERT_TRUE(host.Key(KEY_BACK));
    host.Call([&] { EXPECT_EQ(1, form->backs); });
    ASSERT_TRUE(host.Tap(470, 790));
    host.Call([&] { EXPECT_EQ(2, form->backs); });
    // A tap on the footer away from the back button is no back.
    ASSERT_TRUE(host.Tap(100, 790));
    host.Call([&] { EXPECT_EQ(2, form->backs); });
}

TEST_F(FormTest, FixedOrientationsIgnoreTheTurnsTheyDoNotAllow)
{
    auto deleted = std::make_shared<int>(0);
    CountingForm* form = nullptr;
    host.Call([&] {
        form = new CountingForm(deleted);
        form->Construct(FORM_STYLE_INDICATOR);
        frame->AddControl(*form);
        form->SetOrientation(ORIENTATION_AUTOMATIC);
    });
    ASSERT_TRUE(host.Turn(ORIENTATION_STATUS_LANDSCAPE_REVERSE));  // not among portrait and landscape
    ASSERT_TRUE(host.Turn(ORIENTATION_STATUS_LANDSCAPE));
    host.Call([&] {
        EXPECT_EQ(std::vector<OrientationStatus>{ORIENTATION_STATUS_LANDSCAPE}, form->turns);
        form->SetOrientation(ORIENTATION_PORTRAIT);
        EXPECT_EQ(ORIENTATION_STATUS_PORTRAIT, form->GetOrientationStatus());
    });
    ASSERT_TRUE(host.Turn(ORIENTATION_STATUS_LANDSCAPE));
    host.Call([&] { EXPECT_EQ(ORIENTATION_STATUS_PORTRAIT, form->GetOrientationStatus()); });
}

// The frame turns with the form it shows, so that what the form draws through its canvas
// reaches the whole turned screen; a portrait form made current turns it back.
TEST_F(FormTest, TheFrameTurnsWithItsCurrentFormAndItsCanvasReachesTheTurnedScreen)
{
    auto deleted = std::make_shared<int>(0);
    CountingForm* turning = nullptr;
    CountingForm* upright = nullptr;
    const auto canvasWidth = [](const Form* form) {
        std::unique_ptr<Kwd::Graphics::Canvas> canvas(form->GetCanvasN());
        return canvas != nullptr ? canvas->GetClipBounds().width : -1;
    };
    host.Call([&] {
        turning = new CountingForm(deleted);
        upright = new CountingForm(deleted);
        for (CountingForm* form : {turning, upright}) {
            ASSERT_EQ(E_SUCCESS, form->Construct(FORM_STYLE_NORMAL));
            ASSERT_EQ(E_SUCCESS, frame->AddControl(*form));
        }
        ASSERT_EQ(E_SUCCESS, frame->SetCurrentForm(*turning));
        turning->SetOrientation(ORIENTATION_AUTOMATIC);
    });
    ASSERT_TRUE(host.Turn(ORIENTATION_STATUS_LANDSCAPE));
    host.Call([&] {
        EXPECT_EQ(800, frame->GetWidth());
        EXPECT_EQ(480, frame->GetHeight());
        EXPECT_EQ(800, canvasWidth(turning)) << "not clipped to the frame's portrait width";
        ASSERT_EQ(E_SUCCESS, frame->SetCurrentForm(*upright));
        EXPECT_EQ(480, frame->GetWidth()) << "a portrait form shows on an upright frame";
        EXPECT_EQ(480, canvasWidth(upright));
        ASSERT_EQ(E_SUCCESS, frame->SetCurrentForm(*turning));
        EXPECT_EQ(800, frame->GetWidth()) << "the turned form, current again, turns the frame";
    });
    ASSERT_TRUE(host.Turn(ORIENTATION_STATUS_PORTRAIT));
    host.Call([&] {
        EXPECT_EQ(480, frame->GetWidth());
        EXPECT_EQ(800, frame->GetHeight());
        EXPECT_EQ(480, canvasWidth(turning));
    });
}

TEST_F(FormTest, SnapshotIsAScreenSizedPngThatPilOpens)
{
    auto deleted = std::make_shared<int>(0);
    host.Call([&] {
        auto* form = new CountingForm(deleted);
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
        frame->AddControl(*form);
        form->GetHeader()->SetTitleText(L"Title");
        form->SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    });
    std::string portrait = Scratch("portrait.png"), landscape = Scratch("landscape.png");
    ASSERT_TRUE(host.Snapshot(portrait));
    ASSERT_TRUE(host.Turn(ORIENTATION_STATUS_LANDSCAPE));
    ASSERT_TRUE(host.Snapshot(landscape));
    // The form's background, the platform's colour apps can name, shows in the client area.
    EXPECT_EQ("480x800 RGBA\n(41, 51, 60, 255)\n", AskPil(portrait, "print(im.getpixel((240, 400)))"));
    EXPECT_EQ(Kwd::Graphics::Color(41, 51, 60), SYSTEM_COLOR_FORM_BACKGROUND);
    EXPECT_EQ(Kwd::Graphics::Color(255, 255, 255), SYSTEM_COLOR_LIST_ITEM_TEXT);
    EXPECT_EQ("800x480 RGBA\n", AskPil(landscape));
}

// A panel whose drawing removes a sibling, as a screen that rebuilds itself while drawn does.
class SiblingRemover : public Panel {
public:
    result OnDraw() override
    {
        if (victim != nullptr) {
            GetParent()->RemoveControl(*victim);
            victim = nullptr;
        }
        return Kwd::E_SUCCESS;
    }
    Control* victim = nullptr;
};

TEST_F(FormTest, AControlMayRemoveASiblingWhileTheScreenIsDrawn)
{
    Form* form = nullptr;
    int before = 0;
    host.Call([&] {
        form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        frame->AddControl(*form);
        auto* remover = new SiblingRemover();
        remover->Construct(Rectangle(0, 0, 100, 100));
        auto* victim = new Panel();
        victim->Construct(Rectangle(0, 100, 100, 100));
        form->AddControl(*remover);
        form->AddControl(*victim);
        remover->victim = victim;
        before = form->GetControlCount();
    });
    ASSERT_TRUE(host.Snapshot(Scratch("sibling.png")));
    int after = 0;
    host.Call([&] { after = form->GetControlCount(); });
    EXPECT_EQ(before - 1, after);
}

// The trace names each text the redraw drew, where, in which colour and size; a text drawn
// into a picture off the screen is not in it.
TEST_F(FormTest, TheTextTraceListsWhatTheScreenDraws)
{
    host.Call([&] {
        auto* form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        frame->AddControl(*form);
        auto* label = new Label();
        label->Construct(Rectangle(10, 100, 300, 60), L"Hello");
        label->SetTextConfig(40, LABEL_TEXT_STYLE_NORMAL);
        label->SetTextColor(Kwd::Graphics::Color(10, 200, 30, 255));
        form->AddControl(*label);
        Kwd::Graphics::Canvas offScreen;
        offScreen.Construct(Rectangle(0, 0, 50, 50));
        offScreen.DrawText(Kwd::Graphics::Point(0, 0), Kwd::Base::String(L"hidden"));
    });
    const std::vector<Kwd::Host::Screen::DrawnText> trace = Kwd::Host::Screen::TextTrace();
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].text, "Hello");
    EXPECT_GE(trace[0].x, 10);
    EXPECT_EQ(trace[0].y, 100);
    EXPECT_EQ(trace[0].size, 40);
    EXPECT_EQ(std::vector<unsigned>({trace[0].red, trace[0].green, trace[0].blue}),
              std::vector<unsigned>({10, 200, 30}));
}

TEST(FormWithoutFrame, SnapshotFailsClearly)
{
    kwdhost::Host host;
    std::string error;
    EXPECT_FALSE(Kwd::Host::Screen::Snapshot(host.DeviceFolder() + "/none.png", error));
    EXPECT_EQ("no frame on the screen", error);
    EXPECT_TRUE(Kwd::Host::Screen::TextTrace().empty());
}

}  // namespace

// A badge belongs to its item: it is drawn on it, refused when negative, and goes with the
// item; the items and buttons read back as they were added.
TEST_F(FormTest, FooterBadgesFollowTheirItemsAndBarsReadBack)
{
    auto deleted = std::make_shared<int>(0);
    host.Call([&] {
        auto* form = new CountingForm(deleted);
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
        frame->AddControl(*form);
        Footer& footer = *form->GetFooter();
        for (int action : {11, 12}) {
            FooterItem item;
            item.Construct(action);
            item.SetText(L"Tab");
            footer.AddItem(item);
        }
        EXPECT_EQ(footer.GetItemAt(1)->GetActionId(), 12);
        EXPECT_EQ(footer.GetItemAt(2), nullptr);
        EXPECT_EQ(footer.SetItemNumberedBadgeIcon(1, 7), E_SUCCESS);
        EXPECT_EQ(footer.SetItemNumberedBadgeIcon(1, -1), E_INVALID_ARG);
        EXPECT_EQ(footer.SetItemNumberedBadgeIcon(2, 1), Kwd::E_OUT_OF_RANGE);
        EXPECT_EQ(footer.GetItemNumberedBadgeIcon(1), 7);
        EXPECT_EQ(footer.GetItemNumberedBadgeIcon(0), 0);
        footer.RemoveItemAt(0);
        EXPECT_EQ(footer.GetItemNumberedBadgeIcon(0), 7);
        footer.RemoveAllItems();
        FooterItem again;
        again.Construct(13);
        footer.AddItem(again);
        EXPECT_EQ(footer.GetItemNumberedBadgeIcon(0), 0);
        ButtonItem button;
        button.Construct(BUTTON_ITEM_STYLE_ICON, 20481);
        form->GetHeader()->SetButton(BUTTON_POSITION_RIGHT, button);
        EXPECT_EQ(form->GetHeader()->GetButton(BUTTON_POSITION_RIGHT)->GetActionId(), 20481);
        EXPECT_EQ(form->GetHeader()->GetButton(BUTTON_POSITION_LEFT), nullptr);
        footer.SetBackButton();
        footer.RemoveBackButton();
        EXPECT_FALSE(footer.IsBackButtonSet());
    });
}

namespace {

struct ActionLog : IActionEventListener {
    void OnActionPerformed(const Control&, int actionId) override { actions.push_back(actionId); }
    std::vector<int> actions;
};

}  // namespace

// A footer's left button tells its action like the header's; the tabs share the width between
// it and the back button, and a footer without the button gives them the width again.
TEST_F(FormTest, AFootersLeftButtonTellsItsActionAndTheTabsMoveOver)
{
    auto deleted = std::make_shared<int>(0);
    ActionLog log;
    Footer* footer = nullptr;
    host.Call([&] {
        auto* form = new CountingForm(deleted);
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
        frame->AddControl(*form);
        footer = form->GetFooter();
        footer->SetStyle(FOOTER_STYLE_SEGMENTED_TEXT);
        for (int action : {11, 12}) {
            FooterItem item;
            item.Construct(action);
            footer->AddItem(item);
        }
        footer->SetBackButton();
        ButtonItem add;
        add.Construct(BUTTON_ITEM_STYLE_ICON, 561);
        EXPECT_EQ(footer->SetButton(BUTTON_POSITION_LEFT, add), E_SUCCESS);
        footer->AddActionEventListener(log);
    });
    // The button spans 0-95; the tabs 96-239 and 240-383; the back button 384-479.
    struct Tap {
        int x;
        std::vector<int> told;
    };
    for (const Tap& tap : {Tap{40, {561}}, Tap{100, {11}}, Tap{380, {12}}, Tap{470, {}}}) {
        SCOPED_TRACE(tap.x);
        host.Call([&] { log.actions.clear(); });
        ASSERT_TRUE(host.Tap(tap.x, 790));
        host.Call([&] { EXPECT_EQ(log.actions, tap.told); });
    }
    host.Call([&] {
        log.actions.clear();
        EXPECT_TRUE(footer->IsButtonSet(BUTTON_POSITION_LEFT));
        footer->RemoveAllButtons();
        EXPECT_EQ(footer->GetButton(BUTTON_POSITION_LEFT), nullptr);
    });
    ASSERT_TRUE(host.Tap(40, 790));
    host.Call([&] { EXPECT_EQ(log.actions, std::vector<int>{11}) << "the first tab has the left end again"; });
}
