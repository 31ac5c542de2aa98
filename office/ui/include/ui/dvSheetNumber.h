// The sheet editor's number format: decimal places and the negative-number style chosen in
// their choosers, the thousands separator toggled; it answers with the address of its own
// copy of the format information, which the editor takes whole.
#pragma once

#include <cstdint>

#include "engine/ev_comp_obj.h"
#include "ui/dvPopupWindow.h"

class dvSheetEditor;

class dvSheetNumber final : public dvPopupWindow {
public:
    static constexpr const char* kLayout = "dvSheetNumber";
    enum Chooser : uint8_t { kNoChooser = 0, kDecimalChooser = 1, kNegativeChooser = 2 };

    using dvPopupWindow::Create;
    // Over `editor`, its format information copied; 0 without the popup.
    int Create(dvSheetEditor* editor);
    int OnWidgetClicked(const dvWidget& widget) override;
    // A chooser's answer: the decimal places or the negative style, shown at once.
    int OnPopupPositive(const dvWidget& button) override;
    const _tagEV_SHEET_FORMAT_INFO& GetFormat() const { return format_; }

private:
    void ShowValues();
    void SetParameter(int index, int value);
    int Parameter(int index) const;

    dvSheetEditor* editor_ = nullptr;
    _tagEV_SHEET_FORMAT_INFO format_{};
    Chooser chooser_ = kNoChooser;
};
