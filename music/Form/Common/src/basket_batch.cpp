#include "music/form/basket_batch.h"

#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/base_form.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/form/store_text.h"
#include "music/request/request_manager.h"
#include "music/string/string_table.h"

using Kwd::Base::String;

bool BasketBatch::Start(BaseForm& form, const std::vector<Item>& items)
{
    // With nothing to send no answer would ever close the popup.
    if (items.empty() || Running() || RequestManager::ms_this == nullptr || DataManager::ms_this == nullptr) {
        return false;
    }
    m_iPendingCount = 0;
    m_iFailedCount = 0;
    SimplePopup::CreateAndShow(&form, &form, m_iPopupId, String(), StringTable::Text(L"STR_LOADING"),
                               SimplePopup::kProcessingType);
    const String basketId = DataManager::ms_this->GetBasketID();
    for (const Item& item : items) {
        ++m_iPendingCount;
        RequestManager::ms_this->RequestAddToBasket(basketId, item.albumId, item.trackId, -1, -1, -1);
    }
    return true;
}

void BasketBatch::OnAnswer(bool failed)
{
    if (!Running()) {
        return;
    }
    m_iFailedCount += failed ? 1 : 0;
    if (--m_iPendingCount > 0) {
        return;
    }
    StoreFormParts::CloseProgress(m_iPopupId);
    // A refused add is told, not counted as added.
    FormManager::ms_this->SetTooltip(m_iFailedCount == 0 ? StringTable::Text(L"STR_ADDED_TO_BASKET")
                                                         : StoreText::Fill(StringTable::Text(m_refusedTextId),
                                                                           {StoreText::Number(m_iFailedCount)}, 256));
    FormManager::ms_this->HistoryBack();
}
