#include "music/form/payment_info_form.h"

#include <memory>

#include "kwd/graphics/canvas.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/request/request_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kPaymentTag = "PaymentInfoForm";
constexpr RequestType kPaymentRequests[] = {REQUEST_ACTIVE_PAYMENT_CARD_LIST, REQUEST_SELECT_PAYMENT_CARD};
const Kwd::Graphics::Color kPaymentEmptyText(107, 107, 107, 255);

}  // namespace

PaymentInfoForm::~PaymentInfoForm() = default;

Kwd::result PaymentInfoForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kPaymentRequests);
    m_pHeader = GetHeader();
    m_pFooter = GetFooter();
    if (m_pHeader == nullptr || m_pFooter == nullptr ||
        StoreFormParts::Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") == nullptr ||
        StoreFormParts::Picture(L"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL") == nullptr) {
        return Kwd::E_FAILURE;
    }
    m_pHeader->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
    m_pHeader->SetTitleText(StringTable::Text(L"STR_MY_PAGE_MENU_PAYMENT"));
    m_pHeader->AddActionEventListener(*this);
    if (StoreFormParts::PlayerButtonWanted()) {
        StoreFormParts::SetPlayerButton(*m_pHeader, ACTION_PLAYER);
    }
    m_pFooter->SetStyle(Kwd::Ui::Controls::FOOTER_STYLE_BUTTON_TEXT);
    const StoreFormParts::FooterEntry add[] = {{ACTION_ADD_CARD, L"STR_ADDCARD_HEADER"}};
    StoreFormParts::AddFooterItems(*m_pFooter, add);
    m_pFooter->AddActionEventListener(*this);
    m_pFooter->SetBackButton();
    SetFormBackEventListener(this);

    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 582), true, false))) {
        return Kwd::E_FAILURE;
    }
    if (const Kwd::Graphics::Bitmap* empty = StoreFormParts::Picture(L"RES_MYPAGE_NOCARD_ICON")) {
        list->SetBitmapOfEmptyList(empty);
    }
    list->SetTextOfEmptyList(StringTable::Text(L"STR_NO_CARDS"));
    list->SetTextColorOfEmptyList(kPaymentEmptyText);
    list->AddListViewItemEventListener(*this);
    list->SetItemProvider(*this);
    list->SetShowState(false);
    if (IsFailed(AddControl(*list))) {
        return Kwd::E_FAILURE;
    }
    m_pListView = list.release();

    StoreFormParts::ShowPopup(this, this, POPUP_LOADING, StringTable::Text(L"STR_LOADING"),
                              SimplePopup::kProcessingType);
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestActivePaymentCardList();
    }
    StoreFormParts::ShowTooltip(*this);
    return Kwd::E_SUCCESS;
}

Kwd::result PaymentInfoForm::OnTerminating()
{
    m_listening.Stop();
    m_cards.clear();
    return BaseForm::OnTerminating();
}

Kwd::result PaymentInfoForm::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    const Kwd::Graphics::Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG");
    if (canvas && bar != nullptr) {
        const Rectangle client = GetClientAreaBounds();
        canvas->DrawBitmap(Rectangle(client.x, client.y + 582, 480, 32), *bar);
    }
    return Kwd::E_SUCCESS;
}

Kwd::Ui::Controls::ListItemBase* PaymentInfoForm::CreateItem(int index, int itemWidth)
{
    if (index < 0 || index >= GetItemCount()) {
        return nullptr;
    }
    return StoreFormParts::CardRow(*m_cards[static_cast<std::size_t>(index)], itemWidth,
                                   Kwd::Ui::Controls::LIST_ANNEX_STYLE_RADIO, ELEMENT_ICON, ELEMENT_TEXT);
}

bool PaymentInfoForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void PaymentInfoForm::ShowMarks()
{
    if (m_pListView == nullptr) {
        return;
    }
    m_pListView->UpdateList();
    for (int i = 0; i < GetItemCount(); ++i) {
        m_pListView->SetItemChecked(i, m_cards[static_cast<std::size_t>(i)]->bDefault);
    }
    Draw();
    Show();
}

void PaymentInfoForm::OnCardsArrived()
{
    m_pListView->SetShowState(true);
    m_cards.clear();
    DataManager* data = DataManager::ms_this;
    if (data == nullptr || data->GetUserCardCount() == 0) {
        ShowMarks();
        return;
    }
    for (int i = 0; i < data->GetUserCardCount(); ++i) {
        if (Card* card = data->GetUserCardAt(i)) {
            m_cards.push_back(card);
        }
    }
    if (m_pFooter->GetItemCount() < 2) {
        const StoreFormParts::FooterEntry remove[] = {{ACTION_REMOVE_MODE, L"STR_PAYMENT_BTN_REMOVEMODE"}};
        StoreFormParts::AddFooterItems(*m_pFooter, remove);
    }
    ShowMarks();
}

void PaymentInfoForm::OnRequestCompleted(RequestType type, RequestData*)
{
    MUSIC_LOG(LOGTYPE_INFO, kPaymentTag, "Request completed -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_ACTIVE_PAYMENT_CARD_LIST) {
        StoreFormParts::CloseProgress();
        OnCardsArrived();
    } else if (type == REQUEST_SELECT_PAYMENT_CARD) {
        StoreFormParts::CloseProgress();
        ShowMarks();
    }
}

void PaymentInfoForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kPaymentTag, "Request error occurred -> request type: %d", static_cast<int>(type));
    StoreFormParts::CloseProgress();
    BaseForm::OnRequestErrorOccurred(type, error, data);
    if (type == REQUEST_ACTIVE_PAYMENT_CARD_LIST) {
        // Going back is posted: this form lasts until the box is answered, yet nothing of it is
        // used after the box.
        if (FormManager::ms_this != nullptr) {
            FormManager::ms_this->HistoryBack();
        }
        ShowNetworkError();
        return;
    }
    // A refused default: the mark the tap moved goes back to the default card.
    ShowMarks();
    if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
}

void PaymentInfoForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int,
                                                 Kwd::Ui::Controls::ListItemStatus)
{
    Card* card = index >= 0 && index < GetItemCount() ? m_cards[static_cast<std::size_t>(index)] : nullptr;
    if (card == nullptr || card->bDefault) {
        ShowMarks();
        return;
    }
    StoreFormParts::ShowPopup(this, this, POPUP_LOADING, StringTable::Text(L"STR_LOADING"),
                              SimplePopup::kProcessingType);
    if (DataManager::ms_this != nullptr) {
        DataManager::ms_this->SetCurrentCardID(card->strId);
    }
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestSelectDefaultCard(card->strId);
    }
}

void PaymentInfoForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state)
{
    StoreFormParts::FollowPlayerButton(m_pHeader, type, state, ACTION_PLAYER);
}

void PaymentInfoForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    FormManager* forms = FormManager::ms_this;
    if (forms == nullptr) {
        return;
    }
    switch (actionId) {
        case ACTION_PLAYER: forms->SetCurrentForm(FORM_TYPE_PLAYER, true, false); break;
        case ACTION_ADD_CARD: forms->SetCurrentForm(FORM_TYPE_ADD_CARD, true, false); break;
        case ACTION_REMOVE_MODE: forms->SetCurrentForm(FORM_TYPE_REMOVE_CARD, true, false); break;
        default: break;
    }
}
