#include "forms/popup_content_category.h"

#include <string>

#include "app/marlo/util.h"
#include "content/web2mobile_content_manager.h"
#include "forms/form_content_box.h"
#include "forms/form_content_select.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/list_item.h"

namespace Vexel {

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr const wchar_t* kCategoryNames[kCategoryCount] = {
    L"IDS_COM_BODY_ALL",    L"IDS_VEXL_OPT_URLS", L"IDS_VEXL_OPT_IMAGES",        L"IDS_VEXL_OPT_TEXT",
    L"IDS_VEXL_OPT_VIDEOS", L"IDS_VEXL_OPT_MAPS", L"IDS_VEXL_OPT_PHONE_NUMBERS",
};
constexpr int kRowHeight = 100;

}  // namespace

String CategoryName(int category)
{
    return category >= 0 && category < kCategoryCount ? Marlo::Util::GetStringRes(kCategoryNames[category]) : String();
}

PopupContentCategory::PopupContentCategory(Web2MobileContentManager* manager) : manager_(manager)
{
    Construct(false, Kwd::Graphics::Dimension(448, kCategoryCount * kRowHeight + 100));
    SetColor(Color(255, 255, 255));
    const Rectangle area = GetClientAreaBounds();
    list_ = new ListView();
    list_->Construct(Rectangle(0, 0, area.width, kCategoryCount * kRowHeight));
    list_->SetBackgroundColor(Color(255, 255, 255));
    list_->SetItemDividerColor(Color(214, 214, 214));
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    AddControl(*list_);
    // The cancel area carries its word: the popup has no artwork of its own to show it.
    auto* cancel = new Button();
    cancel->Construct(Rectangle(20, kCategoryCount * kRowHeight + 10, area.width - 40, 80),
                      Marlo::Util::GetStringRes(L"IDS_COM_SK_CANCEL"));
    cancel->SetActionId(kActionCancel);
    cancel->AddActionEventListener(*this);
    AddControl(*cancel);
}

PopupContentCategory::~PopupContentCategory()
{
    if (list_) {
        list_->RemoveListViewItemEventListener(*this);
        RemoveControl(*list_);
        list_ = nullptr;
    }
}

int PopupContentCategory::GetItemCount() { return kCategoryCount; }

String PopupContentCategory::RowText(int index) const
{
    const int count = manager_ ? manager_->GetContentCount(index) : 0;
    const String text((CategoryName(index).ToUtf8() + " (" + std::to_string(count) + ")").c_str());
    String row = text;
    if (text.GetLength() > 60) {
        text.SubString(0, 60, row);
    }
    return row;
}

ListItemBase* PopupContentCategory::CreateItem(int index, int)
{
    if (index < 0 || index >= kCategoryCount) {
        return nullptr;
    }
    auto* item = new CustomItem();
    item->Construct(Kwd::Graphics::Dimension(448, kRowHeight));
    const Color black(0, 0, 0);
    item->AddElement(Rectangle(28, 28, 392, 44), index, RowText(index), 38, black, black, black, true);
    return item;
}

bool PopupContentCategory::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void PopupContentCategory::Show()
{
    SetShowState(true);
    Refresh();
}

void PopupContentCategory::Refresh()
{
    if (list_) {
        list_->UpdateList();
        list_->Draw();
    }
}

void PopupContentCategory::Choose(int index)
{
    FormMain* main = Web2Mobile::GetFormMain();
    if (!main || index < 0 || index >= kCategoryCount) {
        return;
    }
    SetShowState(false);
    if (manager_) {
        manager_->SetCurrentCategory(index);
    }
    if (auto* box = dynamic_cast<FormContentBox*>(main->GetCurrentForm())) {
        box->OnCategoryChanged(false);
    } else if (auto* select = dynamic_cast<FormContentSelect*>(main->GetCurrentForm())) {
        select->OnCategoryChanged(false, false);
    }
    ShowActiveForm();
}

void PopupContentCategory::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == kActionCancel) {
        SetShowState(false);
        ShowActiveForm();
    }
}

void PopupContentCategory::ShowActiveForm()
{
    if (FormMain* main = Web2Mobile::GetFormMain(); main && main->GetCurrentForm()) {
        main->GetCurrentForm()->Show();
    }
}

}  // namespace Vexel
