#pragma once

#include <memory>

#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/icon_list_view.h"
#include "kwd/ui/controls/list_view.h"
#include "music/control/loading_animation_renderer.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"
#include "music/form/store_form_parts.h"
#include "music/request/request_manager.h"

// The current genre's most popular albums as icons.
class IconViewProvider2 : public Kwd::Ui::Controls::IIconListViewItemProvider {
public:
    int GetItemCount() override;
    Kwd::Ui::Controls::IconListViewItem* CreateItem(int index) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::IconListViewItem* pItem) override;
};

// The current genre's new releases as rows, and past them, while a page loads, the loading row.
class ListViewProvider2 : public Kwd::Ui::Controls::IListViewItemProvider {
public:
    enum Element {
        ELEMENT_ART = 300,
        ELEMENT_TITLE = 310,
        ELEMENT_ARTIST = 320,
        ELEMENT_LOADING_TEXT = 400,
        ELEMENT_LOADING_ANIMATION = 410,
    };

    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    const LoadingAnimationRenderer* GetLoadingAnimation() const { return m_pLoadingAnimation.get(); }

private:
    std::unique_ptr<LoadingAnimationRenderer> m_pLoadingAnimation;
};

using IconViewProvider = IconViewProvider2;
using ListViewProvider = ListViewProvider2;

// A genre's two album lists at once: the most popular ones as a strip of covers, asked once, and
// the new releases, 20 a page, the next page asked as the list reaches its end. Both lists stay in
// the data manager, so a screen made again over pages held asks for the page after them.
class GenreAlbumListsForm : public BaseForm,
                            public Kwd::Ui::IActionEventListener,
                            public Kwd::Ui::Controls::IIconListViewItemProvider,
                            public Kwd::Ui::Controls::IIconListViewItemEventListener,
                            public Kwd::Ui::Controls::IListViewItemProvider,
                            public Kwd::Ui::Controls::IListViewItemEventListener,
                            public Kwd::Ui::Controls::IScrollEventListener,
                            public Kwd::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kLoadingMs = 125;
    static constexpr int kPageSize = 20;
    static constexpr int kTopArtTag = 2000;
    static constexpr int kNewArtTag = 5000;

    ~GenreAlbumListsForm() override;

    bool Construct() override;
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;

    // The lists take their items from the two providers: the form's own are empty.
    int GetItemCount() override { return 0; }
    Kwd::Ui::Controls::IconListViewItem* CreateItem(int) override { return nullptr; }
    bool DeleteItem(int, Kwd::Ui::Controls::IconListViewItem* pItem) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int, int) override { return nullptr; }
    bool DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int) override;

    void OnIconListViewItemStateChanged(Kwd::Ui::Controls::IconListView& view, int index,
                                        Kwd::Ui::Controls::IconListViewItemStatus status) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}
    void OnScrollEndReached(Kwd::Ui::Control& source, Kwd::Ui::ScrollEndEvent type) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    void RequestTopAlbumImage();
    void RequestNewAlbumImage();
    void StartLoadingTimer() { m_loadingTimer.Start(*this, kLoadingMs); }
    void StopLoadingTimer() { m_loadingTimer.Stop(); }

    Kwd::Ui::Controls::IconListView* GetIconListView() const { return m_pIconListView; }
    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    const ListViewProvider2& GetListProvider() const { return m_listProvider; }
    bool IsLoading() const { return m_bLoading; }
    int GetNewAlbumPage() const { return m_iNewAlbumPage; }

protected:
    // `listHeight`: the new releases' list below the strip; `maxNewAlbums`: no page is asked once
    // the list holds that many.
    GenreAlbumListsForm(const char* logTag, int listHeight, int maxNewAlbums)
        : m_logTag(logTag), m_iListHeight(listHeight), m_iMaxNewAlbums(maxNewAlbums)
    {}
    // The header and footer; false when the form cannot be shown.
    virtual bool InitializeBars() = 0;
    virtual void OpenAlbum(const Kwd::Base::String& albumId) = 0;
    // A list's reply brought albums (the footer's picks may open).
    virtual void OnAlbumsShown() {}
    // A list request failed (the popup is closed and a failed page's row gone).
    virtual void OnListFailed(RequestError error) = 0;
    const char* LogTag() const { return m_logTag; }

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;

private:
    bool MakeLists();
    // The page asked has come, or failed: the loading row goes and the timer stops.
    void EndPageLoading();

    const char* m_logTag;
    int m_iListHeight;
    int m_iMaxNewAlbums;
    Kwd::Ui::Controls::IconListView* m_pIconListView = nullptr;
    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    int m_iTopAlbumPage = 1;
    int m_iNewAlbumPage = 1;
    bool m_bLoading = false;
    StoreFormParts::PlayTimer m_loadingTimer;
    IconViewProvider2 m_iconProvider;
    ListViewProvider2 m_listProvider;
    FormListening m_listening{this, nullptr};
};

// The current genre's tag and first page, shared by the genre forms.
GenreType CurrentGenre();
