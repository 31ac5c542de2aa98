#include "imforms/chat_screen_form.h"

#include "imforms/chat_bubble_item.h"
#include "imforms/form_manager.h"
#include "kwd/system/system_time.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

String ChatText(const char* id) { return IM_STMSResource::IMSTMS_GetResource(id); }

constexpr unsigned long kChatFormStyle = FORM_STYLE_INDICATOR | FORM_STYLE_HEADER;

Kwd::Base::DateTime ChatWallClock()
{
    Kwd::Base::DateTime now;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::System::WALL_TIME, now);
    return now;
}

void ForgetBitmap(Bitmap*& bitmap)
{
    delete bitmap;
    bitmap = nullptr;
}

}  // namespace

IMUI_ChatScreen::~IMUI_ChatScreen()
{
    if (end_type == 0) {
        DestroyForm();
    }
}

result IMUI_ChatScreen::CreateForm(void* manager, int wParam, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    ICL_Manager* icl = pUIManager != nullptr ? pUIManager->GetICL() : nullptr;
    ea = icl != nullptr && icl->account_Manager ? icl->account_Manager->current_account : nullptr;
    eb = ea != nullptr ? ea->GetChatBuddy() : nullptr;
    if (ea == nullptr || eb == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    m_buddystatus = eb->GetStatus();
    EnterFromType = wParam;
    if (wParam == TYPE_ENTERFROM_QUICKTEXT && lParam != nullptr) {
        QuickString = *static_cast<const String*>(lParam);
    }
    isp_Type = ea->GetISP();
    const result made = Construct(kChatFormStyle);
    SetName(String(L"ChatForm"));
    return made;
}

result IMUI_ChatScreen::OnInitializing()
{
    SetOrientation(Kwd::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    AddOrientationEventListener(*this);
    pOrientationStatus = GetOrientationStatus();
    if (pOrientationStatus == Kwd::Ui::ORIENTATION_STATUS_NONE) {
        pOrientationStatus = static_cast<Kwd::Ui::OrientationStatus>(pUIManager->gOrientationMode);
    }
    GetChatScreenBitmapN();
    CreateFormHeader();
    ChatScreenAllRefresh();
    ScrollToEnd();
    const int status = eb->GetStatus();
    if (status == IM_YX_PRESENCE_UNKNOWN || status == IM_YX_PRESENCE_INVISIBLE || status == IM_YX_PRESENCE_OFFLINE) {
        InsertStatusMessage(MSG_STATUS_OFFLINE, eb->GetUserNickName(), ChatText("IDS_IM_BODY_PS_IS_OFFLINE"));
    }
    pTimer = std::make_unique<Kwd::Base::Runtime::Timer>();
    pTimer->Construct(*this);
    return E_SUCCESS;
}

void IMUI_ChatScreen::GetChatScreenBitmapN()
{
    pDefaultAvatar = LoadPicture(String(L"Common/65_IM_photo_id.png"));
    pBack_N = LoadPicture(String(L"Common/65_IM_header_icon_back.png"));
    pBack_P = LoadPicture(String(L"Common/65_IM_header_icon_back_press.png"));
    inputTextPortrait_Bg = GetNinePatchedBitmap(String(L"COMMON/02_message_input_bg.9.png"), 480, 72);
    inputTextLandscape_Bg = GetNinePatchedBitmap(String(L"COMMON/02_message_input_bg.9.png"), 800, 72);
    pAddBtnNomal = LoadPicture(String(L"COMMON/02_message_input_more_btn.png"));
    pAddBtnPress = LoadPicture(String(L"COMMON/02_message_input_more_btn_press.png"));
    pSendBtnNormal = LoadPicture(String(L"COMMON/02_message_input_btn_send.png"));
    pSendBtnPress = LoadPicture(String(L"COMMON/02_message_input_btn_sent.png"));
    pBmBackGround = LoadPicture(String(L"COMMON/02_message_bg_01.png"));
    for (std::size_t i = 0; i < m_pBmpSendingAni.size(); ++i) {
        wchar_t name[64];
        std::swprintf(name, 64, L"COMMON/00_processing_ani_40x40_%02d.png", static_cast<int>(i));
        m_pBmpSendingAni[i] = LoadPicture(String(name));
    }
    m_pBmpSendFail = LoadPicture(String(L"COMMON/02_schedule_delete_icon.png"));
}

void IMUI_ChatScreen::CreateFormHeader()
{
    pHeader = GetHeader();
    if (pHeader == nullptr) {
        return;
    }
    SetHeaderType(pHeader, TITLE_BACK, eb->GetUserNickName(), 0);
    pHeader->AddActionEventListener(*this);
}

void IMUI_ChatScreen::ChatScreenAllRefresh()
{
    chat_count = 0;
    const bool wide = Landscape();
    pchatScrollpan = new ScrollPanel();
    pchatScrollpan->Construct(Rectangle(0, 0, wide ? 800 : 480, wide ? 304 : 618));
    pEditPanel = new Panel();
    pEditPanel->Construct(Rectangle(0, wide ? 304 : 618, wide ? 800 : 480, 72));
    CreateChatList();
    SetEditField();
    if (eb->GetunreadMessageCount() > 0) {
        pUIManager->GetICL()->ResetChatBuddyUnread();
    }
    eb->SetRecNewMsg(false);
    {
        GlobalLock lock;
        for (int i = 0; i < chat_count; ++i) {
            if (View_SavedConversation* line = LineAt(i)) {
                line->SetDisplay(true);
            }
        }
    }
    AddControl(*pchatScrollpan);
    AddControl(*pEditPanel);
    ReDraw();
    if (!QuickString.IsEmpty()) {
        IsKeypadoverlay = true;
        pChatMsg->SetFocus();
        pChatMsg->ShowKeypad();
        SetOverlayUpControls();
    }
}

result IMUI_ChatScreen::CreateChatList()
{
    chat_count = LineCount();
    const bool wide = Landscape();
    auto list = std::make_unique<ListView>();
    const result made = list->Construct(Rectangle(0, 0, wide ? 800 : 480, wide ? 304 : 618), false, false);
    if (IsFailed(made)) {
        return made;
    }
    pListView = list.release();
    pListView->SetName(String(L"ChatList"));
    pListView->SetTextOfEmptyList(String());
    pListView->SetItemProvider(*this);
    pListView->AddFocusEventListener(*this);
    pchatScrollpan->AddControl(*pListView);
    return E_SUCCESS;
}

void IMUI_ChatScreen::SetEditField()
{
    const bool wide = Landscape();
    pchatEditLabel = new Label();
    pchatEditLabel->Construct(Rectangle(0, 0, wide ? 800 : 480, 72), String());
    SetEditFieldBG();
    pBtnAddText = new Button();
    pBtnAddText->Construct(Rectangle(8, 8, 58, 58), String());
    pBtnAddText->SetName(String(L"BtnAddText"));
    if (pAddBtnNomal != nullptr) {
        pBtnAddText->SetNormalBackgroundBitmap(*pAddBtnNomal);
    }
    if (pAddBtnPress != nullptr) {
        pBtnAddText->SetPressedBackgroundBitmap(*pAddBtnPress);
    }
    pBtnAddText->SetActionId(EVENT_CHATSCREEN_SHOWCONTEXTMENU);
    pBtnAddText->AddActionEventListener(*this);
    pBtnSend = new Button();
    pBtnSend->Construct(Rectangle(wide ? 694 : 374, 8, 98, 60), ChatText("IDS_IM_SK_SEND"));
    pBtnSend->SetName(String(L"BtnSend"));
    pBtnSend->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
    if (pSendBtnNormal != nullptr) {
        pBtnSend->SetNormalBackgroundBitmap(*pSendBtnNormal);
    }
    if (pSendBtnPress != nullptr) {
        pBtnSend->SetPressedBackgroundBitmap(*pSendBtnPress);
    }
    pBtnSend->SetActionId(EVENT_CHATSCREEN_SEND);
    pBtnSend->AddActionEventListener(*this);
    pChatMsg = new ExpandableEditArea();
    pChatMsg->Construct(Rectangle(74, 8, wide ? 612 : 292, 60), EXPANDABLE_EDIT_AREA_STYLE_NORMAL,
                        EXPANDABLE_EDIT_AREA_TITLE_STYLE_NONE, 10);
    pChatMsg->SetName(String(L"ChatMsg"));
    pChatMsg->SetLimitLength(kInputLimit);
    pChatMsg->SetGuideText(ChatText("IDS_IM_BODY_ENTER_MESSAGE_HERE"));
    pChatMsg->SetKeypadAction(Kwd::Ui::KEYPAD_ACTION_ENTER);
    pChatMsg->SetKeypadEnabled(true);
    pChatMsg->AddFocusEventListener(*this);
    pChatMsg->AddKeypadEventListener(*this);
    pChatMsg->AddExpandableEditAreaEventListener(*this);
    if (EnterFromType == TYPE_ENTERFROM_QUICKTEXT) {
        if (!QuickString.IsEmpty()) {
            if (QuickString.GetLength() > kInputLimit) {
                QuickString = PrefixOfWholeCharacters(QuickString, kInputLimit);
            }
            pChatMsg->SetText(QuickString);
        }
        EnterFromType = TYPE_ENTERFROM_NONE;
    }
    pEditPanel->AddControl(*pchatEditLabel);
    pEditPanel->AddControl(*pBtnAddText);
    pEditPanel->AddControl(*pBtnSend);
    pEditPanel->AddControl(*pChatMsg);
}

void IMUI_ChatScreen::SetEditFieldBG()
{
    // A picture that could not be read leaves the panel without one.
    const Bitmap* background = Landscape() ? inputTextLandscape_Bg : inputTextPortrait_Bg;
    if (pchatEditLabel != nullptr && background != nullptr) {
        pchatEditLabel->SetBackgroundBitmap(*background);
    }
}

int IMUI_ChatScreen::LineCount() const
{
    // The receive thread appends to the list under the global lock: read it under it too.
    GlobalLock lock;
    return eb != nullptr ? eb->GetBuddyChatCount() : 0;
}

View_SavedConversation* IMUI_ChatScreen::LineAt(int index) const
{
    GlobalLock lock;
    Kwd::Base::Collection::LinkedList* lines = eb != nullptr ? eb->GetChatList() : nullptr;
    if (lines == nullptr || index < 0 || index >= lines->GetCount()) {
        return nullptr;
    }
    return dynamic_cast<View_SavedConversation*>(lines->GetAt(index));
}

int IMUI_ChatScreen::GetItemCount() { return LineCount(); }

ListItemBase* IMUI_ChatScreen::CreateItem(int index, int itemWidth)
{
    // The receive thread appends lines and replaces the buddy's picture under the lock: the
    // item is drawn under it.
    GlobalLock lock;
    View_SavedConversation* line = LineAt(index);
    if (line == nullptr) {
        return nullptr;
    }
    const int type = line->GetMessageType();
    const String body = line->GetBody();
    const Kwd::Base::DateTime stamp = line->GetTimeStamp();
    Bitmap* avatar = eb->GetAvatarImg() != nullptr ? eb->GetAvatarImg() : pDefaultAvatar;
    Bubble bubble(pUIManager, isp_Type, type, body, stamp, IsLandscapeStatus(GetOrientationStatus()), avatar);
    Bitmap* icon = nullptr;
    if (type == MSG_SENDING) {
        icon = m_pBmpSendingAni[static_cast<std::size_t>(m_idx_bmp_sending)];
    } else if (type == MSG_SEND_FAIL) {
        icon = m_pBmpSendFail;
    }
    return NewBubbleItem(bubble, icon, itemWidth);
}

bool IMUI_ChatScreen::DeleteItem(int, ListItemBase* pItem, int)
{
    delete pItem;
    return true;
}

View_SavedConversation* IMUI_ChatScreen::NewLine(int type, const String& body, const String& from, const String& to,
                                                 int token) const
{
    auto* line = new View_SavedConversation();
    line->SetAllData(String(), ea->GetAccountID(), ea->GetISP(), false, ea->GetUserID(), type, body, from, to, String(),
                     ChatWallClock(), true, token);
    return line;
}

void IMUI_ChatScreen::CreateSendMsg(String text, int ipc_token)
{
    pChatMsg->Clear();
    pChatMsg->SetGuideText(ChatText("IDS_IM_BODY_ENTER_MESSAGE_HERE"));
    {
        GlobalLock lock;
        eb->InsertBuddyChat(NewLine(MSG_SENDING, chatTextString, ea->GetUserID(), eb->GetBuddyID(), ipc_token));
    }
    UpdateChatText(MSG_SENDING, text);
    if (pTimer) {
        pTimer->Cancel();
        pTimer->Start(kTickMs);
    }
}

bool IMUI_ChatScreen::FollowsEnd()
{
    if (pListView == nullptr) {
        return false;
    }
    const Rectangle bounds = pListView->GetBounds();
    const int bottom = pListView->GetItemIndexFromPosition(Point(0, bounds.height - 1));
    const int count = pListView->GetItemCount();
    return bottom == -1 || bottom == count - 1;
}

void IMUI_ChatScreen::ScrollToEnd()
{
    if (pListView != nullptr && pListView->GetItemCount() > 0) {
        pListView->ScrollToItem(pListView->GetItemCount() - 1);
    }
}

bool IMUI_ChatScreen::TakeInLines()
{
    if (pListView == nullptr) {
        return false;
    }
    const bool follow = FollowsEnd();
    pListView->UpdateList();
    if (follow) {
        ScrollToEnd();
    }
    return follow;
}

void IMUI_ChatScreen::RedrawLines()
{
    TakeInLines();
    if (pListView != nullptr) {
        pListView->Draw();
        pListView->Show();
    }
}

result IMUI_ChatScreen::UpdateChatText(int, String)
{
    if (TakeInLines()) {
        pListView->Draw();
        pListView->Show();
    }
    return E_SUCCESS;
}

void IMUI_ChatScreen::OnTimerExpired(Kwd::Base::Runtime::Timer&)
{
    m_idx_bmp_sending = m_idx_bmp_sending + 1 > 9 ? 0 : m_idx_bmp_sending + 1;
    RedrawLines();
    int found = -1;
    {
        GlobalLock lock;
        const int count = LineCount();
        for (int i = m_idx_last + 1; i < count; ++i) {
            View_SavedConversation* line = LineAt(i);
            if (line != nullptr && line->GetMessageType() == MSG_SENDING) {
                line->SetMessageType(MSG_SENDTO);
                found = i;
                break;
            }
        }
    }
    if (found < 0) {
        // Nothing left to mark: the ticks stop until the next send.
        return;
    }
    if (pListView != nullptr) {
        pListView->RefreshList(found, LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
    m_idx_last = found;
    if (LineCount() - m_idx_last >= 2 && pTimer) {
        pTimer->Start(kTickMs);
    }
}

void IMUI_ChatScreen::InsertStatusMessage(int MsgType, String name, String format)
{
    if (name.GetLength() > 53) {
        name = PrefixOfWholeCharacters(name, 50);
        name.Append(String(L"..."));
    }
    const String body = InsertvaluefromString(name, format);
    View_SavedConversation* line = NewLine(MsgType, body, eb->GetBuddyID(), ea->GetUserID(), 0);
    {
        // The receive thread writes the buddy's last chat time under the lock as well.
        GlobalLock lock;
        eb->SetLastChatTime(line->GetTimeStamp().ToString());
        eb->InsertBuddyChat(line);
    }
    UpdateChatText(MsgType, body);
}

void IMUI_ChatScreen::CreateContextMenu()
{
    contextMenuFlag = true;
    const bool wide = Landscape();
    const int y = wide ? (IsKeypadoverlay ? 167 : 408) : (IsKeypadoverlay ? 408 : 728);
    pAddText = std::make_unique<ContextMenu>();
    pAddText->Construct(Point(48, y), CONTEXT_MENU_STYLE_LIST);
    // Offered once the quick-text list has a form: entering its state without one left the
    // chat on screen in another state, where a sent line never showed.
    if (IMUI_FormManager::ShowsState(STATE_QUICKTEXT)) {
        pAddText->AddItem(ChatText("IDS_IM_OPT_QUICK_TEXT"), EVENT_MOVE_QUICKTEXT);
    }
    pAddText->AddItem(ChatText("IDS_IM_OPT_INSERT_EMOTICONS"), EVENT_CHATSCREEN_EMOTICON);
    pAddText->AddActionEventListener(*this);
    pAddText->SetShowState(true);
    pAddText->Show();
}

void IMUI_ChatScreen::SetOverlayUpControls()
{
    const bool follow = FollowsEnd();
    ReSetControlBound(IsKeypadoverlay);
    Draw();
    if (follow) {
        ScrollToEnd();
        if (pListView != nullptr) {
            pListView->Draw();
            pListView->Show();
        }
    }
}

void IMUI_ChatScreen::SetOverlayHideControls()
{
    if (contextMenuFlag) {
        contextMenuFlag = false;
        if (pAddText) {
            pAddText->SetShowState(false);
            pAddText->Show();
            pAddText.reset();
        }
    }
    if (GetFormStyle() != kChatFormStyle) {
        SetFormStyle(kChatFormStyle);
        CreateFormHeader();
    }
    ReSetControlBound(IsKeypadoverlay);
    Draw();
}

void IMUI_ChatScreen::OnFocusGained(const Kwd::Ui::Control& source)
{
    if (pChatMsg == nullptr) {
        return;
    }
    if (source.GetName() == String(L"ChatMsg")) {
        pChatMsg->ShowKeypad();
    } else if (source.GetName() == String(L"ChatList")) {
        pChatMsg->HideKeypad();
    }
}

result IMUI_ChatScreen::OnDraw()
{
    // The platform paints the indicator and the header before this: the picture fills what
    // lies below them, stretched as over the whole screen.
    auto canvas = std::unique_ptr<Kwd::Graphics::Canvas>(GetCanvasN(GetClientAreaBounds()));
    if (!canvas) {
        return E_SUCCESS;
    }
    if (pBmBackGround != nullptr) {
        canvas->DrawBitmap(canvas->GetBounds(), *pBmBackGround);
    }
    pCanvasBG = std::move(canvas);
    return E_SUCCESS;
}

result IMUI_ChatScreen::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    if (pTimer) {
        pTimer->Cancel();
    }
    if (pEmoticonPopup != nullptr) {
        delete pEmoticonPopup;
        pEmoticonPopup = nullptr;
        pIconList = nullptr;
    }
    m_pIconListener.reset();
    pAddText.reset();
    for (Bitmap** bitmap :
         {&pBack_N, &pBack_P, &inputTextPortrait_Bg, &inputTextLandscape_Bg, &pDefaultAvatar, &pAddBtnNomal,
          &pAddBtnPress, &pSendBtnNormal, &pSendBtnPress, &pBmBackGround, &m_pBmpSendFail}) {
        ForgetBitmap(*bitmap);
    }
    for (Bitmap*& frame : m_pBmpSendingAni) {
        ForgetBitmap(frame);
    }
    pTimer.reset();
    pCanvasBG.reset();
    end_type = 1;
    return E_SUCCESS;
}
