// What the controller asks of the screens, in one place: texts by id and the form manager's
// popups and user events (nothing when no form manager is set).
#pragma once

#include "imcore/icl_manager.h"

namespace icl_ui {

inline Kwd::Base::String Text(const char* id) { return IM_STMSResource::IMSTMS_GetResource(id); }

inline void SendFormEvent(int id)
{
    if (imui != nullptr) {
        imui->SendBaseFormUserEvent(id);
    }
}

inline void CloseProgress()
{
    if (imui != nullptr) {
        imui->CloseProgressPopup();
    }
}

// The progress popup; a null title stands for none.
inline void Progress(const char* title, const char* text)
{
    if (imui != nullptr) {
        imui->im_popup_progress(title != nullptr ? Text(title) : Kwd::Base::String(), Text(text));
    }
}

// The button chosen; OK when no form manager shows it.
inline int MessageBox(const Kwd::Base::String& title, const Kwd::Base::String& text, int style)
{
    return imui != nullptr ? imui->CreateMsgPopup(title, text, style) : IM_MSGBOX_RESULT_OK;
}

}  // namespace icl_ui
