#pragma once

#include <memory>
#include <vector>

#include "kwd/graphics/bitmap.h"
#include "kwd/graphics/canvas.h"
#include "kwd/graphics/enriched_text.h"
#include "kwd/ui/controls/system_colors.h"
#include "kwd/ui/events.h"

namespace Kwd::Ui::Controls {

enum ListAnnexStyle {
    LIST_ANNEX_STYLE_NORMAL = 0,
    LIST_ANNEX_STYLE_MARK,
    LIST_ANNEX_STYLE_ONOFF_SLIDING,
    LIST_ANNEX_STYLE_DETAILED,
    LIST_ANNEX_STYLE_RADIO
};
enum ListItemStatus {
    LIST_ITEM_STATUS_SELECTED = 0,
    LIST_ITEM_STATUS_HIGHLIGHTED,
    LIST_ITEM_STATUS_CHECKED,
    LIST_ITEM_STATUS_UNCHECKED,
    LIST_ITEM_STATUS_MORE
};
enum ListItemDrawingStatus {
    LIST_ITEM_DRAWING_STATUS_NORMAL = 0,
    LIST_ITEM_DRAWING_STATUS_PRESSED,
    LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED
};
enum ListContextItemStatus { LIST_CONTEXT_ITEM_STATUS_SELECTED = 0, LIST_CONTEXT_ITEM_STATUS_HIGHLIGHTED };
enum ListRefreshType { LIST_REFRESH_TYPE_ITEM_ADD = 0, LIST_REFRESH_TYPE_ITEM_REMOVE, LIST_REFRESH_TYPE_ITEM_MODIFY };
// The id of a row given none.
inline constexpr int LIST_ITEM_UNSPECIFIED_ID = -1;
enum SweepDirection { SWEEP_DIRECTION_LEFT = 0, SWEEP_DIRECTION_RIGHT };

// An element of a custom item that the application draws itself.
class ICustomElement {
public:
    virtual ~ICustomElement() = default;
    virtual bool OnDraw(Graphics::Canvas& canvas, const Graphics::Rectangle& rect,
                        ListItemDrawingStatus itemStatus) = 0;
};

// The choices a list row shows in its place after a long press on it.
class ListContextItem : public Base::Object {
public:
    ListContextItem();
    ~ListContextItem() override;
    result Construct();
    result AddElement(int elementId, const Base::String& text, bool enable = true);
    struct Element {
        int id;
        Base::String text;
        bool enabled;
    };
    const std::vector<Element>& Elements() const { return elements_; }

private:
    std::vector<Element> elements_;
};

// A row of a list: its size, an optional context item (copied), and how it draws.
class ListItemBase : public Base::Object {
public:
    ~ListItemBase() override;
    Graphics::Dimension GetSize() const { return size_; }
    result SetContextItem(const ListContextItem* contextItem);
    const ListContextItem* GetContextItem() const { return context_.get(); }
    result SetBackgroundColor(const Graphics::Color& color);

    // Platform internals: draws at `rect` of the list's canvas; the element at a point of the
    // row (-1 for none); whether a tap checks and unchecks it.
    bool IsCheckable() const
    {
        return annex_ == LIST_ANNEX_STYLE_MARK || annex_ == LIST_ANNEX_STYLE_ONOFF_SLIDING ||
               annex_ == LIST_ANNEX_STYLE_RADIO;
    }
    virtual void PaintItem(Graphics::Canvas& canvas, const Graphics::Rectangle& rect, ListItemDrawingStatus status);
    virtual int ElementAt(const Graphics::Point& pointInItem) const { return -1; }

protected:
    ListItemBase();
    result ConstructItem(const Graphics::Dimension& size, ListAnnexStyle annex = LIST_ANNEX_STYLE_NORMAL);

private:
    Graphics::Dimension size_;
    ListAnnexStyle annex_ = LIST_ANNEX_STYLE_NORMAL;
    std::unique_ptr<ListContextItem> context_;
    Graphics::Color background_{0, 0, 0, 0};
};

// A row made of elements at rectangles: texts, pictures, rich texts, and elements the
// application draws.
class CustomItem : public ListItemBase {
public:
    CustomItem();
    ~CustomItem() override;
    result Construct(const Graphics::Dimension& itemSize, ListAnnexStyle style = LIST_ANNEX_STYLE_NORMAL);
    result AddElement(const Graphics::Rectangle& rect, int elementId, const Base::String& text,
                      bool textSliding = true);
    result AddElement(const Graphics::Rectangle& rect, int elementId, const Base::String& text, int textSize,
                      const Graphics::Color& normalTextColor, const Graphics::Color& pressedTextColor,
                      const Graphics::Color& highlightedTextColor, bool textSliding = true);
    result AddElement(const Graphics::Rectangle& rect, int elementId, const Graphics::Bitmap& normalBitmap,
                      const Graphics::Bitmap* pPressedBitmap = nullptr,
                      const Graphics::Bitmap* pHighlightedBitmap = nullptr);
    // The rich text is copied as it is laid out now.
    result AddElement(const Graphics::Rectangle& rect, int elementId, const Graphics::EnrichedText& text);
    // The application keeps the element alive while the item lives.
    result AddElement(const Graphics::Rectangle& rect, int elementId, const ICustomElement& element);
    result RemoveElement(int elementId);
    result RemoveAllElements();
    result SetElementSelectionEnabled(int elementId, bool enable);
    int GetElementCount() const { return static_cast<int>(elements_.size()); }

    void PaintItem(Graphics::Canvas& canvas, const Graphics::Rectangle& rect, ListItemDrawingStatus status) override;
    int ElementAt(const Graphics::Point& pointInItem) const override;

private:
    struct Element;
    std::vector<std::unique_ptr<Element>> elements_;
};

// The header row of a group of a grouped list.
class GroupItem : public ListItemBase {
public:
    GroupItem();
    ~GroupItem() override;
    result Construct(const Graphics::Dimension& itemSize);
    result SetElement(const Base::String& text, const Graphics::Bitmap* pBitmap = nullptr);
    result SetTextSize(int size);
    result SetTextColor(const Graphics::Color& color);

    void PaintItem(Graphics::Canvas& canvas, const Graphics::Rectangle& rect, ListItemDrawingStatus status) override;

private:
    Base::String text_;
    std::unique_ptr<Graphics::Bitmap> bitmap_;
    int size_ = 26;
    Graphics::Color color_{144, 148, 159};
};

}  // namespace Kwd::Ui::Controls
