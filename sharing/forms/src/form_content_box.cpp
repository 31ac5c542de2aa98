#include "forms/form_content_box.h"

#include <string>

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "content/web2mobile_content_manager.h"
#include "forms/form_content_select.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"
#include "kwd/ui/controls/list_item.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;
namespace FormHelper = Marlo::FormHelper;

namespace {

constexpr const wchar_t* kCategoryNames[kCategoryCount] = {
    L"IDS_COM_BODY_ALL",    L"IDS_VEXL_OPT_URLS", L"IDS_VEXL_OPT_IMAGES",        L"IDS_VEXL_OPT_TEXT",
    L"IDS_VEXL_OPT_VIDEOS", L"IDS_VEXL_OPT_MAPS", L"IDS_VEXL_OPT_PHONE_NUMBERS",
};

}  // namespace

FormContentBox::FormContentBox(Web2MobileContentManager* manager) : manager_(manager)
{
    Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

result FormContentBox::OnInitializing()
{
    InitializeLayout();
    OnCategoryChanged(true);
    UpdateBadges();
    return E_SUCCESS;
}

result FormContentBox::_InitalizeHeader()
{
    return FormHelper::SetFormHeader(this, this, FormHelper::HEADER_TYPE_LIST_DELETE);
}

result FormContentBox::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_TABS, FormHelper::FOOTER_TAB_MY_CONTENT);
}

result FormContentBox::_Set_LinkedControls()
{
    list_ = new ListView();
    const Rectangle area = GetClientAreaBounds();
    list_->Construct(Rectangle(0, 0, area.width, area.height));
    list_->SetBackgroundColor(Color(255, 255, 255));
    list_->SetTextOfEmptyList(L"");
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    return AddControl(*list_);
}

result FormContentBox::OnTerminating()
{
    if (manager_) {
        manager_->CancelAll();
    }
    return E_SUCCESS;
}

void FormContentBox::UpdateBadges()
{
    FormHelper::UpdateFooterItemNumberedBadge(this, FormHelper::FOOTER_TAB_MY_CONTENT,
                                              manager_ ? manager_->GetUnreadCounts() : 0);
}

void FormContentBox::OnCategoryChanged(bool force)
{
    if (!manager_ || (!force && shownCategory_ == manager_->GetCurrentCategory())) {
        return;
    }
    shownCategory_ = manager_->GetCurrentCategory();
    const int count = manager_->GetContentCount(shownCategory_);
    const std::string title =
        Marlo::Util::GetStringRes(kCategoryNames[shownCategory_]).ToUtf8() + " (" + std::to_string(count) + ")";
    FormHelper::UpdateHeaderTitle(this, String(title.substr(0, 50).c_str()), L"");
    if (list_) {
        list_->UpdateList();
    }
}

int FormContentBox::GetItemCount() { return manager_ ? manager_->GetContentCount(manager_->GetCurrentCategory()) : 0; }

ListItemBase* FormContentBox::CreateItem(int index, int itemWidth)
{
    std::unique_ptr<Web2MobileContent> content = manager_ ? manager_->FetchContentItem(index, false, false) : nullptr;
    if (!content) {
        return nullptr;
    }
    String age;
    manager_->FormatTimeSpan(content->timestamp, age);
    // Unread contents in ink, read ones in grey.
    const Color ink = content->viewCount == 0 ? Color(17, 17, 17) : Color(200, 200, 200);
    const String text = content->title.IsEmpty() ? content->pageAddress : content->title;
    auto* item = new CustomItem();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100));
    item->AddElement(Rectangle(12, 12, itemWidth - 24, 44), 100, text, 32, ink, ink, ink);
    item->AddElement(Rectangle(12, 60, itemWidth - 24, 30), 101, age, 24, Color(187, 187, 187), Color(187, 187, 187),
                     Color(187, 187, 187));
    return item;
}

void FormContentBox::OpenItem(int index)
{
    FormMain* main = Web2Mobile::GetFormMain();
    std::unique_ptr<Web2MobileContent> content = manager_ ? manager_->FetchContentItem(index, false, false) : nullptr;
    if (!main || !content) {
        return;
    }
    manager_->CancelAll();
    const char letter[2] = {ContentTypeLetter(content->typeId), 0};
    if (letter[0] != 0) {
        main->SetSavedListPosition(FORM_TYPE_CONTENT_BOX, index);
        main->ShowContentDetailView(content->contentId, String(letter));
    }
}

void FormContentBox::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    FormMain* main = Web2Mobile::GetFormMain();
    if (!main) {
        return;
    }
    switch (actionId) {
        case FormHelper::ACTION_HEADER_DELETE_CONTENTS:
            FormContentSelect::ClearSelectedBuddies();
            main->SwitchForm(FORM_TYPE_CONTENT_SELECT, nullptr, SELECT_MODE_DELETE, -1);
            break;
        case FormHelper::ACTION_TAB_FRIENDS: main->SwitchForm(FORM_TYPE_FRIENDS); break;
        case FormHelper::ACTION_TAB_SETTINGS: main->SwitchForm(FORM_TYPE_SETTINGS); break;
        default: break;
    }
}

void FormContentBox::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    switch (id) {
        case USER_EVENT_SHOW_CONTENT:
            if (args && args->GetCount() == 2) {
                const auto* contentId = dynamic_cast<const String*>(args->GetAt(0));
                const auto* letter = dynamic_cast<const String*>(args->GetAt(1));
                FormMain* main = Web2Mobile::GetFormMain();
                if (main && contentId && letter) {
                    const String idCopy = *contentId;
                    const String letterCopy = *letter;
                    FormCommon::OnUserEventReceivedN(id, args);
                    main->ShowContentDetailView(idCopy, letterCopy);
                    return;
                }
            }
            break;
        case USER_EVENT_CONTENTS_STORED:
            if (manager_) {
                manager_->RefreshCategories();
            }
            OnCategoryChanged(true);
            UpdateBadges();
            break;
        case USER_EVENT_THUMBNAIL_LOADED:
        case 7100:
            if (list_) {
                list_->UpdateList();
            }
            UpdateBadges();
            break;
        default: break;
    }
    FormCommon::OnUserEventReceivedN(id, args);
}

}  // namespace Vexel
