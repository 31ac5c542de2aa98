#include "account/gostra_card_type_form.h"

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "kwd/ui/controls/list_item.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Rectangle;

GostraCardTypeForm::GostraCardTypeForm()
{
    formStyle_ = GostraAccountControls::kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_CARD_TYPE");
    names_.Construct(10);
    codes_.Construct(10);
}

result GostraCardTypeForm::SendSearchCardRequest()
{
    CGostraReqSpecBase request;
    request.SetFunctionId(EGOSTRA_FUNC_SEARCH_CARD);
    return SendRequest(EGOSTRA_INTERFACE_SPEC, request);
}

result GostraCardTypeForm::FillForm(CGostraRespSpecBase* response)
{
    const auto* companies = dynamic_cast<const CGostraRespSpecSearchCardList*>(response);
    if (companies == nullptr) {
        return E_FAILURE;
    }
    auto kept = std::make_unique<CGostraRespSpecSearchCardList>(*companies);
    const auto* list = kept->GetList();
    if (list == nullptr) {
        GostraLog("[GostraView] Failed: no card list");
        return E_FAILURE;
    }
    names_.RemoveAll();
    codes_.RemoveAll();
    for (const auto& element : *list) {
        const auto* company = static_cast<const CGostraRespSpecSearchCardElement*>(element.get());
        result r = names_.Add(company->GetCardCompany());
        if (!IsFailed(r)) {
            r = codes_.Add(company->GetCardCompanyCode());
        }
        if (IsFailed(r)) {
            return r;
        }
    }
    keptResponse_ = std::move(kept);
    return BuildList();
}

result GostraCardTypeForm::BuildList()
{
    if (list_ != nullptr) {
        return list_->UpdateList();
    }
    auto list = std::make_unique<Kwd::Ui::Controls::GroupedListView>();
    result r = list->Construct(ClientRect(), Kwd::Ui::Controls::GROUPED_LIST_VIEW_STYLE_SECTION, true, false);
    if (!IsFailed(r)) {
        list->SetItemProvider(*this);
        list->AddGroupedListViewItemEventListener(*this);
        r = AddControl(*list);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    list_ = list.release();
    RefreshFooterItem(false);
    RequestRedraw(true);
    Show();
    return E_SUCCESS;
}

Kwd::Ui::Controls::GroupItem* GostraCardTypeForm::CreateGroupItem(int, int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::GroupItem>();
    if (IsFailed(item->Construct(Dimension(itemWidth, 20)))) {
        return nullptr;
    }
    return item.release();
}

bool GostraCardTypeForm::DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int)
{
    delete item;
    return true;
}

Kwd::Ui::Controls::ListItemBase* GostraCardTypeForm::CreateItem(int, int itemIndex, int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    result r = item->Construct(Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_RADIO);
    if (!IsFailed(r)) {
        r = item->AddElement(Rectangle(10, 20, ClientRect().width - 10, 60), kCompanyElement, NameAt(itemIndex), true);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return nullptr;
    }
    return item.release();
}

bool GostraCardTypeForm::DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

String GostraCardTypeForm::NameAt(int index) const
{
    String name;
    names_.GetAt(index, name);
    return name;
}

void GostraCardTypeForm::OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int, int itemIndex, int,
                                                           Kwd::Ui::Controls::ListItemStatus)
{
    String code;
    String name;
    if (IsFailed(codes_.GetAt(itemIndex, code)) || IsFailed(names_.GetAt(itemIndex, name))) {
        return;
    }
    GostraAccountControls::WriteBackToLowerForm(*this, {{VP_CARD_TYPE, code}, {VP_CARD_TYPE_NAME, name}}, kChosen);
}
