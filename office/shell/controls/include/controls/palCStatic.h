// The static text control (class id 4135): one line of text in the skin's colours, aligned
// inside the control, and slid across it as a marquee on a 200 ms timer when asked.
#pragma once

#include <cstdint>

#include "common/tqWString.h"
#include "controls/control_of.h"

class palCTimer;

// Alignment and sliding.
enum EPAL_ControlStyle_Static : int32_t {
    kStaticLeft = 0x1,
    kStaticRight = 0x2,
    kStaticCentre = 0x4,
    kStaticTop = 0x10,
    kStaticMiddle = 0x20,
    kStaticBottom = 0x40,
    kStaticSlide = 0x100,
    kStaticSlideWhenWide = 0x200,
};

class efIStaticCtrl : public common_IUnknown {
public:
    virtual tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long id, const char* text) = 0;
    virtual tqResult CreateUnicodeControl(tq_tagRECT* rect, efIWindow* parent, long id, const tqWString& text) = 0;
    virtual tqResult SetStyle(int32_t style) = 0;
    virtual tqResult GetStyle(int32_t* out) = 0;
    virtual tqResult SetText(const char* text) = 0;
    virtual tqResult SetUnicodeText(const tqWString& text) = 0;
    virtual tqResult SetSkin(void* skin) = 0;
    virtual tqResult RegisterNotify(PAL_CONTROL_NOTIFY handler) = 0;
    virtual tqResult GetControlSize(int textId, tq_tagSIZE* size) = 0;
    virtual tqResult GetControlSizeEx(const char* text, tq_tagSIZE* size) = 0;
    virtual tqResult GetUnicodeControlSizeEx(const tqWString& text, tq_tagSIZE* size) = 0;
    virtual tqResult SetPadding(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual tqResult SlideText(uint8_t on) = 0;
    virtual tqResult GetSkin(void* out) = 0;
    virtual tqResult IGetSlideCount(int32_t* out) = 0;
    virtual tqResult ISetODSizeHandler(PAL_OD_SIZE_HANDLER handler, long user) = 0;
    virtual tqResult ISetODPaintHandler(PAL_OD_PAINT_HANDLER handler, long user) = 0;
};

class palCStatic final : public palControlOf<efIStaticCtrl, 4135> {
public:
    static constexpr uint32_t kSlideInterval = 200;
    // A skin background that asks for the skin manager's colours.
    static constexpr uint32_t kSkinManagersColours = 0xFE000000u;

    palCStatic();
    ~palCStatic() override;
    using palCControl::CreateControl;

    tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long id, const char* text) override;
    tqResult CreateUnicodeControl(tq_tagRECT* rect, efIWindow* parent, long id, const tqWString& text) override;
    // 0x200 brings 0x100 with it; the text is aligned again.
    tqResult SetStyle(int32_t style) override;
    tqResult GetStyle(int32_t* out) override;
    tqResult SetText(const char* text) override;
    // The text is measured, its place kept until the next size or style change.
    tqResult SetUnicodeText(const tqWString& text) override;
    tqResult SetSkin(void* skin) override;
    tqResult GetControlSize(int textId, tq_tagSIZE* size) override;
    tqResult GetControlSizeEx(const char* text, tq_tagSIZE* size) override;
    tqResult GetUnicodeControlSizeEx(const tqWString& text, tq_tagSIZE* size) override;
    // The left padding is kept one more than given.
    tqResult SetPadding(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    tqResult SlideText(uint8_t) override { return palctl::kOk; }
    tqResult GetSkin(void* out) override;
    tqResult IGetSlideCount(int32_t* out) override;

    tqResult GetWindowTextLength(int* out) override;
    // The text in the default multibyte set, valid until the next call.
    tqResult GetWindowText(int ignored, char** out) override;
    tqResult OnFocus() override;
    tqResult OnDefocus() override;
    tqResult OnSize(tq_tagSIZE* size) override;
    tqResult OnShowWindow(unsigned char show) override;
    tqResult OnDraw(palCDC* dc, tq_tagRECT* rect) override;
    tqResult OnMouseWheel(unsigned long first, unsigned long second) override;

    // What the tests and the gallery read.
    tq_tagPOINT DrawPoint() const { return {drawX_, drawY_}; }
    tq_tagSIZE TextSize() const { return {textWidth_, textHeight_}; }
    int32_t SlideExtent() const { return extent_; }
    tq_tagPOINT SlideOffsets() const { return {first_, second_}; }
    bool IsSliding() const { return timer_ != nullptr; }
    const tqWString& Text() const { return text_; }
    tq_tagRECT Padding() const { return {padLeft_, padTop_, padRight_, padBottom_}; }

private:
    void MeasureText();
    void AlignText();
    void StartSlideTimer();
    void StopSlideTimer();
    void MoveTextArea();
    static unsigned int SlideTimerProc(void* data);
    // Text and background colours: the skin's, or the skin manager's.
    PAL_STATIC_SKIN Colours() const;

    tqWString text_;
    tqWString visual_;
    int32_t extent_ = 0;
    int32_t first_ = 0;
    int32_t second_ = 0;
    int32_t step_ = 0;
    int32_t slideCount_ = 0;
    PAL_STATIC_SKIN* skin_ = nullptr;
    int32_t padLeft_ = 1;
    int32_t padTop_ = 0;
    int32_t padRight_ = 0;
    int32_t padBottom_ = 0;
    int32_t textWidth_ = 0;
    int32_t textHeight_ = 0;
    int32_t drawX_ = 0;
    int32_t drawY_ = 0;
    palCTimer* timer_ = nullptr;  // referenced
    int32_t style_ = 0;
    char* windowText_ = nullptr;
};
