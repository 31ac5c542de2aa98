// The buddy list's rows and what a tap or a context-menu choice on them does: the buddy
// groups of the buddies tab, the invitation and conversation rows, the search rows, the
// prompts and the end-conversation popup.
#include <memory>

#include "buddy_list_shared.h"
#include "imforms/buddy_list_form.h"
#include "imforms/form_manager.h"
#include "imforms/settings_store.h"
#include "kwd/system/system_time.h"

using Kwd::Base::String;
using Kwd::Base::Collection::ArrayList;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;
using namespace im::buddylist;

namespace {

const Kwd::Graphics::Color kGroupFace(62, 70, 88, 255);

}  // namespace

// The buddies tab.

void IMUI_BuddyList::AddHeaderElements(MainItem* item, int W, bool expanded, const String& count, bool iconFirst)
{
    const int c = count.IsEmpty() ? 0 : TextWidth(*pGroupFont, count.GetPointer());
    item->background = std::make_unique<CustomBackgroundColor>(kGroupFace);
    pGroupBG = item->background.get();
    item->AddElement(Rectangle(0, 0, W, kGroupHeight), 10, *item->background);
    auto icon = [&] {
        Bitmap* normal = expanded ? pBmExpand : pBmFold;
        Bitmap* pressed = expanded ? pBmExpandPress : pBmFoldPress;
        if (normal != nullptr) {
            item->AddElement(Rectangle(12, 2, 28, 28), 11, *normal, pressed, pressed);
        }
    };
    if (iconFirst) {
        icon();
    }
    auto* group = At<Group_Info>(pEntryAccount->group_List, item->index);
    item->AddElement(Rectangle(52, 1, W - c - 76, 30), 5, group ? group->groupName : String(), 30,
                     Kwd::Graphics::Color::COLOR_WHITE, Kwd::Graphics::Color::COLOR_BLUE,
                     Kwd::Graphics::Color::COLOR_RED);
    if (!count.IsEmpty()) {
        item->AddElement(Rectangle(W - c - 12, 1, c, 30), 12, count, 30, Kwd::Graphics::Color::COLOR_WHITE,
                         Kwd::Graphics::Color::COLOR_BLUE, Kwd::Graphics::Color::COLOR_RED);
    }
    if (!iconFirst) {
        icon();
    }
}

void IMUI_BuddyList::CreateMainItems()
{
    if (pMyExpandableList == nullptr || pEntryAccount == nullptr) {
        return;
    }
    const int W = Landscape() ? 800 : 480;
    for (int i = 0; i < pEntryAccount->group_List->GetCount(); ++i) {
        auto* group = At<Group_Info>(pEntryAccount->group_List, i);
        if (group == nullptr) {
            break;
        }
        auto item = std::make_unique<MainItem>();
        item->index = i;
        String count;
        if (i > 0) {
            count = GetOnlineBuddyCountInGroupToString(group, pEntryAccount->GetISP());
        } else if (auto* self = At<Entry_Buddy>(group->m_BuddyList, 0)) {
            pEntryAccount->GenerationEBforEA(self);
        }
        item->expanded = group->isExpanded;
        item->Construct(Kwd::Graphics::Dimension(W, kGroupHeight), LIST_ANNEX_STYLE_NORMAL);
        AddHeaderElements(item.get(), W, item->expanded, count, true);
        AddSubItems(i, item.get(), W);
        if (IsFailed(pMyExpandableList->AddItem(item.get()))) {
            break;
        }
        item.release();
    }
    ReLoadMainList();
}

void IMUI_BuddyList::AddSubItems(int nGroupIndex, MainItem* pItem, int nItemWidth)
{
    auto* group = At<Group_Info>(pEntryAccount->group_List, nGroupIndex);
    if (group == nullptr) {
        return;
    }
    const int isp = pEntryAccount->GetISP();
    m_bShowOffline = MyReg().Get(MyReg::SectionOf(isp)) > 0;
    for (int j = 0; j < group->m_BuddyList->GetCount(); ++j) {
        auto* member = At<Entry_Buddy>(group->m_BuddyList, j);
        if (member == nullptr) {
            break;
        }
        pCreateListEntryBuddy = member;
        if (IsOffline(isp, member->GetStatus())) {
            continue;
        }
        auto row = std::make_unique<SubItem>();
        row->mainIndex = nGroupIndex;
        row->subItemIndex = j;
        row->buddyID = member->GetBuddyID();
        row->Construct(Kwd::Graphics::Dimension(nItemWidth, kRowHeight), LIST_ANNEX_STYLE_NORMAL);
        const bool own = nGroupIndex == 0 && j == 0;
        SetElementBuddies(member, isp, row.get(), own);
        if (!own) {
            AttachBuddyMenu(*row, member->GetBlock());
        }
        pItem->GetSubItemList()->Add(*row.release());
    }
}

void IMUI_BuddyList::ReLoadMainList()
{
    ArrayList* rows = pMyExpandableList->pMainList;
    for (int n = 0; rows != nullptr && n < rows->GetCount(); ++n) {
        auto* header = dynamic_cast<MainItem*>(rows->GetAt(n));
        if (header != nullptr && header->expanded) {
            pMyExpandableList->AddSubItem(header, n);
            n += header->GetSubItemList()->GetCount();
        }
    }
}

void IMUI_BuddyList::ReDrawExpandImage(MainItem* pItem, int, bool bExpand)
{
    auto* group = At<Group_Info>(pEntryAccount->group_List, pItem->index);
    if (group != nullptr) {
        group->isExpanded = bExpand;
    }
    pItem->RemoveAllElements();
    const bool wide = IsLandscapeStatus(
        GetOrientationStatus() == Kwd::Ui::ORIENTATION_STATUS_NONE ? nOrientationStatus : GetOrientationStatus());
    const String count = pItem->index > 0 && group != nullptr
                             ? GetOnlineBuddyCountInGroupToString(group, pEntryAccount->GetISP())
                             : String();
    AddHeaderElements(pItem, wide ? 800 : 480, bExpand, count, false);
}

Entry_Buddy* IMUI_BuddyList::MemberAt(int nIndex, bool* own) const
{
    ArrayList* rows = pMyExpandableList != nullptr ? pMyExpandableList->pMainList : nullptr;
    auto* row = rows != nullptr ? dynamic_cast<SubItem*>(rows->GetAt(nIndex)) : nullptr;
    if (row == nullptr) {
        return nullptr;
    }
    auto* group = At<Group_Info>(pEntryAccount->group_List, row->mainIndex);
    if (own != nullptr) {
        *own = row->mainIndex == 0;
    }
    // The group may have moved on since the row was built (a re-sort by a presence change
    // while a finger held the row): the row stands for the buddy it showed, wherever the
    // group holds it now, and for no one once it is gone (the rebuild that follows shows it).
    for (int i = 0; group != nullptr && i < group->m_BuddyList->GetCount(); ++i) {
        auto* member = At<Entry_Buddy>(group->m_BuddyList, i);
        if (member != nullptr && member->GetBuddyID() == row->buddyID) {
            return member;
        }
    }
    return nullptr;
}

void IMUI_BuddyList::OnListViewItemStateChangedCallback(int nIndex, int nElementId)
{
    ArrayList* rows = pMyExpandableList != nullptr ? pMyExpandableList->pMainList : nullptr;
    if (rows == nullptr) {
        return;
    }
    auto* header = dynamic_cast<MainItem*>(rows->GetAt(nIndex));
    const bool headerElement = nElementId == 5 || nElementId == 10 || nElementId == 11 || nElementId == 12;
    if (header != nullptr || headerElement) {
        if (header == nullptr || !headerElement) {
            return;
        }
        header->expanded = !header->expanded;
        ReDrawExpandImage(header, nIndex, header->expanded);
        if (header->expanded) {
            pMyExpandableList->AddSubItem(header, nIndex);
        } else {
            // Exactly the member rows up to the next header, from the last backwards.
            int end = nIndex + 1;
            while (end < rows->GetCount() && dynamic_cast<SubItem*>(rows->GetAt(end)) != nullptr) {
                ++end;
            }
            for (int at = end - 1; at > nIndex; --at) {
                rows->RemoveAt(at, false);
            }
        }
        pMyExpandableList->UpdateList();
        ReDraw();
        return;
    }
    bool own = false;
    Entry_Buddy* member = MemberAt(nIndex, &own);
    if (member == nullptr) {
        return;
    }
    if (own) {
        pUIManager->im_event_process(EVENT_MOVE_MYPROFILE, 0, pEntryAccount);
        return;
    }
    ChatOrOfflinePrompt(member);
}

void IMUI_BuddyList::OnListViewContextItemStateChangedCallback(int nIndex, int nElementId)
{
    bool own = false;
    Entry_Buddy* member = MemberAt(nIndex, &own);
    if (member == nullptr || own) {
        return;
    }
    switch (nElementId) {
        case EVENT_UNBLOCK: RaiseUnblock(member); break;
        case EVENT_BLOCK:
            if (!member->GetBlock()) {
                pUIManager->im_event_process(EVENT_BLOCK, 0, member);
            }
            break;
        case EVENT_MOVE_DETAILVIEW:
            if (!member->GetBlock()) {
                pUIManager->im_event_process(EVENT_MOVE_DETAILVIEW, 0, member);
                return;  // another screen follows: nothing here to update
            }
            break;
        case EVENT_DELETE_BUDDY: pUIManager->im_event_process(EVENT_DELETE_BUDDY, 0, member); break;
        default: break;
    }
    if (pMyExpandableList != nullptr) {
        pMyExpandableList->UpdateList();
    }
}

// Menus and the actions they share.

void IMUI_BuddyList::AttachMenu(ListItemBase& item, std::initializer_list<std::pair<int, const char*>> entries)
{
    ListContextItem menu;
    menu.Construct();
    for (const auto& [event, text] : entries) {
        menu.AddElement(event, Text(text), true);
    }
    item.SetContextItem(&menu);
}

void IMUI_BuddyList::AttachBuddyMenu(ListItemBase& item, bool blocked)
{
    if (blocked) {
        AttachMenu(item, {{EVENT_UNBLOCK, "IDS_IM_OPT_UNBLOCK"}, {EVENT_DELETE_BUDDY, "IDS_IM_HEADER_DELETE"}});
    } else {
        AttachMenu(item, {{EVENT_MOVE_DETAILVIEW, "IDS_IM_OPT_VIEW_DETAILS"},
                          {EVENT_BLOCK, "IDS_IM_BODY_BLOCK"},
                          {EVENT_DELETE_BUDDY, "IDS_IM_HEADER_DELETE"}});
    }
}

void IMUI_BuddyList::RaiseUnblock(Entry_Buddy* buddy)
{
    auto* list = new ArrayList();  // the receiver frees it
    list->Construct(5);
    list->Add(*buddy);
    unblockCount = 1;
    pUIManager->im_event_process(EVENT_UNBLOCK, 0, list);
}

bool IMUI_BuddyList::TitleForSave(Entry_Buddy* buddy)
{
    if (buddy == nullptr) {
        return false;
    }
    const String title = GetFileNameSaveConverSation(buddy->GetUserNickName());
    if (title.IsEmpty()) {
        CreateMsgPopup(String(), Text("IDS_IM_BODY_UNABLE_TO_SAVE_ENTER_TITLE"), MSGBOX_STYLE_OK);
        return false;  // the caller reads Life() before it goes on
    }
    buddy->SetSaveTitle(title);
    return true;
}

bool IMUI_BuddyList::SaveFailed(const Entry_Buddy* buddy) const
{
    const ICL_Manager* icl = pUIManager != nullptr ? pUIManager->GetICL() : nullptr;
    return icl != nullptr && buddy != nullptr && !icl->unsavedBuddyID.IsEmpty() &&
           icl->unsavedBuddyID == buddy->GetBuddyID();
}

bool IMUI_BuddyList::StillListed(const Entry_Buddy* buddy) const
{
    return pEntryAccount != nullptr &&
           (Holds(pEntryAccount->buddylist, buddy) || Holds(pEntryAccount->conversation_List, buddy) ||
            Holds(pEntryAccount->invite_List, buddy));
}

void IMUI_BuddyList::StartChat(Entry_Buddy* buddy)
{
    Kwd::Base::DateTime now;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::System::UTC_TIME, now);
    buddy->SetLastChatTime(now.ToString());
    pEntryAccount->SetChatBuddyID(buddy->GetBuddyID());
    pEntryAccount->SetChatBuddy(buddy);
    pUIManager->im_event_process(EVENT_BUDDYLIST_SELECTED_CONVERSATION_ITEM, 0, nullptr);
}

void IMUI_BuddyList::ChatOrOfflinePrompt(Entry_Buddy* buddy)
{
    if (!ShownAsOffline(buddy->GetStatus())) {
        StartChat(buddy);
        return;
    }
    if (!buddy->GetBlock()) {
        pPopupEntrybuddy = buddy;
        CreateBuddies_Popup(buddy->GetUserNickName());
    }
}

void IMUI_BuddyList::CreateBuddies_Popup(String title)
{
    if (pPopupEntrybuddy == nullptr) {
        return;
    }
    const String text = InsertvaluefromString(title, Text("IDS_IM_POP_PS_IS_OFFLINE_LEAVE_OFFLINE_MESSAGES_Q"));
    // Events run while the box waits: the buddy may have left the lists (and memory), the
    // form the screen.
    const auto life = Life();
    const int answer = CreateMsgPopup(String(), text, MSGBOX_STYLE_YESNO);
    if (*life && answer == MSGBOX_RESULT_YES && StillListed(pPopupEntrybuddy)) {
        StartChat(pPopupEntrybuddy);
    }
}

void IMUI_BuddyList::CreateAcceptInvite_Popup(Entry_Buddy* eb)
{
    const String text = InsertvaluefromString(eb->GetUserNickName(), Text("IDS_IM_POP_ADD_PS_TO_BUDDIES_Q"));
    const auto life = Life();
    const int answer = CreateMsgPopup(String(), text, MSGBOX_STYLE_YESNO);
    if (!*life) {
        return;
    }
    if ((answer == MSGBOX_RESULT_YES || answer == MSGBOX_RESULT_NO) && StillListed(eb)) {
        // The invitation leaves its list with the engine's answer (the records free it
        // there); taken out here, a buddy only the list held was lost.
        pUIManager->ActionBuddyID = eb->GetBuddyID();
        pUIManager->im_event_process(EVENT_BUDDYLIST_POPUP_ACCEPT_INVITE, answer == MSGBOX_RESULT_YES ? 1 : 0, eb);
    }
    if (pConversationList != nullptr) {
        pConversationList->UpdateList();
    }
}

// The conversations tab and the search lists.

std::vector<Entry_Buddy*> IMUI_BuddyList::ShownSearchResults() const
{
    std::vector<Entry_Buddy*> shown;
    const int isp = pEntryAccount != nullptr ? pEntryAccount->GetISP() : -1;
    for (int i = 0; pEntryAccount != nullptr && i < pEntryAccount->search_List->GetCount(); ++i) {
        auto* buddy = At<Entry_Buddy>(pEntryAccount->search_List, i);
        if (buddy != nullptr && !IsOffline(isp, buddy->GetStatus())) {
            shown.push_back(buddy);
        }
    }
    return shown;
}

Entry_Buddy* IMUI_BuddyList::ConversationAt(int index) const
{
    const int invites = pEntryAccount->invite_List->GetCount();
    return index < invites ? nullptr : At<Entry_Buddy>(pEntryAccount->conversation_List, index - invites);
}

bool IMUI_BuddyList::ShowsAt(int index, const Entry_Buddy* buddy) const
{
    const auto made = rowBuddy_.find(index);
    return buddy != nullptr && made != rowBuddy_.end() && made->second == buddy->GetBuddyID();
}

int IMUI_BuddyList::GetItemCount()
{
    if (pEntryAccount == nullptr) {
        return 0;
    }
    if (nTabMode == BUDDYLIST_TAB_CONVERSATION) {
        return pEntryAccount->invite_List->GetCount() + pEntryAccount->conversation_List->GetCount();
    }
    return static_cast<int>(ShownSearchResults().size());
}

ListItemBase* IMUI_BuddyList::CreateItem(int index, int itemWidth)
{
    if (pEntryAccount == nullptr) {
        return nullptr;
    }
    Entry_Buddy* buddy = nullptr;
    const bool conversations = nTabMode == BUDDYLIST_TAB_CONVERSATION;
    if (!conversations) {
        const std::vector<Entry_Buddy*> results = ShownSearchResults();
        buddy =
            index >= 0 && index < static_cast<int>(results.size()) ? results[static_cast<std::size_t>(index)] : nullptr;
    } else if (index >= 0 && index < pEntryAccount->invite_List->GetCount()) {
        auto* invited = At<Entry_Buddy>(pEntryAccount->invite_List, index);
        if (invited == nullptr) {
            return nullptr;
        }
        rowBuddy_[index] = invited->GetBuddyID();
        auto item = std::make_unique<CustomItem>();
        item->Construct(Kwd::Graphics::Dimension(itemWidth, kRowHeight), LIST_ANNEX_STYLE_NORMAL);
        const int L = Landscape() ? 752 : 432;
        if (pBmAllBuddyListUnknown != nullptr) {
            item->AddElement(Rectangle(8, 30, 40, 40), 1, *pBmAllBuddyListUnknown);
        }
        item->AddElement(Rectangle(48, 13, L, 44), 7, Text("IDS_IM_BODY_INVITE_MESSAGE"), 44, kWhite, kWhite, kWhite);
        item->AddElement(Rectangle(48, 48, L, 44), 3, invited->GetUserNickName(), 44, kWhite, kWhite, kWhite);
        return item.release();
    } else {
        buddy = ConversationAt(index);
    }
    if (buddy == nullptr) {
        return nullptr;
    }
    rowBuddy_[index] = buddy->GetBuddyID();
    auto item = std::make_unique<CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kRowHeight), LIST_ANNEX_STYLE_NORMAL);
    pCreateListEntryBuddy = buddy;
    if (conversations) {
        SetElementConversation(item.get());
        const bool blocked = buddy->GetBlock();
        AttachMenu(*item,
                   {{EVENT_END_CONVERSATION, "IDS_IM_OPT_END_CONVERSATION"},
                    {EVENT_SAVE_CONVERSATION, "IDS_IM_OPT_SAVE_CONVERSATION"},
                    {blocked ? EVENT_UNBLOCK : EVENT_BLOCK, blocked ? "IDS_IM_OPT_UNBLOCK" : "IDS_IM_BODY_BLOCK"}});
    } else {
        SetElementBuddies(buddy, pEntryAccount->GetISP(), item.get(), false);
        AttachBuddyMenu(*item, buddy->GetBlock());
    }
    return item.release();
}

bool IMUI_BuddyList::DeleteItem(int, ListItemBase* pItem, int)
{
    delete pItem;
    return true;
}

void IMUI_BuddyList::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus)
{
    if (pEntryAccount == nullptr) {
        return;
    }
    if (nTabMode == BUDDYLIST_TAB_CONVERSATION) {
        if (index >= 0 && index < pEntryAccount->invite_List->GetCount()) {
            auto* invited = At<Entry_Buddy>(pEntryAccount->invite_List, index);
            if (ShowsAt(index, invited)) {
                CreateAcceptInvite_Popup(invited);
            }
        } else if (Entry_Buddy* buddy = ConversationAt(index); ShowsAt(index, buddy)) {
            ChatOrOfflinePrompt(buddy);
        }
        return;
    }
    const std::vector<Entry_Buddy*> results = ShownSearchResults();
    if (index < 0 || index >= static_cast<int>(results.size())) {
        return;
    }
    Entry_Buddy* found = results[static_cast<std::size_t>(index)];
    if (!ShowsAt(index, found) || found->GetBlock()) {
        return;
    }
    if (!ShownAsOffline(found->GetStatus())) {
        StartChat(found);
        return;
    }
    // Here only a No keeps the chat closed.
    const String text =
        InsertvaluefromString(found->GetUserNickName(), Text("IDS_IM_POP_PS_IS_OFFLINE_LEAVE_OFFLINE_MESSAGES_Q"));
    const auto life = Life();
    const int answer = CreateMsgPopup(String(), text, MSGBOX_STYLE_YESNO);
    if (*life && answer != MSGBOX_RESULT_NO && StillListed(found)) {
        StartChat(found);
    }
}

void IMUI_BuddyList::OnListViewContextItemStateChanged(ListView&, int index, int elementId, ListContextItemStatus)
{
    if (pEntryAccount == nullptr) {
        return;
    }
    if (nTabMode == BUDDYLIST_TAB_CONVERSATION) {
        OnConversationMenu(index, elementId);
    } else {
        OnSearchMenu(index, elementId);
    }
}

void IMUI_BuddyList::RefreshList(ListView* list)
{
    if (list != nullptr) {
        list->UpdateList();
        list->Draw();
        list->Show();
    }
}

void IMUI_BuddyList::OnConversationMenu(int index, int elementId)
{
    Entry_Buddy* buddy = ConversationAt(index);
    if (!ShowsAt(index, buddy)) {
        return;
    }
    const auto life = Life();
    switch (elementId) {
        case EVENT_END_CONVERSATION:
            pPopupEntrybuddy = buddy;
            CreateEndConversationListPopup();
            break;
        case EVENT_SAVE_CONVERSATION:
            if (CreateMsgPopup(String(), Text("IDS_IM_POP_SAVE_CONVERSATIONS_Q"), MSGBOX_STYLE_YESNO) !=
                    MSGBOX_RESULT_NO &&
                *life && StillListed(buddy) && TitleForSave(buddy)) {
                pUIManager->im_event_process(EVENT_SAVE_CONVERSATION, 0, buddy);
            }
            break;
        case EVENT_BLOCK: {
            String question(L"Block_");
            question.Append(buddy->GetUserNickName());
            question.Append(L"?");
            if (CreateMsgPopup(String(), question, MSGBOX_STYLE_YESNO) == MSGBOX_RESULT_YES && *life &&
                StillListed(buddy)) {
                pUIManager->im_event_process(EVENT_BLOCK, 0, buddy);
            }
            break;
        }
        case EVENT_UNBLOCK: RaiseUnblock(buddy); break;
        default: break;
    }
    if (*life) {  // the controller's boxes wait too
        RefreshList(pConversationList);
    }
}

void IMUI_BuddyList::OnSearchMenu(int index, int elementId)
{
    const std::vector<Entry_Buddy*> results = ShownSearchResults();
    if (index < 0 || index >= static_cast<int>(results.size())) {
        return;
    }
    Entry_Buddy* buddy = results[static_cast<std::size_t>(index)];
    if (!ShowsAt(index, buddy)) {
        return;
    }
    switch (elementId) {
        case EVENT_MOVE_DETAILVIEW: pUIManager->im_event_process(EVENT_MOVE_DETAILVIEW, 0, buddy); return;
        case EVENT_DELETE_BUDDY:
        case EVENT_BLOCK: pUIManager->im_event_process(elementId, 0, buddy); break;
        case EVENT_UNBLOCK: RaiseUnblock(buddy); break;
        default: break;
    }
    RefreshList(pSearchList);
}

// The end-conversation popup: save and end, end, or keep the chat.

void IMUI_BuddyList::CreateEndConversationListPopup()
{
    DestroyEndConversationListPopup();
    auto popup = std::make_unique<Popup>();
    if (IsFailed(popup->Construct(false, Kwd::Graphics::Dimension(458, 400)))) {
        return;
    }
    const int x = (popup->GetClientAreaBounds().width - 360) / 2;
    pTitleLabel = new Label();
    pTitleLabel->Construct(Rectangle(x, 0, 360, 80), Text("IDS_IM_POP_SAVE_CONVERSATIONS_Q"));
    pTitleLabel->SetTextConfig(38, LABEL_TEXT_STYLE_NORMAL);
    pTitleLabel->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
    pTitleLabel->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
    popup->AddControl(*pTitleLabel);
    struct Choice {
        Button*& field;
        int y;
        const char* text;
        int action;
    };
    for (const Choice& choice :
         {Choice{m_pPopupButtonSave, 96, "IDS_IM_SK_SAVE", EVENT_BUDDYLIST_SWEEP_ENDCONVERSATION_SAVE},
          Choice{m_pPopupButtonExitWOsaving, 192, "IDS_IM_POP_EXIT_WITHOUT_SAVING",
                 EVENT_BUDDYLIST_SWEEP_ENDCONVERSATION_EXIT_WO_SAVING},
          Choice{m_pPopupCancel, 288, "IDS_IM_SK_CANCEL", EVENT_BUDDYLIST_SWEEP_ENDCONVERSATION_CANCEL}}) {
        choice.field = new Button();
        choice.field->Construct(Rectangle(x, choice.y, 360, 80), Text(choice.text));
        choice.field->SetActionId(choice.action);
        choice.field->AddActionEventListener(*this);
        popup->AddControl(*choice.field);
    }
    pPopup = popup.release();
    pPopup->SetShowState(true);
    pPopup->Show();
}

void IMUI_BuddyList::DestroyEndConversationListPopup()
{
    if (pPopup == nullptr) {
        return;
    }
    delete pPopup;
    pPopup = nullptr;
    pTitleLabel = nullptr;
    m_pPopupButtonSave = nullptr;
    m_pPopupButtonExitWOsaving = nullptr;
    m_pPopupCancel = nullptr;
}

String IMUI_BuddyList::GetFileNameSaveConverSation(String UserNickName)
{
    Kwd::Base::DateTime today;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::System::WALL_TIME, today);
    return GetFileNameSaveConverSation(UserNickName, today);
}

String IMUI_BuddyList::GetFileNameSaveConverSation(String UserNickName, const Kwd::Base::DateTime& today)
{
    std::wstring name = UserNickName.GetPointer();
    const std::size_t at = name.rfind(L'@');
    if (at != std::wstring::npos) {
        name.resize(at);
    }
    wchar_t date[32];
    std::swprintf(date, 32, L"_%04d%02d%02d", today.GetYear(), today.GetMonth(), today.GetDay());
    name += date;
    const std::size_t first = name.find_first_not_of(L" \t\r\n");
    const std::size_t last = name.find_last_not_of(L" \t\r\n");
    return first == std::wstring::npos ? String() : String(name.substr(first, last - first + 1).c_str());
}
