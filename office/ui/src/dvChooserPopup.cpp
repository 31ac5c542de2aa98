#include "ui/dvChooserPopup.h"

dvChooserPopup::~dvChooserPopup() { dvChooserPopup::Destroy(); }

void dvChooserPopup::Destroy()
{
    if (list_ != nullptr) {
        list_->SetListEventListener(nullptr);
        list_ = nullptr;
    }
    dvPopupWindow::Destroy();
}

int dvChooserPopup::Create(dvViewGroup* parent, const char* layoutId)
{
    if (dvPopupWindow::Create(parent, layoutId, 1, 1) != 1 || GetView() == nullptr) {
        return 0;
    }
    list_ = dynamic_cast<dvListView*>(GetView()->FindViewGroupById("popup_menu_list"));
    dvViewGroup* title = GetView()->FindViewGroupById("popup_title_layout");
    dvWidget* close = title != nullptr ? title->FindWidgetById("popup_close_button") : nullptr;
    if (list_ == nullptr || close == nullptr) {
        return 0;
    }
    opener_ = parent;
    close->SetOnClickListener(this);
    list_->SetListEventListener(this);
    return 1;
}

int dvChooserPopup::OnWidgetClicked(const dvWidget& widget)
{
    if (widget.IsID("popup_close_button")) {
        Close();
        return 1;
    }
    return dvPopupWindow::OnWidgetClicked(widget);
}
