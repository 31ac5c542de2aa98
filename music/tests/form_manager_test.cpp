// Navigation: the switch through the form manager's user events, its history with the push
// and pop rules, the tab footer and the back key, and the farewell form.
#include <gtest/gtest.h>

#include "app_harness.h"
#include "kwd/ui/controls/header_footer.h"
#include "music/form/form_manager.h"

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
