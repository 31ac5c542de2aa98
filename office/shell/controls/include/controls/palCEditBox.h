// The edit box (class id 4129): a text with a caret and a maximum length, edited by keys and
// by the text the platform's keypad adapter posts (a character being composed, its
// replacement, committed text), drawn by the field itself; a multi-line field wraps its text
// by the line breaker, by character or by word, and scrolls so that the caret stays shown.
#pragma once

#include <cstdint>

#include "common/tqWString.h"
#include "controls/control_of.h"
#include "pal/window_results.h"

class palCLineBreaker;
class palCScrollBar;

enum EPAL_ControlStyle_Edit : int32_t {
    kEditSingle = 0x1,
    kEditMultiLine = 0x2,
    kEditPassword = 0x4,
    kEditReadOnly = 0x8,
    kEditNoScrollBar = 0x200,
};

class efIEditBoxCtrl : public common_IUnknown {
public:
    virtual tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) = 0;
    virtual tqResult ISetStyle(int32_t style) = 0;
    virtual tqResult IGetStyle(int32_t* out) = 0;
    virtual tqResult ClearData() = 0;
    virtual tqResult SetCursorPos(int32_t pos) = 0;
    virtual tqResult SetData(const char* bytes) = 0;
    virtual tqResult SetUnicodeData(const tqWString& text) = 0;
    virtual tqResult SetMaxDataLen(int32_t n) = 0;
    virtual tqResult GetMaxDataLen(int32_t* out) = 0;
    virtual tqResult GetUnicodeData(int32_t charset, tqWString* out) = 0;
    virtual tqResult GetUnicodeDataLen(int32_t* out) = 0;
    virtual tqResult RegisterNotify(PAL_CONTROL_NOTIFY handler) = 0;
    virtual tqResult Activate(uint8_t on) = 0;
    virtual tqResult GetCursorPos(int32_t* out) = 0;
    virtual tqResult SetReadOnly(uint8_t on) = 0;
    virtual tqResult GetReadOnly(uint8_t* out) = 0;
    virtual tqResult SetInsideMargin(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual tqResult DoThumbTracking(int32_t pixels) = 0;
    virtual tqResult ISetODSizeHandler(PAL_OD_SIZE_HANDLER handler, long user) = 0;
    virtual tqResult ISetODPaintHandler(PAL_OD_PAINT_HANDLER handler, long user) = 0;
    virtual tqResult Focus() = 0;
};

class palCEditBox final : public palControlOf<efIEditBoxCtrl, 4129> {
public:
    // What the field tells its owner.
    static constexpr uint32_t kEndCode = 0x4300;
    static constexpr uint32_t kChangedCode = 0x4306;
    static constexpr uint32_t kClearAtStartCode = 0x430a;
    // The keypad's events as the window gets them: a character being composed ("\b" takes
    // one back), the composed character replaced, and committed text (none: the composition
    // ends).
    static constexpr uint32_t kKeypadCompose = palwin::kKeypadCompose;
    static constexpr uint32_t kKeypadReplace = palwin::kKeypadReplace;
    static constexpr uint32_t kKeypadCommit = palwin::kKeypadCommit;

    palCEditBox();
    ~palCEditBox() override;

    tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) override;
    tqResult ISetStyle(int32_t style) override;
    tqResult IGetStyle(int32_t* out) override { return palctl::Out(out, editStyle_); }
    tqResult ClearData() override;
    tqResult SetCursorPos(int32_t pos) override;
    tqResult SetData(const char* bytes) override;
    tqResult SetUnicodeData(const tqWString& text) override;
    tqResult SetMaxDataLen(int32_t n) override;
    tqResult GetMaxDataLen(int32_t* out) override { return palctl::Out(out, maxLength_); }
    tqResult GetUnicodeData(int32_t charset, tqWString* out) override;
    tqResult GetUnicodeDataLen(int32_t* out) override { return palctl::Out(out, text_.SizeOf()); }
    tqResult Activate(uint8_t on) override { return ActivateView(on); }
    tqResult GetCursorPos(int32_t* out) override { return palctl::Out(out, caret_); }
    tqResult SetReadOnly(uint8_t on) override;
    tqResult GetReadOnly(uint8_t* out) override { return palctl::Out(out, (editStyle_ & kEditReadOnly) != 0); }
    tqResult SetInsideMargin(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    tqResult DoThumbTracking(int32_t pixels) override;
    tqResult Focus() override;

    // By word rather than by character (multi-line fields).
    void SetWordWrap(bool on);
    // One event of the keypad adapter, its text held under `handle` as the adapter posts it
    // (the loop frees the record after the event); 0x80300000 for a read-only field, another
    // event or a handle that holds no text.
    tqResult OnKeypadEvent(uint32_t type, uint32_t handle, uint32_t length) override;
    tqResult OnKeypadText(uint32_t type, const uint16_t* text, int32_t length);

    // The field's lines: first visible, visible and total; one line high each.
    int32_t FirstVisibleLine() const { return firstVisible_; }
    int32_t VisibleLines() const { return visibleLines_; }
    int32_t GetTotalLine();
    int32_t LineHeight();
    // The line that holds the character at `pos` (0 for single-line fields), and the caret's.
    int32_t GetLineFromPos(int32_t pos);
    int32_t CaretLine() { return GetLineFromPos(caret_); }
    // Multi-line fields always; others when their lines pass the rows shown.
    bool IsNeedScrollBar();
    int32_t GetScrollBarWidth() const;
    // The line breaker's rows over the whole text, as the field draws them (null: none).
    palCLineBreaker* Lines();

    // A multi-line field's bar made or dropped with its style, given the lines' range and
    // the first line's place.
    void UpdateScrollBar();
    void DoLineDown(int32_t target);
    void DoLineUp(int32_t target);
    void DoPageDown();
    void DoPageUp();

    tqResult OnKeyDown(unsigned long key, unsigned long flags) override;
    tqResult OnFocus() override;
    tqResult OnDefocus() override;
    tqResult OnSize(tq_tagSIZE* size) override;
    tqResult OnMouseWheel(unsigned long first, unsigned long second) override { return ForwardWheel(first, second); }
    tqResult OnDraw(palCDC* dc, tq_tagRECT* rect) override;

private:
    bool MultiLine() const { return (editStyle_ & kEditMultiLine) != 0; }
    bool ReadOnly() const { return (editStyle_ & kEditReadOnly) != 0; }
    // text[from, from + n) becomes `with`, cut to the room the maximum leaves; the caret
    // ends after what went in. The number of characters put in.
    int32_t Replace(int32_t from, int32_t n, const uint16_t* with, int32_t count);
    void Changed();
    int32_t UnitsBeforeCaret() const;
    void EndComposition() { composing_ = 0; }
    int32_t BreakWidth();
    palCLineBreaker* Break(const tqWString& text);
    void Relayout();
    void ShowCaret();
    // The bar's thumb at the first visible line, and the field repainted.
    void Scrolled();
    static uint32_t OnScrollEventCB(palCScrollBar* bar, uint32_t type, uint32_t first, uint32_t second, long);
    uint32_t OnScrollEvent(uint32_t type, uint32_t first, uint32_t second);
    void DrawBackGround(palCDC* dc, const tq_tagRECT& rect);
    void DrawText(palCDC* dc, const tq_tagRECT& rect);
    void DrawInputData(palCDC* dc, palCFont* font, const tq_tagRECT& area);
    void DrawLines(palCDC* dc, palCFont* font, const tq_tagRECT& area);

    tqWString text_;
    int32_t editStyle_ = kEditSingle;
    int32_t maxLength_ = 0;
    int32_t caret_ = 0;
    // Characters before the caret that are still being composed (0 or 1).
    int32_t composing_ = 0;
    uint8_t wordWrap_ = 0;
    tq_tagRECT margins_{};
    palCLineBreaker* lines_ = nullptr;
    uint8_t relayout_ = 1;
    int32_t firstVisible_ = 0;
    int32_t visibleLines_ = 0;
};
