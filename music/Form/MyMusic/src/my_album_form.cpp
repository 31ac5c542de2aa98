#include "music/form/my_album_form.h"

#include "music/form/all_tracks_form.h"
#include "music/form/form_manager.h"
#include "music/string/string_table.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;

namespace {

constexpr RequestType kMyAlbumRequests[] = {REQUEST_ADD_TO_BASKET, REQUEST_IMAGE, REQUEST_TRACK_PRICE};
const Kwd::Graphics::Point kMenuAnchor(290, 725);

using LibraryForm::SelectedAlbum;

MP3Info* AlbumTrack(int row) { return LibraryForm::SelectedAlbumTrack(row); }

Bitmap* AlbumArt(const MP3Info& track)
{
    Bitmap* art = LibraryForm::CachedArt(track);
    return art != nullptr ? art : StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
}

// Every track of a user album came from the store.
bool AlbumTrackFromStore(const MP3Info&) { return true; }

}  // namespace

MyAlbumForm::MyAlbumForm()
    : TrackListForm("MyAlbumForm", kMyAlbumRequests, {&AlbumTrack, &AlbumArt, &AlbumTrackFromStore})
{}

std::unique_ptr<AllTracksRenderer> MyAlbumForm::NewTrackRenderer() const
{
    return std::make_unique<MyAlbumTracksRenderer>();
}

const MyAlbumTracksRenderer* MyAlbumForm::GetTrackRenderer(int row) const
{
    return static_cast<const MyAlbumTracksRenderer*>(TrackRenderer(row));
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
    const Kwd::result base = InitializeListening();
    if (IsFailed(base)) {
        return base;
    }
    const Playlist* album = SelectedAlbum();
    if (!InitializeTrackHeader(album != nullptr ? album->name : String())) {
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
        StartPlayTimer();
        if (!MakeTrackList()) {
            return Kwd::E_FAILURE;
        }
        RequestMyAlbumTrackImage();
        RequestMyAlbumTrackPrice();
    }
    StoreFormParts::ShowTooltip(*this);
    return Kwd::E_SUCCESS;
}

void MyAlbumForm::ForgetRows()
{
    m_pContextMenu.reset();
    TrackListForm::ForgetRows();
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

int MyAlbumForm::GetItemCount() { return SelectedAlbum() != nullptr ? SelectedAlbum()->GetCount() : 0; }

void MyAlbumForm::PlayFrom(int row)
{
    MusicPlayer& player = *MusicPlayer::ms_this;
    player.m_myAlbumIndex = player.m_selectedMyAlbumIndex;
    player.PlayMyAlbum(player.m_selectedMyAlbumIndex, row);
}

void MyAlbumForm::OnActionPerformed(const Kwd::Ui::Control& source, int actionId)
{
    FormManager* forms = FormManager::ms_this;
    switch (actionId) {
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
        default: TrackListForm::OnActionPerformed(source, actionId); break;
    }
}

void MyAlbumForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info* info, MusicPlayerState state)
{
    StoreFormParts::FollowPlayerButton(m_pHeader, E_PLAYER_TYPE_BASIC, state, ACTION_PLAYER);
    if (info != nullptr) {
        FollowPlayerState(*info, state, true);
    }
}
