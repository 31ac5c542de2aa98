#pragma once

#include "kwd/base/date_time.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"

// What the three album lists of the featured tab share: the header with the player and basket,
// the footer with search and the two pick forms (enabled once the list shows), one row an album
// that opens its details, covers asked row by row.
class AlbumChartListForm : public BaseForm,
                           public Kwd::Ui::IActionEventListener,
                           public Kwd::Ui::Controls::IListViewItemProvider,
                           public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    enum Element { ELEMENT_COVER = 600, ELEMENT_TITLE = 601, ELEMENT_ARTIST = 602 };
    static constexpr int kLoadingPopup = 2000;
    static constexpr int kMaxRetries = 10;

    // The family's numbers: the table every list has its own row of.
    struct Family {
        FormType type;
        const wchar_t* titleId;
        RequestType listType;
        int playerAction, basketAction;
        int searchAction, myAlbumPickAction, basketPickAction;
        FormType myAlbumPick, basketPick;
        // A further type the list comes by (the featured albums' details); the list type again
        // when there is none.
        RequestType moreType;
    };

    explicit AlbumChartListForm(const Family& family) : m_family(family) {}
    ~AlbumChartListForm() override;

    bool Construct() override { return ConstructScreen(); }
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    // Covers not yet downloaded, asked for their rows.
    void RequestImage();
    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    Kwd::Ui::Controls::Footer* GetFooterBar() const { return m_pFooter; }
    int GetRetryCount() const { return m_iRetryCount; }

protected:
    virtual Kwd::Base::String AlbumIdAt(int index) const = 0;
    // Starts the list when the data manager lacks it; the list shows at once otherwise.
    virtual void StartList() = 0;
    // The list request for the request date.
    virtual void SendListRequest() = 0;
    // The featured list's own replies; false leaves them to the charts' handling.
    virtual bool OnOwnCompleted(RequestType, RequestData*) { return false; }
    virtual bool OnOwnError(RequestType, RequestError, RequestData*) { return false; }
    // A row without its album record: empty, or the placeholder alone.
    virtual bool PlaceholderForMissing() const { return false; }
    // Ends every failure: the network box for kind 1, the stored error forgotten.
    void EndError(RequestType type, RequestError error, RequestData* data);
    void ShowLoading();
    // Builds the list anew (the refresh operation of each family).
    void RefreshListView();
    Kwd::Base::String RequestDayText(int daysBack = 0) const;

    Kwd::Base::DateTime m_requestDate;
    int m_iRetryCount = 0;

private:
    bool InitializeHeader();
    void InitializeFooter();
    void Open(FormType type);

    Family m_family;
    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    FormListening m_listening{this, this};
};

// The weekly album chart (type 5), stepped back a day when the service has none for the date.
class TopAlbumsForm : public AlbumChartListForm {
public:
    TopAlbumsForm();
    int GetItemCount() override;
    void RefreshTopAlbumListView() { RefreshListView(); }

protected:
    Kwd::Base::String AlbumIdAt(int index) const override;
    void StartList() override;
    void SendListRequest() override;
};

// The albums of the ten days up to the request date (type 11).
class NewReleasesForm : public AlbumChartListForm {
public:
    static constexpr int kDays = 10;
    NewReleasesForm();
    int GetItemCount() override;
    void RefreshNewReleasesistView() { RefreshListView(); }

protected:
    Kwd::Base::String AlbumIdAt(int index) const override;
    void StartList() override;
    void SendListRequest() override;
};

// The editorial feed's albums (type 14); an album the phone does not hold is asked for first,
// and one the service does not know ("2002") leaves the list.
class FeaturedAlbumsForm : public AlbumChartListForm {
public:
    FeaturedAlbumsForm();
    int GetItemCount() override;
    void RefreshFeaturedAlbumListView() { RefreshListView(); }
    int GetPendingCount() const { return m_iPendingCount; }

protected:
    Kwd::Base::String AlbumIdAt(int index) const override;
    void StartList() override;
    void SendListRequest() override;
    bool OnOwnCompleted(RequestType type, RequestData* data) override;
    bool OnOwnError(RequestType type, RequestError error, RequestData* data) override;
    bool PlaceholderForMissing() const override { return true; }

private:
    // Asks every featured album not held; how many it asked.
    int RequestMissingAlbums();

    int m_iPendingCount = 0;
};
