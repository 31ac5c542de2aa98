// The signed-in account's screen: the conversations tab (invitations, open conversations)
// and the buddies tab (a search bar over the buddy groups, a result list while searching).
#pragma once

#include <memory>

#include "imforms/ui_base_form.h"
#include "imstore/entry_account.h"
#include "kwd/graphics/font.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/list_view.h"

enum _ENUM_BUDDYLIST_TAB_MODE {
    BUDDYLIST_TAB_BUUDDIES = 0,
    BUDDYLIST_TAB_CONVERSATION,
    BUDDYLIST_TAB_SEARCH,
    BUDDYLIST_TAB_MAX,
};

class IMUI_BuddyList : public UIBaseForm,
                       public Kwd::Ui::IActionEventListener,
                       public Kwd::Ui::Controls::IListViewItemEventListener,
                       public Kwd::Ui::Controls::IListViewItemProvider,
                       public Kwd::Ui::Controls::IGroupedListViewItemProvider,
                       public Kwd::Ui::Controls::IGroupedListViewItemEventListener,
                       public Kwd::Base::Collection::IComparer,
                       public Kwd::Ui::ITextEventListener,
                       public Kwd::Ui::Controls::ISearchBarEventListener,
                       public Kwd::Ui::IKeypadEventListener,
                       public Kwd::Ui::Controls::IFormBackEventListener {
public:
    IMUI_BuddyList();
    ~IMUI_BuddyList() override;

    result CreateForm(void* manager, int wParam, void* lParam) override;
    result OnInitializing() override;
    result DestroyForm() override;
    void InitHeaderNFooter();
    void CreateFormHeader() override;
    void CreateFormFooter();
    result CreateConversationControl();
    result CreateBuddiesControl();
    result CreateSearchResultList();
    String GetSignOutMsg() const;
    void SetInvitedBuddy(String strInviteBuddyID) { strAddBuddy = strInviteBuddyID; }
    int TabMode() const { return nTabMode; }

    // Rows.
    String GetOnlineBuddyCountInGroupToString(Group_Info* pGroupInfo, int nISP) const;
    static bool IsBuddyStatusOnline(const Entry_Buddy* pEB, int nISP);
    bool IsOffline(const Entry_Buddy* pEB) const;
    Bitmap* GetUserIDText(const String& userID);
    // Where the search word lies in a drawn name: starts, each search one character after
    // the previous start.
    static std::vector<int> Occurrences(const String& text, const String& word);
    result Compare(const Kwd::Base::Object& obj1, const Kwd::Base::Object& obj2, int& cmp) const override;

    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* args) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus status) override;
    void OnSearchBarModeChanged(Kwd::Ui::Controls::SearchBar& source, Kwd::Ui::Controls::SearchBarMode mode) override;
    void OnTextValueChanged(const Kwd::Ui::Control& source) override;
    void OnKeypadActionPerformed(Kwd::Ui::Control& source, Kwd::Ui::KeypadAction keypadAction) override;
    void OnKeypadWillOpen(Kwd::Ui::Control&) override {}
    void OnKeypadOpened(Kwd::Ui::Control&) override {}
    void OnKeypadClosed(Kwd::Ui::Control&) override {}
    void OnTextValueChangeCanceled(const Kwd::Ui::Control&) override {}

    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* pItem, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}

    int GetGroupCount() override;
    int GetItemCount(int groupIndex) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int groupIndex, int itemIndex, Kwd::Ui::Controls::ListItemBase* pItem, int itemWidth) override;
    Kwd::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteGroupItem(int groupIndex, Kwd::Ui::Controls::GroupItem* pItem, int itemWidth) override;
    void OnGroupedListViewContextItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int, int, int,
                                                  Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& listView, int groupIndex, int itemIndex,
                                           int elementId, Kwd::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewItemSwept(Kwd::Ui::Controls::GroupedListView&, int, int,
                                    Kwd::Ui::Controls::SweepDirection) override
    {}

private:
    bool Landscape() const;
    void RebuildFor(int tab);
    // The groups give way to the result list (the search bar stays).
    void EnterSearchView();
    void RefreshSearch();
    void StartChat(Entry_Buddy* buddy);
    // The offline-message prompt for pPopupEntrybuddy: Yes starts the chat.
    void CreateBuddies_Popup(String title);
    // The accept-invitation prompt: Yes accepts, No declines.
    void CreateAcceptInvite_Popup(Entry_Buddy* eb);
    // A tapped buddy: the prompt when shown offline (nothing when also blocked), else the chat.
    void ChatOrOfflinePrompt(Entry_Buddy* buddy);
    std::vector<Entry_Buddy*> ShownMembers(int groupIndex) const;
    std::vector<Entry_Buddy*> ShownSearchResults() const;
    Kwd::Ui::Controls::CustomItem* BuddyRow(Entry_Buddy* buddy, int width, bool nameAsBitmap);

    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    Kwd::Ui::Controls::SearchBar* pSearchBar = nullptr;
    Kwd::Ui::Controls::ListView* pSearchList = nullptr;
    Kwd::Ui::Controls::ListView* pConversationList = nullptr;
    Kwd::Ui::Controls::GroupedListView* pMyExpandableList = nullptr;
    Kwd::Ui::OrientationStatus nOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
    Entry_Account* pEntryAccount = nullptr;
    int nTabMode = BUDDYLIST_TAB_BUUDDIES;
    String strAddBuddy;
    String strSearchWord;
    bool bDoneKeyPressed = false;
    Entry_Buddy* pPopupEntrybuddy = nullptr;
    bool m_bShowOffline = true;
    std::unique_ptr<Kwd::Graphics::Font> pGroupFont;
};
