#include "music/form/remove_card_form.h"

#include <memory>

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/form/store_text.h"
#include "music/request/request_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using Kwd::Ui::Controls::ListItemStatus;

namespace {

constexpr const char* kRemoveCardTag = "RemoveCardForm";
constexpr RequestType kRemoveCardRequests[] = {REQUEST_DELETE_PAYMENT_CARD};
constexpr int kRemoveCardCountLimit = 256;
const Kwd::Graphics::Color kSelectAllText(119, 147, 210, 255);

}  // namespace

RemoveCardForm::~RemoveCardForm() = default;

Kwd::result RemoveCardForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kRemoveCardRequests);
    Kwd::Ui::Controls::Header* header = GetHeader();
    Kwd::Ui::Controls::Footer* footer = GetFooter();
    if (header == nullptr || footer == nullptr) {
        return Kwd::E_FAILURE;
    }
    header->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
    header->SetTitleText(StringTable::Text(L"STR_PAYMENT_BTN_REMOVEMODE"));
    footer->SetStyle(Kwd::Ui::Controls::FOOTER_STYLE_BUTTON_TEXT);
    const StoreFormParts::FooterEntry items[] = {{ACTION_REMOVE, L"STR_PAYMENT_BTN_REMOVEMODE"},
                                                 {ACTION_CANCEL, L"STR_CANCEL"}};
    StoreFormParts::AddFooterItems(*footer, items);
    footer->AddActionEventListener(*this);
    if (const DataManager* data = DataManager::ms_this) {
        for (int i = 0; i < data->GetUserCardCount(); ++i) {
            if (Card* card = data->GetUserCardAt(i)) {
                m_cards.push_back(card);
            }
        }
    }
    auto list = std::make_unique<Kwd::Ui::Controls::GroupedListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, kStripTop), Kwd::Ui::Controls::GROUPED_LIST_VIEW_STYLE_INDEXED,
                                 true, false))) {
        return Kwd::E_FAILURE;
    }
    list->AddGroupedListViewItemEventListener(*this);
    list->SetItemProvider(*this);
    if (IsFailed(AddControl(*list))) {
        return Kwd::E_FAILURE;
    }
    m_pListView = list.release();
    UpdateRemoveItem();
    return Kwd::E_SUCCESS;
}

Kwd::result RemoveCardForm::OnTerminating()
{
    m_listening.Stop();
    m_cards.clear();
    return BaseForm::OnTerminating();
}

int RemoveCardForm::GetItemCount(int groupIndex)
{
    switch (groupIndex) {
        case GROUP_SELECT_ALL: return 1;
        case GROUP_CARDS: return static_cast<int>(m_cards.size());
        default: return 0;
    }
}

Kwd::Ui::Controls::ListItemBase* RemoveCardForm::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    const Kwd::Graphics::Bitmap* background = StoreFormParts::Picture(L"RES_COMMON_IMAGE_SELECT_ALL_BG");
    if (background == nullptr) {
        return nullptr;
    }
    if (groupIndex == GROUP_CARDS) {
        return itemIndex >= 0 && itemIndex < static_cast<int>(m_cards.size())
                   ? StoreFormParts::CardRow(*m_cards[static_cast<std::size_t>(itemIndex)], itemWidth,
                                             Kwd::Ui::Controls::LIST_ANNEX_STYLE_MARK, ELEMENT_ICON, ELEMENT_TEXT)
                   : nullptr;
    }
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    if (IsFailed(item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_MARK))) {
        return nullptr;
    }
    item->AddElement(Rectangle(0, 0, itemWidth, 100), ELEMENT_SELECT_ALL_BG, *background);
    item->AddElement(Rectangle(12, 0, 394, 100), ELEMENT_TEXT, StringTable::Text(L"STR_SELECT_ALL"), 38, kSelectAllText,
                     kSelectAllText, Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT);
    return item.release();
}

bool RemoveCardForm::DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

Kwd::Ui::Controls::GroupItem* RemoveCardForm::CreateGroupItem(int, int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::GroupItem>();
    if (IsFailed(item->Construct(Kwd::Graphics::Dimension(itemWidth, 0)))) {
        return nullptr;
    }
    return item.release();
}

bool RemoveCardForm::DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int)
{
    delete item;
    return true;
}

int RemoveCardForm::CheckedCount() const
{
    int count = 0;
    for (int i = 0; m_pListView != nullptr && i < static_cast<int>(m_cards.size()); ++i) {
        count += m_pListView->IsItemChecked(GROUP_CARDS, i) ? 1 : 0;
    }
    return count;
}

bool RemoveCardForm::AllCardsChecked() const { return CheckedCount() == static_cast<int>(m_cards.size()); }

void RemoveCardForm::SetSelectAll(bool checked)
{
    m_bSettingMarks = true;
    m_pListView->SetItemChecked(GROUP_SELECT_ALL, 0, checked);
    m_bSettingMarks = false;
}

void RemoveCardForm::SetAllItemCheckedList(bool checked)
{
    m_bSettingMarks = true;
    for (int i = 0; i < static_cast<int>(m_cards.size()); ++i) {
        m_pListView->SetItemChecked(GROUP_CARDS, i, checked);
    }
    m_bSettingMarks = false;
}

void RemoveCardForm::OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int groupIndex,
                                                       int itemIndex, int, ListItemStatus status)
{
    if (m_bSettingMarks || m_pListView == nullptr) {
        return;
    }
    const bool selectAll = groupIndex == GROUP_SELECT_ALL;
    switch (status) {
        case Kwd::Ui::Controls::LIST_ITEM_STATUS_CHECKED:
            if (selectAll) {
                SetAllItemCheckedList(true);
            } else if (AllCardsChecked()) {
                SetSelectAll(true);
            }
            break;
        case Kwd::Ui::Controls::LIST_ITEM_STATUS_UNCHECKED:
            if (selectAll) {
                SetAllItemCheckedList(false);
            } else {
                SetSelectAll(false);
            }
            break;
        case Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED:
            if (selectAll) {
                SetAllItemCheckedList(m_pListView->IsItemChecked(GROUP_SELECT_ALL, 0));
            } else if (!m_pListView->IsItemChecked(GROUP_CARDS, itemIndex)) {
                SetSelectAll(false);
            } else if (AllCardsChecked()) {
                SetSelectAll(true);
            }
            break;
        default: return;
    }
    UpdateRemoveItem();
    Draw();
    Show();
}

void RemoveCardForm::UpdateRemoveItem()
{
    Kwd::Ui::Controls::Footer* footer = GetFooter();
    const bool enabled = CheckedCount() > 0;
    // Only a change: the footer redraws the form, and drawing reads the count again.
    if (footer != nullptr && footer->IsItemEnabled(0) != enabled) {
        footer->SetItemEnabled(0, enabled);
    }
}

Kwd::result RemoveCardForm::OnDraw()
{
    const int checked = CheckedCount();
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) {
        return Kwd::E_SUCCESS;
    }
    const Rectangle client = GetClientAreaBounds();
    const Rectangle strip(client.x, client.y + kStripTop, 480, kStripHeight);
    if (const Kwd::Graphics::Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_SELECT_POPUP_BG")) {
        canvas->DrawBitmap(strip, *bar);
    }
    String text;
    if (checked == 0) {
        text = StringTable::Text(L"STR_NO_ITEMS_SELECTED");
    } else if (checked == 1) {
        text = StringTable::Text(L"STR_1_ITEM_SELECTED");
    } else {
        text = StoreText::Fill(StringTable::Text(L"STR_ITEM_SELECTED"), {StoreText::Number(checked)},
                               kRemoveCardCountLimit);
    }
    Util::DrawText(canvas.get(), strip.x, strip.y, text, 32, Kwd::Graphics::Color(255, 255, 255), strip.width,
                   strip.height, Kwd::Graphics::TEXT_ALIGNMENT_CENTER, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                   Kwd::Graphics::TEXT_WRAP_NONE, true);
    return Kwd::E_SUCCESS;
}

void RemoveCardForm::RemoveChecked()
{
    m_iAwaited = 0;
    m_iFailed = 0;
    std::vector<String> ids;
    for (int i = 0; i < static_cast<int>(m_cards.size()); ++i) {
        if (m_pListView->IsItemChecked(GROUP_CARDS, i)) {
            ids.push_back(m_cards[static_cast<std::size_t>(i)]->strId);
        }
    }
    if (ids.empty() || RequestManager::ms_this == nullptr) {
        return;
    }
    StoreFormParts::ShowPopup(this, this, POPUP_LOADING, StringTable::Text(L"STR_LOADING"),
                              SimplePopup::kProcessingType);
    // All are counted before the first is asked: a reply cannot end the count early.
    m_iAwaited = static_cast<int>(ids.size());
    for (const String& id : ids) {
        RequestManager::ms_this->RequestDeletePaymentCard(id);
    }
}

void RemoveCardForm::OnDeleteReply(bool failed)
{
    if (m_iAwaited <= 0) {
        return;
    }
    m_iFailed += failed ? 1 : 0;
    if (--m_iAwaited > 0) {
        return;
    }
    StoreFormParts::CloseProgress();
    FormManager* forms = FormManager::ms_this;
    if (forms == nullptr) {
        return;
    }
    forms->SetTooltip(m_iFailed == 0 ? StringTable::Text(L"STR_REMOVED")
                                     : StoreText::Fill(StringTable::Text(L"STR_CARDS_NOT_REMOVED"),
                                                       {StoreText::Number(m_iFailed)}, kRemoveCardCountLimit));
    forms->HistoryBack();
}

void RemoveCardForm::OnRequestCompleted(RequestType type, RequestData*)
{
    MUSIC_LOG(LOGTYPE_INFO, kRemoveCardTag, "Request completed -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_DELETE_PAYMENT_CARD) {
        OnDeleteReply(false);
    }
}

void RemoveCardForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kRemoveCardTag, "Request error occurred -> request type: %d", static_cast<int>(type));
    BaseForm::OnRequestErrorOccurred(type, error, data);
    if (type == REQUEST_DELETE_PAYMENT_CARD) {
        OnDeleteReply(true);
    }
}

void RemoveCardForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == ACTION_REMOVE) {
        RemoveChecked();
    } else if (actionId == ACTION_CANCEL && FormManager::ms_this != nullptr) {
        FormManager::ms_this->HistoryBack();
    }
}
