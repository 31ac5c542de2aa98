#include "shell_graphics/eve2DClipPolygon.h"

#include <cstdint>

// Crossings in 64 bits: the 32-bit products of distant vertices wrap.
tq_tagPOINT ClipVertBound::Intersect(const tq_tagPOINT& from, const tq_tagPOINT& to) const
{
    if (to.x == from.x) {
        return {x_, from.y};
    }
    const int64_t y = from.y + (int64_t{to.y} - from.y) * (int64_t{x_} - from.x) / (int64_t{to.x} - from.x);
    return {x_, static_cast<int32_t>(y)};
}

tq_tagPOINT ClipHoriBound::Intersect(const tq_tagPOINT& from, const tq_tagPOINT& to) const
{
    if (to.y == from.y) {
        return {from.x, y_};
    }
    const int64_t x = from.x + (int64_t{to.x} - from.x) * (int64_t{y_} - from.y) / (int64_t{to.y} - from.y);
    return {static_cast<int32_t>(x), y_};
}

void ClipStage::ProcessPoint(const tq_tagPOINT& p)
{
    const bool inside = bound_->IsInside(p);
    if (!started_) {
        started_ = true;
        first_ = p;
    } else if (inside) {
        if (!previousInside_) {
            next_->ProcessPoint(bound_->Intersect(previous_, p));
        }
        next_->ProcessPoint(p);
    } else if (previousInside_) {
        next_->ProcessPoint(bound_->Intersect(previous_, p));
    }
    previous_ = p;
    previousInside_ = inside;
}

void ClipStage::Finish()
{
    if (started_) {
        ProcessPoint(first_);
        started_ = false;
    }
    next_->Finish();
}

eve2DClipPolygon::eve2DClipPolygon(const tq_tagRECT* clip)
{
    left_.SetXClip(clip->left, 1);
    top_.SetYClip(clip->top, 1);
    right_.SetXClip(clip->right, 0);
    bottom_.SetYClip(clip->bottom, 0);
    stages_[0].Set(&left_, &stages_[1]);
    stages_[1].Set(&top_, &stages_[2]);
    stages_[2].Set(&right_, &stages_[3]);
    stages_[3].Set(&bottom_, this);
}

const std::vector<tq_tagPOINT>& eve2DClipPolygon::IntersectPolygon(const tq_tagPOINT* points, int count)
{
    output_.clear();
    for (int i = 0; points != nullptr && i < count; ++i) {
        stages_[0].ProcessPoint(points[i]);
    }
    stages_[0].Finish();
    return output_;
}
