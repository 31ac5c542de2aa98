#pragma once

#include <memory>
#include <span>
#include <vector>

#include "kwd/runtime/timer.h"
#include "music/form/all_tracks_renderers.h"
#include "music/form/library_list_form.h"
#include "music/form/store_form_parts.h"

// What the library screens of playable track rows share (the user album, recently played):
// a row plays its list from its track, a store track's basket button adds it, the playing
// row follows the player's progress, missing art and prices are asked for and kept.
class TrackListForm : public LibraryListForm, public Kwd::Base::Runtime::ITimerEventListener {
public:
    enum Element { ELEMENT_TITLE = 300, ELEMENT_ARTIST = 301, ELEMENT_TRACK = 400, ELEMENT_BASKET = 401 };
    static constexpr int kPlayTimerMs = 500;

    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    // The header's player (100) and basket (101) buttons.
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    void StartPlayTimer();
    void StopPlayTimer();
    bool IsPlayTimerRunning() const { return m_playTimer.Running(); }
    const RecentlyPlayedBasketRenderer* GetBasketRenderer(int row) const;
    int GetRenderCount() const { return static_cast<int>(m_trackRenderers.size()); }

protected:
    // How a screen's rows are had: the track of a row, the art it shows, and whether it is a
    // store track (with a basket button and a price).
    struct TrackRows {
        MP3Info* (*trackAt)(int row);
        Kwd::Graphics::Bitmap* (*artOf)(const MP3Info& track);
        bool (*fromStore)(const MP3Info& track);
    };

    TrackListForm(const char* logTag, std::span<const RequestType> requests, const TrackRows& rows);

    // The header with its player and basket buttons and the title; false when it cannot be had.
    bool InitializeTrackHeader(const Kwd::Base::String& title);
    // The list, 582 pixels high.
    bool MakeTrackList();
    // Art not cached yet and prices not told yet asked for, of the store tracks.
    void RequestMissingArt();
    void RequestMissingPrices();
    // A row of the player's track follows its state: `timed` rows start and stop the play
    // timer on playing and pausing; a stop clears the row's bar.
    void FollowPlayerState(const MP3Info& info, MusicPlayerState state, bool timed);
    // What a tap on a row plays.
    virtual void PlayFrom(int row) = 0;
    virtual std::unique_ptr<AllTracksRenderer> NewTrackRenderer() const;
    void ForgetRows() override;
    AllTracksRenderer* TrackRenderer(int row) const;

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;

private:
    void AddToBasket(int row);

    TrackRows m_rows;
    std::vector<std::unique_ptr<AllTracksRenderer>> m_trackRenderers;
    std::vector<std::unique_ptr<RecentlyPlayedBasketRenderer>> m_basketRenderers;
    StoreFormParts::PlayTimer m_playTimer;
    int m_iBasketRow = -1;
};
