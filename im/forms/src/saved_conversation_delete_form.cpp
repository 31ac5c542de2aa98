#include "imcore/icl_manager.h"
#include "imforms/form_manager.h"
#include "imforms/saved_conversation_forms.h"
#include "kwd/graphics/canvas.h"
#include "kwd/graphics/font.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

String DeleteText(const char* id) { return IM_STMSResource::IMSTMS_GetResource(id); }

const Color kDeleteWhite(255, 255, 255);
const Color kDeleteBlue(0x77, 0x93, 0xD2);

}  // namespace

IMUI_DeleteConversationList::~IMUI_DeleteConversationList()
{
    if (end_type == 0) {
        DestroyForm();
    }
}

result IMUI_DeleteConversationList::CreateForm(void* manager, int, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    list = static_cast<Kwd::Base::Collection::LinkedList*>(lParam);
    if (list == nullptr || pUIManager == nullptr) {
        return Kwd::E_INVALID_ARG;
    }
    count = list->GetCount();
    return Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

result IMUI_DeleteConversationList::OnInitializing()
{
    SetOrientation(Kwd::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    AddOrientationEventListener(*this);
    pOrientationStatus = GetOrientationStatus();
    if (pOrientationStatus == Kwd::Ui::ORIENTATION_STATUS_NONE) {
        pOrientationStatus = static_cast<Kwd::Ui::OrientationStatus>(pUIManager->gOrientationMode);
    }
    GetDeleteConversationsBitmapN();
    InitHeaderNFooter();
    if (IsLandscapeStatus(pOrientationStatus)) {
        CreateDeleteConversationList_Landscape();
    } else {
        CreateDeleteConversationList_Portrait();
    }
    return E_SUCCESS;
}

void IMUI_DeleteConversationList::GetDeleteConversationsBitmapN()
{
    pBGBitmap = GetBitmapN(String(L"COMMON/00_check_bg.png"), 52, 52, false);
    pLockBitmap = GetBitmapN(String(L"COMMON/65_IM_icon_lock.png"), 52, 52, false);
    pSelectkBitmap = GetBitmapN(String(L"COMMON/check_50_50.png"), 52, 52, false);
    pBitmap_Selected_BG = GetBitmapN(String(L"COMMON/00_select_popup_bg.9.png"), 482, 40, false);
}

void IMUI_DeleteConversationList::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    if (pFooter != nullptr) {
        pFooter->AddActionEventListener(*this);
    }
}

void IMUI_DeleteConversationList::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, DeleteText("IDS_IM_HEADER_DELETE"), 0);
}

void IMUI_DeleteConversationList::CreateFormFooter()
{
    pFooter = SetTextButtonFooter(false, {{EVENT_DELETECONVERSATION_DELETE, DeleteText("IDS_IM_SK_DELETE")},
                                          {EVENT_BACK, DeleteText("IDS_IM_SK_CANCEL")}});
    if (pFooter != nullptr) {
        pFooter->SetItemEnabled(0, false);
    }
}

result IMUI_DeleteConversationList::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    for (Bitmap** bitmap : {&pSelectkBitmap, &pBGBitmap, &pLockBitmap, &pBitmap_Selected_BG}) {
        delete *bitmap;
        *bitmap = nullptr;
    }
    __pItemFormat.reset();
    __pItemFormat2.reset();
    end_type = 1;
    return E_SUCCESS;
}

List_SavedConversation* IMUI_DeleteConversationList::EntryAt(int index) const
{
    return list != nullptr && index >= 0 && index < list->GetCount()
               ? dynamic_cast<List_SavedConversation*>(list->GetAt(index))
               : nullptr;
}

String IMUI_DeleteConversationList::GetTitle(int index)
{
    pDeleteList = count >= 1 ? EntryAt(index) : nullptr;
    return pDeleteList != nullptr ? pDeleteList->GetTitleId() : String();
}

String IMUI_DeleteConversationList::GetTime(int index)
{
    pDeleteList = count >= 1 ? EntryAt(index) : nullptr;
    return pDeleteList != nullptr ? SavedTimeText(pDeleteList->GetSaveTime()) : String();
}

bool IMUI_DeleteConversationList::GetLock(int index)
{
    pDeleteList = count >= 1 ? EntryAt(index) : nullptr;
    return pDeleteList != nullptr && pDeleteList->GetLock();
}

int IMUI_DeleteConversationList::GetListID(int index)
{
    pDeleteList = count >= 1 ? EntryAt(index) : nullptr;
    return pDeleteList != nullptr ? pDeleteList->GetListID() : 0;
}

void IMUI_DeleteConversationList::CreateDeleteConversationList_Portrait() { CreateDeleteConversationList(false); }

void IMUI_DeleteConversationList::CreateDeleteConversationList_Landscape() { CreateDeleteConversationList(true); }

CustomListItem* IMUI_DeleteConversationList::NewRow(int entry, const Bitmap* box)
{
    auto row = std::make_unique<CustomListItem>();
    row->Construct(100);
    if (entry < 0) {
        row->SetItemFormat(*__pItemFormat);
        row->SetElement(1, DeleteText("IDS_IM_BODY_SELECT_ALL"));
    } else {
        row->SetItemFormat(*__pItemFormat2);
        row->SetElement(1, GetTitle(entry));
        row->SetElement(2, GetTime(entry));
    }
    if (box != nullptr) {
        row->SetElement(3, *box);
    }
    return row.release();
}

void IMUI_DeleteConversationList::SetRowPicture(int row, const Bitmap* box)
{
    if (pCustomList == nullptr || row < 0 || row >= pCustomList->GetItemCount()) {
        return;
    }
    pCustomList->SetItemAt(row, *NewRow(row - 1, box), pCustomList->GetItemIdAt(row));
}

void IMUI_DeleteConversationList::CreateDeleteConversationList(bool landscape)
{
    pCustomList = new CustomList();
    pCustomList->Construct(Rectangle(0, 0, landscape ? 800 : 480, landscape ? 274 : 576), CUSTOM_LIST_STYLE_MARK, true);
    pCustomList->SetTextOfEmptyList(DeleteText("IDS_IM_BODY_NO_CONVERSATIONS"));
    pCustomList->AddCustomItemEventListener(*this);
    const int boxX = landscape ? 736 : 416;
    __pItemFormat = std::make_unique<CustomListItemFormat>();
    __pItemFormat->Construct();
    __pItemFormat->AddElement(1, Rectangle(12, 28, landscape ? 712 : 392, 44), 44, kDeleteBlue, kDeleteWhite);
    __pItemFormat->AddElement(3, Rectangle(boxX, 24, 52, 52));
    pCustomList->AddItem(*NewRow(-1, SelectAll_Redraw ? pSelectkBitmap : pBGBitmap), 0);
    pCustomList->SetItemChecked(0, false);
    lock_item_count = 0;
    if (count > 0) {
        __pItemFormat2 = std::make_unique<CustomListItemFormat>();
        __pItemFormat2->Construct();
        __pItemFormat2->AddElement(1, Rectangle(12, 13, 392, 44), 44, kDeleteWhite, kDeleteWhite);
        __pItemFormat2->AddElement(2, Rectangle(12, 57, 392, 30), 30, kDeleteBlue, kDeleteWhite);
        __pItemFormat2->AddElement(3, Rectangle(boxX, 24, 52, 52));
    }
    for (int i = 0; i < count; ++i) {
        const bool locked = GetLock(i);
        lock_item_count += locked ? 1 : 0;
        pCustomList->AddItem(*NewRow(i, locked ? pLockBitmap : pBGBitmap), GetListID(i));
    }
    pSelectedLabel = new Label();
    pSelectedLabel->Construct(Rectangle(0, landscape ? 274 : 576, landscape ? 800 : 480, 38), String());
    AddControl(*pSelectedLabel);
    AddControl(*pCustomList);
    RefreshCountBar();
    if (SelectAll_Redraw) {
        pCustomList->SetItemChecked(0, true);
    }
}

int IMUI_DeleteConversationList::MarkedCount() const
{
    int n = 0;
    for (int p = 1; pCustomList != nullptr && p < pCustomList->GetItemCount(); ++p) {
        const List_SavedConversation* entry = EntryAt(p - 1);
        if (pCustomList->IsItemChecked(p) && entry != nullptr && !entry->GetLock()) {
            ++n;
        }
    }
    return n;
}

Bitmap* IMUI_DeleteConversationList::GetItemSelectedIMG()
{
    const int n = MarkedCount();
    if (pFooter != nullptr) {
        pFooter->SetItemEnabled(0, n >= 1);
    }
    countText_ = n == 0   ? DeleteText("IDS_IM_BODY_NO_ITEMS_SELECTED")
                 : n == 1 ? DeleteText("IDS_IM_BODY_1_ITEM_SELECTED")
                          : InsertvaluefromString(n, DeleteText("IDS_IM_BODY_PD_ITEMS_SELECTED"));
    const bool wide = IsLandscapeStatus(pOrientationStatus);
    const Rectangle whole(0, 0, wide ? 800 : 480, 38);
    Kwd::Graphics::Canvas canvas;
    if (IsFailed(canvas.Construct(whole))) {
        return nullptr;
    }
    if (pBitmap_Selected_BG != nullptr) {
        canvas.DrawNinePatchedBitmap(whole, *pBitmap_Selected_BG);
    }
    Kwd::Graphics::Font font;
    font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, 30);
    Kwd::Graphics::Dimension dim;
    font.GetTextExtent(countText_, countText_.GetLength(), dim);
    canvas.SetFont(font);
    canvas.SetForegroundColor(kDeleteWhite);
    canvas.DrawText(Point((wide ? 400 : 240) - dim.width / 2, 0), countText_);
    auto bitmap = std::make_unique<Bitmap>();
    return IsFailed(bitmap->Construct(canvas, whole)) ? nullptr : bitmap.release();
}

void IMUI_DeleteConversationList::RefreshCountBar()
{
    std::unique_ptr<Bitmap> bar(GetItemSelectedIMG());
    if (pSelectedLabel != nullptr && bar) {
        pSelectedLabel->SetBackgroundBitmap(*bar);
    }
}

void IMUI_DeleteConversationList::SetAllChecked(bool checked)
{
    SetRowPicture(0, checked ? pSelectkBitmap : pBGBitmap);
}

void IMUI_DeleteConversationList::SetAllItemsChecked(bool checked)
{
    for (int p = 1; pCustomList != nullptr && p < pCustomList->GetItemCount(); ++p) {
        const List_SavedConversation* entry = EntryAt(p - 1);
        if (entry == nullptr || entry->GetLock()) {
            continue;
        }
        SetRowPicture(p, checked ? pSelectkBitmap : pBGBitmap);
        pCustomList->SetItemChecked(p, checked);
    }
    RefreshCountBar();
}

void IMUI_DeleteConversationList::OnItemStateChanged(const Kwd::Ui::Control&, int index, int, Kwd::Ui::ItemStatus)
{
    if (pCustomList == nullptr) {
        return;
    }
    if (index == 0) {
        const bool all = pCustomList->IsItemChecked(0);
        SetAllChecked(all);
        SetAllItemsChecked(all);
        ReDraw();
        return;
    }
    const List_SavedConversation* entry = EntryAt(index - 1);
    if (entry == nullptr || entry->GetLock()) {
        // A locked row never takes a mark.
        pCustomList->SetItemChecked(index, false);
        return;
    }
    SetRowPicture(index, pCustomList->IsItemChecked(index) ? pSelectkBitmap : pBGBitmap);
    const bool all = MarkedCount() == pCustomList->GetItemCount() - lock_item_count - 1;
    pCustomList->SetItemChecked(0, all);
    SetAllChecked(all);
    RefreshCountBar();
    ReDraw();
}

// A tap on a row's text or picture is a tap on the row: the list has turned its mark over.
void IMUI_DeleteConversationList::OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, int,
                                                     Kwd::Ui::ItemStatus status)
{
    OnItemStateChanged(source, index, itemId, status);
}

void IMUI_DeleteConversationList::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId != EVENT_DELETECONVERSATION_DELETE) {
        pUIManager->im_event_process(EVENT_BACK, 0, nullptr);
        return;
    }
    int marked = 0;
    for (int p = 1; pCustomList != nullptr && p < pCustomList->GetItemCount(); ++p) {
        List_SavedConversation* entry = EntryAt(p - 1);
        if (entry != nullptr && !entry->GetLock() && pCustomList->IsItemChecked(p)) {
            entry->SetDelTarget(true);
            ++marked;
        }
    }
    pUIManager->im_event_process(EVENT_DELETECONVERSATION_DELETE, marked, nullptr);
}

void IMUI_DeleteConversationList::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(pOrientationStatus, status)) {
        return;
    }
    pOrientationStatus = status;
    if (pCustomList != nullptr && pCustomList->IsItemChecked(0)) {
        SelectAll_Redraw = true;
    }
    tempItemList.clear();
    for (int p = 1; pCustomList != nullptr && p < pCustomList->GetItemCount(); ++p) {
        tempItemList.push_back(pCustomList->IsItemChecked(p) ? 1 : 0);
    }
    if (pCustomList != nullptr) {
        pCustomList->RemoveCustomItemEventListener(*this);
    }
    RemoveAllControls();
    pCustomList = nullptr;
    pSelectedLabel = nullptr;
    __pItemFormat.reset();
    __pItemFormat2.reset();
    CreateFormHeader();
    CreateFormFooter();
    CreateDeleteConversationList(IsLandscapeStatus(status));
    SelectAll_Redraw = false;
    if (pCustomList->GetItemCount() > 1 && !tempItemList.empty()) {
        for (int p = 1; p < pCustomList->GetItemCount() && p - 1 < static_cast<int>(tempItemList.size()); ++p) {
            const List_SavedConversation* entry = EntryAt(p - 1);
            if (entry == nullptr || entry->GetLock()) {
                continue;
            }
            const bool checked = tempItemList[static_cast<std::size_t>(p - 1)] == 1;
            SetRowPicture(p, checked ? pSelectkBitmap : pBGBitmap);
            pCustomList->SetItemChecked(p, checked);
        }
    }
    RefreshCountBar();
    tempItemList.clear();
    Draw();
}
