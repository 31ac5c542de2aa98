// The chat screen on a device against the fake engine: a sent line's states as the engine
// answers, lines arriving, status lines, the layout by keypad and input height, the emoticon
// picker, and the screen's looks against goldens and the text trace.
#include <atomic>
#include <chrono>
#include <thread>

#include "app_fixture.h"
#include "imchat/bubble.h"
#include "tools_common/run_command.h"
#include "imchat/emoticon_tables.h"
#include "imforms/chat_screen_form.h"
#include "kwdhost/golden.h"

namespace im::test {

namespace {

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

std::string ChatGolden(const std::string& name) { return std::string(DRUVAN_GOLDEN_DIR) + "/" + name; }

}  // namespace

class ImChatScreen : public ImApp {
protected:
    // Signs in to an MSN account and opens the chat with amy.
    void ToChat(int presence = 1, const std::string& nick = "amy")
    {
        AnswerAccounts({EngineAccount(3, "me", "me@x", "msn", 283, 1, 1, nullptr, 3)});
        AnswerRoster({Entry("amy@x", nick, presence)});
        AnswerOwnPresence();
        Start();
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
        ASSERT_TRUE(WaitForOwnPresence());
        ASSERT_TRUE(WaitForText(nick));
        ASSERT_TRUE(TapText(nick));
        if (presence == 0 || presence >= 6) {
            ASSERT_TRUE(WaitForText(nick + " is offline. Leave offline messages?"));
            ASSERT_TRUE(TapText("Yes"));
        }
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_CHATSCREEN && Chat() != nullptr; }));
    }
    IMUI_ChatScreen* Chat() { return dynamic_cast<IMUI_ChatScreen*>(app->FormManager()->pBaseForm); }
    // The kinds of amy's lines, oldest first.
    std::string LastBody()
    {
        std::string body;
        OnApp([&] {
            Entry_Buddy* amy = app->Controller()->account_Manager->current_account->GetChatBuddy();
            GlobalLock lock;
            const int n = amy->GetBuddyChatCount();
            if (n > 0) {
                body = static_cast<View_SavedConversation*>(amy->GetChatList()->GetAt(n - 1))->GetBody().ToUtf8();
            }
        });
        return body;
    }
    std::vector<int> Kinds()
    {
        std::vector<int> kinds;
        OnApp([&] {
            Entry_Buddy* amy = app->Controller()->account_Manager->current_account->GetChatBuddy();
            GlobalLock lock;
            for (int i = 0; i < amy->GetBuddyChatCount(); ++i) {
                kinds.push_back(static_cast<View_SavedConversation*>(amy->GetChatList()->GetAt(i))->GetMessageType());
            }
        });
        return kinds;
    }
    void TypeAndSend(const std::string& text)
    {
        OnApp([&] { Chat()->Input()->SetText(String(text.c_str())); });
        OnApp([&] { Chat()->OnActionPerformed(*Chat(), EVENT_CHATSCREEN_SEND); });
    }
};

TEST_F(ImChatScreen, ASentLineFollowsTheEnginesAnswers)
{
    ToChat();
    Answer("IM.Send", json::array({{{"queued", true}, {"task", 700}, {"hold", true}},
                                   {{"code", 100}, {"result", 0xC0010002LL}, {"desc", "failed"}}}));
    const std::size_t since = engine.eventCount();
    const std::string typed = "Hi <b> & \xEC\x95\x88\xEB\x85\x95 :)";
    TypeAndSend(typed);
    const json sent = engine.wait({{"kind", "request"}, {"cmd", "IM.Send"}}, 10000, since);
    ASSERT_FALSE(sent.is_null());
    EXPECT_NE(sent["data"].dump().find("Hi <b> & \xEC\x95\x88\xEB\x85\x95 :)"), std::string::npos) << sent.dump();
    EXPECT_EQ(Kinds(), std::vector<int>{MSG_SENDING});
    // The text before the code, marked left to right; the code is a picture.
    EXPECT_TRUE(WaitForText(String(L"\u202AHi <b> & ").ToUtf8() + "\xEC\x95\x88\xEB\x85\x95 "));
    std::string input;
    OnApp([&] { input = Chat()->Input()->GetText().ToUtf8(); });
    EXPECT_EQ(input, "") << "the input is emptied";
    ASSERT_TRUE(engine.request({{"op", "complete"}, {"task", 700}}).value("ok", false));
    ASSERT_TRUE(WaitFor([&] { return Kinds() == std::vector<int>{MSG_SENDTO}; }));

    TypeAndSend("second");
    ASSERT_TRUE(WaitFor([&] {
        Advance(ICL_Manager::kTickMs);
        return Kinds() == std::vector<int>{MSG_SENDTO, MSG_SEND_FAIL};
    })) << "a failure (code 100) shows the failed icon, even after a tick drew it sent";
    // The failed icon stands left of the second bubble: its pixel as Python reads the snapshot.
    int iconX = 0;
    int iconY = 0;
    OnApp([&] {
        Entry_Buddy* amy = app->Controller()->account_Manager->current_account->GetChatBuddy();
        GlobalLock lock;
        auto* first = static_cast<View_SavedConversation*>(amy->GetChatList()->GetAt(0));
        auto* second = static_cast<View_SavedConversation*>(amy->GetChatList()->GetAt(1));
        Bubble above(app->FormManager(), 0, MSG_SENDTO, first->GetBody(), first->GetTimeStamp(), false, nullptr);
        Bubble failed(app->FormManager(), 0, MSG_SEND_FAIL, second->GetBody(), second->GetTimeStamp(), false, nullptr);
        const int top = Chat()->GetClientAreaBounds().y + above.GetCustomListHeight() + 12 + 12;
        iconX = 432 - failed.WidestLine() - 46 + 26;
        iconY = top + 4 + 26;
    });
    const std::string shot = Shot("failed.png");
    ASSERT_TRUE(device->host.Snapshot(shot));
    const auto pixel = vorn::tools::run_command(
        std::string(VORN_SYSTEM_PYTHON) +
        " -c \"import sys, zlib; from PIL import Image; n=b'COMMON/02_schedule_delete_icon.png'; s=zlib.crc32(n); "
        "want=(64+s%192, 64+(s>>8)%192, 64+(s>>16)%192); "
        "got=Image.open(sys.argv[1]).convert('RGB').getpixel((int(sys.argv[2]), int(sys.argv[3]))); "
        "print(got == want, got, want)\" " +
        shot + " " + std::to_string(iconX) + " " + std::to_string(iconY));
    EXPECT_EQ(pixel.out.rfind("True", 0), 0u) << pixel.out << pixel.err;
}

TEST_F(ImChatScreen, TwoQuickSendsTurnSentOnePerTick)
{
    ToChat();
    Answer("IM.Send", json::array({{{"queued", true}, {"task", 801}, {"hold", true}},
                                   {{"queued", true}, {"task", 802}, {"hold", true}}}));
    TypeAndSend("one");
    TypeAndSend("two");
    ASSERT_TRUE(WaitFor([&] { return Kinds() == std::vector<int>({MSG_SENDING, MSG_SENDING}); }));
    device->host.Advance(IMUI_ChatScreen::kTickMs);
    EXPECT_TRUE(WaitFor([&] { return Kinds() == std::vector<int>({MSG_SENDTO, MSG_SENDING}); }));
    device->host.Advance(IMUI_ChatScreen::kTickMs);
    EXPECT_TRUE(WaitFor([&] { return Kinds() == std::vector<int>({MSG_SENDTO, MSG_SENDTO}); }));
}

TEST_F(ImChatScreen, ADisabledNetworkOrAnEmptyInputSendsNothing)
{
    ToChat();
    const std::size_t since = engine.eventCount();
    OnApp([&] { Chat()->OnActionPerformed(*Chat(), EVENT_CHATSCREEN_SEND); });
    OnApp([&] {
        Entry_Account* me = app->Controller()->account_Manager->current_account;
        me->SetnetworkStatus(false);
        me->SetNetDisableReason(3);
        Chat()->Input()->SetText(String("kept"));
        Chat()->OnActionPerformed(*Chat(), EVENT_CHATSCREEN_SEND);
    });
    EXPECT_TRUE(WaitForText("Check the battery"));
    std::string input;
    OnApp([&] { input = Chat()->Input()->GetText().ToUtf8(); });
    EXPECT_EQ(input, "kept");
    Advance(300);
    for (const std::string& cmd : Requests(since)) {
        EXPECT_NE(cmd, "IM.Send");
    }
    EXPECT_TRUE(Kinds().empty());
}

TEST_F(ImChatScreen, ArrivingLinesFollowTheEndOnlyFromTheBottom)
{
    ToChat();
    for (int i = 0; i < 12; ++i) {
        SendEvent("Event.IMNewMessage", NewMessage(3, "amy@x", "line " + std::to_string(i)));
    }
    ASSERT_TRUE(WaitForText("line 11")) << "the view follows the new lines";
    OnApp([&] { Chat()->ChatList()->ScrollToItem(0); });
    ASSERT_TRUE(WaitForText("line 0"));
    SendEvent("Event.IMNewMessage", NewMessage(3, "amy@x", "line 12"));
    ASSERT_TRUE(WaitFor([&] { return Kinds().size() == 13; }));
    Advance(200);
    EXPECT_TRUE(Shows("line 0")) << "a reader scrolled up stays where he is";
    EXPECT_FALSE(Shows("line 12"));
}

class ImChatScreenTakingInEarly;

// What makes the chat's list count its lines again while a line waits for its redraw.
struct EarlyTakeIn {
    const char* name;
    void (ImChatScreenTakingInEarly::*takeIn)();
};

void PrintTo(const EarlyTakeIn& c, std::ostream* os) { *os << c.name; }

class ImChatScreenTakingInEarly : public ImChatScreen, public testing::WithParamInterface<EarlyTakeIn> {
public:
    void TheSendingTick() { device->host.Advance(IMUI_ChatScreen::kTickMs); }
    void TheSendsConfirmation()
    {
        OnApp([&] { Chat()->OnUserEventReceivedN(EVENT_CHATSCREEN_SENDMESSAGE_UPDATE, nullptr); });
    }
    void ATurnOfThePhone()
    {
        OnApp([&] { Chat()->OnOrientationChanged(*Chat(), Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE); });
    }
};

// The list counts its lines again on the sending tick, on a send's confirmation and on a turn
// of the phone, and each may take in a line the receive thread added before that line's own
// redraw came: a view at the end stays there, so the redraw still finds it following and the
// line shows.
TEST_P(ImChatScreenTakingInEarly, ALineTakenInBeforeItsRedrawStillShowsAtTheEnd)
{
    ToChat();
    for (int i = 0; i < 12; ++i) {
        SendEvent("Event.IMNewMessage", NewMessage(3, "amy@x", "line " + std::to_string(i)));
    }
    ASSERT_TRUE(WaitForText("line 11"));
    Answer("IM.Send", json::array({{{"queued", true}, {"task", 801}, {"hold", true}}}));
    TypeAndSend("mine");
    ASSERT_TRUE(WaitForText("mine"));
    OnApp([&] {
        Entry_Buddy* amy = app->Controller()->account_Manager->current_account->GetChatBuddy();
        auto* line = new View_SavedConversation;
        line->SetAllData(String(), 3, 0, false, String("me@x"), MSG_RECEIVEFROM, String("the answer"), String("amy@x"),
                         String("me@x"), String(), Kwd::Base::DateTime(), false, -1);
        GlobalLock lock;
        amy->InsertBuddyChat(line);
    });
    (this->*GetParam().takeIn)();
    int rows = 0;
    ASSERT_TRUE(WaitFor([&] {
        OnApp([&] { rows = Chat()->ChatList()->GetItemCount(); });
        return rows == 14;
    })) << "the list took the line in before its redraw: "
        << rows << " rows";
    OnApp([&] { Chat()->UpdateChatText(MSG_RECEIVEFROM, String("the answer")); });
    Advance(200);
    EXPECT_TRUE(Shows("the answer"));
}

const EarlyTakeIn kEarlyTakeIns[] = {
    {"TheSendingTick", &ImChatScreenTakingInEarly::TheSendingTick},
    {"TheSendsConfirmation", &ImChatScreenTakingInEarly::TheSendsConfirmation},
    {"ATurnOfThePhone", &ImChatScreenTakingInEarly::ATurnOfThePhone},
};
INSTANTIATE_TEST_SUITE_P(By, ImChatScreenTakingInEarly, testing::ValuesIn(kEarlyTakeIns),
                         [](const testing::TestParamInfo<EarlyTakeIn>& info) { return std::string(info.param.name); });

// The receive thread appends to the chat under the global lock: while it holds the lock the
// screen's list waits for it, and lines arriving from that thread as the screen rebuilds its
// list leave every line in place.
TEST_F(ImChatScreen, TheListIsReadUnderTheReceiveThreadsLock)
{
    ToChat();
    Entry_Buddy* amy = nullptr;
    OnApp([&] { amy = app->Controller()->account_Manager->current_account->GetChatBuddy(); });
    const auto arrive = [&](const std::string& body) {
        auto* line = new View_SavedConversation;
        line->SetAllData(String(), 3, 0, false, String("me@x"), MSG_RECEIVEFROM, String(body.c_str()), String("amy@x"),
                         String("me@x"), String(), Kwd::Base::DateTime(), false, -1);
        amy->InsertBuddyChat(line);
    };
    std::atomic<bool> held{false}, release{false}, read{false};
    std::thread receiver([&] {
        GlobalLock lock;
        held = true;
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        arrive("under the lock");
    });
    while (!held) {
        std::this_thread::yield();
    }
    int seen = -1;
    Post([&] {
        seen = Chat()->GetItemCount();
        delete Chat()->CreateItem(seen - 1, 480);
        read = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(read) << "the list was read while the receive thread held the lock";
    release = true;
    receiver.join();
    ASSERT_TRUE(WaitFor([&] { return read.load(); }));
    EXPECT_EQ(seen, 1);

    std::thread flood([&] {
        for (int i = 0; i < 40; ++i) {
            GlobalLock lock;
            arrive("flood " + std::to_string(i));
        }
    });
    for (int i = 0; i < 3; ++i) {
        OnApp([&] { Chat()->UpdateChatText(MSG_RECEIVEFROM, String()); });
    }
    flood.join();
    EXPECT_EQ(Kinds().size(), 41u);
    EXPECT_EQ(LastBody(), "flood 39");

    // A status line's time, which the receive thread also writes, waits for the lock too.
    std::string before, during;
    OnApp([&] { amy->SetLastChatTime(String("earlier")); });
    held = false;
    release = false;
    std::thread writer([&] {
        GlobalLock lock;
        before = amy->GetLastChatTime().ToUtf8();
        held = true;
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        during = amy->GetLastChatTime().ToUtf8();
    });
    while (!held) {
        std::this_thread::yield();
    }
    Post([&] { Chat()->InsertStatusMessage(MSG_STATUS_ONLINE, String("amy"), String("%s is online")); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    release = true;
    writer.join();
    EXPECT_EQ(during, before) << "the buddy's last chat time was written while the receive thread held the lock";
    ASSERT_TRUE(WaitFor([&] { return LastBody() == "amy is online"; }));
}

// The receive thread replaces the buddy's picture under the lock (a roster update) while the
// screen draws received bubbles with it.
TEST_F(ImChatScreen, ABubbleDrawsThePictureTheReceiveThreadReplaces)
{
    ToChat();
    SendEvent("Event.IMNewMessage", NewMessage(3, "amy@x", "with a picture"));
    ASSERT_TRUE(WaitFor([&] { return Kinds().size() == 1; }));
    Entry_Buddy* amy = nullptr;
    OnApp([&] { amy = app->Controller()->account_Manager->current_account->GetChatBuddy(); });
    std::atomic<bool> stop{false};
    std::thread roster([&] {
        while (!stop) {
            {
                GlobalLock lock;
                amy->SetAvatarPath(String());
                amy->SetAvatarImg();
                auto* picture = new Kwd::Graphics::Bitmap();
                picture->Construct(Kwd::Graphics::Dimension(80, 80), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
                amy->SetAvatarImg(picture);
            }
            std::this_thread::yield();
        }
    });
    OnApp([&] {
        for (int i = 0; i < 20; ++i) {
            delete Chat()->CreateItem(0, 480);
        }
    });
    stop = true;
    roster.join();
}

TEST_F(ImChatScreen, AnOfflineBuddyGetsAStatusLineWithItsNicknameCut)
{
    const std::string nick54(54, 'n');
    ToChat(7, nick54);
    ASSERT_EQ(Kinds(), std::vector<int>{MSG_STATUS_OFFLINE});
    EXPECT_EQ(LastBody(), std::string(50, 'n') + "... is offline");
    // The long word breaks over lines; the last one, white from x 52, ends the sentence.
    ASSERT_TRUE(WaitForText("nn... is offline"));
    const auto line = Find("nn... is offline");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->x, 52);
    EXPECT_EQ(line->red, 255u);
}

TEST_F(ImChatScreen, AFiftyThreeCharacterNicknameIsShownWhole)
{
    const std::string nick53(53, 'm');
    ToChat(0, nick53);
    EXPECT_EQ(LastBody(), nick53 + " is offline");
}

// The nickname's cut at 50 and a brought-in text's cut at 250 keep a surrogate pair whole:
// half of one would reach the buddy, and the saved chat, as a replacement mark.
TEST_F(ImChatScreen, CutsKeepSurrogatePairsWhole)
{
    const std::string smile = "\xF0\x9F\x98\x80";
    ToChat(7, std::string(49, 'n') + smile + "nnnn");
    EXPECT_EQ(LastBody(), std::string(49, 'n') + "... is offline");
    struct Case {
        const char* name;
        std::string text;
        std::string input;
    };
    const Case cases[] = {
        {"249", std::string(249, 'q'), std::string(249, 'q')},
        {"250", std::string(250, 'q'), std::string(250, 'q')},
        {"251", std::string(251, 'q'), std::string(250, 'q')},
        {"pair ends at 250", std::string(248, 'q') + smile, std::string(248, 'q') + smile},
        {"pair straddles 250", std::string(249, 'q') + smile, std::string(249, 'q')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        String text(c.text.c_str());
        OnApp([&] { app->Controller()->Event_State_Change(STATE_CHATSCREEN, TYPE_ENTERFROM_QUICKTEXT, &text); });
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_CHATSCREEN && Chat() != nullptr; }));
        std::string input;
        OnApp([&] { input = Chat()->Input()->GetText().ToUtf8(); });
        EXPECT_EQ(input, c.input);
    }
}

TEST_F(ImChatScreen, TheLayoutFollowsTheKeypadTheInputAndTheTurns)
{
    ToChat();
    struct Case {
        bool keypad;
        Kwd::Ui::OrientationStatus turn;
        int inputHeight;
        Rectangle list, panel, input, send;
        unsigned long style;
    };
    const Case cases[] = {
        {false,
         Kwd::Ui::ORIENTATION_STATUS_PORTRAIT,
         60,
         {0, 0, 480, 618},
         {0, 618, 480, 72},
         {74, 8, 292, 60},
         {374, 8, 98, 60},
         4098},
        {false,
         Kwd::Ui::ORIENTATION_STATUS_PORTRAIT,
         96,
         {0, 0, 480, 580},
         {0, 580, 480, 110},
         {74, 8, 292, 98},
         {374, 46, 98, 60},
         4098},
        {true,
         Kwd::Ui::ORIENTATION_STATUS_PORTRAIT,
         60,
         {0, 0, 480, 290},
         {0, 290, 480, 72},
         {74, 8, 292, 60},
         {374, 8, 98, 60},
         4098},
        {false,
         Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE,
         60,
         {0, 0, 800, 304},
         {0, 304, 800, 72},
         {74, 8, 612, 60},
         {694, 8, 98, 60},
         4098},
        {true,
         Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE,
         60,
         {0, 0, 800, 159},
         {0, 159, 800, 72},
         {74, 8, 612, 60},
         {694, 8, 98, 60},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inputHeight) + (c.keypad ? " keypad" : "") + std::to_string(c.turn));
        OnApp([&] {
            IMUI_ChatScreen* chat = Chat();
            chat->OnOrientationChanged(*chat, c.turn);
            chat->Input()->SetSize(chat->Input()->GetWidth(), c.inputHeight);
            chat->ReSetControlBound(c.keypad);
            // Laid out twice: a layout of its own making does not grow the input again.
            chat->ReSetControlBound(c.keypad);
            EXPECT_EQ(chat->ChatList()->GetBounds(), c.list);
            EXPECT_EQ(chat->InputPanel()->GetBounds(), c.panel);
            EXPECT_EQ(chat->Input()->GetBounds(), c.input);
            EXPECT_EQ(chat->GetFormStyle(), c.style);
            Kwd::Ui::Control* send = chat->InputPanel()->GetControl(String("BtnSend"));
            ASSERT_NE(send, nullptr);
            EXPECT_EQ(send->GetBounds(), c.send);
            chat->Input()->SetSize(chat->Input()->GetWidth(), 60);
            chat->ReSetControlBound(false);
        });
    }
}

// A roster update reaching the screen adds a status line only when the buddy comes or goes.
TEST_F(ImChatScreen, APresenceChangeAddsOneStatusLine)
{
    ToChat();
    const auto post = [&](int status) {
        OnApp([&] {
            app->Controller()->account_Manager->current_account->GetChatBuddy()->SetStatus(status);
            Chat()->OnUserEventReceivedN(EVENT_BUDDYLIST_ROSTERUPDATED_UPDATE, nullptr);
        });
    };
    post(2);  // away: still present
    EXPECT_TRUE(Kinds().empty());
    post(7);
    EXPECT_EQ(Kinds(), std::vector<int>{MSG_STATUS_OFFLINE});
    post(7);
    post(6);
    EXPECT_EQ(Kinds(), std::vector<int>{MSG_STATUS_OFFLINE}) << "offline to invisible is no change";
    post(1);
    EXPECT_EQ(Kinds(), std::vector<int>({MSG_STATUS_OFFLINE, MSG_STATUS_ONLINE}));
    EXPECT_EQ(LastBody(), "amy is online");
    // A turn within portrait changes nothing; none is ignored.
    OnApp([&] {
        IMUI_ChatScreen* chat = Chat();
        chat->OnOrientationChanged(*chat, Kwd::Ui::ORIENTATION_STATUS_PORTRAIT_REVERSE);
        chat->OnOrientationChanged(*chat, Kwd::Ui::ORIENTATION_STATUS_NONE);
        EXPECT_EQ(chat->ChatList()->GetBounds().width, 480);
    });
}

// A chat saved from the screen it was held on lands in the store and reads back as bubbles.
TEST_F(ImChatScreen, ASavedChatReadsBackInTheSavedList)
{
    ToChat();
    SendEvent("Event.IMNewMessage", NewMessage(3, "amy@x", "from amy"));
    ASSERT_TRUE(WaitFor([&] { return Kinds().size() == 1; }));
    TypeAndSend("from me");
    ASSERT_TRUE(WaitFor([&] { return Kinds().size() == 2; }));
    OnApp([&] {
        app->Controller()->Event_Process_SaveConversation(
            app->Controller()->account_Manager->current_account->GetChatBuddy());
    });
    ASSERT_TRUE(
        WaitFor([&] { return device->Rows("SELECT COUNT(*) AS n FROM savedChatView_Table")[0]["n"].get<int>() == 2; }));
    EXPECT_EQ(device->Rows("SELECT body FROM savedChatView_Table ORDER BY time_stamp, body"),
              json::parse(R"([{"body":"from amy"},{"body":"from me"}])"));
    OnApp([&] { app->FormManager()->im_event_process(EVENT_MOVE_RESTORECONVERSATION, 0, nullptr); });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONLIST; }));
    OnApp([&] { app->FormManager()->im_event_process(EVENT_SAVEDCONVERSATIONLIST_LISTVIEW, 0, nullptr); });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_SAVEDCONVERSATIONVIEW; }));
    EXPECT_TRUE(WaitForText("from amy"));
    const auto mine = Find("from me");
    ASSERT_NE(mine, nullptr);
    const auto theirs = Find("from amy");
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->x, 85) << "received on the left";
    EXPECT_GT(mine->x, theirs->x) << "sent on the right";
}

TEST_F(ImChatScreen, BackClosesTheKeypadFirst)
{
    ToChat();
    OnApp([&] {
        Chat()->OnKeypadOpened(*Chat()->Input());
        Chat()->OnActionPerformed(*Chat(), EVENT_BACK);
    });
    EXPECT_EQ(State(), STATE_CHATSCREEN);
    OnApp([&] { EXPECT_FALSE(Chat()->KeypadShown()); });
    OnApp([&] { Chat()->OnActionPerformed(*Chat(), EVENT_BACK); });
    EXPECT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
}

// The menu offers both ways to add text, and the quick-text one comes back to the chat with
// the input as it was.
TEST_F(ImChatScreen, TheAddTextMenuOffersEmoticonsAndQuickTexts)
{
    ToChat();
    OnApp([&] {
        IMUI_ChatScreen* chat = Chat();
        chat->OnActionPerformed(*chat, EVENT_CHATSCREEN_SHOWCONTEXTMENU);
        EXPECT_EQ(chat->AddTextItems(), 2);
    });
    ASSERT_TRUE(WaitForText("Insert emoticons"));
    ASSERT_TRUE(WaitForText("Quick text"));
    OnApp([&] {
        IMUI_ChatScreen* chat = Chat();
        chat->Input()->SetText(String("abc"));
        chat->OnActionPerformed(*chat, EVENT_MOVE_QUICKTEXT);
    });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT; }));
    ASSERT_TRUE(WaitForText("No quick texts"));
    OnApp([&] { app->FormManager()->im_event_process(EVENT_BACK, 0, nullptr); });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_CHATSCREEN && Chat() != nullptr; }));
    OnApp([&] { EXPECT_EQ(Chat()->Input()->GetText().ToUtf8(), "abc"); });
}

TEST_F(ImChatScreen, ThePickerPagesPicksAndInserts)
{
    ToChat();
    OnApp([&] {
        IMUI_ChatScreen* chat = Chat();
        chat->Input()->SetText(String("Hi"));
        chat->OnActionPerformed(*chat, EVENT_CHATSCREEN_EMOTICON);
        ASSERT_NE(chat->Picker(), nullptr);
        EXPECT_EQ(chat->PickerPages(), 5);
        EXPECT_EQ(chat->Picker()->GetBounds().height, 733);
        for (int i = 0; i < 4; ++i) {
            chat->OnActionPerformed(*chat, 100);
        }
        EXPECT_EQ(chat->PickerPage(), 5);
        EXPECT_EQ(chat->PickerIcons()->GetItemCount(), 11) << "rows 64 to 74";
        chat->OnActionPerformed(*chat, 100);
        EXPECT_EQ(chat->PickerPage(), 1) << "paging past the end wraps";
        chat->OnActionPerformed(*chat, 101);
        EXPECT_EQ(chat->PickerFirstRow(), 64);
        chat->OnActionPerformed(*chat, 101);
        chat->OnActionPerformed(*chat, 101);
        chat->OnActionPerformed(*chat, 101);
        EXPECT_EQ(chat->PickerPage(), 2);
        chat->OnEmoticonEvent(*chat, 3);
        EXPECT_EQ(MyEmoticonField::GetText(), emoticon_msn[19].code) << "index 3 of page 2 is row 19";
        chat->OnActionPerformed(*chat, 105);
        EXPECT_EQ(MyEmoticonField::Count(), 0);
        chat->OnActionPerformed(*chat, 101);
        chat->OnEmoticonEvent(*chat, 0);
        chat->OnEmoticonEvent(*chat, 2);
        chat->OnActionPerformed(*chat, 104);
        EXPECT_EQ(chat->Picker(), nullptr);
        EXPECT_EQ(chat->Input()->GetText().ToUtf8(), "Hi:);)");
        EXPECT_TRUE(chat->KeypadShown());
        // Cancel leaves the input, and the next picker starts with no picks.
        chat->OnActionPerformed(*chat, EVENT_CHATSCREEN_EMOTICON);
        EXPECT_EQ(MyEmoticonField::Count(), 0);
        chat->OnEmoticonEvent(*chat, 1);
        chat->OnActionPerformed(*chat, 103);
        EXPECT_EQ(chat->Input()->GetText().ToUtf8(), "Hi:);)");
    });
}

TEST_F(ImChatScreen, ThePickerStripShowsTheLastEightAndRefusesPicksPastTheLimit)
{
    ToChat();
    OnApp([&] {
        IMUI_ChatScreen* chat = Chat();
        chat->OnActionPerformed(*chat, EVENT_CHATSCREEN_EMOTICON);
        for (int i = 0; i < 9; ++i) {
            chat->OnEmoticonEvent(*chat, i);
        }
        EXPECT_EQ(MyEmoticonField::Count(), 9);
        // 249 characters of codes: ":)" would make 251.
        MyEmoticonField::Clear();
        for (int i = 0; i < 83; ++i) {
            MyEmoticonField::AddEmoticonString(String("(H)"), String("msn/Emoticon/emo06.png"));
        }
        ASSERT_EQ(MyEmoticonField::GetText().GetLength(), 249);
        chat->OnEmoticonEvent(*chat, 0);
        EXPECT_EQ(MyEmoticonField::GetText().GetLength(), 249) << "a pick past 250 is refused";
        // ":)" on 247, 248, 249 and 250 units already picked.
        const int after[][2] = {{247, 249}, {248, 250}, {249, 249}, {250, 250}};
        for (const auto& a : after) {
            MyEmoticonField::Clear();
            MyEmoticonField::AddEmoticonString(String(std::string(static_cast<std::size_t>(a[0]), 'a').c_str()),
                                               String("msn/Emoticon/emo06.png"));
            chat->OnEmoticonEvent(*chat, 0);
            EXPECT_EQ(MyEmoticonField::GetText().GetLength(), a[1]) << "after " << a[0];
        }
        chat->OnActionPerformed(*chat, 103);
        // Codes that would take the input past 250 leave it as it was.
        chat->Input()->SetText(String(std::string(245, 'i').c_str()));
        chat->OnActionPerformed(*chat, EVENT_CHATSCREEN_EMOTICON);
        for (int i = 0; i < 3; ++i) {
            chat->OnEmoticonEvent(*chat, 0);
        }
        chat->OnActionPerformed(*chat, 104);
        EXPECT_EQ(chat->Input()->GetText().ToUtf8(), std::string(245, 'i'));
    });
}

TEST_F(ImChatScreen, PickerPagesByNetworkAndOrientation)
{
    ToChat();
    struct Case {
        int isp;
        bool wide;
        int pages;
        int firstPageIcons;
        int height;
    };
    const Case cases[] = {{0, false, 5, 16, 733}, {1, false, 4, 16, 733}, {2, false, 1, 12, 671},
                          {3, false, 1, 16, 671}, {4, false, 2, 16, 733}, {0, true, 10, 8, 434},
                          {1, true, 8, 8, 434},   {2, true, 2, 8, 434},   {3, true, 2, 8, 434},
                          {4, true, 4, 8, 434}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.isp) + (c.wide ? " landscape" : " portrait"));
        OnApp([&] {
            app->Controller()->account_Manager->current_account->SetISP(c.isp);
            app->FormManager()->im_form_change(STATE_CHATSCREEN, TYPE_ENTERFROM_NONE, nullptr);
        });
        OnApp([&] {
            IMUI_ChatScreen* chat = Chat();
            chat->OnOrientationChanged(
                *chat, c.wide ? Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE : Kwd::Ui::ORIENTATION_STATUS_PORTRAIT);
            chat->OnActionPerformed(*chat, EVENT_CHATSCREEN_EMOTICON);
            EXPECT_EQ(chat->PickerPages(), c.pages);
            EXPECT_EQ(chat->PickerIcons()->GetItemCount(), c.firstPageIcons);
            EXPECT_EQ(chat->Picker()->GetBounds().height, c.height);
            chat->OnActionPerformed(*chat, 103);
        });
    }
}

TEST_F(ImChatScreen, TheScreenLooksAsItsGoldens)
{
    ToChat();
    SendEvent("Event.IMNewMessage", NewMessage(3, "amy@x", "hello :)"));
    ASSERT_TRUE(WaitForText(String(L"\u202Ahello ").ToUtf8()));
    const auto hello = Find(String(L"\u202Ahello ").ToUtf8());
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->x, 85) << "a received line starts right of the avatar";
    ASSERT_TRUE(device->host.Snapshot(Shot("portrait.png")));
    EXPECT_TRUE(kwdhost::MatchesGolden(Shot("portrait.png"), ChatGolden("chat_screen.png")));
    OnApp([&] { Chat()->OnKeypadOpened(*Chat()->Input()); });
    ASSERT_TRUE(device->host.Snapshot(Shot("keypad.png")));
    EXPECT_TRUE(kwdhost::MatchesGolden(Shot("keypad.png"), ChatGolden("chat_screen_keypad.png")));
    OnApp([&] { Chat()->OnKeypadClosed(*Chat()->Input()); });
    ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
    ASSERT_TRUE(WaitFor([&] { return Kwd::Host::Screen::Width() == 800; }));
    ASSERT_TRUE(WaitForText("Send"));
    const auto send = Find("Send");
    ASSERT_NE(send, nullptr);
    EXPECT_GE(send->x, 694);
    ASSERT_TRUE(device->host.Snapshot(Shot("landscape.png")));
    EXPECT_TRUE(kwdhost::MatchesGolden(Shot("landscape.png"), ChatGolden("chat_screen_landscape.png")));
}

}  // namespace im::test
