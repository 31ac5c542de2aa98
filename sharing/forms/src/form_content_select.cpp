#include "forms/form_content_select.h"

#include <algorithm>
#include <string>

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "content/web2mobile_content_manager.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"
#include "kwd/ui/controls/header_footer.h"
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

// The selection outlives the form: the buddy detail form prepares the buddies beforehand.
struct ContentSelection {
    int mode = SELECT_MODE_DELETE;
    int previousForm = FORM_TYPE_CONTENT_BOX;
    int category = -1;
    std::vector<Web2MobileContent::ID> contents;
    std::vector<String> buddies;
};

ContentSelection& State()
{
    static ContentSelection selection;
    return selection;
}

bool IsSelected(const Web2MobileContent::ID& id)
{
    const auto& contents = State().contents;
    return std::binary_search(contents.begin(), contents.end(), id);
}

}  // namespace

void FormContentSelect::ClearSelectedBuddies() { State().buddies.clear(); }

void FormContentSelect::AddSelectedBuddies(const wchar_t* userId)
{
    if (!userId) {
        return;
    }
    auto& buddies = State().buddies;
    const String id(userId);
    const auto at = std::lower_bound(buddies.begin(), buddies.end(), id,
                                     [](const String& a, const String& b) { return String::Compare(a, b) < 0; });
    if (at == buddies.end() || !(*at == id)) {
        buddies.insert(at, id);
    }
}

const std::vector<Web2MobileContent::ID>& FormContentSelect::SelectedContents() { return State().contents; }

const std::vector<String>& FormContentSelect::SelectedBuddies() { return State().buddies; }

FormContentSelect::FormContentSelect(Web2MobileContentManager* manager, int previousForm, int mode, bool reset)
    : manager_(manager)
{
    Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    if (reset) {
        State().mode = mode;
        State().previousForm = previousForm;
        State().category = -1;
        State().contents.clear();
    }
}

result FormContentSelect::OnInitializing()
{
    const result r = InitializeLayout();
    OnCategoryChanged(true, false);
    return r;
}

result FormContentSelect::_Set_LinkedControls()
{
    if (State().mode == SELECT_MODE_SHARE && manager_) {
        savedCategory_ = manager_->GetCurrentCategory();
        manager_->SetCurrentCategory(0);
    }
    const Rectangle area = GetClientAreaBounds();
    auto* label = new Label();
    label->Construct(Rectangle(0, 0, area.width - 80, 72), Marlo::Util::GetStringRes(L"IDS_COM_BODY_SELECT_ALL"));
    label->SetTextColor(Color(20, 50, 119));
    label->SetBackgroundColor(Color(235, 238, 245));
    AddControl(*label);
    selectAll_ = new Button();
    selectAll_->Construct(Rectangle(area.width - 74, 10, 52, 52));
    selectAll_->SetActionId(kActionSelectAll);
    selectAll_->AddActionEventListener(*this);
    AddControl(*selectAll_);
    bar_ = new Label();
    bar_->Construct(Rectangle(0, area.height - 48, area.width, 48), L"");
    AddControl(*bar_);
    list_ = new ListView();
    list_->Construct(Rectangle(0, 72, area.width, area.height - 72 - 48));
    list_->SetBackgroundColor(Color(255, 255, 255));
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    return AddControl(*list_);
}

result FormContentSelect::_InitalizeHeader()
{
    return FormHelper::SetPlainHeader(this, this, Marlo::Util::GetStringRes(L"IDS_COM_BODY_EDIT"));
}

result FormContentSelect::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_DELETE_CANCEL, FormHelper::FOOTER_TAB_NONE);
}

result FormContentSelect::OnTerminating()
{
    if (manager_) {
        manager_->CancelAll();
        if (savedCategory_ >= 0) {
            manager_->SetCurrentCategory(savedCategory_);
        }
    }
    return E_SUCCESS;
}

int FormContentSelect::GetItemCount()
{
    return manager_ ? manager_->GetContentCount(manager_->GetCurrentCategory()) : 0;
}

ListItemBase* FormContentSelect::CreateItem(int index, int itemWidth)
{
    std::unique_ptr<Web2MobileContent> content = manager_ ? manager_->FetchContentItem(index, false, true) : nullptr;
    if (!content) {
        return nullptr;
    }
    auto* item = new CustomItem();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), LIST_ANNEX_STYLE_MARK);
    const Color ink(17, 17, 17);
    item->AddElement(Rectangle(12, 28, itemWidth - 100, 44), 100,
                     content->title.IsEmpty() ? content->pageAddress : content->title, 32, ink, ink, ink);
    // The check element: a ballot box, ticked while the content is selected.
    const Color mark(20, 50, 119);
    item->AddElement(Rectangle(itemWidth - 74, 24, 52, 52), kCheckElement,
                     IsSelected({content->contentId}) ? L"\u2611" : L"\u2610", 44, mark, mark, mark, false);
    return item;
}

void FormContentSelect::OnCategoryChanged(bool force, bool redrawButton)
{
    if (!manager_ || (!force && State().category == manager_->GetCurrentCategory())) {
        return;
    }
    State().category = manager_->GetCurrentCategory();
    if (list_) {
        list_->UpdateList();
        for (int i = 0; i < list_->GetItemCount(); ++i) {
            std::unique_ptr<Web2MobileContent> content = manager_->FetchContentItem(i, false, true);
            list_->SetItemChecked(i, content && IsSelected({content->contentId}));
        }
    }
    UpdateButtonStatus(redrawButton);
    RedrawSelectBar();
}

void FormContentSelect::Toggle(int index)
{
    std::unique_ptr<Web2MobileContent> content = manager_ ? manager_->FetchContentItem(index, false, true) : nullptr;
    if (!content) {
        return;
    }
    auto& contents = State().contents;
    const Web2MobileContent::ID id{content->contentId};
    const auto at = std::lower_bound(contents.begin(), contents.end(), id);
    const bool selected = at != contents.end() && !(id < *at);
    if (selected) {
        contents.erase(at);
    } else {
        contents.insert(at, id);
    }
    if (list_) {
        list_->SetItemChecked(index, !selected);
        list_->RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
    UpdateButtonStatus(false);
    RedrawSelectBar();
}

void FormContentSelect::OnHandleSelectAll()
{
    if (!manager_) {
        return;
    }
    std::vector<Web2MobileContent::ID> all;
    manager_->SelectAllIDs(all);
    auto& contents = State().contents;
    contents = contents.size() == all.size() ? std::vector<Web2MobileContent::ID>() : all;
    for (int i = 0; list_ && i < list_->GetItemCount(); ++i) {
        list_->SetItemChecked(i, !contents.empty());
        list_->RefreshList(i, LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
    UpdateButtonStatus(true);
    RedrawSelectBar();
}

void FormContentSelect::UpdateButtonStatus(bool redraw)
{
    const bool any = !State().contents.empty();
    if (Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, any);
        if (redraw) {
            footer->RequestRedraw();
        }
    }
}

void FormContentSelect::RedrawSelectBar()
{
    if (!bar_) {
        return;
    }
    const int count = static_cast<int>(State().contents.size());
    std::string text;
    if (count == 0) {
        text = Marlo::Util::GetStringRes(L"IDS_COM_POP_NO_ITEMS_SELECTED").ToUtf8();
    } else if (count == 1) {
        text = Marlo::Util::GetStringRes(L"IDS_COM_POP_1_ITEM_SELECTED").ToUtf8();
    } else {
        text = Marlo::Util::GetStringRes(L"IDS_COM_POP_PD_ITEMS_SELECTED").ToUtf8();
        if (const std::size_t at = text.find("%d"); at != std::string::npos) {
            text.replace(at, 2, std::to_string(count));
        }
    }
    bar_->SetText(String(text.c_str()));
    bar_->RequestRedraw();
}

void FormContentSelect::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    ContentSelection& state = State();
    switch (actionId) {
        case kActionSelectAll: OnHandleSelectAll(); break;
        case FormHelper::ACTION_DELETE:
        case FormHelper::ACTION_SHARE:
            if (state.contents.empty() || !manager_) {
                break;
            }
            if (state.mode == SELECT_MODE_DELETE) {
                manager_->DeleteItems(state.contents);
                state.contents.clear();
            } else if (state.mode == SELECT_MODE_SHARE) {
                // One request per content, each to every buddy; a refused one ends the run
                // (the manager says why to the form on screen).
                while (!state.contents.empty() && manager_->RequestShare(state.contents, state.buddies)) {
                    state.contents.erase(state.contents.begin());
                }
            }
            Leave();
            break;
        case FormHelper::ACTION_CANCEL: Leave(); break;
        default: break;
    }
}

void FormContentSelect::Leave()
{
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        main->SetSavedListPosition(State().previousForm, 0);
        main->SwitchForm(State().previousForm);
    }
}

void FormContentSelect::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    if (id == 9982) {
        State().category = -1;
        OnCategoryChanged(false, true);
    } else if (id == USER_EVENT_THUMBNAIL_LOADED && list_) {
        list_->UpdateList();
    }
    FormCommon::OnUserEventReceivedN(id, args);
}

}  // namespace Vexel
