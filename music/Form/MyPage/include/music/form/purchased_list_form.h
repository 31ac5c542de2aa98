#pragma once

#include <map>
#include <memory>
#include <string>

#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/ui/controls/popup.h"
#include "music/control/loading_animation_renderer.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"
#include "music/form/purchased_elements.h"
#include "music/request/file_downloader.h"

// The rows of the sort popup: newest purchase first, or by title; one of them marked.
class PopUpListItemProvider : public Kwd::Ui::Controls::IListViewItemProvider {
public:
    int GetItemCount() override { return 2; }
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;

    int m_iCheckedIndex = 0;
    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
};

// What the user bought (form 61), page by page from the locker, at most 50 albums: an album
// opens its tracks (form 62); its icon queues or stops the download of all its tracks,
// whose progress the rows show. The locker itself is the data manager's, so that a return
// from an album shows it again without a request.
class PurchasedListForm : public BaseForm,
                          public Kwd::Ui::IActionEventListener,
                          public IFileDownloaderEventListener,
                          public Kwd::Ui::Controls::IListViewItemEventListener,
                          public Kwd::Ui::Controls::IListViewItemProvider,
                          public Kwd::Ui::Controls::IScrollEventListener,
                          public Kwd::Base::Runtime::ITimerEventListener {
public:
    enum Action { ACTION_PLAYER = 100, ACTION_SORT = 103, ACTION_SORT_CANCEL = 340 };
    enum Element { ELEMENT_LOADING_TEXT = 350, ELEMENT_LOADING_ANIMATION = 351, ELEMENT_SORT_TEXT = 100 };
    static constexpr int kMaxAlbums = 50;
    static constexpr int kPageSize = 10;
    static constexpr int kLoadingMs = 125;
    static constexpr const wchar_t* kSortByDate = L"purchaseDate desc";
    static constexpr const wchar_t* kSortByTitle = L"releaseTitle asc";

    PurchasedListForm() = default;
    ~PurchasedListForm() override;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    bool Construct() override { return ConstructScreen(); }
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override { BaseForm::OnFormBackRequested(source); }

    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnFileHeaderReceived(RequestData*) override {}
    void OnFileProgress(long receivedBytes, long totalBytes, const Kwd::Base::String& trackId) override;
    void OnFileDownloadCompleted(RequestData* data) override;
    void OnFileAborted(RequestError error, RequestData* data) override;

    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}
    void OnScrollEndReached(Kwd::Ui::Control& source, Kwd::Ui::ScrollEndEvent type) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    void InitializeHeader(Kwd::Ui::Controls::Header* header);
    void InitializeFooter(Kwd::Ui::Controls::Footer* footer);
    void InitializePopupListby(Kwd::Ui::Controls::Popup* popup, Kwd::Ui::Controls::ListView* listView);
    bool CreateListView();
    void HidePopup(Kwd::Ui::Controls::Popup* popup);
    void ShowFooterItem(int index, bool enabled);
    void RefreshUserLocker(const Kwd::Base::String& sortOrder);
    void AddCustomElement(int firstIndex, int count);
    void RemoveCustomElement(int firstIndex, int endIndex);
    void RemoveAllCustomElement();
    void StartLoadingTimer();
    void StopLoadingTimer();
    void AlbumDownloadStart(const Kwd::Base::String& albumId);
    void AlbumDownloadStop(const Kwd::Base::String& albumId);
    void RefreshListItem(const Kwd::Base::String& trackId);

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    Kwd::Ui::Controls::Popup* GetSortPopup() const { return m_pPopup.get(); }
    Kwd::Ui::Controls::ListView* GetSortListView() const { return m_provider.m_pListView; }
    const Kwd::Base::String& GetSortOrder() const { return m_strSortOrder; }
    int GetCurrentPage() const { return m_iCurrentPage; }
    int GetLoadingIndex() const { return m_iLoadingIndex; }
    bool IsLoading() const { return m_pLoadingTimer != nullptr; }
    int GetElementCount() const { return static_cast<int>(m_albumElements.size()); }
    const LoadingAnimationRenderer* GetLoadingAnimation() const { return m_pLoadingAnimation.get(); }

private:
    void RequestLockerPage(int page);
    void OnLockerPage(const RequestData& data);
    void RequestAlbumArt(const Kwd::Base::String& albumId, int position);
    void EndLoading();
    void OpenAlbum(int index);
    void TapAlbumIcon(int index);
    void OnSortRowEvent(int index, Kwd::Ui::Controls::ListItemStatus status);
    void SaveTopRow();
    Kwd::Ui::Controls::ListItemBase* CreateLoadingItem(int itemWidth);

    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    std::map<std::string, std::unique_ptr<AlbumDetailsCustomElement>> m_albumElements;
    std::map<std::string, std::unique_ptr<DownloadIconCustomElement>> m_iconElements;
    Kwd::Base::String m_strSortOrder = kSortByDate;
    int m_iCurrentPage = 1;
    int m_iLoadingIndex = -1;
    std::unique_ptr<Kwd::Base::Runtime::Timer> m_pLoadingTimer;
    std::unique_ptr<LoadingAnimationRenderer> m_pLoadingAnimation;
    std::unique_ptr<Kwd::Ui::Controls::Popup> m_pPopup;
    PopUpListItemProvider m_provider;
    FormListening m_listening{this, this};
};
