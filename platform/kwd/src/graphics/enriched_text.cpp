#include "kwd/graphics/enriched_text.h"

#include <algorithm>

#include "text_engine.h"

namespace Kwd::Graphics {

result TextElement::Construct(const Base::String& text)
{
    text_ = text;
    return E_SUCCESS;
}

result TextElement::Construct(const Base::String& text, const Base::String& link)
{
    text_ = text;
    link_ = link;
    return E_SUCCESS;
}

result TextElement::SetText(const Base::String& text)
{
    text_ = text;
    return E_SUCCESS;
}

result TextElement::SetFont(const Font& font) { return font_.Construct(font); }

result TextElement::SetTextColor(const Color& color)
{
    color_ = color;
    return E_SUCCESS;
}

result TextElement::SetBackgroundColor(const Color& color)
{
    background_ = color;
    return E_SUCCESS;
}

EnrichedText::EnrichedText() = default;
EnrichedText::~EnrichedText() = default;

result EnrichedText::Construct(const Dimension& dim) { return SetSize(dim); }

result EnrichedText::SetSize(const Dimension& dim)
{
    if (dim.width <= 0 || dim.height <= 0) {
        return E_INVALID_ARG;
    }
    size_ = dim;
    return E_SUCCESS;
}

result EnrichedText::Add(TextElement& element)
{
    elements_.push_back(&element);
    return E_SUCCESS;
}

result EnrichedText::Remove(TextElement& element, bool deallocate)
{
    auto it = std::find(elements_.begin(), elements_.end(), &element);
    if (it == elements_.end()) {
        return E_OBJ_NOT_FOUND;
    }
    elements_.erase(it);
    if (deallocate) {
        delete &element;
    }
    return E_SUCCESS;
}

result EnrichedText::RemoveAll(bool deallocate)
{
    if (deallocate) {
        for (TextElement* element : elements_) {
            delete element;
        }
    }
    elements_.clear();
    return E_SUCCESS;
}

TextElement* EnrichedText::GetTextElementAt(int index) const
{
    if (index < 0 || index >= GetTextElementCount()) {
        SetLastResult(E_OUT_OF_RANGE);
        return nullptr;
    }
    return elements_[static_cast<std::size_t>(index)];
}

result EnrichedText::SetHorizontalAlignment(TextHorizontalAlignment alignment)
{
    horizontal_ = alignment;
    return E_SUCCESS;
}

result EnrichedText::SetVerticalAlignment(TextVerticalAlignment alignment)
{
    vertical_ = alignment;
    return E_SUCCESS;
}

result EnrichedText::SetTextWrapStyle(TextWrapStyle wrap)
{
    wrap_ = wrap;
    return E_SUCCESS;
}

result EnrichedText::SetTextAbbreviationEnabled(bool enable)
{
    abbreviate_ = enable;
    return E_SUCCESS;
}

result EnrichedText::SetLineSpace(int lineSpace)
{
    if (lineSpace < 0) {
        return E_INVALID_ARG;
    }
    lineSpace_ = lineSpace;
    return E_SUCCESS;
}

int EnrichedText::GetTotalLineCount() const
{
    std::lock_guard<std::mutex> lock(Text::Lock());
    return pango_layout_get_line_count(Text::Enriched(nullptr, *this).get());
}

int EnrichedText::GetTotalLineHeight() const { return GetTextExtent().height; }

result EnrichedText::GetTextExtent(Dimension& dim) const
{
    dim = GetTextExtent();
    return E_SUCCESS;
}

Dimension EnrichedText::GetTextExtent() const
{
    std::lock_guard<std::mutex> lock(Text::Lock());
    return Text::Extent(Text::Enriched(nullptr, *this).get());
}

}  // namespace Kwd::Graphics
