// Pieces several screens share: a value fitted into a width with "...", a caption-and-value
// face over a row background, the strip that counts a mark list's marks, and a mark list's
// row drawn with its box.
#pragma once

#include <initializer_list>
#include <memory>

#include "kwd/graphics/bitmap.h"
#include "kwd/graphics/canvas.h"
#include "kwd/graphics/font.h"
#include "kwd/ui/controls/custom_list.h"
#include "kwd/ui/controls/header_footer.h"

namespace form_parts {

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Point;

String Text(const char* id);

// Deletes each bitmap and nulls its pointer.
void DeleteBitmaps(std::initializer_list<Bitmap**> bitmaps);
int TextWidth(const Kwd::Graphics::Font& font, const String& text);

// `value` whole when `taken` plus its width stays within `limit`; else cut character by
// character until the cut value with "..." fits, and shown so.
String FitValue(const Kwd::Graphics::Font& font, String value, int limit, int taken = 0);

struct TextAt {
    String text;
    int size;
    Color color;
    Point at;
};

// A w x h bitmap: `background` stretched over it, then the caption and the value (fitted into
// `valueLimit` after the caption's own width when `captionTakes`); null when it cannot be made.
Bitmap* CaptionValueFace(const Bitmap* background, int w, int h, const TextAt& caption, TextAt value, int valueLimit,
                         bool captionTakes = false);

// The bitmap of a whole canvas; null when it cannot be made.
Bitmap* BitmapOf(const Kwd::Graphics::Canvas& canvas, int w, int h);

// "No items selected", "1 item selected" or "%d items selected".
String SelectionText(int count);

// The strip under a mark list: `background` nine-patched over w x 38, `text` centred in
// white at size 30.
Bitmap* SelectionStripBitmap(const Bitmap* background, const String& text, int w);

// The checked rows of a mark list below its select-all row.
int MarkedRows(const Kwd::Ui::Controls::CustomList& list);

// A new row of one text (element 1) and a box picture (element 3), for a list to take.
Kwd::Ui::Controls::CustomListItem* TextAndBoxRow(const Kwd::Ui::Controls::CustomListItemFormat& format,
                                                 const String& text, const Bitmap* box);

// A format of a text (element 1) and a box (element 3) as the mark lists lay them out.
std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> TextAndBoxFormat(bool wide, int textSize, Color normal,
                                                                          Color focus);

// The footer's second item as an open overlay keypad wants it ("Hide") or a closed one
// ("Cancel"): taken out and put back with the new text.
void SetCancelItem(Kwd::Ui::Controls::Footer* footer, bool keypadOpen);

// The part of a buddy id before its last "@" (the whole id without one).
String BeforeLastAt(const String& id);

}  // namespace form_parts
