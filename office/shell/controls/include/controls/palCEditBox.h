// The edit box (class id 4129): a text with a caret and a maximum length, edited by keys and
// by the text the platform's keypad adapter posts (a character being composed, its
// replacement, committed text), drawn by the field itself; a multi-line field wraps its text
// by the line breaker, by character or by word, and scrolls so that the caret stays shown.
// A format refuses characters its places do not take; fields of style 0x80 offer what was
// typed in them before, newest first, from the autofill store.
#pragma once

#include <cstdint>

#include "common/tqWString.h"
#include "common/tqcCString.h"
#include "controls/control_of.h"
#include "controls/control_skin.h"
#include "controls/edit_format.h"
#include "framework/efIEditBox.h"
#include "pal/window_results.h"

class palCAutoFillData;
class palCAutoFillItem;
class palCLineBreaker;
class palCListCtrl;
class palCScrollBar;

enum EPAL_ControlStyle_Edit : int32_t {
    kEditSingle = 0x1,
    kEditMultiLine = 0x2,
    kEditPassword = 0x4,
    kEditReadOnly = 0x8,
    kEditNoProfileModes = 0x10,
    kEditAutofill = 0x80,
    kEditNoScrollBar = 0x200,
    kEditOfferAutofill = 0x800,
};

// Input modes handed to the native input control; their meaning is the platform's. A new
// field starts in the default one, a password field in the hidden one.
enum EPAL_EditMode : int32_t {
    kEditModeHidden = 2,
    kEditModeDefault = 0x2001,
};

// What `CreateControlEx` takes for an autofill field (style 0x80): the field's user data, the
// store's file and the field's id (or, without one, its name).
struct PAL_AUTOFILL_SETUP {
    long userData;
    const char* fileName;
    const char* id;
    const char* name;
};

class efIEditBoxCtrl : public common_IUnknown {
public:
    virtual tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) = 0;
    virtual tqResult ISetStyle(int32_t style) = 0;
    virtual tqResult IGetStyle(int32_t* out) = 0;
    virtual tqResult SetEditMode(EPAL_EditMode mode) = 0;
    virtual tqResult GetEditMode(EPAL_EditMode* out) = 0;
    virtual tqResult ClearData() = 0;
    virtual tqResult SetCursorPos(int32_t pos) = 0;
    virtual tqResult SetData(const char* bytes) = 0;
    virtual tqResult SetUnicodeData(const tqWString& text) = 0;
    virtual tqResult SetMaxDataLen(int32_t n) = 0;
    virtual tqResult GetMaxDataLen(int32_t* out) = 0;
    // The text in the default multibyte set with its zero; `buffer` holds GetDataLen + 1.
    virtual tqResult GetData(char* buffer) = 0;
    virtual tqResult GetDataLen(int32_t* out) = 0;
    virtual tqResult GetDataWidth(int32_t* out) = 0;
    virtual tqResult GetUnicodeData(int32_t charset, tqWString* out) = 0;
    virtual tqResult GetUnicodeDataLen(int32_t* out) = 0;
    virtual tqResult SetFormatString(const char* format) = 0;
    virtual tqResult SetUnicodeFormatString(const tqWString& format) = 0;
    virtual tqResult GetControlSize(uint16_t character, int32_t columns, int32_t lines, tq_tagSIZE* size) = 0;
    virtual tqResult RegisterNotify(PAL_CONTROL_NOTIFY handler) = 0;
    virtual tqResult Activate(uint8_t on) = 0;
    virtual tqResult SetSkin(const PAL_EDITBOX_SKIN* skin) = 0;
    virtual tqResult GetCursorPos(int32_t* out) = 0;
    virtual tqResult SetReadOnly(uint8_t on) = 0;
    virtual tqResult GetReadOnly(uint8_t* out) = 0;
    virtual tqResult SetEditModeEx(const EPAL_EditMode* modes, int32_t count, int32_t position) = 0;
    // `out` holds GetEditModeSize entries.
    virtual tqResult GetEditModeEx(EPAL_EditMode* out) = 0;
    virtual tqResult GetEditModeSize(int32_t* out) = 0;
    virtual tqResult GetEditModePos(int32_t* out) = 0;
    virtual tqResult CreateControlEx(int32_t style, tq_tagRECT* rect, efIWindow* parent, void* data) = 0;
    virtual tqResult AddAutofillData() = 0;
    virtual tqResult GetAutofillState(uint8_t* shown, int32_t* index) = 0;
    virtual tqResult ShowAutofill(int32_t index) = 0;
    virtual tqResult PostKeyCode(uint32_t key, uint32_t param) = 0;
    virtual tqResult SetInsideMargin(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual tqResult SetSelect(int32_t start, int32_t end) = 0;
    // The format with its zero; `buffer` holds GetFormatStringLen + 1.
    virtual tqResult GetFormatString(char* buffer) = 0;
    virtual tqResult GetFormatStringLen(int32_t* out) = 0;
    virtual tqResult SetEditBlockModeProfile(uint8_t on) = 0;
    virtual tqResult ShowLinkWindow(uint8_t on) = 0;
    virtual tqResult SetAutofillParent(efIWindow* window) = 0;
    virtual tqResult SetTextIndent(int32_t pixels) = 0;
    virtual tqResult DoThumbTracking(int32_t pixels) = 0;
    virtual tqResult ISetODSizeHandler(PAL_OD_SIZE_HANDLER handler, long user) = 0;
    virtual tqResult ISetODPaintHandler(PAL_OD_PAINT_HANDLER handler, long user) = 0;
    virtual tqResult IGetSkin(PAL_EDITBOX_SKIN* out) = 0;
    virtual tqResult Focus() = 0;
};

// What an owner-drawing callback of the applet gets to paint an edit box with.
struct palEditOwnerDraw {
    void* object;  // the edit box
    uint8_t activated;
    uint8_t focused;
    char* text;  // the text in the default multibyte set, CR LF at each line break
    const char* format;
    int32_t style;
};

class palCEditBox final : public palControlOf<efIEditBoxCtrl, 4129>, public efIEditBox {
public:
    // What the field tells its owner.
    static constexpr uint32_t kEndCode = 0x4300;
    static constexpr uint32_t kNativeEndCode = 0x4301;
    static constexpr uint32_t kNativeQuietCode = 0x4302;
    static constexpr uint32_t kReadyCode = 0x4303;
    static constexpr uint32_t kNativeReportCode = 0x4304;
    static constexpr uint32_t kKeyComingCode = 0x4305;
    static constexpr uint32_t kChangedCode = 0x4306;
    static constexpr uint32_t kFocusMovedCode = 0x4308;
    static constexpr uint32_t kClearAtStartCode = 0x430a;
    // The keypad's events as the window gets them: a character being composed ("\b" takes
    // one back), the composed character replaced, and committed text (none: the composition
    // ends).
    static constexpr uint32_t kKeypadCompose = palwin::kKeypadCompose;
    static constexpr uint32_t kKeypadReplace = palwin::kKeypadReplace;
    static constexpr uint32_t kKeypadCommit = palwin::kKeypadCommit;
    // Autofill states: none, a value chosen, the list above or below the field, the focus
    // passing into the list, the focus in it.
    enum AutofillState : int32_t {
        kAutofillNone = 0,
        kAutofillChosen = 1,
        kAutofillAbove = 2,
        kAutofillBelow = 3,
        kAutofillEntering = 4,
        kAutofillInList = 5,
        kAutofillInListToo = 6,
    };
    // The selection's highlight and the text on it.
    static constexpr uint32_t kSelectionBrush = 0xb78f59;
    static constexpr uint32_t kSelectionText = 0xffffff;

    palCEditBox();
    ~palCEditBox() override;

    tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) override;
    tqResult ISetStyle(int32_t style) override;
    tqResult IGetStyle(int32_t* out) override { return palctl::Out(out, editStyle_); }
    tqResult SetEditMode(EPAL_EditMode mode) override;
    tqResult GetEditMode(EPAL_EditMode* out) override;
    tqResult ClearData() override;
    tqResult SetCursorPos(int32_t pos) override;
    tqResult SetData(const char* bytes) override;
    tqResult SetUnicodeData(const tqWString& text) override;
    tqResult SetMaxDataLen(int32_t n) override;
    tqResult GetMaxDataLen(int32_t* out) override { return palctl::Out(out, maxLength_); }
    tqResult GetData(char* buffer) override;
    tqResult GetDataLen(int32_t* out) override;
    tqResult GetDataWidth(int32_t* out) override;
    tqResult GetUnicodeData(int32_t charset, tqWString* out) override;
    tqResult GetUnicodeDataLen(int32_t* out) override;
    tqResult SetFormatString(const char* format) override;
    tqResult SetUnicodeFormatString(const tqWString&) override { return palctl::kCounted; }
    tqResult GetControlSize(uint16_t character, int32_t columns, int32_t lines, tq_tagSIZE* size) override;
    tqResult Activate(uint8_t on) override;
    tqResult SetSkin(const PAL_EDITBOX_SKIN* skin) override;
    tqResult GetCursorPos(int32_t* out) override { return palctl::Out(out, caret_); }
    tqResult SetReadOnly(uint8_t on) override;
    tqResult GetReadOnly(uint8_t* out) override { return palctl::Out(out, (editStyle_ & kEditReadOnly) != 0); }
    tqResult SetEditModeEx(const EPAL_EditMode* modes, int32_t count, int32_t position) override;
    tqResult GetEditModeEx(EPAL_EditMode* out) override;
    tqResult GetEditModeSize(int32_t* out) override { return palctl::Out(out, modeCount_); }
    tqResult GetEditModePos(int32_t* out) override;
    tqResult CreateControlEx(int32_t style, tq_tagRECT* rect, efIWindow* parent, void* data) override;
    tqResult AddAutofillData() override;
    tqResult GetAutofillState(uint8_t* shown, int32_t* index) override;
    tqResult ShowAutofill(int32_t index) override;
    tqResult PostKeyCode(uint32_t key, uint32_t param) override;
    tqResult SetInsideMargin(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    tqResult SetSelect(int32_t start, int32_t end) override;
    tqResult GetFormatString(char* buffer) override;
    tqResult GetFormatStringLen(int32_t* out) override;
    tqResult SetEditBlockModeProfile(uint8_t on) override;
    tqResult ShowLinkWindow(uint8_t on) override;
    tqResult SetAutofillParent(efIWindow* window) override;
    tqResult SetTextIndent(int32_t pixels) override;
    tqResult DoThumbTracking(int32_t pixels) override;
    tqResult IGetSkin(PAL_EDITBOX_SKIN* out) override;
    tqResult Focus() override;

    // From the native control's event route (0x4300 to 0x4306), and the field's own.
    tqResult NotifyEvent(const uint32_t* event) override;
    tqResult NotifyEventHelper(uint32_t code);
    // The event straight to the notify handler with the window's user data: 1 when it
    // answered success, 0 otherwise or without one.
    int NotifyCB(const PAL_WINDOW_EVENT& event);

    // By word rather than by character (multi-line fields).
    void SetWordWrap(bool on);
    // One event of the keypad adapter, its text held under `handle` as the adapter posts it
    // (the loop frees the record after the event); 0x80300000 for a read-only field, another
    // event or a handle that holds no text.
    tqResult OnKeypadEvent(uint32_t type, uint32_t handle, uint32_t length) override;
    tqResult OnKeypadText(uint32_t type, const uint16_t* text, int32_t length);
    // Another control is about to act (a scroll bar pressed): the character being composed
    // stays typed and the keypad starts afresh; a native control gives its text back and goes.
    tqResult OnPreEditDone() override;

    // The field's lines: first visible, visible and total; one line high each.
    int32_t FirstVisibleLine() const { return firstVisible_; }
    int32_t VisibleLines() const { return visibleLines_; }
    int32_t GetTotalLine();
    int32_t LineHeight();
    // The lines of `text` broken as the field breaks its own (1 for single-line fields).
    int32_t GetLineToCursor(const tqWString& text);
    // The line that holds the character at `pos` (0 for single-line fields), and the caret's.
    int32_t GetLineFromPos(int32_t pos);
    int32_t CaretLine() { return GetLineFromPos(caret_); }
    // Multi-line fields always; others when their lines pass the rows shown.
    bool IsNeedScrollBar();
    int32_t GetScrollBarWidth() const;
    // The line breaker's rows over the whole text, as the field draws them (null: none).
    palCLineBreaker* Lines();
    // `bytes` as the field breaks them, CR LF after each line.
    void GetCRInsertedString(const char* bytes, tqcCString& out);
    // Where a native input control would go, in screen coordinates.
    tq_tagRECT GetEditRect();
    int32_t SelectionStart() const { return selStart_; }
    int32_t SelectionEnd() const { return selEnd_; }
    palCListCtrl* AutofillList() const { return autofillList_; }
    // Fields of style 0x80 with a store offer what was typed in them before.
    bool IsAutofillEnabled() const;

    // A multi-line field's bar made or dropped with its style, given the lines' range and
    // the first line's place.
    void UpdateScrollBar();
    void DoLineDown(int32_t target);
    void DoLineUp(int32_t target);
    void DoPageDown();
    void DoPageUp();

    tqResult OnKeyDown(unsigned long key, unsigned long flags) override;
    tqResult OnKeyUp(unsigned long key, unsigned long flags) override;
    tqResult OnFocus() override;
    tqResult OnDefocus() override;
    tqResult OnDestroy() override;
    tqResult OnSize(tq_tagSIZE* size) override;
    tqResult OnPltPosChanged() override;
    tqResult OnLButtonDown(int x, int y, unsigned long flags) override;
    tqResult OnLButtonUp(int x, int y, unsigned long flags) override;
    tqResult OnLButtonClick(int x, int y, unsigned long flags) override;
    tqResult OnLButtonDBClick(int, int) override { return palctl::kPointerNotUsed; }
    tqResult OnMouseMove(int, int) override { return palctl::kPointerNotUsed; }
    tqResult OnMouseWheel(unsigned long first, unsigned long second) override { return ForwardWheel(first, second); }
    tqResult SetActivePolicy() override;
    tqResult MoveWindow(int x, int y, int width, int height, unsigned char repaint) override;
    tqResult OnBeforeDraw(palCDC* dc, tq_tagRECT* rect) override;
    tqResult OnDraw(palCDC* dc, tq_tagRECT* rect) override;

private:
    bool MultiLine() const { return (editStyle_ & kEditMultiLine) != 0; }
    bool ReadOnly() const { return (editStyle_ & kEditReadOnly) != 0; }
    bool HasSelection() const { return selStart_ != selEnd_; }
    void Check4OwnerDrawing();
    // text[from, from + n) becomes `with`, cut to the room the maximum and the format leave;
    // the caret ends after what went in. The number of characters put in.
    int32_t Replace(int32_t from, int32_t n, const uint16_t* with, int32_t count);
    // The most units the maximum and the format's places allow; 0: no bound.
    int32_t MostUnits() const;
    // The keypad's `text` in place of the character composed before, whole or, past the
    // maximum, not at all (a final consonant moving on to open the next syllable comes with
    // the syllable it leaves and must not be lost); its last character is composed on.
    void Compose(const uint16_t* text, int32_t length);
    // The selection, when there is one, taken out (the caret at its start).
    void DeleteSelection();
    void Changed();
    int32_t UnitsBeforeCaret() const;
    void EndComposition() { composing_ = 0; }
    // The caret to the line above or below, as near its place across as that line allows;
    // false when there is none.
    bool MoveCaretLine(int step);
    // The first and last caret places shown on `line`.
    int32_t LineStart(int32_t line);
    int32_t LineEnd(int32_t line);
    // Where `run` (n units) next stands in text[from, length), or -1.
    static int32_t FindRun(const uint16_t* text, int32_t length, int32_t from, const uint16_t* run, int32_t n);
    int32_t BreakWidth();
    palCLineBreaker* Break(const tqWString& text);
    void Relayout();
    void ShowCaret();
    // The bar's thumb at the first visible line, and the field repainted.
    void Scrolled();
    static uint32_t OnScrollEventCB(palCScrollBar* bar, uint32_t type, uint32_t first, uint32_t second, long);
    uint32_t OnScrollEvent(uint32_t type, uint32_t first, uint32_t second);
    PAL_EDITBOX_SKIN Skin() const;
    void DrawBackGround(palCDC* dc, const tq_tagRECT& rect);
    void DrawText(palCDC* dc, const tq_tagRECT& rect);
    void DrawInputData(palCDC* dc, palCFont* font, const tq_tagRECT& area);
    void DrawLines(palCDC* dc, palCFont* font, const tq_tagRECT& area);
    void DrawSelection(palCDC* dc, palCFont* font, const uint16_t* row, int32_t rowStart, int32_t rowLength,
                       const tq_tagRECT& band);
    tqWString Stars() const;

    // The native input control's paths (palCEditBox_native.cpp): made on the focus, given the
    // field's properties, fed its keys, read back, moved and deleted.
    tqResult CreateControl();
    void DeleteControl();
    // Without a native control the host's virtual keypad types into the field: opened as the
    // field takes the focus (multi-line for a multi-line field), closed as it loses it.
    void ShowHostKeypad(bool show);
    void SyncMsgData();
    tqResult KeyDown(uint32_t key, uint32_t param);
    void EditBlockChange(uint8_t block);
    int32_t GetEditMode_Symbol();
    bool IsFocusChange(uint32_t key, uint32_t param);
    void MoveControl();
    void InformMove();
    void SaveCurrentData();
    void RestoreSkin();
    void FillOwnerDraw(uint8_t focused);

    // The autofill list (palCEditBox_autofill.cpp).
    int CreateAutofillListCtrl();
    void HideAutofill();
    bool AutofillKey(int32_t key);
    void PlaceAutofill();
    void TakeAutofill(int32_t index);
    bool PointerOnAutofill() const;
    static unsigned int OnAutofillEvent(PAL_WINDOW_EVENT* event, long user);
    tqResult TypeKeypadText(uint32_t type, const uint16_t* text, int32_t length);

    long native_ = 0;
    int32_t linkWindow_ = 0;
    EPAL_EditMode editMode_ = kEditModeDefault;
    tqWString text_;
    paledit::EditFormat format_;
    int32_t editStyle_ = kEditSingle;
    palControlSkin<PAL_EDITBOX_SKIN, kSkinEditBox> skin_;
    PAL_EDITBOX_SKIN* savedSkin_ = nullptr;
    EPAL_EditMode* modes_ = nullptr;
    int32_t modePos_ = 0;
    int32_t modeCount_ = 0;
    int32_t maxLength_ = 0;
    int32_t nativeTopLine_ = 0;
    int32_t textIndent_ = 0;
    tq_tagRECT margins_{};
    uint8_t keyPending_ = 0;
    uint32_t pendingKey_ = 0, pendingParam_ = 0;
    uint8_t notifyGuard_ = 0;
    uint8_t symbolProfile_ = 0;
    uint8_t blockProfile_ = 0;
    uint8_t firstKey_ = 1;
    uint8_t focused_ = 0;
    uint8_t activePolicy_ = 0;
    int32_t selStart_ = 0, selEnd_ = 0;
    palCListCtrl* autofillList_ = nullptr;  // referenced
    palCAutoFillItem* autofillItem_ = nullptr;
    efIWindow* autofillParent_ = nullptr;  // referenced
    palCAutoFillData* autofillData_ = nullptr;
    int32_t autofillState_ = kAutofillNone;
    char* autofillId_ = nullptr;
    char* autofillName_ = nullptr;
    palCLineBreaker* lines_ = nullptr;
    int32_t firstVisible_ = 0;
    int32_t visibleLines_ = 0;
    uint8_t relayout_ = 1;
    uint8_t rollingProfile_ = 0;
    tqcCString savedData_;
    palEditOwnerDraw* odRecord_ = nullptr;
    const int32_t* odMetrics_ = nullptr;
    int32_t caret_ = 0;
    // Characters before the caret that are still being composed (0 or 1).
    int32_t composing_ = 0;
    uint8_t wordWrap_ = 0;
};
