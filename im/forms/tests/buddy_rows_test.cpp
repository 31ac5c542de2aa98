// The buddy list's pieces on their own: the expandable list's flat rows and reports, the
// presence pictures by network and status, the offline test, the time and title texts, the
// status bubble's fit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "imcore/icl_manager.h"
#include "imforms/buddy_list_form.h"
#include "imforms/my_expandable_list.h"
#include "buddy_list_access.h"
#include "kwd/graphics/canvas.h"
#include "kwd/graphics/font.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using namespace Kwd::Ui::Controls;

void ImBuddyListAccess::CheckPresencePictures()
{
    using A = ImBuddyListAccess;
    IMUI_BuddyList list;
    A::FillAll(list);
    const struct {
        int isp;
        int status;
        bool blocked;
        A::Field expected;
    } cases[] = {
        {MSGTYPE_MSN, MSN_PRESENCE_UNKNOWN, false, &IMUI_BuddyList::pBmMSNBuddyListOffline},
        {MSGTYPE_MSN, MSN_PRESENCE_AVAILABLE, false, &IMUI_BuddyList::pBmMSNBuddyListOnline},
        {MSGTYPE_MSN, MSN_PRESENCE_AWAY, false, &IMUI_BuddyList::pBmMSNBuddyListAway},
        {MSGTYPE_MSN, MSN_PRESENCE_BUSY, false, &IMUI_BuddyList::pBmMSNBuddyListBusy},
        {MSGTYPE_MSN, MSN_PRESENCE_BE_RIGHT_BACK, false, &IMUI_BuddyList::pBmMSNBuddyListAway},
        {MSGTYPE_MSN, MSN_PRESENCE_EXTENDED_AWAY, false, &IMUI_BuddyList::pBmMSNBuddyListAway},
        {MSGTYPE_MSN, MSN_PRESENCE_INVISIBLE, false, &IMUI_BuddyList::pBmMSNBuddyListOffline},
        {MSGTYPE_MSN, MSN_PRESENCE_MOBILE, false, &IMUI_BuddyList::pBmMSNBuddyListMobile},
        {MSGTYPE_MSN, MSN_PRESENCE_ALERT, false, &IMUI_BuddyList::pBmMSNBuddyListAlert},
        {MSGTYPE_MSN, MSN_PRESENCE_MAX, false, nullptr},
        {MSGTYPE_MSN, MSN_PRESENCE_OFFLINE, true, &IMUI_BuddyList::pBmMSNBuddyListOfflineBlock},
        {MSGTYPE_MSN, MSN_PRESENCE_INVISIBLE, true, &IMUI_BuddyList::pBmMSNBuddyListOfflineBlock},
        {MSGTYPE_MSN, MSN_PRESENCE_UNKNOWN, true, &IMUI_BuddyList::pBmMSNBuddyListOfflineBlock},
        {MSGTYPE_MSN, MSN_PRESENCE_AVAILABLE, true, &IMUI_BuddyList::pBmMSNBuddyListOnlineBlock},
        {MSGTYPE_MSN, MSN_PRESENCE_EXTENDED_AWAY, true, &IMUI_BuddyList::pBmMSNBuddyListOnlineBlock},
        {MSGTYPE_MSN, MSN_PRESENCE_ALERT, true, &IMUI_BuddyList::pBmMSNBuddyListOnlineBlock},
        {MSGTYPE_YAHOO, YAHOO_PRESENCE_INVISIBLE, false, &IMUI_BuddyList::pBmYAHOOBuddyListOffline},
        {MSGTYPE_YAHOO, YAHOO_PRESENCE_AVAILABLE, true, &IMUI_BuddyList::pBmYAHOOBuddyListOnline},
        {MSGTYPE_YAHOO, YAHOO_PRESENCE_BE_RIGHT_BACK, false, &IMUI_BuddyList::pBmYAHOOBuddyListAway},
        {MSGTYPE_YAHOO, YAHOO_PRESENCE_BUSY, false, &IMUI_BuddyList::pBmYAHOOBuddyListBusy},
        {MSGTYPE_YAHOO, YAHOO_PRESENCE_MOBILE, false, &IMUI_BuddyList::pBmYAHOOBuddyListMobile},
        {MSGTYPE_YAHOO, YAHOO_PRESENCE_ALERT, false, &IMUI_BuddyList::pBmYAHOOBuddyListAlert},
        {MSGTYPE_GTALK, GTALK_PRESENCE_OFFLINE, false, &IMUI_BuddyList::pBmGTALKBuddyListOffline},
        {MSGTYPE_GTALK, GTALK_PRESENCE_AVAILABLE, false, &IMUI_BuddyList::pBmGTALKBuddyListOnline},
        {MSGTYPE_GTALK, GTALK_PRESENCE_AWAY, false, &IMUI_BuddyList::pBmGTALKBuddyListIdle},
        {MSGTYPE_GTALK, GTALK_PRESENCE_BUSY, false, &IMUI_BuddyList::pBmGTALKBuddyListBusy},
        {MSGTYPE_GTALK, GTALK_PRESENCE_IDLE, false, &IMUI_BuddyList::pBmGTALKBuddyListIdle},
        {MSGTYPE_GTALK, 9, false, nullptr},
        {MSGTYPE_AIM, AIM_PRESENCE_AVAILABLE, false, nullptr},
        {MSGTYPE_ICQ, ICQ_PRESENCE_AVAILABLE, false, nullptr},
        {MSGTYPE_MAX, 1, false, &IMUI_BuddyList::pBmAllBuddyListUnknown},
        {-1, 1, false, &IMUI_BuddyList::pBmAllBuddyListUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "network " << c.isp << " status " << c.status << " blocked " << c.blocked);
        Entry_Buddy buddy;
        buddy.SetRegister(true);
        buddy.SetStatus(c.status);
        buddy.SetBlock(c.blocked);
        A::SetRendered(list, &buddy);
        EXPECT_EQ(list.GetPresenceImage(&buddy, c.isp), A::Get(list, c.expected));
    }
    Entry_Buddy stranger;  // a chat partner not on the buddy list
    stranger.SetStatus(1);
    for (int isp = MSGTYPE_MSN; isp <= MSGTYPE_ICQ; ++isp) {
        EXPECT_EQ(list.GetPresenceImage(&stranger, isp), A::Get(list, &IMUI_BuddyList::pBmAllBuddyListUnknown));
    }
    EXPECT_EQ(list.GetPresenceImage(nullptr, MSGTYPE_MSN), nullptr);
    A::SetRendered(list, nullptr);
}

namespace im::test {

namespace {

// An owner and a second listener that write down what they hear.
struct Heard : IMyCallback, IMyExpandableItemEventListener {
    std::vector<std::vector<int>> taps, menus, items;
    void OnListViewContextItemStateChangedCallback(int nIndex, int nElementId) override
    {
        menus.push_back({nIndex, nElementId});
    }
    void OnListViewItemStateChangedCallback(int nIndex, int nElementId) override
    {
        taps.push_back({nIndex, nElementId});
    }
    void OnExpandableItemStateChanged(int mainIndex, int subIndex, int index, int elementId, ListItemStatus) override
    {
        items.push_back({mainIndex, subIndex, index, elementId});
    }
};

MainItem* Group(int index, int members, bool expanded)
{
    auto* header = new MainItem();
    header->index = index;
    header->expanded = expanded;
    header->Construct(Kwd::Graphics::Dimension(480, 32));
    for (int j = 0; j < members; ++j) {
        auto* row = new SubItem();
        row->mainIndex = index;
        row->subItemIndex = j;
        row->Construct(Kwd::Graphics::Dimension(480, 100));
        header->GetSubItemList()->Add(*row);
    }
    return header;
}

}  // namespace

TEST(ImExpandableList, TheFlatListHoldsEachExpandedGroupsMembersAfterItsHeader)
{
    Heard heard;
    MyExpandableList list(&heard);
    ASSERT_FALSE(IsFailed(list.Initialize(Kwd::Graphics::Rectangle(0, 72, 480, 542), true, true)));
    MyExpandableListItemProvider provider(&list);
    EXPECT_EQ(provider.GetItemCount(), 0) << "no rows yet";
    EXPECT_EQ(provider.CreateItem(0, 480), nullptr);

    MainItem* first = Group(0, 2, true);
    MainItem* folded = Group(1, 3, false);
    MainItem* last = Group(2, 1, true);
    for (MainItem* header : {first, folded, last}) {
        ASSERT_FALSE(IsFailed(list.AddItem(header)));
    }
    list.AddSubItem(first, 0);
    list.AddSubItem(last, 4);
    ASSERT_EQ(provider.GetItemCount(), 6) << "header, 2 members, folded header, header, 1 member";
    EXPECT_EQ(provider.CreateItem(0, 480), first);
    EXPECT_EQ(provider.CreateItem(1, 480), first->GetSubItemList()->GetAt(1 - 1));
    EXPECT_EQ(provider.CreateItem(3, 480), folded);
    EXPECT_EQ(provider.CreateItem(5, 480), last->GetSubItemList()->GetAt(0));
    EXPECT_EQ(provider.CreateItem(5, 100), provider.CreateItem(5, 480)) << "the same row every time";
    EXPECT_TRUE(provider.DeleteItem(5, provider.CreateItem(5, 480), 480)) << "taken care of, not freed";
    EXPECT_EQ(dynamic_cast<SubItem*>(provider.CreateItem(5, 480))->subItemIndex, 0) << "still alive";

    // Taps: a header with sub index -1, a member with its indexes, then the owner; a row
    // past the end reaches no one. Context choices go to the owner alone.
    list.AddMyExpandableItemListener(heard);
    list.OnListViewItemStateChanged(list, 3, 11, LIST_ITEM_STATUS_SELECTED);
    list.OnListViewItemStateChanged(list, 2, 3, LIST_ITEM_STATUS_SELECTED);
    list.OnListViewItemStateChanged(list, 6, 3, LIST_ITEM_STATUS_SELECTED);
    list.OnListViewItemStateChanged(list, -1, 3, LIST_ITEM_STATUS_SELECTED);
    EXPECT_EQ(heard.items, (std::vector<std::vector<int>>{{1, -1, 3, 11}, {0, 1, 2, 3}}));
    EXPECT_EQ(heard.taps, (std::vector<std::vector<int>>{{3, 11}, {2, 3}}));
    list.OnListViewContextItemStateChanged(list, 5, EVENT_BLOCK, LIST_CONTEXT_ITEM_STATUS_SELECTED);
    EXPECT_EQ(heard.menus, (std::vector<std::vector<int>>{{5, EVENT_BLOCK}}));
    // The folded group's rows, out of the flat list, die with the control (ASan judges).
}

TEST(ImExpandableList, AControlWhoseListViewCannotBeMadeHasNoRows)
{
    MyExpandableList list(nullptr);
    EXPECT_TRUE(IsFailed(list.Initialize(Kwd::Graphics::Rectangle(0, 0, -1, -1), true, true)));
    EXPECT_EQ(list.pMainList, nullptr);
    MainItem* header = Group(0, 1, true);
    EXPECT_TRUE(IsFailed(list.AddItem(header))) << "no rows are taken then";
    delete header;
    list.OnListViewItemStateChanged(list, 0, 5, LIST_ITEM_STATUS_SELECTED);  // no owner, no list: nothing
}

TEST(ImExpandableList, AHeaderDrawsItsColourOrThePressedBlue)
{
    const Kwd::Graphics::Color own(62, 70, 88, 255);
    CustomBackgroundColor face(own);
    const struct {
        ListItemDrawingStatus status;
        Kwd::Graphics::Color expected;
    } cases[] = {{LIST_ITEM_DRAWING_STATUS_NORMAL, own},
                 {LIST_ITEM_DRAWING_STATUS_PRESSED, Kwd::Graphics::Color(34, 161, 211, 255)},
                 {LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED, Kwd::Graphics::Color(34, 161, 211, 255)}};
    for (const auto& c : cases) {
        Kwd::Graphics::Canvas canvas;
        ASSERT_FALSE(IsFailed(canvas.Construct(Kwd::Graphics::Rectangle(0, 0, 20, 10))));
        EXPECT_TRUE(face.OnDraw(canvas, Kwd::Graphics::Rectangle(0, 0, 20, 10), c.status));
        Kwd::Graphics::Color seen;
        canvas.GetPixel(Kwd::Graphics::Point(10, 5), seen);
        EXPECT_TRUE(seen.Equals(c.expected)) << c.status;
    }
}

TEST(ImBuddyRendering, EachNetworkAndStatusShowsItsPresencePicture) { ImBuddyListAccess::CheckPresencePictures(); }

TEST(ImBuddyRendering, HiddenOfflineBuddiesAreThoseOfTheThreeNetworksThatTellPresence)
{
    IMUI_BuddyList list;
    for (int status = 0; status < 12; ++status) {
        for (int isp = MSGTYPE_MSN; isp <= MSGTYPE_MAX; ++isp) {
            ImBuddyListAccess::SetShowOffline(list, true);
            EXPECT_FALSE(list.IsOffline(isp, status)) << "shown when offline buddies show";
            ImBuddyListAccess::SetShowOffline(list, false);
            const bool tells = isp == MSGTYPE_MSN || isp == MSGTYPE_YAHOO || isp == MSGTYPE_GTALK;
            EXPECT_EQ(list.IsOffline(isp, status), tells && (status == 0 || status == 6 || status == 7))
                << "network " << isp << " status " << status;
        }
    }
}

TEST(ImBuddyRendering, TheLastMessagesTimeFollowsTheClockFormatAndTheLocale)
{
    const struct {
        int hour, minute;
        bool twentyFour;
        const char* locale;
        const wchar_t* expected;
        int shift;
    } cases[] = {
        {9, 5, true, "eng_GB", L"09:05 ", 40},    {0, 30, false, "eng_GB", L"12:30 AM", 0},
        {13, 7, false, "eng_US", L"01:07 PM", 0}, {12, 0, false, "eng_US", L"12:00 PM", 0},
        {11, 59, false, "", L"11:59 AM", 0},      {13, 7, false, "kor_KR", L"PM 01:07", 0},
        {0, 1, false, "zho_TW", L"AM 12:01", 0},  {23, 0, true, "kor_KR", L"23:00 ", 40},
    };
    for (const auto& c : cases) {
        Kwd::Base::DateTime when;
        when.SetValue(2011, 3, 5, c.hour, c.minute, 0);
        int shift = -1;
        const String text =
            IMUI_BuddyList::LastChatTimeText(when, c.twentyFour, String(c.locale), String(L"AM"), String(L"PM"), shift);
        EXPECT_EQ(std::wstring(text.GetPointer()), c.expected) << c.hour << ":" << c.minute << " " << c.locale;
        EXPECT_EQ(shift, c.shift);
    }
}

TEST(ImBuddyRendering, ASavedConversationIsTitledByNameAndDate)
{
    Kwd::Base::DateTime day;
    day.SetValue(2011, 3, 5, 10, 0, 0);
    const struct {
        const wchar_t* nick;
        const wchar_t* expected;
    } cases[] = {
        {L"alice", L"alice_20110305"}, {L"alice@x.com", L"alice_20110305"},
        {L"a@b@c", L"a@b_20110305"},   {L"  bob  ", L"bob  _20110305"},
        {L"@x", L"_20110305"},         {L"", L"_20110305"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::wstring(IMUI_BuddyList::GetFileNameSaveConverSation(String(c.nick), day).GetPointer()),
                  c.expected)
            << "case " << (&c - cases);
    }
    Kwd::Base::DateTime december;
    december.SetValue(1999, 12, 31, 23, 59, 0);
    EXPECT_EQ(std::wstring(IMUI_BuddyList::GetFileNameSaveConverSation(String(L"z"), december).GetPointer()),
              L"z_19991231");
}

TEST(ImBuddyRendering, AStatusTooWideForItsBubbleLosesFourCharactersAtLeast)
{
    Kwd::Graphics::Font font;
    font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, 32);
    auto width = [&](const String& s) {
        Kwd::Graphics::Dimension d;
        font.GetTextExtent(s, s.GetLength(), d);
        return d.width;
    };
    const String status(L"Gone fishing at the lake");
    const int exact = width(status) + 36;
    EXPECT_EQ(std::wstring(IMUI_BuddyList::FitStatusText(status, exact).GetPointer()), status.GetPointer())
        << "a text that fits stays whole";
    const String cut = IMUI_BuddyList::FitStatusText(status, exact - 1);
    const std::wstring shown = cut.GetPointer();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), L"...");
    EXPECT_LE(shown.size() - 3, static_cast<std::size_t>(status.GetLength()) - 4);
    EXPECT_EQ(std::wstring(status.GetPointer()).rfind(shown.substr(0, shown.size() - 3), 0), 0u) << "its start kept";
    EXPECT_LE(width(cut), exact - 1 - 36);
    EXPECT_EQ(std::wstring(IMUI_BuddyList::FitStatusText(status, 10).GetPointer()), L"...") << "no room at all";

    // Without a nine-patch bubble the picture is the right size and blank.
    IMUI_BuddyList list;
    std::unique_ptr<Bitmap> blank(list.GetStatusTextBubble(status, 320));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->GetWidth(), 320);
    EXPECT_EQ(blank->GetHeight(), 48);
}

TEST(ImBuddyRendering, RowsWithoutTheirPicturesStillShowTheirTexts)
{
    // No picture could be loaded (no resources here): every picture element is left out.
    IMUI_BuddyList list;
    Entry_Buddy buddy;
    buddy.SetRegister(true);
    buddy.SetStatus(1);
    buddy.SetUserNickName(String(L"amy"));
    buddy.SetInChat(true);
    CustomItem row;
    row.Construct(Kwd::Graphics::Dimension(480, 100));
    EXPECT_TRUE(list.SetElementBuddies(&buddy, MSGTYPE_MSN, &row, false));
    EXPECT_EQ(row.GetElementCount(), 3) << "the nickname, the bubble's picture and its words";
    ImBuddyListAccess::SetRendered(list, &buddy);
    CustomItem conversation;
    conversation.Construct(Kwd::Graphics::Dimension(480, 100));
    EXPECT_TRUE(list.SetElementConversation(&conversation));
    EXPECT_EQ(conversation.GetElementCount(), 2) << "the nickname and the (empty) time; no last message";
    ImBuddyListAccess::SetRendered(list, nullptr);
    CustomItem none;
    none.Construct(Kwd::Graphics::Dimension(480, 100));
    EXPECT_TRUE(list.SetElementConversation(&none));
    EXPECT_EQ(none.GetElementCount(), 0);
}

TEST(ImBuddyRendering, LoadingThePicturesAgainKeepsThoseLoaded)
{
    // The search list's state makes the form again: its pictures are neither lost nor leaked.
    IMUI_BuddyList list;
    ImBuddyListAccess::FillAll(list);
    const std::vector<Bitmap*> before = ImBuddyListAccess::All(list);
    list.GetBuddyListBitmapN();
    EXPECT_EQ(ImBuddyListAccess::All(list), before);
    EXPECT_TRUE(ImBuddyListAccess::AllCommonLoaded(list));
}

}  // namespace im::test
