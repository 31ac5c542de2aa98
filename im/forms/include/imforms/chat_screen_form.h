// The chat with one buddy: its lines as message bubbles in a list, a growing input with an
// add-text menu (quick texts, emoticons) and a send button; the line being sent animates
// until a tick or the engine's answer marks it sent. The emoticon picker is a popup of it.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "imforms/ui_base_form.h"
#include "imcore/icl_manager.h"
#include "imstore/entry_account.h"
#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/icon_list_view.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/ui/controls/panel.h"
#include "kwd/ui/controls/text_box.h"

class IMUI_ChatScreen;

// One emoticon of a list: its code and its picture's path below the image folder.
class MyEmoticonItem : public Kwd::Base::Object {
public:
    MyEmoticonItem(Kwd::Base::String text, Kwd::Base::String path) : m_strText(text), m_strPath(path) {}
    ~MyEmoticonItem() override = default;
    Kwd::Base::String m_strText;
    Kwd::Base::String m_strPath;
};

// The picker's grid: the icons of the page on show.
class EmoticonIconListListener : public Kwd::Ui::Controls::IIconListViewItemProvider,
                                 public Kwd::Ui::Controls::IIconListViewItemEventListener {
public:
    explicit EmoticonIconListListener(IMUI_ChatScreen* pForm) : m_pForm(pForm) {}
    ~EmoticonIconListListener() override = default;
    void CreateList(const Kwd::Graphics::Rectangle& rect, int iGap);
    Kwd::Ui::Controls::IconListView* GetListView() const { return m_pList; }
    void AddEmoticonString(Kwd::Base::String strEmoticonText, Kwd::Base::String strEmoticonPath);
    void Clear() { m_arEmoticon.clear(); }
    void Refresh();
    int GetItemCount() override { return static_cast<int>(m_arEmoticon.size()); }
    Kwd::Ui::Controls::IconListViewItem* CreateItem(int index) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::IconListViewItem* pItem) override;
    void OnIconListViewItemStateChanged(Kwd::Ui::Controls::IconListView& listView, int index,
                                        Kwd::Ui::Controls::IconListViewItemStatus status) override;
    const MyEmoticonItem* ItemAt(int index) const;

private:
    IMUI_ChatScreen* m_pForm;
    Kwd::Ui::Controls::IconListView* m_pList = nullptr;  // the popup's
    std::vector<std::unique_ptr<MyEmoticonItem>> m_arEmoticon;
};

// The strip at the top of the picker showing the last eight picks. The picks outlive the
// strip (a turn of the phone rebuilds it) and are emptied by each new picker.
class MyEmoticonField : public Kwd::Ui::CustomControlBase {
public:
    static constexpr int kShown = 8;

    explicit MyEmoticonField(IMUI_ChatScreen* pForm) : m_pForm(pForm) {}
    ~MyEmoticonField() override = default;
    result Construct(const Kwd::Graphics::Rectangle& rect, bool resizable);
    static void AddEmoticonString(Kwd::Base::String strEmoticonText, Kwd::Base::String strEmoticonPath);
    static void RemoveLastOne();
    static Kwd::Base::String GetText();
    static void Clear();
    static int Count();
    void MyDraw(Kwd::Graphics::Canvas* pCanvas);
    void Refresh();
    result OnDraw() override;

private:
    IMUI_ChatScreen* m_pForm;
    static std::vector<std::unique_ptr<MyEmoticonItem>>& Picks();
};

class IMUI_ChatScreen : public UIBaseForm,
                        public Kwd::Ui::IActionEventListener,
                        public Kwd::Ui::Controls::IListViewItemProvider,
                        public Kwd::Ui::IScrollPanelEventListener,
                        public Kwd::Ui::IKeypadEventListener,
                        public Kwd::Ui::IItemEventListener,
                        public Kwd::Ui::IFocusEventListener,
                        public Kwd::Ui::Controls::IExpandableEditAreaEventListener,
                        public Kwd::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kInputLimit = 250;
    static constexpr int kTickMs = 100;

    IMUI_ChatScreen() = default;
    ~IMUI_ChatScreen() override;

    // The form's lifecycle.
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result OnInitializing() override;
    result DestroyForm() override;
    result OnDraw() override;
    void CreateFormHeader() override;
    void OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* pArgs) override;

    // Building the screen.
    void GetChatScreenBitmapN();
    void ChatScreenAllRefresh();
    result CreateChatList();
    void SetEditField();
    void SetEditFieldBG();
    void ReSetControlBound(bool bKeypad);
    void SetOverlayUpControls();
    void SetOverlayHideControls();
    void CreateContextMenu();

    // The lines.
    void CreateSendMsg(String text, int ipc_token);
    result UpdateChatText(int MsgType, String text);
    void InsertStatusMessage(int MsgType, String name, String format);
    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* pItem, int itemWidth) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    // The controls' events.
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    void OnKeypadWillOpen(Kwd::Ui::Control&) override {}
    void OnKeypadOpened(Kwd::Ui::Control& source) override;
    void OnKeypadClosed(Kwd::Ui::Control& source) override;
    void OnKeypadActionPerformed(Kwd::Ui::Control&, Kwd::Ui::KeypadAction) override {}
    void OnOtherControlSelected(const Kwd::Ui::Control& source) override;
    void OnOverlayControlCreated(const Kwd::Ui::Control&) override {}
    void OnOverlayControlOpened(const Kwd::Ui::Control&) override {}
    void OnOverlayControlClosed(const Kwd::Ui::Control&) override {}
    void OnFocusGained(const Kwd::Ui::Control& source) override;
    void OnFocusLost(const Kwd::Ui::Control&) override {}
    void OnExpandableEditAreaLineAdded(Kwd::Ui::Controls::ExpandableEditArea& source, int newLineCount) override;
    void OnExpandableEditAreaLineRemoved(Kwd::Ui::Controls::ExpandableEditArea& source, int newLineCount) override;

    // The emoticon picker.
    void CreateEmoticonsList();
    void FindNextEmoticons();
    void OnEmoticonEvent(const Kwd::Ui::Control& source, int index);
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, Kwd::Ui::ItemStatus status) override;
    Bitmap* LoadPicture(const String& name) { return GetBitmapN(name, 0, 0, false); }

    // What tests and the form manager read.
    Kwd::Ui::Controls::ExpandableEditArea* Input() const { return pChatMsg; }
    Kwd::Ui::Controls::ListView* ChatList() const { return pListView; }
    Kwd::Ui::Controls::Panel* InputPanel() const { return pEditPanel; }
    Kwd::Ui::Controls::Popup* Picker() const { return pEmoticonPopup; }
    int PickerPage() const { return pEmoticonCurPage; }
    int PickerPages() const { return pEmoticonAllPage; }
    int PickerFirstRow() const { return pEmoticonStartIdx; }
    EmoticonIconListListener* PickerIcons() const { return m_pIconListener.get(); }
    bool KeypadShown() const { return IsKeypadoverlay; }
    int AddTextItems() const { return pAddText ? pAddText->GetItemCount() : 0; }
    int SendingFrame() const { return m_idx_bmp_sending; }

private:
    bool Landscape() const { return IsLandscapeStatus(pOrientationStatus); }
    // The list follows the end when its last line is at the bottom or the lines do not fill it.
    bool FollowsEnd();
    void ScrollToEnd();
    // Counts the lines again, taking in those the receive thread added meanwhile; a view that
    // showed the end keeps showing it, or a line taken in before its own redraw would find the
    // view scrolled away. Every recount goes through here. True when the view follows the end.
    bool TakeInLines();
    // Takes the lines in and draws the list whether it follows the end or not.
    void RedrawLines();
    View_SavedConversation* LineAt(int index) const;
    int LineCount() const;
    View_SavedConversation* NewLine(int type, const String& body, const String& from, const String& to,
                                    int token) const;
    void Send();
    void ToQuickText();
    void Back();
    void ClosePicker(bool insert);
    void ShowNetworkPopup();

    Entry_Account* ea = nullptr;
    Entry_Buddy* eb = nullptr;
    int isp_Type = MSGTYPE_NONE;
    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::ScrollPanel* pchatScrollpan = nullptr;
    Kwd::Ui::Controls::ListView* pListView = nullptr;
    std::unique_ptr<Kwd::Ui::Controls::ContextMenu> pAddText;
    Kwd::Ui::Controls::ExpandableEditArea* pChatMsg = nullptr;
    Kwd::Ui::Controls::Panel* pEditPanel = nullptr;
    Kwd::Ui::Controls::Label* pchatEditLabel = nullptr;
    MyEmoticonField* pEmoticonEdit = nullptr;
    Kwd::Ui::Controls::IconListView* pIconList = nullptr;
    std::unique_ptr<EmoticonIconListListener> m_pIconListener;
    Kwd::Ui::Controls::Popup* pEmoticonPopup = nullptr;
    Kwd::Ui::Controls::Label* pLabel = nullptr;
    Kwd::Ui::Controls::Button* pBtnLeftArrow = nullptr;
    Kwd::Ui::Controls::Button* pBtnRightArrow = nullptr;
    Kwd::Ui::Controls::Button* pBtnOk = nullptr;
    Kwd::Ui::Controls::Button* pBtnClose = nullptr;
    int pEmoticonStartIdx = 0;
    int pEmoticonAllPage = 0;
    int pEmoticonCurPage = 0;
    int pEmoticon_pagecnt = 0;
    int pEmoticon_allcnt = 0;
    bool contextMenuFlag = false;
    Kwd::Ui::Controls::Button* pBtnAddText = nullptr;
    Kwd::Ui::Controls::Button* pBtnSend = nullptr;
    int EnterFromType = TYPE_ENTERFROM_NONE;
    int chat_count = 0;
    String chatTextString;
    String QuickString;
    int m_buddystatus = 0;
    Bitmap* inputTextPortrait_Bg = nullptr;
    Bitmap* inputTextLandscape_Bg = nullptr;
    Bitmap* pDefaultAvatar = nullptr;
    Bitmap* pAddBtnNomal = nullptr;
    Bitmap* pAddBtnPress = nullptr;
    Bitmap* pSendBtnNormal = nullptr;
    Bitmap* pSendBtnPress = nullptr;
    std::unique_ptr<Kwd::Base::Runtime::Timer> pTimer;
    bool IsKeypadoverlay = false;
    bool IsEmoticonpopup = false;
    bool IsHideSIP = false;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
    Bitmap* pBmBackGround = nullptr;
    std::unique_ptr<Kwd::Graphics::Canvas> pCanvasBG;
    std::array<Bitmap*, 10> m_pBmpSendingAni{};
    Bitmap* m_pBmpSendFail = nullptr;
    int m_idx_bmp_sending = 0;
    int m_idx_last = -1;
    int laidInputHeight_ = 60;
    int laidVariation_ = 0;
};
