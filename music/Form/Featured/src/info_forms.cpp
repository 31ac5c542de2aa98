#include "music/form/info_forms.h"

#include <cstdio>
#include <memory>

#include "kwd/content/content.h"
#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/panel.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/data/data_manager.h"
#include "music/form/catalogue_bars.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/form/store_text.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

constexpr FormType kBasketAlbumScreen = 60;
constexpr ImageType kInfoCoverType = ImageType(10);
const Color kInfoWhite(255, 255, 255, 255);
const Color kInfoGrey(187, 187, 187, 255);
const Color kInfoArtistBlue(23, 214, 255, 255);

// Both forms log every reply and tell the network only when the connection failed.
void LogReply(const char* tag, const char* what, RequestType type)
{
    MUSIC_LOG(LOGTYPE_DETAIL, tag, "%s -> request type: %d", what, static_cast<int>(type));
}

}  // namespace

// The album's text.

HistoryFormData* AlbumInfoForm::CreateFormData() const
{
    auto* record = new HistoryFormData();
    record->albumId = m_albumId;
    return record;
}

Kwd::result AlbumInfoForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    const FormManager* forms = FormManager::ms_this;
    if (forms->m_bHistoryBack && forms->m_pHistoryBackData) {
        DataManager::ms_this->SetCurrentAlbumID(forms->m_pHistoryBackData->albumId);
    }
    const bool fromBasket = forms->m_previousFormType == kBasketAlbumScreen;
    if (!InitializeHeader(fromBasket)) {
        return Kwd::E_FAILURE;
    }
    m_pFooter = GetFooter();
    if (m_pFooter == nullptr) {
        return Kwd::E_FAILURE;
    }
    InitializeFooter(fromBasket);
    m_albumId = DataManager::ms_this->GetCurrentAlbumID();
    if (const FeaturedAlbum* featured = DataManager::ms_this->GetFeaturedAlbum(m_albumId)) {
        auto text = std::make_unique<Kwd::Ui::Controls::TextBox>();
        if (IsFailed(text->Construct(Rectangle(0, 0, 480, 582), Kwd::Ui::Controls::TEXT_BOX_BORDER_NONE))) {
            return Kwd::E_FAILURE;
        }
        text->SetTextColor(Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT);
        text->SetBackgroundColor(Color(0, 0, 0, 255));
        text->SetAutoLinkMask(0);
        text->SetTextSize(38);
        text->SetText(featured->description);
        if (IsFailed(AddControl(*text))) {
            return Kwd::E_FAILURE;
        }
        m_pTextBox = text.release();
    }
    StoreFormParts::ShowTooltip(*this);
    return Kwd::E_SUCCESS;
}

bool AlbumInfoForm::InitializeHeader(bool fromBasket)
{
    m_pHeader = GetHeader();
    if (m_pHeader == nullptr || StoreFormParts::Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") == nullptr) {
        return false;
    }
    const String title = StringTable::Text(L"STR_ALBUM_DETAILS");
    if (!fromBasket) {
        return CatalogueBars::InitializeHeader(m_pHeader, title, ACTION_PLAYER, ACTION_BASKET, *this);
    }
    // From the basket's own album screen: no way back into the basket from here.
    if (StoreFormParts::PlayerButtonWanted()) {
        StoreFormParts::SetPlayerButton(*m_pHeader, ACTION_PLAYER);
    }
    m_pHeader->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
    m_pHeader->SetTitleText(title);
    m_pHeader->AddActionEventListener(*this);
    return true;
}

void AlbumInfoForm::InitializeFooter(bool fromBasket)
{
    if (!fromBasket) {
        const StoreFormParts::FooterEntry items[] = {{ACTION_SEARCH, L"STR_SEARCH"},
                                                     {ACTION_ADD_TO_MY_ALBUM, L"STR_ADD_TO_PLAYLIST_ABB"},
                                                     {ACTION_ADD_TO_BASKET, L"STR_ADD_TO_BASKET_ABB"}};
        CatalogueBars::InitializeFooter(m_pFooter, items, *this, *this);
        CatalogueBars::EnablePicks(m_pFooter, true);
        return;
    }
    m_pFooter->RemoveAllItems();
    m_pFooter->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
    m_pFooter->SetBackButton();
    SetFormBackEventListener(this);
}

Kwd::result AlbumInfoForm::OnDraw() { return StoreFormParts::DrawPartnerBar(*this); }

void AlbumInfoForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    FormType type = FORM_TYPE_NONE;
    switch (actionId) {
        case ACTION_PLAYER: type = FORM_TYPE_PLAYER; break;
        case ACTION_BASKET: type = FORM_TYPE_BASKET_LIST; break;
        case ACTION_ADD_TO_MY_ALBUM: type = 26; break;
        case ACTION_ADD_TO_BASKET: type = 27; break;
        case ACTION_SEARCH: type = FORM_TYPE_SEARCH; break;
        default: return;
    }
    FormManager::ms_this->SetCurrentForm(type, true, false);
}

void AlbumInfoForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state)
{
    StoreFormParts::FollowPlayerButton(m_pHeader, type, state, ACTION_PLAYER);
}

void AlbumInfoForm::OnRequestCompleted(RequestType type, RequestData*)
{
    LogReply("AlbumInfoForm", "Request completed", type);
}

void AlbumInfoForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    LogReply("AlbumInfoForm", "Request error occurred", type);
    if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// The playing track's facts.

TrackInfoForm::~TrackInfoForm() = default;

bool TrackInfoForm::Construct()
{
    return !IsFailed(Form::Construct(Kwd::Ui::Controls::FORM_STYLE_INDICATOR | Kwd::Ui::Controls::FORM_STYLE_FOOTER));
}

Kwd::result TrackInfoForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    const RequestType types[] = {REQUEST_IMAGE};
    m_listening.Start(types);
    m_pTitleBackground = StoreFormParts::Picture(L"RES_COMMON_IMAGE_TITLE_BG");
    if (!CreateHeaderAndFooter()) {
        MUSIC_LOG(LOGTYPE_ERROR, "TrackInfoForm", "CreateHeaderAndFooter() failed");
        return Kwd::E_FAILURE;
    }
    if (!CreateListView()) {
        MUSIC_LOG(LOGTYPE_ERROR, "TrackInfoForm", "CreateListView() failed");
        return Kwd::E_FAILURE;
    }
    return Kwd::E_SUCCESS;
}

Kwd::result TrackInfoForm::OnTerminating()
{
    m_listening.Stop();
    return BaseForm::OnTerminating();
}

Bitmap* TrackInfoForm::LocalCover(const MP3Info& track) const
{
    ResManager* pictures = ResManager::ms_this;
    if (pictures == nullptr) {
        return nullptr;
    }
    Bitmap* cover = track.imageKeys[0].IsEmpty() ? nullptr : pictures->GetNetBitmap(track.imageKeys[0]);
    if (cover == nullptr) {
        const String key = pictures->LoadLocalBitmap(kInfoCoverType, track.filePath);
        cover = key.IsEmpty() ? nullptr : pictures->GetNetBitmap(key);
    }
    return cover != nullptr ? cover : StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
}

bool TrackInfoForm::CreateHeaderAndFooter()
{
    const MP3Info* track = MusicPlayer::ms_this->GetNowMP3Info();
    if (track == nullptr) {
        return false;
    }
    auto panel = std::make_unique<Kwd::Ui::Controls::Panel>();
    if (IsFailed(panel->Construct(Rectangle(0, 0, 480, 72)))) {
        return false;
    }
    m_pCover = MusicPlayer::ms_this->GetNowMp3Bitmap(kInfoCoverType);
    if (m_pCover == nullptr && track->kind == 1) {
        RequestManager::ms_this->RequestImage(kInfoCoverType, track->trackId, track->imageUrl3, false, -1, -1, -1);
    } else if (m_pCover == nullptr && track->kind == 2) {
        m_pCover = LocalCover(*track);
    }
    const struct {
        Rectangle at;
        const String& text;
        int size;
        Color colour;
    } labels[] = {{Rectangle(75, 5, 400, 34), track->title, 34, kInfoWhite},
                  {Rectangle(75, 38, 400, 34), track->artistName, 28, kInfoArtistBlue}};
    for (const auto& line : labels) {
        auto label = std::make_unique<Kwd::Ui::Controls::Label>();
        label->Construct(line.at, line.text);
        label->SetTextHorizontalAlignment(Kwd::Ui::Controls::ALIGNMENT_LEFT);
        label->SetTextConfig(line.size, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        label->SetTextColor(line.colour);
        panel->AddControl(*label.release());
    }
    if (IsFailed(AddControl(*panel))) {
        return false;
    }
    panel.release();
    Kwd::Ui::Controls::Footer* footer = GetFooter();
    if (footer == nullptr) {
        return false;
    }
    footer->RemoveAllButtons();
    footer->RemoveAllItems();
    footer->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
    footer->SetBackButton();
    SetFormBackEventListener(this);
    footer->AddActionEventListener(*this);
    return true;
}

bool TrackInfoForm::CreateListView()
{
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 75, 480, 600), true, false))) {
        return false;
    }
    list->SetItemProvider(*this);
    list->AddListViewItemEventListener(*this);
    if (IsFailed(AddControl(*list))) {
        return false;
    }
    m_pList = list.release();
    return true;
}

Kwd::result TrackInfoForm::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (canvas == nullptr) {
        return Kwd::E_SUCCESS;
    }
    if (m_pTitleBackground != nullptr) {
        canvas->DrawBitmap(Rectangle(0, 38, 480, 72), *m_pTitleBackground);
    }
    if (m_pCover != nullptr) {
        canvas->DrawBitmap(Rectangle(12, 43, 62, 62), *m_pCover);
    }
    return Kwd::E_SUCCESS;
}

void TrackInfoForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    LogReply("TrackInfoForm", "Request completed", type);
    if (type != REQUEST_IMAGE || data == nullptr || data->eImageType != kInfoCoverType) {
        return;
    }
    if (Bitmap* cover = MusicPlayer::ms_this->GetMp3Bitmap(kInfoCoverType, data->strParam1)) {
        m_pCover = cover;
        Invalidate(true);
    }
}

void TrackInfoForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    LogReply("TrackInfoForm", "Request error occurred", type);
    if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

String TrackInfoForm::GetStringBySeconds(int seconds)
{
    char text[21];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return String(text);
}

bool TrackInfoForm::GetRow(int index, String& caption, String& value) const
{
    const MP3Info* track = MusicPlayer::ms_this->GetNowMP3Info();
    if (track == nullptr) {
        return false;
    }
    std::unique_ptr<Kwd::Content::AudioMetadata> meta(Kwd::Content::ContentManagerUtil::GetAudioMetaN(track->filePath));
    if (meta == nullptr) {
        return false;
    }
    const String unknown = StringTable::Text(L"STR_UNKNOWN");
    const auto numberOrUnknown = [&unknown](int number) { return number == 0 ? unknown : StoreText::Number(number); };
    const wchar_t* captionId = L"STR_RECORDING_DATE";
    switch (index) {
        case 0:
            captionId = L"STR_TITLE";
            value = track->title;
            break;
        case 1:
            captionId = L"STR_ARTIST";
            value = track->artistName;
            break;
        case 2:
            captionId = L"STR_ALBUM";
            value = track->albumTitle;
            break;
        case 3:
            captionId = L"STR_DURATION";
            value = GetStringBySeconds(static_cast<int>(track->durationMs / 1000));
            break;
        case 4:
            captionId = L"STR_GENRE";
            value = meta->GetGenre().IsEmpty() ? unknown : meta->GetGenre();
            break;
        case 5:
            captionId = L"STR_TRACK";
            value = numberOrUnknown(meta->GetTrackInfo());
            break;
        case 6:
            captionId = L"STR_BIT_RATE";
            value = StoreText::Number(meta->GetBitrate() / 1000);
            value.Append(L"k");
            break;
        default: value = numberOrUnknown(meta->GetYearInfo()); break;
    }
    caption = StringTable::Text(captionId);
    return true;
}

Kwd::Ui::Controls::ListItemBase* TrackInfoForm::CreateItem(int index, int itemWidth)
{
    String caption, value;
    if (!GetRow(index, caption, value)) {
        return nullptr;
    }
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    const Color clear(0, 0, 0, 0);
    item->AddElement(Rectangle(12, 5, 450, 45), ELEMENT_CAPTION, caption, 34, kInfoWhite, kInfoWhite, clear, true);
    item->AddElement(Rectangle(12, 50, 450, 45), ELEMENT_VALUE, value, 28, kInfoGrey, kInfoWhite, clear, true);
    return item.release();
}

bool TrackInfoForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}
