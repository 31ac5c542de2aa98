// The push button (class id 4126): a text or a skin image in a frame, drawn pressed for
// 100 ms after the OK key, a focus or a pen down; the OK key tells its owner (0x4500).
#pragma once

#include <cstdint>

#include "common/tqWString.h"
#include "controls/control_skin.h"
#include "controls/control_of.h"

class palCRichText;
class palCTimer;

// Bit 0x200: a text that does not fit ends in a marker; bit 0x20: the marker is "..".
enum EPAL_ControlStyle_Button : int32_t { kButtonMarker = 0x200, kButtonShortMarker = 0x20 };

class efIButtonCtrl : public common_IUnknown {
public:
    virtual tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data, const char* text) = 0;
    virtual tqResult CreateUnicodeControl(tq_tagRECT* rect, efIWindow* parent, long data, const tqWString& text) = 0;
    virtual tqResult SetStyle(int32_t style) = 0;
    virtual tqResult GetStyle(int32_t* out) = 0;
    virtual tqResult GetControlSize(int n, tq_tagSIZE* size) = 0;
    virtual tqResult RegisterNotify(PAL_CONTROL_NOTIFY handler) = 0;
    virtual tqResult Activate(uint8_t on) = 0;
    virtual tqResult GetControlSizeEx(const char* text, tq_tagSIZE* size) = 0;
    virtual tqResult GetUnicodeControlSizeEx(const tqWString& text, tq_tagSIZE* size) = 0;
    virtual tqResult SetSkin(void* skin) = 0;
    virtual tqResult IGetSkin(void* out) = 0;
    virtual tqResult SetText(const char* text) = 0;
    virtual tqResult SetUnicodeText(const tqWString& text) = 0;
    virtual tqResult IGetUnicodeText(tqWString* out) = 0;
    virtual tqResult ISetODSizeHandler(PAL_OD_SIZE_HANDLER handler, long user) = 0;
    virtual tqResult ISetODPaintHandler(PAL_OD_PAINT_HANDLER handler, long user) = 0;
    virtual tqResult IGetPressed(uint8_t* out) = 0;
    virtual tqResult SetTextIndent(int32_t pixels) = 0;
};

class palCButton final : public palControlOf<efIButtonCtrl, 4126> {
public:
    static constexpr uint32_t kNotifyCode = 0x4500;
    static constexpr uint32_t kPressedMilliseconds = 100;
    static constexpr uint32_t kDisabledText = 0xC0C0C0;

    palCButton();
    ~palCButton() override;
    using palCControl::CreateControl;

    tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data, const char* text) override;
    tqResult CreateUnicodeControl(tq_tagRECT* rect, efIWindow* parent, long data, const tqWString& text) override;
    tqResult SetStyle(int32_t style) override;
    tqResult GetStyle(int32_t* out) override;
    // n letters "A" and the frame's 5 by 4.
    tqResult GetControlSize(int n, tq_tagSIZE* size) override;
    tqResult Activate(uint8_t on) override;
    tqResult GetControlSizeEx(const char* text, tq_tagSIZE* size) override;
    tqResult GetUnicodeControlSizeEx(const tqWString& text, tq_tagSIZE* size) override;
    tqResult SetSkin(void* skin) override;
    tqResult IGetSkin(void* out) override;
    tqResult SetText(const char* text) override;
    // An empty text removes the text.
    tqResult SetUnicodeText(const tqWString& text) override;
    tqResult IGetUnicodeText(tqWString* out) override;
    tqResult IGetPressed(uint8_t* out) override;
    tqResult SetTextIndent(int32_t pixels) override;

    tqResult OnKeyDown(unsigned long key, unsigned long flags) override;
    tqResult OnFocus() override;
    tqResult OnDefocus() override;
    tqResult OnLButtonDown(int x, int y, unsigned long flags) override;
    tqResult OnLButtonUp(int x, int y, unsigned long flags) override;
    tqResult OnLButtonClick(int x, int y, unsigned long flags) override;
    tqResult OnLButtonDBClick(int x, int y) override;
    tqResult OnMouseMove(int x, int y) override;
    tqResult OnMouseWheel(unsigned long first, unsigned long second) override;
    tqResult MoveWindow(int x, int y, int width, int height, unsigned char repaint) override;
    tqResult OnDraw(palCDC* dc, tq_tagRECT* rect) override;

    // A button's size around a text of `text`: the frame's 5 by 4 more.
    static tq_tagSIZE SizeAroundText(tq_tagSIZE text) { return {text.cx + 5, text.cy + 4}; }
    bool IsPressed() const { return pressed_ != 0; }
    bool HasPressedTimer() const { return timer_ != nullptr; }
    // The text's draw rectangle as last laid out (client coordinates).
    tq_tagRECT TextRect() const;

private:
    // Pressed, the 100 ms timer (a running one is not restarted) and a repaint.
    void Press();
    void SetButtonTimer();
    static unsigned int PressedTimerProc(void* data);
    void EndPressed();
    enum class Look { kNormal, kActivated, kPressed };
    Look CurrentLook() const;
    void DrawFrame(palCDC* dc, const PAL_BUTTON_SKIN& skin, Look look);
    // 1 when the stretched image ended the paint.
    int DrawButtonImage(palCDC* dc, const PAL_BUTTON_SKIN& skin);
    void UpdateRichText(palCDC* dc, palCFont* font);
    tqResult DrawText(palCDC* dc, uint32_t colour);

    palCTimer* timer_ = nullptr;  // referenced, while the pressed look lasts
    palControlSkin<PAL_BUTTON_SKIN, kSkinButton> skin_;
    int32_t style_ = 0;
    uint8_t laidOut_ = 0;
    palCRichText* text_ = nullptr;
    uint8_t pressed_ = 0;
    int32_t indent_ = 0;
};
