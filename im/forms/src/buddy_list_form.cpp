#include "imforms/buddy_list_form.h"

#include <algorithm>

#include "buddy_list_shared.h"

#include "imforms/form_manager.h"
#include "imforms/settings_store.h"
#include "kwd/graphics/canvas.h"
#include "kwd/system/system_time.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

using namespace im::buddylist;

IMUI_BuddyList::IMUI_BuddyList() : pGroupFont(std::make_unique<Kwd::Graphics::Font>())
{
    pGroupFont->Construct(Kwd::Graphics::FONT_STYLE_PLAIN, 30);
}

IMUI_BuddyList::~IMUI_BuddyList()
{
    // A form made but never shown never ran DestroyForm.
    DestroyEndConversationListPopup();
    FreeBitmaps();
}

void IMUI_BuddyList::FreeBitmaps()
{
    for (int set = 0; set <= MSGTYPE_MAX; ++set) {
        for (const auto* files : {&CommonBitmaps(), &NetworkBitmaps(set)}) {
            for (const BitmapFile& file : *files) {
                delete (this->*file.field);
                this->*file.field = nullptr;
            }
        }
    }
}

bool IMUI_BuddyList::Landscape() const { return IsLandscapeStatus(nOrientationStatus); }

result IMUI_BuddyList::CreateForm(void* manager, int wParam, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    pEntryAccount = static_cast<Entry_Account*>(lParam);
    nTabMode = wParam;
    if (GetHeader() != nullptr) {
        return E_SUCCESS;  // made already: the search list's state shows this form again
    }
    result made = Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    if (IsFailed(made) || pEntryAccount == nullptr || pUIManager == nullptr) {
        return IsFailed(made) ? made : Kwd::E_INVALID_ARG;
    }
    pUIManager->nLastTabMode = pEntryAccount->conversation_List->GetCount() > 0 ? 1 : 0;
    ICL_Manager* icl = pUIManager->GetICL();
    if (pEntryAccount->invite_List->GetCount() > 0 && icl != nullptr && icl->gLauchType == LAUNCH_INVITE_MESSAGE) {
        nTabMode = BUDDYLIST_TAB_CONVERSATION;
    } else {
        nTabMode = pUIManager->nLastTabMode == 1 ? BUDDYLIST_TAB_CONVERSATION : BUDDYLIST_TAB_BUUDDIES;
    }
    GetBuddyListBitmapN();
    return E_SUCCESS;
}

result IMUI_BuddyList::OnInitializing()
{
    SetOrientation(Kwd::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    AddOrientationEventListener(*this);
    nOrientationStatus = GetOrientationStatus();
    if (nOrientationStatus == Kwd::Ui::ORIENTATION_STATUS_NONE) {
        nOrientationStatus = static_cast<Kwd::Ui::OrientationStatus>(pUIManager->gOrientationMode);
    }
    pEntryAccount->search_List->RemoveAll(false);
    pEntryAccount->CreateSearchList(String(), pUIManager->nViewby);
    InitHeaderNFooter();
    return nTabMode == BUDDYLIST_TAB_CONVERSATION ? CreateConversationControl() : CreateBuddiesControl();
}

void IMUI_BuddyList::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    ListenToHeaderAndFooter(pHeader, pFooter, *this);
    SetFormBackEventListener(this);
}

void IMUI_BuddyList::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, LOGOUT_TITLE_CONFIG, GetISPText(pEntryAccount->GetISP()), pEntryAccount->GetISP());
}

void IMUI_BuddyList::CreateFormFooter()
{
    pFooter = GetFooter();
    if (pFooter == nullptr) {
        return;
    }
    pFooter->SetStyle(FOOTER_STYLE_SEGMENTED_TEXT);
    pFooter->RemoveAllItems();
    pFooter->SetBackButton();
    // The footer copies its items in: they live only while added.
    FooterItem pBuddies;
    pBuddies.Construct(EVENT_BUDDYLIST_BUDDIES);
    pBuddies.SetText(Text("IDS_IM_TAB_BUDDIES"));
    pFooter->AddItem(pBuddies);
    FooterItem pConversation;
    pConversation.Construct(EVENT_BUDDYLIST_CONVERSATION);
    pConversation.SetText(Text("IDS_IM_TAB_CONVERSATION"));
    pFooter->AddItem(pConversation);
    pFooter->RemoveAllButtons();
    if (nTabMode != BUDDYLIST_TAB_CONVERSATION) {
        ButtonItem pAddBuddy;
        pAddBuddy.Construct(BUTTON_ITEM_STYLE_ICON, EVENT_MOVE_ADDBUDDY);
        pAddBuddy.SetIcon(BUTTON_ITEM_STATUS_NORMAL, pBmFooterBtnNomal);
        pAddBuddy.SetIcon(BUTTON_ITEM_STATUS_PRESSED, pBmFooterBtnPress);
        pFooter->SetButton(BUTTON_POSITION_LEFT, pAddBuddy);
    }
    pFooter->SetItemSelected(nTabMode == BUDDYLIST_TAB_CONVERSATION ? 1 : 0);
}

result IMUI_BuddyList::CreateConversationControl()
{
    pEntryAccount->conversation_List->Sort(*this);
    pConversationList = new ListView();
    pConversationList->Construct(Rectangle(0, 0, Landscape() ? 800 : 480, Landscape() ? 312 : 614), true, false);
    pConversationList->SetBitmapOfEmptyList(pBmConversationEmpty);
    pConversationList->SetTextOfEmptyList(Text("IDS_IM_BODY_NO_CONVERSATIONS"));
    pConversationList->SetItemProvider(*this);
    pConversationList->AddListViewItemEventListener(*this);
    pConversationList->AddTouchEventListener(fingerOnList);
    return AddControl(*pConversationList);
}

result IMUI_BuddyList::CreateBuddiesControl()
{
    const int W = Landscape() ? 800 : 480;
    m_bShowOffline = MyReg().Get(MyReg::SectionOf(pEntryAccount->GetISP())) > 0;
    auto bar = std::make_unique<SearchBar>();
    bar->Construct(Rectangle(0, 0, W, 72), true, Kwd::Ui::KEYPAD_ACTION_SEARCH);
    result put = bar->SetText(strSearchWord);
    if (IsFailed(put)) {
        return put;
    }
    bar->SetGuideText(Text("IDS_IM_BODY_SEARCH_BUDDY"));
    bar->AddSearchBarEventListener(*this);
    bar->AddTextEventListener(*this);
    bar->AddKeypadEventListener(*this);
    if (nTabMode == BUDDYLIST_TAB_SEARCH) {
        pSearchBar = bar.release();
        AddControl(*pSearchBar);
        return CreateSearchResultList();
    }
    // A list that cannot be made leaves the form without either control.
    auto groups = std::make_unique<MyExpandableList>(this);
    result made = groups->Initialize(Rectangle(0, 72, W, Landscape() ? 240 : 542), true, true);
    if (IsFailed(made)) {
        return made;
    }
    pSearchBar = bar.release();
    AddControl(*pSearchBar);
    pMyExpandableList = groups.release();
    CreateMainItems();
    pMyExpandableList->SetBitmapOfEmptyList(pBmBuddyEmpty);
    pMyExpandableList->SetTextOfEmptyList(Text("IDS_IM_BODY_NO_CONTACTS"));
    pMyExpandableList->AddItemProvider();
    pMyExpandableList->AddTouchEventListener(fingerOnList);
    return AddControl(*pMyExpandableList);
}

result IMUI_BuddyList::CreateSearchResultList()
{
    pSearchList = new ListView();
    pSearchList->Construct(Rectangle(0, 72, Landscape() ? 800 : 480, Landscape() ? 240 : 542), true, false);
    pSearchList->SetItemProvider(*this);
    pSearchList->AddListViewItemEventListener(*this);
    pSearchList->AddTouchEventListener(fingerOnList);
    return AddControl(*pSearchList);
}

String IMUI_BuddyList::GetSignOutMsg() const
{
    static const char* const kBrands[] = {"IDS_IM_BODY_WINDOWS_LIVE_MESSENGER", "IDS_IM_BODY_BRAND_YAHOO",
                                          "IDS_IM_BODY_GOOGLE_TALK", "IDS_IM_BODY_BRAND_AOL", "IDS_IM_BODY_BRAND_ICQ"};
    const int isp = pEntryAccount ? pEntryAccount->GetISP() : -1;
    String name = isp >= 0 && isp < MSGTYPE_MAX ? Text(kBrands[isp]) : String();
    name.Append(L" '");
    if (pEntryAccount != nullptr) {
        name.Append(pEntryAccount->GetAlias());
    }
    name.Append(L"'");
    String question = InsertvaluefromString(name, Text("IDS_IM_BODY_SIGN_OUT_OF_PS"));
    question.Append(L"?");
    return question;
}

bool IMUI_BuddyList::IsBuddyStatusOnline(const Entry_Buddy* pEB, int nISP)
{
    const int s = pEB->GetStatus();
    switch (nISP) {
        case MSGTYPE_MSN:
        case MSGTYPE_YAHOO: return (s >= 1 && s <= 5) || s == 8 || s == 9;
        case MSGTYPE_GTALK: return (s >= 1 && s <= 5) || s == 8;
        default: return false;
    }
}

String IMUI_BuddyList::GetOnlineBuddyCountInGroupToString(Group_Info* pGroupInfo, int nISP) const
{
    int online = 0;
    const int all = pGroupInfo->m_BuddyList->GetCount();
    for (int i = 0; i < all; ++i) {
        auto* buddy = At<Entry_Buddy>(pGroupInfo->m_BuddyList, i);
        if (buddy == nullptr) {
            return String();
        }
        online += IsBuddyStatusOnline(buddy, nISP) ? 1 : 0;
    }
    return String((L"(" + std::to_wstring(online) + L"/" + std::to_wstring(all) + L")").c_str());
}

// A conversation without a last-chat time sorts after every dated one, and equal times (or
// two undated) by nickname, so the order is strict and weak (the sort may rely on it).
result IMUI_BuddyList::Compare(const Kwd::Base::Object& obj1, const Kwd::Base::Object& obj2, int& cmp) const
{
    const auto& b1 = static_cast<const Entry_Buddy&>(obj1);
    const auto& b2 = static_cast<const Entry_Buddy&>(obj2);
    const Kwd::Base::DateTime* t1 = b1.GetLastChatDateTime();
    const Kwd::Base::DateTime* t2 = b2.GetLastChatDateTime();
    if (t1 != nullptr && t2 != nullptr) {
        cmp = t2->CompareTo(*t1);
    } else {
        cmp = (t1 == nullptr ? 1 : 0) - (t2 == nullptr ? 1 : 0);
    }
    if (cmp == 0) {
        cmp = b1.GetUserNickName().CompareTo(b2.GetUserNickName());
    }
    return E_SUCCESS;
}

std::vector<int> IMUI_BuddyList::Occurrences(const String& text, const String& word)
{
    std::vector<int> starts;
    if (word.IsEmpty()) {
        return starts;
    }
    const std::wstring whole = text.GetPointer();
    const std::wstring part = word.GetPointer();
    for (std::size_t at = whole.find(part); at != std::wstring::npos; at = whole.find(part, at + 1)) {
        starts.push_back(static_cast<int>(at));
    }
    return starts;
}

Bitmap* IMUI_BuddyList::GetUserIDText(const String& userID)
{
    Kwd::Graphics::Font font;
    font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, kNameSize);
    const int limit = Landscape() ? 640 : 320;
    auto widthOf = [&font](const std::wstring& text) {
        Kwd::Graphics::Dimension size;
        String s(text.c_str());
        font.GetTextExtent(s, s.GetLength(), size);
        return size.width;
    };
    std::wstring drawn = userID.GetPointer();
    if (widthOf(drawn) > limit) {
        while (!drawn.empty() && widthOf(drawn + L"...") > limit) {
            drawn.pop_back();
        }
        drawn += L"...";
    }
    Kwd::Graphics::Canvas canvas;
    const Rectangle whole(0, 0, limit, kNameSize);
    if (IsFailed(canvas.Construct(whole))) {
        return nullptr;
    }
    canvas.SetFont(font);
    const String word = pSearchBar ? pSearchBar->GetText() : String();
    int x = 0;
    std::size_t position = 0;
    auto draw = [&](std::size_t from, std::size_t count, const Color& color) {
        if (count == 0) {
            return;
        }
        const std::wstring piece = drawn.substr(from, count);
        canvas.SetForegroundColor(color);
        canvas.DrawText(Kwd::Graphics::Point(x, 1), String(piece.c_str()));
        x += widthOf(piece);
    };
    for (int start : Occurrences(String(drawn.c_str()), word)) {
        const auto at = static_cast<std::size_t>(start);
        if (at < position) {
            continue;  // overlaps the one drawn: every character is drawn once
        }
        draw(position, at - position, Color::COLOR_WHITE);
        draw(at, static_cast<std::size_t>(word.GetLength()), Color::COLOR_GREEN);
        position = at + static_cast<std::size_t>(word.GetLength());
    }
    draw(position, drawn.size() - std::min(position, drawn.size()), Color::COLOR_WHITE);
    auto bitmap = std::make_unique<Bitmap>();
    return IsFailed(bitmap->Construct(canvas, whole)) ? nullptr : bitmap.release();
}

void IMUI_BuddyList::RebuildFor(int tab)
{
    nTabMode = tab;
    RemoveAllControls();
    pSearchBar = nullptr;
    pSearchList = nullptr;
    pConversationList = nullptr;
    pMyExpandableList = nullptr;
    if (tab == BUDDYLIST_TAB_CONVERSATION) {
        CreateConversationControl();
    } else {
        CreateBuddiesControl();
    }
    CreateFormHeader();
    CreateFormFooter();
    // The list a finger held is gone with its press: what it held is due now.
    if (!heldUpdates.empty() && !fingerOnList.IsDown()) {
        TakeHeldUpdates();
    }
}

void IMUI_BuddyList::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    switch (actionId) {
        case EVENT_BUDDYLIST_CONVERSATION:
        case EVENT_BUDDYLIST_BUDDIES: {
            const int tab =
                actionId == EVENT_BUDDYLIST_CONVERSATION ? BUDDYLIST_TAB_CONVERSATION : BUDDYLIST_TAB_BUUDDIES;
            if (nTabMode != tab) {
                RebuildFor(tab);
                ReDraw();
            }
            return;
        }
        case EVENT_BUDDYLIST_SWEEP_ENDCONVERSATION_SAVE:
        case EVENT_BUDDYLIST_SWEEP_ENDCONVERSATION_EXIT_WO_SAVING: {
            if (!Holds(pEntryAccount->conversation_List, pPopupEntrybuddy)) {
                DestroyEndConversationListPopup();  // the chat is gone already
                return;
            }
            // The controller's boxes (a failed save, adding a stranger) wait while the form
            // may go.
            const auto life = Life();
            if (actionId == EVENT_BUDDYLIST_SWEEP_ENDCONVERSATION_SAVE) {
                if (!TitleForSave(pPopupEntrybuddy)) {
                    return;  // the popup stays for another try
                }
                pUIManager->im_event_process(EVENT_SAVE_CONVERSATION, 0, pPopupEntrybuddy);
                if (!*life || SaveFailed(pPopupEntrybuddy)) {
                    return;  // ended, the unsaved lines would be lost: the popup stays
                }
            }
            pUIManager->im_event_process(EVENT_END_CONVERSATION, 0, pPopupEntrybuddy);
            if (*life) {
                DestroyEndConversationListPopup();
            }
            return;
        }
        case EVENT_BUDDYLIST_SWEEP_ENDCONVERSATION_CANCEL: DestroyEndConversationListPopup(); return;
        case EVENT_MOVE_ADDBUDDY:
        case EVENT_MOVE_SEARCHLIST:
        case EVENT_HEADER_SETTING:
        case EVENT_BACK: pUIManager->im_event_process(actionId, 0, nullptr); return;
        case EVENT_SIGNOUT: {
            const auto life = Life();
            const int answer = CreateMsgPopup(Text("IDS_IM_HEADER_SIGN_OUT"), GetSignOutMsg(), MSGBOX_STYLE_YESNO);
            if (*life && answer == MSGBOX_RESULT_YES) {
                pUIManager->im_event_process(EVENT_SIGNOUT, 0, nullptr);
            }
            return;
        }
        default: return;
    }
}

void IMUI_BuddyList::EnterSearchView()
{
    nTabMode = BUDDYLIST_TAB_SEARCH;
    if (pMyExpandableList != nullptr) {
        RemoveControl(*pMyExpandableList);
        pMyExpandableList = nullptr;
    }
    if (pSearchList == nullptr) {
        CreateSearchResultList();
    }
}

void IMUI_BuddyList::RefreshSearch()
{
    strSearchWord = pSearchBar ? pSearchBar->GetText() : String();
    pEntryAccount->search_List->RemoveAll(false);
    pEntryAccount->CreateSearchList(strSearchWord, pUIManager->nViewby);
    if (pSearchList != nullptr) {
        pSearchList->UpdateList();
    }
}

void IMUI_BuddyList::OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* args)
{
    delete args;
    if (pEntryAccount == nullptr) {
        return;
    }
    if (fingerOnList.IsDown()) {
        if (std::find(heldUpdates.begin(), heldUpdates.end(), requestId) == heldUpdates.end()) {
            heldUpdates.push_back(requestId);
        }
        return;
    }
    if (pPopup != nullptr && !Holds(pEntryAccount->conversation_List, pPopupEntrybuddy)) {
        DestroyEndConversationListPopup();  // its conversation ended meanwhile
    }
    switch (nTabMode) {
        case BUDDYLIST_TAB_CONVERSATION:
            if (pConversationList == nullptr) {
                return;
            }
            pEntryAccount->conversation_List->Sort(*this);
            pConversationList->UpdateList();
            break;
        case BUDDYLIST_TAB_BUUDDIES: RebuildFor(BUDDYLIST_TAB_BUUDDIES); break;
        default: RefreshSearch(); break;
    }
    if (requestId == EVENT_BUDDYLIST_ADD_BUDDY_UPDATE && !strAddBuddy.IsEmpty() &&
        nTabMode == BUDDYLIST_TAB_CONVERSATION) {
        RebuildFor(BUDDYLIST_TAB_BUUDDIES);
    }
    ReDraw();
}

void IMUI_BuddyList::TakeHeldUpdates()
{
    std::vector<RequestId> held;
    held.swap(heldUpdates);
    for (RequestId requestId : held) {
        OnUserEventReceivedN(requestId, nullptr);
    }
}

void IMUI_BuddyList::OnFormBackRequested(Form&) { pUIManager->im_event_process(EVENT_BACK, 0, nullptr); }

void IMUI_BuddyList::OnSearchBarModeChanged(SearchBar&, SearchBarMode mode)
{
    if (mode == SEARCH_BAR_MODE_INPUT) {
        // While typing the list has the screen down to the keypad.
        SetFormStyle(FORM_STYLE_INDICATOR);
        pHeader = nullptr;
        pFooter = nullptr;
        EnterSearchView();
        RefreshSearch();
        ReDraw();
        return;
    }
    SetFormStyle(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    InitHeaderNFooter();
    // Only the keypad's action key keeps the results; any other way out brings the groups back.
    if (bDoneKeyPressed) {
        bDoneKeyPressed = false;
        RefreshSearch();
    } else {
        strSearchWord = String();
        RebuildFor(BUDDYLIST_TAB_BUUDDIES);
    }
    if (pFooter != nullptr) {
        pFooter->SetItemSelected(0);
    }
    ReDraw();
}

void IMUI_BuddyList::OnKeypadActionPerformed(Kwd::Ui::Control&, Kwd::Ui::KeypadAction keypadAction)
{
    // The bar's own action key is the search key: it finishes the search as Done does.
    if (pSearchBar == nullptr ||
        (keypadAction != Kwd::Ui::KEYPAD_ACTION_DONE && keypadAction != pSearchBar->GetKeypadAction())) {
        return;
    }
    bDoneKeyPressed = true;
    strSearchWord = pSearchBar->GetText();
    pSearchBar->SetMode(Kwd::Ui::Controls::SEARCH_BAR_MODE_NORMAL);
    ReDraw();
}

void IMUI_BuddyList::OnTextValueChanged(const Kwd::Ui::Control&)
{
    EnterSearchView();
    RefreshSearch();
    ReDraw();
}

void IMUI_BuddyList::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(nOrientationStatus, status)) {
        return;
    }
    nOrientationStatus = status;
    pUIManager->gOrientationMode = status;
    RebuildFor(nTabMode);
    if (pConversationList != nullptr) {
        pConversationList->SetBounds(Rectangle(0, 0, Landscape() ? 800 : 480, Landscape() ? 300 : 614));
    }
    if (pSearchList != nullptr) {
        pSearchList->SetBounds(Rectangle(0, 72, Landscape() ? 800 : 480, Landscape() ? 228 : 542));
    }
    Draw();
}

result IMUI_BuddyList::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    nOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
    DestroyEndConversationListPopup();
    pEntryAccount = nullptr;
    pCreateListEntryBuddy = nullptr;
    pPopupEntrybuddy = nullptr;
    FreeBitmaps();
    if (pUIManager != nullptr && pUIManager->GetICL() != nullptr) {
        ICL_Manager* icl = pUIManager->GetICL();
        if (icl->gLauchType == LAUNCH_INVITE_MESSAGE) {
            pUIManager->nLastTabMode = 1;
        }
        icl->gLauchType = LAUNCH_NORMAL;
    }
    end_type = 1;
    return E_SUCCESS;
}
