#include "kwd/graphics/font.h"

#include "text_engine.h"

namespace Kwd::Graphics {

namespace {

constexpr int kMaxSize = 512;
constexpr int kKnownStyles = FONT_STYLE_PLAIN | FONT_STYLE_BOLD | FONT_STYLE_ITALIC;

PangoFontMetrics* Metrics(const Font& font)
{
    Text::LayoutPtr layout = Text::SingleLine(nullptr, "", font);
    PangoContext* context = pango_layout_get_context(layout.get());
    return pango_context_get_metrics(context, pango_layout_get_font_description(layout.get()), nullptr);
}

}  // namespace

result Font::Construct(int style, int size)
{
    if (size < 1 || size > kMaxSize || (style & ~kKnownStyles) != 0 || style == 0) {
        return E_INVALID_ARG;
    }
    style_ = style;
    size_ = size;
    return E_SUCCESS;
}

result Font::Construct(const Font& other)
{
    if (!other.IsConstructed()) {
        return E_INVALID_ARG;
    }
    style_ = other.style_;
    size_ = other.size_;
    return E_SUCCESS;
}

result Font::GetTextExtent(const Base::String& text, int length, Dimension& dim) const
{
    if (!IsConstructed()) {
        return E_INVALID_STATE;
    }
    if (length < 0 || length > text.GetLength()) {
        return E_OUT_OF_RANGE;
    }
    Base::String part;
    text.SubString(0, length, part);
    std::lock_guard<std::mutex> lock(Text::Lock());
    dim = Text::Extent(Text::SingleLine(nullptr, part.ToUtf8(), *this).get());
    return E_SUCCESS;
}

int Font::GetAscender() const
{
    std::lock_guard<std::mutex> lock(Text::Lock());
    PangoFontMetrics* metrics = Metrics(*this);
    int value = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics));
    pango_font_metrics_unref(metrics);
    return value;
}

int Font::GetDescender() const
{
    std::lock_guard<std::mutex> lock(Text::Lock());
    PangoFontMetrics* metrics = Metrics(*this);
    int value = PANGO_PIXELS(pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    return value;
}

int Font::GetMaxHeight() const { return GetAscender() + GetDescender(); }

}  // namespace Kwd::Graphics
