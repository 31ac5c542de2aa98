#include "kwd/graphics/canvas.h"

#include <algorithm>
#include <cmath>

#include "kwd/graphics/enriched_text.h"
#include "kwd/graphics/font.h"
#include "nine_patch.h"
#include "surface.h"
#include "text_engine.h"
#include "text_trace.h"

namespace Kwd::Graphics {

namespace Internal {

TextRecorder*& CurrentTextRecorder()
{
    thread_local TextRecorder* recorder = nullptr;
    return recorder;
}

}  // namespace Internal

namespace {

void RecordText(Surface* surface, const Rectangle& area, const Rectangle& box, const std::string& text,
                const Color& color, int size)
{
    if (surface == nullptr || text.empty()) {
        return;
    }
    Internal::TextRecorder* recorder = Internal::CurrentTextRecorder();
    if (!surface->keepsTexts && (recorder == nullptr || recorder->surface != surface)) {
        return;
    }
    Host::Screen::DrawnText drawn;
    drawn.text = text;
    drawn.x = area.x + box.x;
    drawn.y = area.y + box.y;
    drawn.width = box.width;
    drawn.height = box.height;
    drawn.red = color.GetRed();
    drawn.green = color.GetGreen();
    drawn.blue = color.GetBlue();
    drawn.alpha = color.GetAlpha();
    drawn.size = size;
    if (surface->keepsTexts) {
        surface->texts.push_back(std::move(drawn));
    } else {
        recorder->texts.push_back(std::move(drawn));
    }
}

// A kept text whose corner an opaque paint covers is no longer on the picture: forgetting it
// keeps a canvas drawn over and over from listing stale texts, or growing without end.
void ForgetTextsUnder(Surface* surface, const Rectangle& area, const Rectangle& rect)
{
    if (surface == nullptr || !surface->keepsTexts) {
        return;
    }
    const Rectangle covered(area.x + rect.x, area.y + rect.y, rect.width, rect.height);
    auto& texts = surface->texts;
    texts.erase(std::remove_if(texts.begin(), texts.end(),
                               [&](const Host::Screen::DrawnText& t) { return covered.Contains(Point(t.x, t.y)); }),
                texts.end());
}

// The texts a bitmap carries, where it is drawn: `src` of it over `dest`.
void RecordBitmapTexts(Surface* surface, const Rectangle& area, const Bitmap& bitmap, const Rectangle& src,
                       const Rectangle& dest)
{
    const auto& texts = bitmap.GetDrawnTexts();
    if (!texts) {
        return;
    }
    for (const Host::Screen::DrawnText& text : *texts) {
        if (!src.Contains(Point(text.x, text.y))) {
            continue;
        }
        const int x = dest.x + (text.x - src.x) * dest.width / src.width;
        const int y = dest.y + (text.y - src.y) * dest.height / src.height;
        RecordText(surface, area, Rectangle(x, y, text.width, text.height), text.text,
                   Color(static_cast<unsigned char>(text.red), static_cast<unsigned char>(text.green),
                         static_cast<unsigned char>(text.blue), static_cast<unsigned char>(text.alpha)),
                   text.size);
    }
}

constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 800;

using CairoPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

void SetSource(cairo_t* cr, const Color& color)
{
    cairo_set_source_rgba(cr, color.GetRed() / 255.0, color.GetGreen() / 255.0, color.GetBlue() / 255.0,
                          color.GetAlpha() / 255.0);
}

void RoundedPath(cairo_t* cr, const Rectangle& rect, const Dimension& arc, double inset)
{
    double x = rect.x + inset, y = rect.y + inset, w = rect.width - 2 * inset, h = rect.height - 2 * inset;
    double rx = std::min(arc.width / 2.0, w / 2), ry = std::min(arc.height / 2.0, h / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    auto corner = [&](double cx, double cy, double from) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
        cairo_restore(cr);
    };
    corner(x + w - rx, y + ry, -M_PI / 2);
    corner(x + w - rx, y + h - ry, 0);
    corner(x + rx, y + h - ry, M_PI / 2);
    corner(x + rx, y + ry, M_PI);
    cairo_close_path(cr);
}

}  // namespace

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

result Canvas::Construct() { return Construct(Rectangle(0, 0, kScreenWidth, kScreenHeight)); }

result Canvas::Construct(const Rectangle& rect)
{
    if (rect.width <= 0 || rect.height <= 0 || rect.width > 4096 || rect.height > 4096) {
        return E_INVALID_ARG;
    }
    auto surface = std::make_shared<Surface>(rect.width, rect.height);
    surface->keepsTexts = true;
    return ConstructOn(std::move(surface), Rectangle(0, 0, rect.width, rect.height));
}

result Canvas::ConstructOn(std::shared_ptr<Surface> surface, const Rectangle& area)
{
    if (!surface) {
        return E_INVALID_ARG;
    }
    surface_ = std::move(surface);
    area_ = area;
    clip_ = GetBounds();
    return E_SUCCESS;
}

// Every drawing call goes through one cairo context, translated to the canvas's area and
// clipped to the canvas and its clip, so nothing lands outside either.
#define KWD_CANVAS_CONTEXT(cr)                                         \
    if (!surface_) {                                                   \
        return E_INVALID_STATE;                                        \
    }                                                                  \
    CairoPtr cr##Owner(cairo_create(surface_->cairo), &cairo_destroy); \
    cairo_t* cr = cr##Owner.get();                                     \
    cairo_translate(cr, area_.x, area_.y);                             \
    cairo_rectangle(cr, clip_.x, clip_.y, clip_.width, clip_.height);  \
    cairo_clip(cr);                                                    \
    cairo_set_operator(cr, mode_ == COMPOSITE_MODE_SRC ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER)

result Canvas::SetClipBounds(const Rectangle& rect)
{
    // A clip outside the canvas leaves nothing to draw on, and says so.
    clip_ = rect.GetIntersection(GetBounds());
    return clip_.IsEmpty() ? E_OUT_OF_RANGE : E_SUCCESS;
}

result Canvas::Clear() { return Clear(GetBounds()); }

result Canvas::Clear(const Rectangle& rect)
{
    KWD_CANVAS_CONTEXT(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    SetSource(cr, background_);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr);
    ForgetTextsUnder(surface_.get(), area_, rect);
    return E_SUCCESS;
}

result Canvas::SetLineWidth(int width)
{
    if (width < 1) {
        return E_OUT_OF_RANGE;
    }
    lineWidth_ = width;
    return E_SUCCESS;
}

result Canvas::SetLineStyle(LineStyle style) { return style == LINE_STYLE_SOLID ? E_SUCCESS : E_INVALID_ARG; }

result Canvas::SetFont(const Font& font)
{
    if (!font.IsConstructed()) {
        return E_INVALID_ARG;
    }
    font_ = std::make_unique<Font>();
    return font_->Construct(font);
}

result Canvas::SetCompositeMode(CompositeMode mode)
{
    mode_ = mode;
    return E_SUCCESS;
}

result Canvas::DrawLine(const Point& from, const Point& to)
{
    KWD_CANVAS_CONTEXT(cr);
    SetSource(cr, foreground_);
    cairo_set_line_width(cr, lineWidth_);
    // Odd widths sit on pixel centres so that a one-pixel line covers exactly one row.
    double offset = lineWidth_ % 2 ? 0.5 : 0;
    cairo_move_to(cr, from.x + offset, from.y + offset);
    cairo_line_to(cr, to.x + offset, to.y + offset);
    cairo_stroke(cr);
    return E_SUCCESS;
}

result Canvas::DrawRectangle(const Rectangle& rect)
{
    KWD_CANVAS_CONTEXT(cr);
    SetSource(cr, foreground_);
    cairo_set_line_width(cr, lineWidth_);
    double inset = lineWidth_ / 2.0;
    double line = lineWidth_;
    cairo_rectangle(cr, rect.x + inset, rect.y + inset, rect.width - line, rect.height - line);
    cairo_stroke(cr);
    return E_SUCCESS;
}

result Canvas::FillRectangle(const Color& color, const Rectangle& rect)
{
    KWD_CANVAS_CONTEXT(cr);
    SetSource(cr, color);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr);
    if (color.GetAlpha() == 255) {
        ForgetTextsUnder(surface_.get(), area_, rect);
    }
    return E_SUCCESS;
}

result Canvas::DrawRoundRectangle(const Rectangle& rect, const Dimension& arc)
{
    KWD_CANVAS_CONTEXT(cr);
    SetSource(cr, foreground_);
    cairo_set_line_width(cr, lineWidth_);
    RoundedPath(cr, rect, arc, lineWidth_ / 2.0);
    cairo_stroke(cr);
    return E_SUCCESS;
}

result Canvas::FillRoundRectangle(const Color& color, const Rectangle& rect, const Dimension& arc)
{
    KWD_CANVAS_CONTEXT(cr);
    SetSource(cr, color);
    RoundedPath(cr, rect, arc, 0);
    cairo_fill(cr);
    return E_SUCCESS;
}

result Canvas::DrawEllipse(const Rectangle& rect)
{
    return DrawRoundRectangle(rect, Dimension(rect.width, rect.height));
}

result Canvas::FillEllipse(const Color& color, const Rectangle& rect)
{
    return FillRoundRectangle(color, rect, Dimension(rect.width, rect.height));
}

result Canvas::SetPixel(const Point& point) { return FillRectangle(foreground_, Rectangle(point.x, point.y, 1, 1)); }

result Canvas::GetPixel(const Point& point, Color& color) const
{
    if (!surface_) {
        return E_INVALID_STATE;
    }
    if (!GetBounds().Contains(point)) {
        return E_OUT_OF_RANGE;
    }
    cairo_surface_flush(surface_->cairo);
    color.SetRGB32(surface_->PixelArgb(area_.x + point.x, area_.y + point.y), true);
    return E_SUCCESS;
}

result Canvas::DrawText(const Point& point, const Base::String& text)
{
    return DrawText(point, text, text.GetLength());
}

result Canvas::DrawText(const Point& point, const Base::String& text, int length)
{
    if (length < 0 || length > text.GetLength()) {
        return E_OUT_OF_RANGE;
    }
    KWD_CANVAS_CONTEXT(cr);
    Base::String part;
    text.SubString(0, length, part);
    Font font = font_ ? *font_ : Text::DefaultFont();
    std::lock_guard<std::mutex> lock(Text::Lock());
    Text::LayoutPtr layout = Text::SingleLine(cr, part.ToUtf8(), font);
    SetSource(cr, foreground_);
    cairo_move_to(cr, point.x, point.y);
    pango_cairo_show_layout(cr, layout.get());
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &height);
    RecordText(surface_.get(), area_, Rectangle(point.x, point.y, width, height), part.ToUtf8(), foreground_,
               font.GetSize());
    return E_SUCCESS;
}

result Canvas::DrawText(const Point& point, const EnrichedText& text)
{
    KWD_CANVAS_CONTEXT(cr);
    cairo_rectangle(cr, point.x, point.y, text.GetWidth(), text.GetHeight());
    cairo_clip(cr);
    std::lock_guard<std::mutex> lock(Text::Lock());
    Text::LayoutPtr layout = Text::Enriched(cr, text);
    cairo_move_to(cr, point.x + Text::HorizontalOffset(layout.get(), text),
                  point.y + Text::VerticalOffset(layout.get(), text));
    pango_cairo_show_layout(cr, layout.get());
    if ((Internal::CurrentTextRecorder() != nullptr || (surface_ && surface_->keepsTexts)) &&
        text.GetTextElementCount() > 0) {
        std::string all;
        for (int i = 0; i < text.GetTextElementCount(); ++i) {
            all += text.GetTextElementAt(i)->GetText().ToUtf8();
        }
        const TextElement* first = text.GetTextElementAt(0);
        const Font* font = first->GetFont();
        RecordText(surface_.get(), area_, Rectangle(point.x, point.y, text.GetWidth(), text.GetHeight()), all,
                   first->GetTextColor(), font ? font->GetSize() : Text::DefaultFont().GetSize());
    }
    return E_SUCCESS;
}

result Canvas::DrawBitmap(const Point& point, const Bitmap& bitmap)
{
    return DrawBitmap(Rectangle(point.x, point.y, bitmap.GetWidth(), bitmap.GetHeight()), bitmap);
}

result Canvas::DrawBitmap(const Rectangle& rect, const Bitmap& bitmap)
{
    return DrawBitmap(rect, bitmap, Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
}

result Canvas::DrawBitmap(const Rectangle& destRect, const Bitmap& bitmap, const Rectangle& srcRect)
{
    if (bitmap.GetWidth() == 0 || srcRect.IsEmpty() || destRect.IsEmpty()) {
        return E_INVALID_ARG;
    }
    KWD_CANVAS_CONTEXT(cr);
    Rectangle src = srcRect.GetIntersection(Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
    if (src.IsEmpty()) {
        return E_OUT_OF_RANGE;
    }
    CairoSurfacePtr whole = SurfaceOfBitmap(bitmap);
    // A sub-surface, so that scaling never blends in pixels from outside the source rectangle.
    CairoSurfacePtr source(cairo_surface_create_for_rectangle(whole.get(), src.x, src.y, src.width, src.height),
                           &cairo_surface_destroy);
    cairo_rectangle(cr, destRect.x, destRect.y, destRect.width, destRect.height);
    cairo_clip(cr);
    cairo_translate(cr, destRect.x, destRect.y);
    cairo_scale(cr, static_cast<double>(destRect.width) / src.width, static_cast<double>(destRect.height) / src.height);
    cairo_set_source_surface(cr, source.get(), 0, 0);
    bool exact = destRect.width == src.width && destRect.height == src.height;
    cairo_pattern_set_filter(cairo_get_source(cr), exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    RecordBitmapTexts(surface_.get(), area_, bitmap, src, destRect);
    return E_SUCCESS;
}

result Canvas::DrawNinePatchedBitmap(const Rectangle& rect, const Bitmap& bitmap)
{
    if (!bitmap.IsNinePatchedBitmap()) {
        return DrawBitmap(rect, bitmap);
    }
    for (const NinePatchCell& cell : NinePatchCells(bitmap, rect)) {
        result r = DrawBitmap(cell.dest, bitmap, cell.source);
        if (IsFailed(r)) {
            return r;
        }
    }
    return E_SUCCESS;
}

result Canvas::Copy(const Point& destPoint, const Canvas& source, const Rectangle& srcRect)
{
    if (!source.surface_) {
        return E_INVALID_ARG;
    }
    Bitmap pixels;
    result r = pixels.Construct(source, srcRect);
    return IsFailed(r) ? r : DrawBitmap(destPoint, pixels);
}

result Canvas::Show() { return surface_ ? E_SUCCESS : E_INVALID_STATE; }

}  // namespace Kwd::Graphics
