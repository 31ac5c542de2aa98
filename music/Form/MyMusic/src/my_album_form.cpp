#include "music/form/my_album_form.h"

#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/data/data_manager.h"
#include "music/form/all_tracks_form.h"
#include "music/form/form_manager.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kMyAlbumLogTag = "MyAlbumForm";
constexpr RequestType kMyAlbumRequests[] = {REQUEST_ADD_TO_BASKET, REQUEST_IMAGE, REQUEST_TRACK_PRICE};
constexpr ImageType kMyAlbumArt = ImageType(10);
const Color kMyAlbumGrey(187, 187, 187);
const Color kMyAlbumWhite(255, 255, 255);
const Kwd::Graphics::Point kMenuAnchor(290, 725);

using LibraryForm::SelectedAlbum;

MP3Info* AlbumTrack(int row) { return LibraryForm::SelectedAlbumTrack(row); }

Bitmap* AlbumArt(const MP3Info& track)
{
    Bitmap* art = LibraryForm::CachedArt(track);
    return art != nullptr ? art : StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
}

}  // namespace

MyAlbumForm::~MyAlbumForm()
{
    if (m_bRegistered) {
        StoreFormParts::StopListening(*this, *this, kMyAlbumRequests);
    }
}

bool MyAlbumForm::Construct()
{
    if (!ConstructScreen()) {
        MUSIC_LOG(LOGTYPE_ERROR, kMyAlbumLogTag, "Construct() failed");
        return false;
    }
    MUSIC_LOG(LOGTYPE_INFO, kMyAlbumLogTag, ">>>>>> MyAlbumForm Construct!!");
    return true;
}

bool MyAlbumForm::MakeListView()
{
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 582), true, false))) {
        return false;
    }
    // Rows are made as soon as the provider is set, and they ask for the list.
    m_pListView = list.release();
    m_pListView->SetItemProvider(*this);
    m_pListView->AddListViewItemEventListener(*this);
    StartPlayTimer();
    if (IsFailed(AddControl(*m_pListView))) {
        delete m_pListView;
        m_pListView = nullptr;
        return false;
    }
    return true;
}

void MyAlbumForm::InitializeFooter(bool empty)
{
    m_pFooter = GetFooter();
    if (m_pFooter == nullptr) {
        return;
    }
    m_pFooter->RemoveAllButtons();
    m_pFooter->RemoveAllItems();
    m_pFooter->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
    const StoreFormParts::FooterEntry filled[] = {{ACTION_TO_BASKET, L"STR_ADD_TO_BASKET_ABB"},
                                                  {ACTION_ADD_TRACKS, L"STR_MUSIC_ALBUM_ADD_TRACKS"},
                                                  {ACTION_MORE, L"STR_MORE"}};
    const StoreFormParts::FooterEntry bare[] = {{ACTION_ADD_TRACKS, L"STR_MUSIC_ALBUM_ADD_TRACKS"},
                                                {ACTION_EDIT, L"STR_MUSIC_EDIT_ALBUM"}};
    if (empty) {
        StoreFormParts::AddFooterItems(*m_pFooter, bare);
    } else {
        StoreFormParts::AddFooterItems(*m_pFooter, filled);
    }
    m_pFooter->AddActionEventListener(*this);
    m_pFooter->SetBackButton();
    SetFormBackEventListener(this);
}

Kwd::result MyAlbumForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    StoreFormParts::Listen(*this, *this, kMyAlbumRequests);
    m_bRegistered = true;
    m_pHeader = GetHeader();
    const Playlist* album = SelectedAlbum();
    if (!LibraryForm::InitializeHeader(m_pHeader, album != nullptr ? album->name : String(), *this)) {
        return Kwd::E_FAILURE;
    }
    const bool empty = album == nullptr || album->GetCount() == 0;
    InitializeFooter(empty);
    if (!empty) {
        m_pContextMenu = std::make_unique<Kwd::Ui::Controls::ContextMenu>();
        m_pContextMenu->Construct(kMenuAnchor, Kwd::Ui::Controls::CONTEXT_MENU_STYLE_LIST);
        m_pContextMenu->AddItem(StringTable::Text(L"STR_MUSIC_EDIT_ALBUM"), ACTION_MENU_EDIT);
        m_pContextMenu->AddItem(StringTable::Text(L"STR_PAYMENT_BTN_REMOVEMODE"), ACTION_MENU_DELETE);
        m_pContextMenu->AddActionEventListener(*this);
        if (!MakeListView()) {
            return Kwd::E_FAILURE;
        }
        RequestMyAlbumTrackImage();
        RequestMyAlbumTrackPrice();
    }
    StoreFormParts::ShowTooltip(*this);
    return Kwd::E_SUCCESS;
}

Kwd::result MyAlbumForm::OnTerminating()
{
    if (m_bRegistered) {
        StoreFormParts::StopListening(*this, *this, kMyAlbumRequests);
    }
    m_bRegistered = false;
    // The rows point at the renderers: the list goes first.
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    m_pContextMenu.reset();
    m_trackRenderers.clear();
    m_basketRenderers.clear();
    StopPlayTimer();
    return BaseForm::OnTerminating();
}

Kwd::result MyAlbumForm::OnDraw()
{
    LibraryForm::DrawBackground(*this, m_pListView != nullptr);
    const Playlist* album = SelectedAlbum();
    if (m_pListView == nullptr || album == nullptr) {
        return Kwd::E_SUCCESS;
    }
    float total = 0;
    String currency;
    for (int row = 0; row < album->GetCount(); ++row) {
        const MP3Info& track = *album->GetAt(row);
        total += track.price * 100.0f;
        currency = track.currency.IsEmpty() ? currency : track.currency;
    }
    LibraryForm::DrawTotal(*this, total, currency);
    return Kwd::E_SUCCESS;
}

void MyAlbumForm::RequestMyAlbumTrackImage()
{
    for (int row = 0; RequestManager::ms_this != nullptr && row < GetItemCount(); ++row) {
        const MP3Info* track = AlbumTrack(row);
        if (track != nullptr && LibraryForm::CachedArt(*track) == nullptr) {
            RequestManager::ms_this->RequestImage(kMyAlbumArt, track->trackId, track->imageUrl1, false, row, -1, -1);
        }
    }
}

void MyAlbumForm::RequestMyAlbumTrackPrice()
{
    for (int row = 0; RequestManager::ms_this != nullptr && row < GetItemCount(); ++row) {
        const MP3Info* track = AlbumTrack(row);
        if (track != nullptr && track->formattedPrice.IsEmpty()) {
            RequestManager::ms_this->RequestTrackPrice(track->albumId, track->trackId, row, 1, -1, -1);
        }
    }
}

int MyAlbumForm::GetItemCount() { return SelectedAlbum() != nullptr ? SelectedAlbum()->GetCount() : 0; }

const MyAlbumBasketRenderer* MyAlbumForm::GetBasketRenderer(int row) const
{
    return row >= 0 && row < static_cast<int>(m_basketRenderers.size())
               ? m_basketRenderers[static_cast<std::size_t>(row)].get()
               : nullptr;
}

const MyAlbumTracksRenderer* MyAlbumForm::GetTrackRenderer(int row) const
{
    return row >= 0 && row < static_cast<int>(m_trackRenderers.size())
               ? m_trackRenderers[static_cast<std::size_t>(row)].get()
               : nullptr;
}

Kwd::Ui::Controls::ListItemBase* MyAlbumForm::CreateItem(int index, int itemWidth)
{
    const MP3Info* track = m_pListView != nullptr ? AlbumTrack(index) : nullptr;
    if (track == nullptr) {
        return nullptr;
    }
    while (static_cast<int>(m_trackRenderers.size()) <= index) {
        m_trackRenderers.push_back(std::make_unique<MyAlbumTracksRenderer>());
        m_basketRenderers.push_back(std::make_unique<MyAlbumBasketRenderer>());
        const MP3Info* now = MusicPlayer::ms_this->GetNowMP3Info();
        const MP3Info* made = AlbumTrack(static_cast<int>(m_trackRenderers.size()) - 1);
        if (now != nullptr && made != nullptr && LibraryForm::SameTrack(*now, *made)) {
            StartPlayTimer();
        }
    }
    MyAlbumTracksRenderer& renderer = *m_trackRenderers[static_cast<std::size_t>(index)];
    MyAlbumBasketRenderer& basket = *m_basketRenderers[static_cast<std::size_t>(index)];
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    renderer.SetAlbumBitmap(AlbumArt(*track));
    basket.SetPrice(track->formattedPrice);
    const DataManager* data = DataManager::ms_this;
    basket.SetEnable(data == nullptr ||
                     (!data->IsAlbumInBasket(track->albumId) && !data->IsTrackInBasket(track->trackId)));
    item->AddElement(Rectangle(0, 0, 480, 100), ELEMENT_TRACK, renderer);
    item->AddElement(Rectangle(itemWidth - 82, 0, 82, 100), ELEMENT_BASKET, basket);
    item->SetElementSelectionEnabled(ELEMENT_BASKET, true);
    const bool play = LibraryForm::RowPlays(*track);
    renderer.SetPlay(play);
    const Color system = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(114, play ? 3 : 8, 284, 44), ELEMENT_TITLE, track->title, 38, system, system, system,
                     !play);
    item->AddElement(Rectangle(114, play ? 47 : 52, 284, 30), ELEMENT_ARTIST, track->artistName, 30, kMyAlbumGrey,
                     kMyAlbumWhite, kMyAlbumGrey, !play);
    return item.release();
}

bool MyAlbumForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void MyAlbumForm::RefreshRow(int row)
{
    if (m_pListView != nullptr && row >= 0 && row < m_pListView->GetItemCount()) {
        m_pListView->RefreshList(row, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void MyAlbumForm::AddToBasket(int row)
{
    if (LibraryBasket::TellWhenFull(1)) {
        return;
    }
    const MP3Info* track = AlbumTrack(row);
    const MyAlbumBasketRenderer* basket = GetBasketRenderer(row);
    if (track != nullptr && basket != nullptr && basket->GetEnable() && LibraryBasket::Send(*this, *track)) {
        m_iBasketRow = row;
    }
}

void MyAlbumForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                             Kwd::Ui::Controls::ListItemStatus status)
{
    if (status != Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED || index < 0 || index >= listView.GetItemCount()) {
        return;
    }
    if (elementId == ELEMENT_BASKET) {
        AddToBasket(index);
        return;
    }
    MusicPlayer& player = *MusicPlayer::ms_this;
    player.m_myAlbumIndex = player.m_selectedMyAlbumIndex;
    player.PlayMyAlbum(player.m_selectedMyAlbumIndex, index);
    FormManager::ms_this->SetCurrentForm(FORM_TYPE_PLAYER, true, false);
}

void MyAlbumForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    FormManager* forms = FormManager::ms_this;
    switch (actionId) {
        case ACTION_PLAYER: forms->SetCurrentForm(FORM_TYPE_PLAYER, true, false); break;
        case ACTION_BASKET: forms->SetCurrentForm(FORM_TYPE_BASKET_LIST, true, false); break;
        case ACTION_TO_BASKET: forms->SetCurrentForm(FORM_TYPE_MY_ALBUM_TO_BASKET, true, false); break;
        case ACTION_ADD_TRACKS: forms->SetCurrentForm(FORM_TYPE_ADD_TRACK_GENRES, true, false); break;
        case ACTION_EDIT:
        case ACTION_MENU_EDIT: forms->SetCurrentForm(FORM_TYPE_EDIT_MY_ALBUM, true, false); break;
        case ACTION_MENU_DELETE: forms->SetCurrentForm(FORM_TYPE_DELETE_MY_ALBUM_TRACKS, true, false); break;
        case ACTION_MORE:
            if (m_pContextMenu) {
                m_pContextMenu->SetAnchorPosition(kMenuAnchor);
                m_pContextMenu->SetShowState(true);
                m_pContextMenu->Show();
            }
            break;
        default: break;
    }
}

void MyAlbumForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kMyAlbumLogTag, "Request completed -> request type: %d", static_cast<int>(type));
    if (data == nullptr) {
        return;
    }
    if (type == REQUEST_ADD_TO_BASKET) {
        StoreFormParts::CloseProgress(LibraryBasket::kLoadingPopup);
        if (m_pListView != nullptr && GetBasketRenderer(m_iBasketRow) != nullptr) {
            m_basketRenderers[static_cast<std::size_t>(m_iBasketRow)]->SetEnable(false);
            RefreshRow(m_iBasketRow);
            ShowNotification(StringTable::Text(L"STR_ADDED_TO_BASKET"), -1, 2000);
        }
    } else if (type == REQUEST_IMAGE && data->eImageType == kMyAlbumArt && data->iIndex != -1) {
        const MP3Info* track = AlbumTrack(data->iIndex);
        Bitmap* art = track != nullptr ? LibraryForm::CachedArt(*track) : nullptr;
        if (art != nullptr && data->iIndex < static_cast<int>(m_trackRenderers.size())) {
            m_trackRenderers[static_cast<std::size_t>(data->iIndex)]->SetAlbumBitmap(art);
            RefreshRow(data->iIndex);
        }
    } else if (type == REQUEST_TRACK_PRICE) {
        MP3Info* track = AlbumTrack(data->iIndex);
        if (track != nullptr && GetBasketRenderer(data->iIndex) != nullptr) {
            LibraryBasket::StorePrice(*track, *data);
            m_basketRenderers[static_cast<std::size_t>(data->iIndex)]->SetPrice(data->strParam4);
            RefreshRow(data->iIndex);
        }
        Invalidate(true);
    }
}

void MyAlbumForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    LibraryBasket::OnError(*this, type, error);
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// The play progress.

void MyAlbumForm::StartPlayTimer() { m_playTimer.Start(*this, kPlayTimerMs); }

void MyAlbumForm::StopPlayTimer() { m_playTimer.Stop(); }

void MyAlbumForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    MUSIC_LOG(LOGTYPE_DEBUG, kMyAlbumLogTag, "timer started");
    const MP3Info* now = LibraryForm::TrackToFollow();
    if (m_pListView == nullptr || now == nullptr) {
        return;
    }
    const int row = LibraryForm::RowOfTrack(static_cast<int>(m_trackRenderers.size()), &AlbumTrack, *now);
    if (row >= 0 && LibraryForm::FollowPlayer(*m_trackRenderers[static_cast<std::size_t>(row)])) {
        RefreshRow(row);
        timer.Start(kPlayTimerMs);
    }
}

void MyAlbumForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info* info, MusicPlayerState state)
{
    MUSIC_LOG(LOGTYPE_DEBUG, kMyAlbumLogTag, "OnPlayerStateChanged");
    StoreFormParts::FollowPlayerButton(m_pHeader, E_PLAYER_TYPE_BASIC, state, ACTION_PLAYER);
    if (info == nullptr) {
        return;
    }
    for (std::size_t row = 0; row < m_trackRenderers.size(); ++row) {
        const MP3Info* track = AlbumTrack(static_cast<int>(row));
        if (track == nullptr || !LibraryForm::SameTrack(*track, *info)) {
            continue;
        }
        if (state == E_PLAYER_STATE_PLAYING) {
            StartPlayTimer();
        } else if (state == E_PLAYER_STATE_PAUSED) {
            StopPlayTimer();
        } else if (state == E_PLAYER_STATE_STOPPED) {
            LibraryForm::ClearBar(*m_trackRenderers[row]);
            RefreshRow(static_cast<int>(row));
        }
    }
}

void MyAlbumForm::OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info)
{
    if (type != E_PLAYER_TYPE_BASIC || info == nullptr) {
        return;
    }
    MUSIC_LOG(LOGTYPE_DEBUG, kMyAlbumLogTag, "player stopped");
    const int row = LibraryForm::RowOfTrack(static_cast<int>(m_trackRenderers.size()), &AlbumTrack, *info);
    if (row >= 0) {
        LibraryForm::FillBar(*m_trackRenderers[static_cast<std::size_t>(row)]);
        RefreshRow(row);
    }
}
