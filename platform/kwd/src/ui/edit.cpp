#include "kwd/ui/controls/edit.h"

#include <algorithm>

#include "keypad.h"
#include "kwd/ui/controls/panel.h"
#include "listeners.h"
#include "metrics.h"
#include "screen.h"
#include "drawing.h"

namespace Kwd::Ui::Controls {

using Graphics::Rectangle;

namespace {

enum KeypadEvent { kWillOpen, kOpened, kClosed, kAction };

ScrollPanel* EnclosingScrollPanel(const Control& control)
{
    for (Container* parent = control.GetParent(); parent; parent = parent->GetParent()) {
        if (auto* panel = dynamic_cast<ScrollPanel*>(parent)) {
            return panel;
        }
    }
    return nullptr;
}

// The text without the last character (a surrogate pair counts as one).
Base::String WithoutLast(const Base::String& text)
{
    int length = text.GetLength();
    if (length == 0) {
        return text;
    }
    wchar_t last = text[length - 1];
    int cut =
        last >= 0xDC00 && last <= 0xDFFF && length >= 2 && text[length - 2] >= 0xD800 && text[length - 2] <= 0xDBFF ? 2
                                                                                                                    : 1;
    Base::String shorter;
    text.SubString(0, length - cut, shorter);
    return shorter;
}

}  // namespace

// What the overlay keypad types into: the edit control it was opened for.
class EditBase::Target : public Internal::TextTarget {
public:
    explicit Target(EditBase& edit) : edit_(edit) {}
    Control& TargetControl() override { return edit_; }
    void InsertText(const Base::String& text) override
    {
        edit_.composing_ = 0;
        Append(text);
    }
    // The keypad's composition: `text` shown in place of the character composed before, its last
    // character still being composed and any before it ended (a final consonant moving on to
    // open the next syllable). All of it or nothing: a composed character cut by the limit would
    // lose the letter the keypad moved; an empty text ends the composition as it stands.
    void ComposeText(const Base::String& text) override
    {
        const int before = edit_.composing_;
        edit_.composing_ = 0;
        if (text.IsEmpty()) {
            return;
        }
        // Refused, the composition ends: what the keypad composes on from it is no longer shown.
        if (text.GetLength() > edit_.GetRemainingLength() + before) {
            return;
        }
        Base::String kept;
        edit_.text_.SubString(0, edit_.text_.GetLength() - before, kept);
        edit_.text_ = kept;
        Append(text);
        edit_.composing_ = text.GetLength() - WithoutLast(text).GetLength();
    }
    void DeleteBackward() override
    {
        edit_.composing_ = 0;
        if (edit_.text_.IsEmpty()) {
            return;
        }
        edit_.text_ = WithoutLast(edit_.text_);
        edit_.Changed();
    }
    void KeypadWillOpen() override { edit_.TellKeypad(kWillOpen, edit_.action_); }
    void KeypadOpened() override
    {
        auto alive = edit_.AliveToken();
        edit_.TellKeypad(kOpened, edit_.action_);
        if (ScrollPanel* panel = alive.expired() ? nullptr : EnclosingScrollPanel(edit_)) {
            panel->TellOverlay(ScrollPanel::OverlayEvent::Opened, edit_);
        }
        if (!alive.expired()) {
            edit_.KeypadStateChanged(true);
        }
    }
    void KeypadClosed() override
    {
        edit_.composing_ = 0;
        auto alive = edit_.AliveToken();
        edit_.TellKeypad(kClosed, edit_.action_);
        if (ScrollPanel* panel = alive.expired() ? nullptr : EnclosingScrollPanel(edit_)) {
            panel->TellOverlay(ScrollPanel::OverlayEvent::Closed, edit_);
        }
        if (!alive.expired()) {
            edit_.KeypadStateChanged(false);
        }
    }
    // An edit area's Enter key starts a new line before its listeners hear it.
    void KeypadActionPressed() override
    {
        if (TypesNewline()) {
            InsertText(Base::String(L"\n"));
        }
        edit_.TellKeypad(kAction, edit_.action_);
    }
    std::string ActionLabel() const override { return TypesNewline() ? "enter" : "done"; }
    bool CommandButton(int position, std::string& label) const override
    {
        const Command& command = edit_.commands_[position];
        if (!edit_.commandsShown_ || command.actionId < 0) {
            return false;
        }
        label = command.text.ToUtf8();
        return true;
    }
    void CommandPressed(int position) override { edit_.TellCommand(position); }

private:
    bool TypesNewline() const { return edit_.multiLine_ && edit_.action_ == KEYPAD_ACTION_ENTER; }
    // What fits of `text` added at the end.
    void Append(const Base::String& text)
    {
        Base::String accepted = text;
        if (!edit_.multiLine_) {
            accepted.Replace(L'\n', L' ');
        }
        int room = edit_.GetRemainingLength();
        if (room <= 0 || accepted.IsEmpty()) {
            return;
        }
        if (accepted.GetLength() > room) {
            // The limit never splits a surrogate pair.
            const wchar_t cut = accepted[room - 1];
            room -= cut >= 0xD800 && cut <= 0xDBFF ? 1 : 0;
            if (room == 0) {
                return;
            }
            Base::String fitting;
            accepted.SubString(0, room, fitting);
            accepted = fitting;
        }
        edit_.text_ += accepted;
        edit_.Changed();
    }

    EditBase& edit_;
};

EditBase::EditBase() : target_(std::make_unique<Target>(*this)) {}

EditBase::~EditBase()
{
    // The keypad holds our target, which goes before the control's own farewell.
    Internal::Screen::Get().OverlayKeypad().Forget(*this);
}

result EditBase::ConstructEdit(const Rectangle& rect, int limitLength, bool multiLine)
{
    if (limitLength < 1) {
        return E_INVALID_ARG;
    }
    limit_ = limitLength;
    multiLine_ = multiLine;
    return ConstructControl(rect);
}

void EditBase::Changed()
{
    Invalidate(false);
    auto alive = AliveToken();
    TextChanged();
    if (!alive.expired()) {
        TellText(true);
    }
}

result EditBase::SetText(const Base::String& text)
{
    if (text.GetLength() > limit_) {
        return E_INVALID_ARG;
    }
    text_ = text;
    composing_ = 0;
    Invalidate(false);
    TextChanged();
    return E_SUCCESS;
}

result EditBase::AppendText(const Base::String& text) { return SetText(text_ + text); }

result EditBase::Clear() { return SetText(Base::String()); }

result EditBase::SetLimitLength(int limitLength)
{
    if (limitLength < 1 || limitLength < text_.GetLength()) {
        return E_INVALID_ARG;
    }
    limit_ = limitLength;
    return E_SUCCESS;
}

result EditBase::SetGuideText(const Base::String& text)
{
    guide_ = text;
    Invalidate(false);
    return E_SUCCESS;
}

result EditBase::SetTitleText(const Base::String& text)
{
    title_ = text;
    Invalidate(false);
    return E_SUCCESS;
}

result EditBase::SetTextSize(int size)
{
    if (size < 1) {
        return E_INVALID_ARG;
    }
    size_ = size;
    Invalidate(false);
    return E_SUCCESS;
}

result EditBase::SetTextColor(const Graphics::Color& color)
{
    color_ = color;
    Invalidate(false);
    return E_SUCCESS;
}

result EditBase::SetKeypadAction(KeypadAction action)
{
    action_ = action;
    return E_SUCCESS;
}

result EditBase::SetKeypadEnabled(bool enable)
{
    keypadEnabled_ = enable;
    return E_SUCCESS;
}

bool EditBase::IsKeypadOpened() const { return Internal::Screen::Get().OverlayKeypad().Target() == target_.get(); }

result EditBase::ShowKeypad()
{
    if (!keypadEnabled_ || !IsEnabled()) {
        return E_INVALID_OPERATION;
    }
    Internal::Screen::Get().SetFocus(this);
    Internal::Screen::Get().OverlayKeypad().Open(*target_);
    return E_SUCCESS;
}

result EditBase::HideKeypad()
{
    if (IsKeypadOpened()) {
        Internal::Screen::Get().OverlayKeypad().Close();
    }
    return E_SUCCESS;
}

result EditBase::SetOverlayKeypadCommandButton(CommandButtonPosition position, const Base::String& text, int actionId)
{
    if (position != COMMAND_BUTTON_POSITION_LEFT && position != COMMAND_BUTTON_POSITION_RIGHT) {
        return E_INVALID_ARG;
    }
    commands_[position] = Command{text, actionId};
    Internal::Screen::Get().RequestRedraw();
    return E_SUCCESS;
}

Base::String EditBase::GetOverlayKeypadCommandButton(CommandButtonPosition position) const
{
    return position == COMMAND_BUTTON_POSITION_LEFT || position == COMMAND_BUTTON_POSITION_RIGHT
               ? commands_[position].text
               : Base::String();
}

result EditBase::SetOverlayKeypadCommandButtonVisible(bool visible)
{
    commandsShown_ = visible;
    Internal::Screen::Get().RequestRedraw();
    return E_SUCCESS;
}

result EditBase::SetInputModeCategory(int categories, bool enable)
{
    inputCategories_ = enable ? (inputCategories_ | categories) : (inputCategories_ & ~categories);
    return E_SUCCESS;
}

void EditBase::TellCommand(int position)
{
    const int actionId = commands_[position].actionId;
    Internal::Notify(*this, actionListeners_,
                     [&](IActionEventListener& listener) { listener.OnActionPerformed(*this, actionId); });
}

void EditBase::AddTextEventListener(ITextEventListener& listener) { Internal::AddOnce(textListeners_, listener); }
void EditBase::RemoveTextEventListener(ITextEventListener& listener) { Internal::RemoveFrom(textListeners_, listener); }
void EditBase::AddKeypadEventListener(IKeypadEventListener& listener) { Internal::AddOnce(keypadListeners_, listener); }
void EditBase::RemoveKeypadEventListener(IKeypadEventListener& listener)
{
    Internal::RemoveFrom(keypadListeners_, listener);
}
void EditBase::AddActionEventListener(IActionEventListener& listener) { Internal::AddOnce(actionListeners_, listener); }
void EditBase::RemoveActionEventListener(IActionEventListener& listener)
{
    Internal::RemoveFrom(actionListeners_, listener);
}

void EditBase::TellText(bool changed)
{
    Internal::Notify(*this, textListeners_, [&](ITextEventListener& listener) {
        changed ? listener.OnTextValueChanged(*this) : listener.OnTextValueChangeCanceled(*this);
    });
}

void EditBase::TellKeypad(int what, KeypadAction action)
{
    Internal::Notify(*this, keypadListeners_, [&](IKeypadEventListener& listener) {
        switch (what) {
            case kWillOpen: listener.OnKeypadWillOpen(*this); break;
            case kOpened: listener.OnKeypadOpened(*this); break;
            case kClosed: listener.OnKeypadClosed(*this); break;
            default: listener.OnKeypadActionPerformed(*this, action); break;
        }
    });
}

bool EditBase::HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point&)
{
    if (status == TOUCH_RELEASED && Rectangle(0, 0, GetWidth(), GetHeight()).Contains(position)) {
        ShowKeypad();
        return true;
    }
    return status == TOUCH_PRESSED;
}

void EditBase::Paint(Graphics::Canvas& canvas)
{
    Rectangle all = canvas.GetBounds();
    canvas.FillRoundRectangle(Metrics::kFieldFace, all, Graphics::Dimension(8, 8));
    if (IsKeypadOpened()) {
        canvas.SetForegroundColor(Metrics::kFocusRing);
        canvas.SetLineWidth(3);
        canvas.DrawRoundRectangle(all, Graphics::Dimension(8, 8));
    }
    int top = 0;
    Internal::TextLook look;
    if (!title_.IsEmpty()) {
        look.size = std::max(12, size_ * 2 / 3);
        look.color = Metrics::kFocusRing;
        look.vertical = ALIGNMENT_TOP;
        look.wrap = false;
        Internal::DrawTextBox(canvas, title_, Rectangle(12, 4, all.width - 24, look.size + 8), look);
        top = look.size + 8;
    }
    Base::String shown = ShownText();
    look.size = size_;
    look.color = shown.IsEmpty() ? Metrics::kGuideText : color_;
    look.vertical = multiLine_ ? ALIGNMENT_TOP : ALIGNMENT_MIDDLE;
    look.wrap = multiLine_;
    Internal::DrawTextBox(canvas, shown.IsEmpty() ? guide_ : shown,
                          Rectangle(12, top + (multiLine_ ? 8 : 0), all.width - 24 - TextRightInset(),
                                    all.height - top - (multiLine_ ? 16 : 0)),
                          look);
}

// EditField

EditField::EditField() = default;
EditField::~EditField() = default;

result EditField::Construct(const Rectangle& rect, EditFieldStyle style, InputStyle, bool, int limitLength)
{
    style_ = style;
    return ConstructEdit(rect, limitLength, false);
}

result EditField::SetClearButtonEnabled(bool enable)
{
    clearButton_ = enable;
    Invalidate(false);
    return E_SUCCESS;
}

Rectangle EditField::ClearRect() const
{
    const int side = std::min(GetHeight(), 64);
    return Rectangle(GetWidth() - side, (GetHeight() - side) / 2, side, side);
}

int EditField::TextRightInset() const { return ClearButtonShown() ? ClearRect().width - 12 : 0; }

bool EditField::HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start)
{
    // Both ends of the tap on the button: a press that slides onto it clears nothing.
    if (status == TOUCH_RELEASED && ClearButtonShown() && ClearRect().Contains(start) &&
        ClearRect().Contains(position)) {
        auto alive = AliveToken();
        Clear();
        if (!alive.expired()) {
            TellText(true);
        }
        return true;
    }
    return EditBase::HandleTouch(status, position, start);
}

void EditField::Paint(Graphics::Canvas& canvas)
{
    EditBase::Paint(canvas);
    if (!ClearButtonShown()) {
        return;
    }
    Internal::TextLook look;
    look.size = ClearRect().height / 2;
    look.color = Metrics::kGuideText;
    look.horizontal = ALIGNMENT_CENTER;
    look.wrap = false;
    Internal::DrawTextBox(canvas, Base::String(L"\u00d7"), ClearRect(), look);
}

Base::String EditField::ShownText() const
{
    if (style_ != EDIT_FIELD_STYLE_PASSWORD) {
        return GetText();
    }
    Base::String dots;
    for (int i = 0; i < GetTextLength(); ++i) {
        dots += L'\u2022';
    }
    return dots;
}

// EditArea

EditArea::EditArea() = default;
EditArea::~EditArea() = default;

result EditArea::Construct(const Rectangle& rect, InputStyle, int limitLength)
{
    return ConstructEdit(rect, limitLength, true);
}

// ExpandableEditArea

ExpandableEditArea::ExpandableEditArea() = default;
ExpandableEditArea::~ExpandableEditArea() = default;

result ExpandableEditArea::Construct(const Rectangle& rect, ExpandableEditAreaStyle, ExpandableEditAreaTitleStyle,
                                     int maxExpandableLines)
{
    if (maxExpandableLines < 1) {
        return E_INVALID_ARG;
    }
    maxLines_ = maxExpandableLines;
    baseHeight_ = rect.height;
    lineHeight_ = GetTextSize() + GetTextSize() / 4;
    return ConstructEdit(rect, 1000, true);
}

void ExpandableEditArea::AddExpandableEditAreaEventListener(IExpandableEditAreaEventListener& listener)
{
    Internal::AddOnce(listeners_, listener);
}

void ExpandableEditArea::RemoveExpandableEditAreaEventListener(IExpandableEditAreaEventListener& listener)
{
    Internal::RemoveFrom(listeners_, listener);
}

int ExpandableEditArea::CountLines() const
{
    return std::clamp(Internal::CountTextLines(GetText(), GetWidth() - 24, GetTextSize()), 1, maxLines_);
}

void ExpandableEditArea::TextChanged()
{
    int lines = CountLines();
    if (lines == lines_) {
        return;
    }
    bool added = lines > lines_;
    lines_ = lines;
    SetSize(GetWidth(), baseHeight_ + (lines - 1) * lineHeight_);
    Internal::Notify(*this, listeners_, [&](IExpandableEditAreaEventListener& listener) {
        added ? listener.OnExpandableEditAreaLineAdded(*this, lines)
              : listener.OnExpandableEditAreaLineRemoved(*this, lines);
    });
}

// SearchBar

SearchBar::SearchBar() = default;
SearchBar::~SearchBar() = default;

result SearchBar::Construct(const Rectangle& rect, bool cancelButton, KeypadAction keypadAction)
{
    cancelButton_ = cancelButton;
    SetKeypadAction(keypadAction);
    return ConstructEdit(rect, 100, false);
}

void SearchBar::AddSearchBarEventListener(ISearchBarEventListener& listener)
{
    Internal::AddOnce(listeners_, listener);
}

void SearchBar::RemoveSearchBarEventListener(ISearchBarEventListener& listener)
{
    Internal::RemoveFrom(listeners_, listener);
}

result SearchBar::SetMode(SearchBarMode mode)
{
    if (mode == mode_) {
        return E_SUCCESS;
    }
    mode_ = mode;
    Invalidate(false);
    auto alive = AliveToken();
    Internal::Notify(*this, listeners_,
                     [&](ISearchBarEventListener& listener) { listener.OnSearchBarModeChanged(*this, mode); });
    if (!alive.expired()) {
        mode == SEARCH_BAR_MODE_INPUT ? ShowKeypad() : HideKeypad();
    }
    return E_SUCCESS;
}

Rectangle SearchBar::CancelRect() const
{
    return Rectangle(GetWidth() - Metrics::kBarButtonWidth, 0, Metrics::kBarButtonWidth, GetHeight());
}

bool SearchBar::HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start)
{
    if (status == TOUCH_RELEASED && mode_ == SEARCH_BAR_MODE_INPUT && cancelButton_ && CancelRect().Contains(start) &&
        CancelRect().Contains(position)) {
        SetMode(SEARCH_BAR_MODE_NORMAL);
        return true;
    }
    if (status == TOUCH_RELEASED && Rectangle(0, 0, GetWidth(), GetHeight()).Contains(position)) {
        SetMode(SEARCH_BAR_MODE_INPUT);
        return true;
    }
    return status == TOUCH_PRESSED;
}

void SearchBar::KeypadStateChanged(bool opened)
{
    if (!opened) {
        SetMode(SEARCH_BAR_MODE_NORMAL);
    }
}

void SearchBar::Paint(Graphics::Canvas& canvas)
{
    Rectangle all = canvas.GetBounds();
    canvas.FillRectangle(Metrics::kGroupFace, all);
    int right = mode_ == SEARCH_BAR_MODE_INPUT && cancelButton_ ? CancelRect().x : all.width;
    Rectangle box(8, 8, right - 16, all.height - 16);
    canvas.FillRoundRectangle(Metrics::kFieldFace, box, Graphics::Dimension(box.height, box.height));
    Internal::TextLook look;
    look.size = GetTextSize();
    look.color = GetText().IsEmpty() ? Metrics::kGuideText : Metrics::kFieldText;
    look.wrap = false;
    Internal::DrawTextBox(canvas, GetText().IsEmpty() ? GetGuideText() : GetText(),
                          Rectangle(box.x + box.height / 2, box.y, box.width - box.height, box.height), look);
    if (right < all.width) {
        look.color = Metrics::kBarText;
        look.horizontal = ALIGNMENT_CENTER;
        look.size = Metrics::kBarFontSize;
        Internal::DrawTextBox(canvas, Base::String(L"Cancel"), CancelRect(), look);
    }
}

}  // namespace Kwd::Ui::Controls
