#include "kwd/ui/controls/progress.h"

#include <algorithm>

namespace Kwd::Ui::Controls {

Progress::Progress() = default;
Progress::~Progress() = default;

result Progress::Construct(const Graphics::Rectangle& rect, int minValue, int maxValue)
{
    if (maxValue <= minValue) {
        return E_INVALID_ARG;
    }
    min_ = minValue;
    max_ = maxValue;
    value_ = minValue;
    return ConstructControl(rect);
}

result Progress::SetValue(int value)
{
    value_ = std::clamp(value, min_, max_);
    Invalidate(false);
    return E_SUCCESS;
}

void Progress::GetRange(int& minValue, int& maxValue) const
{
    minValue = min_;
    maxValue = max_;
}

void Progress::Paint(Graphics::Canvas& canvas)
{
    Graphics::Rectangle all = canvas.GetBounds();
    canvas.FillRectangle(Graphics::Color(60, 64, 72), all);
    long long filled = static_cast<long long>(all.width) * (value_ - min_) / (max_ - min_);
    canvas.FillRectangle(Graphics::Color(40, 150, 230),
                         Graphics::Rectangle(all.x, all.y, static_cast<int>(filled), all.height));
}

}  // namespace Kwd::Ui::Controls
