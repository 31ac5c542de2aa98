#include "music/form/featured_form.h"

#include <memory>

#include "kwd/graphics/canvas.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/account_form_parts.h"
#include "music/form/catalogue_bars.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/request/request_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kFeaturedTag = "FeaturedForm";
constexpr RequestType kFormRequests[] = {REQUEST_IMAGE, REQUEST_CREATE_BASKET, REQUEST_BASKET_INFO};
constexpr FormType kTopAlbumsForm = 5;
constexpr FormType kTopTracksForm = 8;
constexpr FormType kNewReleasesForm = 11;
constexpr FormType kFeaturedAlbumsForm = 14;
constexpr FormType kAlbumDetailForm = 25;

bool Within(int value, int low, int high) { return value >= low && value <= high; }

// Row 0 or 1 of a two-row strip's entries (x 169 to 479); -1 elsewhere.
int TwoRowAt(const Point& point)
{
    if (!Within(point.x, 169, 479)) {
        return -1;
    }
    return Within(point.y, 1, 91) ? 0 : Within(point.y, 93, 183) ? 1 : -1;
}

bool InTitleColumn(const Point& point) { return Within(point.x, 1, 167) && Within(point.y, 1, 183); }

}  // namespace

FeaturedForm::~FeaturedForm() = default;

Kwd::result FeaturedForm::OnInitializing()
{
    const Kwd::result base = BaseTabForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    SetTabSelected(kTabIndex);
    m_listening.Start(kFormRequests);
    m_pBarBitmap = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG");
    if (m_pBarBitmap == nullptr || !InitializeHeader() || !AddSearchBar()) {
        return Kwd::E_FAILURE;
    }
    CheckBasketLoading();
    return Kwd::E_SUCCESS;
}

bool FeaturedForm::InitializeHeader()
{
    m_pHeader = GetHeader();
    Kwd::Graphics::Bitmap* basket = StoreFormParts::Picture(L"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL");
    Kwd::Graphics::Bitmap* basketPressed = StoreFormParts::Picture(L"RES_COMMON_IMAGE_GO_TO_BASKET_PRESS");
    if (m_pHeader == nullptr || basket == nullptr || basketPressed == nullptr ||
        StoreFormParts::Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") == nullptr ||
        StoreFormParts::Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_PRESS") == nullptr) {
        return false;
    }
    m_pHeader->RemoveAllButtons();
    m_pHeader->RemoveAllItems();
    m_pHeader->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
    m_pHeader->SetTitleText(StringTable::Text(L"STR_FEATURED_ABB"));
    if (StoreFormParts::PlayerButtonWanted()) {
        StoreFormParts::SetPlayerButton(*m_pHeader, ACTION_PLAYER);
    }
    Kwd::Ui::Controls::ButtonItem basketButton;
    basketButton.Construct(Kwd::Ui::Controls::BUTTON_ITEM_STYLE_ICON, ACTION_BASKET);
    basketButton.SetIcon(Kwd::Ui::Controls::BUTTON_ITEM_STATUS_NORMAL, basket);
    basketButton.SetIcon(Kwd::Ui::Controls::BUTTON_ITEM_STATUS_PRESSED, basketPressed);
    m_pHeader->SetButton(Kwd::Ui::Controls::BUTTON_POSITION_RIGHT, basketButton);
    m_pHeader->AddActionEventListener(*this);
    return true;
}

bool FeaturedForm::AddSearchBar()
{
    return CatalogueBars::AddSearchEntry(*this, *this, m_pSearchBar, m_pSearchTouchPanel);
}

Kwd::result FeaturedForm::OnTerminating()
{
    m_listening.Stop();
    return BaseTabForm::OnTerminating();
}

Kwd::result FeaturedForm::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (canvas != nullptr && m_pBarBitmap != nullptr) {
        canvas->DrawBitmap(Rectangle(0, 692, 480, 32), *m_pBarBitmap);
    }
    return Kwd::E_SUCCESS;
}

void FeaturedForm::CheckBasketLoading()
{
    DataManager* data = DataManager::ms_this;
    if (data == nullptr || RequestManager::ms_this == nullptr) {
        return;
    }
    if (!data->GetBasketID().IsEmpty() && data->IsBasketLoaded()) {
        AddSubPanel();
        return;
    }
    StoreFormParts::ShowProgress(this, this);
    if (data->GetBasketID().IsEmpty()) {
        RequestManager::ms_this->RequestCreateBasket();
    } else {
        RequestManager::ms_this->RequestBasketInfo(data->GetBasketID());
    }
}

void FeaturedForm::AddSubPanel()
{
    if (m_pScrollPanel != nullptr) {
        return;
    }
    auto scroll = std::make_unique<Kwd::Ui::Controls::ScrollPanel>();
    auto topAlbums = std::make_unique<TopAlbumsPanel>();
    auto topTracks = std::make_unique<TopTracksPanel>();
    auto featured = std::make_unique<FeaturedAlbumPanel>();
    auto newReleases = std::make_unique<NewReleasesPanel>();
    if (IsFailed(scroll->Construct(Rectangle(0, kSearchHeight, 480, 510))) ||
        IsFailed(topAlbums->Construct(Rectangle(0, 0, 480, 234))) ||
        IsFailed(topTracks->Construct(Rectangle(0, 234, 480, 184))) ||
        IsFailed(featured->Construct(Rectangle(0, 418, 480, 184))) ||
        IsFailed(newReleases->Construct(Rectangle(0, 602, 480, 184)))) {
        return;
    }
    topAlbums->AddTouchEventListener(*this);
    topTracks->AddTouchEventListener(*this);
    featured->AddTouchEventListener(*this);
    newReleases->AddTouchEventListener(*this);
    // Each strip starts (and asks for its list) when it is added; the scroll panel owns them.
    m_pTopAlbumsPanel = topAlbums.get();
    m_pNewReleasesPanel = newReleases.get();
    m_pTopTracksPanel = topTracks.get();
    m_pFeaturedAlbumPanel = featured.get();
    scroll->AddControl(*topAlbums.release());
    scroll->AddControl(*newReleases.release());
    scroll->AddControl(*topTracks.release());
    scroll->AddControl(*featured.release());
    m_pScrollPanel = scroll.release();
    if (IsFailed(AddControl(*m_pScrollPanel))) {
        delete m_pScrollPanel;
        m_pScrollPanel = nullptr;
        m_pTopAlbumsPanel = nullptr;
        m_pNewReleasesPanel = nullptr;
        m_pTopTracksPanel = nullptr;
        m_pFeaturedAlbumPanel = nullptr;
    }
}

void FeaturedForm::OnActionPerformed(const Kwd::Ui::Control& source, int actionId)
{
    if (actionId == ACTION_PLAYER) {
        Open(FORM_TYPE_PLAYER);
    } else if (actionId == ACTION_BASKET) {
        Open(FORM_TYPE_BASKET_LIST);
    } else {
        BaseTabForm::OnActionPerformed(source, actionId);
    }
}

void FeaturedForm::OnRequestCompleted(RequestType type, RequestData*)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kFeaturedTag, "Request completed -> request type: %d", type);
    if (type != REQUEST_CREATE_BASKET && type != REQUEST_BASKET_INFO) {
        return;
    }
    SimplePopup::ClosePopup();
    AddSubPanel();
    RequestRedraw();
}

void FeaturedForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kFeaturedTag, "Request error occurred -> request type: %d", type);
    if (type == REQUEST_CREATE_BASKET || type == REQUEST_BASKET_INFO) {
        SimplePopup::ClosePopup();
        if (AccountFormParts::EndAfterBasketFailure(type, error)) {
            return;
        }
    }
    BaseTabForm::OnRequestErrorOccurred(type, error, data);
}

void FeaturedForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state)
{
    StoreFormParts::FollowPlayerButton(m_pHeader, type, state, ACTION_PLAYER);
}

void FeaturedForm::Open(FormType type)
{
    if (FormManager::ms_this != nullptr) {
        FormManager::ms_this->SetCurrentForm(type, true, false);
    }
}

void FeaturedForm::OpenAlbum(const String& albumId)
{
    if (albumId.IsEmpty()) {
        return;
    }
    PlayTouchSound();
    DataManager::ms_this->SetCurrentAlbumID(albumId);
    Open(kAlbumDetailForm);
}

void FeaturedForm::OnTouchReleased(const Kwd::Ui::Control& source, const Point& point, const Kwd::Ui::TouchEventInfo&)
{
    if (DataManager::ms_this == nullptr) {
        return;
    }
    if (&source == m_pSearchTouchPanel) {
        if (CatalogueBars::OnSearchEntry(point)) {
            Open(FORM_TYPE_SEARCH);
        }
    } else if (&source == m_pTopAlbumsPanel) {
        OnTopAlbumsTapped(point);
    } else if (&source == m_pTopTracksPanel) {
        OnTopTracksTapped(point);
    } else if (&source == m_pFeaturedAlbumPanel) {
        OnTwoRowTapped(point, kFeaturedAlbumsForm, DataManager::ms_this->GetFeaturedAlbumID(0),
                       DataManager::ms_this->GetFeaturedAlbumID(1));
    } else if (&source == m_pNewReleasesPanel) {
        OnTwoRowTapped(point, kNewReleasesForm, DataManager::ms_this->GetNewReleaseID(0),
                       DataManager::ms_this->GetNewReleaseID(1));
    }
}

void FeaturedForm::OnTopAlbumsTapped(const Point& point)
{
    if (Within(point.x, 1, 479) && Within(point.y, 1, 31)) {
        PlayTouchSound();
        Open(kTopAlbumsForm);
        return;
    }
    if (!Within(point.y, 47, 227)) {
        return;
    }
    const int slot = Within(point.x, 26, 162) ? 0 : Within(point.x, 177, 313) ? 1 : Within(point.x, 323, 454) ? 2 : -1;
    if (slot >= 0) {
        OpenAlbum(DataManager::ms_this->GetTopAlbumID(slot));
    }
}

void FeaturedForm::OnTwoRowTapped(const Point& point, FormType list, const String& row0, const String& row1)
{
    if (InTitleColumn(point)) {
        PlayTouchSound();
        Open(list);
        return;
    }
    const int row = TwoRowAt(point);
    if (row >= 0) {
        OpenAlbum(row == 0 ? row0 : row1);
    }
}

void FeaturedForm::OnTopTracksTapped(const Point& point)
{
    if (InTitleColumn(point)) {
        PlayTouchSound();
        Open(kTopTracksForm);
        return;
    }
    const int row = TwoRowAt(point);
    const TopTrack* entry = row >= 0 ? DataManager::ms_this->GetTopTrack(row) : nullptr;
    const Track* track = entry != nullptr ? DataManager::ms_this->GetTrack(entry->strId) : nullptr;
    if (track != nullptr) {
        DataManager::ms_this->SetCurrentTrackID(track->strId);
        OpenAlbum(track->strReleaseId);
    }
}
