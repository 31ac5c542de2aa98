#pragma once

#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/panel.h"
#include "shell/gostra_product_list_form_base.h"

// Page buttons and header buttons of the pageable lists: 4007 + page.
inline constexpr int GOSTRA_BUTTON_PAGE_FIRST = 4007;
inline constexpr int GOSTRA_BUTTON_PAGE_LAST = 4010;
// The sortable lists' header button that opens the sort-by popup.
inline constexpr int GOSTRA_BUTTON_SORT_BY = 4078;

// A product list that switches between up to four lists of one kind, each its own store
// function: page buttons (or header buttons) choose the page; the current page's list is
// requested 25 products at a time.
class GostraPageableProductListFormBase : public GostraProductListFormBase {
public:
    static constexpr int kMaxPages = 4;

    GostraPageableProductListFormBase() = default;
    ~GostraPageableProductListFormBase() override = default;

    void Redraw() override;
    result CreateHeaderItem() override;
    void HandleButtonAction(int actionId) override;
    result SendInitialRequest() override { return SendProductListRequest(); }

    virtual result CreatePageButtonPanel();
    virtual result CreatePageButtons();
    virtual result BuildPageButton(Kwd::Ui::Controls::Button* button, int id);
    virtual result SendProductListRequest();
    virtual result MakeHeaderLeftButton();
    virtual result MakeHeaderRightButton();
    virtual result MakeHeaderCenterButton_1();
    virtual result MakeHeaderCenterButton_2();

    int SelectedPage() const { return selectedPage_; }
    EGostraXmlFunctionId CurrentFunctionId() const { return static_cast<EGostraXmlFunctionId>(currentFunctionId_); }
    Kwd::Ui::Controls::Button* PageButton(int page) const { return pageButtons_[page]; }
    Kwd::Ui::Controls::Panel* PageButtonPanel() const { return pageButtonPanel_; }

protected:
    enum HeaderFlag { HEADER_RIGHT_BUTTON = 0, HEADER_LEFT_BUTTON, HEADER_CENTER_ITEM_1, HEADER_CENTER_ITEM_2 };
    // One header button at a side, or one header item, of this text and action.
    result AddHeaderButton(Kwd::Ui::Controls::ButtonPosition position, const Kwd::Base::String& text, int actionId);
    result AddHeaderItem(const Kwd::Base::String& text, int actionId);

    int selectedPage_ = 0;
    int pageCount_ = 2;
    signed char currentFunctionId_ = -1;
    Kwd::Ui::Controls::Panel* pageButtonPanel_ = nullptr;
    Kwd::Ui::Controls::Button* pageButtons_[kMaxPages] = {};
    Kwd::Base::String pageTitles_[kMaxPages];
    signed char pageFunctionIds_[kMaxPages] = {-1, -1, -1, -1};
    bool headerFlags_[4] = {};
    Kwd::Base::String centerItem1Text_ = Kwd::Base::String(L"Button1");
    Kwd::Base::String centerItem2Text_ = Kwd::Base::String(L"Button2");
    Kwd::Base::String leftButtonText_ = Kwd::Base::String(L"L");
    Kwd::Base::String rightButtonText_ = Kwd::Base::String(L"R");
};

// A product list whose order the user changes: the order its requests carry, and the
// header button that opens the sort-by popup.
class GostraSortableProductListFormBase : public GostraProductListFormBase {
public:
    GostraSortableProductListFormBase() = default;
    ~GostraSortableProductListFormBase() override = default;

    result Clean() override;
    virtual result MakeHeaderLeftButton();
    EGostraXmlAlignTypeAttr SortOrder() const { return static_cast<EGostraXmlAlignTypeAttr>(sortOrder_); }

protected:
    unsigned char sortOrder_ = 3;
};
