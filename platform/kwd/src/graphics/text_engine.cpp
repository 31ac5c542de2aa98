#include "text_engine.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Kwd::Graphics::Text {

namespace {

// The platform's faces: Latin, Greek, Cyrillic and Hebrew from DejaVu Sans, Hangul from
// Nanum Gothic (Debian's fonts-dejavu-core and fonts-nanum).
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf",
    "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
    "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf",
};
constexpr const char* kFamilies = "DejaVu Sans, NanumGothic";

// Made on first use and kept for the process; every use holds Lock().
PangoFontMap* gFontMap = nullptr;
PangoContext* gMeasuringContext = nullptr;

#if defined(__SANITIZE_ADDRESS__)
// fontconfig links its patterns and character sets by offsets, which LeakSanitizer cannot
// follow. The platform's font set, built once, is hidden from it, and the font map, with what
// pango cached of fontconfig, and fontconfig's own configuration are released as the process
// ends (a use after that makes the map again): the leak check needs no suppression and
// reports any other leak with its stack.
void ReleaseFonts()
{
    std::lock_guard<std::mutex> hold(Lock());
    if (gMeasuringContext != nullptr) {
        g_object_unref(gMeasuringContext);
        gMeasuringContext = nullptr;
    }
    if (gFontMap != nullptr) {
        pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(gFontMap));
        g_object_unref(gFontMap);
        gFontMap = nullptr;
    }
    FcFini();
}
using LeakCheckBlind = __lsan::ScopedDisabler;
#else
struct LeakCheckBlind {};
#endif

PangoFontMap* FontMap()
{
    if (gFontMap == nullptr) {
        FcConfig* config = nullptr;
        {
            [[maybe_unused]] const LeakCheckBlind blind;
            config = FcConfigCreate();
            for (const char* file : kFontFiles) {
                FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file));
            }
        }
        gFontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(gFontMap), config);
        FcConfigDestroy(config);
#if defined(__SANITIZE_ADDRESS__)
        // Each map made is released: one made again after the release (text drawn by a
        // static object's destructor) is released in its turn, still before the leak check.
        std::atexit(ReleaseFonts);
#endif
    }
    return gFontMap;
}

PangoContext* MeasuringContext()
{
    if (gMeasuringContext == nullptr) {
        gMeasuringContext = pango_font_map_create_context(FontMap());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(gMeasuringContext, options);
        cairo_font_options_destroy(options);
    }
    return gMeasuringContext;
}

PangoFontDescription* Describe(const Font& font)
{
    PangoFontDescription* desc = pango_font_description_from_string(kFamilies);
    pango_font_description_set_absolute_size(desc, font.GetSize() * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.IsBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, font.IsItalic() ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
    return desc;
}

guint16 Channel16(std::uint8_t c) { return static_cast<guint16>(c * 257); }

void AddColor(PangoAttrList* list, const Color& color, guint start, guint end)
{
    PangoAttribute* fg =
        pango_attr_foreground_new(Channel16(color.GetRed()), Channel16(color.GetGreen()), Channel16(color.GetBlue()));
    PangoAttribute* alpha = pango_attr_foreground_alpha_new(Channel16(color.GetAlpha()));
    fg->start_index = alpha->start_index = start;
    fg->end_index = alpha->end_index = end;
    pango_attr_list_insert(list, fg);
    pango_attr_list_insert(list, alpha);
}

}  // namespace

std::mutex& Lock()
{
    static std::mutex mutex;
    return mutex;
}

Font DefaultFont(int size)
{
    Font font;
    font.Construct(FONT_STYLE_PLAIN, size);
    return font;
}

LayoutPtr NewLayout(cairo_t* cr)
{
    PangoContext* context = MeasuringContext();
    PangoLayout* layout = pango_layout_new(context);
    if (cr) {
        pango_cairo_update_context(cr, context);
        pango_layout_context_changed(layout);
    }
    return LayoutPtr(layout, &g_object_unref);
}

LayoutPtr SingleLine(cairo_t* cr, const std::string& utf8, const Font& font)
{
    LayoutPtr layout = NewLayout(cr);
    PangoFontDescription* desc = Describe(font);
    pango_layout_set_font_description(layout.get(), desc);
    pango_font_description_free(desc);
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
    return layout;
}

LayoutPtr Enriched(cairo_t* cr, const EnrichedText& text)
{
    LayoutPtr layout = NewLayout(cr);
    std::string all;
    PangoAttrList* attrs = pango_attr_list_new();
    Font fallback = DefaultFont();
    for (int i = 0; i < text.GetTextElementCount(); ++i) {
        const TextElement* element = text.GetTextElementAt(i);
        std::string run = element->GetText().ToUtf8();
        auto start = static_cast<guint>(all.size());
        all += run;
        auto end = static_cast<guint>(all.size());
        PangoFontDescription* desc = Describe(element->GetFont() ? *element->GetFont() : fallback);
        PangoAttribute* fontAttr = pango_attr_font_desc_new(desc);
        pango_font_description_free(desc);
        fontAttr->start_index = start;
        fontAttr->end_index = end;
        pango_attr_list_insert(attrs, fontAttr);
        AddColor(attrs, element->GetTextColor(), start, end);
    }
    pango_layout_set_text(layout.get(), all.data(), static_cast<int>(all.size()));
    pango_layout_set_attributes(layout.get(), attrs);
    pango_attr_list_unref(attrs);

    Dimension box = text.GetSize();
    bool wraps = text.GetTextWrapStyle() != TEXT_WRAP_NONE;
    if (wraps || text.IsTextAbbreviationEnabled()) {
        pango_layout_set_width(layout.get(), box.width * PANGO_SCALE);
    }
    pango_layout_set_wrap(layout.get(),
                          text.GetTextWrapStyle() == TEXT_WRAP_CHARACTER_WRAP ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    if (!wraps) {
        pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    }
    if (text.IsTextAbbreviationEnabled()) {
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
        pango_layout_set_height(layout.get(), wraps ? box.height * PANGO_SCALE : -1);
    }
    pango_layout_set_spacing(layout.get(), text.GetLineSpace() * PANGO_SCALE);
    switch (text.GetHorizontalAlignment()) {
        case TEXT_ALIGNMENT_CENTER: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER); break;
        case TEXT_ALIGNMENT_RIGHT: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT); break;
        default: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT); break;
    }
    return layout;
}

Dimension Extent(PangoLayout* layout)
{
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    return Dimension(logical.width, logical.height);
}

int HorizontalOffset(PangoLayout* layout, const EnrichedText& text)
{
    // A layout with a width aligns itself; one unbounded line is placed here.
    if (pango_layout_get_width(layout) >= 0) {
        return 0;
    }
    int free = text.GetWidth() - Extent(layout).width;
    switch (text.GetHorizontalAlignment()) {
        case TEXT_ALIGNMENT_CENTER: return free / 2;
        case TEXT_ALIGNMENT_RIGHT: return free;
        default: return 0;
    }
}

int VerticalOffset(PangoLayout* layout, const EnrichedText& text)
{
    int free = text.GetHeight() - Extent(layout).height;
    switch (text.GetVerticalAlignment()) {
        case TEXT_ALIGNMENT_MIDDLE: return free / 2;
        case TEXT_ALIGNMENT_BOTTOM: return free;
        default: return 0;
    }
}

}  // namespace Kwd::Graphics::Text
