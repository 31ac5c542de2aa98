#include "music/form/dummy_form.h"

#include "kwd/app/application.h"
#include "kwd/ui/controls/popup.h"
#include "music/control/box_wait.h"
#include "music/form/form_manager.h"

bool DummyForm::Construct() { return !IsFailed(Form::Construct(Kwd::Ui::Controls::FORM_STYLE_INDICATOR)); }

Kwd::result DummyForm::OnInitializing()
{
    // The farewell is said even when the base's pictures are missing: refusing here would leave
    // the application running with nothing on the screen.
    BaseForm::OnInitializing();
    SendUserEvent(*this, *this, FormManager::kSwitchEvent);
    return Kwd::E_SUCCESS;
}

void DummyForm::OnUserEventReceivedN(Kwd::RequestId, Kwd::Base::Collection::IList*)
{
    const Kwd::Base::String message =
        FormManager::ms_this != nullptr ? FormManager::ms_this->m_terminationMessage : Kwd::Base::String();
    Kwd::Ui::Controls::MessageBox box;
    if (!IsFailed(
            box.Construct(Kwd::Base::String(), message, Kwd::Ui::Controls::MSGBOX_STYLE_NONE, kMessageTimeoutMs))) {
        int pressed = 0;
        BoxWait::ShowAndWait(box, pressed);
    }
    if (Kwd::App::Application* app = Kwd::App::Application::GetInstance()) {
        app->Terminate();
    }
}
