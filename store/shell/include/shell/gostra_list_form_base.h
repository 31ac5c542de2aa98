#pragma once

#include <memory>

#include "kwd/base/collection/templates.h"
#include "kwd/ui/controls/custom_list.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/ui/controls/panel.h"
#include "shell/gostra_form_base.h"

class GostraCustomListItem;

// Sort-order buttons of the list forms.
inline constexpr int GOSTRA_BUTTON_SORT_NOTHING = 4079;
inline constexpr int GOSTRA_BUTTON_SORT_BEST_SELLING = 4110;
inline constexpr int GOSTRA_BUTTON_SORT_LOW_PRICE = 4111;
inline constexpr int GOSTRA_BUTTON_SORT_RECENT = 4112;
inline constexpr int GOSTRA_BUTTON_SORT_HIGH_RATING = 4113;
// Element id of the base's own custom list rows.
inline constexpr int GOSTRA_LIST_TEXT_ELEMENT = 10001;

// The base of every store form whose body is a scrolling list: the search bar that opens
// the search form, a custom list (shown) and a list view (hidden) below it, the no-data
// text and picture, the paging of list requests (pages of 25, 1-based, the end
// inclusive), the one trailing get-more or loading row of the custom list, and the sort
// buttons.
class GostraListFormBase : public GostraFormBase,
                           public Kwd::Ui::Controls::ICustomItemEventListener,
                           public Kwd::Ui::Controls::IListViewItemEventListener,
                           public Kwd::Ui::Controls::IListViewItemProvider,
                           public Kwd::Ui::ITouchEventListener {
public:
    static constexpr int kPageSize = 25;
    static constexpr int kSearchBarHeight = 72;

    GostraListFormBase();
    ~GostraListFormBase() override;

    result Create() override;
    result Load() override;
    void Redraw() override;
    result Clean() override;
    void HandleButtonAction(int actionId) override;
    void CleanControls() override;
    result FillError(CGostraRespErrorBase* error) override;
    result FillImage(CGostraRespImgBase* response) override;

    virtual result CreateList();
    virtual result CreateNoDataPanel();
    virtual result CreateListItemFormat(int height);
    void OnItemStateChanged(const Kwd::Ui::Control&, int, int, int, Kwd::Ui::ItemStatus) override {}
    void OnItemStateChanged(const Kwd::Ui::Control&, int, int, Kwd::Ui::ItemStatus) override {}
    virtual result SendMoreRequest();
    virtual result AddMoreButton(int height);
    virtual result AddRetrievingButton();
    virtual result RemoveMoreRetrievingButton();
    virtual int StartNum();
    virtual int EndNum();
    virtual result SetShowNoData(bool show);
    virtual result SetShowNodata(bool show);
    virtual result SetShowNodataPosition(bool lower);
    virtual result CreateListView();
    virtual int ProductListRequestStartNum();
    virtual int ProductListRequestEndNum();
    virtual result CreateSearchItem();
    virtual result SendBestSellingRequest() { return E_SUCCESS; }
    virtual result SendLowPriceRequest() { return E_SUCCESS; }
    virtual result SendRecentRequest() { return E_SUCCESS; }
    virtual result SendHighratingRequest() { return E_SUCCESS; }
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int, int, Kwd::Ui::Controls::ListItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}
    Kwd::Ui::Controls::ListItemBase* CreateItem(int, int) override { return nullptr; }
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    int GetItemCount() override { return itemCount_; }
    void OnTouchDoublePressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                              const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusIn(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusOut(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchLongPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                            const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchMoved(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override {}
    void OnTouchPressed(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& position,
                        const Kwd::Ui::TouchEventInfo& info) override;
    void OnTouchReleased(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}

    Kwd::Ui::Controls::CustomList* CustomListControl() const { return customList_; }
    Kwd::Ui::Controls::ListView* ListViewControl() const { return listView_; }
    Kwd::Ui::Controls::Label* NoDataLabel() const { return noDataLabel_; }
    Kwd::Ui::Controls::Panel* NoDataPanel() const { return noDataPanel_; }
    bool HasMore() const { return hasMore_; }
    int ListTop() const { return listTop_; }
    int IdCount() const { return ids_.GetCount(); }
    Kwd::Base::String IdAt(int index) const;

protected:
    // The rectangle of both lists: below the search bar, to the client area's foot.
    Kwd::Graphics::Rectangle ListRect() const;
    // A trailing row of the custom list holding `textId` in white at size 38.
    result AddTrailingRow(int height, const wchar_t* textId, bool enabled);

    Kwd::Ui::Controls::CustomList* customList_ = nullptr;
    Kwd::Ui::Controls::ListView* listView_ = nullptr;
    int itemCount_ = 0;
    Kwd::Ui::Controls::ListAnnexStyle listItemStyle_ = Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL;
    int listTop_ = 0;
    std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> itemFormat_;
    Kwd::Base::Collection::ArrayListT<Kwd::Base::String> ids_;
    bool hasMore_ = false;
    Kwd::Ui::Controls::Label* noDataLabel_ = nullptr;
    Kwd::Ui::Controls::Panel* noDataPanel_ = nullptr;
};
