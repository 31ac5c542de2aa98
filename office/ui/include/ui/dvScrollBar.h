// The scroll thumb a view group shows: an image widget sized and placed from the content's
// extent, the visible span and the offset.
#pragma once

#include <cstdint>

#include "common/component_heap.h"

class dvImageWidget;

class dvScrollBar : public common_IHeapOpInline {
public:
    enum E_SCROLLBAR_TYPE : uint8_t { kVertical = 0, kHorizontal = 1 };
    static constexpr uint32_t kMinimumLength = 12;

    dvScrollBar(E_SCROLLBAR_TYPE type, dvImageWidget* thumb) : thumb_(thumb), type_(type) {}
    virtual ~dvScrollBar() = default;

    void SetRange(uint32_t start, uint32_t end)
    {
        rangeStart_ = start;
        rangeEnd_ = end;
    }
    void SetValue(uint32_t start, uint32_t end)
    {
        valueStart_ = start;
        valueEnd_ = end;
    }
    void SetOffset(uint32_t offset);
    // A span as large as the content hides the thumb instead.
    void Show(unsigned char show);

private:
    dvImageWidget* thumb_;
    E_SCROLLBAR_TYPE type_;
    uint32_t rangeStart_ = 0, rangeEnd_ = 0, valueStart_ = 0, valueEnd_ = 0, offset_ = 0;
};
