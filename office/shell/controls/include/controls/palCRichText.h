// A text that controls draw through the drawing context, which can slide across its
// rectangle in either direction on its own timer.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "common/tqRect.h"
#include "common/tqWString.h"

class palCControl;
class palCDC;
class palCFont;
class palCTimer;

enum EPAL_Slide_Direction : uint8_t { kSlideLeftToRight = 0, kSlideRightToLeft = 1 };

class palCRichText : public common_IHeapOpInline {
public:
    explicit palCRichText(palCControl* owner) : owner_(owner) {}
    ~palCRichText();
    palCRichText(const palCRichText&) = delete;
    palCRichText& operator=(const palCRichText&) = delete;

    // An equal non-empty text changes nothing.
    void SetText(const tqWString& text);
    void SetDrawRect(const tq_tagRECT& rect) { rect_ = rect; }
    const tq_tagRECT& DrawRect() const { return rect_; }
    const tqWString& Text() const { return text_; }
    bool Changed() const { return changed_ != 0; }

    // Sliding while the timer runs, else once in the draw rectangle.
    tqResult Draw(palCDC* dc, palCFont* font);
    tqResult DrawNormal(palCDC* dc, palCFont* font, const tq_tagRECT& rect);
    tqResult DrawLtoR(palCDC* dc, palCFont* font);
    tqResult DrawRtoL(palCDC* dc, palCFont* font);
    tqResult DrawSlide(palCDC* dc, palCFont* font);
    // Through the owner's font and context (0 by 0 without an owner).
    tq_tagSIZE GetTextSize();
    tq_tagSIZE GetTextSize(palCDC* dc, palCFont* font);

    // Both interval and step must be non-zero; false otherwise or without a timer.
    bool SlideStart(int32_t limit, uint32_t interval, int32_t step);
    void SlideEnd();
    void SetDirection(uint8_t direction);
    void OnTimer();
    static unsigned int OnTimerProc(void* data);
    void SetLetterSpace(int) {}
    void SetWordSpace(int) {}
    void Initialize();

    bool IsSliding() const { return timer_ != nullptr; }
    int32_t SlideOffset() const { return slide_ != nullptr ? slide_->offset : 0; }

private:
    struct SlideState {
        uint32_t interval;
        int32_t step;
        int32_t offset;
        int32_t limit;
        uint8_t direction;
    };
    tq_tagRECT Moved(int32_t dx) const { return {rect_.left + dx, rect_.top, rect_.right + dx, rect_.bottom}; }

    tqWString text_;
    tqWString visual_;
    int32_t length_ = 0;
    uint8_t changed_ = 0;
    tq_tagRECT rect_{0, 0, 0, 0};
    palCTimer* timer_ = nullptr;  // referenced
    palCControl* owner_;
    SlideState* slide_ = nullptr;
};
