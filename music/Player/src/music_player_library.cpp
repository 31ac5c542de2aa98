// The device library and the downloaded tracks: page caches of records built from the files,
// the total counts from their sources, and any other position built on demand.
#include <memory>

#include "kwd/base/collection/array_list.h"
#include "kwd/content/content.h"
#include "music/data/db_manager.h"
#include "music/player/music_player.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;

namespace {

constexpr const char* kLibraryTag = "MusicPlayer";

String UnknownText()
{
    return StringTable::ms_this != nullptr ? StringTable::ms_this->GetString(String(L"STR_UNKNOWN")) : String();
}

String FileNameOf(const String& path)
{
    int slash = -1;
    if (IsFailed(path.LastIndexOf(L'/', path.GetLength() - 1, slash)) || slash < 0) {
        return path;
    }
    String name;
    path.SubString(slash + 1, name);
    return name;
}

bool IsPlaying(MusicPlayerState state) { return state == E_PLAYER_STATE_PLAYING || state == E_PLAYER_STATE_PAUSED; }

}  // namespace

MP3Info* MusicPlayer::CreateLocalMp3InfoFromPath(const String& path)
{
    auto track = std::make_unique<MP3Info>();
    track->kind = 2;
    track->filePath = path;
    std::unique_ptr<Kwd::Content::AudioMetadata> tags(Kwd::Content::ContentManagerUtil::GetAudioMetaN(path));
    if (tags) {
        track->title = tags->GetTitle();
        track->artistName = tags->GetArtist();
        track->albumTitle = tags->GetAlbumName();
        track->durationMs = tags->GetDuration();
        if (ResManager::ms_this != nullptr) {
            for (int type = 10; type <= 12; ++type) {
                track->imageKeys[static_cast<std::size_t>(type - 10)] =
                    ResManager::ms_this->LoadLocalBitmap(type, path);
            }
        }
    }
    if (track->title.IsEmpty()) {
        track->title = FileNameOf(path);
    }
    if (track->artistName.IsEmpty()) {
        track->artistName = UnknownText();
    }
    if (track->albumTitle.IsEmpty()) {
        track->albumTitle = UnknownText();
    }
    return track.release();
}

bool MusicPlayer::SearchDevice(int page, int pageSize, const String& sortColumn, int& totalPages, int& totalCount,
                               std::vector<String>& paths) const
{
    Kwd::Content::ContentSearch search;
    if (IsFailed(search.Construct(Kwd::Content::CONTENT_TYPE_AUDIO))) {
        return false;
    }
    std::unique_ptr<Kwd::Base::Collection::IList> results(
        search.SearchN(page, pageSize, totalPages, totalCount, String(), sortColumn, Kwd::Content::SORT_ORDER_NONE));
    if (!results) {
        MUSIC_LOG(LOGTYPE_ERROR, kLibraryTag, "Failed to get total device mp3 count (%s)",
                  GetErrorMessage(Kwd::GetLastResult()));
        return false;
    }
    paths.clear();
    for (int i = 0; i < results->GetCount(); ++i) {
        const auto* found = dynamic_cast<const Kwd::Content::ContentSearchResult*>(results->GetAt(i));
        if (found != nullptr && found->GetContentInfo() != nullptr) {
            paths.push_back(found->GetContentInfo()->GetContentPath());
        }
    }
    results->RemoveAll(true);
    return true;
}

bool MusicPlayer::ReadDownloaded(int page, int pageSize, const String& sortColumn, int& totalPages, int& totalCount,
                                 std::vector<String>& paths) const
{
    if (DBManager::ms_this == nullptr || !DBManager::ms_this->GetFileTotalCount(totalCount, totalPages)) {
        return false;
    }
    Kwd::Base::Collection::ArrayList files;
    if (!DBManager::ms_this->DisplayDataBaseList(1, sortColumn, page, pageSize, nullptr, nullptr, nullptr, nullptr,
                                                 &files, nullptr, nullptr, nullptr)) {
        files.RemoveAll(true);
        return false;
    }
    paths.clear();
    for (int i = 0; i < files.GetCount(); ++i) {
        if (const auto* path = dynamic_cast<const String*>(files.GetAt(i))) {
            paths.push_back(*path);
        }
    }
    files.RemoveAll(true);
    return true;
}

MP3Info MusicPlayer::CreateLocalMp3InfoFromIndex(int position) const
{
    const bool device = m_playlistType == E_PLAYLIST_TYPE_DEVICE;
    if ((!device && m_playlistType != E_PLAYLIST_TYPE_DOWNLOAD) || position < 0) {
        return MP3Info();
    }
    const LocalPages& pages = device ? device_ : downloaded_;
    String path;
    if (position < pages.cache.GetCount()) {
        path = pages.cache.GetAt(position)->filePath;
    } else {
        // Past the loaded pages: the source's page holding it, not kept.
        int totalPages = 0, totalCount = 0;
        std::vector<String> paths;
        const int size = pages.pageSize > 0 ? pages.pageSize : 20;
        const bool read =
            device ? SearchDevice(position / size + 1, size, pages.sortColumn, totalPages, totalCount, paths)
                   : ReadDownloaded(position / size + 1, size, pages.sortColumn, totalPages, totalCount, paths);
        if (!read || position % size >= static_cast<int>(paths.size())) {
            return MP3Info();
        }
        path = paths[static_cast<std::size_t>(position % size)];
    }
    std::unique_ptr<MP3Info> made(CreateLocalMp3InfoFromPath(path));
    return made ? *made : MP3Info();
}

bool MusicPlayer::FillPage(LocalPages& pages, PlaylistType type, int page, int pageSize, bool reload)
{
    const bool device = type == E_PLAYLIST_TYPE_DEVICE;
    int totalPages = 0, totalCount = 0;
    std::vector<String> paths;
    if (!(device ? SearchDevice(page, pageSize, pages.sortColumn, totalPages, totalCount, paths)
                 : ReadDownloaded(page, pageSize, pages.sortColumn, totalPages, totalCount, paths))) {
        MUSIC_LOG(LOGTYPE_ERROR, kLibraryTag, device ? "AddLocalMp3Info failed." : "AddDownloadMp3Info failed.");
        return false;
    }
    // The playing track keeps playing at its place in the new order.
    const bool find = reload && m_playlistType == type && IsPlaying(m_playerState);
    bool found = !find;
    if (find && device) {
        // The whole library, so that the current track is found past the first page too.
        std::vector<String> all;
        int allPages = 0;
        if (totalCount > 0 && SearchDevice(1, totalCount, pages.sortColumn, allPages, totalCount, all)) {
            for (std::size_t i = 0; i < all.size() && !found; ++i) {
                if (all[i] == m_nowLocalTrack.filePath) {
                    m_nowIndex = static_cast<int>(i);
                    found = true;
                }
            }
        }
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::unique_ptr<MP3Info> track(CreateLocalMp3InfoFromPath(paths[i]));
        if (!track) {
            MUSIC_LOG(LOGTYPE_ERROR, kLibraryTag, "Failed to create mp3 info (%ls)", paths[i].GetPointer());
            return false;
        }
        if (find && !found && paths[i] == m_nowLocalTrack.filePath) {
            m_nowIndex = pages.cache.GetCount();
            found = true;
        }
        pages.cache.tracks.push_back(std::move(track));
    }
    pages.pagesLoaded = page;
    pages.totalPages = totalPages;
    pages.totalCount = totalCount;
    pages.pageSize = pageSize;
    if (reload) {
        GenerateMp3Indexes();
    }
    if (!found) {
        MUSIC_LOG(LOGTYPE_ERROR, kLibraryTag, "Failed to find current playing local mp3.");
    }
    return found;
}

bool MusicPlayer::LoadLocalMp3Info(const String& sortColumn, int pageSize)
{
    MUSIC_LOG(LOGTYPE_INFO, kLibraryTag, ">>>>>> LoadLocalMp3Info() entered");
    if (IsPlaying(m_playerState) && NowTrack() == nullptr) {
        return false;
    }
    if (!sortColumn.IsEmpty()) {
        device_.sortColumn = sortColumn;
    }
    RemoveAllLocalPlaylist();
    return FillPage(device_, E_PLAYLIST_TYPE_DEVICE, 1, pageSize, true);
}

bool MusicPlayer::LoadDownloadMp3Info(const String& sortColumn, int pageSize)
{
    MUSIC_LOG(LOGTYPE_INFO, kLibraryTag, ">>>>>> LoadDownloadMp3Info() entered");
    if (IsPlaying(m_playerState) && NowTrack() == nullptr) {
        return false;
    }
    if (!sortColumn.IsEmpty()) {
        downloaded_.sortColumn = sortColumn;
    }
    RemoveAllDownloadPlaylist();
    return FillPage(downloaded_, E_PLAYLIST_TYPE_DOWNLOAD, 1, pageSize, true);
}

bool MusicPlayer::AddLocalMp3Info(int page, const String& sortColumn, int pageSize)
{
    MUSIC_LOG(LOGTYPE_INFO, kLibraryTag, ">>>>>> AddDeviceMp3Info() entered");
    if (!sortColumn.IsEmpty()) {
        device_.sortColumn = sortColumn;
    }
    return FillPage(device_, E_PLAYLIST_TYPE_DEVICE, page == 1 ? 1 : device_.pagesLoaded + 1, pageSize, false);
}

bool MusicPlayer::AddDownloadMp3Info(int page, const String& sortColumn, int pageSize)
{
    MUSIC_LOG(LOGTYPE_INFO, kLibraryTag, ">>>>>> AddDownloadMp3Info() entered");
    if (!sortColumn.IsEmpty()) {
        downloaded_.sortColumn = sortColumn;
    }
    return FillPage(downloaded_, E_PLAYLIST_TYPE_DOWNLOAD, page == 1 ? 1 : downloaded_.pagesLoaded + 1, pageSize,
                    false);
}

void MusicPlayer::RemoveAllLocalPlaylist()
{
    device_.cache.tracks.clear();
    device_.pagesLoaded = 1;
}

void MusicPlayer::RemoveAllDownloadPlaylist()
{
    downloaded_.cache.tracks.clear();
    downloaded_.pagesLoaded = 1;
}
