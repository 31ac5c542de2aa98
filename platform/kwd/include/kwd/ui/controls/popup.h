#pragma once

#include <memory>
#include <vector>

#include "kwd/ui/control.h"

namespace Kwd::Ui::Controls {

// A window over the form, centred on the screen; its controls lie in its client area below
// its title. While shown it takes every input.
class Popup : public Container {
public:
    Popup();
    ~Popup() override;

    // E_INVALID_ARG for a size beyond the screen.
    result Construct(bool hasTitle, const Graphics::Dimension& dim);
    result SetTitleText(const Base::String& title);
    Base::String GetTitleText() const { return title_; }
    result SetColor(const Graphics::Color& color);
    Graphics::Rectangle GetClientAreaBounds() const;
    // Shows it (SetShowState(true) and Show, as the apps do) or takes it off the screen.
    result SetShowState(bool show);
    // Shows it and waits on the UI thread, events still running, until EndModal.
    result DoModal(int& modalResult);
    result EndModal(int modalResult);

    // Platform internals.
    Graphics::Rectangle ChildArea() const override { return GetClientAreaBounds(); }
    void Paint(Graphics::Canvas& canvas) override;
    bool HandleKey(KeyCode key, KeyState state) override;

protected:
    // Centres it on the screen as it is turned now.
    void Place();
    void PaintFrame(Graphics::Canvas& canvas) const;
    // What the back key does while it is shown (nothing: the app decides).
    virtual void OnBackKey() {}
    bool hasTitle_ = false;
    Base::String title_;
    Graphics::Dimension size_;

private:
    Graphics::Color color_;
    bool modal_ = false;
    bool ended_ = false;
    int modalResult_ = 0;
};

enum MessageBoxStyle {
    MSGBOX_STYLE_NONE = 0,
    MSGBOX_STYLE_OK,
    MSGBOX_STYLE_CANCEL,
    MSGBOX_STYLE_OKCANCEL,
    MSGBOX_STYLE_YESNO,
    MSGBOX_STYLE_YESNOCANCEL,
    MSGBOX_STYLE_ABORTRETRYIGNORE,
    MSGBOX_STYLE_CANCELTRYCONTINUE,
    MSGBOX_STYLE_RETRYCANCEL
};
enum MessageBoxModalResult {
    MSGBOX_RESULT_CLOSE = 0,
    MSGBOX_RESULT_OK,
    MSGBOX_RESULT_CANCEL,
    MSGBOX_RESULT_YES,
    MSGBOX_RESULT_NO,
    MSGBOX_RESULT_ABORT,
    MSGBOX_RESULT_TRY,
    MSGBOX_RESULT_RETRY,
    MSGBOX_RESULT_IGNORE,
    MSGBOX_RESULT_CONTINUE
};

// A message with buttons, shown modally: ShowAndWait returns the button pressed (back:
// MSGBOX_RESULT_CLOSE), or MSGBOX_RESULT_CLOSE when its time-out passes on the clock.
class MessageBox : public Popup {
public:
    MessageBox();
    ~MessageBox() override;
    // `timeout` in milliseconds, 0 for none.
    result Construct(const Base::String& title, const Base::String& text, MessageBoxStyle style,
                     unsigned long timeout = 0);
    result ShowAndWait(int& modalResult);
    Base::String GetText() const { return text_; }
    MessageBoxStyle GetStyle() const { return style_; }

    void Paint(Graphics::Canvas& canvas) override;
    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override;

protected:
    void OnBackKey() override;

private:
    struct Choice {
        const wchar_t* label;
        MessageBoxModalResult result;
    };
    std::vector<Choice> Choices() const;
    std::vector<Graphics::Rectangle> ChoiceRects() const;

    Base::String text_;
    MessageBoxStyle style_ = MSGBOX_STYLE_OK;
    unsigned long timeout_ = 0;
    int pressed_ = -1;
};

enum ContextMenuStyle { CONTEXT_MENU_STYLE_LIST = 0, CONTEXT_MENU_STYLE_GRID = 1 };

// Choices shown over the form: tapping one tells the action listeners its action id and
// hides the menu; a tap outside hides it.
class MenuBase : public Control {
public:
    ~MenuBase() override;
    result AddItem(const Base::String& text, int actionId);
    result RemoveItemAt(int index);
    result RemoveAllItems();
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    void AddActionEventListener(IActionEventListener& listener);
    void RemoveActionEventListener(IActionEventListener& listener);
    result SetShowState(bool show);

    Control* HitTest(const Graphics::Point& pointInParent) override;
    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override;
    bool HandleKey(KeyCode key, KeyState state) override;
    void Paint(Graphics::Canvas& canvas) override;

protected:
    MenuBase();
    // Where the menu lies on the screen for its items.
    virtual Graphics::Rectangle Placement() const = 0;
    int ItemHeight() const { return 72; }

private:
    struct Item {
        Base::String text;
        int actionId;
    };
    int ItemAt(const Graphics::Point& position) const;
    std::vector<Item> items_;
    std::vector<IActionEventListener*> listeners_;
    int pressed_ = -1;
};

class ContextMenu : public MenuBase {
public:
    ContextMenu();
    ~ContextMenu() override;
    // The menu opens at the anchor (kept on the screen).
    result Construct(const Graphics::Point& point, ContextMenuStyle style);
    result SetAnchorPosition(const Graphics::Point& point);

protected:
    Graphics::Rectangle Placement() const override;

private:
    Graphics::Point anchor_;
};

// The form's menu: it rises from the bottom of the screen.
class OptionMenu : public MenuBase {
public:
    OptionMenu();
    ~OptionMenu() override;
    result Construct();

protected:
    Graphics::Rectangle Placement() const override;
};

}  // namespace Kwd::Ui::Controls
