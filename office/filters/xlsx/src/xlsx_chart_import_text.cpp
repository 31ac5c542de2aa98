// Texts, fonts, turns, layouts and formats of chart elements.
#include "xlsx_chart_import_text.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "chartimport/xlsx_chart_import_space.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml/drawingml_text_body.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_value_format.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_objects.h"
#include "xlsx/xlsx_palette.h"
#include "xlsx_shape_colours.h"

namespace xlsx_chart {

namespace {

// What a title's or label's font can be: the sizes a chart draws.
constexpr int kMostPoints = 409;
// A fraction of the chart in 1/4000 of its size, rounded.
constexpr double kUnits = 4000;

// A fraction of the part held to what a layout can mean (NaN as 0): eight chart sizes either way.
double Fraction(double value) { return std::isfinite(value) ? std::clamp(value, -8.0, 8.0) : 0.0; }

int32_t Units(double fraction)
{
    return static_cast<int32_t>(Fraction(fraction) * kUnits + (fraction < 0 ? -0.5 : 0.5));
}

}  // namespace

BString TextOf(const BCOfficeXShapeText* text, bool breaks)
{
    BString out;
    if (text == nullptr) {
        return out;
    }
    bool first = true;
    for (const auto& paragraph : text->paragraphs) {
        if (!first && breaks) {
            out += BString("\r\n");
        }
        first = false;
        for (const auto& run : paragraph->runs) {
            out += run->text;
        }
    }
    return out;
}

const BCOfficeXTextRunProp* FirstRunProperties(const BCOfficeXShapeText* text)
{
    if (text == nullptr || text->paragraphs.empty()) {
        return nullptr;
    }
    const BCOfficeXTextParagraph& paragraph = *text->paragraphs.front();
    for (const auto& run : paragraph.runs) {
        if (run->rPr != nullptr) {
            return run->rPr.get();
        }
    }
    return paragraph.pPr != nullptr ? paragraph.pPr->defRPr.get() : nullptr;
}

int FontOf(xlsxBook* book, const BCOfficeXTextRunProp* run, int defaultTwips, bool defaultBold)
{
    // The book's default face is the file's first font (the model's own fonts come before it).
    const xlsFont* base = book->getFont(book->GetNewFontIndex(xlsxBook::ModelIndex(book->fontBase(), 0)));
    auto font = std::make_unique<xlsFont>(base != nullptr ? *base : *book->getDefaultFont());
    font->m_height = run != nullptr && run->size > 0 ? std::min<int32_t>(run->size, kMostPoints) * 20 : defaultTwips;
    font->m_bold = run != nullptr && run->bold != 255 ? run->bold == 1 : defaultBold;
    font->m_italic = run != nullptr && run->italic == 1;
    font->m_underline = run != nullptr && run->underline > 1;
    font->m_strikeout = run != nullptr && run->strike > 1;
    font->m_colour = 0;
    if (run != nullptr && run->fonts != nullptr && !run->fonts->GetFontName().isEmpty()) {
        font->setFontName(run->fonts->GetFontName());
    }
    return book->makeNewFont(font.release(), true);
}

int RunColour(xlsxBook* book, const BCOfficeXTextRunProp* run)
{
    return run != nullptr && run->fill != nullptr ? xlsx::PaletteColour(book, run->fill, false) : -1;
}

int16_t BodyAngle(const BCOfficeXShapeText* text, int16_t fallback)
{
    if (text == nullptr || text->bodyPr == nullptr) {
        return fallback;
    }
    const int32_t degrees = std::clamp(text->bodyPr->rot, -90, 90);
    return static_cast<int16_t>(degrees <= 0 ? -degrees : degrees + 90);
}

void ApplyTextFormat(xlsxBook* book, const BCOfficeXShapeText* text, xlsLabel* label, int defaultTwips,
                     bool defaultBold)
{
    const BCOfficeXTextRunProp* run = FirstRunProperties(text);
    label->setFontIndex(FontOf(book, run, defaultTwips, defaultBold));
    const int colour = RunColour(book, run);
    if (colour >= 0) {
        label->setFontColorIndex(colour);
    }
    if (text != nullptr && text->bodyPr != nullptr) {
        label->SetAngle(BodyAngle(text, 0), false);
    }
}

void ApplyLayout(const BCOfficeXLayout* layout, xlsLocation* location, bool units)
{
    const BCOfficeXManualLayout* manual = layout != nullptr ? layout->manualLayout.get() : nullptr;
    if (manual == nullptr) {
        return;
    }
    auto mode = [](uint8_t code) { return static_cast<uint16_t>(code == 0 ? 2 : 1); };
    location->wXMode = mode(manual->xMode);
    location->wYMode = mode(manual->yMode);
    location->wWidthMode = mode(manual->wMode);
    location->wHeightMode = mode(manual->hMode);
    location->innerTarget = manual->layoutTarget == 0;
    location->x = Fraction(manual->x);
    location->y = Fraction(manual->y);
    location->dx = Fraction(manual->w);
    location->dy = Fraction(manual->h);
    location->setAutoLocation(false);
    if (units) {
        location->setBounds(Units(manual->x), Units(manual->y), Units(manual->w), Units(manual->h));
        location->setAutoSize(manual->w <= 0 || manual->h <= 0);
    }
}

void ApplyFormat(xlsxBook* book, const BCOfficeXShapeProperty* property, xlsBrush* brush, xlsPen* pen)
{
    if (property != nullptr) {
        xlsxObjects::SetObjectBrushPen(book, const_cast<BCOfficeXShapeProperty*>(property), brush, pen);
    }
}

int FormatIndex(xlsxBook* book, const BString& code)
{
    constexpr int kParseOptions = 768;
    if (code.isEmpty() || code.find("G/") == 0 || code == BString("General")) {
        return -1;
    }
    const int known = book->getValueFormatIndex(code);
    if (known >= 0) {
        return known;
    }
    auto format = std::make_unique<xlsValueFormat>(book->getValueFormatCount(), false);
    xlsCharBuffer text(code);
    if (!format->parse(nullptr, &text, nullptr, kParseOptions)) {
        format->setInvalidText(&text);
    }
    return book->newValueFormat(format.release());
}

int PaletteOf(xlsxBook* book, int32_t rgb)
{
    return book->palette()->AddColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, true);
}

}  // namespace xlsx_chart
