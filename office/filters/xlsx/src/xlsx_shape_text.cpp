// A DrawingML shape's text onto the model's object: the paragraphs' runs as the object's text
// with a run record each, whose font the book shares with equal fonts; a line feed after each
// paragraph and the paragraph's alignment; the body's insets. A WordArt object takes its
// line, fill and shadow from its first run.
#include <algorithm>
#include <memory>

#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_effect_types.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_line.h"
#include "ooxml/theme.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_pen.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_objects.h"
#include "xlsx/xlsx_strings.h"
#include "xlsx_shape_colours.h"

namespace {

using Run = BCOfficeXTextParagraph::ParagraphTextRun;

constexpr int kDefaultRunHeight = 200;  // twips: 10 points
constexpr int kTextColour = 1;          // the palette's black where a run names no colour
constexpr uint8_t kUnderlineNone = 1;   // FennikOfficeXUnderlineCode of "none"
constexpr uint8_t kNoStrike = 1;        // the strike code of "noStrike"

// The paragraph's `algn` code (FennikOfficeXGetTextAlign: 1 ctr, 2 dist, 3 just, 4 justLow,
// 5 l, 6 r, 7 any other) as the model's horizontal code: 1 left, 2 centre, 3 right, 5 justified.
int HorizontalCode(uint8_t align)
{
    static constexpr int kCodes[] = {1, 2, 2, 5, 5, 1, 3, 2};
    return align < std::size(kCodes) ? kCodes[align] : 2;
}

// The body's anchor code (2 b, 3 ctr, 4 dist, 5 just, 6 t; 0 not given) as the model's
// vertical code.
int VerticalCode(uint8_t anchor)
{
    constexpr int kMiddle = 0x10;
    constexpr int kBottom = 0x20;
    return anchor == 2 ? kBottom : anchor >= 3 && anchor <= 5 ? kMiddle : 0;
}

FennikThemeFonts ThemeFonts(const xlsxBook* book)
{
    FennikThemeFonts fonts;
    if (const auto* theme = book->theme()) {
        for (const auto& font : theme->fonts) {
            fonts.push_back(font.get());
        }
    }
    return fonts;
}

// The minor font's Latin face of the theme, else the book's default face.
BString DefaultFaceName(const xlsxBook* book)
{
    const auto* theme = book->theme();
    const BCOfficeXFontEntityAtom* minor = theme != nullptr ? theme->GetFontEntityAtom(1) : nullptr;
    if (minor != nullptr && !minor->GetFontName().isEmpty()) {
        return minor->GetFontName();
    }
    return book->getDefaultFont()->getName();
}

const Run* FirstRun(BCOfficeXShape* shape)
{
    const BCOfficeXShapeText* text = shape->GetShapeText();
    if (text == nullptr) {
        return nullptr;
    }
    for (const auto& paragraph : text->paragraphs) {
        for (const auto& run : paragraph->runs) {
            if (!run->text.isEmpty()) {
                return run.get();
            }
        }
    }
    return nullptr;
}

// The run's font as the model's, in the book: its index (an equal font reused).
int RunFont(xlsxBook* book, BCOfficeXShape* shape, const BCOfficeXTextRunProp* properties, const BString& defaultFace)
{
    if (book->getFontCount() > xls2007sst::kMostRunFonts) {
        return 0;
    }
    auto font = std::make_unique<xlsFont>(*book->getDefaultFont());
    font->m_height = properties != nullptr && properties->size > 0
                         ? std::min(properties->size, xlsWordArtText::kMaxFontSize) * 20
                         : kDefaultRunHeight;
    font->m_bold = properties != nullptr && properties->bold == 1;
    font->m_italic = properties != nullptr && properties->italic == 1;
    font->m_underline = properties != nullptr && properties->underline > kUnderlineNone;
    font->m_strikeout = properties != nullptr && properties->strike > kNoStrike;
    int colour =
        properties != nullptr && properties->fill != nullptr ? xlsx::PaletteColour(book, properties->fill, false) : -1;
    if (colour < 0) {
        colour = xlsx::ReferenceColour(book, xlsx::StyleReference(shape, kSpStyleRefFont));
    }
    font->m_colour = colour >= 0 ? colour : kTextColour;
    BString face = properties != nullptr && properties->fonts != nullptr ? properties->fonts->GetFontName() : BString();
    CheckFontName(face, ThemeFonts(book));
    font->setFontName(face.isEmpty() ? defaultFace : face);
    BCOfficeXEffectType* shadow =
        properties != nullptr && properties->effects != nullptr ? properties->effects->GetEffectType(0) : nullptr;
    uint8_t r = 0, g = 0, b = 0;
    if (shadow != nullptr && shadow->kind == BCOfficeXEffectType_outerShdw::kKind &&
        static_cast<BCOfficeXEffectType_outerShdw*>(shadow)->color.GetColor(r, g, b, book->GetSchemeColor(), nullptr) !=
            0) {
        font->m_shadow = b << 16 | g << 8 | r;
    }
    const int index = book->makeNewFont(font.release(), true);
    return std::max(index, 0);
}

// The WordArt preset shape's text attributes from its text and first run.
void SetWordArtText(xlsShapeWordArt& art, const Run* run, const BString& defaultFace, const xlsxBook* book)
{
    xlsWordArtText attributes;
    const BCOfficeXTextRunProp* properties = run != nullptr ? run->rPr.get() : nullptr;
    BString face = properties != nullptr && properties->fonts != nullptr ? properties->fonts->GetFontName() : BString();
    CheckFontName(face, ThemeFonts(book));
    attributes.faceName = face.isEmpty() ? defaultFace : face;
    if (properties != nullptr) {
        attributes.fontSize = properties->size > 0 ? properties->size : attributes.fontSize;
        attributes.textBold = properties->bold == 1 ? 1 : 0;
        attributes.textItalic = properties->italic == 1 ? 1 : 0;
        attributes.textUnderline = properties->underline > kUnderlineNone ? 1 : 0;
        attributes.textStrike = properties->strike > kNoStrike ? 1 : 0;
    }
    art.setTextAttributes(attributes);
}

}  // namespace

void xlsxObjects::SetShapeText(xlsxBook* book, xlsGRObject* object, BCOfficeXShape* shape, bool wordArt)
{
    const BCOfficeXShapeText* body = shape->GetShapeText();
    if (body == nullptr || (!wordArt && IsWordArt(shape))) {
        return;
    }
    if (const BCOfficeXTextBodyProp* properties = body->bodyPr.get()) {
        object->setTextInsets(BRect(properties->lIns, properties->tIns, properties->rIns, properties->bIns));
    }
    const int vertical = VerticalCode(body->bodyPr != nullptr ? body->bodyPr->anchor : 0);
    const BString defaultFace = DefaultFaceName(book);
    BString text;
    std::vector<KDWxlsFormatInfo>& runs = object->getTextRuns();
    runs.clear();
    object->getParagraphAligns().clear();
    for (const auto& paragraph : body->paragraphs) {
        for (const auto& run : paragraph->runs) {
            if (run->lineBreak != 0 && !runs.empty()) {
                text += BChar(u'\n');
                continue;
            }
            if (run->text.isEmpty()) {
                continue;
            }
            runs.push_back({static_cast<int32_t>(text.length()), RunFont(book, shape, run->rPr.get(), defaultFace)});
            text += run->text;
        }
        if (text.isEmpty()) {
            continue;
        }
        runs.push_back({static_cast<int32_t>(text.length()), runs.empty() ? 0 : runs.back().font});
        text += BChar(u'\n');
        object->setHasText(!wordArt);
        const int align = HorizontalCode(paragraph->pPr != nullptr ? paragraph->pPr->algn : 0) | vertical;
        object->setTextAlignWord(align);
        object->getParagraphAligns().push_back(static_cast<uint8_t>(align));
    }
    if (auto* art = dynamic_cast<xlsShapeWordArt*>(object)) {
        // WordArt lays its text along its path: the last paragraph's end would be one more line.
        text.truncate(text.isEmpty() ? 0 : text.length() - 1);
        SetWordArtText(*art, FirstRun(shape), defaultFace, book);
    }
    object->setText(text);
}

void xlsxObjects::SetWordArtFormat(xlsxBook* book, xlsGRObject* object, BCOfficeXShape* shape)
{
    const Run* run = FirstRun(shape);
    const BCOfficeXTextRunProp* properties = run != nullptr ? run->rPr.get() : nullptr;
    if (properties != nullptr && properties->outline != nullptr) {
        SetObjectPen(book, object->getPen(), properties->outline.get());
    } else {
        object->getPen()->setStyle(xlsPen::kNoLine);
    }
    if (properties == nullptr || properties->fill == nullptr) {
        object->getBrush()->setPattern(0);
        return;
    }
    SetObjectBrush(book, object->getBrush(), properties->fill);
    object->setOpacity(properties->fill->GetSemiTransparent());
    if (auto* drawn = dynamic_cast<xlsShape*>(object); drawn != nullptr && properties->effects != nullptr) {
        xlsx::ApplyShadow(book, *drawn, properties->effects.get());
    }
}
