#pragma once

#include "kwd/ui/controls/panel.h"
#include "shell/gostra_form_base.h"

// The base of forms that lay their controls out one below the other: a layout cursor and
// size units from the form's bounds, and one hook, CreateDetail.
class GostraDetailFormBase : public GostraFormBase {
public:
    result Create() override;
    virtual result DefineScreenSize();
    virtual result CreateDetail() { return E_SUCCESS; }

protected:
    int layoutY_ = 0;
    Kwd::Graphics::Rectangle formBounds_;
    int heightUnit_ = 0;
    int widthUnit_ = 0;
    int widthUnitCopy_ = 0;
    int fourHeightUnits_ = 0;
    int threeAndHalfHeightUnits_ = 0;
    int threeAndHalfHeightUnitsCopy_ = 0;
    int sixHeightUnits_ = 0;
};

// A detail form whose content scrolls: a scroll panel over the client area.
class GostraScrollableDetailFormBase : public GostraDetailFormBase {
public:
    void Redraw() override;
    void CleanControls() override;
    result FillForm(CGostraRespSpecBase* response) override;
    result CreateDetail() override;
    virtual result CreateScrollPanel();
    virtual result CreateScrollPanelDetail() { return E_SUCCESS; }
    virtual result CreateDummyTail();

protected:
    Kwd::Ui::Controls::ScrollPanel* scrollPanel_ = nullptr;
};
