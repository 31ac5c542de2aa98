// The base of every control: a window with the control interface, a font and a cached
// drawing context, soft-key bindings, a view state (focused, activated), owner-draw hooks,
// the path of its notifications to its owner and the two-step paint (`OnBeforeDraw`, then
// `OnDraw` unless the owner painted).
#pragma once

#include <cstdint>

#include "common/tqWString.h"
#include "controls/efIControl.h"
#include "pal/palCWindow.h"

class palCFont;

class palCControl : public palCWindow, public efIControl {
public:
    // `kind` picks the skin manager's default owner-draw handlers.
    explicit palCControl(EPAL_SkinType kind);
    ~palCControl() override;

    static void* operator new(size_t size) noexcept { return palCWindow::operator new(size); }
    static void operator delete(void* block) noexcept { palCWindow::operator delete(block); }

    // The window's 16-bit count serves both interfaces.
    tqResult AddRef() override { return palCWindow::AddRef(); }
    tqResult Release() override { return palCWindow::Release(); }
    // 4125: the control interface; anything else the window's.
    tqResult QueryInterface(ECLSID id, void** out) override;
    tqResult PaintImmediately() override { return palctl::kNotSupported; }
    tqResult OnPaint(tq_tagRECT* rect) override;

    tqResult GetSoftKeyState(SOFTKEY key, SOFTKEY_STATE* out) override;
    tqResult SetSoftKeyState(SOFTKEY key, SOFTKEY_STATE state) override;
    tqResult SetSoftKeyAction(EPAL_KEY_ACTION action, ESDK_VKEY key) override;
    tqResult SetFontInfo(EPAL_FontInfoType type, long value) override;
    tqResult GetFontInfo(EPAL_FontInfoType type, long* out) override;
    // Takes the object's font interface as the control's font.
    tqResult SetFont(void* object) override;
    virtual tqResult TurnOnOwnerDrawing(uint8_t on);
    tqResult IGetViewState(EMW_CONTROL_VIEW_STATE* out) override;
    tqResult ISetEnableState(uint8_t enable) override;
    tqResult IGetEnableState(uint8_t* out) override;
    virtual tqResult OnBeforeDraw(palCDC* dc, tq_tagRECT* rect);
    virtual tqResult OnDraw(palCDC* dc, tq_tagRECT* rect);
    virtual tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data);

    void ResetFontSize();
    // The key bound to action 0 becomes 22, to action 1 18, to action 2 23; others stay.
    int32_t TranslateKeyAction(int32_t key) const;

    // Copies `font`'s style without taking the font; 0 for null.
    int SetFont(palCFont* font);
    // The control's font with a reference for the caller (made on first use), or null.
    palCFont* GetFont();
    static void ReleaseFont(palCFont* font);

    // The cached context prepared on this window, with a reference for the caller; `renew`
    // drops the cached one first.
    palCDC* GetDC(bool renew);
    // Null: the cached one.
    void ReleaseDC(palCDC* dc, bool update);

    tq_tagSIZE GetTextSize(const char* text, palCDC* dc, palCFont* font);
    tq_tagSIZE GetUnicodeTextSize(const tqWString& text, palCDC* dc, palCFont* font);
    tq_tagSIZE GetTextSize(const char* text);
    tq_tagSIZE GetUnicodeTextSize(const tqWString& text);
    // The size of n letters "A", the unit controls size themselves in.
    tq_tagSIZE GetTextSize(int n);
    // Type 0 "...", type 1 ".."; any other measures the text already in `property`.
    void GetMarkerProperty(int type, palCDC* dc, palCFont* font, __tagMarkerProperty* property);

    // {code, code, a, b} to the notify handler (with `user`, or the window's data for 0),
    // else posted to the parent.
    tqResult SendNotify(uint32_t code, uint32_t a, uint32_t b, long user);
    // Pointer events carry their point moved into the parent's coordinates.
    tqResult SendNotify2Parent(PAL_WINDOW_EVENT* event);
    void RegisterNotifyHandler(PAL_CONTROL_NOTIFY handler) { notify_ = handler; }
    // The word that names this control in its notifications' first parameter (a host
    // address does not fit one), and the live control it names (null once it is gone).
    uint32_t Handle() const { return handle_; }
    static palCControl* FromHandle(uint32_t handle);
    bool HasNotifyHandler() const { return notify_ != nullptr; }

    tqResult ISetODSizeHandler(PAL_OD_SIZE_HANDLER handler, long user);
    tqResult ISetODPaintHandler(PAL_OD_PAINT_HANDLER handler, long user);
    tqResult SendODSizeMessage(MW_OD_SIZE_DATA* data, tq_tagRECT* rect);
    tqResult SendODPaintMessage(MW_OD_PAINT_DATA* data);
    // 1 and `out` filled when the size handler answered a non-empty rectangle.
    int ODControlSize(void* object, tq_tagSIZE* out, int count, const uint16_t* text, int lines, uint16_t sample,
                      uint8_t flag);
    bool HasODPaintHandler() const { return paintHandler_ != nullptr; }
    // The owner's paint of {object, dc, rect}, or success to carry on when none is set.
    tqResult OwnerPaint(void* object, palCDC* dc, tq_tagRECT* rect);

    void SetFocusViewState(bool on);
    void SetActivateViewState(bool on);
    bool IsFocusState() const { return view_ == kViewFocused || view_ == kViewFocusedActivated; }
    bool IsActivateState() const { return view_ == kViewActivated || view_ == kViewFocusedActivated; }
    EMW_CONTROL_VIEW_STATE ViewState() const { return view_; }

    // Full: the whole window invalid first; then the window is updated.
    void UpdateControl(bool full);
    // 0xff000000 makes the window transparent by colour; another colour undoes only that.
    void SetBGColorToTransparent(uint32_t colour);
    using palCWindow::TransparencyOrigin;

    const PAL_FONT_STYLE& FontStyle() const { return fontStyle_; }

    // What the small controls share: `Activate` repaints in the new state; a wheel goes on
    // to the parent as event 8215 (0x80320403 without one).
    tqResult ActivateView(uint8_t on);
    tqResult ForwardWheel(unsigned long first, unsigned long second);
    // The rectangle, or the parent's window rectangle when null.
    static tq_tagRECT RectOrParents(const tq_tagRECT* rect, efIWindow* parent);
    int32_t Width() const { return WindowRect().Width(); }
    int32_t Height() const { return WindowRect().Height(); }

protected:
    // Takes the owner-draw entry the applet holds for this class and style.
    void LookupOwnerDraw(ECLSID classId, long style);
    // The handler that entry names, called with (0, 0, its parameter, the record), or null.
    using OwnerDrawFunction = unsigned int (*)(unsigned long, unsigned long, void*, void*);
    OwnerDrawFunction OwnerDrawCallback() const { return reinterpret_cast<OwnerDrawFunction>(odCallback_); }
    void* OwnerDrawParameter() const { return odUser_; }

private:
    void* odCallback_ = nullptr;
    uint8_t odOn_ = 0;
    void* odUser_ = nullptr;
    PAL_CONTROL_NOTIFY notify_ = nullptr;
    SOFTKEY_STATE softKeys_[3] = {0, 1, 0};
    int32_t actionKeys_[3] = {kVKeySoft0, kVKeySoft2, kVKeyOk};
    int32_t actions_[3] = {kKeyAction0, kKeyAction2, kKeyAction1};
    PAL_OD_SIZE_HANDLER sizeHandler_ = nullptr;
    long sizeUser_ = 0;
    PAL_OD_PAINT_HANDLER paintHandler_ = nullptr;
    long paintUser_ = 0;
    EMW_CONTROL_VIEW_STATE view_ = kViewNormal;
    uint8_t enable_ = 1;
    PAL_FONT_STYLE fontStyle_{};
    palCFont* font_ = nullptr;  // referenced
    palCDC* dc_ = nullptr;      // referenced
    uint32_t handle_ = 0;
};
