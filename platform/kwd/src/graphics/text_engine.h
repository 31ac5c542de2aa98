#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <mutex>
#include <string>

#include "kwd/graphics/enriched_text.h"
#include "kwd/graphics/font.h"

namespace Kwd::Graphics::Text {

// Text is shaped with pango over a font map that holds only the platform's own font files,
// whatever the host has installed, so that text looks the same on every machine. Pango's
// font maps are not thread-safe: every use holds this lock.
std::mutex& Lock();

using LayoutPtr = std::unique_ptr<PangoLayout, decltype(&g_object_unref)>;

// A layout for drawing on `cr`, or for measuring when `cr` is null.
LayoutPtr NewLayout(cairo_t* cr);
// One line of `text` in `font`.
LayoutPtr SingleLine(cairo_t* cr, const std::string& utf8, const Font& font);
// The rich text's elements laid out in its box, wrapped and abbreviated as it says.
LayoutPtr Enriched(cairo_t* cr, const EnrichedText& text);
// The pixels the layout covers, from its top-left.
Dimension Extent(PangoLayout* layout);
// Where an enriched text's layout starts in its box (its alignments).
int HorizontalOffset(PangoLayout* layout, const EnrichedText& text);
int VerticalOffset(PangoLayout* layout, const EnrichedText& text);

// The font the canvas falls back to, and the one controls use at a size.
Font DefaultFont(int size = 24);

}  // namespace Kwd::Graphics::Text
