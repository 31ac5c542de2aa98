#include "music/form/card_type_form.h"

#include <memory>

#include "kwd/ui/controls/header_footer.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/string/string_table.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

Kwd::result CardTypeForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    Kwd::Ui::Controls::Header* header = GetHeader();
    Kwd::Ui::Controls::Footer* footer = GetFooter();
    if (header == nullptr || footer == nullptr) {
        return Kwd::E_FAILURE;
    }
    header->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
    header->SetTitleText(StringTable::Text(L"STR_ADDCARD_CARD_TYPE"));
    footer->SetStyle(Kwd::Ui::Controls::FOOTER_STYLE_BUTTON_TEXT);
    footer->SetBackButton();
    SetFormBackEventListener(this);
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 614), true, false))) {
        return Kwd::E_FAILURE;
    }
    list->AddListViewItemEventListener(*this);
    list->SetItemProvider(*this);
    if (IsFailed(AddControl(*list))) {
        return Kwd::E_FAILURE;
    }
    m_pListView = list.release();
    ShowChosen();
    return Kwd::E_SUCCESS;
}

int CardTypeForm::GetItemCount()
{
    return DataManager::ms_this != nullptr ? DataManager::ms_this->GetPaymentCardTypeCount() : 0;
}

Kwd::Ui::Controls::ListItemBase* CardTypeForm::CreateItem(int index, int itemWidth)
{
    String id, name;
    if (DataManager::ms_this == nullptr || !DataManager::ms_this->GetPaymentCardType(index, id, name)) {
        return nullptr;
    }
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    if (IsFailed(
            item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_RADIO))) {
        return nullptr;
    }
    const Kwd::Graphics::Color white(255, 255, 255, 255);
    item->AddElement(Rectangle(12, 0, 394, 100), ELEMENT_NAME, name, 38, white, white, white);
    return item.release();
}

bool CardTypeForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void CardTypeForm::ShowChosen()
{
    m_pListView->UpdateList();
    if (DataManager::ms_this != nullptr) {
        m_pListView->SetItemChecked(DataManager::ms_this->m_selectedCardTypeIndex, true);
    }
}

void CardTypeForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int,
                                              Kwd::Ui::Controls::ListItemStatus)
{
    if (DataManager::ms_this == nullptr || index < 0 || index >= GetItemCount()) {
        return;
    }
    DataManager::ms_this->m_selectedCardTypeIndex = index;
    ShowChosen();
    Draw();
    Show();
    if (FormManager::ms_this != nullptr) {
        FormManager::ms_this->HistoryBack();
    }
}
