#include "imcore/icl_manager.h"
#include "imforms/form_manager.h"
#include "imforms/saved_conversation_forms.h"
#include "kwd/system/info.h"
#include "kwd/system/system_time.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

String SavedListText(const char* id) { return IM_STMSResource::IMSTMS_GetResource(id); }

constexpr unsigned long kSavedFormStyle = FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER;

}  // namespace

String SavedTimeText(const Kwd::Base::DateTime& localTime, bool twentyFour, const String& am, const String& pm)
{
    Kwd::Base::DateTime shown = localTime;
    const int h = localTime.GetHour();
    if (!twentyFour) {
        if (h == 0) {
            shown.AddHours(12);
        } else if (h > 12) {
            shown.AddHours(-12);
        }
    }
    String text;
    shown.ToString().SubString(0, 16, text);
    if (!twentyFour) {
        text.Append(h < 12 ? am : pm);
    }
    return text;
}

String SavedTimeText(const Kwd::Base::DateTime& saveTime)
{
    Kwd::Base::DateTime utc;
    Kwd::Base::DateTime wall;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::System::UTC_TIME, utc);
    Kwd::System::SystemTime::GetCurrentTime(Kwd::System::WALL_TIME, wall);
    const long long perSecond = Kwd::Base::TimeSpan(0, 0, 0, 1).GetTicks();
    const long long offset = (wall.GetTime().GetTicks() - utc.GetTime().GetTicks()) / perSecond;
    Kwd::Base::DateTime local = saveTime;
    local.AddSeconds(static_cast<int>(offset));
    bool twentyFour = false;
    if (IsFailed(Kwd::System::SettingInfo::GetValue(String(L"24HourFormatSelected"), twentyFour))) {
        twentyFour = false;
    }
    return SavedTimeText(local, twentyFour, SavedListText("IDS_IM_BODY_AM"), SavedListText("IDS_IM_BODY_PM"));
}

IMUI_SavedConversationList::~IMUI_SavedConversationList()
{
    if (end_type == 0) {
        DestroyForm();
    }
}

result IMUI_SavedConversationList::CreateForm(void* manager, int wParam, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    count = wParam;
    list = static_cast<Kwd::Base::Collection::LinkedList*>(lParam);
    if (list == nullptr || pUIManager == nullptr) {
        return Kwd::E_INVALID_ARG;
    }
    list->Sort(*this);
    return Construct(kSavedFormStyle);
}

result IMUI_SavedConversationList::OnInitializing()
{
    SetOrientation(Kwd::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    AddOrientationEventListener(*this);
    pOrientationStatus = GetOrientationStatus();
    if (pOrientationStatus == Kwd::Ui::ORIENTATION_STATUS_NONE) {
        pOrientationStatus = static_cast<Kwd::Ui::OrientationStatus>(pUIManager->gOrientationMode);
    }
    pLockBitmap = GetBitmapN(String(L"COMMON/65_IM_protection_icon.png"), 0, 0, false);
    pList_N = GetBitmapN(String(L"Common/00_Header_icon_list_by.png"), 0, 0, false);
    pList_P = GetBitmapN(String(L"Common/00_Header_icon_list_by.png"), 0, 0, false);
    InitHeaderNFooter();
    const bool wide = IsLandscapeStatus(pOrientationStatus);
    pListView = new ListView();
    pListView->Construct(Rectangle(0, 0, wide ? 800 : 480, wide ? 338 : 614), true, false);
    pListView->SetItemProvider(*this);
    pListView->AddListViewItemEventListener(*this);
    if (list->GetCount() == 0) {
        pBmEmpty = GetBitmapN(String(L"COMMON/00_noitems_no_message.png"), 0, 0, false);
        pListView->SetBitmapOfEmptyList(pBmEmpty);
        pListView->SetTextOfEmptyList(SavedListText("IDS_IM_BODY_NO_CONVERSATIONS"));
    }
    AddControl(*pListView);
    return E_SUCCESS;
}

void IMUI_SavedConversationList::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    ListenToHeaderAndFooter(pHeader, pFooter, *this);
    SetFormBackEventListener(this);
}

void IMUI_SavedConversationList::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, LIST_TITLE, SavedListText("IDS_IM_HEADER_RESTORE_CONVERSATIONS"), 0);
}

void IMUI_SavedConversationList::CreateFormFooter()
{
    if (list->GetCount() > 0) {
        pFooter = SetTextButtonFooter(true, {{EVENT_MOVE_PROTECTCONVERSATION, SavedListText("IDS_IM_SK1_PROTECTION")},
                                             {EVENT_MOVE_DELETECONVERSATION, SavedListText("IDS_IM_SK_DELETE")}});
    } else {
        pFooter = SetTextButtonFooter(true, {});
    }
}

result IMUI_SavedConversationList::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    for (Bitmap** bitmap : {&pLockBitmap, &pList_N, &pList_P, &pBmEmpty}) {
        delete *bitmap;
        *bitmap = nullptr;
    }
    pContextMenuOrderBy.reset();
    end_type = 1;
    return E_SUCCESS;
}

List_SavedConversation* IMUI_SavedConversationList::EntryAt(int index) const
{
    return list != nullptr && index >= 0 && index < list->GetCount()
               ? dynamic_cast<List_SavedConversation*>(list->GetAt(index))
               : nullptr;
}

result IMUI_SavedConversationList::Compare(const Kwd::Base::Object& first, const Kwd::Base::Object& second,
                                           int& cmp) const
{
    const auto* a = dynamic_cast<const List_SavedConversation*>(&first);
    const auto* b = dynamic_cast<const List_SavedConversation*>(&second);
    cmp = 0;
    if (a == nullptr || b == nullptr) {
        return E_SUCCESS;
    }
    switch (order) {
        case FIELD_TITLE: cmp = a->GetTitleId().CompareTo(b->GetTitleId()); break;
        case FIELD_NAME: cmp = a->GetFromUserID().CompareTo(b->GetFromUserID()); break;
        // Sizes are below 2^31 each; their difference is taken in 64 bits all the same.
        case FIELD_SIZE: {
            const long long d = static_cast<long long>(a->GetMsgSize()) - b->GetMsgSize();
            cmp = d < 0 ? -1 : d > 0 ? 1 : 0;
            break;
        }
        default: cmp = b->GetSaveTime().CompareTo(a->GetSaveTime()); break;
    }
    return E_SUCCESS;
}

void IMUI_SavedConversationList::Resort()
{
    list->Sort(*this);
    if (pListView != nullptr) {
        pListView->UpdateList();
    }
    ReDraw();
}

void IMUI_SavedConversationList::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    switch (actionId) {
        case EVENT_SAVEDCONVERSATIONLIST_OPTION_DATE:
        case EVENT_SAVEDCONVERSATIONLIST_OPTION_TITLE:
        case EVENT_SAVEDCONVERSATIONLIST_OPTION_NAME:
        case EVENT_SAVEDCONVERSATIONLIST_OPTION_SIZE:
            if (count >= 1) {
                order = actionId - EVENT_SAVEDCONVERSATIONLIST_OPTION_DATE;
            }
            Resort();
            return;
        case EVENT_SAVEDCONVERSATIONLIST_ORDERBY: {
            const bool wide = IsLandscapeStatus(pOrientationStatus);
            pContextMenuOrderBy = std::make_unique<ContextMenu>();
            pContextMenuOrderBy->Construct(Point(20, wide ? 104 : 110), CONTEXT_MENU_STYLE_LIST);
            pContextMenuOrderBy->AddItem(SavedListText("IDS_IM_OPT_DATE"), EVENT_SAVEDCONVERSATIONLIST_OPTION_DATE);
            pContextMenuOrderBy->AddItem(SavedListText("IDS_IM_OPT_TITLE"), EVENT_SAVEDCONVERSATIONLIST_OPTION_TITLE);
            pContextMenuOrderBy->AddItem(SavedListText("IDS_IM_OPT_NAME"), EVENT_SAVEDCONVERSATIONLIST_OPTION_NAME);
            pContextMenuOrderBy->AddItem(SavedListText("IDS_IM_OPT_SIZE"), EVENT_SAVEDCONVERSATIONLIST_OPTION_SIZE);
            pContextMenuOrderBy->AddActionEventListener(*this);
            pContextMenuOrderBy->SetShowState(true);
            pContextMenuOrderBy->Show();
            return;
        }
        default: pUIManager->im_event_process(actionId, 0, nullptr); return;
    }
}

int IMUI_SavedConversationList::GetItemCount() { return list != nullptr ? list->GetCount() : 0; }

ListItemBase* IMUI_SavedConversationList::CreateItem(int index, int itemWidth)
{
    const List_SavedConversation* entry = EntryAt(index);
    if (entry == nullptr) {
        return nullptr;
    }
    const bool wide = IsLandscapeStatus(pOrientationStatus);
    const int textWidth = wide ? 713 : 393;
    const Color white(255, 255, 255);
    auto item = std::make_unique<CustomItem>();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(12, 13, textWidth, 44), 1, entry->GetTitleId(), 44, white, white, white, true);
    if (entry->GetLock() && pLockBitmap != nullptr) {
        item->AddElement(Rectangle(wide ? 736 : 416, 24, 52, 52), 2, *pLockBitmap, pLockBitmap, nullptr);
    }
    item->AddElement(Rectangle(12, 57, textWidth, 30), 3, SavedTimeText(entry->GetSaveTime()), 30,
                     Color(0x77, 0x93, 0xD2), white, white, true);
    return item.release();
}

bool IMUI_SavedConversationList::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void IMUI_SavedConversationList::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus)
{
    if (count >= 1) {
        pUIManager->im_event_process(EVENT_SAVEDCONVERSATIONLIST_LISTVIEW, index, nullptr);
    }
}

void IMUI_SavedConversationList::OnFormBackRequested(Form&) { pUIManager->im_event_process(EVENT_BACK, 0, nullptr); }

void IMUI_SavedConversationList::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(pOrientationStatus, status)) {
        return;
    }
    pOrientationStatus = status;
    if (pListView == nullptr) {
        return;
    }
    const bool wide = IsLandscapeStatus(status);
    draw_index = pListView->GetItemIndexFromPosition(Point(0, 0));
    pListView->SetBounds(0, 0, wide ? 800 : 480, wide ? 338 : 614);
    pListView->UpdateList();
    if (draw_index != -1 && IsFailed(pListView->ScrollToItem(draw_index))) {
        draw_index = -1;
    }
    ReDraw();
}
