// The signed-in account's screen: the conversations tab (invitations, open conversations)
// and the buddies tab (a search bar over the buddy groups, a result list while searching).
#pragma once

#include <map>

#include <memory>

#include "imforms/finger_hold.h"
#include "imforms/my_expandable_list.h"
#include "imforms/presence_types.h"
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
                       public Kwd::Base::Collection::IComparer,
                       public Kwd::Ui::ITextEventListener,
                       public Kwd::Ui::Controls::ISearchBarEventListener,
                       public Kwd::Ui::IKeypadEventListener,
                       public Kwd::Ui::Controls::IFormBackEventListener,
                       public IMyCallback {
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
    // The default title of a saved conversation: the nickname before its last "@", "_" and
    // today's date as yyyymmdd, trimmed.
    static String GetFileNameSaveConverSation(String UserNickName);
    static String GetFileNameSaveConverSation(String UserNickName, const Kwd::Base::DateTime& today);
    void GetBuddyListBitmapN();
    void SetInvitedBuddy(String strInviteBuddyID) { strAddBuddy = strInviteBuddyID; }
    int TabMode() const { return nTabMode; }

    // Item rendering.
    Bitmap* GetPresenceImage(Entry_Buddy* pEB, int ISP) const;
    Bitmap* GetElementConversationMsn(int Status) const;
    Bitmap* GetElementConversationYahoo(int Status) const;
    Bitmap* GetElementConversationGtalk(int Status) const;
    Bitmap* GetElementConversationAim(int Status) const;
    Bitmap* GetElementConversationIcq(int Status) const;
    bool IsOffline(int iIsp, int iStatus) const;
    bool IsOfflineMsn(int iStatus) const;
    bool IsOfflineYahoo(int iStatus) const;
    bool IsOfflineGtalk(int iStatus) const;
    bool SetElementConversation(Kwd::Ui::Controls::CustomItem* pItem);
    bool SetElementBuddies(Entry_Buddy* pEB, int ISP, Kwd::Ui::Controls::CustomItem* pItem, bool isEA);
    Bitmap* GetUserIDText(const String& userID);
    Bitmap* GetStatusTextBubble(String strStatus, int nMaxSize);
    // The status text as the bubble shows it: shortened with "..." to nMaxSize - 36 pixels.
    static String FitStatusText(const String& strStatus, int nMaxSize);
    // The last message's time as a conversation row shows it, and how much further right
    // it starts (40 in the 24-hour form); am and pm are the markers' texts.
    static String LastChatTimeText(const Kwd::Base::DateTime& when, bool twentyFour, const String& locale,
                                   const String& am, const String& pm, int& shift);

    // The buddies tab.
    void CreateMainItems();
    void AddSubItems(int nGroupIndex, MainItem* pItem, int nItemWidth);
    void ReLoadMainList();
    void ReDrawExpandImage(MainItem* pItem, int nIndex, bool bExpand);
    String GetOnlineBuddyCountInGroupToString(Group_Info* pGroupInfo, int nISP) const;
    static bool IsBuddyStatusOnline(const Entry_Buddy* pEB, int nISP);
    void OnListViewContextItemStateChangedCallback(int nIndex, int nElementId) override;
    void OnListViewItemStateChangedCallback(int nIndex, int nElementId) override;

    // The conversation row's end-conversation popup.
    void CreateEndConversationListPopup();
    void DestroyEndConversationListPopup();
    bool HasEndConversationPopup() const { return pPopup != nullptr; }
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
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                           Kwd::Ui::Controls::ListContextItemStatus status) override;

private:
    bool Landscape() const;
    void RebuildFor(int tab);
    // The updates that came while a finger was on a list, taken in order once it lifts.
    void TakeHeldUpdates();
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
    std::vector<Entry_Buddy*> ShownSearchResults() const;
    // The buddy a member row of the flat list stands for (null for a header or none).
    Entry_Buddy* MemberAt(int nIndex, bool* own = nullptr) const;
    // The conversation (not invitation) at a row of the conversations tab.
    Entry_Buddy* ConversationAt(int index) const;
    // Whether the row at `index` was made for `buddy`: the store's lists may move on before
    // the list's refresh remakes its rows.
    bool ShowsAt(int index, const Entry_Buddy* buddy) const;
    void RaiseUnblock(Entry_Buddy* buddy);
    // Whether the account's lists still hold this record (a prompt's buddy may go while
    // the prompt waits).
    bool StillListed(const Entry_Buddy* buddy) const;
    // The buddy id each row of the plain lists was last made for, by row.
    std::map<int, Kwd::Base::String> rowBuddy_;
    // The controller could not save the buddy's chat just asked for (its message is shown).
    bool SaveFailed(const Entry_Buddy* buddy) const;
    // Builds and attaches a row's context menu of (event, text) entries.
    static void AttachMenu(Kwd::Ui::Controls::ListItemBase& item,
                           std::initializer_list<std::pair<int, const char*>> entries);
    static void AttachBuddyMenu(Kwd::Ui::Controls::ListItemBase& item, bool blocked);
    void AddHeaderElements(MainItem* item, int W, bool expanded, const String& count, bool iconFirst);
    // The save title for the buddy, or an empty one after saying it cannot be saved.
    bool TitleForSave(Entry_Buddy* buddy);
    void OnConversationMenu(int index, int elementId);
    void OnSearchMenu(int index, int elementId);
    void RefreshList(Kwd::Ui::Controls::ListView* list);
    void FreeBitmaps();
    Bitmap* MakeStatusBubble(const String& strStatus, int nMaxSize, bool withText, String* shown);

    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    Kwd::Ui::Controls::SearchBar* pSearchBar = nullptr;
    Kwd::Ui::Controls::ListView* pSearchList = nullptr;
    Kwd::Ui::Controls::ListView* pConversationList = nullptr;
    Entry_Buddy* pCreateListEntryBuddy = nullptr;
    MyExpandableList* pMyExpandableList = nullptr;
    CustomBackgroundColor* pGroupBG = nullptr;  // the last header's; each header owns its own
    Kwd::Ui::OrientationStatus nOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
    Entry_Account* pEntryAccount = nullptr;
    int nTabMode = BUDDYLIST_TAB_BUUDDIES;
    String strAddBuddy;
    String strSearchWord;
    bool bDoneKeyPressed = false;
    Entry_Buddy* pPopupEntrybuddy = nullptr;
    bool m_bShowOffline = true;
    std::unique_ptr<Kwd::Graphics::Font> pGroupFont;
    // A finger on a list holds the updates that re-list it (a presence change, a new chat):
    // rebuilt under the finger, the list would lose the tap.
    FingerHold fingerOnList{[this] { TakeHeldUpdates(); }};
    std::vector<RequestId> heldUpdates;

    Bitmap* pBmFooterBtnNomal = nullptr;
    Bitmap* pBmFooterBtnPress = nullptr;
    Bitmap* pBmExpand = nullptr;
    Bitmap* pBmExpandPress = nullptr;
    Bitmap* pBmFold = nullptr;
    Bitmap* pBmFoldPress = nullptr;
    Bitmap* pBmAllBuddyListUnknown = nullptr;
    Bitmap* pBmBuddyListDefaultAvatar = nullptr;
    Bitmap* pBmBuddyListUnreadMessage = nullptr;
    Bitmap* pBmBuddyListReadMessage = nullptr;
    Bitmap* pBmMSNBuddyListOnline = nullptr;
    Bitmap* pBmMSNBuddyListOffline = nullptr;
    Bitmap* pBmMSNBuddyListOnlineBlock = nullptr;
    Bitmap* pBmMSNBuddyListOfflineBlock = nullptr;
    Bitmap* pBmMSNBuddyListAway = nullptr;
    Bitmap* pBmMSNBuddyListBusy = nullptr;
    Bitmap* pBmMSNBuddyListMobile = nullptr;
    Bitmap* pBmMSNBuddyListAlert = nullptr;
    Bitmap* pBmYAHOOBuddyListOnline = nullptr;
    Bitmap* pBmYAHOOBuddyListOffline = nullptr;
    Bitmap* pBmYAHOOBuddyListAway = nullptr;
    Bitmap* pBmYAHOOBuddyListBusy = nullptr;
    Bitmap* pBmYAHOOBuddyListMobile = nullptr;
    Bitmap* pBmYAHOOBuddyListAlert = nullptr;
    Bitmap* pBmGTALKBuddyListOnline = nullptr;
    Bitmap* pBmGTALKBuddyListOffline = nullptr;
    Bitmap* pBmGTALKBuddyListBusy = nullptr;
    Bitmap* pBmGTALKBuddyListIdle = nullptr;
    Bitmap* pBmGTALKBuddyListBlock = nullptr;  // never loaded
    Bitmap* pBmAIMBuddyListOnline = nullptr;
    Bitmap* pBmAIMBuddyListOffline = nullptr;
    Bitmap* pBmAIMBuddyListInvisible = nullptr;
    Bitmap* pBmAIMBuddyListBrocked = nullptr;
    Bitmap* pBmAIMBuddyListaway = nullptr;
    Bitmap* pBmAIMBuddyListMobile = nullptr;
    Bitmap* pBmICQBuddyListOnline = nullptr;
    Bitmap* pBmICQBuddyListAway = nullptr;
    Bitmap* pBmICQBuddyListNA = nullptr;
    Bitmap* pBmICQBuddyListOccupied = nullptr;
    Bitmap* pBmICQBuddyListDisconnected = nullptr;
    Bitmap* pBmICQBuddyListFollowme = nullptr;
    Bitmap* pBmStatusTextBubble = nullptr;

    Kwd::Ui::Controls::Popup* pPopup = nullptr;
    Kwd::Ui::Controls::Label* pTitleLabel = nullptr;
    Kwd::Ui::Controls::Button* m_pPopupButtonSave = nullptr;
    Kwd::Ui::Controls::Button* m_pPopupButtonExitWOsaving = nullptr;
    Kwd::Ui::Controls::Button* m_pPopupCancel = nullptr;
    Bitmap* pBmConversationEmpty = nullptr;
    Bitmap* pBmBuddyEmpty = nullptr;

    // Every bitmap field with its file, in loading (and freeing) order.
    struct BitmapFile {
        Bitmap* IMUI_BuddyList::*field;
        const wchar_t* name;
    };
    static const std::vector<BitmapFile>& CommonBitmaps();
    static const std::vector<BitmapFile>& NetworkBitmaps(int isp);
    friend class ImBuddyListAccess;
};
