// A page whose canvas grows to hold all its widgets and child groups, scrolled by drag and
// fling, with a vertical scroll bar.
#pragma once

#include "ui/dvViewGroup.h"

class dvScrollView : public dvViewGroup {
public:
    dvScrollView() { SetScrollBar(1, 0); }
    ~dvScrollView() override = default;

    // The canvas reset to the client area and grown to every child's rectangle, then the
    // group's pass (whose scroll bar follows that canvas).
    void OnLayoutChanged(const dvLayout& layout) override;
};
