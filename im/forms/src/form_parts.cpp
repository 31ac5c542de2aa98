#include "form_parts.h"

#include "imcore/icl_manager.h"
#include "imforms/ui_base_form.h"

namespace form_parts {

using Kwd::Graphics::Canvas;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Font;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

String Text(const char* id) { return IM_STMSResource::IMSTMS_GetResource(id); }

void DeleteBitmaps(std::initializer_list<Bitmap**> bitmaps)
{
    for (Bitmap** bitmap : bitmaps) {
        delete *bitmap;
        *bitmap = nullptr;
    }
}

int TextWidth(const Font& font, const String& text)
{
    Dimension dim;
    font.GetTextExtent(text, text.GetLength(), dim);
    return dim.width;
}

String FitValue(const Font& font, String value, int limit, int taken)
{
    if (value.IsEmpty() || taken + TextWidth(font, value) <= limit) {
        return value;
    }
    const String dots(L"...");
    do {
        value.Remove(value.GetLength() - 1, 1);
    } while (!value.IsEmpty() && taken + TextWidth(font, value + dots) > limit);
    // A cut never leaves half of a surrogate pair behind the dots.
    if (!value.IsEmpty()) {
        value = PrefixOfWholeCharacters(value, value.GetLength());
    }
    return value + dots;
}

Bitmap* BitmapOf(const Canvas& canvas, int w, int h)
{
    auto bitmap = std::make_unique<Bitmap>();
    return IsFailed(bitmap->Construct(canvas, Rectangle(0, 0, w, h))) ? nullptr : bitmap.release();
}

Bitmap* CaptionValueFace(const Bitmap* background, int w, int h, const TextAt& caption, TextAt value, int valueLimit,
                         bool captionTakes)
{
    Canvas canvas;
    if (IsFailed(canvas.Construct(Rectangle(0, 0, w, h)))) {
        return nullptr;
    }
    if (background != nullptr) {
        canvas.DrawBitmap(Rectangle(0, 0, w, h), *background);
    }
    Font captionFont;
    captionFont.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, caption.size);
    canvas.SetFont(captionFont);
    canvas.SetForegroundColor(caption.color);
    canvas.DrawText(caption.at, caption.text);
    Font valueFont;
    valueFont.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, value.size);
    const int taken = captionTakes ? TextWidth(captionFont, caption.text) : 0;
    value.text = FitValue(valueFont, value.text, valueLimit, taken);
    if (!value.text.IsEmpty()) {
        canvas.SetFont(valueFont);
        canvas.SetForegroundColor(value.color);
        if (value.at.x < 0) {  // right-aligned: the value ends at -x
            value.at.x = -value.at.x - TextWidth(valueFont, value.text);
        }
        canvas.DrawText(value.at, value.text);
    }
    return BitmapOf(canvas, w, h);
}

String SelectionText(int count)
{
    return count == 0   ? Text("IDS_IM_BODY_NO_ITEMS_SELECTED")
           : count == 1 ? Text("IDS_IM_BODY_1_ITEM_SELECTED")
                        : UIBaseForm::InsertvaluefromString(count, Text("IDS_IM_BODY_PD_ITEMS_SELECTED"));
}

Bitmap* SelectionStripBitmap(const Bitmap* background, const String& text, int w)
{
    const Rectangle whole(0, 0, w, 38);
    Canvas canvas;
    if (IsFailed(canvas.Construct(whole))) {
        return nullptr;
    }
    if (background != nullptr) {
        canvas.DrawNinePatchedBitmap(whole, *background);
    }
    Font font;
    font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, 30);
    canvas.SetFont(font);
    canvas.SetForegroundColor(Color(255, 255, 255));
    canvas.DrawText(Point(w / 2 - TextWidth(font, text) / 2, 0), text);
    return BitmapOf(canvas, w, 38);
}

int MarkedRows(const CustomList& list)
{
    int marked = 0;
    for (int row = 1; row < list.GetItemCount(); ++row) {
        marked += list.IsItemChecked(row) ? 1 : 0;
    }
    return marked;
}

std::unique_ptr<CustomListItemFormat> TextAndBoxFormat(bool wide, int textSize, Color normal, Color focus)
{
    auto format = std::make_unique<CustomListItemFormat>();
    format->Construct();
    format->AddElement(1, Rectangle(12, 28, wide ? 712 : 392, 44), textSize, normal, focus);
    format->AddElement(3, Rectangle(wide ? 736 : 416, 24, 52, 52));
    return format;
}

CustomListItem* TextAndBoxRow(const CustomListItemFormat& format, const String& text, const Bitmap* box)
{
    auto row = std::make_unique<CustomListItem>();
    row->Construct(100);
    row->SetItemFormat(format);
    row->SetElement(1, text);
    if (box != nullptr) {
        row->SetElement(3, *box);
    }
    return row.release();
}

void SetCancelItem(Footer* footer, bool keypadOpen)
{
    if (footer == nullptr || footer->GetItemCount() < 2) {
        return;
    }
    FooterItem cancel;
    cancel.Construct(EVENT_BACK);
    cancel.SetText(Text(keypadOpen ? "IDS_IM_SK3_HIDE" : "IDS_IM_SK_CANCEL"));
    footer->RemoveItemAt(1);
    footer->InsertItemAt(1, cancel);
    footer->Draw();
}

String BeforeLastAt(const String& id)
{
    int at = -1;
    if (IsFailed(id.LastIndexOf(L'@', id.GetLength() - 1, at)) || at < 0) {
        return id;
    }
    String before;
    id.SubString(0, at, before);
    return before;
}

}  // namespace form_parts
