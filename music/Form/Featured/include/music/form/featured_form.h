#pragma once

#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/panel.h"
#include "music/form/base_tab_form.h"
#include "music/form/featured_panels.h"
#include "music/form/form_listening.h"

// The store's start screen (tab 1): a search entry over four preview strips, the album chart,
// the new releases, the track chart and the editorial feed. The strips are made only once the
// service knows the user's basket.
class FeaturedForm : public BaseTabForm {
public:
    enum Action { ACTION_PLAYER = 100, ACTION_BASKET = 200 };
    static constexpr int kTabIndex = 0;
    static constexpr int kSearchHeight = 72;

    FeaturedForm() = default;
    ~FeaturedForm() override;

    bool Construct() override { return ConstructScreen(); }
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnTouchReleased(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& point,
                         const Kwd::Ui::TouchEventInfo& info) override;

    void CheckBasketLoading();
    void AddSubPanel();

    Kwd::Ui::Controls::ScrollPanel* GetScrollPanel() const { return m_pScrollPanel; }
    TopAlbumsPanel* GetTopAlbumsPanel() const { return m_pTopAlbumsPanel; }
    NewReleasesPanel* GetNewReleasesPanel() const { return m_pNewReleasesPanel; }
    TopTracksPanel* GetTopTracksPanel() const { return m_pTopTracksPanel; }
    FeaturedAlbumPanel* GetFeaturedAlbumPanel() const { return m_pFeaturedAlbumPanel; }
    Kwd::Ui::Controls::Panel* GetSearchTouchPanel() const { return m_pSearchTouchPanel; }

private:
    bool InitializeHeader();
    bool AddSearchBar();
    void Open(FormType type);
    void OpenAlbum(const Kwd::Base::String& albumId);
    void OnTopAlbumsTapped(const Kwd::Graphics::Point& point);
    // The two-row strips: the title column opens the list, a row its album.
    void OnTwoRowTapped(const Kwd::Graphics::Point& point, FormType list, const Kwd::Base::String& row0,
                        const Kwd::Base::String& row1);
    void OnTopTracksTapped(const Kwd::Graphics::Point& point);

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    TopAlbumsPanel* m_pTopAlbumsPanel = nullptr;
    NewReleasesPanel* m_pNewReleasesPanel = nullptr;
    TopTracksPanel* m_pTopTracksPanel = nullptr;
    FeaturedAlbumPanel* m_pFeaturedAlbumPanel = nullptr;
    Kwd::Ui::Controls::SearchBar* m_pSearchBar = nullptr;
    Kwd::Ui::Controls::Panel* m_pSearchTouchPanel = nullptr;
    Kwd::Graphics::Bitmap* m_pBarBitmap = nullptr;
    FormListening m_listening{this, this};
};
