// The text field: characters typed or set one by one, each checked against the field's
// maximum length, its single-line style and, in numeric mode, digits and a leading minus; a
// numeric field's value held within its range; a help text shown while the field is empty;
// a listener told before and after each change and when a value falls out of range.
#pragma once

#include <cstdint>

#include "ui/dvTextWidget.h"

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

    dvEditTextWidget() = default;
    ~dvEditTextWidget() override;

    void Destroy() override;
    // The normal look while editable.
    int GetDrawStatus() const override;
    // The background, then the characters (or the help text while empty) from the top-left of
    // the text box in the state's colour.
    int OnPaint(mfDC* dc) override;
    // A field does not light up under the finger.
    int OnTouchIn() override { return 1; }
    int OnTouchOut() override { return 1; }
    // The click listener, then the focus.
    int OnClick() override;
    // Editable while focused; losing the focus drops the selection.
    int OnFocus(unsigned char focus) override;

    void SetMaxLength(uint32_t length) { maxLength_ = length; }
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
    void SetEditWidgetStyle(uint32_t style) { style_ = style; }
    uint32_t GetEditWidgetStyle() const { return style_; }
    void SetOnEditEventListener(dvIEditEventListener* listener) { listener_ = listener; }
    void SetEditable(unsigned char editable) { editable_ = editable != 0 ? 1 : 0; }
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
    // Numeric mode: a leading zero of two characters dropped, a value past the maximum
    // replaced by it and selected, a value under the minimum reported (replaced by "0" and
    // selected when the minimum is 0).
    void CheckValueRange();

    void SetSelectRange(int start, int end);
    void GetSelectRange(int* start, int* end) const;
    void SetCursorPos(int position, unsigned char = 0);
    int GetCursorPos() const { return cursor_; }
    int GetCurrentPosition() const { return cursor_; }

private:
    bool HasSelection() const { return selectStart_ >= 0 && selectEnd_ >= 0 && selectStart_ != selectEnd_; }
    // Whether `ch` may go in at `at` with `held` characters in the field already.
    bool Refuses(uint16_t ch, int at, int held) const;
    bool Reserve(int count);
    // The text replaced without the checks; the cursor at its end, all of it selected.
    void ReplaceSelected(const uint16_t* text, int length);
    void Changed();

    uint32_t maxLength_ = 0, maxLines_ = 0;
    int32_t minValue_ = kNoValue, maxValue_ = kNoValue;
    uint32_t helpColour_ = dvres::kNoColor;
    uint16_t* helpText_ = nullptr;
    dvIEditEventListener* listener_ = nullptr;
    int editMode_ = 2;
    int selectStart_ = -1, selectEnd_ = -1, cursor_ = 0;
    uint16_t* chars_ = nullptr;
    int count_ = 0, capacity_ = 0;
    uint32_t style_ = kSingleLine;
    uint8_t editable_ = 0;
};
