#include "imcore/icl_manager.h"
#include "imforms/form_manager.h"
#include "imforms/saved_conversation_forms.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

String ProtectionText(const char* id) { return IM_STMSResource::IMSTMS_GetResource(id); }

}  // namespace

IMUI_SavedConversationProtection::~IMUI_SavedConversationProtection()
{
    if (end_type == 0) {
        DestroyForm();
    }
}

result IMUI_SavedConversationProtection::CreateForm(void* manager, int wParam, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    count = wParam;
    pLinkedList = static_cast<Kwd::Base::Collection::LinkedList*>(lParam);
    if (pLinkedList == nullptr || pUIManager == nullptr) {
        return Kwd::E_INVALID_ARG;
    }
    return Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

result IMUI_SavedConversationProtection::OnInitializing()
{
    SetOrientation(Kwd::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    AddOrientationEventListener(*this);
    pOrientationStatus = GetOrientationStatus();
    if (pOrientationStatus == Kwd::Ui::ORIENTATION_STATUS_NONE) {
        pOrientationStatus = static_cast<Kwd::Ui::OrientationStatus>(pUIManager->gOrientationMode);
    }
    InitHeaderNFooter();
    CreateSavedConversationProtection();
    return E_SUCCESS;
}

void IMUI_SavedConversationProtection::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    if (pFooter != nullptr) {
        pFooter->AddActionEventListener(*this);
    }
}

void IMUI_SavedConversationProtection::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, ProtectionText("IDS_IM_OPT2_PROTECTION"), 0);
}

void IMUI_SavedConversationProtection::CreateFormFooter()
{
    pFooter = SetTextButtonFooter(false, {{EVENT_RESTORECONVERSATION_DONE, ProtectionText("IDS_IM_SK_DONE")},
                                          {EVENT_BACK, ProtectionText("IDS_IM_SK_CANCEL")}});
}

result IMUI_SavedConversationProtection::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    end_type = 1;
    return E_SUCCESS;
}

List_SavedConversation* IMUI_SavedConversationProtection::EntryAt(int index) const
{
    return pLinkedList != nullptr && index >= 0 && index < pLinkedList->GetCount()
               ? dynamic_cast<List_SavedConversation*>(pLinkedList->GetAt(index))
               : nullptr;
}

String IMUI_SavedConversationProtection::GetTitle(int index)
{
    pList_SavedConversation = EntryAt(index);
    return pList_SavedConversation != nullptr ? pList_SavedConversation->GetTitleId() : String();
}

String IMUI_SavedConversationProtection::GetTime(int index)
{
    pList_SavedConversation = EntryAt(index);
    return pList_SavedConversation != nullptr ? SavedTimeText(pList_SavedConversation->GetSaveTime()) : String();
}

void IMUI_SavedConversationProtection::CreateSavedConversationProtection()
{
    const bool wide = IsLandscapeStatus(pOrientationStatus);
    pListView = new ListView();
    pListView->Construct(Rectangle(0, 0, wide ? 800 : 480, wide ? 370 : 690), true, false);
    pListView->SetItemProvider(*this);
    AddControl(*pListView);
    Draw();
    for (int i = 0; i < pListView->GetItemCount(); ++i) {
        if (const List_SavedConversation* entry = EntryAt(i)) {
            pListView->SetItemChecked(i, entry->GetLock());
        }
    }
}

int IMUI_SavedConversationProtection::GetItemCount() { return pLinkedList != nullptr ? pLinkedList->GetCount() : 0; }

ListItemBase* IMUI_SavedConversationProtection::CreateItem(int index, int itemWidth)
{
    if (EntryAt(index) == nullptr) {
        return nullptr;
    }
    const bool wide = IsLandscapeStatus(pOrientationStatus);
    const int textWidth = wide ? 670 : 360;
    const Color white(255, 255, 255);
    const Color blue(0x77, 0x93, 0xD2);
    auto item = std::make_unique<CustomItem>();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_ONOFF_SLIDING);
    item->AddElement(Rectangle(13, 13, textWidth, 44), 1, GetTitle(index), 44, white, white, white, true);
    item->AddElement(Rectangle(13, 57, textWidth, 30), 2, GetTime(index), 30, blue, white, blue, true);
    return item.release();
}

bool IMUI_SavedConversationProtection::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void IMUI_SavedConversationProtection::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId != EVENT_RESTORECONVERSATION_DONE) {
        pUIManager->im_event_process(actionId, 0, nullptr);
        return;
    }
    // Each request runs to its end, the store's update included, before the next; a title
    // is copied, as the call may reload the list.
    IMUI_FormManager* manager = pUIManager;
    const int rows = pListView != nullptr ? pListView->GetItemCount() : 0;
    std::vector<std::pair<String, bool>> wanted;
    for (int i = 0; i < rows; ++i) {
        List_SavedConversation* entry = EntryAt(i);
        if (entry == nullptr) {
            continue;
        }
        const bool lock = pListView->IsItemChecked(i);
        entry->SetProtectionLock(lock);
        entry->SetProtectionUnLock(!lock);
        wanted.emplace_back(entry->GetTitleId(), lock);
    }
    for (auto& [title, lock] : wanted) {
        manager->im_event_process(lock ? EVENT_SAVEDCONVERSATIONVIEW_LOCK : EVENT_SAVEDCONVERSATIONVIEW_UNLOCK, 0,
                                  &title);
    }
    manager->im_event_process(EVENT_BACK, 0, nullptr);
}

void IMUI_SavedConversationProtection::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(pOrientationStatus, status)) {
        return;
    }
    pOrientationStatus = status;
    if (pListView != nullptr) {
        RemoveControl(*pListView);
        pListView = nullptr;
    }
    CreateSavedConversationProtection();
    Draw();
}
