#pragma once

#include <memory>
#include <vector>

#include "kwd/graphics/bitmap.h"
#include "kwd/ui/control.h"

namespace Kwd::Ui::Controls {

enum ButtonItemStyle { BUTTON_ITEM_STYLE_TEXT = 0, BUTTON_ITEM_STYLE_ICON = 1 };
enum ButtonItemStatus {
    BUTTON_ITEM_STATUS_NORMAL = 0,
    BUTTON_ITEM_STATUS_PRESSED,
    BUTTON_ITEM_STATUS_DISABLED,
    BUTTON_ITEM_STATUS_HIGHLIGHTED
};
enum ButtonPosition { BUTTON_POSITION_LEFT = 0, BUTTON_POSITION_RIGHT = 1 };
enum HeaderStyle {
    HEADER_STYLE_TITLE = 0,
    HEADER_STYLE_TITLE_BUTTON = 1,
    HEADER_STYLE_SEGMENTED = 2,
    HEADER_STYLE_TAB = 4
};
enum FooterStyle {
    FOOTER_STYLE_BUTTON_TEXT = 0,
    FOOTER_STYLE_BUTTON_ICON = 1,
    FOOTER_STYLE_BUTTON_ICON_TEXT = 2,
    FOOTER_STYLE_SEGMENTED_TEXT = 3,
    FOOTER_STYLE_TAB = 7
};
enum FooterItemStatus {
    FOOTER_ITEM_STATUS_NORMAL = 0,
    FOOTER_ITEM_STATUS_PRESSED,
    FOOTER_ITEM_STATUS_SELECTED,
    FOOTER_ITEM_STATUS_DISABLED,
    FOOTER_ITEM_STATUS_HIGHLIGHTED
};

// A button of a header or footer, copied in when added: its action id, text and icons.
class BarItem : public Base::Object {
public:
    int GetActionId() const { return actionId_; }
    Base::String GetText() const { return text_; }
    result SetText(const Base::String& text);
    // The icon for a state (copied); null removes it.
    result SetIcon(int status, const Graphics::Bitmap* bitmap);
    result SetBackgroundBitmap(int status, const Graphics::Bitmap* bitmap);
    const Graphics::Bitmap* GetIcon(int status) const;
    const Graphics::Bitmap* GetBackground(int status) const;
    BarItem& operator=(const BarItem& other);
    BarItem(const BarItem& other) : Base::Object(other) { *this = other; }

protected:
    BarItem() = default;
    result ConstructItem(int actionId);

private:
    static constexpr int kStates = 5;
    int actionId_ = -1;
    Base::String text_;
    std::shared_ptr<Graphics::Bitmap> icons_[kStates];
    std::shared_ptr<Graphics::Bitmap> backgrounds_[kStates];
};

class ButtonItem : public BarItem {
public:
    ButtonItem() = default;
    result Construct(ButtonItemStyle style, int actionId);
    ButtonItemStyle GetStyle() const { return style_; }

private:
    ButtonItemStyle style_ = BUTTON_ITEM_STYLE_TEXT;
};

class HeaderItem : public BarItem {
public:
    HeaderItem() = default;
    result Construct(int actionId) { return ConstructItem(actionId); }
};

class FooterItem : public BarItem {
public:
    FooterItem() = default;
    result Construct(int actionId) { return ConstructItem(actionId); }
};

// What header and footer share: items in a row that tell action listeners when tapped.
class Bar : public Control {
public:
    void AddActionEventListener(IActionEventListener& listener);
    void RemoveActionEventListener(IActionEventListener& listener);
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    // The item at `index` as the bar keeps it; null outside.
    const BarItem* GetItemAt(int index) const
    {
        return index >= 0 && index < GetItemCount() ? &items_[static_cast<std::size_t>(index)].item : nullptr;
    }
    result SetItemEnabled(int index, bool enable);
    bool IsItemEnabled(int index) const;
    result RemoveItemAt(int index);
    result RemoveAllItems();
    result SetColor(const Graphics::Color& color);
    result SetBackgroundBitmap(const Graphics::Bitmap* bitmap);
    // A button at the bar's left or right end (copied); tapped, it tells its action id.
    result SetButton(ButtonPosition position, const ButtonItem& button);
    result RemoveButtonAt(ButtonPosition position);
    result RemoveAllButtons();
    bool IsButtonSet(ButtonPosition position) const;
    // The button at `position`, null when none is set.
    const ButtonItem* GetButton(ButtonPosition position) const;

    // Platform internals.
    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override;

protected:
    Bar() = default;
    Graphics::Rectangle ButtonRect(ButtonPosition position) const;
    // A touch that began on a button: handled here (true), firing on release over it.
    bool ButtonTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start);
    void PaintButtons(Graphics::Canvas& canvas) const;
    struct Slot {
        BarItem item;
        bool enabled;
        int badge = 0;
    };
    result AddSlot(const BarItem& item);
    result SetSlot(int index, const BarItem& item);
    void Fire(int actionId);
    // Where each item lies, in order, and which one a point falls on (-1 for none).
    virtual std::vector<Graphics::Rectangle> ItemRects() const;
    int ItemAt(const Graphics::Point& position) const;
    void PaintItems(Graphics::Canvas& canvas, int fontSize) const;
    void PaintBackground(Graphics::Canvas& canvas) const;

    std::vector<Slot> items_;
    int pressed_ = -1;
    std::unique_ptr<ButtonItem> buttons_[2];
    int pressedButton_ = -1;

private:
    std::vector<IActionEventListener*> listeners_;
    Graphics::Color color_{31, 38, 46};
    std::shared_ptr<Graphics::Bitmap> background_;
};

class Header : public Bar {
public:
    Header();
    ~Header() override;
    result SetStyle(HeaderStyle style);
    HeaderStyle GetStyle() const { return style_; }
    result SetTitleText(const Base::String& text);
    Base::String GetTitleText() const { return title_; }
    result SetDescriptionText(const Base::String& text);
    Base::String GetDescriptionText() const { return description_; }
    result SetTitleTextColor(const Graphics::Color& color);
    result SetTitleIcon(const Graphics::Bitmap* bitmap);
    // Tabs or segments of a tab or segmented header.
    result AddItem(const HeaderItem& item);
    result SetItemAt(int index, const HeaderItem& item);
    result SetItemSelected(int index);
    int GetSelectedItemIndex() const { return selected_; }

    // Platform internals.
    void Paint(Graphics::Canvas& canvas) override;
    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override;

private:
    std::vector<Graphics::Rectangle> ItemRects() const override;

    HeaderStyle style_ = HEADER_STYLE_TITLE;
    Base::String title_;
    Base::String description_;
    Graphics::Color titleColor_{255, 255, 255};
    std::shared_ptr<Graphics::Bitmap> titleIcon_;
    int selected_ = 0;
};

class Footer : public Bar {
public:
    Footer();
    ~Footer() override;
    result SetStyle(FooterStyle style);
    FooterStyle GetStyle() const { return style_; }
    result AddItem(const FooterItem& item);
    result InsertItemAt(int index, const FooterItem& item);
    result SetItemAt(int index, const FooterItem& item);
    result SetItemSelected(int index);
    int GetSelectedItemIndex() const { return selected_; }
    // The back button at the footer's right end: tapped, it asks the form to go back.
    result SetBackButton();
    result RemoveBackButton();
    result SetBackButtonEnabled(bool enable);
    bool IsBackButtonSet() const { return back_; }
    // A number drawn on the item's corner; 0 removes it, a negative one is E_INVALID_ARG.
    result SetItemNumberedBadgeIcon(int index, int number);
    int GetItemNumberedBadgeIcon(int index) const;

    // Platform internals.
    void Paint(Graphics::Canvas& canvas) override;
    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override;

private:
    std::vector<Graphics::Rectangle> ItemRects() const override;
    Graphics::Rectangle BackRect() const;

    FooterStyle style_ = FOOTER_STYLE_BUTTON_TEXT;
    int selected_ = -1;
    bool back_ = false;
    bool backEnabled_ = true;
    bool backPressed_ = false;
};

}  // namespace Kwd::Ui::Controls
