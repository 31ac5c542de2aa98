// The keypad as the input method drives it: the platform's keypad and its placeholder in the
// window tree, open exactly while the placeholder exists and is shown.
#pragma once

#include <cstdint>

#include "ui/dvAppObject.h"
#include "ui/dvUnit.h"

class dvDummyKeypad;
class dvEditTextWidget;

// What an edit asks of the keypad as it gains the focus.
struct tagUI_VKInfo {
    int32_t reserved[2] = {0, 0};
    int32_t editMode = 0;
    int32_t inputMode = 1;  // 1 one line, 2 many
    dvEditTextWidget* edit = nullptr;
};

class dvIMEKeypad : public dvAppObject {
public:
    static constexpr int32_t kNoRequestStyle = 2;
    static constexpr int32_t kSingleLineStyle = 0x1000, kMultiLineStyle = 0x2000;
    static constexpr const char* kSupposedLayout = "keyboard";

    dvIMEKeypad() = default;
    ~dvIMEKeypad() override;

    // 0 closes; 1 sets the request's style on the placeholder (made and shown first when there
    // is none) and opens the platform's keypad; 1 when that succeeded.
    virtual int ShowKeypad(unsigned char show, tagUI_VKInfo* request);
    virtual int IsShowKeypad() const;
    // The placeholder's rectangle while it is shown; 0 otherwise.
    virtual int GetKeypadRect(dvRect& rect) const;
    // Where the keypad would lie by the pack's "keyboard" layout; 0 without it.
    virtual int GetKeypadSupposeRect(dvRect& rect) const;
    virtual void ClearComposing(unsigned char c);

    void ShowDummyKeypad(unsigned char show);
    void Pivot();

    // The keypad style of a request: its edit mode with the line kind's bit.
    static int32_t StyleOf(const tagUI_VKInfo* request);
    // Keypad type of an edit mode: 1 gives 2, 4 gives 1, 8 and 16 give 4, anything else 0.
    static unsigned int GetKeypadTypeFromEdit(int editMode);

private:
    int CloseKeypad();

    dvDummyKeypad* dummy_ = nullptr;
};
