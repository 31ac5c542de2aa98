#include "music/form/paged_tracks_form.h"

#include "kwd/base/collection/array_list.h"
#include "kwd/io/file.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/data/db_manager.h"
#include "music/form/all_tracks_form.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using Kwd::Ui::Controls::ListItemStatus;

namespace {

const Color kPagedGrey(187, 187, 187);
const Color kPagedWhite(255, 255, 255);
constexpr ImageType kPagedArt = ImageType(10);

const PagedTracksSource kDeviceSource = {
    "MyDeviceForm",
    L"STR_MY_DEVICE",
    &MusicPlayer::GetLocalPlaylist,
    &MusicPlayer::RemoveAllLocalPlaylist,
    &MusicPlayer::AddLocalMp3Info,
    &MusicPlayer::LoadLocalMp3Info,
    &MusicPlayer::PlayLocalMusic,
    &MusicPlayer::GetLocalSortColumn,
    &MusicPlayer::GetLocalPagesLoaded,
    &MusicPlayer::GetLocalTotalPages,
};

const PagedTracksSource kDownloadSource = {
    "DownloadedForm",
    L"STR_DOWNLOADED",
    &MusicPlayer::GetDownloadPlaylist,
    &MusicPlayer::RemoveAllDownloadPlaylist,
    &MusicPlayer::AddDownloadMp3Info,
    &MusicPlayer::LoadDownloadMp3Info,
    &MusicPlayer::PlayDownloadMusic,
    &MusicPlayer::GetDownloadSortColumn,
    &MusicPlayer::GetDownloadPagesLoaded,
    &MusicPlayer::GetDownloadTotalPages,
};

// The picture embedded in a file of the phone; the loading picture when it has none.
Bitmap* PagedArt(const MP3Info& track)
{
    ResManager* resources = ResManager::ms_this;
    const String key = resources != nullptr ? resources->LoadLocalBitmap(kPagedArt, track.filePath) : String();
    Bitmap* art = !key.IsEmpty() ? resources->GetNetBitmap(key) : nullptr;
    return art != nullptr ? art : StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
}

}  // namespace

// The list-by popup's rows.

int PopUpListViewItemProvider::RowOf(const String& key)
{
    for (int row = 0; row < 3; ++row) {
        if (key == KeyOf(row)) {
            return row;
        }
    }
    return -1;
}

String PopUpListViewItemProvider::KeyOf(int row)
{
    static const wchar_t* const kKeys[] = {L"Title", L"Artist", L"Album"};
    return row >= 0 && row < 3 ? String(kKeys[row]) : String();
}

Kwd::Ui::Controls::ListItemBase* PopUpListViewItemProvider::CreateItem(int index, int itemWidth)
{
    MUSIC_LOG(LOGTYPE_INFO, m_pSource != nullptr ? m_pSource->logTag : "PagedTracksForm", "CreateItem: %d", index);
    static const wchar_t* const kTexts[] = {L"STR_TITLE", L"STR_ARTIST", L"STR_ALBUM"};
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_RADIO);
    const Color black(0, 0, 0);
    item->AddElement(Rectangle(28, 24, 356, 38), kFirstElement + index, StringTable::Text(kTexts[index % 3]), 38, black,
                     kPagedWhite, kPagedWhite, false);
    const MusicPlayer* player = MusicPlayer::ms_this;
    const int marked = player != nullptr && m_pSource != nullptr ? RowOf((player->*m_pSource->sortColumn)()) : -1;
    if (m_pListView != nullptr && marked >= 0) {
        m_pListView->SetItemChecked(marked, true);
    }
    return item.release();
}

bool PopUpListViewItemProvider::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

// The form.

PagedTracksForm::~PagedTracksForm() = default;

bool PagedTracksForm::Construct()
{
    if (!ConstructScreen()) {
        MUSIC_LOG(LOGTYPE_ERROR, m_source.logTag, "Construct() failed");
        return false;
    }
    MUSIC_LOG(LOGTYPE_INFO, m_source.logTag, ">>>>>> %s Construct!!", m_source.logTag);
    return true;
}

const Playlist* PagedTracksForm::Tracks() const
{
    return MusicPlayer::ms_this != nullptr ? (MusicPlayer::ms_this->*m_source.playlist)() : nullptr;
}

Kwd::result PagedTracksForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr) {
        return Kwd::E_FAILURE;
    }
    m_listening.Start();
    BeforeLoading();
    m_pHeader = GetHeader();
    if (!LibraryForm::InitializeHeader(m_pHeader, StringTable::Text(m_source.title), *this)) {
        return Kwd::E_FAILURE;
    }
    (player->*m_source.removeAll)();
    (player->*m_source.addPage)(1, String(), kPageSize);
    const bool empty = Tracks()->GetCount() == 0;
    m_pFooter = GetFooter();
    if (m_pFooter != nullptr) {
        m_pFooter->RemoveAllButtons();
        m_pFooter->RemoveAllItems();
        if (!empty) {
            const StoreFormParts::FooterEntry items[] = {{ACTION_LIST_BY, L"STR_LIST_BY"}};
            StoreFormParts::AddFooterItems(*m_pFooter, items);
        }
        m_pFooter->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
        m_pFooter->AddActionEventListener(*this);
        m_pFooter->SetBackButton();
        SetFormBackEventListener(this);
    }
    if (empty) {
        return Kwd::E_SUCCESS;
    }
    CreateListByMenu();
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 582), true, false))) {
        return Kwd::E_FAILURE;
    }
    // Rows are made as soon as the provider is set, and they ask for the list.
    m_pListView = list.release();
    m_pListView->SetItemProvider(*this);
    m_pListView->AddScrollEventListener(*this);
    m_pListView->AddListViewItemEventListener(*this);
    StartPlayTimer();
    if (IsFailed(AddControl(*m_pListView))) {
        delete m_pListView;
        m_pListView = nullptr;
        return Kwd::E_FAILURE;
    }
    return Kwd::E_SUCCESS;
}

Kwd::result PagedTracksForm::OnTerminating()
{
    m_listening.Stop();
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    m_renderers.clear();
    m_provider.m_pListView = nullptr;
    m_pPopup.reset();
    m_pLoadingAnimation.reset();
    StopPlayTimer();
    StopLoadingTimer();
    return BaseForm::OnTerminating();
}

void PagedTracksForm::CreateListByMenu()
{
    auto popup = std::make_unique<Kwd::Ui::Controls::Popup>();
    if (IsFailed(popup->Construct(true, Kwd::Graphics::Dimension(464, 502)))) {
        return;
    }
    popup->SetTitleText(StringTable::Text(L"STR_LIST_BY"));
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, popup->GetClientAreaBounds().width, 300), true, false))) {
        return;
    }
    list->SetBackgroundColor(Color(255, 255, 255));
    list->SetItemDividerColor(Color(210, 210, 210));
    m_provider.m_pListView = list.get();
    m_provider.m_pSource = &m_source;
    list->SetItemProvider(m_provider);
    list->AddListViewItemEventListener(*this);
    m_strSortColumn = (MusicPlayer::ms_this->*m_source.sortColumn)();
    popup->AddControl(*list.release());
    auto cancel = std::make_unique<Kwd::Ui::Controls::Button>();
    if (!IsFailed(cancel->Construct(Rectangle(44, 324, 360, 68), StringTable::Text(L"STR_CANCEL")))) {
        cancel->SetActionId(ACTION_LIST_BY_CANCEL);
        cancel->AddActionEventListener(*this);
        popup->AddControl(*cancel.release());
    }
    m_pPopup = std::move(popup);
}

Kwd::result PagedTracksForm::OnDraw()
{
    LibraryForm::DrawBackground(*this, m_pListView != nullptr);
    return Kwd::E_SUCCESS;
}

int PagedTracksForm::GetItemCount()
{
    MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "GetItemCount");
    return Tracks() != nullptr ? Tracks()->GetCount() : 0;
}

Kwd::Ui::Controls::ListItemBase* PagedTracksForm::CreateItem(int index, int itemWidth)
{
    MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "CreateItem: %d", index);
    const Playlist* tracks = Tracks();
    if (m_pListView == nullptr || tracks == nullptr) {
        return nullptr;
    }
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    const Color system = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    if (m_bLoading && index == tracks->GetCount()) {
        AddLoadingElements(*item, m_pLoadingAnimation, StringTable::Text(L"STR_LOADING_TRACKS"), ELEMENT_LOADING_TEXT,
                           ELEMENT_LOADING_ANIMATION);
        return item.release();
    }
    const MP3Info* track = tracks->GetAt(index);
    if (index < static_cast<int>(m_renderers.size())) {
        MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "GetRenderer: %d", index);
    } else if (index == static_cast<int>(m_renderers.size()) && track != nullptr) {
        MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "CreateRenderer: %d", index);
        m_renderers.push_back(std::make_unique<AllTracksRenderer>());
        const MP3Info* now = MusicPlayer::ms_this->GetNowMP3Info();
        if (now != nullptr && now->filePath == track->filePath) {
            StartPlayTimer();
        }
    }
    if (track == nullptr || index >= static_cast<int>(m_renderers.size())) {
        MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "Renderer: null");
        return nullptr;
    }
    AllTracksRenderer& renderer = *m_renderers[static_cast<std::size_t>(index)];
    renderer.SetAlbumBitmap(PagedArt(*track));
    item->AddElement(Rectangle(0, 0, 480, 100), ELEMENT_TRACK, renderer);
    const bool play = LibraryForm::RowPlays(*track);
    renderer.SetPlay(play);
    item->AddElement(Rectangle(114, play ? 3 : 8, 354, 44), ELEMENT_TITLE, track->title, 38, system, system, system,
                     !play);
    item->AddElement(Rectangle(114, play ? 47 : 52, 354, 30), ELEMENT_ARTIST, track->artistName, 30, kPagedGrey,
                     kPagedWhite, kPagedGrey, !play);
    return item.release();
}

bool PagedTracksForm::DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int)
{
    MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "DeleteItem: %d", index);
    delete item;
    return true;
}

void PagedTracksForm::RefreshRow(int row)
{
    if (m_pListView != nullptr && row >= 0 && row < m_pListView->GetItemCount()) {
        m_pListView->RefreshList(row, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

// The list-by popup.

void PagedTracksForm::OnListByRow(int index, ListItemStatus status)
{
    Kwd::Ui::Controls::ListView* list = m_provider.m_pListView;
    if (status == Kwd::Ui::Controls::LIST_ITEM_STATUS_UNCHECKED) {
        list->SetItemChecked(index, true);
        UpdateByListByMenuPopUp(false);
        return;
    }
    if (status != Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED &&
        status != Kwd::Ui::Controls::LIST_ITEM_STATUS_CHECKED) {
        return;
    }
    const String key = PopUpListViewItemProvider::KeyOf(index);
    if (key.IsEmpty() || key == m_strSortColumn) {
        return;
    }
    for (int row = 0; row < 3; ++row) {
        list->SetItemChecked(row, row == index);
    }
    m_strSortColumn = key;
    UpdateByListByMenuPopUp((MusicPlayer::ms_this->*m_source.reload)(key, kPageSize));
}

void PagedTracksForm::ResetTrackRenderer()
{
    for (std::size_t row = 0; row < m_renderers.size(); ++row) {
        AllTracksRenderer& renderer = *m_renderers[row];
        if (renderer.GetBuffering() != 0 || renderer.GetPosition() != 0 || renderer.GetDuration() != 0) {
            renderer.SetBuffering(0);
            renderer.SetPosition(0);
            renderer.SetDuration(0);
            RefreshRow(static_cast<int>(row));
        }
    }
}

void PagedTracksForm::UpdateByListByMenuPopUp(bool reloaded)
{
    if (m_pListView != nullptr && reloaded) {
        if (MusicPlayer::ms_this->m_playerType == E_PLAYER_TYPE_BASIC) {
            StopPlayTimer();
            ResetTrackRenderer();
        }
        m_renderers.clear();
        m_pListView->UpdateList();
        m_pListView->ScrollToItem(0);
    }
    if (m_pPopup) {
        m_pPopup->SetShowState(false);
    }
    Invalidate(true);
}

void PagedTracksForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int,
                                                 ListItemStatus status)
{
    MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "OnListViewItemStateChanged");
    if (&listView == m_provider.m_pListView) {
        OnListByRow(index, status);
        return;
    }
    if (status != Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED || index < 0 || index >= listView.GetItemCount() ||
        (m_bLoading && index >= Tracks()->GetCount())) {
        return;
    }
    MusicPlayer::ms_this->Stop();
    (MusicPlayer::ms_this->*m_source.play)(index);
    FormManager::ms_this->SetCurrentForm(FORM_TYPE_PLAYER, true, false);
}

void PagedTracksForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    FormManager* forms = FormManager::ms_this;
    switch (actionId) {
        case ACTION_PLAYER: forms->SetCurrentForm(FORM_TYPE_PLAYER, true, false); break;
        case ACTION_BASKET: forms->SetCurrentForm(FORM_TYPE_BASKET_LIST, true, false); break;
        case ACTION_LIST_BY:
            if (m_pPopup) {
                m_pPopup->SetShowState(true);
            }
            break;
        case ACTION_LIST_BY_CANCEL:
            if (m_pPopup) {
                m_pPopup->SetShowState(false);
            }
            Invalidate(true);
            break;
        default: break;
    }
}

// Paging.

void PagedTracksForm::ShowFooterListBy(bool enabled)
{
    if (m_pFooter != nullptr) {
        m_pFooter->SetItemEnabled(0, enabled);
        m_pFooter->Invalidate(false);
    }
}

void PagedTracksForm::OnScrollEndReached(Kwd::Ui::Control&, Kwd::Ui::ScrollEndEvent type)
{
    const MusicPlayer& player = *MusicPlayer::ms_this;
    const int loaded = (player.*m_source.pagesLoaded)();
    const int total = (player.*m_source.totalPages)();
    MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "End Page: %d", loaded);
    MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "Total Page: %d", total);
    if (type != Kwd::Ui::SCROLL_END_EVENT_END_BOTTOM || loaded >= total || m_bLoading || m_pListView == nullptr ||
        Tracks()->GetCount() != m_pListView->GetItemCount()) {
        return;
    }
    MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "Data update by scroll bottom");
    ShowFooterListBy(false);
    m_bLoading = true;
    m_pListView->RefreshList(m_pListView->GetItemCount(), Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_ADD);
    StartLoadingTimer();
}

void PagedTracksForm::UpdateWithNextPage()
{
    m_bLoading = false;
    StopLoadingTimer();
    const bool added = (MusicPlayer::ms_this->*m_source.addPage)(-1, String(), kPageSize);
    if (m_pListView != nullptr) {
        if (added) {
            m_pListView->UpdateList();
            Invalidate(true);
            Show();
        } else if (m_pListView->GetItemCount() > Tracks()->GetCount()) {
            // No page came: the loading row goes.
            m_pListView->RefreshList(m_pListView->GetItemCount() - 1, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_REMOVE);
        }
    }
    m_iLoadingFrameCount = 0;
    ShowFooterListBy(true);
}

void PagedTracksForm::StartLoadingTimer() { m_loadingTimer.Start(*this, kLoadingMs); }

void PagedTracksForm::StopLoadingTimer() { m_loadingTimer.Stop(); }

void PagedTracksForm::StartPlayTimer() { m_playTimer.Start(*this, kPlayTimerMs); }

void PagedTracksForm::StopPlayTimer() { m_playTimer.Stop(); }

void PagedTracksForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "timer started");
    if (m_bLoading && m_loadingTimer.Is(timer)) {
        ++m_iLoadingFrameCount;
        RefreshRow(Tracks()->GetCount());
        if (m_iLoadingFrameCount < kLoadingTicks) {
            timer.Start(kLoadingMs);
        } else {
            LoadNextPage();
        }
        return;
    }
    const MP3Info* now = LibraryForm::TrackToFollow();
    if (m_pListView == nullptr || now == nullptr) {
        return;
    }
    const Playlist* tracks = Tracks();
    for (std::size_t row = 0; row < m_renderers.size(); ++row) {
        const MP3Info* track = tracks->GetAt(static_cast<int>(row));
        if (track == nullptr || track->filePath != now->filePath) {
            continue;
        }
        MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "Playing Index : %d", static_cast<int>(row));
        if (LibraryForm::FollowPlayer(*m_renderers[row])) {
            RefreshRow(static_cast<int>(row));
            timer.Start(kPlayTimerMs);
        }
        return;
    }
}

void PagedTracksForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info* info, MusicPlayerState state)
{
    MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "OnPlayerStateChanged");
    StoreFormParts::FollowPlayerButton(m_pHeader, E_PLAYER_TYPE_BASIC, state, ACTION_PLAYER);
    const Playlist* tracks = Tracks();
    for (std::size_t row = 0; info != nullptr && tracks != nullptr && row < m_renderers.size(); ++row) {
        const MP3Info* track = tracks->GetAt(static_cast<int>(row));
        if (track == nullptr || track->filePath != info->filePath) {
            continue;
        }
        if (state == E_PLAYER_STATE_PLAYING) {
            StartPlayTimer();
        } else if (state == E_PLAYER_STATE_PAUSED) {
            StopPlayTimer();
        } else if (state == E_PLAYER_STATE_STOPPED) {
            LibraryForm::ClearBar(*m_renderers[row]);
            RefreshRow(static_cast<int>(row));
        }
    }
}

void PagedTracksForm::OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info)
{
    if (type != E_PLAYER_TYPE_BASIC || info == nullptr) {
        return;
    }
    MUSIC_LOG(LOGTYPE_DEBUG, m_source.logTag, "player stopped");
    const Playlist* tracks = Tracks();
    for (std::size_t row = 0; row < m_renderers.size(); ++row) {
        const MP3Info* track = tracks->GetAt(static_cast<int>(row));
        if (track != nullptr && track->filePath == info->filePath) {
            LibraryForm::FillBar(*m_renderers[row]);
            RefreshRow(static_cast<int>(row));
            return;
        }
    }
}

MyDeviceForm::MyDeviceForm() : PagedTracksForm(kDeviceSource) {}

DownloadedForm::DownloadedForm() : PagedTracksForm(kDownloadSource) {}

void DownloadedForm::UpdateDownloadedTracksInLocal()
{
    DBManager* db = DBManager::ms_this;
    Kwd::Base::Collection::ArrayList ids, paths;
    if (db == nullptr || !db->DisplayTotalDataBaseList(1, &ids, &paths)) {
        ids.RemoveAll(true);
        paths.RemoveAll(true);
        return;
    }
    for (int i = 0; i < ids.GetCount() && i < paths.GetCount(); ++i) {
        const auto* id = dynamic_cast<const String*>(ids.GetAt(i));
        const auto* path = dynamic_cast<const String*>(paths.GetAt(i));
        if (id != nullptr && path != nullptr && !Kwd::Io::File::IsFileExist(*path)) {
            db->DeleteFileItemFromDB(*id);
        }
    }
    ids.RemoveAll(true);
    paths.RemoveAll(true);
}
