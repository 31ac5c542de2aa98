#include "ui/dvMainFrame.h"

#include "ui/dvIME.h"
#include "ui/dvWndManager.h"

namespace {

bool ForInputMethod(uint32_t code)
{
    switch (code) {
        case dvIME::kShowKeypad:
        case dvIME::kHideKeypad:
        case dvIME::kEndComposition:
        case 0x20100B:
        case dvIME::kFocusWidget:
        case dvIME::kKeypadState:
        case 0x7120:
        case dvIME::kKeypadAction: return true;
        default: return code >= dvIME::kKeypadCompose && code <= 0x711C;
    }
}

}  // namespace

int dvMainFrame::OnCommand(E_DV_COMMAND command, unsigned int value)
{
    if (command != kDvCommandClose) {
        return dvForm::OnCommand(command, value);
    }
    dvWndManager* manager = dvWndManager::instance();
    dvViewGroup* group = manager != nullptr ? manager->FindBySequence(static_cast<int>(value)) : nullptr;
    if (group == nullptr || group == this) {
        return 0;
    }
    delete group;
    return 1;
}

tqResult dvMainFrame::OnSystemMessage(uint32_t code, uint32_t param1, uint32_t param2)
{
    dvIME* ime = ForInputMethod(code) ? dvIME::instance() : nullptr;
    return ime != nullptr ? ime->OnUserMessage(code, param1, param2) : dvForm::OnSystemMessage(code, param1, param2);
}

tqResult dvMainFrame::OnUserMessage(uint32_t code, uint32_t param1, uint32_t param2)
{
    if (dvIME* ime = ForInputMethod(code) ? dvIME::instance() : nullptr) {
        return ime->OnUserMessage(code, param1, param2);
    }
    if (code != kRotationEffectEnded) {
        return dvForm::OnUserMessage(code, param1, param2);
    }
    dvWndManager* manager = dvWndManager::instance();
    if (dvForm* form = manager != nullptr ? manager->GetActiveForm() : nullptr) {
        // What was drawn while the effect held the screen never reached it.
        form->InvalidateRect(nullptr, 0);
        form->UpdateWindow();
    }
    return mfwin::kHandledDone;
}
