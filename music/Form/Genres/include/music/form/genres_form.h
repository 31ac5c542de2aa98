#pragma once

#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/ui/controls/panel.h"
#include "music/form/base_tab_form.h"
#include "music/form/form_listening.h"
#include "music/form/genre_album_lists_form.h"

// The genres tab (form 2): the store's 18 genres under a search entry that leads to the search
// screen; a genre opens its albums, another genre than last time emptying the albums kept.
class GenresForm : public BaseTabForm,
                   public Kwd::Ui::Controls::IListViewItemProvider,
                   public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    static constexpr int kGenreCount = 18;
    enum Action { ACTION_PLAYER = 100, ACTION_BASKET = 110 };
    enum Element { ELEMENT_PICTURE = 300, ELEMENT_NAME = 310 };

    ~GenresForm() override;
    bool Construct() override { return ConstructScreen(); }
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnTouchReleased(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& point,
                         const Kwd::Ui::TouchEventInfo& info) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

    int GetItemCount() override { return kGenreCount; }
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pList; }
    Kwd::Ui::Controls::Panel* GetSearchTouchPanel() const { return m_pSearchTouchPanel; }

private:
    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::SearchBar* m_pSearchBar = nullptr;
    Kwd::Ui::Controls::Panel* m_pSearchTouchPanel = nullptr;
    Kwd::Ui::Controls::ListView* m_pList = nullptr;
    FormListening m_listening{nullptr, this};
};

// The current genre's albums (form 22): the most popular as covers, the new releases paged
// below; an album opens its details; the footer leads to search and the two pick forms.
class GenreAlbumsForm : public GenreAlbumListsForm {
public:
    static constexpr int kMostNewAlbums = 200;
    enum Action {
        ACTION_PLAYER = 100,
        ACTION_BASKET = 110,
        ACTION_ADD_TO_MY_ALBUM = 200,
        ACTION_ADD_TO_BASKET = 210,
        ACTION_SEARCH = 220
    };

    GenreAlbumsForm() : GenreAlbumListsForm("GenreAlbumsForm", 358, kMostNewAlbums) {}
    ~GenreAlbumsForm() override;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;

    Kwd::Ui::Controls::Footer* GetFooterBar() const { return m_pFooter; }

protected:
    bool InitializeBars() override;
    void OpenAlbum(const Kwd::Base::String& albumId) override;
    void OnAlbumsShown() override;
    void OnListFailed(RequestError error) override;

private:
    bool m_bErrorShown = false;
    FormListening m_playerListening{nullptr, this};
};
