#include "music/form/my_music_form.h"

#include <memory>

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/data/db_manager.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/form/store_text.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kMyMusicLogTag = "MyMusicForm";
const Color kMyMusicGrey(187, 187, 187, 255);
const Color kMyMusicWhite(255, 255, 255, 255);

// What a row's library is to the player and the forms.
struct MyMusicLibrary {
    MyMusicType type;
    PlaylistType playlist;
    int iconElement;
    FormType form;
};

constexpr MyMusicLibrary kMyMusicLibraries[] = {
    {MY_MUSIC_TYPE_RECENT, E_PLAYLIST_TYPE_RECENT, MyMusicForm::ELEMENT_RECENT_ICON, FORM_TYPE_RECENTLY_PLAYED_TRACKS},
    {MY_MUSIC_TYPE_ALL_TRACKS, E_PLAYLIST_TYPE_ALL_TRACKS, MyMusicForm::ELEMENT_ALL_TRACKS_ICON, FORM_TYPE_ALL_TRACKS},
    {MY_MUSIC_TYPE_MY_ALBUM, E_PLAYLIST_TYPE_MY_ALBUM, MyMusicForm::ELEMENT_MY_ALBUM_ICON, FORM_TYPE_MY_ALBUM},
    {MY_MUSIC_TYPE_DEVICE, E_PLAYLIST_TYPE_DEVICE, MyMusicForm::ELEMENT_DEVICE_ICON, FORM_TYPE_MY_DEVICE},
    {MY_MUSIC_TYPE_DOWNLOAD, E_PLAYLIST_TYPE_DOWNLOAD, MyMusicForm::ELEMENT_DOWNLOAD_ICON, FORM_TYPE_DOWNLOADED},
};

const MyMusicLibrary& LibraryOf(MyMusicType type) { return kMyMusicLibraries[type - 1]; }

// The player screen's pictures, as it asks for them.
constexpr const wchar_t* kPlayerPictures[] = {
    L"RES_PLAYER_PLAY_PANEL_BG",
    L"RES_PLAYER_PLAY_PANEL_BAR_BG_LEFT",
    L"RES_PLAYER_PLAY_PANEL_BAR_BG_HORZ",
    L"RES_PLAYER_PLAY_PANEL_BAR_BG_RIGHT",
    L"RES_PLAYER_PLAY_PANEL_BAR_LEFT",
    L"RES_PLAYER_PLAY_PANEL_BAR_HORZ",
    L"RES_PLAYER_PLAY_PANEL_BAR_RIGHT",
    L"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_LEFT",
    L"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_HORZ",
    L"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_RIGHT",
    L"RES_PLAYER_SLIDE_PROGRESS_BUTTON",
    L"RES_COMMON_IMAGE_NO_IMAGE",
    L"RES_PLAYER_IMAGE_PLAY_CONTROL_BG",
    L"RES_PLAYER_IMAGE_LABEL_BG_2",
    L"RES_PLAYER_IMAGE_MUSIC_PLAY_CONTROLLER_BG",
    L"RES_PLAYER_IMAGE_PLAY_BUTTON_NORMAL",
    L"RES_PLAYER_IMAGE_PLAY_BUTTON_PRESS",
    L"RES_PLAYER_IMAGE_PAUSE_BUTTON_NORMAL",
    L"RES_PLAYER_IMAGE_PAUSE_BUTTON_PRESS",
    L"RES_PLAYER_IMAGE_SHUFFLE_ON_BUTTON_NORMAL",
    L"RES_PLAYER_IMAGE_SHUFFLE_OFF_BUTTON_NORMAL",
    L"RES_PLAYER_IMAGE_SHUFFLE_BUTTON_PRESS",
    L"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_NORMAL",
    L"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_PRESS",
    L"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_NORMAL",
    L"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_PRESS",
    L"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_NORMAL",
    L"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_PRESS",
    L"RES_PLAYER_VOLUME_BUTTON_NORMAL",
    L"RES_PLAYER_VOLUME_BUTTON_PRESS",
    L"RES_PLAYER_IMAGE_INFO_BUTTON_NORMAL",
    L"RES_PLAYER_IMAGE_INFO_BUTTON_PRESS",
    L"RES_PLAYER_IMAGE_INFO_BUTTON_DIM",
    L"RES_PLAYER_IMAGE_NEXT_BUTTON_NORMAL",
    L"RES_PLAYER_IMAGE_NEXT_BUTTON_PRESS",
    L"RES_PLAYER_IMAGE_PREV_BUTTON_NORMAL",
    L"RES_PLAYER_IMAGE_PREV_BUTTON_PRESS",
    L"RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_NORMAL",
    L"RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_PRESS",
    L"RES_PLAYER_SLIDE_PROGRESS_BUTTON",
    L"RES_PLAYER_VOLUME_SLIDER_BG",
    L"RES_PLAYER_VOLUME_SLIDER_BAR_BG_TOP",
    L"RES_PLAYER_VOLUME_SLIDER_BAR_BG_VERT",
    L"RES_PLAYER_VOLUME_SLIDER_BAR_BG_BOTTOM",
    L"RES_PLAYER_VOLUME_SLIDER_BAR_TOP",
    L"RES_PLAYER_VOLUME_SLIDER_BAR_VERT",
    L"RES_PLAYER_VOLUME_SLIDER_BAR_BOTTOM",
    L"RES_PLAYER_VOLUME_NUM_BG",
    L"RES_PLAYER_VOLUME_DOWN",
    L"RES_PLAYER_VOLUME_UP",
    L"RES_PLAYER_VOLUME_NOSOUND",
};

int MyMusicCount(PlaylistType type, int album)
{
    return MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetMaxIndexNum(type, album) : 0;
}

// The text of an id with its number in place of its conversion; never a formatting call.
String MyMusicCountText(const wchar_t* id, int count)
{
    return StoreText::Fill(StringTable::Text(id), {StoreText::Number(count)}, MyMusicForm::kDescriptionLimit);
}

}  // namespace

const wchar_t* MyMusicPlayRenderer::IconOf(MyMusicType type)
{
    switch (type) {
        case MY_MUSIC_TYPE_RECENT: return L"RES_COMMON_IMAGE_MY_MUSIC_RECENT_TRACKS";
        case MY_MUSIC_TYPE_ALL_TRACKS: return L"RES_COMMON_IMAGE_MY_MUSIC_ALL_TRACKS";
        case MY_MUSIC_TYPE_MY_ALBUM: return L"RES_COMMON_IMAGE_MY_MUSIC_ALBUM_TRACKS";
        default: return L"RES_COMMON_IMAGE_MY_MUSIC_MY_DEVICE_TRACKS";
    }
}

bool MyMusicPlayRenderer::OnDraw(Kwd::Graphics::Canvas& canvas, const Rectangle& rect,
                                 Kwd::Ui::Controls::ListItemDrawingStatus status)
{
    if (Bitmap* icon = StoreFormParts::Picture(IconOf(m_musicType))) {
        canvas.DrawBitmap(rect, *icon);
    }
    if (m_playState != 1 || status == Kwd::Ui::Controls::LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED) {
        return true;
    }
    const bool pressed = status == Kwd::Ui::Controls::LIST_ITEM_DRAWING_STATUS_PRESSED;
    if (Bitmap* play = StoreFormParts::Picture(pressed ? L"RES_COMMON_IMAGE_PLAY_BUTTON_PRESS"
                                                       : L"RES_COMMON_IMAGE_PLAY_BUTTON_NORMAL")) {
        canvas.DrawBitmap(Rectangle(rect.x + 24, rect.y + 22, 56, 56), *play);
    }
    return true;
}

MyMusicForm::~MyMusicForm() = default;

std::span<const wchar_t* const> MyMusicForm::PlayerPictures() { return kPlayerPictures; }

bool MyMusicForm::LoadPlayerBitmap()
{
    bool all = true;
    for (const wchar_t* id : kPlayerPictures) {
        all = StoreFormParts::Picture(id) != nullptr && all;
    }
    return all;
}

Kwd::result MyMusicForm::OnInitializing()
{
    const Kwd::result base = BaseTabForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    SetTabSelected(kTabIndex);
    m_listening.Start();
    m_pHeader = GetHeader();
    Bitmap* basket = StoreFormParts::Picture(L"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL");
    if (m_pHeader == nullptr || StoreFormParts::Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") == nullptr ||
        basket == nullptr) {
        return Kwd::E_FAILURE;
    }
    if (StoreFormParts::PlayerButtonWanted()) {
        StoreFormParts::SetPlayerButton(*m_pHeader, ACTION_PLAYER);
    }
    Kwd::Ui::Controls::ButtonItem basketButton;
    basketButton.Construct(Kwd::Ui::Controls::BUTTON_ITEM_STYLE_ICON, ACTION_BASKET);
    basketButton.SetIcon(Kwd::Ui::Controls::BUTTON_ITEM_STATUS_NORMAL, basket);
    m_pHeader->SetButton(Kwd::Ui::Controls::BUTTON_POSITION_RIGHT, basketButton);
    m_pHeader->SetStyle(Kwd::Ui::Controls::HeaderStyle(0));
    m_pHeader->SetTitleText(StringTable::Text(L"STR_PLAYLISTS_ABB"));
    m_pHeader->AddActionEventListener(*this);
    CreateButtons();
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 100, 480, 482), true, false))) {
        return Kwd::E_FAILURE;
    }
    list->SetItemProvider(*this);
    list->AddListViewItemEventListener(*this);
    m_pListView = list.release();
    if (IsFailed(AddControl(*m_pListView))) {
        delete m_pListView;
        m_pListView = nullptr;
        return Kwd::E_FAILURE;
    }
    if (!LoadPlayerBitmap()) {
        MUSIC_LOG(LOGTYPE_ERROR, kMyMusicLogTag, ">>>>>> LoadPlayerBitmap() failed");
        return Kwd::E_FAILURE;
    }
    return Kwd::E_SUCCESS;
}

void MyMusicForm::CreateButtons()
{
    struct Made {
        Rectangle rect;
        String text;
        int action;
    };
    std::vector<Made> buttons;
    if (MusicPlayer::ms_this == nullptr || MusicPlayer::ms_this->GetMyAlbumCount() == 0) {
        String create(L"+ ");
        create.Append(StringTable::Text(L"STR_CREATE_PLAYLIST"));
        buttons.push_back({Rectangle(58, 12, 364, 80), create, ACTION_CREATE});
    } else {
        buttons.push_back({Rectangle(2, 12, 237, 80), StringTable::Text(L"STR_MUSIC_CREATE_ALBUM"), ACTION_CREATE});
        buttons.push_back(
            {Rectangle(241, 12, 237, 80), StringTable::Text(L"STR_SELECTION_DELETE_TITLE"), ACTION_DELETE});
    }
    for (const Made& made : buttons) {
        auto button = std::make_unique<Kwd::Ui::Controls::Button>();
        if (IsFailed(button->Construct(made.rect, made.text))) {
            continue;
        }
        button->SetActionId(made.action);
        button->AddActionEventListener(*this);
        if (!IsFailed(AddControl(*button))) {
            button.release();
        }
    }
}

Kwd::result MyMusicForm::OnTerminating()
{
    m_listening.Stop();
    return BaseTabForm::OnTerminating();
}

Kwd::result MyMusicForm::OnDraw()
{
    // At 582 in the client area, below the list.
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    const Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG");
    if (canvas && bar != nullptr) {
        canvas->DrawBitmap(Rectangle(0, GetClientAreaBounds().y + 582, 480, 32), *bar);
    }
    return Kwd::E_SUCCESS;
}

int MyMusicForm::GetItemCount()
{
    return (MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetMyAlbumCount() : 0) + 4;
}

MyMusicType MyMusicForm::TypeOfRow(int row, int albums, int& album)
{
    album = -1;
    if (row == 0) {
        return MY_MUSIC_TYPE_RECENT;
    }
    if (row == 1) {
        return MY_MUSIC_TYPE_ALL_TRACKS;
    }
    if (row <= albums + 1) {
        album = albums - row + 1;
        return MY_MUSIC_TYPE_MY_ALBUM;
    }
    return row == albums + 2 ? MY_MUSIC_TYPE_DOWNLOAD : MY_MUSIC_TYPE_DEVICE;
}

String MyMusicForm::Description(MyMusicType type, int album, MyMusicPlayState& playState) const
{
    const MyMusicLibrary& library = LibraryOf(type);
    playState = 0;
    switch (type) {
        case MY_MUSIC_TYPE_RECENT: {
            const int count = MyMusicCount(library.playlist, -1);
            playState = count > 0 ? 1 : 0;
            return MyMusicCountText(L"STR_RECENT_PLAYED_TRACKS_DESCRIPTION", count);
        }
        case MY_MUSIC_TYPE_ALL_TRACKS:
            playState = MyMusicCount(library.playlist, -1) > 0 ? 1 : 0;
            return StringTable::Text(L"STR_ALL_TRACKS_DESCRIPTION");
        case MY_MUSIC_TYPE_MY_ALBUM: {
            const Playlist* list = MusicPlayer::ms_this->GetMyAlbum(album);
            playState = list->GetCount() > 0 ? 1 : 0;
            return MyMusicCountText(L"STR_RECENT_PLAYED_TRACKS_DESCRIPTION", list->GetCount());
        }
        case MY_MUSIC_TYPE_DOWNLOAD: {
            playState = MyMusicCount(library.playlist, -1) > 0 ? 1 : 0;
            int count = 0, pages = 0;
            if (DBManager::ms_this == nullptr || !DBManager::ms_this->GetFileTotalCount(count, pages)) {
                return String();
            }
            return MyMusicCountText(L"STR_RECENT_PLAYED_TRACKS_DESCRIPTION", count);
        }
        default:
            playState = MyMusicCount(library.playlist, -1) > 0 ? 1 : 0;
            return StringTable::Text(L"STR_MUSIC_IN_MY_DEVICE_DESCRIPTION");
    }
}

Kwd::Ui::Controls::ListItemBase* MyMusicForm::CreateItem(int index, int itemWidth)
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr) {
        return nullptr;
    }
    int album = -1;
    const MyMusicType type = TypeOfRow(index, player->GetMyAlbumCount(), album);
    if (type == MY_MUSIC_TYPE_MY_ALBUM && player->GetMyAlbum(album) == nullptr) {
        return nullptr;
    }
    String title;
    switch (type) {
        case MY_MUSIC_TYPE_RECENT: title = StringTable::Text(L"STR_RECENT_PLAYED_TRACKS"); break;
        case MY_MUSIC_TYPE_ALL_TRACKS: title = StringTable::Text(L"STR_ALL_TRACKS"); break;
        case MY_MUSIC_TYPE_MY_ALBUM: title = player->GetMyAlbum(album)->name; break;
        case MY_MUSIC_TYPE_DOWNLOAD: title = StringTable::Text(L"STR_DOWNLOADED"); break;
        default: title = StringTable::Text(L"STR_MY_DEVICE"); break;
    }
    MyMusicPlayState playState = 0;
    const String description = Description(type, album, playState);
    // The row owns nothing it is given: its renderer is a member of the item.
    struct Row : Kwd::Ui::Controls::CustomItem {
        MyMusicPlayRenderer renderer;
    };
    auto item = std::make_unique<Row>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kRowHeight), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    item->renderer.SetMusicType(type);
    item->renderer.SetPlayState(playState);
    const int iconElement = LibraryOf(type).iconElement;
    item->AddElement(Rectangle(8, 2, 96, 96), iconElement, item->renderer);
    item->SetElementSelectionEnabled(iconElement, true);
    const Color system = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(114, 8, 354, 44), ELEMENT_TITLE, title, 38, system, system, system, true);
    item->AddElement(Rectangle(114, 52, 354, 30), ELEMENT_DESCRIPTION, description, 30, kMyMusicGrey, kMyMusicWhite,
                     kMyMusicGrey, true);
    return item.release();
}

bool MyMusicForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

bool MyMusicForm::Play(MyMusicType type, int album)
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr || MyMusicCount(LibraryOf(type).playlist, album) <= 0) {
        return false;
    }
    switch (type) {
        case MY_MUSIC_TYPE_RECENT: player->PlayRecentTracks(0); break;
        case MY_MUSIC_TYPE_ALL_TRACKS: player->PlayAllTracks(0, 0); break;
        case MY_MUSIC_TYPE_MY_ALBUM:
            player->m_myAlbumIndex = album;
            player->PlayMyAlbum(album, 0);
            break;
        case MY_MUSIC_TYPE_DOWNLOAD:
            player->RemoveAllDownloadPlaylist();
            player->AddDownloadMp3Info(1, String(), 20);
            player->Stop();
            player->PlayDownloadMusic(0);
            break;
        default:
            player->RemoveAllLocalPlaylist();
            player->AddLocalMp3Info(1, String(), 20);
            player->Stop();
            player->PlayLocalMusic(0);
            break;
    }
    return true;
}

void MyMusicForm::Open(MyMusicType type, int album)
{
    if (type == MY_MUSIC_TYPE_MY_ALBUM && MusicPlayer::ms_this != nullptr) {
        MusicPlayer::ms_this->m_selectedMyAlbumIndex = album;
    }
    FormManager::ms_this->SetCurrentForm(LibraryOf(type).form, true, false);
}

void MyMusicForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int elementId,
                                             Kwd::Ui::Controls::ListItemStatus status)
{
    if (status != Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED || MusicPlayer::ms_this == nullptr ||
        FormManager::ms_this == nullptr || index < 0 || index >= GetItemCount()) {
        return;
    }
    int album = -1;
    const MyMusicType type = TypeOfRow(index, MusicPlayer::ms_this->GetMyAlbumCount(), album);
    if (elementId != LibraryOf(type).iconElement) {
        Open(type, album);
    } else if (Play(type, album)) {
        FormManager::ms_this->SetCurrentForm(FORM_TYPE_PLAYER, true, false);
    }
}

void MyMusicForm::OnActionPerformed(const Kwd::Ui::Control& source, int actionId)
{
    FormManager* forms = FormManager::ms_this;
    switch (actionId) {
        case ACTION_PLAYER: forms->SetCurrentForm(FORM_TYPE_PLAYER, true, false); break;
        case ACTION_BASKET: forms->SetCurrentForm(FORM_TYPE_BASKET_LIST, true, false); break;
        case ACTION_CREATE: forms->SetCurrentForm(FORM_TYPE_CREATE_MY_ALBUM, true, false); break;
        case ACTION_DELETE: forms->SetCurrentForm(FORM_TYPE_DELETE_MY_ALBUM, true, false); break;
        default: BaseTabForm::OnActionPerformed(source, actionId); break;
    }
}

void MyMusicForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info*, MusicPlayerState state)
{
    // Whatever player tells it: the button follows the one player.
    StoreFormParts::FollowPlayerButton(m_pHeader, E_PLAYER_TYPE_BASIC, state, ACTION_PLAYER);
}
