// Paints one layout tree on a drawing context: the layout's background, each widget clipped
// to its rectangle with its child layout after it, and the layout's last layer on top.
#pragma once

#include "ui/dvUnit.h"

class dvLayout;
class dvWidget;
class mfDC;

class dvLayoutPainter {
public:
    void SetDC(mfDC* dc) { dc_ = dc; }
    void SetLayout(dvLayout* layout) { layout_ = layout; }
    // Only the widgets reaching this part of the canvas are painted: a long list's rows
    // beyond the window cost nothing. Unset, all are.
    void SetVisibleArea(const dvRect& area)
    {
        area_ = area;
        culls_ = true;
    }
    // The stored layout, when there is one.
    void Paint();
    void Paint(dvLayout* layout);
    void PaintLayout(dvLayout* layout);
    void PaintLast(dvLayout* layout);
    // The widget clipped to its rectangle; a visible widget's child layout after it, unclipped.
    void PaintWidget(dvWidget* widget);

private:
    // The widget's rectangle or, its child layout being painted unclipped, any part of that.
    bool Reaches(const dvWidget& widget) const;
    bool Reaches(const dvLayout& layout) const;

    mfDC* dc_ = nullptr;
    dvLayout* layout_ = nullptr;
    dvRect area_;
    bool culls_ = false;
};
