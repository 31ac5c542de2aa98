#pragma once

#include "kwd/ui/controls/text_box.h"
#include "shell/gostra_product_detail_form_base.h"

class CGostraRespSpecPurchaseDetail;

// Form 1018: one bought application with the facts of its order (version, compatible
// platform, day bought, payment method, voucher, price paid against the normal price); its
// main button gets it again, updates, launches or applies it.
class GostraPurchasedDetailForm : public GostraProductDetailFormBase {
public:
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    result FillForm(CGostraRespSpecBase* response) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    result GetPriceString(Kwd::Base::String& oldPrice, Kwd::Base::String& price) override;
    Kwd::Base::String ProductId() const override;
    Kwd::Base::String OrderId() const override;
    result FillDetailForm(CGostraRespSpecBase* response) override;
    result GetDownloadButtonTitleAndActionId(Kwd::Base::String& title, int& actionId) override;
    result SendInitialRequest() override;

    result SendPurchaseDetailRequest();
    result CreatePurchaseInfo();
    bool IsUpdatedOnServer() const;

    Kwd::Ui::Controls::TextBox* PurchaseInfo() const { return purchaseInfo_; }

private:
    CGostraRespSpecPurchaseDetail* PurchaseDetail() const;
    // After a download answer: the update mark goes, and the store's badge with it.
    result ClearUpdateMark();

    Kwd::Ui::Controls::TextBox* purchaseInfo_ = nullptr;
};
