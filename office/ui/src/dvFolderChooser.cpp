#include "ui/dvFolderChooser.h"

#include <cstring>

dvFolderChooser* dvFolderChooser::s_first = nullptr;

dvIFolderSelectedEventListener::~dvIFolderSelectedEventListener() { dvFolderChooser::ForgetListener(this); }

dvFolderChooser::dvFolderChooser() : next_(s_first) { s_first = this; }

dvFolderChooser::~dvFolderChooser()
{
    for (dvFolderChooser** link = &s_first; *link != nullptr; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
}

void dvFolderChooser::ForgetListener(const dvIFolderSelectedEventListener* listener)
{
    for (dvFolderChooser* chooser = s_first; chooser != nullptr; chooser = chooser->next_) {
        if (chooser->listener_ == listener) {
            chooser->listener_ = nullptr;
            chooser->Close();
        }
    }
}

bool dvFolderChooser::ListenToButtons()
{
    dvViewGroup* bottom = GetView() != nullptr ? GetView()->FindViewGroupById("bottom_layout") : nullptr;
    dvViewGroup* buttons = bottom != nullptr ? bottom->FindViewGroupById("bottom_button_layout") : nullptr;
    if (buttons == nullptr) {
        return false;
    }
    for (const char* id : {"bottom_select_button", "bottom_back_button"}) {
        if (dvWidget* button = buttons->FindWidgetById(id)) {
            button->SetOnClickListener(this);
        }
    }
    return true;
}

int dvFolderChooser::SetListItems()
{
    ForgetChoice();
    return Shown().SetListItems();
}

int dvFolderChooser::OnListItemSelected(const dvListItem& item)
{
    ForgetChoice();
    return Shown().Select(item.GetIndex());
}

int dvFolderChooser::OnWidgetClicked(const dvWidget& widget)
{
    if (widget.IsID("bottom_select_button")) {
        const char* current = Shown().GetCurrentPath();
        if (current == nullptr) {
            // Nothing to hand over (a path under no root): only a chooser that never stays goes.
            if (!StaysWhenRefused()) {
                Close();
            }
            return 1;
        }
        std::strcpy(chosen_, current);
        const bool taken = listener_ != nullptr && listener_->OnFolderSelected(chosen_) != 0;
        if (taken || !StaysWhenRefused()) {
            Close();
        }
        return 1;
    }
    if (widget.IsID("bottom_back_button")) {
        Close();
        return 1;
    }
    return dvForm::OnWidgetClicked(widget);
}
