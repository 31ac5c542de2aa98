#pragma once

#include <memory>
#include <vector>

#include "kwd/ui/control.h"
#include "kwd/ui/controls/label.h"

namespace Kwd::Ui::Internal {
class TextTarget;
}

namespace Kwd::Ui::Controls {

enum EditFieldStyle {
    EDIT_FIELD_STYLE_NORMAL = 0,
    EDIT_FIELD_STYLE_PASSWORD = 1,
    EDIT_FIELD_STYLE_NUMBER = 6,
    EDIT_FIELD_STYLE_EMAIL = 10,
    EDIT_FIELD_STYLE_URL = 12
};
enum InputStyle { INPUT_STYLE_FULLSCREEN = 0, INPUT_STYLE_OVERLAY = 1 };
enum CommandButtonPosition { COMMAND_BUTTON_POSITION_LEFT = 0, COMMAND_BUTTON_POSITION_RIGHT = 1 };
enum ExpandableEditAreaStyle { EXPANDABLE_EDIT_AREA_STYLE_NORMAL = 0, EXPANDABLE_EDIT_AREA_STYLE_TOKEN = 1 };
enum ExpandableEditAreaTitleStyle {
    EXPANDABLE_EDIT_AREA_TITLE_STYLE_NONE = 0,
    EXPANDABLE_EDIT_AREA_TITLE_STYLE_INNER,
    EXPANDABLE_EDIT_AREA_TITLE_STYLE_TOP
};
enum SearchBarMode { SEARCH_BAR_MODE_NORMAL = 0, SEARCH_BAR_MODE_INPUT = 1 };

class ExpandableEditArea;
class SearchBar;

class IExpandableEditAreaEventListener {
public:
    virtual ~IExpandableEditAreaEventListener() = default;
    virtual void OnExpandableEditAreaLineAdded(ExpandableEditArea& source, int newLineCount) = 0;
    virtual void OnExpandableEditAreaLineRemoved(ExpandableEditArea& source, int newLineCount) = 0;
};

class ISearchBarEventListener {
public:
    virtual ~ISearchBarEventListener() = default;
    virtual void OnSearchBarModeChanged(SearchBar& source, SearchBarMode mode) = 0;
};

// What the text controls share: the text with its length limit, the guide text shown while
// it is empty, and the overlay keypad. A tap opens the keypad (OnKeypadWillOpen, then
// OnKeypadOpened) and the form's client area ends above it; typed text reaches
// OnTextValueChanged; the keypad's action key OnKeypadActionPerformed; closing it (its hide
// key, the back key, HideKeypad) OnKeypadClosed.
class EditBase : public Control {
public:
    ~EditBase() override;

    Base::String GetText() const { return text_; }
    // E_INVALID_ARG when longer than the limit.
    result SetText(const Base::String& text);
    result AppendText(const Base::String& text);
    result Clear();
    int GetTextLength() const { return text_.GetLength(); }
    // The keypad writes at the end of the text, so the cursor stands there.
    int GetCursorPosition() const { return text_.GetLength(); }
    int GetRemainingLength() const { return limit_ - text_.GetLength(); }
    int GetLimitLength() const { return limit_; }
    result SetLimitLength(int limitLength);
    result SetGuideText(const Base::String& text);
    Base::String GetGuideText() const { return guide_; }
    result SetTitleText(const Base::String& text);
    Base::String GetTitleText() const { return title_; }
    result SetTextSize(int size);
    int GetTextSize() const { return size_; }
    result SetTextColor(const Graphics::Color& color);
    result SetKeypadAction(KeypadAction action);
    KeypadAction GetKeypadAction() const { return action_; }
    result SetKeypadEnabled(bool enable);
    bool IsKeypadEnabled() const { return keypadEnabled_; }
    result ShowKeypad();
    result HideKeypad();
    bool IsKeypadOpened() const;
    // The overlay keypad's two command buttons: with both set and shown they take the ends of
    // its bottom row, and a tap on one reaches the control's action listeners with its id.
    result SetOverlayKeypadCommandButton(CommandButtonPosition position, const Base::String& text, int actionId);
    Base::String GetOverlayKeypadCommandButton(CommandButtonPosition position) const;
    result SetOverlayKeypadCommandButtonVisible(bool visible);
    bool IsOverlayKeypadCommandButtonVisible() const { return commandsShown_; }
    // The kinds of input the keypad offers; the host's keypad types letters whatever is set.
    result SetInputModeCategory(int categories, bool enable);
    int GetInputModeCategory() const { return inputCategories_; }
    void AddTextEventListener(ITextEventListener& listener);
    void RemoveTextEventListener(ITextEventListener& listener);
    void AddKeypadEventListener(IKeypadEventListener& listener);
    void RemoveKeypadEventListener(IKeypadEventListener& listener);
    void AddActionEventListener(IActionEventListener& listener);
    void RemoveActionEventListener(IActionEventListener& listener);

    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override;
    void Paint(Graphics::Canvas& canvas) override;

protected:
    EditBase();
    result ConstructEdit(const Graphics::Rectangle& rect, int limitLength, bool multiLine);
    // How the text shows (dots for a password).
    virtual Base::String ShownText() const { return text_; }
    // Room kept free at the right end of the text, for a button drawn there.
    virtual int TextRightInset() const { return 0; }
    virtual void TextChanged() {}
    virtual void KeypadStateChanged(bool opened) {}
    void TellText(bool changed);

private:
    // The text changed by the user: redraw, TextChanged, then OnTextValueChanged.
    void Changed();
    class Target;
    friend class Target;
    void TellKeypad(int what, KeypadAction action);
    void TellCommand(int position);

    Base::String text_;
    Base::String guide_;
    Base::String title_;
    int limit_ = 100;
    // The keypad's character being composed: the last this many units of the text.
    int composing_ = 0;
    int size_ = 32;
    bool multiLine_ = false;
    bool keypadEnabled_ = true;
    KeypadAction action_ = KEYPAD_ACTION_ENTER;
    struct Command {
        Base::String text;
        int actionId = -1;
    };
    Command commands_[2];
    bool commandsShown_ = true;
    int inputCategories_ = 0;
    Graphics::Color color_{20, 20, 20};
    std::unique_ptr<Target> target_;
    std::vector<ITextEventListener*> textListeners_;
    std::vector<IKeypadEventListener*> keypadListeners_;
    std::vector<IActionEventListener*> actionListeners_;
};

class EditField : public EditBase {
public:
    EditField();
    ~EditField() override;
    result Construct(const Graphics::Rectangle& rect, EditFieldStyle style = EDIT_FIELD_STYLE_NORMAL,
                     InputStyle inputStyle = INPUT_STYLE_FULLSCREEN, bool showTitle = false, int limitLength = 100);
    EditFieldStyle GetStyle() const { return style_; }
    // A button at the right end, shown while there is text: a tap on it empties the field and
    // tells the text listeners as typing does.
    result SetClearButtonEnabled(bool enable);
    bool IsClearButtonEnabled() const { return clearButton_; }

    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override;
    void Paint(Graphics::Canvas& canvas) override;

protected:
    Base::String ShownText() const override;
    int TextRightInset() const override;

private:
    bool ClearButtonShown() const { return clearButton_ && GetTextLength() > 0; }
    Graphics::Rectangle ClearRect() const;

    EditFieldStyle style_ = EDIT_FIELD_STYLE_NORMAL;
    bool clearButton_ = false;
};

class EditArea : public EditBase {
public:
    EditArea();
    ~EditArea() override;
    result Construct(const Graphics::Rectangle& rect, InputStyle inputStyle = INPUT_STYLE_FULLSCREEN,
                     int limitLength = 1000);
};

// An edit area that grows by a line's height as its text needs more lines, up to its
// maximum, and tells its listeners.
class ExpandableEditArea : public EditBase {
public:
    ExpandableEditArea();
    ~ExpandableEditArea() override;
    result Construct(const Graphics::Rectangle& rect, ExpandableEditAreaStyle style,
                     ExpandableEditAreaTitleStyle titleStyle, int maxExpandableLines = 10);
    void AddExpandableEditAreaEventListener(IExpandableEditAreaEventListener& listener);
    void RemoveExpandableEditAreaEventListener(IExpandableEditAreaEventListener& listener);
    int GetTextLineCount() const { return lines_; }
    int GetMaxLineCount() const { return maxLines_; }

protected:
    void TextChanged() override;

private:
    int CountLines() const;

    int maxLines_ = 10;
    int lines_ = 1;
    int lineHeight_ = 0;
    int baseHeight_ = 0;
    std::vector<IExpandableEditAreaEventListener*> listeners_;
};

// A search field: a tap puts it in input mode (and opens the keypad), its cancel button
// or closing the keypad back in normal mode; each change of mode reaches its listeners.
class SearchBar : public EditBase {
public:
    SearchBar();
    ~SearchBar() override;
    result Construct(const Graphics::Rectangle& rect, bool cancelButton = true,
                     KeypadAction keypadAction = KEYPAD_ACTION_SEARCH);
    result SetMode(SearchBarMode mode);
    SearchBarMode GetMode() const { return mode_; }
    void AddSearchBarEventListener(ISearchBarEventListener& listener);
    void RemoveSearchBarEventListener(ISearchBarEventListener& listener);

    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override;
    void Paint(Graphics::Canvas& canvas) override;

protected:
    void KeypadStateChanged(bool opened) override;

private:
    Graphics::Rectangle CancelRect() const;

    bool cancelButton_ = true;
    SearchBarMode mode_ = SEARCH_BAR_MODE_NORMAL;
    std::vector<ISearchBarEventListener*> listeners_;
};

}  // namespace Kwd::Ui::Controls
