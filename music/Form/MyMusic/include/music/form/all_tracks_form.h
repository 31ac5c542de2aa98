#pragma once

#include <memory>
#include <vector>

#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/list_view.h"
#include "music/form/all_tracks_renderers.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"
#include "music/form/store_form_parts.h"

// Every track of the user's albums in letter groups (form 37): a row plays the all-tracks
// library from its track, its basket button adds the one track to the basket; the playing row
// shows its progress, the bottom bar the summed price.
class AllTracksForm : public BaseForm,
                      public Kwd::Ui::IActionEventListener,
                      public Kwd::Ui::Controls::IGroupedListViewItemProvider,
                      public Kwd::Ui::Controls::IGroupedListViewItemEventListener,
                      public Kwd::Ui::Controls::IFastScrollListener,
                      public Kwd::Base::Runtime::ITimerEventListener {
public:
    enum Action { ACTION_PLAYER = 100, ACTION_BASKET = 101, ACTION_TO_BASKET = 200 };
    enum Element { ELEMENT_TITLE = 300, ELEMENT_ARTIST = 301, ELEMENT_TRACK = 400, ELEMENT_BASKET = 401 };
    static constexpr int kPlayTimerMs = 500;
    static constexpr int kBasketLimit = 400;

    AllTracksForm() = default;
    ~AllTracksForm() override;

    bool Construct() override;
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    int GetGroupCount() override;
    int GetItemCount(int groupIndex) override;
    Kwd::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int groupIndex, int itemIndex, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    bool DeleteGroupItem(int groupIndex, Kwd::Ui::Controls::GroupItem* item, int itemWidth) override;
    void OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& listView, int groupIndex, int itemIndex,
                                           int elementId, Kwd::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewContextItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int, int, int,
                                                  Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnGroupedListViewItemSwept(Kwd::Ui::Controls::GroupedListView&, int, int,
                                    Kwd::Ui::Controls::SweepDirection) override
    {}
    void OnFastScrollIndexSelected(Kwd::Ui::Control& source, Kwd::Base::String& index) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    void StartPlayTimer();
    void StopPlayTimer();
    void RequestAllTracksImage();
    void RequestAllTracksPrice();

    Kwd::Ui::Controls::GroupedListView* GetListView() const { return m_pListView; }
    bool IsPlayTimerRunning() const { return m_playTimer.Running(); }
    const AllTracksBasketRenderer* GetBasketRenderer(int group, int item) const;
    const AllTracksRenderer* GetTrackRenderer(int group, int item) const;
    // The bottom line: the summed price after the currency, or before a lone euro sign.
    static Kwd::Base::String TotalText(float total, const Kwd::Base::String& currency);

private:
    // The renderers' place for the row; -1 when it has none yet.
    int RendererOf(int group, int item) const;
    void RefreshRow(int group, int item);
    void AddToBasket(int group, int item);

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    Kwd::Ui::Controls::GroupedListView* m_pListView = nullptr;
    std::vector<std::unique_ptr<AllTracksRenderer>> m_trackRenderers;
    std::vector<std::unique_ptr<AllTracksBasketRenderer>> m_basketRenderers;
    StoreFormParts::PlayTimer m_playTimer;
    int m_iBasketGroup = -1;
    int m_iBasketItem = -1;
    FormListening m_listening{this, this};
};

// What the library forms share.
namespace LibraryBasket {
constexpr int kLoadingPopup = 500;
// The limit message, when `adding` more items would pass the basket's 400; true then.
bool TellWhenFull(int adding);
// One track asked into the basket under the loading popup (the limit is the caller's).
bool Send(BaseForm& form, const MP3Info& track);
// The price the store told, kept in the track's record.
void StorePrice(MP3Info& track, const RequestData& data);
// A failed add closes the popup; it, or any request failing with kind 1, tells the network.
void OnError(BaseForm& form, RequestType type, RequestError error);
}  // namespace LibraryBasket

namespace LibraryForm {
// The player button (100) at the left while the basic player is not stopped, the basket button
// (101) at the right, the title; false when a button's picture cannot be had.
bool InitializeHeader(Kwd::Ui::Controls::Header* header, const Kwd::Base::String& title,
                      Kwd::Ui::IActionEventListener& listener);
// The bar below the list and, without a list, the no-tracks picture and text.
void DrawBackground(Kwd::Ui::Controls::Form& form, bool withList);
// The user album the player holds as selected; null when there is none.
const Playlist* SelectedAlbum();
MP3Info* SelectedAlbumTrack(int track);
// The track's small album art as the resource manager caches it; null while it is not there.
Kwd::Graphics::Bitmap* CachedArt(const MP3Info& track);
// Whether 1 MiB of storage is free for a change of the user albums; told when not.
bool RoomToChangeAlbums();
// The play lists written; a failure is told, and the player keeps the change marked unsaved.
bool SaveAlbums();
// The first of `rows` rows whose track (by `trackAt`) is `track`; -1 when none is.
int RowOfTrack(int rows, MP3Info* (*trackAt)(int), const MP3Info& track);
// The bottom line of the summed price, summed in hundredths.
void DrawTotal(Kwd::Ui::Controls::Form& form, float cents, const Kwd::Base::String& currency);
// The same track: by its store id, or by its file for a track of the phone (which has none).
bool SameTrack(const MP3Info& a, const MP3Info& b);
// Whether a row shows its progress: the basic player holds its track and is not stopped, or
// the preview player runs.
bool RowPlays(const MP3Info& track);
// The track whose row the play timer follows: none in preview, while stopped, or without one.
const MP3Info* TrackToFollow();
// The row's bar takes the player's progress; false once the track has come to its end.
bool FollowPlayer(AllTracksRenderer& renderer);
void ClearBar(AllTracksRenderer& renderer);
// The whole bar at the end of a clip.
void FillBar(AllTracksRenderer& renderer);
// Whether the basket takes the track: neither it nor its album is held.
bool BasketTakes(const MP3Info& track);
// A track row's title and artist, `width` wide, raised while the row plays (its bar shows).
void AddTrackLines(Kwd::Ui::Controls::CustomItem& item, AllTracksRenderer& renderer, const MP3Info& track, int width,
                   int titleElement, int artistElement);
}  // namespace LibraryForm
