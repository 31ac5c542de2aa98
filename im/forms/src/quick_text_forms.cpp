// The quick texts: the list, the add form with its blank test and overwrite question, and
// the delete form.
#include "imforms/quick_text_forms.h"

#include "form_parts.h"
#include "imcore/icl_manager.h"
#include "imforms/form_manager.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr int kQuickTextLimit = 20;
constexpr int kQuickTextLength = 250;

int CurrentNetwork(IMUI_FormManager* manager)
{
    ICL_Manager* icl = manager != nullptr ? manager->GetICL() : nullptr;
    Entry_Account* account = icl != nullptr && icl->account_Manager ? icl->account_Manager->current_account : nullptr;
    return account != nullptr ? account->GetISP() : MSGTYPE_NONE;
}

}  // namespace

// The list.

IMUI_QuickText::~IMUI_QuickText()
{
    if (end_type == 0) {
        DestroyForm();
    }
}

result IMUI_QuickText::CreateForm(void* manager, int, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    pQuickTextLinkedList = static_cast<Kwd::Base::Collection::LinkedList*>(lParam);
    count = pQuickTextLinkedList != nullptr ? pQuickTextLinkedList->GetCount() : 0;
    const result made = Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    if (IsFailed(made)) {
        return made;
    }
    isp = CurrentNetwork(pUIManager);
    return E_SUCCESS;
}

result IMUI_QuickText::OnInitializing()
{
    pOrientationStatus = FollowOrientation();
    InitHeaderNFooter();
    CreateQuickTextListControl();
    return E_SUCCESS;
}

result IMUI_QuickText::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    end_type = 1;
    return E_SUCCESS;
}

void IMUI_QuickText::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    if (pFooter != nullptr) {
        pFooter->AddActionEventListener(*this);
    }
    SetFormBackEventListener(this);
}

void IMUI_QuickText::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, form_parts::Text("IDS_IM_HEADER_QUICK_TEXT"), 0);
}

void IMUI_QuickText::CreateFormFooter()
{
    pFooter = SetTextButtonFooter(true, {{EVENT_QUICKTEXT_ADD, form_parts::Text("IDS_IM_SK_ADD")},
                                         {EVENT_MOVE_QUICKTEXT_DELETE, form_parts::Text("IDS_IM_SK_DELETE")}});
    if (pFooter != nullptr) {
        pFooter->SetItemEnabled(1, count > 0);  // nothing to delete on an empty list
    }
}

const Entry_QuickText* IMUI_QuickText::EntryAt(int index) const
{
    return pQuickTextLinkedList != nullptr && index >= 0 && index < pQuickTextLinkedList->GetCount()
               ? dynamic_cast<const Entry_QuickText*>(pQuickTextLinkedList->GetAt(index))
               : nullptr;
}

result IMUI_QuickText::CreateQuickTextListControl()
{
    const bool wide = IsLandscapeStatus(pOrientationStatus);
    pQuickTextList = new List();
    pQuickTextList->Construct(Rectangle(0, 0, wide ? 800 : 480, wide ? 300 : 614), LIST_STYLE_NORMAL,
                              LIST_ITEM_SINGLE_TEXT, 100, 0, wide ? 800 : 480, 0);
    pQuickTextList->SetTextOfEmptyList(form_parts::Text("IDS_IM_BODY_NO_QUICK_TEXTS"));
    pQuickTextList->AddItemEventListener(*this);
    count = pQuickTextLinkedList != nullptr ? pQuickTextLinkedList->GetCount() : 0;
    result last = E_SUCCESS;
    for (int i = 0; i < count; ++i) {
        if (const Entry_QuickText* entry = EntryAt(i)) {
            const String body = entry->GetTextBody();
            last = pQuickTextList->AddItem(&body, nullptr, nullptr, nullptr, entry->GetListID());
        }
    }
    if (IsFailed(last)) {
        delete pQuickTextList;
        pQuickTextList = nullptr;
        return last;
    }
    return AddControl(*pQuickTextList);
}

void IMUI_QuickText::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    switch (actionId) {
        case EVENT_QUICKTEXT_ADD: {
            const int stored = pQuickTextLinkedList != nullptr ? pQuickTextLinkedList->GetCount() : 0;
            if (stored < kQuickTextLimit) {
                pUIManager->im_event_process(EVENT_QUICKTEXT_ADD, 0, nullptr);
                return;
            }
            IMUI_FormManager* manager = pUIManager;
            const auto alive = Life();
            const int answer = CreateMsgPopup(
                form_parts::Text("IDS_IM_HEADER_WARNING_MESSAGE"),
                form_parts::Text("IDS_IM_BODY_MAXIMUM_NUMBER_OF_CHAT_DATA_REACHED_DELETE_Q"), MSGBOX_STYLE_YESNO);
            if (*alive && answer == MSGBOX_RESULT_YES) {
                manager->im_event_process(EVENT_QUICKTEXT_OPTIONKEY_DELETE, 0, nullptr);
            }
            return;
        }
        case EVENT_MOVE_QUICKTEXT_DELETE:
        case EVENT_QUICKTEXT_OPTIONKEY_DELETE: pUIManager->im_event_process(actionId, 0, nullptr); return;
        default: return;
    }
}

void IMUI_QuickText::OnItemStateChanged(const Kwd::Ui::Control&, int, int itemId, Kwd::Ui::ItemStatus)
{
    count = pQuickTextLinkedList != nullptr ? pQuickTextLinkedList->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        const Entry_QuickText* entry = EntryAt(i);
        if (entry != nullptr && entry->GetListID() == itemId) {
            String chosen = entry->GetTextBody();
            pUIManager->im_event_process(EVENT_QUICKTEXT_LIST_SELECT, 0, &chosen);
            return;
        }
    }
}

void IMUI_QuickText::OnFormBackRequested(Form&) { pUIManager->im_event_process(EVENT_BACK, 0, nullptr); }

void IMUI_QuickText::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(pOrientationStatus, status)) {
        return;
    }
    pOrientationStatus = status;
    draw_index = -1;
    if (pQuickTextList != nullptr) {
        draw_index = pQuickTextList->GetScrollPosition() / 100;
        pQuickTextList->RemoveItemEventListener(*this);
    }
    RemoveAllControls();
    pQuickTextList = nullptr;
    CreateFormHeader();
    CreateQuickTextListControl();
    if (draw_index != -1 && pQuickTextList != nullptr) {
        pQuickTextList->ScrollToItem(draw_index);
    }
    Draw();
}

// The add form.

IMUI_QuickTextAdd::~IMUI_QuickTextAdd()
{
    if (end_type == 0) {
        DestroyForm();
    }
    pQuickAddEdit = nullptr;
    pQuickAddSp = nullptr;
}

result IMUI_QuickTextAdd::CreateForm(void* manager, int, void*)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    return Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

result IMUI_QuickTextAdd::OnInitializing()
{
    pOrientationStatus = FollowOrientation();
    InitHeaderNFooter();
    CreateQuickTextEditFieldControl();
    return E_SUCCESS;
}

result IMUI_QuickTextAdd::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    end_type = 1;
    return E_SUCCESS;
}

void IMUI_QuickTextAdd::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    if (pFooter != nullptr) {
        pFooter->AddActionEventListener(*this);
    }
}

void IMUI_QuickTextAdd::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, form_parts::Text("IDS_IM_HEADER_ADD"), 0);
}

void IMUI_QuickTextAdd::CreateFormFooter()
{
    pFooter = SetTextButtonFooter(false, {{EVENT_QUICKTEXTADD_SAVE, form_parts::Text("IDS_IM_SK_SAVE")},
                                          {EVENT_BACK, form_parts::Text("IDS_IM_SK_CANCEL")}});
}

void IMUI_QuickTextAdd::VirtualKeypadUp()
{
    if (pQuickAddEdit != nullptr) {
        pQuickAddEdit->ShowKeypad();
    }
}

result IMUI_QuickTextAdd::CreateQuickTextEditFieldControl()
{
    const bool wide = IsLandscapeStatus(pOrientationStatus);
    pQuickAddSp = new ScrollPanel();
    pQuickAddSp->Construct(Rectangle(0, 0, wide ? 800 : 480, wide ? 480 : 762));
    pTextLabel = new Label();
    pTextLabel->Construct(Rectangle(24, 0, wide ? 764 : 444, 56), form_parts::Text("IDS_IM_BODY_QUICK_TEXT"));
    pTextLabel->SetTextColor(Color(0x77, 0x93, 0xD2));
    pTextLabel->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    pTextLabel->SetTextHorizontalAlignment(ALIGNMENT_LEFT);
    pTextLabel->SetTextVerticalAlignment(ALIGNMENT_BOTTOM);
    pQuickAddEdit = new EditField();
    pQuickAddEdit->Construct(Rectangle(12, 56, wide ? 776 : 456, 100), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY,
                             false, kQuickTextLength);
    pQuickAddEdit->SetGuideText(form_parts::Text("IDS_IM_BODY_ENTER_TEXT"));
    pQuickAddEdit->AddActionEventListener(*this);
    pQuickAddSp->AddScrollPanelEventListener(*this);
    pQuickAddSp->AddControl(*pTextLabel);
    pQuickAddSp->AddControl(*pQuickAddEdit);
    return AddControl(*pQuickAddSp);
}

void IMUI_QuickTextAdd::OnOverlayControlOpened(const Kwd::Ui::Control&)
{
    IsKeypadoverlay = true;
    CreateFormFooter();
}

void IMUI_QuickTextAdd::OnOverlayControlClosed(const Kwd::Ui::Control&)
{
    IsKeypadoverlay = false;
    CreateFormFooter();
}

void IMUI_QuickTextAdd::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == EVENT_BACK) {
        pUIManager->im_event_process(EVENT_BACK, 0, nullptr);
        return;
    }
    if (actionId != EVENT_QUICKTEXTADD_SAVE || pQuickAddEdit == nullptr) {
        return;
    }
    quickText_data = pQuickAddEdit->GetText();
    String trimmed = quickText_data;
    trimmed.Trim();
    const bool blank = quickText_data.IsEmpty() || trimmed.IsEmpty() || trimmed[0] == L'\r' || trimmed[0] == L'\n';
    if (blank) {
        CreateMsgPopup(String(), form_parts::Text("IDS_IM_POP_ENTER_QUICK_TEXT"), MSGBOX_STYLE_OK);
        return;
    }
    pUIManager->im_event_process(EVENT_QUICKTEXTADD_SAVE, 0, &quickText_data);
}

void IMUI_QuickTextAdd::OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList*)
{
    if (requestId != EVENT_QUICKTEXTADD_OVERWRITE_QUERY) {
        return;
    }
    IMUI_FormManager* manager = pUIManager;
    const auto alive = Life();
    const int answer =
        CreateMsgPopup(String(), form_parts::Text("IDS_IM_POP_ALREADY_IN_USE_OVERWRITE_Q"), MSGBOX_STYLE_YESNO);
    if (*alive && answer == MSGBOX_RESULT_YES && !quickText_data.IsEmpty()) {
        manager->im_event_process(EVENT_QUICKTEXTADD_OVERWRITE, 1, &quickText_data);
    }
}

void IMUI_QuickTextAdd::PlaceControls(bool rotated)
{
    const bool wide = IsLandscapeStatus(pOrientationStatus);
    if (pQuickAddSp != nullptr) {
        pQuickAddSp->SetBounds(Rectangle(0, 0, wide ? 800 : 480, rotated ? (wide ? 300 : 614) : (wide ? 480 : 762)));
    }
    if (pQuickAddEdit != nullptr) {
        pQuickAddEdit->SetBounds(Rectangle(12, 56, wide ? 776 : 456, 100));
    }
    if (pTextLabel != nullptr) {
        pTextLabel->SetBounds(Rectangle(24, 0, wide ? 764 : 444, 56));
    }
}

void IMUI_QuickTextAdd::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    pOrientationStatus = status;
    PlaceControls(true);
    Draw();
}

// The delete form.

IMUI_QuickTextDelete::~IMUI_QuickTextDelete()
{
    if (end_type == 0) {
        DestroyForm();
    }
}

result IMUI_QuickTextDelete::CreateForm(void* manager, int, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    pQuickTextLinkedList = static_cast<Kwd::Base::Collection::LinkedList*>(lParam);
    const result made = Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    if (IsFailed(made)) {
        return made;
    }
    isp = CurrentNetwork(pUIManager);
    quickText_count = pQuickTextLinkedList != nullptr ? pQuickTextLinkedList->GetCount() : 0;
    return E_SUCCESS;
}

result IMUI_QuickTextDelete::OnInitializing()
{
    pOrientationStatus = FollowOrientation();
    GetQuickTextDeleteBitmapN();
    InitHeaderNFooter();
    return IsLandscapeStatus(pOrientationStatus) ? CreateQuickTextDeleteDataListControl2()
                                                 : CreateQuickTextDeleteDataListControl();
}

void IMUI_QuickTextDelete::GetQuickTextDeleteBitmapN()
{
    marks_.LoadPictures(*this, pBGBitmap, pSelectkBitmap, pBitmap_Selected_BG);
}

result IMUI_QuickTextDelete::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    marks_.SetPictures(nullptr, nullptr, nullptr);
    form_parts::DeleteBitmaps({&pSelectkBitmap, &pBGBitmap, &pBitmap_Selected_BG});
    end_type = 1;
    return E_SUCCESS;
}

void IMUI_QuickTextDelete::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    if (pFooter != nullptr) {
        pFooter->AddActionEventListener(*this);
    }
}

void IMUI_QuickTextDelete::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, form_parts::Text("IDS_IM_HEADER_DELETE"), 0);
}

void IMUI_QuickTextDelete::CreateFormFooter()
{
    pFooter = SetTextButtonFooter(false, {{EVENT_QUICKTEXT_DELETE, form_parts::Text("IDS_IM_SK_DELETE")},
                                          {EVENT_BACK, form_parts::Text("IDS_IM_SK_CANCEL")}});
    marks_.SetFooter(pFooter);
    if (pFooter != nullptr) {
        pFooter->SetItemEnabled(0, false);
    }
}

Entry_QuickText* IMUI_QuickTextDelete::EntryAt(int index) const
{
    return pQuickTextLinkedList != nullptr && index >= 0 && index < pQuickTextLinkedList->GetCount()
               ? dynamic_cast<Entry_QuickText*>(pQuickTextLinkedList->GetAt(index))
               : nullptr;
}

result IMUI_QuickTextDelete::CreateList(bool wide)
{
    std::vector<String> bodies;
    for (int i = 0; i < quickText_count; ++i) {
        const Entry_QuickText* entry = EntryAt(i);
        bodies.push_back(entry != nullptr ? entry->GetTextBody() : String());
    }
    const Color white(255, 255, 255);
    const MarkList::Look look = wide ? MarkList::Look{44, white, white, 44, Color(0x56, 0x99, 0xD8), white}
                                     : MarkList::Look{38, Color(0x77, 0x93, 0xD2), white, 38, white, white};
    marks_.Build(*this, *this, wide, look, form_parts::Text("IDS_IM_BODY_NO_QUICK_TEXTS"), bodies, SelectAll_Redraw);
    return E_SUCCESS;
}

void IMUI_QuickTextDelete::OnItemStateChanged(const Kwd::Ui::Control&, int index, int, Kwd::Ui::ItemStatus)
{
    marks_.Toggled(index);
    ReDraw();
}

void IMUI_QuickTextDelete::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId != EVENT_QUICKTEXT_DELETE) {
        pUIManager->im_event_process(EVENT_BACK, 0, nullptr);
        return;
    }
    const std::vector<bool> marked = marks_.RowMarks();
    int count = 0;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        Entry_QuickText* entry = EntryAt(static_cast<int>(i));
        if (marked[i] && entry != nullptr) {
            entry->SetDelTarget(true);
            ++count;
        }
    }
    pUIManager->im_event_process(EVENT_QUICKTEXT_DELETE, count, pQuickTextLinkedList);
}

void IMUI_QuickTextDelete::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(pOrientationStatus, status)) {
        return;
    }
    pOrientationStatus = status;
    marks_.Rebuild(*this, *this, [&](bool allMarked) {
        SelectAll_Redraw = allMarked;
        CreateFormHeader();
        CreateList(IsLandscapeStatus(status));
        SelectAll_Redraw = false;
    });
    Draw();
}
