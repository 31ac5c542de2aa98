#include "forms/form_content_box.h"

#include <algorithm>
#include <string>

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "content/web2mobile_content_manager.h"
#include "forms/form_content_select.h"
#include "forms/form_main.h"
#include "forms/popup_content_category.h"
#include "forms/web2mobile.h"
#include "kwd/base/numbers.h"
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

constexpr int kThumbnailElement = 102;

// The largest size of a width x height picture inside boxWidth x boxHeight.
Kwd::Graphics::Dimension FittedInto(int width, int height, int boxWidth, int boxHeight)
{
    if (width < 1 || height < 1) {
        return {boxWidth, boxHeight};
    }
    if (width * boxHeight >= height * boxWidth) {
        return {boxWidth, std::max(1, height * boxWidth / width)};
    }
    return {std::max(1, width * boxHeight / height), boxHeight};
}

}  // namespace

FormContentBox::FormContentBox(Web2MobileContentManager* manager) : manager_(manager)
{
    Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

FormContentBox::~FormContentBox() = default;

void FormContentBox::ShowCategoryPopup()
{
    if (!categoryPopup_) {
        categoryPopup_ = std::make_unique<PopupContentCategory>(manager_);
    }
    categoryPopup_->Show();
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
    result r = AddControl(*list_);
    noContentTitle_ = new Label();
    noContentTitle_->Construct(Rectangle(20, 180, area.width - 40, 60), L"");
    noContentDescription_ = new Label();
    noContentDescription_->Construct(Rectangle(20, 250, area.width - 40, 120), L"");
    for (Label* label : {noContentTitle_, noContentDescription_}) {
        label->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
        label->SetTextColor(Color(117, 117, 117));
        label->SetShowState(false);
        if (!IsFailed(r)) {
            r = AddControl(*label);
        }
    }
    noContentTitle_->SetTextConfig(36, LABEL_TEXT_STYLE_BOLD);
    noContentDescription_->SetTextConfig(28, LABEL_TEXT_STYLE_NORMAL);
    return r;
}

void FormContentBox::DrawNoContents(bool hide)
{
    const String text = Marlo::Util::GetStringRes(L"IDS_VEXL_POP_NO_CONTENT_RETRIEVE_CONTENT_FROM_WEB_TO_PHONE");
    int stop = -1;
    if (!noContentTitle_ || text.IsEmpty() || IsFailed(text.IndexOf(L'.', 0, stop))) {
        return;
    }
    String title;
    String description;
    if (!hide) {
        text.SubString(0, stop + 1, title);
        text.SubString(stop + 1, description);
        description.Trim();
    }
    noContentTitle_->SetText(title);
    noContentDescription_->SetText(description);
    for (Label* label : {noContentTitle_, noContentDescription_}) {
        label->SetShowState(!hide);
        label->Invalidate(false);
    }
}

result FormContentBox::OnTerminating()
{
    categoryPopup_.reset();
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
    const std::string title = CategoryName(shownCategory_).ToUtf8() + " (" + std::to_string(count) + ")";
    FormHelper::UpdateHeaderTitle(this, String(title.substr(0, 50).c_str()), L"");
    DrawNoContents(count > 0);
    if (list_) {
        list_->SetShowState(count > 0);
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
    // The thumbnail, when it is at hand; otherwise its download starts and 7404 (with this
    // index) redraws the row.
    int textLeft = 12;
    if (manager_->LoadThumbnail(content->contentId, content->typeId, content->folderPath, content->contentUrl, 0, index,
                                false)) {
        Kwd::Graphics::Bitmap* thumbnail = nullptr;
        bool failed = false;
        manager_->LookupThumbnail(content->contentId, thumbnail, failed);
        if (thumbnail) {
            const Kwd::Graphics::Dimension box = FittedInto(thumbnail->GetWidth(), thumbnail->GetHeight(), 120, 80);
            Kwd::Graphics::Bitmap scaled;
            scaled.Construct(*thumbnail, Rectangle(0, 0, thumbnail->GetWidth(), thumbnail->GetHeight()));
            scaled.Scale(box);
            item->AddElement(Rectangle(12 + (120 - box.width) / 2, 10 + (80 - box.height) / 2, box.width, box.height),
                             kThumbnailElement, scaled);
            textLeft = 144;
        }
    }
    item->AddElement(Rectangle(textLeft, 12, itemWidth - textLeft - 12, 44), 100, text, 32, ink, ink, ink);
    item->AddElement(Rectangle(textLeft, 60, itemWidth - textLeft - 12, 30), 101, age, 24, Color(187, 187, 187),
                     Color(187, 187, 187), Color(187, 187, 187));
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
        case FormHelper::ACTION_HEADER_LIST: ShowCategoryPopup(); break;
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
            if (categoryPopup_ && categoryPopup_->GetShowState()) {
                categoryPopup_->Refresh();
            }
            break;
        case USER_EVENT_THUMBNAIL_LOADED:
        case 7100: {
            // A thumbnail's event carries the row's index; without one every row is redrawn.
            const auto* row =
                args && args->GetCount() == 1 ? dynamic_cast<const Kwd::Base::Integer*>(args->GetAt(0)) : nullptr;
            if (list_ && row && row->ToValue() >= 0 && row->ToValue() < list_->GetItemCount()) {
                list_->RefreshList(row->ToValue(), LIST_REFRESH_TYPE_ITEM_MODIFY);
            } else if (list_) {
                list_->UpdateList();
            }
            UpdateBadges();
            break;
        }
        default: break;
    }
    FormCommon::OnUserEventReceivedN(id, args);
}

}  // namespace Vexel
