#include "ui/dvMainFrame.h"

#include "ui/dvWndManager.h"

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

tqResult dvMainFrame::OnUserMessage(uint32_t code, uint32_t param1, uint32_t param2)
{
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
