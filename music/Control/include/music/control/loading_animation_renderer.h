#pragma once

#include <array>
#include <memory>

#include "kwd/graphics/bitmap.h"
#include "kwd/ui/controls/list_item.h"

// The processing picture of a list's loading row, one of ten frames, advanced by the form's
// 125 ms timer.
class LoadingAnimationRenderer : public Kwd::Ui::Controls::ICustomElement, public Kwd::Base::Object {
public:
    static constexpr int kFrameCount = 10;
    static constexpr int kFrameMs = 125;

    void LoadLoadingImage();
    void SetLoadingFrame(int frame) { frame_ = frame > kFrameCount - 1 ? 0 : frame; }
    int GetLoadingFrame() const { return frame_; }
    void SetNextLoadingFrame() { SetLoadingFrame(frame_ + 1); }
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;
    // The text and the picture of the loading row, centred together on a 480 pixel row.
    static void GetLoadingItemRect(const Kwd::Base::String& text, Kwd::Graphics::Rectangle& textRect,
                                   Kwd::Graphics::Rectangle& imageRect);

private:
    // The resource manager's, never freed here.
    std::array<Kwd::Graphics::Bitmap*, kFrameCount> frames_{};
    int frame_ = -1;
};

// The loading row's text and the animation, a frame further on, added to `item`; the animation is
// made, with its frames, the first time.
void AddLoadingElements(Kwd::Ui::Controls::CustomItem& item, std::unique_ptr<LoadingAnimationRenderer>& animation,
                        const Kwd::Base::String& text, int textElement, int animationElement);
