#include "ui/mfEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pal/palCImage.h"
#include "ui/dvCommon.h"
#include "ui/mfDC.h"

namespace {

constexpr int kEffectCurve = 2;

tq_tagSIZE SizeOf(const tq_tagRECT& r) { return {r.right - r.left + 1, r.bottom - r.top + 1}; }

}  // namespace

int mf_Common_GetProgresRatio(int total, int elapsed, int curve)
{
    // No time to run through, or none run yet, is no progress; a caller's zero or negative
    // total would otherwise divide by zero.
    if (elapsed <= 0 || total <= 0) {
        return 0;
    }
    const double t = total, e = elapsed;
    double percent = 0;
    switch (curve) {
        case 0: return static_cast<int>(std::min<int64_t>(int64_t{100} * elapsed / total, INT32_MAX));
        case 1: percent = e * e / (t * t) * 100.0; break;
        case 2: percent = std::sqrt(e) / std::sqrt(t) * 100.0; break;
        default: return 0;
    }
    // Far past the end is still past it.
    return static_cast<int>(std::min(percent, static_cast<double>(INT32_MAX)));
}

mfEffect::mfEffect(const tqSmartPTR& image, const MF_EFFECT_DATA& data)
    : image_(image),
      place_(data.rect),
      runTime_(data.runTime),
      duration_(data.duration),
      delay_(data.delay),
      startOpacity_(data.startOpacity),
      endOpacity_(data.endOpacity),
      opacity_(data.startOpacity)
{
    dvCommon::GetLCDRect(screen_);
}

palCImage* mfEffect::Image() const { return static_cast<palCImage*>(image_.Get()); }

void mfEffect::CheckTimeProcess(int elapsed)
{
    if (stopped_ != 0 || elapsed < delay_) {
        return;
    }
    if (elapsed > delay_ + duration_) {
        RenewalEffectData(100);
        draw_ = 1;
        return;
    }
    const int percent = mf_Common_GetProgresRatio(duration_, elapsed - delay_, kEffectCurve);
    draw_ = RenewalEffectData(percent) != 0 ? 1 : 0;
}

void mfEffect::DrawGraphicEffect(mfDC* dc)
{
    if (draw_ == 0) {
        return;
    }
    if (dc != nullptr && Image() != nullptr) {
        Draw(dc);
    }
    draw_ = 0;
    current_ = {0, 0, 0, 0};
}

int mfFadeEffect::RenewalEffectData(int percent)
{
    if (percent > 100) {
        return 0;
    }
    current_ = place_;
    StepOpacity(percent);
    return 1;
}

void mfFadeEffect::Draw(mfDC* dc)
{
    Image()->ISetOpacity(opacity_);
    dc->BitBlt(Image(), {current_.left, current_.top}, SizeOf(current_), {0, 0});
}

mfZoomEffect::mfZoomEffect(const tqSmartPTR& image, const MF_EFFECT_DATA& data)
    : mfEffect(image, data), start_(data.zoom.start), end_(data.zoom.end)
{}

int mfZoomEffect::RenewalEffectData(int percent)
{
    if (percent > 100) {
        return 0;
    }
    const tq_tagRECT next{Step(start_.left, end_.left, percent), Step(start_.top, end_.top, percent),
                          Step(start_.right, end_.right, percent), Step(start_.bottom, end_.bottom, percent)};
    current_ = {std::max(std::min(place_.left, next.left), screen_.left),
                std::max(std::min(place_.top, next.top), screen_.top),
                std::min(std::max(place_.right, next.right), screen_.right),
                std::min(std::max(place_.bottom, next.bottom), screen_.bottom)};
    place_ = next;
    StepOpacity(percent);
    return 1;
}

void mfZoomEffect::Draw(mfDC* dc)
{
    Image()->ISetOpacity(opacity_);
    dc->StretchBlt(Image(), {place_.left, place_.top}, SizeOf(place_));
}

mfRotateEffect::mfRotateEffect(const tqSmartPTR& image, const MF_EFFECT_DATA& data)
    : mfEffect(image, data),
      startAngle_(data.rotate.startAngle),
      endAngle_(data.rotate.endAngle),
      angle_(data.rotate.startAngle),
      flag_(data.rotate.flag)
{}

int mfRotateEffect::RenewalEffectData(int percent)
{
    if (percent > 100) {
        return 0;
    }
    angle_ = startAngle_ + static_cast<float>(percent) * (endAngle_ - startAngle_) / 100.0f;
    current_ = screen_;
    StepOpacity(percent);
    return 1;
}

void mfRotateEffect::Draw(mfDC* dc)
{
    if (opacity_ != 255) {
        Image()->ISetOpacity(opacity_);
    }
    dc->RotateBlt(Image(), {place_.left, place_.top}, SizeOf(place_), angle_);
}

void mfRotateEffect::GetSizeWithRotate(float angle, int w, int h, int* width, int* height)
{
    if (width == nullptr || height == nullptr) {
        return;
    }
    const double c = std::cos(-angle), s = std::sin(-angle);
    const double xs[] = {-0.5, w - 0.5, -0.5, w - 0.5}, ys[] = {-0.5, -0.5, h - 0.5, h - 0.5};
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
        const double x = xs[i] * c - ys[i] * s, y = ys[i] * c + xs[i] * s;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    *width = static_cast<int>(std::floor(maxX - minX + 0.5));
    *height = static_cast<int>(std::floor(maxY - minY + 0.5));
}
