// The WordArt warps: outline points of a WordArt text bent in place into one of the
// WordArt shapes (arches, ripples, triangles, swashes). Only the relative geometry matters:
// the points are normalised and scaled into the shape's frame afterwards.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"

class FennikWAShape {
public:
    // 0, with nothing changed, when the points' box is at most 1 unit wide or high;
    // otherwise the warp of shapeType (none for types without one) and 1. Results are
    // saturated to the int range; a warp that meets a value that is no number leaves every
    // point as it was. The clip is not used.
    int ChangeShape(tagBPoint* points, int count, int shapeType, _TqRect* clip);
    static BRect GetBoundRect(const tagBPoint* points, int count);

    void Octagon(tagBPoint* points, int count, BRect& box);
    void Triangle(tagBPoint* points, int count, BRect& box);
    void TriangleDown(tagBPoint* points, int count, BRect& box);
    void PushTopCenter(tagBPoint* points, int count, BRect& box);
    void PushBottomCenter(tagBPoint* points, int count, BRect& box);
    void CircleUpperBound(tagBPoint* points, int count, BRect& box);
    void CircleLowerBound(tagBPoint* points, int count, BRect& box);
    void CircleLowerBoundBorder(tagBPoint* points, int count, BRect& box);
    void CircleBorder(tagBPoint* points, int count, BRect& box);
    void CircleUpperBoundBorder(tagBPoint* points, int count, BRect& box);
    void AnisoSwashLeft(tagBPoint* points, int count, BRect& box);
    void AnisoSwashRight(tagBPoint* points, int count, BRect& box);
    void RippleHalfSine(tagBPoint* points, int count, BRect& box);
    void RippleHalfSineInv(tagBPoint* points, int count, BRect& box);
    void RippleSine(tagBPoint* points, int count, BRect& box);
    void RippleCosine(tagBPoint* points, int count, BRect& box);
    void RippleDoubleSine(tagBPoint* points, int count, BRect& box);
    void RippleDoubleCosine(tagBPoint* points, int count, BRect& box);
    void ArcCenterPopTopBottom2(tagBPoint* points, int count, BRect& box);
    void ArcCenterPushTopBottom2(tagBPoint* points, int count, BRect& box);
    void ArcCenterPopBottom2(tagBPoint* points, int count, BRect& box);
    void ArcCenterPushBottom2(tagBPoint* points, int count, BRect& box);
    void ArcCenterPopTop2(tagBPoint* points, int count, BRect& box);
    void ArcCenterPushTop2(tagBPoint* points, int count, BRect& box);
    void SmallRightCenter(tagBPoint* points, int count, BRect& box);
    void SmallLeftCenter(tagBPoint* points, int count, BRect& box);
    void SmallTopCenter(tagBPoint* points, int count, BRect& box);
    void SmallBottomCenter(tagBPoint* points, int count, BRect& box);
    void LeftDown(tagBPoint* points, int count, BRect& box);
    void RightDown(tagBPoint* points, int count, BRect& box);
    void RightBottomUp(tagBPoint* points, int count, BRect& box);
    void LeftBottomUp(tagBPoint* points, int count, BRect& box);
};
