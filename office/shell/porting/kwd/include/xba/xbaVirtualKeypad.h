// Text entry through a hidden edit control of the platform: what the user types reaches the
// middleware as posted events (4116 a character, or the syllable a final consonant leaves
// with the one it opens, 4117 a replaced one, 4118 committed text,
// 4120 the action key, 4115 sent as the keypad opens and closes).
#pragma once

#include <cstdint>

#include "kwd/base/string.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/panel.h"
#include "kwd/ui/events.h"
#include "xba/xbaObject.h"

// Texts posted with an event: a zero-ended UTF-16 copy on the adapters' heap, held under the
// event's first parameter for the receiver, with its length in the second. False when the
// event could not be queued (the copy is freed).
bool xbaPostText(int type, const Kwd::Base::String& text);

// Its controls belong to the applet's form, which must outlive the adapter.
class xbaVirtualKeypad : public Kwd::Ui::IActionEventListener,
                         public Kwd::Ui::ITextEventListener,
                         public Kwd::Ui::IKeypadEventListener,
                         public xbaObject {
public:
    ~xbaVirtualKeypad() override;

    void OnActionPerformed(const Kwd::Ui::Control&, int) override {}
    void OnTextValueChanged(const Kwd::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Kwd::Ui::Control&) override {}
    void OnKeypadActionPerformed(Kwd::Ui::Control&, Kwd::Ui::KeypadAction action) override;
    void OnKeypadClosed(Kwd::Ui::Control&) override;
    void OnKeypadOpened(Kwd::Ui::Control&) override {}
    void OnKeypadWillOpen(Kwd::Ui::Control&) override;
    // The placeholder alone in both controls, and the composition ended (4118 0, 0).
    virtual void initDummyEdit();
    // A text ending in a space or a newline starts again from the placeholder. Answers 1.
    virtual int CheckInitKey(const Kwd::Base::String& text);
    virtual void ClearComposing() { initDummyEdit(); }
    // True when the platform made the active control current.
    virtual bool ShowKeypad(bool show);
    // The hidden controls on the host applet's form; false without an applet.
    virtual bool Initialize();
    // Where the keypad covers the screen for the applet's orientation (others: untouched).
    virtual void GetRect(int& left, int& top, int& right, int& bottom) const;

    void SetMultiLine(bool multiLine) { multiLine_ = multiLine ? 1 : 0; }
    bool IsMultiLine() const { return multiLine_ != 0; }
    void SetKeypadStyle(int style);
    // 2 when the active control's current input category is odd, else 8.
    void GetKeypadStyle(int& style) const;
    bool IsKeypadOpened() const { return keypadOpen_ != 0; }

private:
    Kwd::Ui::Controls::EditBase* Active() const;
    void SetCategories(int disabled, int enabled, int current, Kwd::Ui::KeypadAction action);

    uint8_t keypadOpen_ = 0;
    uint8_t secondFlag_ = 0;
    int32_t currentLength_ = 0;
    int32_t previousLength_ = -1;
    uint8_t justDeleted_ = 0;
    uint8_t multiLine_ = 0;
    Kwd::Base::String lastButOne_;
    Kwd::Base::String last_;
    // The platform has no current input category of its own; the adapter keeps what it set.
    int currentCategory_ = 1;
    Kwd::Ui::Controls::ScrollPanel* panel_ = nullptr;
    Kwd::Ui::Controls::EditArea* area_ = nullptr;
    Kwd::Ui::Controls::EditField* field_ = nullptr;
};
