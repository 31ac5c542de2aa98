// The buddy list's rows in use against the fake engine: groups fold and expand and stay so,
// the member and conversation menus reach the engine, the end-conversation popup's three
// ways out.
#include <cctype>

#include "app_fixture.h"
#include "buddy_list_access.h"
#include "imforms/buddy_list_form.h"
#include "imstore/saved_conversation_entry.h"
#include "kwd/host/write_faults.h"

namespace im::test {

using Kwd::Base::Collection::LinkedList;

class ImBuddyActions : public ImApp {
protected:
    void ToBuddyList(const std::vector<RosterEntry>& roster)
    {
        AnswerAccounts(
            {EngineAccount(3, "me", "me@x", "msn", 283, 1, 1), EngineAccount(2, "y", "y@y", "yahoo", 283, 2, 7)});
        AnswerRoster(roster);
        Start();
        ASSERT_TRUE(WaitForText("me@x"));
        ASSERT_TRUE(WaitFor([&] { return !Animating(); }));
        ASSERT_TRUE(TapText("me@x"));
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
        // The sign-in's last answers rebuild the list once more: a finger held meanwhile
        // would press a row that goes.
        Advance(500);
    }
    // Marks the buddy blocked or not and rebuilds the buddies tab.
    void SetBlocked(const char* id, bool blocked)
    {
        OnApp([&] {
            app->Controller()->account_Manager->current_account->GetBuddy(Kwd::Base::String(id))->SetBlock(blocked);
            auto* list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm);
            ASSERT_NE(list, nullptr);
            list->OnActionPerformed(*list, EVENT_BUDDYLIST_CONVERSATION);
            list->OnActionPerformed(*list, EVENT_BUDDYLIST_BUDDIES);
        });
    }
    // Long-presses the row showing `text` and chooses `entry` of its menu; the menu must
    // offer exactly `menu`.
    void Choose(const std::string& text, const std::vector<std::string>& menu, const std::string& entry)
    {
        Advance(300);  // the answers to the last choice land first (they may rebuild the list)
        ASSERT_TRUE(TapText(text, true));
        ASSERT_TRUE(WaitFor([&] {
            for (const std::string& m : menu) {
                if (!Shows(m)) {
                    return false;
                }
            }
            return true;
        })) << testing::PrintToString(Texts());
        for (const char* other : {"Details", "Block", "Unblock", "Delete", "End chat", "Save chat"}) {
            if (std::find(menu.begin(), menu.end(), other) == menu.end()) {
                EXPECT_FALSE(Shows(other)) << other << " is not on this menu";
            }
        }
        ASSERT_TRUE(TapText(entry));
    }
    bool Sent(const std::string& cmd, std::size_t since)
    {
        return !engine.wait({{"kind", "request"}, {"cmd", cmd}}, 10000, since).is_null();
    }
};

TEST_F(ImBuddyActions, AGroupFoldsAndExpandsAndStaysFoldedAcrossARebuild)
{
    ToBuddyList({AtWork("amy@x", "amy", 1), AtWork("bob@x", "bob", 2)});
    ASSERT_TRUE(WaitForGroup("Work", "(2/2)"));
    ASSERT_TRUE(Shows("amy") && Shows("bob"));
    OnApp([&] {
        auto* list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ImBuddyListAccess::NetworksLoaded(*list), std::vector<int>{MSGTYPE_MSN})
            << "only the account's network's presence pictures";
        EXPECT_TRUE(ImBuddyListAccess::AllCommonLoaded(*list));
    });
    ASSERT_TRUE(TapText("Work"));
    ASSERT_TRUE(WaitFor([&] { return !Shows("amy") && !Shows("bob"); })) << "folded";
    EXPECT_TRUE(ShowsGroup("Work", "(2/2)")) << "the header stays with its count";
    EXPECT_TRUE(Shows("My profile"));

    // A roster change rebuilds the tab from the store: the group stays folded.
    SendEvent("Event.IMRosterUpdated", RosterUpdate(3, {AtWork("bob@x", "bob", 7)}));
    ASSERT_TRUE(WaitForGroup("Work", "(1/2)"));
    EXPECT_FALSE(Shows("amy"));
    EXPECT_FALSE(Shows("bob"));

    // The count is the header's too: tapped, it expands the group, its members in order.
    ASSERT_TRUE(TapText("(1/2)"));
    ASSERT_TRUE(WaitFor([&] { return Shows("amy") && Shows("bob"); }));
    EXPECT_LT(Find("amy")->y, Find("bob")->y);
    bool expanded = false;
    OnApp([&] {
        auto* group =
            static_cast<Group_Info*>(app->Controller()->account_Manager->current_account->group_List->GetAt(1));
        expanded = group->isExpanded;
    });
    EXPECT_TRUE(expanded) << "the store remembers the state";
}

TEST_F(ImBuddyActions, AMembersMenuBlocksDeletesAndOpensDetails)
{
    ToBuddyList({AtWork("amy@x", "amy", 1), AtWork("bob@x", "bob", 1)});
    ASSERT_TRUE(WaitForGroup("Work", "(2/2)"));
    std::size_t since = engine.eventCount();
    Choose("amy", {"Details", "Block", "Delete"}, "Block");
    EXPECT_TRUE(Sent("IM.ModifyRosterEntry", since)) << "blocked without asking";
    ASSERT_TRUE(WaitFor([&] { return !Shows("Details"); })) << "the list is updated, the menu gone";

    // A blocked member: unblock and delete only; unblocking hands over a one-buddy list.
    SetBlocked("amy@x", true);
    since = engine.eventCount();
    Choose("amy", {"Unblock", "Delete"}, "Unblock");
    EXPECT_TRUE(Sent("IM.ModifyRosterEntry", since));

    since = engine.eventCount();
    Choose("bob", {"Details", "Block", "Delete"}, "Delete");
    EXPECT_TRUE(Sent("IM.ModifyRosterEntry", since)) << "deleted without asking";

    SetBlocked("amy@x", false);
    Choose("amy", {"Details", "Block", "Delete"}, "Details");
    EXPECT_TRUE(WaitFor([&] { return State() == STATE_DETAILVIEW; }));
}

TEST_F(ImBuddyActions, TheOwnRowOpensTheProfileAndHasNoMenu)
{
    ToBuddyList({AtWork("amy@x", "amy", 1)});
    ASSERT_TRUE(WaitForText("My profile"));
    // The own row is the first member row: its status line sits under the group header.
    const auto header = Find("My profile");
    ASSERT_NE(header, nullptr);
    const int rowY = header->y + header->height + 50;
    ASSERT_TRUE(device->host.LongPress(240, rowY));
    Advance(100);
    EXPECT_FALSE(Shows("Details")) << "no menu on the own row";
    // Without a menu the press ends as a tap does: the profile (a screen of its own now).
    if (State() == STATE_MYPROFILE) {
        OnApp([&] { app->FormManager()->im_event_process(EVENT_BACK, 0, nullptr); });
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
        Advance(300);
    }
    EXPECT_EQ(State(), STATE_BUDDYLIST);
    ASSERT_TRUE(device->host.Tap(240, rowY));
    EXPECT_TRUE(WaitFor([&] { return State() == STATE_MYPROFILE; }));
}

TEST_F(ImBuddyActions, AConversationsMenuEndsSavesOrBlocksIt)
{
    ToBuddyList({AtWork("amy@x", "amy", 1), AtWork("bob@x", "bob", 1)});
    SendEvent("Event.IMNewMessage", NewMessage(3, "amy@x", "hello"));
    SendEvent("Event.IMNewMessage", NewMessage(3, "bob@x", "hi"));
    ASSERT_TRUE(WaitFor([&] {
        bool both = false;
        OnApp([&] { both = app->Controller()->account_Manager->current_account->conversation_List->GetCount() == 2; });
        return both;
    }));
    ASSERT_TRUE(TapText("Chats"));
    ASSERT_TRUE(WaitForText("hello"));
    // The row: nickname at size 44, the last message at 30, blue while unread, else grey.
    const auto hello = Find("hello");
    int unread = 0;
    OnApp([&] {
        unread = app->Controller()
                     ->account_Manager->current_account->GetBuddy(Kwd::Base::String("amy@x"))
                     ->GetunreadMessageCount();
    });
    EXPECT_EQ(std::vector<unsigned>({hello->red, hello->green, hello->blue}),
              unread > 0 ? std::vector<unsigned>({119, 147, 210}) : std::vector<unsigned>({144, 148, 159}));
    EXPECT_EQ(hello->size, 30);
    EXPECT_EQ(Find("amy")->size, 44);

    // Cancel keeps the chat; exit without saving ends it.
    std::size_t since = engine.eventCount();
    Choose("amy", {"End chat", "Save chat", "Block"}, "End chat");
    ASSERT_TRUE(WaitForText("Exit without saving"));
    EXPECT_TRUE(Shows("Save conversation?") && Shows("Save") && Shows("Cancel"));
    ASSERT_TRUE(TapText("Cancel"));
    ASSERT_TRUE(WaitFor([&] { return !Shows("Exit without saving"); }));
    Advance(200);
    EXPECT_TRUE(engine.wait({{"kind", "request"}, {"cmd", "IM.ClearThread"}}, 200, since).is_null())
        << "cancel ends nothing";

    Choose("amy", {"End chat", "Save chat", "Block"}, "End chat");
    ASSERT_TRUE(WaitForText("Exit without saving"));
    ASSERT_TRUE(TapText("Exit without saving"));
    EXPECT_TRUE(Sent("IM.ClearThread", since));
    ASSERT_TRUE(WaitFor([&] { return !Shows("Exit without saving"); })) << "the popup closes";
    ASSERT_TRUE(WaitFor([&] { return !Shows("amy"); })) << "the ended chat leaves the list";
    const auto titleOf = [&](const char* id) {
        std::string title;
        OnApp([&] {
            Entry_Buddy* buddy = app->Controller()->account_Manager->current_account->GetBuddy(Kwd::Base::String(id));
            title = buddy != nullptr ? buddy->GetSaveTitle().ToUtf8() : "?";
        });
        return title;
    };
    EXPECT_EQ(titleOf("amy@x"), "") << "nothing saved";

    // Blocking asks first here: No sends nothing.
    since = engine.eventCount();
    Choose("bob", {"End chat", "Save chat", "Block"}, "Block");
    ASSERT_TRUE(WaitForText("Block_bob?"));
    ASSERT_TRUE(TapText("No"));
    ASSERT_TRUE(WaitFor([&] { return !Shows("Block_bob?"); }));
    EXPECT_TRUE(engine.wait({{"kind", "request"}, {"cmd", "IM.ModifyRosterEntry"}}, 200, since).is_null());

    // Save: the conversation is titled by name and date, then the chat ends.
    Choose("bob", {"End chat", "Save chat", "Block"}, "End chat");
    ASSERT_TRUE(WaitForText("Exit without saving"));
    since = engine.eventCount();
    ASSERT_TRUE(TapText("Save"));
    const json thread = engine.wait({{"kind", "request"}, {"cmd", "IM.GetMessageThread"}}, 10000, since);
    ASSERT_FALSE(thread.is_null()) << "the save asks for the chat's lines";
    // The engine holds no lines for this chat: the save says so, and only then the chat ends
    // (ended at once, its lines were gone before the save had them).
    ASSERT_TRUE(WaitForText("Unable to save. No chat data"));
    EXPECT_TRUE(engine.wait({{"kind", "request"}, {"cmd", "IM.ClearThread"}}, 200, since).is_null());
    ASSERT_TRUE(TapText("OK"));
    const json end = engine.wait({{"kind", "request"}, {"cmd", "IM.ClearThread"}}, 10000, since);
    ASSERT_FALSE(end.is_null());
    EXPECT_LT(thread["n"].get<int>(), end["n"].get<int>()) << "saved first, then ended";
    ASSERT_TRUE(WaitFor([&] { return !Shows("Exit without saving"); }));
    EXPECT_EQ(titleOf("bob@x").rfind("bob_20", 0), 0u) << titleOf("bob@x");
    EXPECT_EQ(titleOf("bob@x").size(), std::string("bob_20110305").size());
    ASSERT_TRUE(WaitFor([&] { return !Shows("bob"); }));
}

TEST_F(ImBuddyActions, ASearchResultsMenuActsWithoutAsking)
{
    ToBuddyList({AtWork("amy@x", "amy", 1), AtWork("ann@x", "ann", 1), AtWork("bob@x", "bob", 1)});
    ASSERT_TRUE(WaitForGroup("Work", "(3/3)"));
    ASSERT_TRUE(TapText("Search buddy"));
    ASSERT_TRUE(device->host.Type("a"));
    ASSERT_TRUE(TapText("done"));
    ASSERT_TRUE(WaitFor([&] { return !Shows("done") && !Shows("bob"); }));
    // The result rows draw their names as pictures: their status lines mark the rows.
    const auto rows = [&] {
        std::vector<int> ys;
        for (const auto& drawn : Trace()) {
            if (drawn.text == "Available") {
                ys.push_back(drawn.y);
            }
        }
        return ys;
    };
    ASSERT_TRUE(WaitFor([&] { return rows().size() == 2; }));
    const int second = rows()[1];
    std::size_t since = engine.eventCount();
    Advance(300);
    ASSERT_TRUE(device->host.LongPress(240, second));
    ASSERT_TRUE(WaitFor([&] { return Shows("Details") && Shows("Block") && Shows("Delete"); }));
    ASSERT_TRUE(TapText("Block"));
    EXPECT_TRUE(Sent("IM.ModifyRosterEntry", since)) << "no question first";
    EXPECT_FALSE(Shows("Block_ann?"));
    Advance(300);
    ASSERT_TRUE(device->host.LongPress(240, second));
    ASSERT_TRUE(WaitForText("Details"));
    ASSERT_TRUE(TapText("Details"));
    EXPECT_TRUE(WaitFor([&] { return State() == STATE_DETAILVIEW; }));
    Entry_Buddy* shown = nullptr;
    OnApp([&] { shown = static_cast<Entry_Buddy*>(app->Controller()->processRetrylParam); });
    std::string id;
    OnApp([&] { id = shown != nullptr ? shown->GetBuddyID().ToUtf8() : ""; });
    EXPECT_EQ(id, "ann@x") << "the second result's buddy";
}

// The popup's buddy may leave the conversations while the popup is open: its buttons then
// act on nothing, and the next refresh closes it.
TEST_F(ImBuddyActions, AnEndPopupWhoseChatWentActsOnNothing)
{
    ToBuddyList({AtWork("amy@x", "amy", 1)});
    SendEvent("Event.IMNewMessage", NewMessage(3, "amy@x", "hello"));
    ASSERT_TRUE(WaitFor([&] {
        bool one = false;
        OnApp([&] { one = app->Controller()->account_Manager->current_account->conversation_List->GetCount() == 1; });
        return one;
    }));
    ASSERT_TRUE(TapText("Chats"));
    ASSERT_TRUE(WaitForText("hello"));
    const auto dropChat = [&] {
        OnApp([&] {
            Entry_Account* account = app->Controller()->account_Manager->current_account;
            account->RemoveBuddy(account->conversation_List, Kwd::Base::String("amy@x"), false);
        });
    };
    for (const char* step : {"tap", "refresh"}) {
        SCOPED_TRACE(step);
        OnApp([&] {
            Entry_Account* account = app->Controller()->account_Manager->current_account;
            if (account->conversation_List->GetCount() == 0) {
                account->InsertConversationList(account->GetBuddy(Kwd::Base::String("amy@x")));
            }
            auto* list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm);
            list->OnUserEventReceivedN(EVENT_BUDDYLIST_ROSTERUPDATED_UPDATE, nullptr);
        });
        Choose("amy", {"End chat", "Save chat", "Block"}, "End chat");
        ASSERT_TRUE(WaitForText("Exit without saving"));
        const std::size_t since = engine.eventCount();
        dropChat();
        if (std::string(step) == "tap") {
            ASSERT_TRUE(TapText("Save"));
        } else {
            OnApp([&] {
                auto* list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm);
                list->OnUserEventReceivedN(EVENT_BUDDYLIST_ROSTERUPDATED_UPDATE, nullptr);
            });
        }
        ASSERT_TRUE(WaitFor([&] { return !Shows("Exit without saving"); })) << "the popup closes";
        Advance(200);
        EXPECT_TRUE(engine.wait({{"kind", "request"}, {"cmd", "IM.ClearThread"}}, 200, since).is_null());
        bool open = true;
        OnApp([&] {
            auto* list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm);
            open = list->HasEndConversationPopup();
        });
        EXPECT_FALSE(open);
    }

    // A popup still open when its form goes goes with it.
    OnApp([&] {
        Entry_Account* account = app->Controller()->account_Manager->current_account;
        account->InsertConversationList(account->GetBuddy(Kwd::Base::String("amy@x")));
        auto* list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm);
        list->OnUserEventReceivedN(EVENT_BUDDYLIST_ROSTERUPDATED_UPDATE, nullptr);
    });
    Choose("amy", {"End chat", "Save chat", "Block"}, "End chat");
    ASSERT_TRUE(WaitForText("Exit without saving"));
    OnApp([&] { app->Controller()->im_state_prev(); });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_ACCOUNTLIST && !Shows("Exit without saving"); }));
    EXPECT_TRUE(WaitForText("me@x")) << "the account list, whole";
}

// The popup's Save on a chat whose lines are here, the store failing: the failure is said,
// the popup stays and the chat is not ended; a second Save that the store takes ends it.
TEST_F(ImBuddyActions, AnEndPopupsFailedSaveKeepsTheChatAndThePopup)
{
    ToBuddyList({AtWork("amy@x", "amy", 1)});
    SendEvent("Event.IMNewMessage", NewMessage(3, "amy@x", "hello"));
    ASSERT_TRUE(TapText("Chats"));
    ASSERT_TRUE(WaitForText("hello"));
    OnApp([&] {
        Entry_Buddy* amy = app->Controller()->account_Manager->current_account->GetBuddy(Kwd::Base::String("amy@x"));
        auto* line = new View_SavedConversation();
        line->SetAllData(Kwd::Base::String(), 1, MSGTYPE_MSN, false, Kwd::Base::String("me@x"), MSG_RECEIVEFROM,
                         Kwd::Base::String("hello"), Kwd::Base::String("amy@x"), Kwd::Base::String("me@x"),
                         Kwd::Base::String(), Kwd::Base::DateTime(), true, -1);
        amy->InsertBuddyChat(line);
    });
    Choose("amy", {"End chat", "Save chat", "Block"}, "End chat");
    ASSERT_TRUE(WaitForText("Exit without saving"));
    const std::size_t since = engine.eventCount();
    Post([&] {
        auto* list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm);
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(1);
        list->OnActionPerformed(*list, EVENT_BUDDYLIST_SWEEP_ENDCONVERSATION_SAVE);
        Kwd::Host::WriteFaults::FailAt(0);
    });
    ASSERT_TRUE(WaitForText("Unable to operate"));
    ASSERT_TRUE(TapText("OK"));
    ASSERT_TRUE(WaitFor([&] { return !Shows("Unable to operate"); }));
    Advance(200);
    EXPECT_TRUE(Shows("Exit without saving")) << "the popup stays for another try";
    EXPECT_TRUE(engine.wait({{"kind", "request"}, {"cmd", "IM.ClearThread"}}, 200, since).is_null())
        << "an unsaved chat is not ended";
    EXPECT_TRUE(device->Rows("SELECT title_ID FROM savedChatList_Table").empty());

    ASSERT_TRUE(TapText("Save"));
    EXPECT_TRUE(Sent("IM.ClearThread", since));
    ASSERT_TRUE(WaitFor([&] { return !Shows("Exit without saving"); }));
    EXPECT_EQ(device->Rows("SELECT title_ID FROM savedChatList_Table").size(), 1U);
}

// The store re-sorts a group (a status change) before the tab is rebuilt: a tap or a menu
// choice on a row acts on the buddy the row shows, never on the one now at its place.
TEST_F(ImBuddyActions, ARowWhoseGroupMovedOnActsOnNoOneElse)
{
    ToBuddyList({AtWork("amy@x", "amy", 1), AtWork("bob@x", "bob", 1)});
    ASSERT_TRUE(WaitForGroup("Work", "(2/2)"));
    const auto putFirst = [&](const char* id) {
        OnApp([&] {
            Entry_Account* account = app->Controller()->account_Manager->current_account;
            auto* group = static_cast<Group_Info*>(account->group_List->GetAt(1));
            Entry_Buddy* buddy = account->GetBuddy(Kwd::Base::String(id));
            group->m_BuddyList->Remove(*buddy, false);
            group->m_BuddyList->InsertAt(*buddy, 0);
        });
    };
    std::size_t since = engine.eventCount();
    Advance(300);
    ASSERT_TRUE(TapText("bob", true));
    ASSERT_TRUE(WaitForText("Block"));
    putFirst("bob@x");
    ASSERT_TRUE(TapText("Block"));
    Advance(200);
    const json blocked = engine.wait({{"kind", "request"}, {"cmd", "IM.ModifyRosterEntry"}}, 300, since);
    EXPECT_TRUE(blocked.is_null() || blocked.dump().find("amy@x") == std::string::npos) << blocked.dump();

    since = engine.eventCount();
    OnApp([&] {
        auto* list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm);
        list->OnActionPerformed(*list, EVENT_BUDDYLIST_CONVERSATION);
        list->OnActionPerformed(*list, EVENT_BUDDYLIST_BUDDIES);  // rows as the store stands
    });
    ASSERT_TRUE(WaitForText("amy"));
    const int amyBelow = Find("amy")->y;
    ASSERT_LT(Find("bob")->y, amyBelow);
    putFirst("amy@x");  // amy, bob in the store again; the rows still show bob, amy
    ASSERT_TRUE(TapText("bob"));
    Advance(200);
    std::string chatWith;
    OnApp([&] { chatWith = app->Controller()->account_Manager->current_account->GetChatBuddyID().ToUtf8(); });
    EXPECT_NE(chatWith, "amy@x") << "a tap on bob's row opens no chat with amy";
}

// A presence update that lands while a finger is on a row re-lists the rows once it lifts:
// the tap still opens the chat with the buddy it pressed, and the list then shows the update.
TEST_F(ImBuddyActions, ATapPressedWhileAPresenceUpdateRelistsTheListStillOpensItsChat)
{
    AnswerOwnPresence();
    ToBuddyList({AtWork("amy@x", "amy", 1), AtWork("bob@x", "bob", 1)});
    ASSERT_TRUE(WaitForOwnPresence());
    ASSERT_TRUE(WaitForGroup("Work", "(2/2)"));
    const auto bob = Find("bob");
    ASSERT_NE(bob, nullptr);
    const int x = bob->x + bob->width / 2, y = bob->y + bob->height / 2;
    ASSERT_TRUE(device->host.Press(x, y));
    SendEvent("Event.IMRosterUpdated", RosterUpdate(3, {AtWork("amy@x", "amy", 7)}));
    ASSERT_TRUE(WaitFor([&] {
        int presence = 0;
        OnApp([&] {
            presence =
                app->Controller()->account_Manager->current_account->GetBuddy(Kwd::Base::String("amy@x"))->GetStatus();
        });
        return presence == 7;
    })) << "the update reached the store under the finger";
    Advance(200);  // and the form, which holds it
    ASSERT_TRUE(device->host.Release(x, y));
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_CHATSCREEN; })) << State();
    std::string chatWith;
    OnApp([&] { chatWith = app->Controller()->account_Manager->current_account->GetChatBuddyID().ToUtf8(); });
    EXPECT_EQ(chatWith, "bob@x");
}

// The footer's add-buddy button: on the buddies tab (and the search), not on the chats tab;
// tapped, it moves to adding a buddy.
TEST_F(ImBuddyActions, TheAddBuddyButtonStandsOnTheBuddiesTabOnly)
{
    ToBuddyList({AtWork("amy@x", "amy", 1)});
    ASSERT_TRUE(WaitForGroup("Work", "(1/1)"));
    const auto addButton = [&] {
        int action = -1;
        OnApp([&] {
            auto* list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm);
            const auto* button = list->GetFooter()->GetButton(Kwd::Ui::Controls::BUTTON_POSITION_LEFT);
            if (button != nullptr) {
                action = button->GetActionId();
                EXPECT_NE(button->GetIcon(Kwd::Ui::Controls::BUTTON_ITEM_STATUS_NORMAL), nullptr);
                EXPECT_NE(button->GetIcon(Kwd::Ui::Controls::BUTTON_ITEM_STATUS_PRESSED), nullptr);
            }
        });
        return action;
    };
    EXPECT_EQ(addButton(), EVENT_MOVE_ADDBUDDY);
    ASSERT_TRUE(TapText("Chats"));
    ASSERT_TRUE(WaitFor([&] { return addButton() == -1; })) << "none on the chats tab";
    ASSERT_TRUE(TapText("Buddies"));
    ASSERT_TRUE(WaitFor([&] { return addButton() == EVENT_MOVE_ADDBUDDY; }));
    ASSERT_TRUE(device->host.Tap(40, 790));
    EXPECT_TRUE(WaitFor([&] { return State() == STATE_ADDBUDDY; }));
}

// An empty chats tab shows its picture over its text, the text below the list's middle.
TEST_F(ImBuddyActions, AnEmptyChatsTabShowsItsPictureOverItsText)
{
    ToBuddyList({AtWork("amy@x", "amy", 1)});
    ASSERT_TRUE(TapText("Chats"));
    ASSERT_TRUE(WaitForText("No conversations"));
    int middle = 0;
    bool picture = false;
    OnApp([&] {
        auto* list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm);
        const Kwd::Graphics::Rectangle client = list->GetClientAreaBounds();
        middle = client.y + client.height / 2;
        picture = ImBuddyListAccess::EmptyListPicturesLoaded(*list);
    });
    EXPECT_TRUE(picture) << "the picture loaded";
    EXPECT_GE(Find("No conversations")->y, middle) << "the text makes room for the picture";
}

// The offline prompt waits while the tab is rebuilt under it, or while its whole form goes:
// the answer then touches neither the rows nor the form that went.
TEST_F(ImBuddyActions, AnOfflinePromptOutlivesTheRowsAndTheFormUnderIt)
{
    for (const bool formGoes : {false, true}) {
        SCOPED_TRACE(formGoes ? "form goes" : "tab rebuilt");
        if (app == nullptr) {
            ToBuddyList({AtWork("amy@x", "amy", 1), AtWork("bob@x", "bob", 7)});
        } else {
            OnApp([&] { app->Controller()->im_state_prev(); });  // the chat, now open, opens its tab
            ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST && Shows("Buddies"); }));
            ASSERT_TRUE(TapText("Buddies"));
        }
        ASSERT_TRUE(WaitForGroup("Work", "(1/2)"));
        ASSERT_TRUE(TapText("bob"));
        ASSERT_TRUE(WaitForText("bob is offline. Leave offline messages?"));
        OnApp([&] {
            if (formGoes) {
                app->Controller()->im_state_prev();
            } else {
                auto* list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm);
                list->OnUserEventReceivedN(EVENT_BUDDYLIST_ROSTERUPDATED_UPDATE, nullptr);
            }
        });
        ASSERT_TRUE(TapText("Yes"));
        ASSERT_TRUE(WaitFor([&] { return !Shows("bob is offline. Leave offline messages?"); }));
        Advance(200);
        EXPECT_TRUE(WaitFor([&] { return State() == (formGoes ? STATE_ACCOUNTLIST : STATE_CHATSCREEN); })) << State();
    }
}

// The chats move on (a new message re-sorts them) before the list's refresh: a menu choice
// on bob's row never acts on the chat now at its place.
TEST_F(ImBuddyActions, AChatRowWhoseListMovedOnActsOnNoOneElse)
{
    ToBuddyList({AtWork("amy@x", "amy", 1), AtWork("bob@x", "bob", 1)});
    SendEvent("Event.IMNewMessage", NewMessage(3, "amy@x", "hello"));
    SendEvent("Event.IMNewMessage", NewMessage(3, "bob@x", "hi"));
    ASSERT_TRUE(WaitFor([&] {
        bool both = false;
        OnApp([&] { both = app->Controller()->account_Manager->current_account->conversation_List->GetCount() == 2; });
        return both;
    }));
    ASSERT_TRUE(TapText("Chats"));
    ASSERT_TRUE(WaitForText("hello") && WaitForText("hi"));
    Advance(300);
    ASSERT_TRUE(TapText("bob", true));
    ASSERT_TRUE(WaitForText("Block"));
    OnApp([&] {
        LinkedList* chats = app->Controller()->account_Manager->current_account->conversation_List;
        auto* first = chats->GetAt(0);
        chats->RemoveAt(0, false);
        chats->Add(*first);  // the two swap places in the store, not yet on screen
    });
    ASSERT_TRUE(TapText("Block"));
    Advance(200);
    EXPECT_FALSE(Shows("Block_amy?")) << "bob's row asks nothing about amy";
}

}  // namespace im::test
