// Paints one layout tree on a drawing context: the layout's background, each widget clipped
// to its rectangle with its child layout after it, and the layout's last layer on top.
#pragma once

class dvLayout;
class dvWidget;
class mfDC;

class dvLayoutPainter {
public:
    void SetDC(mfDC* dc) { dc_ = dc; }
    void SetLayout(dvLayout* layout) { layout_ = layout; }
    // The stored layout, when there is one.
    void Paint();
    void Paint(dvLayout* layout);
    void PaintLayout(dvLayout* layout);
    void PaintLast(dvLayout* layout);
    // The widget clipped to its rectangle; a visible widget's child layout after it, unclipped.
    void PaintWidget(dvWidget* widget);

private:
    mfDC* dc_ = nullptr;
    dvLayout* layout_ = nullptr;
};
