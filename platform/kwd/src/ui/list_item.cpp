#include "kwd/ui/controls/list_item.h"

#include <algorithm>
#include <variant>

#include "metrics.h"
#include "drawing.h"

namespace Kwd::Ui::Controls {

using Graphics::Rectangle;

// ListContextItem

ListContextItem::ListContextItem() = default;
ListContextItem::~ListContextItem() = default;

result ListContextItem::Construct() { return E_SUCCESS; }

result ListContextItem::AddElement(int elementId, const Base::String& text, bool enable)
{
    elements_.push_back({elementId, text, enable});
    return E_SUCCESS;
}

// ListItemBase

ListItemBase::ListItemBase() = default;
ListItemBase::~ListItemBase() = default;

result ListItemBase::ConstructItem(const Graphics::Dimension& size, ListAnnexStyle annex)
{
    if (size.width <= 0 || size.height <= 0) {
        return E_INVALID_ARG;
    }
    size_ = size;
    annex_ = annex;
    return E_SUCCESS;
}

result ListItemBase::SetContextItem(const ListContextItem* contextItem)
{
    context_.reset(contextItem ? new ListContextItem(*contextItem) : nullptr);
    return E_SUCCESS;
}

result ListItemBase::SetBackgroundColor(const Graphics::Color& color)
{
    background_ = color;
    return E_SUCCESS;
}

void ListItemBase::PaintItem(Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus status)
{
    if (status == LIST_ITEM_DRAWING_STATUS_PRESSED) {
        canvas.FillRectangle(Metrics::kListPressed, rect);
    } else if (background_.GetAlpha()) {
        canvas.FillRectangle(background_, rect);
    }
}

// CustomItem

namespace {

struct TextElement {
    Base::String text;
    int size;
    Graphics::Color colors[3];
};

struct BitmapElement {
    std::unique_ptr<Graphics::Bitmap> bitmaps[3];
};

struct RichElement {
    // A copy of the rich text and of its elements, as it was when added.
    std::unique_ptr<Graphics::EnrichedText> text;
    std::vector<std::unique_ptr<Graphics::TextElement>> runs;
};

std::unique_ptr<Graphics::TextElement> CopyRun(const Graphics::TextElement& run)
{
    auto copy = std::make_unique<Graphics::TextElement>();
    copy->Construct(run.GetText(), run.GetLink());
    if (run.GetFont()) {
        copy->SetFont(*run.GetFont());
    }
    copy->SetTextColor(run.GetTextColor());
    copy->SetBackgroundColor(run.GetBackgroundColor());
    return copy;
}

}  // namespace

struct CustomItem::Element {
    Rectangle rect;
    int id;
    bool selectable = true;
    std::variant<TextElement, BitmapElement, RichElement, const ICustomElement*> content;
};

CustomItem::CustomItem() = default;
CustomItem::~CustomItem() = default;

result CustomItem::Construct(const Graphics::Dimension& itemSize, ListAnnexStyle style)
{
    return ConstructItem(itemSize, style);
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const Base::String& text, bool textSliding)
{
    return AddElement(rect, elementId, text, 30, SYSTEM_COLOR_LIST_ITEM_TEXT, SYSTEM_COLOR_LIST_ITEM_TEXT,
                      SYSTEM_COLOR_LIST_ITEM_TEXT, textSliding);
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const Base::String& text, int textSize,
                              const Graphics::Color& normalTextColor, const Graphics::Color& pressedTextColor,
                              const Graphics::Color& highlightedTextColor, bool)
{
    if (textSize < 1) {
        return E_INVALID_ARG;
    }
    auto element = std::make_unique<Element>();
    element->rect = rect;
    element->id = elementId;
    element->content = TextElement{text, textSize, {normalTextColor, pressedTextColor, highlightedTextColor}};
    elements_.push_back(std::move(element));
    return E_SUCCESS;
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const Graphics::Bitmap& normalBitmap,
                              const Graphics::Bitmap* pPressedBitmap, const Graphics::Bitmap* pHighlightedBitmap)
{
    if (normalBitmap.GetWidth() == 0) {
        return E_INVALID_ARG;
    }
    auto element = std::make_unique<Element>();
    element->rect = rect;
    element->id = elementId;
    BitmapElement bitmaps;
    bitmaps.bitmaps[0] = Internal::CopyBitmap(&normalBitmap);
    bitmaps.bitmaps[1] = Internal::CopyBitmap(pPressedBitmap);
    bitmaps.bitmaps[2] = Internal::CopyBitmap(pHighlightedBitmap);
    element->content = std::move(bitmaps);
    elements_.push_back(std::move(element));
    return E_SUCCESS;
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const Graphics::EnrichedText& text)
{
    RichElement rich;
    rich.text = std::make_unique<Graphics::EnrichedText>();
    rich.text->Construct(text.GetSize());
    rich.text->SetHorizontalAlignment(text.GetHorizontalAlignment());
    rich.text->SetVerticalAlignment(text.GetVerticalAlignment());
    rich.text->SetTextWrapStyle(text.GetTextWrapStyle());
    rich.text->SetTextAbbreviationEnabled(text.IsTextAbbreviationEnabled());
    rich.text->SetLineSpace(text.GetLineSpace());
    for (int i = 0; i < text.GetTextElementCount(); ++i) {
        rich.runs.push_back(CopyRun(*text.GetTextElementAt(i)));
        rich.text->Add(*rich.runs.back());
    }
    auto element = std::make_unique<Element>();
    element->rect = rect;
    element->id = elementId;
    element->content = std::move(rich);
    elements_.push_back(std::move(element));
    return E_SUCCESS;
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const ICustomElement& custom)
{
    auto element = std::make_unique<Element>();
    element->rect = rect;
    element->id = elementId;
    element->content = &custom;
    elements_.push_back(std::move(element));
    return E_SUCCESS;
}

result CustomItem::RemoveElement(int elementId)
{
    auto it = std::find_if(elements_.begin(), elements_.end(), [&](auto& e) { return e->id == elementId; });
    if (it == elements_.end()) {
        return E_OBJ_NOT_FOUND;
    }
    elements_.erase(it);
    return E_SUCCESS;
}

result CustomItem::RemoveAllElements()
{
    elements_.clear();
    return E_SUCCESS;
}

result CustomItem::SetElementSelectionEnabled(int elementId, bool enable)
{
    for (auto& element : elements_) {
        if (element->id == elementId) {
            element->selectable = enable;
            return E_SUCCESS;
        }
    }
    return E_OBJ_NOT_FOUND;
}

int CustomItem::ElementAt(const Graphics::Point& pointInItem) const
{
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if ((*it)->selectable && (*it)->rect.Contains(pointInItem)) {
            return (*it)->id;
        }
    }
    return -1;
}

void CustomItem::PaintItem(Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus status)
{
    ListItemBase::PaintItem(canvas, rect, status);
    int state = std::clamp(static_cast<int>(status), 0, 2);
    for (auto& element : elements_) {
        Rectangle at(rect.x + element->rect.x, rect.y + element->rect.y, element->rect.width, element->rect.height);
        if (auto* text = std::get_if<TextElement>(&element->content)) {
            Internal::TextLook look;
            look.size = text->size;
            look.color = text->colors[state];
            look.wrap = false;
            Internal::DrawTextBox(canvas, text->text, at, look);
        } else if (auto* bitmaps = std::get_if<BitmapElement>(&element->content)) {
            const Graphics::Bitmap* bitmap =
                bitmaps->bitmaps[state] ? bitmaps->bitmaps[state].get() : bitmaps->bitmaps[0].get();
            Internal::DrawStretched(canvas, *bitmap, at);
        } else {
            Graphics::Canvas area;
            Internal::SubCanvas(canvas, at, area);
            if (auto* rich = std::get_if<RichElement>(&element->content)) {
                area.DrawText(Graphics::Point(0, 0), *rich->text);
            } else if (auto* custom = std::get_if<const ICustomElement*>(&element->content)) {
                const_cast<ICustomElement*>(*custom)->OnDraw(area, Rectangle(0, 0, at.width, at.height), status);
            }
        }
    }
}

// GroupItem

GroupItem::GroupItem() = default;
GroupItem::~GroupItem() = default;

result GroupItem::Construct(const Graphics::Dimension& itemSize)
{
    // A group without a header row has height 0; it still takes part in the list.
    return itemSize.height == 0 && itemSize.width > 0 ? ConstructItem(Graphics::Dimension(itemSize.width, 1))
                                                      : ConstructItem(itemSize);
}

result GroupItem::SetElement(const Base::String& text, const Graphics::Bitmap* pBitmap)
{
    text_ = text;
    bitmap_ = Internal::CopyBitmap(pBitmap);
    return E_SUCCESS;
}

result GroupItem::SetTextSize(int size)
{
    if (size < 1) {
        return E_INVALID_ARG;
    }
    size_ = size;
    return E_SUCCESS;
}

result GroupItem::SetTextColor(const Graphics::Color& color)
{
    color_ = color;
    return E_SUCCESS;
}

void GroupItem::PaintItem(Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus)
{
    canvas.FillRectangle(Metrics::kGroupFace, rect);
    int left = rect.x + 16;
    if (bitmap_) {
        canvas.DrawBitmap(Graphics::Point(left, rect.y + (rect.height - bitmap_->GetHeight()) / 2), *bitmap_);
        left += bitmap_->GetWidth() + 8;
    }
    Internal::TextLook look;
    look.size = size_;
    look.color = color_;
    look.wrap = false;
    Internal::DrawTextBox(canvas, text_, Rectangle(left, rect.y, rect.x + rect.width - left - 16, rect.height), look);
}

}  // namespace Kwd::Ui::Controls
