#pragma once

#include <memory>

#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/control/loading_animation_renderer.h"
#include "music/form/album_chart_pick_forms.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"
#include "music/form/store_form_parts.h"

// One artist (form 28): a first row to the artist's top tracks, then the artist's albums, 20 a
// page, the next page asked at the list's end; the albums stay in the data manager, so a screen
// made again over pages held asks for the page after them.
class ArtistDetailForm : public BaseForm,
                         public Kwd::Ui::IActionEventListener,
                         public Kwd::Ui::Controls::IGroupedListViewItemEventListener,
                         public Kwd::Ui::Controls::IGroupedListViewItemProvider,
                         public Kwd::Ui::Controls::IScrollEventListener,
                         public Kwd::Base::Runtime::ITimerEventListener {
public:
    enum Action {
        ACTION_PLAYER = 100,
        ACTION_BASKET = 110,
        ACTION_ADD_TO_MY_ALBUM = 200,
        ACTION_ADD_TO_BASKET = 210,
        ACTION_SEARCH = 220
    };
    enum Element {
        ELEMENT_TITLE = 300,
        ELEMENT_SECOND_LINE = 310,
        ELEMENT_PICTURE = 320,
        ELEMENT_LOADING_TEXT = 400,
        ELEMENT_LOADING_ANIMATION = 410
    };
    static constexpr int kLoadingPopup = 1000;
    static constexpr int kLoadingMs = 125;
    static constexpr int kPageSize = 20;
    static constexpr int kMaxAlbums = 200;

    ~ArtistDetailForm() override;
    bool Construct() override { return ConstructScreen(); }
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;

    int GetGroupCount() override { return 2; }
    int GetItemCount(int groupIndex) override;
    Kwd::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int) override;
    void OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& listView, int groupIndex, int itemIndex,
                                           int elementId, Kwd::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewContextItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int, int, int,
                                                  Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnGroupedListViewItemSwept(Kwd::Ui::Controls::GroupedListView&, int, int,
                                    Kwd::Ui::Controls::SweepDirection) override
    {}
    void OnScrollEndReached(Kwd::Ui::Control& source, Kwd::Ui::ScrollEndEvent type) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    // Covers of the albums not yet downloaded, one request each.
    void RequestImage();
    void StartLoadingTimer() { m_loadingTimer.Start(*this, kLoadingMs); }
    void StopLoadingTimer() { m_loadingTimer.Stop(); }

    Kwd::Ui::Controls::GroupedListView* GetListView() const { return m_pList; }
    Kwd::Ui::Controls::Footer* GetFooterBar() const { return m_pFooter; }
    int GetAlbumPage() const { return m_albumPage; }
    bool IsLoadingMore() const { return m_bLoadingMore; }

private:
    bool InitializeBars();
    Kwd::Ui::Controls::ListItemBase* CreateTopTracksItem(int itemWidth);
    Kwd::Ui::Controls::ListItemBase* CreateAlbumItem(int index, int itemWidth);

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    Kwd::Ui::Controls::GroupedListView* m_pList = nullptr;
    int m_albumPage = 1;
    bool m_bLoadingMore = false;
    StoreFormParts::PlayTimer m_loadingTimer;
    std::unique_ptr<LoadingAnimationRenderer> m_pLoadingRenderer;
    FormListening m_listening{this, this};
};

// The artist's albums ticked (form 29 to a user album, 30 to the basket), as the artist's screen
// loaded them.
class ArtistDetailToMyAlbumForm : public AlbumsToMyAlbumForm {
public:
    ArtistDetailToMyAlbumForm();
};

class ArtistDetailToBasketForm : public AlbumsToBasketForm {
public:
    ArtistDetailToBasketForm();
};
