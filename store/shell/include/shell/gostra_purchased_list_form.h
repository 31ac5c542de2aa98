#pragma once

#include <memory>

#include "kwd/base/collection/templates.h"
#include "shell/gostra_product_list_form_base.h"

class CGostraRespSpecPurchaseProductElement;

// Element ids of a bought product's row beyond the product rows' own.
enum GostraPurchasedRowElement {
    GOSTRA_PURCHASED_ROW_UPDATE_BUTTON = 1167,
    GOSTRA_PURCHASED_ROW_UPDATE_BADGE = 1168,
    GOSTRA_CUSTOM_ROW_UPDATE_BADGE = 10006,
    GOSTRA_CUSTOM_ROW_UPDATE_BUTTON = 10009
};
// The footer item that updates every listed application.
inline constexpr int GOSTRA_BUTTON_UPDATE_ALL = 4100;

// Form 1017: what the signed-in buyer bought or downloaded, newest update first, 25 at a
// time, with the download state of each and an Update button where the server offers a newer
// version than the installed one; "update all" asks for every such download at once. A row
// opens the purchase detail (1018), the product detail (1009) or the mini detail (1037).
class GostraPurchasedListForm : public GostraProductListFormBase {
public:
    GostraPurchasedListForm();
    ~GostraPurchasedListForm() override;

    result Load() override;
    result SendInitialRequest() override;
    result FillForm(CGostraRespSpecBase* response) override;
    result Clean() override;
    result CreateSearchItem() override { return E_SUCCESS; }
    result CreateFooterItem() override { return E_SUCCESS; }
    result CreateListButtons() override;
    result CreateProductListItemFormat() override;
    Kwd::Ui::Controls::CustomListItemFormat* FindCustomListItemFormat(
        CGostraRespSpecProductElementBase* element) override;
    result SetProductListItemExtendedElements(CGostraRespSpecProductElementBase* element,
                                              GostraCustomListItem* item) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, int elementId,
                            Kwd::Ui::ItemStatus status) override;
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, Kwd::Ui::ItemStatus status) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void HandleButtonAction(int actionId) override;
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;

    result SendPurchaseListExRequest();
    // The kept element at `index`, or null (logged).
    CGostraRespSpecPurchaseProductElement* GetPurchasedProductElement(int index);
    result GetInstalledUpdatedFlagOf(const CGostraRespSpecPurchaseProductElement* element, bool& installed,
                                     bool& updatable);
    // Asks for the download address of every updatable element, in order, until a size or
    // space check fails; with none asked and none failed, says there are no updates.
    result SendUpdateAllRequest();
    // After the install-location question: the single update that waited for it.
    result PostProcessCheckSizeAvailable();
    result MakeUpdateAllButton();

    bool UpdateAllShown() const { return updateAllShown_; }
    int WaitingUpdateIndex() const { return waitingUpdateIndex_; }
    int OrderIdCount() const { return orderIds_.GetCount(); }

protected:
    virtual result DrawPurchasedProductIcon(CGostraRespSpecPurchaseProductElement* element,
                                            Kwd::Ui::Controls::CustomItem* item);
    virtual result DrawPurchasedProductTitle(CGostraRespSpecPurchaseProductElement* element,
                                             Kwd::Ui::Controls::CustomItem* item);
    virtual result DrawPurchasedProductRating(CGostraRespSpecPurchaseProductElement* element,
                                              Kwd::Ui::Controls::CustomItem* item);
    virtual result DrawPurchasedItemStatus(CGostraRespSpecPurchaseProductElement* element,
                                           Kwd::Ui::Controls::CustomItem* item);
    virtual result DrawPurchasedProductBadge(CGostraRespSpecPurchaseProductElement* element,
                                             Kwd::Ui::Controls::CustomItem* item);

private:
    // The row of an element, or null on a failed step (logged).
    Kwd::Ui::Controls::ListItemBase* CreatePurchasedRow(int index);
    result DrawUpdateMarks(Kwd::Ui::Controls::CustomItem* item);
    // Holds a page's elements and their rows; the first page is kept as the response.
    result FillPurchaseList(CGostraRespSpecBase* response);
    // A download address arrived: the update mark goes and the download starts.
    result FillPurchasedDownload(CGostraRespSpecBase* response);
    // Size and space for the element, then its download-address request; `checkFailed`
    // tells a refused check from a failed request.
    result RequestUpdateOf(int index, bool& checkFailed);
    result SendDownloadAddressRequest(CGostraRespSpecPurchaseProductElement* element);
    void OpenRow(int index);
    // Whether the user accepts that update all may download over the operator's network.
    bool ConfirmUpdateAll();

    Kwd::Base::Collection::ArrayListT<Kwd::Base::String> orderIds_;
    Kwd::Base::String preloadApps_, postloadApps_;
    int preloadCount_ = 0, postloadCount_ = 0;
    bool updateAllShown_ = false;
    int waitingUpdateIndex_ = -1;
    std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> updateRowFormat_;
    Kwd::Graphics::Bitmap* updateButton_ = nullptr;
    Kwd::Graphics::Bitmap* updateButtonPressed_ = nullptr;
};
