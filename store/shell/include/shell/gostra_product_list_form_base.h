#pragma once

#include <memory>

#include "engine/gostra_net_http_connection.h"
#include "kwd/ui/controls/list_item.h"
#include "shell/gostra_list_form_base.h"

class GostraCustomListItem;
class CGostraRespSpecProductElementBase;

// Element ids of a product row of the list view.
enum GostraProductRowElement {
    GOSTRA_PRODUCT_ROW_ICON = 1159,
    GOSTRA_PRODUCT_ROW_TITLE = 1160,
    GOSTRA_PRODUCT_ROW_RATING = 1161,
    GOSTRA_PRODUCT_ROW_STATUS = 1162,
    GOSTRA_PRODUCT_ROW_PRICE = 1163,
    GOSTRA_PRODUCT_ROW_OLD_PRICE = 1164,
    GOSTRA_PRODUCT_ROW_BADGE = 1165,
    GOSTRA_PRODUCT_ROW_MORE = 1166
};
// Element ids of the custom list rows' formats.
enum GostraCustomRowElement {
    GOSTRA_CUSTOM_ROW_ICON = 10000,
    GOSTRA_CUSTOM_ROW_TITLE = 10001,
    GOSTRA_CUSTOM_ROW_STATUS = 10002,
    GOSTRA_CUSTOM_ROW_PRICE = 10005,
    GOSTRA_CUSTOM_ROW_BADGE = 10007,
    GOSTRA_CUSTOM_ROW_RATING = 10008
};

// The base of every form that lists products: each page of a product list answer becomes
// rows of the list view (icon, name, badge, rating or download status, price with the old
// price struck through), a get-more row while the server may hold more, the product
// detail on a tap, and the rows of products in progress redrawn as they move.
class GostraProductListFormBase : public GostraListFormBase {
public:
    static constexpr int kRowHeight = 100;

    GostraProductListFormBase() = default;
    ~GostraProductListFormBase() override;

    result Create() override;
    result CreateListItemFormat(int height) override;
    result Clean() override;
    result FillForm(CGostraRespSpecBase* response) override;
    result FillFormError(CGostraRespSpecBase* response) override;
    result FillError(CGostraRespErrorBase* error) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, Kwd::Ui::ItemStatus status) override;
    using GostraListFormBase::OnItemStateChanged;

    void ReportAppDownloadProgress(EGostraProgressType type, Kwd::Base::String& productId, int percent) override;
    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;
    void Refresh() override;
    virtual result CreateListButtons() { return E_SUCCESS; }
    virtual result CreateProductListItemFormat();
    result FillDownload(CGostraRespAppBase* response) override;
    virtual result BuildListButtonBitmap(const Kwd::Base::String& text, int width, GostraBitmapId normal,
                                         GostraBitmapId pressed, Kwd::Graphics::Bitmap*& normalOut,
                                         Kwd::Graphics::Bitmap*& pressedOut);
    virtual result MakeListItems(int) { return E_SUCCESS; }
    virtual result SetProductListItemBaseElements(CGostraRespSpecProductElementBase* element,
                                                  GostraCustomListItem* item);
    virtual result SetProductListItemExtendedElements(CGostraRespSpecProductElementBase* element,
                                                      GostraCustomListItem* item);
    virtual result SetProductListItemDownloadingElements(CGostraRespSpecProductElementBase* element,
                                                         GostraCustomListItem* item);
    virtual Kwd::Ui::Controls::CustomListItemFormat* FindCustomListItemFormat(
        CGostraRespSpecProductElementBase* element);
    virtual result RefreshProductListItemCount();
    virtual CGostraRespSpecProductElementBase* GetProductElement(int index);
    virtual result DrawDefaultItems(CGostraRespSpecProductElementBase* element, Kwd::Ui::Controls::CustomItem* item,
                                    int index);
    virtual result DrawIcon(CGostraRespSpecProductElementBase* element, Kwd::Ui::Controls::CustomItem* item);
    virtual result DrawTitle(CGostraRespSpecProductElementBase* element, Kwd::Ui::Controls::CustomItem* item,
                             int index);
    virtual result DrawBadge(CGostraRespSpecProductElementBase* element, Kwd::Ui::Controls::CustomItem* item);
    virtual result DrawRating(CGostraRespSpecProductElementBase* element, Kwd::Ui::Controls::CustomItem* item);
    virtual result DrawItemStatus(CGostraRespSpecProductElementBase* element, Kwd::Ui::Controls::CustomItem* item);
    virtual result DrawPrice(CGostraRespSpecProductElementBase* element, Kwd::Ui::Controls::CustomItem* item);
    virtual result DrawMoreButton(Kwd::Ui::Controls::CustomItem* item);

    // The current and the old price of a product; the old one a space when there is none
    // or both do not fit in `room` pixels at size 30.
    static void ChoosePrices(const CGostraRespSpecProductElementBase& element, int room, Kwd::Base::String& current,
                             Kwd::Base::String& old);
    // The text id of a download status (empty for none); the custom rows also pause at 11.
    static const wchar_t* StatusTextId(int status, bool customRow);
    // Whether a product of this status is in progress (0, 1, 4, 6 or 9).
    static bool InProgress(int status);

    int MoreRowIndex() const { return moreRowIndex_; }
    int ProgressRow() const { return progressRow_; }
    int MoreState() const { return moreState_; }
    int HeldProductCount() const;

protected:
    bool ProductInProgress(const Kwd::Base::String& productId) const;
    // Stacks the product detail of the id list's product at `index`.
    void OpenProductDetail(int index);
    // Appends a page element to the held list, its id and its image request.
    void HoldElement(const CGostraRespSpecElementBase& element);
    void OfferMoreAgain();

    std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> productRowFormat_;
    std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> downloadingRowFormat_;
    int firstProductRow_ = 0;
    int moreRowIndex_ = -1;
    int progressRow_ = -1;
    int moreState_ = 1;
    EGostraXmlContentTypeAttr contentTypeFilter_ = EGOSTRA_CONTENT_ALL;
    EGostraProgressType lastProgressType_ = EGOSTRA_PROGRESS_INSTALL;
};
