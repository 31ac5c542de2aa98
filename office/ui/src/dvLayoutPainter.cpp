#include "ui/dvLayoutPainter.h"

#include "ui/dvLayout.h"
#include "ui/mfDC.h"

void dvLayoutPainter::Paint()
{
    if (layout_ != nullptr) {
        Paint(layout_);
    }
}

void dvLayoutPainter::Paint(dvLayout* layout)
{
    if (layout == nullptr || dc_ == nullptr) {
        return;
    }
    PaintLayout(layout);
    for (dvWidget* w = layout->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        PaintWidget(w);
    }
    PaintLast(layout);
}

void dvLayoutPainter::PaintLayout(dvLayout* layout) { layout->OnPaint(dc_); }

void dvLayoutPainter::PaintLast(dvLayout* layout) { layout->OnPaintLast(dc_); }

void dvLayoutPainter::PaintWidget(dvWidget* widget)
{
    dvRect rect;
    widget->GetRect(rect);
    dc_->SetClipRect(&rect);
    widget->Paint(dc_);
    dc_->ClearClipRect();
    if (widget->IsVisible() && widget->GetChildLayout() != nullptr) {
        Paint(widget->GetChildLayout());
    }
}
