#pragma once

#include <memory>
#include <vector>

#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/ui/controls/popup.h"
#include "music/form/all_tracks_renderers.h"
#include "music/form/base_form.h"
#include "music/form/store_form_parts.h"

// One user album (form 46), the one the player holds as selected: a row plays the album from
// its track, its basket button adds the track; the playing row shows its progress, the bottom
// bar the album's summed price. The footer and the menu lead to the album's other forms.
class MyAlbumForm : public BaseForm,
                    public Kwd::Ui::IActionEventListener,
                    public Kwd::Ui::Controls::IListViewItemProvider,
                    public Kwd::Ui::Controls::IListViewItemEventListener,
                    public Kwd::Base::Runtime::ITimerEventListener {
public:
    enum Action {
        ACTION_PLAYER = 100,
        ACTION_BASKET = 101,
        ACTION_TO_BASKET = 201,
        ACTION_ADD_TRACKS = 202,
        ACTION_MORE = 203,
        ACTION_EDIT = 204,
        ACTION_MENU_EDIT = 600,
        ACTION_MENU_DELETE = 601,
    };
    enum Element { ELEMENT_TITLE = 300, ELEMENT_ARTIST = 301, ELEMENT_TRACK = 400, ELEMENT_BASKET = 401 };
    static constexpr int kPlayTimerMs = 500;

    MyAlbumForm() = default;
    ~MyAlbumForm() override;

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
    void RequestMyAlbumTrackImage();
    void RequestMyAlbumTrackPrice();

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    Kwd::Ui::Controls::ContextMenu* GetContextMenu() const { return m_pContextMenu.get(); }
    const MyAlbumBasketRenderer* GetBasketRenderer(int row) const;
    const MyAlbumTracksRenderer* GetTrackRenderer(int row) const;
    bool IsPlayTimerRunning() const { return m_playTimer.Running(); }

private:
    bool MakeListView();
    void InitializeFooter(bool empty);
    void RefreshRow(int row);
    void AddToBasket(int row);

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    std::unique_ptr<Kwd::Ui::Controls::ContextMenu> m_pContextMenu;
    std::vector<std::unique_ptr<MyAlbumTracksRenderer>> m_trackRenderers;
    std::vector<std::unique_ptr<MyAlbumBasketRenderer>> m_basketRenderers;
    StoreFormParts::PlayTimer m_playTimer;
    int m_iBasketRow = -1;
    bool m_bRegistered = false;
};
