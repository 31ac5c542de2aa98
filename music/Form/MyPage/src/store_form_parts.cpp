#include "music/form/store_form_parts.h"

#include <memory>
#include <string>

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/popup.h"
#include "music/control/box_wait.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/form/base_form.h"
#include "music/form/form_manager.h"
#include "music/form/store_text.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;

namespace StoreFormParts {

void AddFooterItems(Kwd::Ui::Controls::Footer& footer, std::span<const FooterEntry> items)
{
    for (const FooterEntry& entry : items) {
        Kwd::Ui::Controls::FooterItem item;
        item.Construct(entry.action);
        item.SetText(StringTable::Text(entry.textId));
        footer.AddItem(item);
    }
}

void ShowPopup(Kwd::Ui::Controls::Form* form, IPopupEventListener* listener, int id, const String& text, PopupType type)
{
    SimplePopup::CreateAndShow(form, listener, id, String(), text, type);
}

void ShowProgress(Kwd::Ui::Controls::Form* form, IPopupEventListener* listener, int id)
{
    ShowPopup(form, listener, id, StringTable::Text(L"STR_LOADING"), SimplePopup::kProcessingType);
}

void CloseProgress(int id)
{
    const SimplePopup* popup = SimplePopup::ms_pGlobalSimplePopup;
    if (popup != nullptr && popup->GetPopupId() == id) {
        SimplePopup::ClosePopup();
    }
}

void ShowBox(const String& text, int timeoutMs)
{
    MUSIC_LOG(LOGTYPE_INFO, "StoreForm", "Message box: %ls", text.GetPointer());
    Kwd::Ui::Controls::MessageBox box;
    const auto style = timeoutMs > 0 ? Kwd::Ui::Controls::MSGBOX_STYLE_NONE : Kwd::Ui::Controls::MSGBOX_STYLE_OK;
    if (!IsFailed(box.Construct(String(), text, style, timeoutMs))) {
        int pressed = 0;
        BoxWait::ShowAndWait(box, pressed);
    }
}

Kwd::Graphics::Bitmap* Picture(const wchar_t* id)
{
    return ResManager::ms_this != nullptr ? ResManager::ms_this->GetBitmap(String(id)) : nullptr;
}

void ReleaseDay(const String& date, int& year, int& month, int& day)
{
    const std::string text = date.ToUtf8();
    const auto part = [&text](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length && i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return 0;
            }
            value = value * 10 + (text[i] - '0');
        }
        return text.size() >= at + length ? value : 0;
    };
    year = part(0, 4);
    month = part(5, 2);
    day = part(8, 2);
}

Kwd::result DrawPartnerBar(Kwd::Ui::Controls::Form& form)
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(form.GetCanvasN());
    const Kwd::Graphics::Bitmap* bar = Picture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG");
    if (canvas != nullptr && bar != nullptr) {
        canvas->DrawBitmap(Kwd::Graphics::Rectangle(0, 582, 480, 32), *bar);
    }
    return Kwd::E_SUCCESS;
}

StreamingMp3AddInfo PreviewInfoOf(const Track& track)
{
    StreamingMp3AddInfo info;
    info.title = track.strTitle;
    info.artistName = track.strArtistName;
    info.albumTitle = track.strReleaseTitle;
    info.trackId = track.strId;
    info.albumId = track.strReleaseId;
    info.imageUrl1 = track.strImageSmall;
    info.imageUrl2 = track.strImageMedium;
    info.imageUrl3 = track.strImageBig;
    info.currency = track.strCurrency;
    info.formattedPrice = track.strFormattedPrice;
    info.price = track.fPrice;
    return info;
}

const wchar_t* PreviewErrorTextId(Kwd::result r)
{
    if (r == static_cast<Kwd::result>(0xA0000643)) {
        return L"STR_FILE_NOT_FOUND";
    }
    if (r == static_cast<Kwd::result>(0xA00009C9)) {
        return L"STR_DOWNLOAD_MSG_DISK_FULL";
    }
    return L"STR_NETWORK_CONNECTION_ERROR";
}

String PurchaseErrorText(RequestError error)
{
    String text;
    if (error == REQUEST_ERROR_ABORTED) {
        text = StringTable::Text(L"STR_NETWORK_CONNECTION_ERROR_MSG");
        text.Append(L"\n");
    }
    text.Append(StringTable::Text(L"STR_BASKET_MSG_PURCHASE_ERROR"));
    return text;
}

String CardName(const Card& card)
{
    String shown = card.strType;
    shown.Append(L"(");
    shown.Append(card.strLast4Digits);
    shown.Append(L")");
    return shown;
}

String CardConfirmText(const Card& card, int limit)
{
    return StoreText::Fill(StringTable::Text(L"STR_BASKET_MSG_PAY_CARD_CONFIRM"), {CardName(card)}, limit);
}

Kwd::Ui::Controls::CustomItem* CardRow(const Card& card, int width, Kwd::Ui::Controls::ListAnnexStyle annex,
                                       int iconElement, int textElement)
{
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    if (IsFailed(item->Construct(Kwd::Graphics::Dimension(width, 100), annex))) {
        return nullptr;
    }
    if (const Kwd::Graphics::Bitmap* icon = Picture(L"RES_MYPAGE_CARD_ICON")) {
        item->AddElement(Kwd::Graphics::Rectangle(10, 24, 52, 52), iconElement, *icon);
    }
    const Kwd::Graphics::Color text = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Kwd::Graphics::Rectangle(74, 0, 332, 100), textElement, CardName(card), 38, text, text, text);
    return item.release();
}

void FollowPlayerButton(Kwd::Ui::Controls::Header* header, MusicPlayerType type, MusicPlayerState state, int actionId)
{
    if (type != E_PLAYER_TYPE_BASIC || header == nullptr) {
        return;
    }
    if (state == E_PLAYER_STATE_STOPPED) {
        header->RemoveButtonAt(Kwd::Ui::Controls::BUTTON_POSITION_LEFT);
    } else if (state == E_PLAYER_STATE_PLAYING && !header->IsButtonSet(Kwd::Ui::Controls::BUTTON_POSITION_LEFT)) {
        SetPlayerButton(*header, actionId);
    }
    header->Invalidate(false);
}

bool PlayerButtonWanted()
{
    const MusicPlayer* player = MusicPlayer::ms_this;
    return player != nullptr && player->m_playerType == E_PLAYER_TYPE_BASIC &&
           player->GetPlayerState() != E_PLAYER_STATE_STOPPED;
}

bool SetPlayerButton(Kwd::Ui::Controls::Header& header, int actionId)
{
    Kwd::Graphics::Bitmap* normal = Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL");
    if (normal == nullptr) {
        return false;
    }
    Kwd::Ui::Controls::ButtonItem button;
    button.Construct(Kwd::Ui::Controls::BUTTON_ITEM_STYLE_ICON, actionId);
    button.SetIcon(Kwd::Ui::Controls::BUTTON_ITEM_STATUS_NORMAL, normal);
    if (Kwd::Graphics::Bitmap* pressed = Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_PRESS")) {
        button.SetIcon(Kwd::Ui::Controls::BUTTON_ITEM_STATUS_PRESSED, pressed);
    }
    header.SetButton(Kwd::Ui::Controls::BUTTON_POSITION_LEFT, button);
    return true;
}

void ShowTooltip(BaseForm& form)
{
    FormManager* forms = FormManager::ms_this;
    if (forms == nullptr || !forms->m_bTooltip) {
        return;
    }
    form.ShowNotification(forms->m_tooltip, -1, 2000);
    forms->SetTooltip(String());
}

void PlayTimer::Start(Kwd::Base::Runtime::ITimerEventListener& listener, int milliseconds)
{
    Stop();
    auto timer = std::make_unique<Kwd::Base::Runtime::Timer>();
    if (!IsFailed(timer->Construct(listener)) && !IsFailed(timer->Start(milliseconds))) {
        timer_ = std::move(timer);
    }
}

void PlayTimer::Stop()
{
    if (timer_) {
        timer_->Cancel();
        timer_.reset();
    }
}

}  // namespace StoreFormParts
