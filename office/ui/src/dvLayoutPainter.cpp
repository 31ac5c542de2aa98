#include "ui/dvLayoutPainter.h"

#include "ui/dvLayout.h"
#include "ui/mfDC.h"

namespace {
bool Overlap(const dvRect& a, const dvRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
}  // namespace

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
        if (!culls_ || Reaches(*w)) {
            PaintWidget(w);
        }
    }
    PaintLast(layout);
}

bool dvLayoutPainter::Reaches(const dvWidget& widget) const
{
    dvRect rect;
    widget.GetRect(rect);
    if (Overlap(rect, area_)) {
        return true;
    }
    const dvLayout* child = widget.IsVisible() ? widget.GetChildLayout() : nullptr;
    return child != nullptr && Reaches(*child);
}

bool dvLayoutPainter::Reaches(const dvLayout& layout) const
{
    dvRect rect;
    layout.GetRect(rect);
    if (Overlap(rect, area_)) {
        return true;
    }
    for (const dvWidget* w = layout.GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        if (Reaches(*w)) {
            return true;
        }
    }
    return false;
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
