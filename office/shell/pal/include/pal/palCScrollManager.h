// A scroll-bar style (kind, alignments, three sets of colours) and the layout questions it
// answers for its window's bars.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "common/tqRect.h"

class palCScrollBar;

// The colours of one state of a bar, in this order.
enum ScrollBarColour : int { kArrow, kArrowBorder, kArrowBackground, kThumb, kThumbBorder, kThumbBackground, kBorder };

struct PAL_SCROLLBAR_STYLE {
    int32_t kind;  // 0 to 10
    int32_t horizontalAlign;
    int32_t verticalAlign;
    // The normal set, the set of a bar's first state and that of its second.
    uint32_t colours[3][7];
};

class palCScrollManager : public common_IHeapOpInline {
public:
    palCScrollManager() { Init(); }
    explicit palCScrollManager(const PAL_SCROLLBAR_STYLE& style);

    // Everything 0 but each set's thumb, thumb border, thumb background and border.
    void Init();
    const PAL_SCROLLBAR_STYLE& Style() const { return style_; }

    // Kinds 0 and 2 are small bars: direction 3 (vertical) or 1 (horizontal).
    bool IsSmallVScroll(int* direction) const;
    bool IsSmallVAlign(int* direction) const;
    bool IsSmallHScroll(int* direction) const;

    // A colour of the set a bar's state bytes choose (the second state's over the first's).
    uint32_t Colour(ScrollBarColour which, uint8_t firstState, uint8_t secondState) const;
    uint32_t GetArrowColor(uint8_t first, uint8_t second) const { return Colour(kArrow, first, second); }
    uint32_t GetArrowBorderColor(uint8_t first, uint8_t second) const { return Colour(kArrowBorder, first, second); }
    uint32_t GetArrowBGColor(uint8_t first, uint8_t second) const { return Colour(kArrowBackground, first, second); }
    uint32_t GetThumbColor(uint8_t first, uint8_t second) const { return Colour(kThumb, first, second); }
    uint32_t GetThumbBorderColor(uint8_t first, uint8_t second) const { return Colour(kThumbBorder, first, second); }
    uint32_t GetThumbBGColor(uint8_t first, uint8_t second) const { return Colour(kThumbBackground, first, second); }
    uint32_t GetBorderColor(uint8_t first, uint8_t second) const { return Colour(kBorder, first, second); }

    // Layout of managed bars within `frame` (the window's rectangle), from the rectangles the
    // window computed for them. Each bar is moved to where the style puts it.
    void SetSmallDynamicHAlign(tq_tagRECT& rect, int direction, palCScrollBar* bar, const tq_tagRECT& frame) const;
    void SetDynamicVAlign(tq_tagRECT& rect, palCScrollBar* bar, const tq_tagRECT& frame) const;
    void SetDynamicHAlign(tq_tagRECT& rect, palCScrollBar* bar, const tq_tagRECT& frame) const;
    void SetDoubleAlign(const tq_tagRECT& frame, palCScrollBar* horizontal, palCScrollBar* vertical,
                        const tq_tagRECT& hRect, const tq_tagRECT& vRect) const;
    void ApplyAlignment(const tq_tagRECT& frame, palCScrollBar* horizontal, palCScrollBar* vertical,
                        const tq_tagRECT& hRect, const tq_tagRECT& vRect) const;

private:
    PAL_SCROLLBAR_STYLE style_{};
    uint8_t kindAboveTwo_ = 0;
    uint8_t one_ = 1;
};
