#pragma once

#include <memory>
#include <vector>

#include "kwd/base/collection/array_list.h"
#include "kwd/ui/controls/animation.h"
#include "protocol/gostra_protocol_types.h"

// An animation that keeps its own frames (the platform's animation borrows them): frames
// are bitmaps of the resource repository, in order from the first id.
class GostraOwnedAnimation : public Kwd::Ui::Controls::Animation {
public:
    ~GostraOwnedAnimation() override;
    // E_FAILURE when a bitmap is missing.
    result Construct(const Kwd::Graphics::Rectangle& rect, int firstBitmap, int count, long durationMs);

private:
    std::vector<std::unique_ptr<Kwd::Ui::Controls::AnimationFrame>> frames_;
    Kwd::Base::Collection::ArrayList list_;
};
