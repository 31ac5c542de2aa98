#include "shell/gostra_detail_form_base.h"

#include <memory>

#include "engine/gostra_log.h"

result GostraDetailFormBase::Create()
{
    result r = GostraFormBase::Create();
    if (!IsFailed(r)) {
        r = DefineScreenSize();
    }
    if (!IsFailed(r)) {
        SetBackgroundColor(Kwd::Graphics::Color(0, 0, 0, 255));
        r = CreateDetail();
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

result GostraDetailFormBase::DefineScreenSize()
{
    formBounds_ = GetBounds();
    if (formBounds_.width <= 0 || formBounds_.height <= 0) {
        return E_FAILURE;
    }
    heightUnit_ = formBounds_.height / 80;
    widthUnit_ = formBounds_.width / 40;
    widthUnitCopy_ = widthUnit_;
    if (heightUnit_ == 0 || widthUnit_ <= 0) {
        return E_FAILURE;
    }
    fourHeightUnits_ = 4 * heightUnit_;
    threeAndHalfHeightUnits_ = static_cast<int>(0.4 * heightUnit_) + 3 * heightUnit_;
    threeAndHalfHeightUnitsCopy_ = threeAndHalfHeightUnits_;
    if (threeAndHalfHeightUnits_ <= 0) {
        return E_FAILURE;
    }
    sixHeightUnits_ = 6 * heightUnit_;
    return E_SUCCESS;
}

void GostraScrollableDetailFormBase::Redraw()
{
    if (scrollPanel_ != nullptr) {
        scrollPanel_->RequestRedraw(true);
    }
}

void GostraScrollableDetailFormBase::CleanControls()
{
    if (scrollPanel_ != nullptr) {
        scrollPanel_->RemoveAllControls();
    }
}

result GostraScrollableDetailFormBase::FillForm(CGostraRespSpecBase* response)
{
    result r = GostraFormBase::FillForm(response);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

result GostraScrollableDetailFormBase::CreateDetail()
{
    result r = CreateScrollPanel();
    if (!IsFailed(r)) {
        r = CreateScrollPanelDetail();
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

result GostraScrollableDetailFormBase::CreateScrollPanel()
{
    auto panel = std::make_unique<Kwd::Ui::Controls::ScrollPanel>();
    result r = panel->Construct(ClientRect());
    if (!IsFailed(r)) {
        r = AddControl(*panel);
    }
    if (IsFailed(r)) {
        return r;
    }
    scrollPanel_ = panel.release();
    return E_SUCCESS;
}

result GostraScrollableDetailFormBase::CreateDummyTail()
{
    if (scrollPanel_ == nullptr) {
        return E_FAILURE;
    }
    auto tail = std::make_unique<Kwd::Ui::Controls::Panel>();
    result r = tail->Construct(Kwd::Graphics::Rectangle(0, layoutY_, 1, 100));
    if (!IsFailed(r)) {
        r = scrollPanel_->AddControl(*tail);
    }
    if (!IsFailed(r)) {
        tail.release();
    }
    return r;
}
