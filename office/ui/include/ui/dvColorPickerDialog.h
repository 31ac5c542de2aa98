// The free colour picker: a hue bar and the saturation and brightness square of the chosen
// hue, the colour under the square's marker shown in an indicator with its "#RRGGBB" text;
// "positive" answers with that colour as the first parameter of its user data.
#pragma once

#include <cstdint>

#include "ui/dvColorPallete.h"
#include "ui/dvPopupWindow.h"

class dvTextWidget;

class dvColorPickerDialog final : public dvPopupWindow, public dvIHueChangeListener, public dvIColorChangeListener {
public:
    static constexpr const char* kLayout = "dvColorPickerDialog";
    static constexpr int kTitleUnits = 128;

    dvColorPickerDialog() = default;
    ~dvColorPickerDialog() override;
    void Destroy() override;

    using dvPopupWindow::Create;
    // Over `parent` with `title`: the square on "main_pallete" (0 when it cannot be made),
    // then the hue bar on "hue_pallete" with its marker "hue_pallete_marker".
    int Create(dvViewGroup* parent, const uint16_t* title);
    void OnHueChanged(unsigned long colour) override;
    void OnColorChanged(unsigned long colour) override;
    int OnWidgetClicked(const dvWidget& widget) override;
    // Both palettes made again on their turned widgets, the square's marker at the same
    // relative place, the indicator's text kept.
    void Pivot() override;

    uint32_t GetCurrentColor() const { return colour_; }
    const dvHuePallete& GetHuePallete() const { return hue_; }
    const dvMainPallete& GetMainPallete() const { return main_; }
    // The indicator's text for `colour`: "#" and red, green and blue as two upper-case
    // hexadecimal digits each.
    static void IndicatorText(uint32_t colour, uint16_t (&text)[8]);

private:
    int CreatePalletes();

    dvMainPallete main_;
    dvHuePallete hue_;
    dvWidget* indicator_ = nullptr;
    dvTextWidget* indicatorText_ = nullptr;
    uint32_t colour_ = 0xFF;
};
