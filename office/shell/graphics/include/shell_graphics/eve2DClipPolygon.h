// The polygon clipper of plain solid fills: Sutherland-Hodgman through four stages, one per
// side of an inclusive clip rectangle, in whole pixels.
#pragma once

#include <vector>

#include "common/tqRect.h"

class IClipBound {
public:
    virtual ~IClipBound() = default;
    // The crossing of the segment (from, to) with the bound.
    virtual tq_tagPOINT Intersect(const tq_tagPOINT& from, const tq_tagPOINT& to) const = 0;
    virtual bool IsInside(const tq_tagPOINT& p) const = 0;
};

// x = X; inside x >= X for side 1, x <= X for side 0.
class ClipVertBound final : public IClipBound {
public:
    void SetXClip(int x, int side)
    {
        x_ = x;
        side_ = side;
    }
    tq_tagPOINT Intersect(const tq_tagPOINT& from, const tq_tagPOINT& to) const override;
    bool IsInside(const tq_tagPOINT& p) const override { return side_ != 0 ? p.x >= x_ : p.x <= x_; }

private:
    int x_ = 0;
    int side_ = 0;
};

// y = Y; inside y >= Y for side 1, y <= Y for side 0.
class ClipHoriBound final : public IClipBound {
public:
    void SetYClip(int y, int side)
    {
        y_ = y;
        side_ = side;
    }
    tq_tagPOINT Intersect(const tq_tagPOINT& from, const tq_tagPOINT& to) const override;
    bool IsInside(const tq_tagPOINT& p) const override { return side_ != 0 ? p.y >= y_ : p.y <= y_; }

private:
    int y_ = 0;
    int side_ = 0;
};

class IClipStage {
public:
    virtual ~IClipStage() = default;
    virtual void ProcessPoint(const tq_tagPOINT& p) = 0;
    virtual void Finish() = 0;
};

class ClipStage final : public IClipStage {
public:
    void Set(const IClipBound* bound, IClipStage* next)
    {
        bound_ = bound;
        next_ = next;
        started_ = false;
    }
    void ProcessPoint(const tq_tagPOINT& p) override;
    void Finish() override;

private:
    const IClipBound* bound_ = nullptr;
    IClipStage* next_ = nullptr;
    bool started_ = false;
    tq_tagPOINT first_{};
    tq_tagPOINT previous_{};
    bool previousInside_ = false;
};

class eve2DClipPolygon final : public IClipStage {
public:
    explicit eve2DClipPolygon(const tq_tagRECT* clip);
    // The polygon clipped to the rectangle (empty when nothing of it is inside).
    const std::vector<tq_tagPOINT>& IntersectPolygon(const tq_tagPOINT* points, int count);
    void ClearOutPolygon() { output_.clear(); }

    void ProcessPoint(const tq_tagPOINT& p) override { output_.push_back(p); }
    void Finish() override {}

private:
    ClipVertBound left_, right_;
    ClipHoriBound top_, bottom_;
    ClipStage stages_[4];
    std::vector<tq_tagPOINT> output_;
};
