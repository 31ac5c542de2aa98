// The styles part: each collection's objects are appended behind the book's defaults (the
// file's index i at base + i), their child elements read into them, and the XFs mapped
// through the remap tables of the fonts, fills and borders once the first XF comes.
#include <cmath>
#include <cstring>
#include <memory>

#include "ebase/tq_numtext.h"
#include "opc/utf8_text.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_value_format.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_palette.h"
#include "xlsx/xlsx_styles.h"
#include "xlsx/xlsx_text.h"

namespace {

constexpr int kNumberFormatParseOptions = 768;
// A number format's id grows the table to it: past the first custom ids an id more than
// twice the formats read so far is not kept (its XFs show General), as in binary books.
constexpr int kFirstCustomFormat = 164;
constexpr int kFormatSlack = 256;

struct NamedCode {
    const char* name;
    int code;
};

template <size_t N>
int CodeOf(const NamedCode (&table)[N], const char* name, int fallback)
{
    for (const NamedCode& row : table) {
        if (name != nullptr && std::strcmp(row.name, name) == 0) {
            return row.code;
        }
    }
    return fallback;
}

constexpr NamedCode kPatterns[] = {
    {"none", 0},      {"solid", 1},          {"gray125", 17},         {"mediumGray", 2},     {"darkGray", 3},
    {"lightGray", 4}, {"darkHorizontal", 5}, {"darkVertical", 6},     {"darkDown", 7},       {"darkUp", 8},
    {"darkGrid", 9},  {"darkTrellis", 10},   {"lightHorizontal", 11}, {"lightVertical", 12}, {"lightDown", 13},
    {"lightUp", 14},  {"lightGrid", 15},     {"lightTrellis", 16},    {"gray0625", 18},
};

constexpr NamedCode kLineStyles[] = {
    {"none", 0},
    {"thin", 1},
    {"medium", 2},
    {"dashed", 3},
    {"dotted", 4},
    {"thick", 5},
    {"double", 6},
    {"hair", 7},
    {"mediumDashed", 8},
    {"dashDot", 9},
    {"mediumDashDot", 10},
    {"dashDotDot", 11},
    {"mediumDashDotDot", 12},
    {"slantDashDot", 10},
};

constexpr NamedCode kGradients[] = {
    {"0", 62}, {"180", 62}, {"90", 63}, {"270", 63}, {"45", 64}, {"135", 64}, {"225", 64}, {"315", 64}, {"path", 74},
};

constexpr NamedCode kHorizontal[] = {
    {"center", 2}, {"left", 1}, {"justify", 5}, {"right", 3}, {"centerContinuous", 6}, {"fill", 4},
};

constexpr NamedCode kSides[] = {{"left", 0}, {"top", 1}, {"right", 2}, {"bottom", 3}, {"diagonal", 4}};

// `b`, `i`, `u` and `strike`: on without attributes or with `val` true ("1", or "true" as
// LibreOffice writes it).
bool FlagOn(const TQ_XML_Parser_Callback_Info* info)
{
    const char* value = xlsx::AttributeOrAt(info, "val", 0);
    return value == nullptr || xlsx::IsTrue(value);
}

// A gradient's pattern: a path, or its linear angle (a linear one names both in either order).
const char* GradientKind(const TQ_XML_Parser_Callback_Info* info)
{
    const char* type = xlsx::Attribute(info, "type");
    return type != nullptr && std::strcmp(type, "path") == 0 ? type : xlsx::AttributeOrAt(info, "degree", 0);
}

}  // namespace

bool ReadXlsxFontChild(xlsxBook* book, const TQ_XML_Parser_Callback_Info* info, xlsxFontFields& font, bool readName)
{
    if (xlsx::Named(info, "sz")) {
        // Points are a real number: 10.8 points is 216 twips, not 10 points.
        const double points = std::fmin(std::fmax(xlsx::ParseDouble(xlsx::Attribute(info, "val")), 0.0), 409.0);
        font.height = static_cast<int32_t>(std::lround(points * (font.script != 0 ? 10 : 20)));
    } else if (xlsx::Named(info, "name")) {
        if (readName) {
            font.name = xlsx::Utf8Text(xlsx::Attribute(info, "val"));
            font.named = true;
        }
    } else if (xlsx::Named(info, "color")) {
        font.colour = book->palette()->GetColor(info);
    } else if (xlsx::Named(info, "b")) {
        font.bold = FlagOn(info);
    } else if (xlsx::Named(info, "i")) {
        font.italic = FlagOn(info);
    } else if (xlsx::Named(info, "u")) {
        font.underline = FlagOn(info);
    } else if (xlsx::Named(info, "strike")) {
        font.strike = FlagOn(info);
    } else if (xlsx::Named(info, "vertAlign")) {
        const char* value = xlsx::Attribute(info, "val");
        const int script = value == nullptr                         ? 0
                           : std::strcmp(value, "superscript") == 0 ? 1
                           : std::strcmp(value, "subscript") == 0   ? 2
                                                                    : 0;
        if (script != 0 && font.script == 0 && font.height != 0) {
            font.height /= 2;
        }
        font.script = script != 0 ? script : font.script;
    } else {
        return false;
    }
    return true;
}

void ApplyXlsxFont(const xlsxFontFields& fields, xlsFont* font)
{
    font->m_colour = fields.colour;
    font->m_bold = fields.bold;
    font->m_italic = fields.italic;
    font->m_strikeout = fields.strike;
    font->m_underline = fields.underline;
    if (fields.named) {
        font->m_name = fields.name;
    }
    if (fields.height != 0) {
        font->m_height = fields.height;
    }
    font->m_script = fields.script;
}

int xlsxStyleImporter::NextSlot(xlsIndexArray* list, int base)
{
    const int64_t slot = int64_t{base} + m_counter;
    if (slot > INT32_MAX - 1) {
        return -1;
    }
    if (list->getSize() <= slot) {
        list->growSize(static_cast<int>(slot) + 1);
        if (list->getSize() <= slot) {
            return -1;
        }
    }
    ++m_counter;
    return static_cast<int>(slot);
}

int xlsxStyleImporter::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (info->word1) {
        case kTop: StartCollection(info); break;
        case kFonts: ReadXlsxFont(info); break;
        case kFills: ReadXlsxFill(info); break;
        case kBorders: ReadXlsxBorder(info); break;
        case kNumberFormats:
            ReadNumberFormat(info);
            info->flags |= kTqXmlSkip;
            break;
        case kColours:
            if (xlsx::Named(info, "rgbColor")) {
                m_book->palette()->SetColor(m_counter++, xlsx::Attribute(info, "rgb"));
            }
            info->flags |= kTqXmlSkip;
            break;
        case kCellXfs: ReadXlsxSSFormat(info); break;
        case kFont:
            ReadXlsxFontChild(m_book, info, m_font, true);
            info->flags |= kTqXmlSkip;
            break;
        case kFill:
        case kGradient: ReadFillChild(info); break;
        case kBorder: ReadBorderChild(info); break;
        case kBorderSide:
            if (xlsx::Named(info, "color") && m_border.pending >= 0) {
                m_border.colours[m_border.pending] = m_book->palette()->GetColor(info);
                m_border.pending = -1;
            }
            info->flags |= kTqXmlSkip;
            break;
        case kCellXf:
            if (xlsx::Named(info, "alignment")) {
                ReadAlignment(info);
            }
            info->flags |= kTqXmlSkip;
            break;
        default: info->flags |= kTqXmlSkip; break;
    }
    return 1;
}

void xlsxStyleImporter::StartCollection(TQ_XML_Parser_Callback_Info* info)
{
    m_counter = 0;
    if (xlsx::Named(info, "fonts")) {
        info->word1 = kFonts;
    } else if (xlsx::Named(info, "borders")) {
        info->word1 = kBorders;
    } else if (xlsx::Named(info, "fills")) {
        info->word1 = kFills;
    } else if (xlsx::Named(info, "numFmts")) {
        info->word1 = kNumberFormats;
    } else if (xlsx::Named(info, "colors")) {
        info->word1 = kColours;
    } else if (xlsx::Named(info, "cellXfs")) {
        info->word1 = kCellXfs;
    } else {
        info->flags |= kTqXmlSkip;  // cell style XFs, named styles, differential formats ...
    }
}

void xlsxStyleImporter::ReadXlsxFont(TQ_XML_Parser_Callback_Info* info)
{
    if (!xlsx::Named(info, "font")) {
        info->flags |= kTqXmlSkip;
        return;
    }
    m_slot = NextSlot(m_book->getFonts(), m_book->m_fontBase);
    m_font = xlsxFontFields();
    info->flags |= kTqXmlWantEnd;
    info->word1 = kFont;
}

void xlsxStyleImporter::EndFont()
{
    if (m_slot < 0) {
        return;
    }
    auto font = std::make_unique<xlsFont>(*m_book->getDefaultFont());
    ApplyXlsxFont(m_font, font.get());
    xlsIndexArray* fonts = m_book->getFonts();
    delete fonts->getMember(m_slot);
    fonts->setObject(m_slot, font.release());
}

void xlsxStyleImporter::ReadXlsxFill(TQ_XML_Parser_Callback_Info* info)
{
    if (!xlsx::Named(info, "fill")) {
        info->flags |= kTqXmlSkip;
        return;
    }
    m_slot = NextSlot(m_book->getFills(), m_book->m_fillBase);
    m_fill = {};
    info->flags |= kTqXmlWantEnd;
    info->word1 = kFill;
}

void xlsxStyleImporter::ReadFillChild(const TQ_XML_Parser_Callback_Info* info)
{
    auto* info_ = const_cast<TQ_XML_Parser_Callback_Info*>(info);
    if (xlsx::Named(info, "patternFill")) {
        m_fill.pattern = CodeOf(kPatterns, xlsx::AttributeOrAt(info, "patternType", 0), 0);
        if (m_fill.pattern == 1) {
            m_fill.back = 0;
            m_fill.fore = 1;
        }
        return;  // its colours follow
    }
    if (xlsx::Named(info, "gradientFill")) {
        m_fill.pattern = CodeOf(kGradients, GradientKind(info), 62);
        info_->word1 = kGradient;
        return;
    }
    if (info->word1 == kGradient && xlsx::Named(info, "stop")) {
        return;
    }
    if (info->word1 == kGradient && xlsx::Named(info, "color")) {
        (m_fill.stops++ == 0 ? m_fill.back : m_fill.fore) = m_book->palette()->GetColor(info);
    } else if (xlsx::Named(info, "fgColor")) {
        (m_fill.pattern == 1 ? m_fill.back : m_fill.fore) = m_book->palette()->GetColor(info);
    } else if (xlsx::Named(info, "bgColor")) {
        (m_fill.pattern == 1 ? m_fill.fore : m_fill.back) = m_book->palette()->GetColor(info);
    }
    info_->flags |= kTqXmlSkip;
}

void xlsxStyleImporter::EndFill()
{
    if (m_slot < 0) {
        return;
    }
    xlsIndexArray* fills = m_book->getFills();
    delete fills->getMember(m_slot);
    fills->setObject(m_slot, new xlsFill(m_fill.pattern, m_fill.back, m_fill.fore));
}

void xlsxStyleImporter::ReadXlsxBorder(TQ_XML_Parser_Callback_Info* info)
{
    if (!xlsx::Named(info, "border")) {
        info->flags |= kTqXmlSkip;
        return;
    }
    m_slot = NextSlot(m_book->getBorders(), m_book->m_borderBase);
    m_border = {};
    auto on = [&](const char* name) {
        const char* value = xlsx::Attribute(info, name);
        return value != nullptr && (*value == 0 || xlsx::IsTrue(value));
    };
    m_border.flags = (on("diagonalDown") ? 1 : 0) | (on("diagonalUp") ? 2 : 0);
    info->flags |= kTqXmlWantEnd;
    info->word1 = kBorder;
}

void xlsxStyleImporter::ReadBorderChild(const TQ_XML_Parser_Callback_Info* info)
{
    auto* info_ = const_cast<TQ_XML_Parser_Callback_Info*>(info);
    const int side = CodeOf(kSides, trimNamespace(info->element->name), -1);
    if (side < 0) {
        info_->flags |= kTqXmlSkip;
        return;
    }
    if (const char* style = xlsx::AttributeOrAt(info, "style", 0)) {
        m_border.styles[side] = CodeOf(kLineStyles, style, 1);
    }
    m_border.pending = side;
    info_->word1 = kBorderSide;
}

void xlsxStyleImporter::EndBorder()
{
    if (m_slot < 0) {
        return;
    }
    auto border = std::make_unique<xlsBorder>();
    const int* s = m_border.styles;
    const int* c = m_border.colours;
    border->set(s[0], s[1], s[2], s[3], s[4], c[0], c[1], c[2], c[3], c[4], m_border.flags);
    xlsIndexArray* borders = m_book->getBorders();
    delete borders->getMember(m_slot);
    borders->setObject(m_slot, border.release());
}

void xlsxStyleImporter::ReadNumberFormat(const TQ_XML_Parser_Callback_Info* info)
{
    const char** attributes = info->element->attributes;
    if (attributes == nullptr || attributes[0] == nullptr || attributes[2] == nullptr) {
        return;
    }
    const char* idText = xlsx::AttributeOrAt(info, "numFmtId", 0);
    const char* codeText = xlsx::AttributeOrAt(info, "formatCode", 1);
    const int32_t id = xlsx::SaturatedInt(idText);
    ++m_numberFormats;
    if (id < 0 || id >= kFirstCustomFormat + kFormatSlack + 2 * m_numberFormats) {
        return;
    }
    auto format = std::make_unique<xlsValueFormat>(id, false);
    format->setFromFile(true);
    xlsCharBuffer code(xlsx::Utf8Text(codeText));
    if (!format->parse(nullptr, &code, nullptr, kNumberFormatParseOptions)) {
        format->setInvalidText(&code);
    }
    // A file's format at a built-in currency id stays a currency for the locale's lists.
    format->setSpecialKind(xlsLocalInfo::getLocalInfo()->isBuiltInCurrencyFormat(id));
    xlsIndexArray* formats = m_book->getValueFormats();
    if (formats->getSize() <= id) {
        m_book->GrowSizeValFormat(id + 1);
    }
    if (formats->getSize() > id) {
        delete formats->getMember(id);
        formats->setObject(id, format.release());
    }
}

void xlsxStyleImporter::ReadXlsxSSFormat(TQ_XML_Parser_Callback_Info* info)
{
    if (!xlsx::Named(info, "xf")) {
        info->flags |= kTqXmlSkip;
        return;
    }
    if (!m_formatsChecked) {
        // The fonts, fills and borders are complete: their duplicates go before XFs map them.
        m_book->CheckDuplicatedFont();
        m_book->CheckDuplicatedFill();
        m_book->CheckDuplicatedBorder();
        m_formatsChecked = true;
    }
    m_slot = NextSlot(m_book->getFormats(), m_book->m_formatBase);
    m_xf = {};
    auto mapped = [&](const char* name, int base, int (xlsxBook::*map)(int) const) {
        return (m_book->*map)(xlsxBook::ModelIndex(base, xlsx::IntAttribute(info, name, 0)));
    };
    m_xf.numberFormat = xlsx::IntAttribute(info, "numFmtId", 0);
    m_xf.font = mapped("fontId", m_book->m_fontBase, &xlsxBook::GetNewFontIndex);
    m_xf.fill = mapped("fillId", m_book->m_fillBase, &xlsxBook::GetNewFillIndex);
    m_xf.border = mapped("borderId", m_book->m_borderBase, &xlsxBook::GetNewBorderIndex);
    m_xf.prefix = xlsx::BoolAttribute(info, "quotePrefix", false);
    m_xf.number = xlsx::BoolAttribute(info, "applyNumberFormat", false);
    m_xf.borderUsed = xlsx::BoolAttribute(info, "applyBorder", false);
    m_xf.fillUsed = xlsx::BoolAttribute(info, "applyFill", false);
    m_xf.alignment = xlsx::BoolAttribute(info, "applyAlignment", false);
    info->flags |= kTqXmlWantEnd;
    info->word1 = kCellXf;
    if (m_counter % 100 == 0) {
        FennikThreadYield(Tqcontext);
    }
}

void xlsxStyleImporter::ReadAlignment(const TQ_XML_Parser_Callback_Info* info)
{
    if (const char* horizontal = xlsx::Attribute(info, "horizontal")) {
        m_xf.horizontal = CodeOf(kHorizontal, horizontal, m_xf.horizontal);
    }
    if (const char* vertical = xlsx::Attribute(info, "vertical")) {
        m_xf.vertical = std::strcmp(vertical, "bottom") == 0 ? 2 : std::strcmp(vertical, "top") == 0 ? 0 : 1;
    }
    m_xf.wrap = xlsx::Attribute(info, "wrapText") != nullptr;
    m_xf.rotation = xlsx::IntAttribute(info, "textRotation", 0);
    const int32_t order = xlsx::IntAttribute(info, "readingOrder", 0);
    m_xf.readingOrder = order == 1 || order == 2 ? order : 0;
}

void xlsxStyleImporter::EndFormat()
{
    if (m_slot < 0) {
        return;
    }
    // Indexes the model keeps in 16 bits: one past them names the first.
    auto sixteen = [](int index) { return index >= 0 && index <= 0xFFFF ? index : 0; };
    auto format = std::make_unique<xlsSSFormat>();
    format->set(sixteen(m_xf.font), sixteen(m_xf.numberFormat), true, false, false, m_xf.prefix, xlsSSFormat::kNoParent,
                m_xf.horizontal, m_xf.wrap, m_xf.vertical, 0, m_xf.readingOrder, m_xf.number, true, m_xf.alignment,
                m_xf.borderUsed, m_xf.fillUsed, false, m_xf.rotation, false);
    format->setFillIndex(m_xf.fill);
    format->setBorderIndex(m_xf.border);
    xlsFormats* formats = m_book->getFormats();
    delete formats->getMember(m_slot);
    formats->setObject(m_slot, format.release());
}

int xlsxStyleImporter::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (info->word1) {
        case kFont: EndFont(); break;
        case kFill:
        case kGradient:
            if (xlsx::Named(info, "fill")) {
                EndFill();
            }
            break;
        case kBorder:
        case kBorderSide:
            if (xlsx::Named(info, "border")) {
                EndBorder();
            }
            break;
        case kCellXf: EndFormat(); break;
        default: break;
    }
    return 1;
}
