#include "form_parts.h"
#include "imcore/icl_manager.h"
#include "imforms/form_manager.h"
#include "imforms/profile_forms.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

IMUI_ChangeMyStatus::~IMUI_ChangeMyStatus()
{
    if (end_type == 0) {
        DestroyForm();
    }
    delete m_ea;
}

result IMUI_ChangeMyStatus::CreateForm(void* manager, int, void* lParam)
{
    pUIManager = static_cast<IMUI_FormManager*>(manager);
    const auto* account = static_cast<const Entry_Account*>(lParam);
    if (account == nullptr) {
        return Kwd::E_INVALID_ARG;
    }
    delete m_ea;
    m_ea = CopyOfAccount(*account).release();
    statusTextSelIndex = CheckMyStatus();
    const result made = Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    if (!IsFailed(made)) {
        SetBackgroundColor(Color(41, 51, 60));
    }
    return made;
}

result IMUI_ChangeMyStatus::OnInitializing()
{
    pOrientationStatus = FollowOrientation();
    SetStatusTitles();
    InitHeaderNFooter();
    CreateSelectMyStatusList();
    return E_SUCCESS;
}

void IMUI_ChangeMyStatus::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    if (pFooter != nullptr) {
        pFooter->AddActionEventListener(*this);
    }
    SetFormBackEventListener(this);
}

void IMUI_ChangeMyStatus::CreateFormHeader()
{
    pHeader = GetHeader();
    SetHeaderType(pHeader, ONLY_TITLE, form_parts::Text("IDS_IM_HEADER_SETTINGS"), 0);
}

void IMUI_ChangeMyStatus::CreateFormFooter() { pFooter = SetTextButtonFooter(true, {}); }

result IMUI_ChangeMyStatus::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    pStatusItemFormat.reset();
    pStatusCustomList = nullptr;
    // The copy stays until the form goes: the controller reads it again on the engine's answer.
    end_type = 1;
    return E_SUCCESS;
}

void IMUI_ChangeMyStatus::SetStatusTitles() { statusTextMaxCnt = m_ea != nullptr ? StatusRowCount(m_ea->GetISP()) : 0; }

int IMUI_ChangeMyStatus::CheckMyStatus()
{
    backupStatusIndex = m_ea->GetStatus();
    return StatusRowOf(m_ea->GetISP(), backupStatusIndex);
}

void IMUI_ChangeMyStatus::SetMyStatusToYxEvent(int row)
{
    if (const StatusRow* status = m_ea != nullptr ? StatusRowAt(m_ea->GetISP(), row) : nullptr) {
        m_ea->SetStatus(status->presence);
    }
}

void IMUI_ChangeMyStatus::CreateSelectMyStatusList()
{
    const bool wide = IsLandscapeStatus(pOrientationStatus);
    pStatusCustomList = new CustomList();
    pStatusCustomList->Construct(Rectangle(12, form_height, wide ? 776 : 456, wide ? 312 : 614),
                                 CUSTOM_LIST_STYLE_RADIO, true);
    pStatusCustomList->AddCustomItemEventListener(*this);
    if (statusTextMaxCnt > 0) {
        pStatusItemFormat = std::make_unique<CustomListItemFormat>();
        pStatusItemFormat->Construct();
        pStatusItemFormat->AddElement(1, Rectangle(12, 30, 40, 40));
        pStatusItemFormat->AddElement(2, Rectangle(62, 33, wide ? 750 : 430, 44), 44, Color(255, 255, 255),
                                      Color(255, 255, 255));
        pStatusItemFormat->AddElement(3, Rectangle(wide ? 712 : 392, 24, 52, 52));
    }
    for (int row = 0; row < statusTextMaxCnt; ++row) {
        const StatusRow* status = StatusRowAt(m_ea->GetISP(), row);
        auto* item = new CustomListItem();  // the list takes it
        item->Construct(100);
        item->SetItemFormat(*pStatusItemFormat);
        std::unique_ptr<Bitmap> icon(GetBitmapN(String(status->icon), 40, 40, true));
        if (icon) {
            item->SetElement(1, *icon);
        }
        item->SetElement(2, form_parts::Text(status->text));
        pStatusCustomList->AddItem(*item, row);
        pStatusCustomList->SetItemChecked(row, row == statusTextSelIndex);
    }
    pStatusCustomList->SetBackgroundColor(Color(0, 0, 0));
    SetBackgroundColor(Color(0, 0, 0));
    AddControl(*pStatusCustomList);
}

void IMUI_ChangeMyStatus::OnItemStateChanged(const Kwd::Ui::Control&, int index, int, Kwd::Ui::ItemStatus)
{
    statusTextSelIndex = index;
    SetMyStatusToYxEvent(index);
    if (m_ea != nullptr && m_ea->GetStatus() != backupStatusIndex) {
        pUIManager->im_event_process(EVENT_PROCESS_CHANGEMYSTATUS, 0, m_ea);
    }
}

void IMUI_ChangeMyStatus::OnFormBackRequested(Form&) { pUIManager->im_event_process(EVENT_BACK, 0, nullptr); }

void IMUI_ChangeMyStatus::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(pOrientationStatus, status)) {
        return;
    }
    pOrientationStatus = status;
    if (pStatusCustomList != nullptr) {
        pStatusCustomList->RemoveCustomItemEventListener(*this);
    }
    pStatusItemFormat.reset();
    pStatusCustomList = nullptr;
    RemoveAllControls();
    CreateFormHeader();
    CreateSelectMyStatusList();
    Draw();
}
