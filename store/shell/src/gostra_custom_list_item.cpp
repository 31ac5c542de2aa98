#include "shell/gostra_custom_list_item.h"

#include "shell/gostra_view_failure.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Font;
using Kwd::Graphics::Rectangle;
using Kwd::Graphics::TextElement;
using Kwd::Graphics::TextHorizontalAlignment;
using Kwd::Graphics::TextVerticalAlignment;

GostraEnrichedTextListElement::~GostraEnrichedTextListElement() { RemoveAll(true); }

result GostraEnrichedTextListElement::DrawElement(const Kwd::Graphics::Canvas& canvas, const Rectangle&,
                                                  Kwd::Ui::Controls::CustomListItemStatus)
{
    return GostraViewFailed(const_cast<Kwd::Graphics::Canvas&>(canvas).DrawText(Kwd::Graphics::Point(0, 0), *this));
}

GostraCustomListItem::~GostraCustomListItem()
{
    textCache_.clear();
    elements_.clear();
}

result GostraCustomListItem::SetItemFormat(const Kwd::Ui::Controls::CustomListItemFormat& format)
{
    rects_.clear();
    for (const auto& slot : format.Slots()) {
        rects_[slot.id] = slot.rect;
    }
    return CustomListItem::SetItemFormat(format);
}

const GostraEnrichedTextListElement* GostraCustomListItem::EnrichedElement(int elementId) const
{
    auto found = elements_.find(elementId);
    return found != elements_.end() ? found->second.get() : nullptr;
}

result GostraCustomListItem::SetGostraEnrichedTextListElement(int elementId, const String& text, int fontSize,
                                                              const Color& color, TextHorizontalAlignment horizontal,
                                                              TextVerticalAlignment vertical)
{
    auto cached = textCache_.find(elementId);
    if (cached != textCache_.end() && cached->second == text) {
        return E_SUCCESS;
    }
    const Run run{&text, fontSize, &color};
    result r = Rebuild(elementId, &run, 1, horizontal, vertical);
    if (!IsFailed(r)) {
        textCache_[elementId] = text;
    }
    return r;
}

result GostraCustomListItem::SetGostraEnrichedTextListElement(int elementId, const String& first, int firstSize,
                                                              const Color& firstColor, const String& second,
                                                              int secondSize, const Color& secondColor,
                                                              TextHorizontalAlignment horizontal,
                                                              TextVerticalAlignment vertical)
{
    const Run runs[] = {{&first, firstSize, &firstColor}, {&second, secondSize, &secondColor}};
    return Rebuild(elementId, runs, 2, horizontal, vertical);
}

result GostraCustomListItem::Rebuild(int elementId, const Run* runs, int runCount, TextHorizontalAlignment horizontal,
                                     TextVerticalAlignment vertical)
{
    auto rect = rects_.find(elementId);
    if (rect == rects_.end()) {
        return GostraViewMissing();
    }
    auto element = std::make_unique<GostraEnrichedTextListElement>();
    result r = element->Construct(Dimension(rect->second.width, rect->second.height));
    if (!IsFailed(r)) {
        element->SetHorizontalAlignment(horizontal);
        element->SetVerticalAlignment(vertical);
        element->SetTextWrapStyle(Kwd::Graphics::TEXT_WRAP_CHARACTER_WRAP);
        element->SetTextAbbreviationEnabled(true);
    }
    for (int i = 0; i < runCount && !IsFailed(r); ++i) {
        // An empty run is one space, so the element keeps its line height.
        auto run = std::make_unique<TextElement>();
        r = run->Construct(runs[i].text->IsEmpty() ? String(L" ") : *runs[i].text);
        Font font;
        if (!IsFailed(r)) {
            r = font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, runs[i].size);
        }
        if (!IsFailed(r)) {
            run->SetTextColor(*runs[i].color);
            r = run->SetFont(font);
        }
        if (!IsFailed(r)) {
            r = element->Add(*run);
        }
        if (!IsFailed(r)) {
            run.release();
        }
    }
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    element->Refresh();
    // The old element goes only once its successor is whole; the row never draws a
    // deleted one.
    r = SetElement(elementId, *element);
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    textCache_.erase(elementId);
    elements_[elementId] = std::move(element);
    ++builds_;
    return E_SUCCESS;
}
