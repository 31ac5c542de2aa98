#include "music/control/loading_animation_renderer.h"

#include <string>

#include "kwd/ui/controls/system_colors.h"
#include "music/resource/res_manager.h"
#include "music/util/text_util.h"

void LoadingAnimationRenderer::LoadLoadingImage()
{
    for (int i = 0; i < kFrameCount; ++i) {
        const std::string id = "RES_COMMON_IMAGE_PROCESSING_52_" + std::to_string(i);
        frames_[static_cast<std::size_t>(i)] =
            ResManager::ms_this != nullptr ? ResManager::ms_this->GetBitmap(Kwd::Base::String(id.c_str())) : nullptr;
    }
}

bool LoadingAnimationRenderer::OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                                      Kwd::Ui::Controls::ListItemDrawingStatus)
{
    // Before its first advance (or with a frame below 0) it draws nothing.
    if (frame_ >= 0 && frame_ < kFrameCount && frames_[static_cast<std::size_t>(frame_)] != nullptr) {
        canvas.DrawBitmap(rect, *frames_[static_cast<std::size_t>(frame_)]);
    }
    return true;
}

void LoadingAnimationRenderer::GetLoadingItemRect(const Kwd::Base::String& text, Kwd::Graphics::Rectangle& textRect,
                                                  Kwd::Graphics::Rectangle& imageRect)
{
    Kwd::Graphics::Dimension extent;
    Util::GetTextExtent(38, text, extent);
    const int half = (extent.width + 62) / 2;
    textRect = Kwd::Graphics::Rectangle(302 - half, 30, extent.width, 40);
    imageRect = Kwd::Graphics::Rectangle(240 - half, 24, 52, 52);
}

void AddLoadingElements(Kwd::Ui::Controls::CustomItem& item, std::unique_ptr<LoadingAnimationRenderer>& animation,
                        const Kwd::Base::String& text, int textElement, int animationElement)
{
    if (!animation) {
        animation = std::make_unique<LoadingAnimationRenderer>();
        animation->LoadLoadingImage();
    }
    animation->SetNextLoadingFrame();
    Kwd::Graphics::Rectangle textRect, imageRect;
    LoadingAnimationRenderer::GetLoadingItemRect(text, textRect, imageRect);
    const Kwd::Graphics::Color system = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item.AddElement(textRect, textElement, text, 38, system, system, system, true);
    item.AddElement(imageRect, animationElement, *animation);
}
