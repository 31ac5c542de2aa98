// The input method (singleton 4): the bridge between the platform's keypad and the UI. Text the
// keypad reports goes to the edit that has the input, or without one to the open document
// through the engine proxy; showing and hiding the keypad fits the active form and popup to the
// space above it and keeps the focused edit in view.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/component.h"
#include "ui/dvIMEKeypad.h"
#include "ui/dvSingleton.h"
#include "ui/dvUnit.h"

class dvEditTextWidget;
class dvViewGroup;

// What the engine proxy offers the input method for the open document: the inserted-string
// record (laid out as `dvIME::kInsertStringRecordSize` bytes) and single character edits.
class dvIDocumentTextInput {
public:
    virtual tqResult InsertString(const uint8_t* record, size_t size) = 0;
    virtual tqResult CharInsert(int kind, uint16_t character) = 0;

protected:
    ~dvIDocumentTextInput() = default;
};

class dvIME final : public dvSingleton {
public:
    // The keypad's system messages (through the main frame).
    static constexpr uint32_t kKeypadState = 0x7118, kKeypadCompose = 0x7119, kKeypadReplace = 0x711A,
                              kKeypadCommit = 0x711B, kKeypadAction = 0x7121;
    // The UI's own: show (with a held keypad request), hide, end the composition, focus a field.
    static constexpr uint32_t kShowKeypad = 0x201004, kHideKeypad = 0x201005, kEndComposition = 0x201008,
                              kFocusWidget = 0x20100C;
    static constexpr int kMaxInsertLength = 512;
    static constexpr uint16_t kClearKey = 0x0008;
    // The inserted-string record: a 16-bit type, the UTF-8 text, the final flag, a zero word and
    // the character count.
    static constexpr size_t kInsertStringRecordSize = 528;
    static constexpr uint16_t kInsertStringType = 538;
    static constexpr size_t kInsertTextAt = 2, kInsertFinalAt = 516, kInsertZeroAt = 520, kInsertCountAt = 524;
    // CharInsert kinds: a character, a replaced one, a deletion key.
    static constexpr int kCharInsert = 0, kCharReplace = 1, kCharDelete = 2;

    dvIME() = default;
    ~dvIME() override = default;

    // The messages above; other codes are ignored. The main frame's answer word.
    tqResult OnUserMessage(uint32_t message, uint32_t param, uint32_t object);

    // A different edit takes the input; the one before loses its focus.
    void SetInputEdit(dvEditTextWidget* edit);
    // Null once the edit is gone.
    dvEditTextWidget* GetInputEdit() const;
    void SetDocumentTextInput(dvIDocumentTextInput* input) { document_ = input; }
    dvIDocumentTextInput* GetDocumentTextInput() const { return document_; }

    // The forms fitted before the keypad opens (and after it closed), put back as they were when
    // the platform refuses; 1 when the platform did it.
    int ShowKeypad(unsigned char show, tagUI_VKInfo* request);
    // The active form and popup over the screen less the keypad (or all of it), the edit that
    // has the input scrolled into view, each told.
    void AdjustWindowSize(unsigned char shown);
    // Composing (0) or committed (1) text; a clear key or more than 512 characters do nothing.
    int InsertString(unsigned int final, const uint16_t* text, unsigned int count);
    // 1 for the backspace string, which deletes in the edit (or in the document).
    int CheckClearKey(const uint16_t* text, unsigned int count);
    int InsertChar(uint16_t character);
    int ReplaceChar(uint16_t character);
    void ClearComposing(unsigned char c);
    bool IsComposingReset() const { return composingReset_ != 0; }

    bool IsShowKeypad() const { return keypad_.IsShowKeypad() != 0; }
    int GetKeypadRect(dvRect& rect) const { return keypad_.GetKeypadRect(rect); }
    int GetSupposeKeypadRect(dvRect& rect) const { return keypad_.GetKeypadSupposeRect(rect); }
    // After a turn: the placeholder follows the keypad and the forms are fitted again.
    void Pivot();
    // The active form's "menu_view" shown exactly when `hide` is 0; its "back" or "keypad_close".
    void ShowMenuButton(unsigned char hide);
    void ShowCloseButton(unsigned char keypadClose);

    // The input method of the running application; null without one or once its end began.
    static dvIME* instance();
    // Asks the main frame, on a later turn, to give `edit` the focus (message 0x20100C with the
    // edit's handle); 0 when it could not be posted.
    static int PostFocusRequest(dvEditTextWidget* edit);
    // "back" with the keypad shown: the main frame is asked to hide it (1); 0 when it is not shown.
    static int PostHideIfShown();

private:
    // The frame buffer shows what the forms became at once.
    static void UpdateScreen();
    // The group whose size follows the keypad: the active popup, else the active form.
    static dvViewGroup* FittedGroup();
    // The edit's window scrolled by the least amount that shows the edit whole.
    void ScrollInputEditIntoView();
    // The active form's view group of that id, or null.
    static dvViewGroup* ActiveFormGroup(const char* id);
    const uint16_t* HeldText(uint32_t handle, unsigned int& count) const;

    dvIMEKeypad keypad_;
    // The input edit's handle (0: the text goes to the document).
    uint32_t inputEdit_ = 0;
    dvIDocumentTextInput* document_ = nullptr;
    uint8_t composingReset_ = 0;
    uint8_t showing_ = 0;
};
