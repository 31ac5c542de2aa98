// The text of a PPTX shape in the slide model: its placeholder information, the text-box
// settings of the body properties it inherits, one text line a paragraph with the resolved
// paragraph record, and character cells whose font attributes come from the resolved run.
#include <memory>
#include <string>

#include "ooxml/drawingml_effect_types.h"
#include "ooxml/drawingml_nonvisual.h"
#include "ooxml/drawingml_text_body.h"
#include "ooxml/theme.h"
#include "ppt/ppt_text_levels.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_shape.h"
#include "pptx/pptx_text_paragraph.h"
#include "pptx/pptx_textstyle.h"

namespace {

constexpr uint16_t kLineBreak = 0x000B;
constexpr uint16_t kParagraphEnd = 0x000A;
constexpr uint32_t kSlideNumberField = 3;
constexpr uint8_t kHebrewCharset = 177;
constexpr uint8_t kArabicCharset = 178;

// Placeholder types of the non-visual record.
bool IsTitle(int type) { return type == kPlaceHolderTitle || type == kPlaceHolderCtrTitle; }
bool IsBody(int type) { return type == kPlaceHolderBody || type == kPlaceHolderSubTitle; }
bool IsFooterKind(int type) { return type == kPlaceHolderDt || type == kPlaceHolderFtr || type == kPlaceHolderSldNum; }

// What one shape's text is resolved against.
struct TextSources {
    int type = kPptxTextOther;
    int placeholderType = -1;
    BCOfficeXShape* layoutPlaceholder = nullptr;
    BCOfficeXShape* masterPlaceholder = nullptr;
    PptxMasterTextStyles masterStyles;
    const BCOfficeXTextStyle* defaultStyle = nullptr;
    BCOfficeXSolidFillStyle* fontReference = nullptr;
    PptxColorContext colors;
    FennikThemeFonts themeFonts;
    bool onMaster = false;
    // A table cell's: its text styles stand for the master's, its colour for the runs'.
    bool tableCell = false;
    const BCOfficeXTextStyle* cellStyle = nullptr;
    const BCOfficeXTextStyle* tableStyle = nullptr;
    BCOfficeXColor* cellColour = nullptr;
};

const BCOfficeXTextStyle* ListOf(BCOfficeXShape* shape)
{
    BCOfficeXShapeText* text = shape != nullptr ? shape->GetShapeText() : nullptr;
    return text != nullptr ? text->lstStyle.get() : nullptr;
}

const BCOfficeXTextBodyProp* BodyOf(BCOfficeXShape* shape)
{
    BCOfficeXShapeText* text = shape != nullptr ? shape->GetShapeText() : nullptr;
    return text != nullptr ? text->bodyPr.get() : nullptr;
}

bool HasRun(const BCOfficeXShapeText& text)
{
    for (const auto& paragraph : text.paragraphs) {
        for (const auto& run : paragraph->runs) {
            if (run->lineBreak == 0) {
                return true;
            }
        }
    }
    return false;
}

BCOfficeXTextRunProp* DefaultRun(const BCOfficeXParagraphStyle* style)
{
    return style != nullptr ? style->defRPr.get() : nullptr;
}

// The sources of one paragraph at its level.
PptxParagraphSources ParagraphSources(const TextSources& text, const BCOfficeXShapeText& body,
                                      const BCOfficeXTextParagraph& paragraph, int level)
{
    PptxParagraphSources sources;
    if (text.tableCell) {
        sources.master = PptxStyleLevel(text.cellStyle, level);
        if (sources.master == nullptr) {
            sources.master = PptxStyleLevel(text.tableStyle, level);
        }
        sources.own = paragraph.pPr.get();
        return sources;
    }
    changeTextProperty(text.type, level, text.masterStyles, ListOf(text.layoutPlaceholder), text.defaultStyle, sources);
    sources.own = paragraph.pPr.get();
    sources.shapeList = PptxStyleLevel(body.lstStyle.get(), 0);
    if (!text.onMaster && IsFooterKind(text.placeholderType)) {
        sources.masterPlaceholder = PptxStyleLevel(ListOf(text.masterPlaceholder), 0);
    }
    sources.fontReference = text.fontReference;
    return sources;
}

// The resolved character record of a run with these sources.
PPTCharLevel CharLevel(const TextSources& text, const PptxParagraphSources& sources, const BCOfficeXTextBodyProp* body,
                       bool hyperlink)
{
    PPTCharLevel level;
    level.bold = getCharBold(text.type, sources) ? 1 : 0;
    level.italic = getCharItalic(text.type, sources) ? 1 : 0;
    level.underline = getCharUnderline(text.type, sources) || hyperlink ? 1 : 0;
    level.styleBit8 = getCharStrike(text.type, sources) ? 1 : 0;  // struck through
    const BCOfficeXTextRunProp* run = sources.run;
    level.shadow = run != nullptr && run->effects != nullptr && !run->effects->effects.empty() &&
                           run->effects->effects.front()->kind == BCOfficeXEffectType_outerShdw::kKind
                       ? 1
                       : 0;
    const int32_t size = getCharFontSize(text.type, sources, body != nullptr ? body->fontScale : -1);
    level.size = static_cast<uint16_t>(size < 1 ? 1 : size > 4000 ? 4000 : size);
    const int32_t baseline = getCharSuperSubScript(text.type, sources);
    level.escapement = static_cast<int16_t>(baseline < -100 ? -100 : baseline > 100 ? 100 : baseline);
    QbColor colour = getFontColor(text.type, sources, text.colors);
    if (text.cellColour != nullptr) {
        uint8_t r = colour.red;
        uint8_t g = colour.green;
        uint8_t b = colour.blue;
        text.cellColour->GetColor(
            r, g, b, text.colors.theme != nullptr ? text.colors.theme->colorScheme.get() : nullptr, text.colors.map);
        colour = QbColor(r, g, b);
    }
    if (hyperlink && text.colors.theme != nullptr && text.colors.theme->colorScheme != nullptr) {
        uint8_t r = colour.red;
        uint8_t g = colour.green;
        uint8_t b = colour.blue;
        text.colors.theme->colorScheme->GetColor("hlink", r, g, b, nullptr);
        colour = QbColor(r, g, b);
    }
    level.colour = colour.ToBgr();
    level.red = colour.red;
    level.green = colour.green;
    level.blue = colour.blue;
    return level;
}

bool IsRightToLeftLanguage(const BString& lang) { return lang == BString("he-IL") || lang == BString("ar-JO"); }

// One text line being filled with the characters of a paragraph.
class LineWriter {
public:
    LineWriter(QbSlideX& slide, const TextSources& text, QbTextLine& line, bool rightToLeft)
        : slide_(slide), text_(text), line_(line), rightToLeft_(rightToLeft)
    {}

    // The characters of `chars` with the run properties `run` (null: the sources' own).
    void Add(const BString& chars, BCOfficeXTextRunProp* run, const PptxParagraphSources& paragraph,
             const BCOfficeXTextBodyProp* body, const BString& fieldLang)
    {
        if (chars.isEmpty()) {
            return;
        }
        PptxParagraphSources sources = paragraph;
        sources.run = run;
        const auto* link = run != nullptr ? run->hlinkClick.get() : nullptr;
        const bool hyperlink = link != nullptr && !link->target.isEmpty();
        PPTCharLevel level = CharLevel(text_, sources, body, hyperlink);
        const BCOfficeXTextRunProp* r2 = DefaultRun(sources.layout);
        const BCOfficeXTextRunProp* r3 = DefaultRun(sources.master);
        const BCOfficeXTextRunProp* r4 = DefaultRun(sources.defaults);
        const BString latin = getFontName(0, run, r2, r3, r4, text_.themeFonts);
        const BString eastAsian = getEAFontName(0, run, r2, r3, r4, text_.themeFonts);
        const BString symbol = getSYMFontName(0, run, r2, r3, r4, text_.themeFonts);
        const uint8_t charset = getCharSet(0, run, r2, r3, r4, text_.themeFonts);
        int32_t symbolAtt = -1;
        int32_t eastAsianAtt = -1;
        int32_t latinAtt = -1;
        if (slide_.manager == nullptr ||
            slide_.manager->GetFontAttID(symbolAtt, eastAsianAtt, latinAtt, level, symbol, eastAsian, latin) == 0) {
            symbolAtt = eastAsianAtt = latinAtt = 0;
        }
        const BString lang = run != nullptr ? run->lang : BString();
        const bool korean = lang == BString("ko-KR") || (lang.isEmpty() && fieldLang == BString("ko-KR"));
        const bool rightToLeft =
            rightToLeft_ || charset == kHebrewCharset || charset == kArabicCharset || IsRightToLeftLanguage(lang);
        if (lang == BString("ar-AE")) {
            line_.direction = 1;
        }
        const uint32_t first = line_.count();
        const uint32_t length = chars.length();
        if (line_.resize(first + length) == 0) {
            return;
        }
        for (uint32_t i = 0; i < length; ++i) {
            const uint16_t c = chars.at(i).unicode;
            QbText cell;
            cell.ch = c;
            cell.attIndex = c >= 0xF000 && c <= 0xF0FF && !symbol.isEmpty() ? symbolAtt
                            : korean                                        ? eastAsianAtt
                                                                            : latinAtt;
            cell.direction = rightToLeft || (c >= 0x0600 && c <= 0x06FF) ? 1 : 0;
            cell.lineNumber = 0;
            line_.text(static_cast<int>(first + i)) = cell;
        }
        if (hyperlink) {
            line_.SetHyperString(link->target, static_cast<int32_t>(first), static_cast<int32_t>(length));
        }
    }

private:
    QbSlideX& slide_;
    const TextSources& text_;
    QbTextLine& line_;
    bool rightToLeft_;
};

BString Decimal(int32_t number) { return BString(std::to_string(number).c_str()); }

// One text line a paragraph of `body`, with its characters.
void MakeTextLines(QbShapeX& shape, QbSlideX& slidePage, const TextSources& text, BCOfficeXShapeText& textBody,
                   const BCOfficeXTextBodyProp* own)
{
    QbSlideX* slide = &slidePage;
    BCOfficeXShapeText* body = &textBody;
    PptxNumbering numbering;
    const PptxParagraphContext context{text.colors, own != nullptr ? own->lnSpcReduction : -1, shape.ownText != 0,
                                       &numbering};
    for (const auto& paragraph : body->paragraphs) {
        const int level = paragraph->pPr != nullptr && paragraph->pPr->lvl > 0 ? paragraph->pPr->lvl : 0;
        const PptxParagraphSources sources = ParagraphSources(text, *body, *paragraph, level);
        const PptxParagraph resolved = PptxParagraphLevel(text.type, level, sources, context);
        QbTextLine* line = QbTextLineFromLevel(resolved.level);
        if (line == nullptr || shape.setTextLine(line) == 0) {
            return;
        }
        if (line->bullet != nullptr) {
            if (!resolved.bulletFontName.isEmpty()) {
                line->bullet->fontName = resolved.bulletFontName;
            }
            line->bullet->size = resolved.level.bulletSize;
        }
        LineWriter writer(*slide, text, *line, resolved.level.textDirection != 0);
        const BCOfficeXTextField* field = paragraph->field.get();
        const BString fieldLang = field != nullptr && field->rPr != nullptr ? field->rPr->lang : BString();
        for (size_t r = 0; r < paragraph->runs.size(); ++r) {
            const auto& run = *paragraph->runs[r];
            if (run.lineBreak != 0) {
                writer.Add(BString(BChar{kLineBreak}), run.rPr.get(), sources, own, fieldLang);
            } else {
                writer.Add(run.text, run.rPr.get(), sources, own, fieldLang);
            }
            if (field != nullptr && static_cast<size_t>(field->position) == r) {
                writer.Add(field->text, field->rPr.get(), sources, own, fieldLang);
            }
        }
        if (!paragraph->runs.empty()) {
            continue;
        }
        if (field == nullptr) {
            writer.Add(BString(BChar{kParagraphEnd}), paragraph->endParaRPr.get(), sources, own, fieldLang);
            continue;
        }
        BString shown = field->text;
        if (field->type == BString("slidenum")) {
            if (slide->kind == QbSlideX::Kind::kSlide) {
                shown = Decimal(slide->slideIndex);
                shape.headerFooterKind = kSlideNumberField;
            } else if (text.onMaster && shape.isPlaceholder == 0) {
                shown = BString("*");
                shape.headerFooterKind = kSlideNumberField;
            }
        }
        writer.Add(shown, field->rPr.get(), sources, own, fieldLang);
    }
}

}  // namespace

void QbShapeX::SetClentTextBox(QbSlideX* slide, BCOfficeXShapeNormal* shape, bool& wordArtPass)
{
    if (slide == nullptr || shape == nullptr) {
        return;
    }
    TextSources text;
    text.onMaster = slide->kind == QbSlideX::Kind::kMaster;
    int type = 0;
    int size = 0;
    int index = 0;
    const bool placeholder = shape->GetPlaceHolderInfo(type, size, index) != 0;
    isPlaceholder = placeholder ? 1 : 0;
    userDrawnTextBox = !placeholder && !text.onMaster ? 1 : 0;
    if (placeholder) {
        placeholderType = static_cast<uint32_t>(type);
        placeholderSize = static_cast<uint32_t>(size);
        placeholderIndex = index;
        text.placeholderType = type;
        PptxSlidePersistEntry* master = slide->MasterEntry();
        if (!text.onMaster) {
            PptxSlidePersistEntry* entry = slide->Entry();
            text.layoutPlaceholder = entry != nullptr ? entry->GetPlaceHolderShape(type, size, index) : nullptr;
        }
        BCOfficeXShape* own = master != nullptr ? master->GetPlaceHolderShape(type, size, index) : nullptr;
        text.masterPlaceholder = own != shape ? own : nullptr;
    }
    text.type = placeholder && IsTitle(type)                        ? kPptxTextTitle
                : placeholder && IsBody(type)                       ? kPptxTextBody
                : !placeholder && shape->GetShapeStyle() != nullptr ? kPptxTextStyled
                                                                    : kPptxTextOther;
    if (const PptxSlidePersistEntry* master = slide->MasterEntry();
        master != nullptr && master->textStyles != nullptr) {
        text.masterStyles =
            PptxMasterTextStyles{master->textStyles->titleStyle.get(), master->textStyles->bodyStyle.get(),
                                 master->textStyles->otherStyle.get()};
    }
    text.themeFonts = PptxPageThemeFonts(*slide);
    text.defaultStyle = slide->manager != nullptr ? slide->manager->defaultTextStyle.get() : nullptr;
    if (BCOfficeXShapeStyleRef* fontRef = PptxStyleReference(shape->GetShapeStyle(), kSpStyleRefFont, false)) {
        text.fontReference = &fontRef->color;
    }
    text.colors = PptxPageColors(*slide);

    BCOfficeXShapeText* body = shape->GetShapeText();
    if (body == nullptr) {
        return;
    }
    // A placeholder that only shows its prompt: no run, an ending run record.
    if (placeholder && !HasRun(*body) && !body->paragraphs.empty() && body->paragraphs.back()->endParaRPr != nullptr) {
        ownText = 0;
    }
    const BCOfficeXTextBodyProp* own = body->bodyPr.get();
    if (own != nullptr && own->prstTxWarp != 0) {
        if (!wordArtPass) {
            shapeType = 1;
            wordArtPass = true;
            return;
        }
        shapeType = static_cast<ShapeType>(own->prstTxWarp);
        wordArtPass = false;
    }
    PptxBodyState state;
    const bool centredTitle = placeholder && type == kPlaceHolderCtrTitle && ownText != 0;
    for (const BCOfficeXTextBodyProp* applied : {BodyOf(text.masterPlaceholder), BodyOf(text.layoutPlaceholder), own}) {
        getTextProperty(applied, state, centredTitle && applied != nullptr);
    }
    if (body->paragraphs.empty()) {
        return;
    }
    OnNewTextBox(1);
    PptxSetTextBoxProperties(*this, state);
    if (isWordArt()) {
        BString joined;
        for (size_t p = 0; p < body->paragraphs.size(); ++p) {
            if (p > 0) {
                joined += BString(BChar{kLineBreak});
            }
            for (const auto& run : body->paragraphs[p]->runs) {
                joined += run->text;
            }
        }
        wordArtText = joined;
        // The look of the WordArt text: the last run with text of the first paragraph.
        const BCOfficeXTextParagraph& first = *body->paragraphs.front();
        const int level = first.pPr != nullptr && first.pPr->lvl > 0 ? first.pPr->lvl : 0;
        PptxParagraphSources sources = ParagraphSources(text, *body, first, level);
        for (const auto& run : first.runs) {
            if (run->lineBreak != 0 || run->text.isEmpty()) {
                continue;
            }
            sources.run = run->rPr.get();
            defaultAtt.bold = getCharBold(text.type, sources) ? 1 : 0;
            defaultAtt.italic = getCharItalic(text.type, sources) ? 1 : 0;
            defaultAtt.underline = getCharUnderline(text.type, sources) ? 1 : 0;
            defaultAtt.styleBit8 = getCharStrike(text.type, sources) ? 1 : 0;
            defaultAtt.size = getCharFontSize(text.type, sources, -1);
            defaultAtt.color = getFontColor(text.type, sources, text.colors);
        }
        wordArtValue = own != nullptr ? own->vert : 0;
        return;
    }
    MakeTextLines(*this, *slide, text, *body, own);
}

void QbShapeX::SetTableCellTextBox(QbSlideX* slide, BCOfficeXTableCell& cell, const BCOfficeXTextStyle* cellStyle,
                                   const BCOfficeXTextStyle* tableStyle, BCOfficeXColor* textColour)
{
    BCOfficeXShapeText* body = cell.textBody.get();
    if (slide == nullptr || body == nullptr || body->paragraphs.empty()) {
        return;
    }
    bool anyRun = false;
    for (const auto& paragraph : body->paragraphs) {
        anyRun = anyRun || !paragraph->runs.empty() || paragraph->field != nullptr;
    }
    if (!anyRun) {
        return;
    }
    TextSources text;
    text.tableCell = true;
    text.type = kPptxTextBody;
    text.cellStyle = cellStyle;
    text.tableStyle = tableStyle;
    text.cellColour = textColour;
    text.colors = PptxPageColors(*slide);
    text.themeFonts = PptxPageThemeFonts(*slide);
    const BCOfficeXTextBodyProp* own = body->bodyPr.get();
    PptxBodyState state;
    if (own != nullptr) {
        state.vertical = own->vert != 0 && own->vert != 3 ? 1 : 0;
        state.wrap = own->wrap;
        state.insets[0] = own->lIns;
        state.insets[1] = own->tIns;
        state.insets[2] = own->rIns;
        state.insets[3] = own->bIns;
    }
    if (const BCOfficeXTableCellProperty* properties = cell.properties.get()) {
        // The cell's margins (0 when not given) before the body's insets.
        const int32_t margins[4] = {properties->marL, properties->marT, properties->marR, properties->marB};
        for (int i = 0; i < 4; ++i) {
            state.insets[i] = margins[i] != 0 ? margins[i] : state.insets[i];
        }
        // The cell's anchor codes: 1 b, 2 ctr, 3 dist, 4 just, 5 t. One not given sets the
        // text at the top, as a cell without properties does; centred with `anchorCtr`.
        const uint8_t code = properties->anchor;
        const uint32_t plain = code == 1 ? 2 : code == 0 || code == 5 ? 0 : 1;
        state.anchor = properties->anchorCtr != 0 ? plain + 3 : plain;
    }
    OnNewTextBox(1);
    PptxSetTextBoxProperties(*this, state);
    MakeTextLines(*this, *slide, text, *body, own);
}
