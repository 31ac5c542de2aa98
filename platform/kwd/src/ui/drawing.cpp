#include "drawing.h"

#include "kwd/graphics/enriched_text.h"

namespace Kwd::Ui::Internal {

namespace {

void Prepare(Graphics::EnrichedText& rich, Graphics::TextElement& element, const Base::String& text,
             const Graphics::Dimension& box, const TextLook& look)
{
    rich.Construct(box);
    element.Construct(text);
    Graphics::Font font;
    if (IsFailed(font.Construct(look.style, look.size))) {
        font.Construct(Graphics::FONT_STYLE_PLAIN, look.size > 0 ? look.size : 32);
    }
    element.SetFont(font);
    element.SetTextColor(look.color);
    rich.Add(element);
    rich.SetTextWrapStyle(look.wrap ? Graphics::TEXT_WRAP_WORD_WRAP : Graphics::TEXT_WRAP_NONE);
    rich.SetTextAbbreviationEnabled(true);
    rich.SetHorizontalAlignment(static_cast<Graphics::TextHorizontalAlignment>(look.horizontal));
    static const Graphics::TextVerticalAlignment vertical[] = {
        Graphics::TEXT_ALIGNMENT_TOP, Graphics::TEXT_ALIGNMENT_MIDDLE, Graphics::TEXT_ALIGNMENT_BOTTOM};
    rich.SetVerticalAlignment(vertical[look.vertical]);
}

}  // namespace

void DrawTextBox(Graphics::Canvas& canvas, const Base::String& text, const Graphics::Rectangle& box,
                 const TextLook& look)
{
    if (text.IsEmpty() || box.IsEmpty()) {
        return;
    }
    Graphics::EnrichedText rich;
    Graphics::TextElement element;
    Prepare(rich, element, text, Graphics::Dimension(box.width, box.height), look);
    canvas.DrawText(Graphics::Point(box.x, box.y), rich);
    rich.RemoveAll(false);
}

int CountTextLines(const Base::String& text, int width, int size)
{
    if (text.IsEmpty() || width <= 0) {
        return 1;
    }
    Graphics::EnrichedText rich;
    Graphics::TextElement element;
    TextLook look;
    look.size = size;
    Prepare(rich, element, text, Graphics::Dimension(width, 100000), look);
    rich.SetTextAbbreviationEnabled(false);
    int lines = rich.GetTotalLineCount();
    rich.RemoveAll(false);
    return lines;
}

std::unique_ptr<Graphics::Bitmap> CopyBitmap(const Graphics::Bitmap* bitmap)
{
    if (!bitmap || bitmap->GetWidth() == 0) {
        return nullptr;
    }
    auto copy = std::make_unique<Graphics::Bitmap>();
    copy->Construct(*bitmap, Graphics::Rectangle(0, 0, bitmap->GetWidth(), bitmap->GetHeight()));
    if (bitmap->IsNinePatchedBitmap()) {
        copy->MarkNinePatch(bitmap->HorizontalStretches(), bitmap->VerticalStretches());
    }
    return copy;
}

void DrawStretched(Graphics::Canvas& canvas, const Graphics::Bitmap& bitmap, const Graphics::Rectangle& rect)
{
    if (bitmap.IsNinePatchedBitmap()) {
        canvas.DrawNinePatchedBitmap(rect, bitmap);
    } else {
        canvas.DrawBitmap(rect, bitmap);
    }
}

void SubCanvas(const Graphics::Canvas& parent, const Graphics::Rectangle& rect, Graphics::Canvas& out)
{
    Graphics::Rectangle area = parent.GetArea();
    out.ConstructOn(parent.GetSurface(),
                    Graphics::Rectangle(area.x + rect.x, area.y + rect.y, rect.width, rect.height));
    Graphics::Rectangle clip = parent.GetClipBounds().GetIntersection(rect);
    out.SetClipBounds(Graphics::Rectangle(clip.x - rect.x, clip.y - rect.y, clip.width, clip.height));
}

}  // namespace Kwd::Ui::Internal
