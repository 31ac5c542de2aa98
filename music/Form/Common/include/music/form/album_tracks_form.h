#pragma once

#include <memory>
#include <vector>

#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/form/base_form.h"
#include "music/form/basket_album_renderers.h"
#include "music/form/store_form_parts.h"

// What the two album screens (the store's album, form 25, and the basket's, form 60) share: a
// header row (group 0) over the current album's tracks (group 1), each track row with its
// progress bar, play symbol and basket button kept per row and reused when the list rebuilds
// it; the previews of the whole album or of one track through the player, and the rows following
// the player's clip.
class AlbumTracksForm : public BaseForm,
                        public Kwd::Ui::IActionEventListener,
                        public Kwd::Ui::Controls::IGroupedListViewItemEventListener,
                        public Kwd::Ui::Controls::IGroupedListViewItemProvider,
                        public Kwd::Base::Runtime::ITimerEventListener {
public:
    enum TrackElement {
        ELEMENT_TRACK = 400,
        ELEMENT_TRACK_PLAY = 410,
        ELEMENT_TRACK_BASKET = 420,
        ELEMENT_TRACK_TITLE = 510
    };
    static constexpr int kHeaderGroup = 0;
    static constexpr int kTrackGroup = 1;
    static constexpr int kHeaderRowHeight = 193;
    static constexpr int kTrackRowHeight = 100;
    static constexpr int kPlayTimerMs = 500;

    bool DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int) override;
    bool DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int) override;
    void OnGroupedListViewContextItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int, int, int,
                                                  Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnGroupedListViewItemSwept(Kwd::Ui::Controls::GroupedListView&, int, int,
                                    Kwd::Ui::Controls::SweepDirection) override
    {}

    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info) override;
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info* info, Kwd::result r) override;
    void OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* info, int percent, long long received,
                                         long long total) override;
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* info) override;
    void OnPlayerEndOfPlaylist(MusicPlayerType type, PlaylistType playlist) override;

    void StartPlayTimer() { m_playTimer.Start(*this, kPlayTimerMs); }
    void StopPlayTimer() { m_playTimer.Stop(); }

    Kwd::Ui::Controls::GroupedListView* GetListView() const { return m_pList; }
    const BasketAlbumDetailTrackRenderer* GetTrackRenderer(int track) const;
    const BasketAlbumDetailTrackPlayRenderer* GetTrackPlayRenderer(int track) const;
    const BasketAlbumDetailTrackBasketRenderer* GetTrackBasketRenderer(int track) const;
    const BasketAlbumPlayRenderer* GetAlbumPlayRenderer() const { return m_pAlbumPlayRenderer.get(); }
    bool IsAlbumPreview() const { return m_bAlbumPreview; }

protected:
    explicit AlbumTracksForm(const char* logTag) : m_logTag(logTag) {}

    static int TrackCount();
    // A track row with its three renderers; `title` colours its title, `forSale` enables its
    // basket button. Null without the track's record.
    Kwd::Ui::Controls::ListItemBase* CreateTrackRow(int index, int itemWidth, const Kwd::Graphics::Color& title,
                                                    bool forSale);
    // The header's play symbol, set from the player when the whole album previews.
    BasketAlbumPlayRenderer& AlbumPlayRenderer();
    // The list goes before the renderers its rows point at.
    void ReleaseRows();

    void RefreshHeader();
    void RefreshTrack(int track);
    void RefreshTracks();
    int TrackOf(const MP3Info* info) const;
    // The progress bar of a track row built already; null otherwise.
    BasketAlbumDetailTrackRenderer* ProgressOf(int row) const;
    // The play symbols' taps: play from the start, pause a playing clip, resume a paused one.
    void PreviewAlbum();
    void PreviewTrack(int track);
    // A play symbol's state 1 pauses the playing clip, 2 resumes it; false when nothing changed.
    bool PauseOrResume(int playState);
    // A preview clip of this album started or paused.
    void FollowPreviewState(const MP3Info* info, MusicPlayerState state);

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    Kwd::Ui::Controls::GroupedListView* m_pList = nullptr;
    std::vector<std::unique_ptr<BasketAlbumDetailTrackRenderer>> m_trackRenderers;
    std::vector<std::unique_ptr<BasketAlbumDetailTrackPlayRenderer>> m_trackPlayRenderers;
    std::vector<std::unique_ptr<BasketAlbumDetailTrackBasketRenderer>> m_trackBasketRenderers;
    std::unique_ptr<BasketAlbumDetailRenderer> m_pAlbumRenderer;
    std::unique_ptr<BasketAlbumPlayRenderer> m_pAlbumPlayRenderer;
    StoreFormParts::PlayTimer m_playTimer;
    bool m_bAlbumPreview = false;

private:
    const char* m_logTag;
};
