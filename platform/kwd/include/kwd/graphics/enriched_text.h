#pragma once

#include <memory>
#include <vector>

#include "kwd/base/string.h"
#include "kwd/graphics/font.h"
#include "kwd/graphics/geometry.h"

namespace Kwd::Graphics {

enum TextHorizontalAlignment { TEXT_ALIGNMENT_LEFT = 0, TEXT_ALIGNMENT_CENTER = 1, TEXT_ALIGNMENT_RIGHT = 2 };
enum TextVerticalAlignment { TEXT_ALIGNMENT_TOP = 0x10, TEXT_ALIGNMENT_MIDDLE = 0x20, TEXT_ALIGNMENT_BOTTOM = 0x30 };
enum TextWrapStyle { TEXT_WRAP_NONE = 0, TEXT_WRAP_CHARACTER_WRAP = 1, TEXT_WRAP_WORD_WRAP = 2 };

// A run of text in one font and colours.
class TextElement : public Base::Object {
public:
    TextElement() = default;
    ~TextElement() override = default;
    result Construct(const Base::String& text);
    result Construct(const Base::String& text, const Base::String& link);
    Base::String GetText() const { return text_; }
    result SetText(const Base::String& text);
    result SetFont(const Font& font);
    const Font* GetFont() const { return font_.IsConstructed() ? &font_ : nullptr; }
    result SetTextColor(const Color& color);
    Color GetTextColor() const { return color_; }
    result SetBackgroundColor(const Color& color);
    Color GetBackgroundColor() const { return background_; }
    Base::String GetLink() const { return link_; }

private:
    Base::String text_;
    Base::String link_;
    Font font_;
    Color color_{0, 0, 0, 255};
    Color background_{0, 0, 0, 0};
};

// Text elements laid out in a box: wrapped by character or word, aligned, and abbreviated
// with an ellipsis when it does not fit. It does not own its elements.
class EnrichedText : public Base::Object {
public:
    EnrichedText();
    ~EnrichedText() override;
    EnrichedText(const EnrichedText&) = delete;
    EnrichedText& operator=(const EnrichedText&) = delete;

    result Construct(const Dimension& dim);
    result Add(TextElement& element);
    result Remove(TextElement& element, bool deallocate = false);
    result RemoveAll(bool deallocate = false);
    int GetTextElementCount() const { return static_cast<int>(elements_.size()); }
    TextElement* GetTextElementAt(int index) const;

    result SetSize(const Dimension& dim);
    result SetSize(int width, int height) { return SetSize(Dimension(width, height)); }
    Dimension GetSize() const { return size_; }
    int GetWidth() const { return size_.width; }
    int GetHeight() const { return size_.height; }
    result SetHorizontalAlignment(TextHorizontalAlignment alignment);
    result SetVerticalAlignment(TextVerticalAlignment alignment);
    TextHorizontalAlignment GetHorizontalAlignment() const { return horizontal_; }
    TextVerticalAlignment GetVerticalAlignment() const { return vertical_; }
    result SetTextWrapStyle(TextWrapStyle wrap);
    TextWrapStyle GetTextWrapStyle() const { return wrap_; }
    result SetTextAbbreviationEnabled(bool enable);
    bool IsTextAbbreviationEnabled() const { return abbreviate_; }
    result SetLineSpace(int lineSpace);
    int GetLineSpace() const { return lineSpace_; }

    // The laid-out text's lines and extent.
    int GetTotalLineCount() const;
    int GetTotalLineHeight() const;
    result GetTextExtent(Dimension& dim) const;
    Dimension GetTextExtent() const;
    result Refresh() { return E_SUCCESS; }

private:
    std::vector<TextElement*> elements_;
    Dimension size_;
    TextHorizontalAlignment horizontal_ = TEXT_ALIGNMENT_LEFT;
    TextVerticalAlignment vertical_ = TEXT_ALIGNMENT_TOP;
    TextWrapStyle wrap_ = TEXT_WRAP_NONE;
    bool abbreviate_ = false;
    int lineSpace_ = 0;
};

}  // namespace Kwd::Graphics
