#include "ui/dvColorPickerDialog.h"

#include <cstdio>

#include "common/tqWString.h"
#include "ui/dvFormatControls.h"
#include "ui/dvTextWidget.h"

dvColorPickerDialog::~dvColorPickerDialog() { dvColorPickerDialog::Destroy(); }

void dvColorPickerDialog::Destroy()
{
    hue_.Destroy();
    main_.Destroy();
    indicator_ = nullptr;
    indicatorText_ = nullptr;
    dvPopupWindow::Destroy();
}

int dvColorPickerDialog::Create(dvViewGroup* parent, const uint16_t* title)
{
    if (dvPopupWindow::Create(parent, kLayout, 1, 1) != 1 || GetView() == nullptr) {
        return 0;
    }
    dvViewGroup* view = GetView();
    dvFormat::ShowText(view->FindWidgetById("popupname"), title);
    indicator_ = view->FindWidgetById("color_indicator");
    indicatorText_ = dynamic_cast<dvTextWidget*>(view->FindWidgetById("color_indicator_text"));
    return CreatePalletes();
}

int dvColorPickerDialog::CreatePalletes()
{
    dvViewGroup* view = GetView();
    main_.SetOnColorChangeListenr(this);
    if (main_.Create(view->FindWidgetById("main_pallete")) != 1) {
        return 0;
    }
    hue_.SetOnHueChangeListenr(this);
    hue_.Create(view->FindWidgetById("hue_pallete"), view->FindWidgetById("hue_pallete_marker"));
    return 1;
}

void dvColorPickerDialog::OnHueChanged(unsigned long colour)
{
    main_.SetMainPalleteColor(static_cast<uint32_t>(colour));
}

void dvColorPickerDialog::IndicatorText(uint32_t colour, uint16_t (&text)[8])
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "#%02X%02X%02X", colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
    for (size_t k = 0; k < sizeof digits; ++k) {
        text[k] = static_cast<uint8_t>(digits[k]);
    }
}

void dvColorPickerDialog::OnColorChanged(unsigned long colour)
{
    colour_ = static_cast<uint32_t>(colour);
    dvFormat::SetColour(indicator_, colour_, dvFormat::kNormalFocusedDisabled);
    uint16_t text[8];
    IndicatorText(colour_, text);
    dvFormat::ShowText(indicatorText_, text);
}

int dvColorPickerDialog::OnWidgetClicked(const dvWidget& widget)
{
    dvWidget* positive = GetPositiveButton();
    if (&widget == positive) {
        dvFormat::KeepAnswer(*positive, static_cast<long>(colour_));
    }
    return dvPopupWindow::OnWidgetClicked(widget);
}

void dvColorPickerDialog::Pivot()
{
    dvPopupWindow::Pivot();
    tqWString kept;
    if (indicatorText_ != nullptr && indicatorText_->GetText() != nullptr) {
        kept = indicatorText_->GetText();
    }
    const float x = main_.GetRelativeX(), y = main_.GetRelativeY();
    hue_.Destroy();
    main_.Destroy();
    main_.SetRelative(x, y);
    CreatePalletes();
    if (indicatorText_ != nullptr && !kept.IsEmpty()) {
        indicatorText_->SetText(kept.GetWStr());
    }
}
