#pragma once

#include "kwd/ui/control.h"

namespace Kwd::Ui::Controls {

// A bar that fills from the left as its value goes from the range's minimum to its maximum.
class Progress : public Control {
public:
    Progress();
    ~Progress() override;

    // E_INVALID_ARG for a range whose maximum is not above its minimum.
    result Construct(const Graphics::Rectangle& rect, int minValue, int maxValue);
    // A value outside the range is held at its nearer end.
    result SetValue(int value);
    int GetValue() const { return value_; }
    void GetRange(int& minValue, int& maxValue) const;
    void Paint(Graphics::Canvas& canvas) override;

private:
    int min_ = 0, max_ = 100, value_ = 0;
};

}  // namespace Kwd::Ui::Controls
