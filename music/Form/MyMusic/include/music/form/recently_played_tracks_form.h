#pragma once

#include <memory>
#include <vector>

#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/form/all_tracks_renderers.h"
#include "music/form/base_form.h"
#include "music/form/store_form_parts.h"

// The recently played list (form 40) in the player's order: store tracks with their price and
// basket button, files of the phone without; a row plays the list from its track, and the
// list is made again when the player moves a started track to the top.
class RecentlyPlayedTracksForm : public BaseForm,
                                 public Kwd::Ui::IActionEventListener,
                                 public Kwd::Ui::Controls::IListViewItemProvider,
                                 public Kwd::Ui::Controls::IListViewItemEventListener,
                                 public Kwd::Base::Runtime::ITimerEventListener {
public:
    enum Action { ACTION_PLAYER = 100, ACTION_BASKET = 101 };
    enum Element { ELEMENT_TITLE = 300, ELEMENT_ARTIST = 301, ELEMENT_TRACK = 400, ELEMENT_BASKET = 401 };
    static constexpr int kPlayTimerMs = 500;

    RecentlyPlayedTracksForm() = default;
    ~RecentlyPlayedTracksForm() override;

    bool Construct() override;
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    void StartPlayTimer();
    void StopPlayTimer();
    void RefreshList();
    void RequestRecentlyPlayedTrackImage();
    void RequestRecentlyPlayedTrackPrice();

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    const RecentlyPlayedBasketRenderer* GetBasketRenderer(int row) const;
    int GetRenderCount() const { return static_cast<int>(m_trackRenderers.size()); }

private:
    bool MakeListView();
    void RefreshRow(int row);
    void AddToBasket(int row);

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    std::vector<std::unique_ptr<RecentlyPlayedTracksRenderer>> m_trackRenderers;
    std::vector<std::unique_ptr<RecentlyPlayedBasketRenderer>> m_basketRenderers;
    StoreFormParts::PlayTimer m_playTimer;
    int m_iBasketRow = -1;
    bool m_bRegistered = false;
};
