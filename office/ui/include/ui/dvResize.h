// The selected object's size dialog: width and height fields within 2 to 2400, kept in the
// object's ratio while "keep ratio" is selected, the answer handed to the editor with the
// positive button.
#pragma once

#include <cstdint>

#include "ui/dvEditTextWidget.h"
#include "ui/dvPopupWindow.h"

class dvResize final : public dvPopupWindow, public dvIEditEventListener {
public:
    static constexpr const char* kLayout = "dvResize";
    static constexpr int kMinimum = 2;
    static constexpr int kLimit = 2400;
    // The dialog's own commands: a value for the width or the height field.
    enum : uint8_t { kCommandSetWidth = 63, kCommandSetHeight = 64 };
    // Its fields take numbers.
    static constexpr int kNumericEdit = 8;
    static constexpr unsigned long kToastMs = 1000;

    dvResize() = default;
    ~dvResize() override = default;

    using dvPopupWindow::Create;
    // Over `parent`, showing the object's `width` and `height`; 0 when it could not be made.
    int Create(dvViewGroup* parent, int width, int height);
    int OnCommand(E_DV_COMMAND command, unsigned int value) override;
    // The positive button keeps the two values as its user data (width first), then closes.
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 1; }
    int OnRangeOut(dvEditTextWidget* edit, E_DV_EDIT_RANGEOUT_TYPE type) override;

    // round() as the dialog rounds: up only when the fraction passes one half.
    static int Round(float value);
    // What typing `value` into one field does to the other, for `ratio` (the other over this
    // one) and `largest` (this field's largest value keeping the ratio): the other field's new
    // value, or with `reset` the values for this field and the other one instead.
    struct Follow {
        bool changes = false;
        bool reset = false;
        int other = 0;
        int self = 0;
    };
    static Follow Propagate(int value, float ratio, int largest);

    // The two values the positive button keeps; 0 and 0 before it was pressed.
    static void Answer(const dvWidget& positive, int& width, int& height);
    dvEditTextWidget* GetWidthField() const { return width_; }
    dvEditTextWidget* GetHeightField() const { return height_; }

private:
    static int ValueOf(const dvEditTextWidget* edit);
    void Write(dvEditTextWidget* edit, int value);
    void UpdatePositive();

    dvEditTextWidget* width_ = nullptr;
    dvEditTextWidget* height_ = nullptr;
    dvWidget* keepRatio_ = nullptr;
    float ratio_ = 1.0f;
    int largestWidth_ = kLimit;
    int largestHeight_ = kLimit;
    bool writing_ = false;
};
