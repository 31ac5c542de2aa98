#include "ui/dvSheetPicker.h"

#include "ui/dvWidget.h"

dvSheetPicker::~dvSheetPicker() { dvSheetPicker::Destroy(); }

void dvSheetPicker::Destroy()
{
    if (list_ != nullptr) {
        list_->SetListEventListener(nullptr);
    }
    list_ = nullptr;
    title_ = nullptr;
    close_ = nullptr;
    dvPopupWindow::Destroy();
}

int dvSheetPicker::Create(dvViewGroup* parent, const char* layoutId, unsigned char dim)
{
    if (dvPopupWindow::Create(parent, layoutId, 1, dim) != 1) {
        return 0;
    }
    dvViewGroup* view = GetView();
    list_ = view != nullptr ? dynamic_cast<dvListView*>(view->FindViewGroupById("content")) : nullptr;
    title_ = view != nullptr ? view->FindViewGroupById("title") : nullptr;
    close_ = title_ != nullptr ? title_->FindWidgetById("close") : nullptr;
    if (list_ == nullptr || close_ == nullptr) {
        return 0;
    }
    list_->SetListEventListener(this);
    close_->SetOnClickListener(this);
    return 1;
}

int dvSheetPicker::OnWidgetClicked(const dvWidget& widget)
{
    if (&widget == close_) {
        Close();
        return 1;
    }
    return dvPopupWindow::OnWidgetClicked(widget);
}

int dvSheetPicker::Choose(const dvListItem& item, long value)
{
    dvWidget* row = item.GetWidget();
    dvUserData* data = row != nullptr ? row->GetUserData() : nullptr;
    if (data == nullptr) {
        return 0;
    }
    data->SetParam(value, 0);
    ClosePositive(*row);
    return 1;
}

long dvSheetPicker::PlaceOf(const dvListItem& item, std::initializer_list<const char*> ids)
{
    const dvWidget* row = item.GetWidget();
    long place = 0;
    for (const char* id : ids) {
        if (row != nullptr && row->IsID(id)) {
            return place;
        }
        ++place;
    }
    return -1;
}

int dvSheetPicker::ChooseByPlace(const dvListItem& item, std::initializer_list<const char*> ids)
{
    const long place = PlaceOf(item, ids);
    return place < 0 ? 0 : Choose(item, place);
}
