// A sector of the ellipse the frame rectangle bounds, between two angles in degrees
// counter-clockwise from 3 o'clock with y taken upwards.
#pragma once

#include "wordproc/draw_obj.h"

class CDrawPie : public CDrawObj {
public:
    CDrawPie() = default;
    ~CDrawPie() override = default;

    void draw(Painter* painter, TqDC* dc, BRect rect, CDrawUnit& unit, char outlineOnly) override;
    void drawShadow(TqDC* dc, BRect rect, CDrawUnit& unit) override;
    int hitTest(BPoint point, CFrame* frame) override;
    void flip(int value) override;
    void mirror(int value) override;
    // Handle 0 moves the start angle, handle 2 the end angle.
    void doReshape(CFrame* frame, BPoint point, int handle) override;
    // Start point, centre and end point, relative to the rectangle's top-left corner.
    BPoint* getClassPoints(BRect rect, int* count) override;
    CDrawObj* Clone() override;

    // Sets both angles from the drag and returns the pie's square frame rectangle.
    BRect setAngleGetBoundary(BPoint start, BPoint end, BPoint centre);
    static BPoint getPoint(const BRect& rect, double angle);
    static int getSection(double angle, int inclusive);
    static BPoint getSectionPt(const BRect& rect, int section);
    static bool isRightAngle(double angle);

    double m_dStartAngle = 0;
    double m_dEndAngle = 0;
};
