#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kwd/base/collection/interfaces.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/ui/control.h"

namespace Kwd::Ui::Controls {

// One picture of an animation and how long it shows, in milliseconds.
class AnimationFrame : public Base::Object {
public:
    AnimationFrame();
    ~AnimationFrame() override;
    result Construct(const Graphics::Bitmap& frame, long duration);
    const Graphics::Bitmap* GetFrame() const { return bitmap_.get(); }
    long GetDuration() const { return duration_; }

private:
    std::unique_ptr<Graphics::Bitmap> bitmap_;
    long duration_ = 0;
};

enum AnimationStatus { ANIMATION_PLAYING = 0, ANIMATION_PAUSED, ANIMATION_STOPPED };

// Frames shown in turn on the platform clock, the whole run repeated as often as asked;
// when the last repeat ends (or Stop) the listeners hear OnAnimationStopped.
class Animation : public Control {
public:
    Animation();
    ~Animation() override;
    // `frames` holds AnimationFrame objects (the caller keeps them); E_INVALID_ARG for an
    // empty list or another kind of object.
    result Construct(const Graphics::Rectangle& rect, const Base::Collection::IList& frames);
    result SetRepeatCount(int count);
    int GetRepeatCount() const { return repeat_; }
    int GetCurrentRepeatedCount() const { return repeated_; }
    void AddAnimationEventListener(IAnimationEventListener& listener);
    void RemoveAnimationEventListener(IAnimationEventListener& listener);
    result Play();
    result Pause();
    result Stop();
    AnimationStatus GetStatus() const { return status_; }
    int GetCurrentFrameIndex() const { return index_; }

    void Paint(Graphics::Canvas& canvas) override;

private:
    void Schedule();
    void Next();
    void Cancel();

    std::vector<const AnimationFrame*> frames_;
    int repeat_ = 1;
    int repeated_ = 0;
    int index_ = 0;
    AnimationStatus status_ = ANIMATION_STOPPED;
    std::uint64_t timer_ = 0;
    std::vector<IAnimationEventListener*> listeners_;
};

}  // namespace Kwd::Ui::Controls
