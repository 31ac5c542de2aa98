#include "music/form/base_form.h"

#include "kwd/ui/controls/popup.h"
#include "music/control/box_wait.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

namespace {
constexpr const char* kBaseFormTag = "BaseForm";
constexpr unsigned long kNetworkErrorTimeoutMs = 2000;
}  // namespace

BaseForm::~BaseForm() = default;

Kwd::result BaseForm::OnInitializing()
{
    m_pTouchEffect = std::make_unique<Kwd::Uix::TouchEffect>();
    const Kwd::result touch = m_pTouchEffect->Construct();
    if (IsFailed(touch)) {
        m_pTouchEffect.reset();
        return touch;
    }
    SetFormBackEventListener(this);
    AddOrientationEventListener(*this);
    const Kwd::Graphics::Rectangle client = GetClientAreaBounds();
    MUSIC_LOG(LOGTYPE_DETAIL, kBaseFormTag, "Client area - w : %d, h : %d", client.width, client.height);
    auto panel = std::make_unique<Kwd::Ui::Controls::Panel>();
    if (IsFailed(panel->Construct(Kwd::Graphics::Rectangle(0, 0, client.width, client.height))) ||
        IsFailed(Form::AddControl(*panel))) {
        // Without the panel the form holds its controls itself.
        return Kwd::E_SUCCESS;
    }
    m_pBasePanel = panel.release();
    return CreateNotifyPanel();
}

Kwd::result BaseForm::CreateNotifyPanel()
{
    static const wchar_t* const kPieces[] = {
        L"RES_NOTI_PANEL_LEFT_TOP",    L"RES_NOTI_PANEL_TOP",    L"RES_NOTI_PANEL_RIGHT_TOP",
        L"RES_NOTI_PANEL_LEFT",        L"RES_NOTI_PANEL_CENTER", L"RES_NOTI_PANEL_RIGHT",
        L"RES_NOTI_PANEL_LEFT_BOTTOM", L"RES_NOTI_PANEL_BOTTOM", L"RES_NOTI_PANEL_RIGHT_BOTTOM",
    };
    NotifyPanel::Frame frame{};
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] =
            ResManager::ms_this != nullptr ? ResManager::ms_this->GetBitmap(Kwd::Base::String(kPieces[i])) : nullptr;
    }
    auto panel = std::make_unique<NotifyPanel>();
    const Kwd::result r = panel->Construct(*m_pBasePanel, kDefaultNotificationY, frame);
    if (IsFailed(r)) {
        MUSIC_LOG(LOGTYPE_ERROR, kBaseFormTag, "Failed to construct notify panel !!");
        return r;
    }
    m_pNotifyPanel = panel.release();
    return Kwd::E_SUCCESS;
}

Kwd::result BaseForm::OnTerminating()
{
    m_pTouchEffect.reset();
    // A form deleted after it was set aside (off the screen) leaves the popup to the form shown,
    // but takes its own: one its call opened after its box would outlive it, its listener freed.
    if (GetShowState()) {
        SimplePopup::ClosePopup();
    } else {
        SimplePopup::ClosePopupOver(*this);
    }
    return Kwd::E_SUCCESS;
}

Kwd::result BaseForm::AddControl(const Kwd::Ui::Control& control)
{
    return m_pBasePanel != nullptr ? m_pBasePanel->AddControl(control) : Form::AddControl(control);
}

Kwd::result BaseForm::RemoveControl(const Kwd::Ui::Control& control)
{
    return m_pBasePanel != nullptr ? m_pBasePanel->RemoveControl(control) : Form::RemoveControl(control);
}

Kwd::result BaseForm::SetControlAlwaysAtBottom(Kwd::Ui::Control& control, bool alwaysAtBottom)
{
    if (m_pBasePanel == nullptr) {
        return Kwd::E_FAILURE;
    }
    return alwaysAtBottom ? m_pBasePanel->SetControlAt(control, 0) : Kwd::E_SUCCESS;
}

void BaseForm::AddTouchEventListener(const Kwd::Ui::ITouchEventListener& listener)
{
    auto& target = const_cast<Kwd::Ui::ITouchEventListener&>(listener);
    if (m_pBasePanel != nullptr) {
        m_pBasePanel->AddTouchEventListener(target);
    } else {
        Form::AddTouchEventListener(target);
    }
}

void BaseForm::RemoveTouchEventListener(const Kwd::Ui::ITouchEventListener& listener)
{
    auto& target = const_cast<Kwd::Ui::ITouchEventListener&>(listener);
    if (m_pBasePanel != nullptr) {
        m_pBasePanel->RemoveTouchEventListener(target);
    } else {
        Form::RemoveTouchEventListener(target);
    }
}

void BaseForm::RecalculateBasePanel()
{
    if (m_pBasePanel != nullptr) {
        const Kwd::Graphics::Rectangle client = GetClientAreaBounds();
        m_pBasePanel->SetBounds(0, 0, client.width, client.height);
    }
}

void BaseForm::ShowNotification(const Kwd::Base::String& text, int y, int durationMs)
{
    if (m_pNotifyPanel != nullptr) {
        m_pNotifyPanel->ShowNotification(text, y, durationMs);
    }
}

void BaseForm::PlayTouchSound()
{
    if (m_pTouchEffect) {
        m_pTouchEffect->Play(Kwd::Uix::TOUCH_EFFECT_TYPE_SOUND);
    }
}

void BaseForm::ShowNetworkError()
{
    Kwd::Ui::Controls::MessageBox box;
    const Kwd::Base::String text = StringTable::ms_this != nullptr
                                       ? StringTable::ms_this->GetString(L"STR_NETWORK_CONNECTION_ERROR_MSG")
                                       : Kwd::Base::String(L"STR_NETWORK_CONNECTION_ERROR_MSG");
    MUSIC_LOG(LOGTYPE_INFO, "BaseForm", "Message box: %ls", text.GetPointer());
    if (IsFailed(
            box.Construct(Kwd::Base::String(), text, Kwd::Ui::Controls::MSGBOX_STYLE_NONE, kNetworkErrorTimeoutMs))) {
        return;
    }
    int pressed = 0;
    BoxWait::ShowAndWait(box, pressed);
}

void BaseForm::OnRequestErrorOccurred(RequestType, RequestError, RequestData*)
{
    if (DataManager::ms_this != nullptr) {
        DataManager::ms_this->SetErrorCode(Kwd::Base::String());
        DataManager::ms_this->SetErrorMessage(Kwd::Base::String());
    }
}

void BaseForm::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus) { RecalculateBasePanel(); }

void BaseForm::OnKeypadShowStatusChanged(const Kwd::Ui::Control&, bool) { RecalculateBasePanel(); }

void BaseForm::OnFormBackRequested(Kwd::Ui::Controls::Form&)
{
    if (FormManager::ms_this != nullptr) {
        FormManager::ms_this->HistoryBack();
    }
}
