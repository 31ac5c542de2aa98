#pragma once

#include <memory>
#include <vector>

#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/ui/controls/popup.h"
#include "music/control/loading_animation_renderer.h"
#include "music/form/all_tracks_renderers.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"
#include "music/form/store_form_parts.h"

// The device's and the downloaded tracks draw their rows as the all-tracks rows do.
using MyDeviceTracksRenderer = AllTracksRenderer;
using DownloadedTracksRenderer = AllTracksRenderer;

// Which of the player's two page caches a paged form shows, and how it is loaded and played.
struct PagedTracksSource {
    const char* logTag;
    const wchar_t* title;
    const Playlist* (MusicPlayer::*playlist)() const;
    void (MusicPlayer::*removeAll)();
    bool (MusicPlayer::*addPage)(int, const Kwd::Base::String&, int);
    bool (MusicPlayer::*reload)(const Kwd::Base::String&, int);
    bool (MusicPlayer::*play)(int);
    const Kwd::Base::String& (MusicPlayer::*sortColumn)() const;
    int (MusicPlayer::*pagesLoaded)() const;
    int (MusicPlayer::*totalPages)() const;
};

// The three orders of the list-by popup; the one in force is marked.
class PopUpListViewItemProvider : public Kwd::Ui::Controls::IListViewItemProvider {
public:
    static constexpr int kFirstElement = 600;
    int GetItemCount() override { return 3; }
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    // "Title", "Artist" or "Album" for rows 0 to 2; -1 for any other key.
    static int RowOf(const Kwd::Base::String& key);
    static Kwd::Base::String KeyOf(int row);

    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    const PagedTracksSource* m_pSource = nullptr;
};

// A page cache of tracks on the phone in pages of 20 that load at the list's end, in the
// order chosen in the list-by popup; a row plays the list from its track.
class PagedTracksForm : public BaseForm,
                        public Kwd::Ui::IActionEventListener,
                        public Kwd::Ui::Controls::IListViewItemProvider,
                        public Kwd::Ui::Controls::IListViewItemEventListener,
                        public Kwd::Base::Runtime::ITimerEventListener,
                        public Kwd::Ui::Controls::IScrollEventListener {
public:
    enum Action { ACTION_PLAYER = 100, ACTION_BASKET = 101, ACTION_LIST_BY = 201, ACTION_LIST_BY_CANCEL = 603 };
    enum Element {
        ELEMENT_TITLE = 300,
        ELEMENT_ARTIST = 301,
        ELEMENT_TRACK = 400,
        ELEMENT_LOADING_TEXT = 401,
        ELEMENT_LOADING_ANIMATION = 402,
    };
    static constexpr int kPageSize = 20;
    static constexpr int kPlayTimerMs = 500;
    static constexpr int kLoadingMs = 125;
    static constexpr int kLoadingTicks = 15;

    explicit PagedTracksForm(const PagedTracksSource& source) : m_source(source) {}
    ~PagedTracksForm() override;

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
    void OnScrollEndReached(Kwd::Ui::Control& source, Kwd::Ui::ScrollEndEvent type) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info) override;

    void StartPlayTimer();
    void StopPlayTimer();
    void StartLoadingTimer();
    void StopLoadingTimer();
    void ShowFooterListBy(bool enabled);
    void ResetTrackRenderer();
    void UpdateByListByMenuPopUp(bool reloaded);
    void CreateListByMenu();

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    Kwd::Ui::Controls::Popup* GetListByPopup() const { return m_pPopup.get(); }
    Kwd::Ui::Controls::ListView* GetListByListView() const { return m_provider.m_pListView; }
    const Kwd::Base::String& GetSortColumn() const { return m_strSortColumn; }
    bool IsLoading() const { return m_bLoading; }

protected:
    // Runs before the list is loaded (the downloaded form drops rows whose file went).
    virtual void BeforeLoading() {}
    // The next page after the loading row showed its 15 ticks.
    virtual void LoadNextPage() { UpdateWithNextPage(); }
    void UpdateWithNextPage();

private:
    const Playlist* Tracks() const;
    void OnListByRow(int index, Kwd::Ui::Controls::ListItemStatus status);
    void RefreshRow(int row);

    const PagedTracksSource& m_source;
    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    std::vector<std::unique_ptr<AllTracksRenderer>> m_renderers;
    StoreFormParts::PlayTimer m_playTimer;
    StoreFormParts::PlayTimer m_loadingTimer;
    std::unique_ptr<Kwd::Ui::Controls::Popup> m_pPopup;
    PopUpListViewItemProvider m_provider;
    Kwd::Base::String m_strSortColumn;
    bool m_bLoading = false;
    int m_iLoadingFrameCount = 0;
    std::unique_ptr<LoadingAnimationRenderer> m_pLoadingAnimation;
    FormListening m_listening{nullptr, this};
};

// The audio files of the phone (form 54).
class MyDeviceForm : public PagedTracksForm {
public:
    MyDeviceForm();
    void OnUpdateMyDeviceList() { UpdateWithNextPage(); }

protected:
    void LoadNextPage() override { OnUpdateMyDeviceList(); }
};

// The tracks the store's downloader saved (form 55); rows whose file went are dropped first.
class DownloadedForm : public PagedTracksForm {
public:
    DownloadedForm();
    void OnUpdateDownloadList() { UpdateWithNextPage(); }
    // Drops the complete rows of the download table whose file is no longer there.
    static void UpdateDownloadedTracksInLocal();

protected:
    void BeforeLoading() override { UpdateDownloadedTracksInLocal(); }
    void LoadNextPage() override { OnUpdateDownloadList(); }
};
