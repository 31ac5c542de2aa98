#include "ui/dvComboBox.h"

#include "ui/dvLayout.h"
#include "ui/dvTextWidget.h"

dvComboBox::~dvComboBox() { dvComboBox::Destroy(); }

void dvComboBox::Destroy()
{
    delete list_;
    list_ = nullptr;
    dvViewGroup::Destroy();
}

void dvComboBox::OnLayoutCreated(const dvLayout& layout)
{
    dvViewGroup::OnLayoutCreated(layout);
    for (dvWidget* w = layout.GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        w->SetOnClickListener(this);
    }
}

int dvComboBox::OnWidgetClicked(const dvWidget& widget)
{
    if (dvViewGroup::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    SetStatus(kOpen);
    return 0;
}

int dvComboBox::OnListItemSelected(const dvListItem& item)
{
    SetStatus(kClosed);
    dvTextWidget* content = GetContentWidget();
    if (content != nullptr && item.GetWidget() != nullptr) {
        content->SetBGColor(kDvStateNormal, item.GetWidget()->GetBGColor(kDvStateNormal));
    }
    UpdateWindow();
    return 0;
}

void dvComboBox::SetDropdownList(dvListView* list)
{
    if (list_ != list) {
        delete list_;
    }
    list_ = list;
    if (list_ != nullptr) {
        list_->SetListEventListener(this);
    }
}

dvTextWidget* dvComboBox::GetContentWidget() const
{
    dvWidget* button = FindWidgetById(kButtonId);
    dvWidget* content = button != nullptr ? button->FindWidgetById(kContentId) : nullptr;
    return content != nullptr && content->GetType() == kDvTextWidget ? static_cast<dvTextWidget*>(content) : nullptr;
}

void dvComboBox::SetStatus(int status)
{
    if (list_ != nullptr) {
        list_->ShowWindow(status == kOpen ? 1 : 0, 1);
    }
}
