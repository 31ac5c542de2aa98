// The quick-text screens' operations: opening the add and delete screens, choosing a text
// for the chat input, adding and deleting texts in the store.
#include <algorithm>

#include "icl_ui.h"
#include "imcore/icl_manager.h"
#include "imstore/entry_quick_text.h"

using icl_ui::SendFormEvent;
using Kwd::Base::String;

namespace {

// The store's answer to an add when the same text is there already.
constexpr int kQuickTextExists = -2;

void TellQuickTextWriteFailed()
{
    icl_ui::MessageBox(String(), icl_ui::Text("IDS_IM_POP_UNABLE_TO_OPERATE"), IM_MSGBOX_OK);
}

}  // namespace

void ICL_Manager::Event_Process_DeleteQuickText(int wParam, void* lParam)
{
    GlobalLock lock;
    Entry_Account* account = CurrentAccount();
    auto* shown = static_cast<Kwd::Base::Collection::LinkedList*>(lParam);
    bool failed = false;
    if (account != nullptr && dm && shown != nullptr) {
        if (wParam == shown->GetCount()) {
            failed = IsFailed(dm->DeleteAllQuickText(account->GetISP(), account->GetUserID()));
        } else if (wParam > 0) {
            for (int i = 0; i < shown->GetCount(); ++i) {
                const auto* text = static_cast<const Entry_QuickText*>(shown->GetAt(i));
                if (text != nullptr && text->GetDelTarget() && IsFailed(dm->DeleteQuickText(text->GetListID()))) {
                    failed = true;
                }
            }
        }
    }
    // The list shown next is read from the store: the box stands over what is still there.
    im_state_prev();
    if (failed) {
        TellQuickTextWriteFailed();
    }
}

void ICL_Manager::event_process_quicktext(int eventid, int /*wParam*/, void* lParam)
{
    switch (eventid) {
        case EVENT_QUICKTEXT_ADD: im_state_change(current_state, STATE_QUICKTEXTADD, 0, nullptr); return;
        case EVENT_QUICKTEXT_OPTIONKEY_DELETE:
            im_state_change(current_state, STATE_QUICKTEXT_DELETE, 0, nullptr);
            return;
        case EVENT_QUICKTEXT_LIST_SELECT: {
            if (lParam == nullptr) {
                return;
            }
            const String chosen = *static_cast<String*>(lParam);
            while (current_state != STATE_BUDDYLIST && current_state != STATE_STARTUP) {
                current_state = statePop();
            }
            if (QuickTextString.IsEmpty()) {
                im_state_change(current_state, STATE_CHATSCREEN, TYPE_ENTERFROM_QUICKTEXT, lParam);
                return;
            }
            const int at = std::clamp(iQuickTextCursorPosition, 0, QuickTextString.GetLength());
            QuickTextString.Insert(chosen, at);
            im_state_change(current_state, STATE_CHATSCREEN, TYPE_ENTERFROM_QUICKTEXT, &QuickTextString);
            return;
        }
        default: return;
    }
}

void ICL_Manager::event_process_quicktextAdd(int eventid, int /*wParam*/, void* lParam)
{
    GlobalLock lock;
    Entry_Account* account = CurrentAccount();
    switch (eventid) {
        case EVENT_QUICKTEXTADD_SAVE: {
            if (lParam == nullptr || account == nullptr || !dm) {
                return;
            }
            // With the store's duplicate check: skipping it stored a second copy of a text and
            // never asked the overwrite question.
            const int stored = dm->InsertQuickText(account->GetISP(), account->GetAccountID(), account->GetUserID(),
                                                   *static_cast<String*>(lParam), false);
            if (stored == 0) {
                im_state_prev();
            } else if (stored == kQuickTextExists) {
                SendFormEvent(EVENT_QUICKTEXTADD_OVERWRITE_QUERY);
            } else {
                TellQuickTextWriteFailed();  // the form keeps the text for another try
            }
            return;
        }
        case EVENT_QUICKTEXTADD_OVERWRITE: im_state_prev(); return;
        default: return;
    }
}
