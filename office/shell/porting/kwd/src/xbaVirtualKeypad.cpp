#include "xba/xbaVirtualKeypad.h"

#include <algorithm>

#include "kwd/ui/controls/form.h"
#include "porting/held_records.h"
#include "xba/xbaHostApplet.h"

namespace Ui = Kwd::Ui;
namespace Controls = Kwd::Ui::Controls;
using Kwd::Base::String;

namespace {

// The hidden control never holds less than this, so that deleting the user's last character
// is still a change the platform reports.
const wchar_t kPlaceholder[] = L"*";
constexpr int kEditLimit = 2048;
constexpr int kAllCategories = 13;
constexpr Ui::KeypadAction kPlatformActionKey = Ui::KEYPAD_ACTION_SEARCH;  // the platform's action 4

void Post(int type, long param1, long param2)
{
    if (xbaHostApplet* applet = xbaHostApplet::instance()) {
        applet->PostEvent(type, param1, param2);
    }
}

void Send(unsigned type, unsigned param1)
{
    if (xbaHostApplet* applet = xbaHostApplet::instance()) {
        applet->SendEvent(type, param1, 0);
    }
}

String CharAt(const String& text, int index)
{
    String one;
    if (index >= 0 && index < text.GetLength()) {
        text.SubString(index, 1, one);
    }
    return one;
}

}  // namespace

bool xbaPostText(int type, const String& text)
{
    xbaHostApplet* applet = xbaHostApplet::instance();
    const int length = text.GetLength();
    auto* copy = static_cast<char16_t*>(xbaHeap__Malloc((length + 1) * static_cast<int>(sizeof(char16_t))));
    if (applet == nullptr || copy == nullptr) {
        xbaHeap__Free(copy);
        return false;
    }
    for (int i = 0; i < length; ++i) {
        copy[i] = static_cast<char16_t>(text[i]);
    }
    copy[length] = 0;
    const uint32_t handle = porting::HoldRecord(porting::RecordKind::UnicodeText, copy);
    if (handle == 0) {
        xbaHeap__Free(copy);
        return false;
    }
    return applet->PostEvent(type, static_cast<long>(handle), length,
                             {{porting::RecordKind::UnicodeText, handle, xbaHeap__Free}});
}

xbaVirtualKeypad::~xbaVirtualKeypad()
{
    // The controls belong to the form they were added to; only the listeners are ours.
    for (Controls::EditBase* control :
         {static_cast<Controls::EditBase*>(area_), static_cast<Controls::EditBase*>(field_)}) {
        if (control != nullptr) {
            control->RemoveTextEventListener(*this);
            control->RemoveKeypadEventListener(*this);
            control->RemoveActionEventListener(*this);
        }
    }
}

bool xbaVirtualKeypad::Initialize()
{
    keypadOpen_ = 0;
    secondFlag_ = 0;
    currentLength_ = 0;
    previousLength_ = -1;
    justDeleted_ = 0;
    multiLine_ = 0;
    xbaHostApplet* applet = xbaHostApplet::instance();
    Controls::Form* form = applet != nullptr ? applet->HostForm() : nullptr;
    if (form == nullptr || panel_ != nullptr) {
        return panel_ != nullptr;
    }
    const Kwd::Graphics::Rectangle rect(0, 0, 480, 60);
    panel_ = new Controls::ScrollPanel();
    area_ = new Controls::EditArea();
    field_ = new Controls::EditField();
    panel_->Construct(Kwd::Graphics::Rectangle(0, 0, 0, 0));
    area_->Construct(rect, Controls::INPUT_STYLE_OVERLAY, kEditLimit);
    field_->Construct(rect, Controls::EDIT_FIELD_STYLE_NORMAL, Controls::INPUT_STYLE_OVERLAY, false, kEditLimit);
    for (Controls::EditBase* control :
         {static_cast<Controls::EditBase*>(area_), static_cast<Controls::EditBase*>(field_)}) {
        control->SetKeypadEnabled(true);
        control->SetOverlayKeypadCommandButtonVisible(false);
        control->AddTextEventListener(*this);
        control->AddKeypadEventListener(*this);
        control->SetInputModeCategory(kAllCategories, true);
        panel_->AddControl(*control);
    }
    form->AddControl(*panel_);
    initDummyEdit();
    return true;
}

Controls::EditBase* xbaVirtualKeypad::Active() const
{
    return multiLine_ != 0 ? static_cast<Controls::EditBase*>(area_) : static_cast<Controls::EditBase*>(field_);
}

void xbaVirtualKeypad::initDummyEdit()
{
    if (area_ != nullptr) {
        area_->SetText(String(kPlaceholder));
        field_->SetText(String(kPlaceholder));
    }
    currentLength_ = 0;
    previousLength_ = 0;
    Post(4118, 0, 0);
    justDeleted_ = 0;
}

bool xbaVirtualKeypad::ShowKeypad(bool show)
{
    Controls::EditBase* control = Active();
    if (control == nullptr) {
        return false;
    }
    if (!show) {
        const Kwd::result r = control->HideKeypad();
        initDummyEdit();
        return !IsFailed(r);
    }
    const Kwd::result r = control->SetFocus();
    control->Draw();
    control->ShowKeypad();
    return !IsFailed(r);
}

void xbaVirtualKeypad::SetCategories(int disabled, int enabled, int current, Ui::KeypadAction action)
{
    Controls::EditBase* control = Active();
    if (control == nullptr) {
        return;
    }
    control->SetKeypadAction(action);
    control->SetInputModeCategory(disabled, false);
    control->SetInputModeCategory(enabled, true);
    currentCategory_ = current;
}

void xbaVirtualKeypad::SetKeypadStyle(int style)
{
    multiLine_ = (style & 0x2000) != 0 ? 1 : 0;
    if ((style & 0x800) != 0) {
        SetCategories(kAllCategories, kAllCategories, 1, kPlatformActionKey);
    } else if ((style & 8) != 0) {
        // With category 1 disabled the keypad's current one is the lowest enabled: 4.
        SetCategories(15, 12, 4, Ui::KEYPAD_ACTION_ENTER);
    } else {
        SetCategories(kAllCategories, kAllCategories, 1, Ui::KEYPAD_ACTION_ENTER);
    }
}

void xbaVirtualKeypad::GetKeypadStyle(int& style) const { style = (currentCategory_ & 1) != 0 ? 2 : 8; }

void xbaVirtualKeypad::GetRect(int& left, int& top, int& right, int& bottom) const
{
    const xbaHostApplet* applet = xbaHostApplet::instance();
    const int status = applet != nullptr ? applet->GetHostOrientation() : 0;
    if (status == 1 || status == 3) {
        left = 0, top = 473, right = 480, bottom = 800;
    } else if (status == 2 || status == 4) {
        left = 0, top = 234, right = 800, bottom = 480;
    }
}

void xbaVirtualKeypad::OnKeypadWillOpen(Ui::Control&)
{
    keypadOpen_ = 1;
    Send(4115, 1);
}

void xbaVirtualKeypad::OnKeypadClosed(Ui::Control&)
{
    keypadOpen_ = 0;
    Send(4115, 0);
}

void xbaVirtualKeypad::OnKeypadActionPerformed(Ui::Control&, Ui::KeypadAction action)
{
    if (action == kPlatformActionKey) {
        Post(4120, 0, 0);
    }
}

int xbaVirtualKeypad::CheckInitKey(const String& text)
{
    const int length = text.GetLength();
    if (length > 0 && (text[length - 1] == L' ' || text[length - 1] == L'\n')) {
        initDummyEdit();
    }
    return 1;
}

void xbaVirtualKeypad::OnTextValueChanged(const Ui::Control& source)
{
    const auto* control = dynamic_cast<const Controls::EditBase*>(&source);
    if (control == nullptr) {
        return;
    }
    const String text = control->GetText();
    const int n = text.GetLength() - 1;
    currentLength_ = n;
    const String b = n >= 2 ? CharAt(text, n - 1) : String();
    const String c = n >= 1 ? CharAt(text, n) : String();
    const int delta = previousLength_ == -1 ? n : n - previousLength_;
    if (delta < 0) {
        justDeleted_ = 0;
        if (c != lastButOne_ && !c.IsEmpty()) {
            xbaPostText(4117, c);
        } else {
            xbaPostText(4116, String(L"\b"));
            justDeleted_ = 1;
            if (c.IsEmpty()) {
                initDummyEdit();
            }
        }
    } else if (delta == 0) {
        justDeleted_ = 0;
        if (last_.IsEmpty() && c.IsEmpty()) {
            return;
        }
        if (last_ != c && !c.IsEmpty()) {
            xbaPostText(4116, c);
        }
    } else if (delta == 1) {
        const bool ended = previousLength_ > 0 && justDeleted_ == 0;
        if (ended && b != last_) {
            // The ended character changed as the next began (a final consonant moving on to
            // open the next syllable): both in one event, which the field takes whole or not.
            xbaPostText(4116, b + c);
        } else {
            if (ended) {
                xbaPostText(4118, b);
            }
            xbaPostText(4116, c);
        }
        justDeleted_ = 0;
    } else {
        justDeleted_ = 0;
        Post(4118, 0, 0);
        const int from = std::max(previousLength_, 0) + 1;
        String arrived;
        text.SubString(from, n + 1 - from, arrived);
        xbaPostText(4118, arrived);
        initDummyEdit();
    }
    CheckInitKey(c);
    previousLength_ = currentLength_;
    lastButOne_ = b;
    last_ = c;
    if (control->GetTextLength() > kEditLimit - 1) {
        initDummyEdit();
    }
}
