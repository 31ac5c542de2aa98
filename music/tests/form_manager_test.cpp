// Navigation: the switch through the form manager's user events, its history with the push
// and pop rules, the tab footer and the back key, and the farewell form.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app_harness.h"
#include "kwd/ui/controls/frame.h"
#include "kwd/ui/controls/header_footer.h"
#include "music/control/simple_popup.h"
#include "music/form/form_listening.h"
#include "music/form/form_manager.h"
#include "music/request/request_manager.h"

using Kwd::Base::String;

namespace {

// Builds a history by switching through `types` with history entries, from the first form.
void Walk(AppHarness& app, std::initializer_list<int> types)
{
    for (int type : types) {
        app.Open(static_cast<FormType>(type));
    }
}

}  // namespace

TEST(FormNavigation, TrackListAndPlayerBackAndForthKeepOneEntryForTheList)
{
    struct Row {
        const char* name;
        std::initializer_list<int> walk;
        std::vector<int> history;
    };
    const Row rows[] = {
        // From the featured form (1): [1, 37, 36] and the player opened again from 37.
        {"x, all tracks, player", {37, 36, 37, 36}, {1, 37}},
        {"without x", {37, 36, 37}, {1, 37, 36}},
        {"recently played", {40, 36, 40, 36}, {1, 40}},
        {"my album", {46, 36, 46, 36}, {1, 46}},
        {"my device", {54, 36, 54, 36}, {1, 54}},
        {"another list is kept", {8, 36, 8, 36}, {1, 8, 36, 8}},
        {"a different list before", {37, 36, 40, 36}, {1, 37, 36, 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppHarness app;
        app.host.RunUntilIdle();
        Walk(app, row.walk);
        EXPECT_EQ(app.History(), row.history);
    }
}

TEST(FormNavigation, GoingBackRestoresTheRecordAndATabFormEmptiesTheHistory)
{
    AppHarness app;
    app.host.RunUntilIdle();
    Walk(app, {2, 22, 25, 28});
    EXPECT_EQ(app.History(), (std::vector<int>{1, 2, 22, 25}));
    app.Back();
    EXPECT_EQ(app.CurrentType(), 25);
    EXPECT_EQ(FormEvents().back(), "back 25 from 25");
    EXPECT_EQ(app.History(), (std::vector<int>{1, 2, 22}));
    // A forward switch to a tab form keeps the history; going back to one empties it.
    app.Open(3);
    EXPECT_EQ(app.History(), (std::vector<int>{1, 2, 22, 25}));
    app.Open(28);
    app.Back();
    EXPECT_EQ(app.CurrentType(), 3);
    EXPECT_TRUE(app.History().empty());
    // With an empty history, back goes to the featured form.
    app.Open(8, false);
    app.Back();
    EXPECT_EQ(app.CurrentType(), FORM_TYPE_FEATURED);
}

TEST(FormNavigation, ASwitchThatCannotBeMadeLeavesTheOutgoingForm)
{
    AppHarness app;
    app.host.RunUntilIdle();
    for (int type : {5, 39, 69, 0}) {  // refuses its construction; not made; outside 1 to 68
        SCOPED_TRACE(type);
        app.Open(static_cast<FormType>(type));
        bool stillFirst = false;
        app.OnApp([&] {
            auto* shown = FormManager::ms_this->m_pFrame->GetCurrentForm();
            stillFirst = dynamic_cast<ProbeTabForm*>(shown) != nullptr;
        });
        EXPECT_TRUE(stillFirst);
        EXPECT_TRUE(app.History().empty());
    }
    // A form that leaves no record is not on the history.
    app.Open(6, false);
    app.Open(7);
    EXPECT_TRUE(app.History().empty());
}

TEST(FormNavigation, HistoryRemovalsByType)
{
    AppHarness app;
    app.host.RunUntilIdle();
    Walk(app, {46, 62, 53, 62, 8});
    EXPECT_EQ(app.History(), (std::vector<int>{1, 46, 62, 53, 62}));
    app.OnApp([] { FormManager::ms_this->RemoveHistoryStack(62); });
    EXPECT_EQ(app.History(), (std::vector<int>{1, 46, 53}));
    app.OnApp([] { FormManager::ms_this->PopHistoryStack(46); });
    EXPECT_EQ(app.History(), (std::vector<int>{1, 46}));
    app.OnApp([] { FormManager::ms_this->PopHistoryStack(9); });  // no such record: all go
    EXPECT_TRUE(app.History().empty());
    app.OnApp([] {
        EXPECT_EQ(FormManager::ms_this->PopHistoryStack(), nullptr);
        EXPECT_FALSE(FormManager::ms_this->PushHistoryStack(nullptr));
    });
}

TEST(FormNavigation, TheOneShotFieldsOfAReturn)
{
    AppHarness app;
    app.host.RunUntilIdle();
    app.Open(3);
    app.Open(41);
    app.OnApp([] {
        FormManager::ms_this->m_selectedMyAlbumIndex = 2;
        FormManager::ms_this->m_bPurchasedListAfterSignIn = true;
        FormManager::ms_this->SetTooltip(String("Added"));
        EXPECT_TRUE(FormManager::ms_this->m_bTooltip);
        FormManager::ms_this->SetTooltip(String());
        EXPECT_FALSE(FormManager::ms_this->m_bTooltip);
    });
    app.Back();
    app.OnApp([] {
        EXPECT_EQ(FormManager::ms_this->m_selectedMyAlbumIndex, -1);
        EXPECT_FALSE(FormManager::ms_this->m_bPurchasedListAfterSignIn);
    });
    // A return to another form keeps the chosen album.
    app.Open(46);
    app.Open(41);
    app.OnApp([] { FormManager::ms_this->m_selectedMyAlbumIndex = 1; });
    app.Back();
    app.OnApp([] { EXPECT_EQ(FormManager::ms_this->m_selectedMyAlbumIndex, 1); });
}

TEST(FormNavigation, TabsSwitchWithAHistoryEntryAndTheBackKeyLeavesTabFormsAlone)
{
    AppHarness app;
    app.host.RunUntilIdle();
    // Four tabs across the footer at the screen's foot: the second is Genres.
    ASSERT_TRUE(app.host.Tap(180, 770));
    app.host.RunUntilIdle();
    EXPECT_EQ(app.CurrentType(), FORM_TYPE_GENRES);
    EXPECT_EQ(app.History(), std::vector<int>{1});
    int selected = -1;
    app.OnApp(
        [&] { selected = FormManager::ms_this->m_pFrame->GetCurrentForm()->GetFooter()->GetSelectedItemIndex(); });
    EXPECT_EQ(selected, 1);
    ASSERT_TRUE(app.host.Tap(180, 770));  // the current tab: nothing
    app.host.RunUntilIdle();
    EXPECT_EQ(app.History(), std::vector<int>{1});
    ASSERT_TRUE(app.host.Key(Kwd::Ui::KEY_BACK));
    app.host.RunUntilIdle();
    EXPECT_EQ(app.CurrentType(), FORM_TYPE_GENRES);
    app.Open(22);
    ASSERT_TRUE(app.host.Key(Kwd::Ui::KEY_BACK));
    app.host.RunUntilIdle();
    app.OnApp([] {});
    EXPECT_EQ(app.CurrentType(), FORM_TYPE_GENRES);
    EXPECT_TRUE(app.History().empty());
}

TEST(FormNavigation, TheBasePanelFollowsTheClientArea)
{
    AppHarness app;
    app.host.RunUntilIdle();
    app.Open(22);
    Kwd::Graphics::Rectangle panel, client;
    app.OnApp([&] {
        auto* form = dynamic_cast<BaseForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
        form->SetOrientation(Kwd::Ui::ORIENTATION_AUTOMATIC);
    });
    ASSERT_TRUE(app.host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
    app.OnApp([&] {
        auto* form = dynamic_cast<BaseForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
        panel = form->GetBasePanel()->GetBounds();
        client = form->GetClientAreaBounds();
    });
    EXPECT_EQ(panel, Kwd::Graphics::Rectangle(0, 0, client.width, client.height));
    EXPECT_GT(client.width, client.height);
}

namespace {

constexpr FormType kWaitingType = 8;

std::atomic<int> waitingFormsAlive{0};
// Whether the last call that waited found its form on screen once the box returned.
std::atomic<bool> toldOnScreen{false};
// What the waiting form's call does next, once its box has returned; null: nothing.
std::function<void(BaseForm&)> afterItsBox;
struct AfterItsBox {
    explicit AfterItsBox(std::function<void(BaseForm&)> next) { afterItsBox = std::move(next); }
    ~AfterItsBox() { afterItsBox = nullptr; }
};

// A screen that tells a failed request as the app's screens do: its own call waits on the
// network box, and once the box returns the call goes on with the form (a member read, the base
// handler). It hears the player and pictures as a listing screen does.
class WaitingForm : public ProbeForm {
public:
    WaitingForm() : ProbeForm(kWaitingType) { ++waitingFormsAlive; }
    ~WaitingForm() override { --waitingFormsAlive; }
    void FinalInitializing() override
    {
        ProbeForm::FinalInitializing();
        static constexpr RequestType kHeard[] = {REQUEST_IMAGE};
        m_listening.Start(kHeard);
    }
    Kwd::result OnTerminating() override
    {
        m_listening.Stop();
        return ProbeForm::OnTerminating();
    }
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override
    {
        ShowNetworkError();
        toldOnScreen = GetShowState();
        if (afterItsBox) {
            afterItsBox(*this);
        }
        BaseForm::OnRequestErrorOccurred(type, error, data);
    }

private:
    FormListening m_listening{this, this};
};

BaseForm* MakeWaitingForm() { return new WaitingForm(); }

// A screen that tells a failure as it starts: in its OnInitializing (inside the frame's
// AddControl) or in its FinalInitializing.
class StartTellingForm : public ProbeForm {
public:
    StartTellingForm(FormType type, bool inInitializing) : ProbeForm(type), inInitializing_(inInitializing)
    {
        ++waitingFormsAlive;
    }
    ~StartTellingForm() override { --waitingFormsAlive; }
    Kwd::result OnInitializing() override
    {
        const Kwd::result r = ProbeForm::OnInitializing();
        if (inInitializing_) {
            ShowNetworkError();
        }
        return r;
    }
    void FinalInitializing() override
    {
        ProbeForm::FinalInitializing();
        if (!inInitializing_) {
            ShowNetworkError();
        }
    }

private:
    bool inInitializing_;
};

constexpr FormType kTellsInInitializing = 10;
constexpr FormType kTellsInFinalInitializing = 11;
BaseForm* MakeTellsInInitializing() { return new StartTellingForm(kTellsInInitializing, true); }
BaseForm* MakeTellsInFinalInitializing() { return new StartTellingForm(kTellsInFinalInitializing, false); }

// A screen that cannot start: the frame refuses it.
class UnstartableForm : public ProbeForm {
public:
    UnstartableForm() : ProbeForm(9) {}
    Kwd::result OnInitializing() override { return Kwd::E_FAILURE; }
};

BaseForm* MakeUnstartableForm() { return new UnstartableForm(); }

struct Hearing {
    int requests = 0;
    int player = 0;
    bool operator==(const Hearing&) const = default;
};

Hearing HearingOf(AppHarness& app)
{
    Hearing heard;
    app.OnApp([&] {
        heard.requests = RequestManager::ms_this->ListenerCount();
        heard.player = MusicPlayer::ms_this->ListenerCount();
    });
    return heard;
}

// The forms the frame holds besides the manager and the one on screen.
int FormsOffScreen(AppHarness& app)
{
    int strays = 0;
    app.OnApp([&] {
        Kwd::Ui::Controls::Frame& frame = *FormManager::ms_this->m_pFrame;
        for (int i = 0; i < frame.GetControlCount(); ++i) {
            const Kwd::Ui::Control* form = frame.GetControl(i);
            strays += form != FormManager::ms_this && form != frame.GetCurrentForm() ? 1 : 0;
        }
    });
    return strays;
}

// The type of the probe form the frame shows (its record names it); 0 when it shows another.
int FrameShows(AppHarness& app)
{
    int type = 0;
    app.OnApp([&] {
        auto* form = dynamic_cast<BaseForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
        const std::unique_ptr<HistoryFormData> record(form != nullptr ? form->CreateFormData() : nullptr);
        type = record != nullptr && form->GetShowState() ? std::stoi(record->albumId.ToUtf8()) : 0;
    });
    return type;
}

// A popup `id` over the form on screen; the id of the popup shown (0: none).
void ShowPopup(AppHarness& app, int id)
{
    app.OnApp([id] {
        SimplePopup::CreateAndShow(FormManager::ms_this->m_pFrame->GetCurrentForm(), nullptr, id, String(),
                                   String(L"popup"), 0);
    });
}

int PopupShown(AppHarness& app)
{
    int id = 0;
    app.OnApp([&] {
        id = SimplePopup::ms_pGlobalSimplePopup != nullptr ? SimplePopup::ms_pGlobalSimplePopup->GetPopupId() : 0;
    });
    return id;
}

// The form on screen, a `WaitingForm`, told a failed picture request from a posted call: the
// call's done flag, once its box waits.
std::shared_ptr<std::atomic<bool>> TellAFailure(AppHarness& app)
{
    WaitingForm* waiting = nullptr;
    app.OnApp([&] { waiting = dynamic_cast<WaitingForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm()); });
    if (waiting == nullptr) {
        return nullptr;
    }
    toldOnScreen = false;
    auto told = app.Post([waiting] { waiting->OnRequestErrorOccurred(REQUEST_IMAGE, REQUEST_ERROR_FAILED, nullptr); });
    app.OnApp([] {});  // runs once the box waits
    return told;
}

}  // namespace

// The back or switch that comes while a form's own call waits on its box happens at once, and
// the form it leaves stays whole, off the screen and deaf, until its call has returned.
TEST(FormNavigation, AFormLeftWhileItsBoxWaitsGoesAtOnceAndIsDeletedAfterItsCall)
{
    enum class Close { kTimeout, kBackKey, kAppEnds };
    struct Row {
        const char* name;
        std::vector<int> leave;  // 0: back; else a switch to the type
        Close close;
        FormType shownDuringBox;
    };
    const Row rows[] = {
        {"back, the box times out", {0}, Close::kTimeout, 22},
        {"back, the back key closes the box", {0}, Close::kBackKey, 22},
        {"a switch", {25}, Close::kTimeout, 25},
        {"two switches: both forms left wait", {25, 28}, Close::kTimeout, 28},
        {"a switch then back", {25, 0}, Close::kTimeout, kWaitingType},
        {"a switch, the app ends before the box closes", {25}, Close::kAppEnds, 25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A back to the waiting form's record makes a new one.
        const int madeAgain = row.shownDuringBox == kWaitingType ? 1 : 0;
        {
            AppHarness app;
            FormManager::RegisterForm(kWaitingType, &MakeWaitingForm);
            app.host.RunUntilIdle();
            app.Open(22);
            const Hearing before = HearingOf(app);
            app.Open(kWaitingType);
            ASSERT_EQ(waitingFormsAlive, 1);
            ShowPopup(app, 1);
            auto told = TellAFailure(app);
            ASSERT_TRUE(told);
            for (int step : row.leave) {
                if (step == 0) {
                    app.Back();
                } else {
                    app.Open(static_cast<FormType>(step));
                }
            }
            // Not held behind the box that nobody has closed.
            EXPECT_FALSE(*told);
            EXPECT_EQ(app.CurrentType(), row.shownDuringBox);
            EXPECT_EQ(waitingFormsAlive, 1 + madeAgain);
            EXPECT_EQ(FormsOffScreen(app), static_cast<int>(row.leave.size()));
            if (madeAgain == 0) {
                EXPECT_EQ(HearingOf(app), before) << "the form left still hears";
            }
            // The popup over the form left goes with it; the one over the form shown stays.
            EXPECT_EQ(PopupShown(app), 0);
            const int popupOverShown = row.close == Close::kBackKey ? 0 : 2;  // the key would go to it
            if (popupOverShown != 0) {
                ShowPopup(app, popupOverShown);
            }
            if (row.close != Close::kAppEnds) {
                if (row.close == Close::kTimeout) {
                    ASSERT_TRUE(app.host.Advance(2000));
                } else {
                    ASSERT_TRUE(app.host.Key(Kwd::Ui::KEY_BACK));
                }
                ASSERT_TRUE(app.host.WaitFor([&] { return told->load(); }));
                EXPECT_FALSE(toldOnScreen);
                app.host.RunUntilIdle();
                EXPECT_EQ(app.CurrentType(), row.shownDuringBox);
                EXPECT_EQ(FormsOffScreen(app), 0);
                EXPECT_EQ(waitingFormsAlive, madeAgain);
                EXPECT_EQ(PopupShown(app), popupOverShown);
                if (madeAgain == 0) {
                    EXPECT_EQ(HearingOf(app), before);
                }
                // Navigation goes on as before.
                app.Open(41);
                app.Back();
                EXPECT_EQ(app.CurrentType(), row.shownDuringBox);
            }
        }
        EXPECT_EQ(waitingFormsAlive, 0);
    }
}

// A switch that cannot be made while the box waits leaves the waiting form on screen, whole.
TEST(FormNavigation, ASwitchRefusedWhileABoxWaitsLeavesTheWaitingForm)
{
    AppHarness app;
    FormManager::RegisterForm(kWaitingType, &MakeWaitingForm);
    FormManager::RegisterForm(9, &MakeUnstartableForm);
    app.host.RunUntilIdle();
    app.Open(kWaitingType);
    auto told = TellAFailure(app);
    ASSERT_TRUE(told);
    app.Open(9);
    auto waitingShown = [&] {
        bool shown = false;
        app.OnApp([&] {
            auto* form = FormManager::ms_this->m_pFrame->GetCurrentForm();
            shown = dynamic_cast<WaitingForm*>(form) != nullptr && form->GetShowState();
        });
        return shown;
    };
    EXPECT_TRUE(waitingShown());
    EXPECT_EQ(FormsOffScreen(app), 0);
    ASSERT_TRUE(app.host.Advance(2000));
    ASSERT_TRUE(app.host.WaitFor([&] { return told->load(); }));
    EXPECT_TRUE(toldOnScreen);
    app.host.RunUntilIdle();
    EXPECT_EQ(waitingFormsAlive, 1);
    EXPECT_TRUE(waitingShown());
}

// A switch made while a starting form's box waits wins: the started form never comes back on
// screen over it, and is deleted once its start has returned.
TEST(FormNavigation, ASwitchWhileAStartingFormsBoxWaitsIsTheOneShown)
{
    for (const FormType starting : {kTellsInInitializing, kTellsInFinalInitializing}) {
        SCOPED_TRACE(starting);
        AppHarness app;
        FormManager::RegisterForm(kTellsInInitializing, &MakeTellsInInitializing);
        FormManager::RegisterForm(kTellsInFinalInitializing, &MakeTellsInFinalInitializing);
        app.host.RunUntilIdle();
        app.Open(22);
        app.Open(starting);  // returns while the box waits
        ASSERT_EQ(waitingFormsAlive, 1);
        app.Open(25);
        EXPECT_EQ(FrameShows(app), 25);
        ASSERT_TRUE(app.host.Advance(2000));
        app.host.RunUntilIdle();
        EXPECT_EQ(FrameShows(app), 25);
        EXPECT_EQ(app.CurrentType(), 25);
        EXPECT_EQ(waitingFormsAlive, 0);
        EXPECT_EQ(FormsOffScreen(app), 0);
        app.Back();
        EXPECT_EQ(FrameShows(app), starting == kTellsInInitializing ? 22 : starting);
    }
}

// A popup the left form's call opens once its box has returned (a progress, a question) is the
// form's: it goes with the form, and never stays over the screen shown, its listener freed.
TEST(FormNavigation, APopupOpenedByAFormLeftWhileItsBoxWaitedGoesWithTheForm)
{
    AppHarness app;
    FormManager::RegisterForm(kWaitingType, &MakeWaitingForm);
    app.host.RunUntilIdle();
    app.Open(22);
    app.Open(kWaitingType);
    const AfterItsBox opensAPopup(
        [](BaseForm& form) { SimplePopup::CreateAndShow(&form, &form, 7, String(), String(L"progress"), 0); });
    auto told = TellAFailure(app);
    ASSERT_TRUE(told);
    app.Back();
    ASSERT_TRUE(app.host.Advance(2000));
    ASSERT_TRUE(app.host.WaitFor([&] { return told->load(); }));
    app.host.RunUntilIdle();
    EXPECT_EQ(waitingFormsAlive, 0);
    EXPECT_EQ(PopupShown(app), 0) << "the popup of the deleted form is still shown";
    EXPECT_EQ(app.CurrentType(), 22);
}
