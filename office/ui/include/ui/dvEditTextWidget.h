// The text field: characters typed or set one by one, each checked against the field's
// maximum length, its single-line style and, in numeric mode, digits and a leading minus; a
// numeric field's value held within its range; a help text shown while the field is empty;
// a listener told before and after each change and when a value falls out of range. Each
// character is a cell placed in the text box (wrapped in a multi-line field), with a blinking
// caret kept in view by scrolling, selections made by touch, and the keypad's composition.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "ui/dvIMEKeypad.h"
#include "ui/dvTextWidget.h"
#include "ui/mfEditChar.h"

class dvEditTextWidget;

// Why a numeric field's value was out of range.
enum E_DV_EDIT_RANGEOUT_TYPE : int { kDvEditRangeOutOver = 1, kDvEditRangeOutUnder = 2 };

class dvIEditEventListener {
public:
    virtual int OnAfterTextChange(dvEditTextWidget* edit) = 0;
    virtual int OnBeforeTextChange(dvEditTextWidget* edit) = 0;
    virtual int OnRangeOut(dvEditTextWidget* edit, E_DV_EDIT_RANGEOUT_TYPE type) = 0;

protected:
    ~dvIEditEventListener() = default;
};

class dvEditTextWidget : public dvTextWidget {
public:
    static constexpr uint32_t kSingleLine = 0x1, kMultiLine = 0x2, kAutoSize = 0x10, kPassword = 0x100;
    static constexpr int kNumericMode = 8;
    static constexpr int kNoValue = -1;
    static constexpr ECLSID kCaretTimerClassId = 4119;
    static constexpr unsigned kCaretBlinkPeriod = 500;  // milliseconds
    // To the main frame, for the input method.
    static constexpr uint32_t kShowKeypadMessage = 0x201004, kHideKeypadMessage = 0x201005,
                              kEndCompositionMessage = 0x201008;
    static constexpr uint32_t kSelectionColour = 0xE9C9B4;

    dvEditTextWidget() = default;
    ~dvEditTextWidget() override;

    void Destroy() override;
    // The normal look while editable.
    int GetDrawStatus() const override;
    // The background, then, clipped to the text box, the help text while empty or the visible
    // cells in the state's colour over the selection's fill, then the caret.
    int OnPaint(mfDC* dc) override;
    // The cells measured and placed again in the new box; the scroll kept on the text's end
    // when the box width changed.
    void UpdateSize(const dvRect& parent) override;
    void OnSetParentLayout(const dvLayout& layout) override;
    // A press places the caret; a move from it selects up to the finger; the release ends it.
    int OnTouchDown(const dvTouchEventInfo& info) override;
    int OnTouchMove(const dvTouchEventInfo& info) override;
    int OnTouchUp(const dvTouchEventInfo& info) override;
    // A field does not light up under the finger.
    int OnTouchIn() override { return 1; }
    int OnTouchOut() override { return 1; }
    // The click listener, then the focus.
    int OnClick() override;
    // Editable while focused, the keypad shown; losing the focus drops the selection and the
    // caret and hides the keypad.
    int OnFocus(unsigned char focus) override;

    void SetMaxLength(uint32_t length) { maxLength_ = length; }
    // Typing goes on up to `maxLength` while the text fits where it is to go; once it does not,
    // the edit takes no more characters than it holds.
    void TakeMoreWhileFitting(bool fits, uint32_t maxLength)
    {
        maxLength_ = fits ? maxLength : static_cast<uint32_t>(count_);
    }
    uint32_t GetMaxLength() const { return maxLength_; }
    void SetMaxLine(uint32_t lines) { maxLines_ = lines; }
    uint32_t GetMaxLine() const { return maxLines_; }
    void SetMinValue(int32_t value) { minValue_ = value; }
    void SetMaxValue(int32_t value) { maxValue_ = value; }
    // A copy; null clears.
    void SetHelpText(const uint16_t* text);
    const uint16_t* GetHelpText() const { return helpText_; }
    void SetHelpTextColor(uint32_t colour) { helpColour_ = colour; }
    uint32_t GetHelpTextColor() const { return helpColour_; }
    void SetEditMode(int mode) { editMode_ = mode; }
    int GetEditMode() const { return editMode_; }
    void SetEditWidgetStyle(uint32_t style);
    uint32_t GetEditWidgetStyle() const { return style_; }
    void SetOnEditEventListener(dvIEditEventListener* listener) { listener_ = listener; }
    void SetLineGap(int32_t gap) { lineGap_ = gap; }
    // Limits of an auto-sizing field (0: none).
    void SetMaxWidth(int32_t width) { maxWidth_ = width; }
    void SetMaxHeight(int32_t height) { maxHeight_ = height; }
    void SetMinWidth(int32_t width) { minWidth_ = width; }
    void SetMinHeight(int32_t height) { minHeight_ = height; }
    // The caret blinks while the field is editable.
    void SetEditable(unsigned char editable);
    bool IsEditable() const { return editable_ != 0; }

    // The whole text replaced (a carriage return before a line feed dropped, cut at the
    // maximum length) unless one of its characters is refused; 1 when it was taken.
    int SetEditText(const uint16_t* text);
    // The characters and a terminating 0 (the buffer holds GetEditTextLen() + 1).
    void GetEditText(uint16_t* buffer) const;
    int GetEditTextLen() const { return count_; }

    // Typing: the selection replaced by `ch` at the cursor; 0 when `ch` is refused.
    int InsertChar(uint16_t ch);
    int InsertCharAt(uint16_t ch, int index);
    // Appended while the field is below its maximum length.
    int AddCharTail(uint16_t ch);
    // Backspace: the selection, or the character before the cursor.
    int DeleteText();
    int DeleteCharAt(int index);
    int DeleteSelectRange();
    // Every character gone, nothing selected, the cursor at the start; nothing re-placed.
    void DeleteCharData();
    // Numeric mode: a leading zero of two characters dropped, a value past the maximum
    // replaced by it and selected, a value under the minimum reported (replaced by "0" and
    // selected when the minimum is 0).
    void CheckValueRange();
    // Backspace from the keypad, told to the listener before and after; 0 when not editable.
    int OnClearData();
    // The keypad's composed characters: the first starts a composition at the cursor; later
    // calls replace what was composed since `start` by all `count`. 0 when refused.
    int Compositing(const uint16_t* chars, int count, int start);
    // The keypad's committed text: it ends a running composition on its last character, then
    // goes in character by character as typed keys do (refused ones left out, numbers held in
    // range). Always 1; the composition is over.
    int CompositeEnd(const uint16_t* chars, int count);
    void CompleteInput() {}
    bool IsComposing() const { return composing_ != 0; }

    void SetSelectRange(int start, int end);
    void GetSelectRange(int* start, int* end) const;
    // The caret before the character at `position` (-1 keeps it), scrolled into the box.
    void SetCursorPos(int position, unsigned char = 0);
    int GetCursorPos() const { return cursor_; }
    int GetCurrentPosition() const { return cursor_; }
    // The cursor index nearest a point of the window; -1 for an empty field.
    int GetCaretPosFrom(int x, int y) const;
    // One pixel wide at the caret, in the window.
    void GetCursorRect(dvRect& rect) const;
    // A cell's rectangle in the text's own coordinates (the right and bottom edges outside).
    tq_tagRECT GetCharRect(int index) const { return cells_[index].GetCharRect(); }
    int GetScrollX() const { return scrollX_; }
    int GetScrollY() const { return scrollY_; }
    // The caret's place in the text box.
    int GetCaretX() const { return caretX_; }
    int GetCaretY() const { return caretY_; }
    bool IsCaretVisible() const { return caretVisible_ != 0; }
    bool IsCaretBlinking() const { return static_cast<bool>(caretTimer_); }
    // The field's name in messages (the input method's focus request): held until it is
    // destroyed, then naming nothing; 0 when no handle could be had.
    uint32_t GetInputHandle();

private:
    bool HasSelection() const { return selectStart_ >= 0 && selectEnd_ >= 0 && selectStart_ != selectEnd_; }
    // Whether `ch` may go in at `at` with `held` characters in the field already.
    bool Refuses(uint16_t ch, int at, int held) const;
    bool Reserve(int count);
    // The text replaced without the checks; the cursor at its end, all of it selected.
    void ReplaceSelected(const uint16_t* text, int length);
    void Changed();
    // Each cell's size measured again (when the field has a drawing context) and all placed.
    void MeasureCells();
    void MeasureCells(mfDC* dc);
    // The cells from `from` on placed after the one before, wrapped in a multi-line field.
    void PlaceCells(int from);
    // The caret at the cursor and the scroll that keeps it in the box.
    void UpdateCaret();
    void UpdateBox();
    // The sideways scroll after a deletion or a new text (one line): a caret that left the box
    // brings a third of the box's width of text into view with it.
    void SetDrawOffset();
    // After the box's width changed: the text's end at the box's right edge, or all of it.
    void AdjustDrawOffset();
    // An auto-sizing field after a change: 100 pixels wider when its text ran below the box,
    // as tall as its text, within its limits; laid out again in its layout.
    void AutoSize();
    void SendToMainFrame(uint32_t code, uint32_t a, uint32_t b);
    void StartCaret();
    void StopCaret();
    static unsigned int OnCaretTimer(void* user);
    bool ScrolledOut(const tq_tagRECT& cell) const;
    bool IsMultiLineStyle() const { return (style_ & kMultiLine) != 0; }

    uint32_t maxLength_ = 0, maxLines_ = 0;
    int32_t minValue_ = kNoValue, maxValue_ = kNoValue;
    uint32_t helpColour_ = dvres::kNoColor;
    uint16_t* helpText_ = nullptr;
    dvIEditEventListener* listener_ = nullptr;
    int editMode_ = 2;
    int selectStart_ = -1, selectEnd_ = -1, cursor_ = 0;
    mfEditChar* cells_ = nullptr;
    int count_ = 0, capacity_ = 0;
    uint32_t style_ = kSingleLine;
    uint8_t editable_ = 0;
    int32_t lineGap_ = 5;
    int32_t maxWidth_ = 0, maxHeight_ = 0, minWidth_ = 0, minHeight_ = 0;
    uint8_t composing_ = 0;
    int composeOrigin_ = 0;
    int caretX_ = 0, caretY_ = 0, scrollX_ = 0, scrollY_ = 0;
    int boxWidth_ = 0, boxHeight_ = 0, caretHeight_ = 0;
    int pressX_ = -1, pressY_ = -1;
    tqSmartPTR caretTimer_;
    uint8_t caretVisible_ = 0;
    // Whether every cell was measured in a drawing context.
    uint8_t measured_ = 1;
    uint32_t handle_ = 0;
};
