#include "imforms/chat_screen_form.h"
#include "imforms/form_manager.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

String InputText(const char* id) { return IM_STMSResource::IMSTMS_GetResource(id); }

constexpr unsigned long kChatHeaderStyle = FORM_STYLE_INDICATOR | FORM_STYLE_HEADER;

// The message of the network popup by the account's reason for the network being off.
const char* NetDisableText(int reason)
{
    switch (reason) {
        case 1: return "IDS_IM_POP_CHECK_THE_PUSH_SYNC_OPTION";
        case 2: return "IDS_IM_POP_CHECK_THE_ROAMING_OPTION";
        case 3: return "IDS_IM_POP_CHECK_THE_BATTERY";
        case 4: return "IDS_IM_POP_CHECK_THE_PEAK_TIME_OPTIONS";
        default: return "IDS_IM_POP_SERVER_DISCONNECTED";
    }
}

bool IsAbsent(int status)
{
    return status == IM_YX_PRESENCE_UNKNOWN || status == IM_YX_PRESENCE_INVISIBLE || status == IM_YX_PRESENCE_OFFLINE;
}

}  // namespace

void IMUI_ChatScreen::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    switch (actionId) {
        case 100:
            pEmoticonStartIdx += pEmoticon_pagecnt;
            ++pEmoticonCurPage;
            if (pEmoticonStartIdx >= pEmoticon_allcnt) {
                pEmoticonStartIdx = 0;
                pEmoticonCurPage = 1;
            }
            FindNextEmoticons();
            return;
        case 101:
            pEmoticonStartIdx -= pEmoticon_pagecnt;
            --pEmoticonCurPage;
            if (pEmoticonStartIdx < 0) {
                pEmoticonStartIdx = pEmoticon_pagecnt * (pEmoticonAllPage - 1);
                pEmoticonCurPage = pEmoticonAllPage;
            }
            FindNextEmoticons();
            return;
        case 103: ClosePicker(false); return;
        case 104: ClosePicker(true); return;
        case 105:
            if (pEmoticonEdit != nullptr) {
                MyEmoticonField::RemoveLastOne();
                pEmoticonEdit->Refresh();
            }
            return;
        case EVENT_CHATSCREEN_SHOWCONTEXTMENU:
            IsHideSIP = true;
            CreateContextMenu();
            return;
        case EVENT_CHATSCREEN_EMOTICON:
            chatTextString = pChatMsg->GetText();
            CreateEmoticonsList();
            IsEmoticonpopup = true;
            return;
        case EVENT_CHATSCREEN_SEND: Send(); return;
        case EVENT_MOVE_QUICKTEXT: ToQuickText(); return;
        case EVENT_BACK: Back(); return;
        default: return;
    }
}

void IMUI_ChatScreen::ShowNetworkPopup()
{
    CreateNetworkMsgPopup(InputText("IDS_IM_POP_SERVER_DISCONNECTED"),
                          InputText(NetDisableText(ea->GetNetDisableReason())), MSGBOX_STYLE_OK);
}

void IMUI_ChatScreen::Send()
{
    IsHideSIP = true;
    if (!ea->GetnetworkStatus()) {
        ShowNetworkPopup();
        return;
    }
    chatTextString = pChatMsg->GetText();
    if (chatTextString.IsEmpty()) {
        return;
    }
    // The controller may replace this form before the call returns.
    const auto alive = Life();
    pUIManager->im_event_process(EVENT_CHATSCREEN_SEND, 0, &chatTextString);
    if (!*alive) {
        return;
    }
    ScrollToEnd();
    pChatMsg->Clear();
    pChatMsg->SetText(String());
    pChatMsg->SetFocus();
    pChatMsg->Draw();
    pChatMsg->Show();
    if (pListView != nullptr) {
        pListView->Draw();
        pListView->Show();
    }
}

void IMUI_ChatScreen::ToQuickText()
{
    if (!IMUI_FormManager::ShowsState(STATE_QUICKTEXT)) {
        return;
    }
    chatTextString = pChatMsg->GetText();
    const int cursor = pChatMsg->GetCursorPosition();
    if (chatTextString.IsEmpty()) {
        pUIManager->im_event_process(EVENT_MOVE_QUICKTEXT, 0, nullptr);
    } else {
        pUIManager->im_event_process(EVENT_MOVE_QUICKTEXT, cursor, &chatTextString);
    }
}

void IMUI_ChatScreen::Back()
{
    if (IsKeypadoverlay) {
        IsKeypadoverlay = false;
        SetOverlayHideControls();
        pChatMsg->HideKeypad();
        if (pListView != nullptr) {
            pListView->SetFocus();
        }
        ReDraw();
        return;
    }
    pUIManager->im_event_process(EVENT_BACK, 0, nullptr);
}

void IMUI_ChatScreen::OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList*)
{
    switch (requestId) {
        case EVENT_BUDDYLIST_ROSTERUPDATED_UPDATE: {
            const int status = eb->GetStatus();
            if (status == m_buddystatus) {
                return;
            }
            if (IsAbsent(status) != IsAbsent(m_buddystatus)) {
                InsertStatusMessage(
                    IsAbsent(status) ? MSG_STATUS_OFFLINE : MSG_STATUS_ONLINE, eb->GetUserNickName(),
                    InputText(IsAbsent(status) ? "IDS_IM_BODY_PS_IS_OFFLINE" : "IDS_IM_BODY_PS_IS_ONLINE"));
            }
            m_buddystatus = eb->GetStatus();
            return;
        }
        case EVENT_TITLE_STATUS_UPDATE:
            if (!Landscape() && !IsKeypadoverlay) {
                ReDraw();
            }
            return;
        case EVENT_CHATSCREEN_SENDMESSAGE_UPDATE: RedrawLines(); return;
        default: return;
    }
}

void IMUI_ChatScreen::OnKeypadOpened(Kwd::Ui::Control&)
{
    IsKeypadoverlay = true;
    SetOverlayUpControls();
    ReDraw();
}

void IMUI_ChatScreen::OnKeypadClosed(Kwd::Ui::Control&)
{
    IsKeypadoverlay = false;
    SetOverlayHideControls();
    ReDraw();
}

void IMUI_ChatScreen::OnOtherControlSelected(const Kwd::Ui::Control&)
{
    if (IsHideSIP) {
        IsHideSIP = false;
        return;
    }
    if (!IsEmoticonpopup && pchatScrollpan != nullptr) {
        pchatScrollpan->CloseOverlayWindow();
    }
}

void IMUI_ChatScreen::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus orientationStatus)
{
    if (!ChangesLayout(pOrientationStatus, orientationStatus)) {
        return;
    }
    pOrientationStatus = orientationStatus;
    if (IsKeypadoverlay) {
        SetOverlayUpControls();
    } else {
        SetOverlayHideControls();
    }
    TakeInLines();
    if (pEmoticonPopup != nullptr) {
        CreateEmoticonsList();
    }
    Draw();
    ReSetControlBound(IsKeypadoverlay);
    Draw();
}

void IMUI_ChatScreen::OnExpandableEditAreaLineAdded(ExpandableEditArea&, int newLineCount)
{
    if (newLineCount == 1) {
        return;
    }
    ReSetControlBound(IsKeypadoverlay);
    Draw();
    Show();
}

void IMUI_ChatScreen::OnExpandableEditAreaLineRemoved(ExpandableEditArea&, int)
{
    ReSetControlBound(IsKeypadoverlay);
    Draw();
    Show();
}

void IMUI_ChatScreen::ReSetControlBound(bool bKeypad)
{
    if (pChatMsg == nullptr || pEditPanel == nullptr) {
        return;
    }
    const bool wide = Landscape();
    const int inputHeight = pChatMsg->GetHeight();
    // The input is laid out 2 pixels taller than its growth: a height this layout set keeps
    // the growth it came from, or every new layout would grow it again.
    const int nVariationHeight = inputHeight == laidInputHeight_ ? laidVariation_
                                 : inputHeight == 60             ? 0
                                                                 : inputHeight - 58;
    laidInputHeight_ = 60 + nVariationHeight;
    laidVariation_ = nVariationHeight;
    int nSIPHeight = 0;
    int nHeaderHeight = wide ? 66 : 72;
    int nIndicatorHeight = 38;
    unsigned long formStyle = kChatHeaderStyle;
    if (bKeypad) {
        nSIPHeight = wide ? 249 : 328;
        if (wide) {
            nHeaderHeight = 0;
            nIndicatorHeight = 0;
            formStyle = FORM_STYLE_NORMAL;
        }
    }
    if (GetFormStyle() != formStyle) {
        SetFormStyle(formStyle);
        if (formStyle == kChatHeaderStyle) {
            CreateFormHeader();
        }
    }
    const int L = wide ? 480 - nIndicatorHeight - nHeaderHeight - 72 - nSIPHeight - nVariationHeight
                       : 656 - nIndicatorHeight - nSIPHeight - nVariationHeight;
    const int W = wide ? 800 : 480;
    if (pchatScrollpan != nullptr) {
        pchatScrollpan->SetBounds(0, 0, W, L);
    }
    if (pListView != nullptr) {
        pListView->SetBounds(0, 0, W, L);
    }
    pEditPanel->SetBounds(0, L, W, 72 + nVariationHeight);
    if (pchatEditLabel != nullptr) {
        pchatEditLabel->SetBounds(0, 0, W, 72 + nVariationHeight);
        SetEditFieldBG();
    }
    if (pBtnAddText != nullptr) {
        pBtnAddText->SetBounds(8, 8 + nVariationHeight, 58, 58);
    }
    pChatMsg->SetBounds(74, 8, wide ? 612 : 292, 60 + nVariationHeight);
    if (pBtnSend != nullptr) {
        pBtnSend->SetBounds(wide ? 694 : 374, 8 + nVariationHeight, 98, 60);
    }
}
