// The saved conversations' screens over the real store, judged by the sqlite3 shell: the list
// in its four orders, locking in the protection form (with a write failing at every step),
// the view of one conversation, and deleting what is not locked.
#include <cstdlib>

#include "app_fixture.h"
#include "imforms/saved_conversation_forms.h"
#include "kwd/host/write_faults.h"

namespace im::test {

namespace {

using Kwd::Base::String;

struct Saved {
    const char* title;
    const char* buddy;
    const char* savedAt;  // UTC, as the store writes it
    int size;
};

// Titles, buddies, times and sizes that each order sorts differently.
const Saved kSaved[] = {{"beta", "cy@x", "2026-12-01 08:00:00.000", 40},
                        {"alpha", "bo@x", "2026-12-03 13:30:00.000", 10},
                        {"gamma", "al@x", "2026-12-02 00:05:00.000", 20}};

}  // namespace

class ImSavedForms : public ImApp {
protected:
    void SetUp() override
    {
        ImApp::SetUp();
        AnswerAccounts({EngineAccount(3, "me", "me@x", "msn", 283, 1, 1, nullptr, 0)});
        AnswerRoster({Entry("al@x", "al"), Entry("bo@x", "bo"), Entry("cy@x", "cy")});
        Start();
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
        SaveConversations();
    }
    // Saves the three conversations of kSaved, one line each.
    void SaveConversations()
    {
        for (const Saved& s : kSaved) {
            OnApp([&] {
                Kwd::Base::Collection::LinkedList lines;
                auto* line = new View_SavedConversation();
                line->SetAllData(String(), 3, 0, false, String("me@x"), MSG_RECEIVEFROM,
                                 String(std::string(static_cast<std::size_t>(s.size / 2), 'x').c_str()),
                                 String(s.buddy), String("me@x"), String(), Kwd::Base::DateTime(), true, -1);
                lines.Add(line);
                ASSERT_GE(app->Controller()->dm->InsertConversation(String(s.title), 0, 3, String("me@x"),
                                                                    String(s.buddy), false, false, &lines),
                          0);
                lines.RemoveAll(true);
            });
            ASSERT_EQ(device->Shell(std::string("UPDATE savedChatList_Table SET save_time='") + s.savedAt +
                                    "' WHERE title_ID='" + s.title + "'"),
                      0);
        }
    }
    void Enter(int eventId)
    {
        OnApp([&] { app->FormManager()->im_event_process(eventId, 0, nullptr); });
    }
    template <class Form>
    Form* Current()
    {
        return dynamic_cast<Form*>(app->FormManager()->pBaseForm);
    }
    // The titles of the controller's list, in the order the form shows them.
    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        OnApp([&] {
            auto& list = app->Controller()->savedConversationList;
            for (int i = 0; i < list.GetCount(); ++i) {
                titles.push_back(static_cast<List_SavedConversation*>(list.GetAt(i))->GetTitleId().ToUtf8());
            }
        });
        return titles;
    }
    json Locks()
    {
        return device->Rows(
            "SELECT l.title_ID, l.lock, (SELECT COUNT(*) FROM savedChatView_Table v WHERE "
            "v.title_ID = l.title_ID AND v.lock != l.lock) AS torn FROM savedChatList_Table l "
            "ORDER BY l.title_ID");
    }
};

TEST_F(ImSavedForms, TheListSortsByDateTitleNameAndSize)
{
    Enter(EVENT_MOVE_RESTORECONVERSATION);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"alpha", "gamma", "beta"})) << "newest first";
    EXPECT_TRUE(WaitForText("Protection"));
    EXPECT_TRUE(Shows("Delete"));
    // sqlite3 orders the same rows the same way.
    const auto judged = [&](const std::string& orderBy) {
        std::vector<std::string> titles;
        for (const json& row : device->Rows("SELECT title_ID FROM savedChatList_Table ORDER BY " + orderBy)) {
            titles.push_back(row["title_ID"]);
        }
        return titles;
    };
    struct Case {
        int action;
        const char* orderBy;
        std::vector<std::string> titles;
    };
    const Case cases[] = {{EVENT_SAVEDCONVERSATIONLIST_OPTION_TITLE, "title_ID", {"alpha", "beta", "gamma"}},
                          {EVENT_SAVEDCONVERSATIONLIST_OPTION_NAME, "from_UserID", {"gamma", "alpha", "beta"}},
                          {EVENT_SAVEDCONVERSATIONLIST_OPTION_SIZE, "msg_size", {"alpha", "gamma", "beta"}},
                          {EVENT_SAVEDCONVERSATIONLIST_OPTION_DATE, "save_time DESC", {"alpha", "gamma", "beta"}}};
    for (const Case& c : cases) {
        OnApp([&] {
            auto* form = Current<IMUI_SavedConversationList>();
            ASSERT_NE(form, nullptr);
            form->OnActionPerformed(*form, c.action);
        });
        EXPECT_EQ(Titles(), c.titles) << c.action;
        EXPECT_EQ(Titles(), judged(c.orderBy)) << c.orderBy;
    }
    // Shown in that order, each with its saved time as the phone's local time (UTC here).
    const auto order = ReadingOrder(Trace());
    const auto at = [&](const std::string& t) { return std::find(order.begin(), order.end(), t) - order.begin(); };
    EXPECT_LT(at("alpha"), at("gamma"));
    EXPECT_LT(at("gamma"), at("beta"));
    EXPECT_TRUE(Shows("2026-12-02 12:05AM")) << "hour 0 shows as 12 with the AM text";
    EXPECT_TRUE(Shows("2026-12-03 01:30PM"));
    OnApp([&] {
        auto* form = Current<IMUI_SavedConversationList>();
        form->OnOrientationChanged(*form, Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE);
        EXPECT_EQ(form->List()->GetBounds(), Kwd::Graphics::Rectangle(0, 0, 800, 338));
        form->OnOrientationChanged(*form, Kwd::Ui::ORIENTATION_STATUS_PORTRAIT);
    });
    // The order is not kept: back from the protection form, newest first again.
    OnApp([&] { Current<IMUI_SavedConversationList>()->OnActionPerformed(*app->FormManager()->pBaseForm, 528); });
    Enter(EVENT_MOVE_PROTECTCONVERSATION);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONPROTECTION; }));
    Enter(EVENT_BACK);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"alpha", "gamma", "beta"}));
}

TEST_F(ImSavedForms, HostileSizesStillSortSmallestFirst)
{
    ASSERT_EQ(device->Shell("UPDATE savedChatList_Table SET msg_size=-2147483648 WHERE title_ID='beta'"), 0);
    ASSERT_EQ(device->Shell("UPDATE savedChatList_Table SET msg_size=2147483647 WHERE title_ID='alpha'"), 0);
    ASSERT_EQ(device->Shell("UPDATE savedChatList_Table SET lock=2 WHERE title_ID='gamma'"), 0);
    Enter(EVENT_MOVE_RESTORECONVERSATION);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    OnApp([&] {
        auto* form = Current<IMUI_SavedConversationList>();
        form->OnActionPerformed(*form, EVENT_SAVEDCONVERSATIONLIST_OPTION_SIZE);
    });
    EXPECT_EQ(Titles(), (std::vector<std::string>{"beta", "gamma", "alpha"}));
    bool locked = false;
    OnApp([&] {
        auto& list = app->Controller()->savedConversationList;
        locked = static_cast<List_SavedConversation*>(list.GetAt(1))->GetLock();
    });
    EXPECT_TRUE(locked) << "a stored lock of 2 is a lock";
}

TEST_F(ImSavedForms, ProtectionLocksWhatIsSwitchedOnAndCancelStoresNothing)
{
    Enter(EVENT_MOVE_RESTORECONVERSATION);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    Enter(EVENT_MOVE_PROTECTCONVERSATION);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONPROTECTION; }));
    OnApp([&] {
        auto* form = Current<IMUI_SavedConversationProtection>();
        form->List()->SetItemChecked(0, true);
        form->OnActionPerformed(*form, EVENT_BACK);
    });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    EXPECT_EQ(Locks(), json::parse(R"([{"title_ID":"alpha","lock":0,"torn":0},{"title_ID":"beta","lock":0,"torn":0},
                                        {"title_ID":"gamma","lock":0,"torn":0}])"));
    Enter(EVENT_MOVE_PROTECTCONVERSATION);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONPROTECTION; }));
    OnApp([&] {
        auto* form = Current<IMUI_SavedConversationProtection>();
        // Newest first: alpha, gamma, beta. Lock alpha and beta.
        form->List()->SetItemChecked(0, true);
        form->List()->SetItemChecked(2, true);
        form->OnActionPerformed(*form, EVENT_RESTORECONVERSATION_DONE);
    });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    EXPECT_EQ(Locks(), json::parse(R"([{"title_ID":"alpha","lock":1,"torn":0},{"title_ID":"beta","lock":1,"torn":0},
                                        {"title_ID":"gamma","lock":0,"torn":0}])"));
    Enter(EVENT_MOVE_PROTECTCONVERSATION);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONPROTECTION; }));
    OnApp([&] {
        auto* form = Current<IMUI_SavedConversationProtection>();
        EXPECT_TRUE(form->List()->IsItemChecked(0));
        EXPECT_FALSE(form->List()->IsItemChecked(1));
        EXPECT_TRUE(form->List()->IsItemChecked(2)) << "switches start in the stored states";
    });
}

// Done writes one lock a conversation; a write failing at any step leaves that conversation
// as stored (never torn between its two tables), the others go on, and the list shows what
// the store holds.
TEST_F(ImSavedForms, AProtectionWriteFailingAtAnyStepLeavesEachConversationWhole)
{
    // Every fifth step in CI; IM_SAVED_FORMS_FAULT_STRIDE=1 tries every one.
    const char* strideText = std::getenv("IM_SAVED_FORMS_FAULT_STRIDE");
    const long stride = strideText != nullptr && std::atol(strideText) > 0 ? std::atol(strideText) : 5;
    for (long step = 1;; step += stride) {
        SCOPED_TRACE(step);
        ASSERT_EQ(device->Shell("UPDATE savedChatList_Table SET lock=0; UPDATE savedChatView_Table SET lock=0"), 0);
        Enter(EVENT_MOVE_RESTORECONVERSATION);
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
        Enter(EVENT_MOVE_PROTECTCONVERSATION);
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONPROTECTION; }));
        long taken = 0;
        OnApp([&] {
            auto* form = Current<IMUI_SavedConversationProtection>();
            for (int i = 0; i < 3; ++i) {
                form->List()->SetItemChecked(i, true);
            }
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            form->OnActionPerformed(*form, EVENT_RESTORECONVERSATION_DONE);
            taken = Kwd::Host::WriteFaults::Steps();
            Kwd::Host::WriteFaults::FailAt(0);
        });
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
        const json locks = Locks();
        int locked = 0;
        for (const json& row : locks) {
            EXPECT_EQ(row["torn"], 0) << row.dump();
            locked += row["lock"].get<int>();
        }
        std::vector<bool> shown;
        OnApp([&] {
            auto& list = app->Controller()->savedConversationList;
            for (int i = 0; i < list.GetCount(); ++i) {
                shown.push_back(static_cast<List_SavedConversation*>(list.GetAt(i))->GetLock());
            }
        });
        EXPECT_EQ(static_cast<int>(std::count(shown.begin(), shown.end(), true)), locked);
        Enter(EVENT_BACK);
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
        if (taken < step) {
            EXPECT_EQ(locked, 3) << "no step failed: all locked";
            break;
        }
        EXPECT_GE(locked, 2) << "one write failed: one conversation at most stays unlocked";
    }
}

// Deleting two conversations with a write failing at each step: each conversation is in the
// store whole (its entry and its lines) or not at all, the locked one stays, and the list
// shown afterwards is the store's.
TEST_F(ImSavedForms, ADeleteWriteFailingAtAnyStepLeavesEachConversationWholeOrGone)
{
    // Every 32nd step in CI (each round saves anew); IM_SAVED_FORMS_FAULT_STRIDE=1 tries every one.
    const char* strideText = std::getenv("IM_SAVED_FORMS_FAULT_STRIDE");
    const long stride = strideText != nullptr && std::atol(strideText) > 0 ? std::atol(strideText) : 32;
    for (long step = 1;; step += stride) {
        SCOPED_TRACE(step);
        ASSERT_EQ(device->Shell("DELETE FROM savedChatList_Table; DELETE FROM savedChatView_Table"), 0);
        SaveConversations();
        ASSERT_EQ(device->Shell("UPDATE savedChatList_Table SET lock=1 WHERE title_ID='gamma'; "
                                "UPDATE savedChatView_Table SET lock=1 WHERE title_ID='gamma'"),
                  0);
        Enter(EVENT_MOVE_RESTORECONVERSATION);
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
        Enter(EVENT_MOVE_DELETECONVERSATION);
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_DELETECONVERSATION; }));
        long taken = 0;
        OnApp([&] {
            auto* form = Current<IMUI_DeleteConversationList>();
            form->List()->SetItemChecked(0, true);
            form->OnItemStateChanged(*form->List(), 0, 0, Kwd::Ui::ITEM_CHECKED);
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            form->OnActionPerformed(*form, EVENT_DELETECONVERSATION_DELETE);
            taken = Kwd::Host::WriteFaults::Steps();
            Kwd::Host::WriteFaults::FailAt(0);
        });
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
        const json kept = device->Rows(
            "SELECT l.title_ID, (SELECT COUNT(*) FROM savedChatView_Table v WHERE v.title_ID = l.title_ID) AS n "
            "FROM savedChatList_Table l ORDER BY l.title_ID");
        const json orphans = device->Rows(
            "SELECT COUNT(*) AS n FROM savedChatView_Table v WHERE NOT EXISTS "
            "(SELECT 1 FROM savedChatList_Table l WHERE l.title_ID = v.title_ID)");
        EXPECT_EQ(orphans[0]["n"], 0) << "no lines without their entry";
        std::vector<std::string> stored;
        for (const json& row : kept) {
            EXPECT_EQ(row["n"], 1) << row.dump();
            stored.push_back(row["title_ID"].get<std::string>());
        }
        EXPECT_NE(std::find(stored.begin(), stored.end(), "gamma"), stored.end()) << "the locked one stays";
        std::vector<std::string> shown = Titles();
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, stored) << "the list shows the store";
        Enter(EVENT_BACK);
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
        if (taken < step) {
            EXPECT_EQ(stored, std::vector<std::string>{"gamma"}) << "no step failed: both deleted";
            break;
        }
    }
}

TEST_F(ImSavedForms, TheViewShowsBubblesAndALockedOneRefusesDeletion)
{
    ASSERT_EQ(device->Shell("UPDATE savedChatList_Table SET lock=1 WHERE title_ID='alpha'; UPDATE savedChatView_Table "
                            "SET lock=1 WHERE title_ID='alpha'"),
              0);
    Enter(EVENT_MOVE_RESTORECONVERSATION);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    OnApp([&] { app->FormManager()->im_event_process(EVENT_SAVEDCONVERSATIONLIST_LISTVIEW, 0, nullptr); });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONVIEW; }));
    EXPECT_TRUE(WaitForText("alpha")) << "the title in the header";
    EXPECT_TRUE(WaitForText("xxxxx")) << "the line as a bubble";
    OnApp([&] {
        auto* view = Current<IMUI_SavedConversationView>();
        view->OnOrientationChanged(*view, Kwd::Ui::ORIENTATION_STATUS_PORTRAIT_REVERSE);
        EXPECT_EQ(view->List()->GetBounds(), Kwd::Graphics::Rectangle(0, 0, 480, 614));
        view->OnOrientationChanged(*view, Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE);
        EXPECT_EQ(view->List()->GetBounds(), Kwd::Graphics::Rectangle(0, 0, 800, 300));
        view->OnOrientationChanged(*view, Kwd::Ui::ORIENTATION_STATUS_PORTRAIT);
    });
    EXPECT_FALSE(Shows("Delete")) << "a locked conversation offers no delete";
    Post([&] {
        auto* view = Current<IMUI_SavedConversationView>();
        view->OnActionPerformed(*view, EVENT_SAVEDCONVERSATIONVIEW_DELETE);
    });
    ASSERT_TRUE(WaitForText("Unable to delete protected items"));
    ASSERT_TRUE(TapText("OK"));
    EXPECT_EQ(device->Rows("SELECT COUNT(*) AS n FROM savedChatList_Table")[0]["n"], 3);
    // Unlocked through the view: the delete item comes back, and deleting goes back to the list.
    OnApp([&] {
        auto* view = Current<IMUI_SavedConversationView>();
        view->OnActionPerformed(*view, EVENT_SAVEDCONVERSATIONVIEW_UNLOCK);
    });
    ASSERT_TRUE(WaitForText("Delete"));
    OnApp([&] {
        auto* view = Current<IMUI_SavedConversationView>();
        view->OnActionPerformed(*view, EVENT_SAVEDCONVERSATIONVIEW_DELETE);
    });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    EXPECT_EQ(device->Rows("SELECT title_ID FROM savedChatList_Table ORDER BY title_ID"),
              json::parse(R"([{"title_ID":"beta"},{"title_ID":"gamma"}])"));
    EXPECT_EQ(device->Rows("SELECT COUNT(*) AS n FROM savedChatView_Table WHERE title_ID='alpha'")[0]["n"], 0);
}

// Lines another program wrote: a kind no screen knows, a negative one, a body far past the
// bubble's limit, a title of a quote and markup. The view shows them without harm.
TEST_F(ImSavedForms, AViewOfHostileStoredLinesShowsWhatItCan)
{
    const std::string longBody(5000, 'y');
    ASSERT_EQ(device->Shell("UPDATE savedChatList_Table SET title_ID='a''<b>&' WHERE title_ID='alpha'; "
                            "UPDATE savedChatView_Table SET title_ID='a''<b>&', messageType=99, body='" +
                            longBody +
                            "' WHERE title_ID='alpha'; INSERT INTO savedChatView_Table SELECT list_ID, "
                            "title_ID, account_ID, isp_ID, lock, account_name, -5, 'odd', fromUserId, toUserId, "
                            "subject, time_stamp FROM savedChatView_Table WHERE title_ID='a''<b>&'"),
              0);
    Enter(EVENT_MOVE_RESTORECONVERSATION);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    std::string first;
    OnApp([&] {
        first = static_cast<List_SavedConversation*>(app->Controller()->savedConversationList.GetAt(0))
                    ->GetTitleId()
                    .ToUtf8();
    });
    ASSERT_EQ(first, "a'<b>&");
    OnApp([&] { app->FormManager()->im_event_process(EVENT_SAVEDCONVERSATIONLIST_LISTVIEW, 0, nullptr); });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONVIEW; }));
    ASSERT_TRUE(WaitForText("odd"));
    int rows = 0;
    OnApp([&] { rows = Current<IMUI_SavedConversationView>()->List()->GetItemCount(); });
    EXPECT_EQ(rows, 2);
    const auto odd = Find("odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->x, 52) << "an unknown kind is drawn as a status line";
    EXPECT_EQ(device->Rows("SELECT COUNT(*) AS n FROM savedChatList_Table")[0]["n"], 3);
}

// Lines another writer left in the store: empty and missing fields, a kind that is text, bytes
// that are no UTF-8, half a surrogate pair, an emoticon across the 250-unit cut, a time that is
// no time. The view opens and shows a bubble for each beside the line it can read.
TEST_F(ImSavedForms, AViewOfMalformedStoredFieldsShowsEveryLine)
{
    const std::string copy =
        "INSERT INTO savedChatView_Table SELECT list_ID, title_ID, account_ID, isp_ID, lock, "
        "account_name, ";
    const std::string rest = " FROM savedChatView_Table WHERE title_ID='beta' AND body='" + std::string(20, 'x') + "'";
    const std::string rows[] = {
        "3, NULL, fromUserId, toUserId, subject, time_stamp",
        "NULL, 'no kind', fromUserId, toUserId, subject, time_stamp",
        "'abc', 'text kind', fromUserId, toUserId, subject, time_stamp",
        "3, CAST(X'FFFE41' AS TEXT), fromUserId, toUserId, subject, time_stamp",
        "3, 'half ' || CAST(X'EDA080' AS TEXT), fromUserId, toUserId, subject, time_stamp",
        "3, '" + std::string(249, 'z') + ":)', fromUserId, toUserId, subject, time_stamp",
        "3, 'no time', NULL, NULL, NULL, 'yesterday'",
    };
    for (const std::string& row : rows) {
        ASSERT_EQ(device->Shell(copy + row + rest), 0) << row;
    }
    Enter(EVENT_MOVE_RESTORECONVERSATION);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    int beta = -1;
    OnApp([&] {
        auto& list = app->Controller()->savedConversationList;
        for (int i = 0; i < list.GetCount(); ++i) {
            if (static_cast<List_SavedConversation*>(list.GetAt(i))->GetTitleId() == String("beta")) {
                beta = i;
            }
        }
    });
    ASSERT_GE(beta, 0);
    OnApp([&] { app->FormManager()->im_event_process(EVENT_SAVEDCONVERSATIONLIST_LISTVIEW, beta, nullptr); });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONVIEW; }));
    int lines = 0;
    OnApp([&] {
        IMUI_SavedConversationView* view = Current<IMUI_SavedConversationView>();
        lines = view->List()->GetItemCount();
        for (int i = 0; i < lines; ++i) {
            delete view->CreateItem(i, 480);
        }
    });
    EXPECT_EQ(lines, 1 + static_cast<int>(std::size(rows)));
    EXPECT_TRUE(WaitForText("no kind") || WaitForText("text kind"));
}

// The buddy's picture can change while his saved conversation is read (a roster update
// replaces it): the view's bubbles keep drawing a picture of their own.
TEST_F(ImSavedForms, TheViewOutlivesAChangeOfTheBuddysPicture)
{
    Entry_Buddy* cy = nullptr;
    OnApp([&] {
        cy = app->Controller()->account_Manager->current_account->GetBuddy(String("cy@x"));
        ASSERT_NE(cy, nullptr);
        auto* picture = new Kwd::Graphics::Bitmap();
        picture->Construct(Kwd::Graphics::Dimension(80, 80), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        cy->SetAvatarImg(picture);
    });
    Enter(EVENT_MOVE_RESTORECONVERSATION);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    const std::vector<std::string> titles = Titles();
    const auto beta = std::find(titles.begin(), titles.end(), "beta") - titles.begin();
    OnApp([&] {
        app->FormManager()->im_event_process(EVENT_SAVEDCONVERSATIONLIST_LISTVIEW, static_cast<int>(beta), nullptr);
    });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONVIEW; }));
    OnApp([&] {
        cy->SetAvatarPath(String());
        cy->SetAvatarImg();
        IMUI_SavedConversationView* view = Current<IMUI_SavedConversationView>();
        delete view->CreateItem(0, 480);
        ASSERT_NE(view->Avatar(), nullptr);
    });
}

TEST_F(ImSavedForms, DeleteMarksOnlyUnlockedConversations)
{
    ASSERT_EQ(device->Shell("UPDATE savedChatList_Table SET lock=1 WHERE title_ID='gamma'"), 0);
    Enter(EVENT_MOVE_RESTORECONVERSATION);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    Enter(EVENT_MOVE_DELETECONVERSATION);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_DELETECONVERSATION; }));
    // Rows: 0 select all, 1 alpha, 2 gamma (locked), 3 beta.
    auto tap = [&](int row) {
        OnApp([&] {
            auto* form = Current<IMUI_DeleteConversationList>();
            form->List()->SetItemChecked(row, !form->List()->IsItemChecked(row));
            form->OnItemStateChanged(*form->List(), row, 0, Kwd::Ui::ITEM_CHECKED);
        });
    };
    auto marked = [&] {
        int n = 0;
        std::string text;
        bool all = false;
        OnApp([&] {
            auto* form = Current<IMUI_DeleteConversationList>();
            n = form->MarkedCount();
            text = form->CountText().ToUtf8();
            all = form->List()->IsItemChecked(0);
        });
        return std::make_tuple(n, text, all);
    };
    EXPECT_EQ(marked(), std::make_tuple(0, std::string("No items selected"), false));
    tap(2);
    EXPECT_EQ(marked(), std::make_tuple(0, std::string("No items selected"), false)) << "a locked row takes no mark";
    tap(1);
    EXPECT_EQ(marked(), std::make_tuple(1, std::string("1 item selected"), false));
    tap(3);
    EXPECT_EQ(marked(), std::make_tuple(2, std::string("2 items selected"), true)) << "every unlocked one marked";
    tap(3);
    EXPECT_EQ(marked(), std::make_tuple(1, std::string("1 item selected"), false));
    tap(0);
    EXPECT_EQ(marked(), std::make_tuple(2, std::string("2 items selected"), true));
    // A turn keeps the marks.
    OnApp([&] {
        Current<IMUI_DeleteConversationList>()->OnOrientationChanged(*app->FormManager()->pBaseForm,
                                                                     Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE);
    });
    EXPECT_EQ(marked(), std::make_tuple(2, std::string("2 items selected"), true));
    OnApp([&] {
        auto* form = Current<IMUI_DeleteConversationList>();
        form->OnActionPerformed(*form, EVENT_DELETECONVERSATION_DELETE);
    });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    EXPECT_EQ(device->Rows("SELECT title_ID, lock FROM savedChatList_Table"),
              json::parse(R"([{"title_ID":"gamma","lock":1}])"));
}

}  // namespace im::test
