#include "ui/dvSubToolbar.h"

#include "ui/dvIME.h"
#include "ui/dvPopupWindow.h"
#include "ui/mfMMIFramework.h"

void dvSubToolbar::CloseAndPost(dvPopupWindow& popup, dvViewGroup* editor, uint8_t command, bool hidesKeypad)
{
    popup.Close();
    if (mfWindow* frame = mfMMIFramework::ActiveMainFrame()) {
        frame->PostMessage(dvIME::kEndComposition, 0, 0);
        if (hidesKeypad) {
            frame->PostMessage(dvIME::kHideKeypad, 0, 0);
        }
    }
    if (editor != nullptr) {
        editor->PostMessage(dvViewGroup::kCommandMessage, command, 0);
    }
}
