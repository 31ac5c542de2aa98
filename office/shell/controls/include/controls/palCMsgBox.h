// The modal message box (class id 4132): a popup centred on the screen with a title bar, a
// word-wrapped message and, by its kind, buttons or a time-out. The box is a frame around
// one kind object (palCMsgData, palCMsgKinds.h) that lays out, draws and answers; the box
// tells its client when it is done (0x4602), cancelled by the clear key (0x4603) and gone
// (0x4601).
#pragma once

#include <cstdint>

#include "controls/control_of.h"

class palCMsgData;
class palCButton;

enum EPAL_MsgBoxType : int32_t {
    kMsgAlert = 1,
    kMsgInput = 2,
    kMsgConfirm = 3,
    kMsgTime = 4,
    kMsgOperation = 5,
    kMsgPrompt = 6,
};

struct PAL_MSGBOX_BUTTON {
    PAL_MSGBOX_BUTTON* next;
    const char* text;  // null: the kind's default
    int32_t value;
};

struct PAL_MSGBOX_STYLEPARAM {
    const char* title;    // null: the kind's default
    const char* initial;  // the edit kinds' first text
    const char* message;
    EPAL_MsgBoxType kind;
    PAL_MSGBOX_BUTTON* button;
    int32_t unused1;
    uint32_t timeout;  // milliseconds, the time kind
    int32_t unused2;
    uint8_t beep;
};

struct PAL_CONTROL_MSGBOX_DATA {
    int32_t kind;
    int32_t value;
    const char* text;
};

class efIMsgBox : public common_IUnknown {
public:
    virtual tqResult CreateControl(PAL_MSGBOX_STYLEPARAM* style, tq_tagRECT* rect, efIWindow* parent, long data) = 0;
    virtual tqResult GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out) = 0;
    virtual tqResult RegisterNotify(PAL_CONTROL_NOTIFY handler) = 0;
    virtual tqResult SetMaxSize(tq_tagRECT* rect) = 0;
    virtual tqResult ISetOwnerDraw(uint8_t) = 0;
    virtual tqResult ISetOwnerDrawData(void*) = 0;
    virtual tqResult IGetOwnerDrawData(void**) = 0;
    virtual tqResult ISetOwnerDrawEvent(void*) = 0;
    virtual tqResult ISetSkin(PAL_MSGBOX_SKIN* skin) = 0;
    virtual tqResult IGetSkin(PAL_MSGBOX_SKIN* out) = 0;
    virtual tqResult ISetODSizeHandler(PAL_OD_SIZE_HANDLER handler, long user) = 0;
    virtual tqResult ISetODPaintHandler(PAL_OD_PAINT_HANDLER handler, long user) = 0;
    virtual tqResult IGetTitleText(char* buffer) = 0;
    virtual tqResult IGetContentText(char* buffer) = 0;
    virtual tqResult IGetTitleTextLength(int* out) = 0;
    virtual tqResult IGetContentTextLength(int* out) = 0;
    virtual tqResult IGetFirstChildControl(efIControl** out) = 0;
    virtual tqResult IGetNextChildControl(efIControl** out) = 0;
};

class palCMsgBox final : public palControlOf<efIMsgBox, 4132> {
public:
    static constexpr uint32_t kDestroyedCode = 0x4601;
    static constexpr uint32_t kDoneCode = 0x4602;
    static constexpr uint32_t kClearedCode = 0x4603;
    static constexpr int32_t kWindowStyle = 0x40004;

    palCMsgBox();
    ~palCMsgBox() override;
    using palCControl::CreateControl;

    tqResult CreateControl(PAL_MSGBOX_STYLEPARAM* style, tq_tagRECT* rect, efIWindow* parent, long data) override;
    tqResult GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out) override;
    // Lays the box out again inside `rect`.
    tqResult SetMaxSize(tq_tagRECT* rect) override;
    tqResult ISetOwnerDraw(uint8_t) override { return palctl::kOk; }
    tqResult ISetOwnerDrawData(void*) override { return palctl::kOk; }
    tqResult IGetOwnerDrawData(void**) override { return palctl::kOk; }
    tqResult ISetOwnerDrawEvent(void*) override { return palctl::kOk; }
    tqResult ISetSkin(PAL_MSGBOX_SKIN* skin) override;
    tqResult IGetSkin(PAL_MSGBOX_SKIN* out) override;
    tqResult IGetTitleText(char* buffer) override;
    tqResult IGetContentText(char* buffer) override;
    tqResult IGetTitleTextLength(int* out) override;
    tqResult IGetContentTextLength(int* out) override;
    tqResult IGetFirstChildControl(efIControl** out) override;
    tqResult IGetNextChildControl(efIControl** out) override;

    tqResult IReSize(uint8_t apply);
    tqResult OnCreate() override;
    // The kind moves its children to the new layout.
    tqResult OnReSize();
    tqResult OnDestroy() override;
    tqResult OnFocus() override;
    tqResult OnDefocus() override;
    tqResult OnKeyDown(unsigned long key, unsigned long flags) override;
    tqResult OnLButtonUp(int x, int y, unsigned long flags) override;
    tqResult OnLButtonDown(int x, int y, unsigned long flags) override;
    tqResult OnLButtonClick(int x, int y, unsigned long flags) override;
    tqResult OnMouseMove(int x, int y) override;
    tqResult OnLButtonDBClick(int x, int y) override;
    tqResult OnDraw(palCDC* dc, tq_tagRECT* rect) override;
    int GetFocusLock() override { return focusLock_; }

    // The client hears `code`; done releases the focus lock first.
    void NotifyClient(uint32_t code);
    const tq_tagRECT& BoxRect() const { return box_; }
    palCMsgData* Kind() const { return kind_; }
    const PAL_MSGBOX_SKIN& Skin() const { return skin_; }
    // The skin manager's skin, taken anew before each layout and paint.
    void RenewSkin();

private:
    bool SetMsgMaxRect();
    bool CalcMsgBoxSize();
    // The kind's children made (or moved) with the box's context, font and resources.
    tqResult WithChildTools(bool create);

    palCMsgData* kind_ = nullptr;
    long user_ = 0;
    tq_tagRECT box_{0, 0, 0, 0};
    uint8_t focusLock_ = 0;
    PAL_MSGBOX_SKIN skin_{};
    PAL_FONT_STYLE skinFont_{};
};
