// One of a document screen's two scroll thumbs ("vscroll", "hscroll"): its place and length
// follow what part of the document the screen shows.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"

class dvWidget;

class dvDocScrollBar : public common_IHeapOpInline {
public:
    enum E_SCROLLBAR_TYPE : int { kVertical = 0, kHorizontal = 1 };
    static constexpr int kMinThumb = 12;
    static constexpr int kThickness = 8;

    // Over the image widget; null leaves the bar without one.
    dvDocScrollBar(E_SCROLLBAR_TYPE type, dvWidget* widget) : type_(type), widget_(widget) {}
    virtual ~dvDocScrollBar() = default;

    // The document's extent, the part shown, and where it starts; each places the thumb again.
    void SetRange(int start, int end);
    void SetValue(int start, int end);
    void SetOffset(int offset);
    // Shown only while the document is larger than what the screen shows.
    void Show(unsigned char on);

    // The thumb's place and length along the bar (0 before both extents are known).
    int GetThumbPosition() const { return thumbPosition_; }
    int GetThumbLength() const { return thumbLength_; }

private:
    void Place();
    int Range() const { return rangeEnd_ - rangeStart_; }
    int Visible() const { return visibleEnd_ - visibleStart_; }
    E_SCROLLBAR_TYPE type_;
    dvWidget* widget_;
    int rangeStart_ = 0, rangeEnd_ = 0;
    int visibleStart_ = 0, visibleEnd_ = 0;
    int offset_ = 0;
    int thumbPosition_ = 0, thumbLength_ = 0;
};
