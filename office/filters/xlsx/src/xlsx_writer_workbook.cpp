// The XLSX writer's workbook-level parts: the workbook with its sheets and names, the theme
// and the styles, each written from the model's tables as they stand, so that cells and runs
// name them by the model's own indexes.
#include <string>

#include "opc/default_theme.h"
#include "opc/xml_writer.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetmodel/xls_value_format.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx_writer_elements.h"

using xlsx_write::Argb;
using xlsx_write::Attribute;
using xlsx_write::Child;
using xlsx_write::kSpreadsheetSpace;

namespace {

// The model's font index the format has no font for (the binary format skips it too).
constexpr int kSkippedFont = 4;
constexpr int kFirstGradient = 62;
constexpr int kLastPattern = 18;

int WrittenFontIndex(int model) { return model > kSkippedFont ? model - 1 : model; }

const char* PatternType(int kind)
{
    static const char* const kNames[] = {"none",           "solid",           "mediumGray",    "darkGray",  "lightGray",
                                         "darkHorizontal", "darkVertical",    "darkDown",      "darkUp",    "darkGrid",
                                         "darkTrellis",    "lightHorizontal", "lightVertical", "lightDown", "lightUp",
                                         "lightGrid",      "lightTrellis",    "gray125",       "gray0625"};
    return kind >= 0 && kind <= kLastPattern ? kNames[kind] : nullptr;
}

}  // namespace

const char* CXlsxWriter::GetBorderStyle(int style)
{
    static const char* const kNames[] = {
        "none", "thin",         "medium",  "dashed",        "dotted",     "thick",           "double",
        "hair", "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot"};
    return style >= 0 && style < static_cast<int>(sizeof(kNames) / sizeof(kNames[0])) ? kNames[style] : "none";
}

const char* CXlsxWriter::createHAlignment(int alignment)
{
    switch (alignment) {
        case 0: return nullptr;
        case 2: return "center";
        case 3: return "right";
        case 4: return "fill";
        case 5: return "justify";
        case 6: return "centerContinuous";
        default: return "left";
    }
}

const char* CXlsxWriter::createVAlignment(int alignment)
{
    switch (alignment) {
        case 0: return "top";
        case 2: return "bottom";
        default: return "center";
    }
}

int CXlsxWriter::createDocPropsWorkbook()
{
    if (openPart("xl/workbook.xml") == 0) {
        return 0;
    }
    CTqXmlElement* root = createRoot("workbook", kSpreadsheetSpace);
    if (root == nullptr || writer->createNameSpaceAttribute(root, "xmlns:r", 0) == nullptr) {
        return 0;
    }
    const xlsBookViewInfo* view = book->getViewInfo();
    Child(*writer, root, "fileVersion",
          {{"appName", "xl"}, {"lastEdited", "4"}, {"lowestEdited", "4"}, {"rupBuild", "4506"}});
    Child(*writer, root, "workbookPr", {{"defaultThemeVersion", "124226"}});
    Child(*writer, Child(*writer, root, "bookViews"), "workbookView",
          {{"xWindow", "360"},
           {"yWindow", "30"},
           {"windowWidth", "25755"},
           {"windowHeight", "11595"},
           {"activeTab", view != nullptr ? view->getCurrentSheet() : 0}});
    CTqXmlElement* sheets = Child(*writer, root, "sheets");
    for (int i = 0; i < book->getSheetCount(); ++i) {
        const xlsSheet* sheet = book->getSheet(i);
        CTqXmlElement* entry = Child(*writer, sheets, "sheet", {{"name", sheet->getName()}});
        const int visibility = sheet->getVisibility();
        if ((visibility == 1 || visibility == 2) &&
            !Attribute(entry, "state", visibility == 1 ? "hidden" : "veryHidden")) {
            return 0;
        }
        if (!Attribute(entry, "sheetId", i + 1) || !Attribute(entry, "r:id", "rId" + std::to_string(i + 1))) {
            return 0;
        }
    }
    // The links come before the names, where the format's order has them.
    if (createExternalReferences(root) == 0 || createDefinedName(root) == 0 ||
        Child(*writer, root, "calcPr", {{"calcId", "125725"}}) == nullptr) {
        return 0;
    }
    return closePart();
}

int CXlsxWriter::createDefinedName(CTqXmlElement* workbook)
{
    CTqXmlElement* names = Child(*writer, workbook, "definedNames");
    if (names == nullptr) {
        return 0;
    }
    for (int i = 0; i < book->getDefinedNameCount(); ++i) {
        const xlsDefinedName* name = book->getDefinedName(i);
        if (name == nullptr) {
            continue;
        }
        BString formula = name->getFormula(book, 0, 0, 256);
        if (!formula.isEmpty() && formula[0] == BChar('=')) {
            formula = formula.mid(1);
        }
        if (formula.isEmpty()) {
            continue;
        }
        BString text = name->isBuiltin() ? BString("_xlnm.") : BString();
        text += name->getName();
        CTqXmlElement* entry = Child(*writer, names, "definedName", {{"name", text}});
        if (entry == nullptr ||
            (name->getSheetNumber() > 0 && !Attribute(entry, "localSheetId", name->getSheetNumber() - 1))) {
            return 0;
        }
        entry->setContent(formula);
    }
    return 1;
}

int CXlsxWriter::createTheme()
{
    if (openPart("xl/theme/theme1.xml") == 0) {
        return 0;
    }
    CTqTheme theme;
    return theme.createTheme(writer.get()) != 0 ? closePart() : 0;
}

bool CXlsxWriter::colourChild(CTqXmlElement* parent, const char* name, int paletteIndex, bool blackToo)
{
    xlsPalette* palette = book->getPalette();
    const int32_t rgb = palette != nullptr ? palette->getRGB(paletteIndex) & 0xFFFFFF : 0;
    if (rgb == 0 && !blackToo) {
        return parent != nullptr;
    }
    return Child(*writer, parent, name, {{"rgb", Argb(rgb)}}) != nullptr;
}

int CXlsxWriter::createStyles()
{
    if (openPart("xl/styles.xml") == 0) {
        return 0;
    }
    CTqXmlElement* root = createRoot("styleSheet", kSpreadsheetSpace);
    if (root == nullptr || createNumberFormats(root) == 0 || createFonts(root) == 0 || createFills(root) == 0 ||
        createBorders(root) == 0) {
        return 0;
    }
    CTqXmlElement* styleXf = Child(*writer, Child(*writer, root, "cellStyleXfs", {{"count", "1"}}), "xf",
                                   {{"numFmtId", "0"}, {"fontId", "0"}, {"fillId", "0"}, {"borderId", "0"}});
    if (Child(*writer, styleXf, "alignment", {{"vertical", "center"}}) == nullptr || createCellXfs(root) == 0) {
        return 0;
    }
    return closePart();
}

int CXlsxWriter::createNumberFormats(CTqXmlElement* styles)
{
    const int count = book->getValueFormatCount();
    if (count == 0) {
        return 1;
    }
    CTqXmlElement* formats = Child(*writer, styles, "numFmts", {{"count", count}});
    for (int i = 0; i < count; ++i) {
        const xlsValueFormat* format = book->getValueFormat(i);
        if (format == nullptr) {
            continue;
        }
        xlsCharBuffer code;
        format->unparse(nullptr, 768, &code);
        const BString text = code.toString();
        if (text.find("Hide") == 0 ||
            Child(*writer, formats, "numFmt", {{"numFmtId", i}, {"formatCode", text}}) == nullptr) {
            if (formats == nullptr) {
                return 0;
            }
        }
    }
    return formats != nullptr ? 1 : 0;
}

int CXlsxWriter::createFonts(CTqXmlElement* styles)
{
    const int count = book->getFontCount();
    if (count == 0) {
        return 1;
    }
    // A font without a face takes the first face the table names.
    BString firstFace;
    for (int i = 0; i < count && firstFace.isEmpty(); ++i) {
        const xlsFont* font = i != kSkippedFont ? book->getFont(i) : nullptr;
        firstFace = font != nullptr ? font->getName() : BString();
    }
    CTqXmlElement* fonts = Child(*writer, styles, "fonts", {{"count", count > kSkippedFont ? count - 1 : count}});
    for (int i = 0; i < count; ++i) {
        const xlsFont* font = i != kSkippedFont ? book->getFont(i) : nullptr;
        if (i == kSkippedFont) {
            continue;
        }
        CTqXmlElement* entry = Child(*writer, fonts, "font");
        if (entry == nullptr || font == nullptr) {
            if (entry == nullptr) {
                return 0;
            }
            continue;
        }
        if ((font->m_bold && Child(*writer, entry, "b") == nullptr) ||
            (font->m_italic && Child(*writer, entry, "i") == nullptr) ||
            (font->m_underline && Child(*writer, entry, "u") == nullptr) ||
            (font->m_strikeout && Child(*writer, entry, "strike") == nullptr) ||
            (font->m_script != 0 && Child(*writer, entry, "vertAlign",
                                          {{"val", font->m_script == 1 ? "superscript" : "subscript"}}) == nullptr)) {
            return 0;
        }
        // Points as the twips hold them: a 10.8-point font stays 10.8 (a super- or subscript's
        // height is half its text's).
        const double points = font->m_height / (font->m_script != 0 ? 10.0 : 20.0);
        const BString face = font->getName().isEmpty() ? firstFace : font->getName();
        if (Child(*writer, entry, "sz", {{"val", PlainNumber(points)}}) == nullptr ||
            Child(*writer, entry, "name", {{"val", face}}) == nullptr ||
            !colourChild(entry, "color", font->m_colour, true)) {
            return 0;
        }
    }
    return 1;
}

int CXlsxWriter::createFills(CTqXmlElement* styles)
{
    const int count = book->getFillCount();
    if (count == 0) {
        return 1;
    }
    CTqXmlElement* fills = Child(*writer, styles, "fills", {{"count", count}});
    for (int i = 0; i < count; ++i) {
        const xlsFill* fill = book->getFill(i);
        CTqXmlElement* entry = Child(*writer, fills, "fill");
        if (entry == nullptr) {
            return 0;
        }
        const int kind = fill != nullptr ? fill->getPattern() : 0;
        // The model's foreground is the colour a solid fill paints, its background the
        // pattern's lines (the sheet painter draws them so).
        const int colour = fill != nullptr ? fill->getForeground() : 0;
        const int pattern = fill != nullptr ? fill->getBackground() : 0;
        if (kind >= kFirstGradient) {
            CTqXmlElement* gradient = Child(*writer, entry, "gradientFill");
            if ((kind == 63 && !Attribute(gradient, "degree", "180")) ||
                (kind == 64 && !Attribute(gradient, "degree", "135"))) {
                return 0;
            }
            if (kind == 74) {
                for (const char* side : {"type", "left", "right", "top", "bottom"}) {
                    if (!Attribute(gradient, side, side[0] == 't' && side[1] == 'y' ? "path" : "0.5")) {
                        return 0;
                    }
                }
            }
            if (!colourChild(Child(*writer, gradient, "stop", {{"position", "0"}}), "color", colour, true) ||
                !colourChild(Child(*writer, gradient, "stop", {{"position", "1"}}), "color", pattern, true)) {
                return 0;
            }
            continue;
        }
        CTqXmlElement* patternFill = Child(*writer, entry, "patternFill");
        const char* type = PatternType(kind);
        if (patternFill == nullptr || (type != nullptr && !Attribute(patternFill, "patternType", type))) {
            return 0;
        }
        if (kind == 1 && !colourChild(patternFill, "fgColor", colour, false)) {
            return 0;
        }
        if (kind > 1 && (!colourChild(patternFill, "fgColor", pattern, false) ||
                         !colourChild(patternFill, "bgColor", colour, false))) {
            return 0;
        }
    }
    return 1;
}

int CXlsxWriter::createBorders(CTqXmlElement* styles)
{
    const int count = book->getBorderCount();
    if (count == 0) {
        return 1;
    }
    CTqXmlElement* borders = Child(*writer, styles, "borders", {{"count", count}});
    for (int i = 0; i < count; ++i) {
        const xlsBorder* border = book->getBorder(i);
        CTqXmlElement* entry = Child(*writer, borders, "border");
        if (entry == nullptr) {
            return 0;
        }
        if (border == nullptr) {
            continue;
        }
        if (border->getDiagonalStyle() != 0 &&
            (((border->getDiagonalFlags() & xlsBorder::kUp) != 0 && !Attribute(entry, "diagonalUp", "1")) ||
             ((border->getDiagonalFlags() & xlsBorder::kDown) != 0 && !Attribute(entry, "diagonalDown", "1")))) {
            return 0;
        }
        const struct {
            const char* name;
            int style;
            int colour;
        } sides[] = {{"left", border->getLeftStyle(), border->getLeftColor()},
                     {"right", border->getRightStyle(), border->getRightColor()},
                     {"top", border->getTopStyle(), border->getTopColor()},
                     {"bottom", border->getBottomStyle(), border->getBottomColor()},
                     {"diagonal", border->getDiagonalStyle(), border->getDiagonalColor()}};
        for (const auto& side : sides) {
            CTqXmlElement* line = Child(*writer, entry, side.name);
            if (line == nullptr) {
                return 0;
            }
            if (side.style != 0 && (!Attribute(line, "style", GetBorderStyle(side.style)) ||
                                    !colourChild(line, "color", side.colour, true))) {
                return 0;
            }
        }
    }
    return 1;
}

int CXlsxWriter::createCellXfs(CTqXmlElement* styles)
{
    const int count = book->getFormatCount();
    if (count == 0) {
        return 1;
    }
    CTqXmlElement* formats = Child(*writer, styles, "cellXfs", {{"count", count}});
    for (int i = 0; i < count; ++i) {
        const xlsSSFormat* format = book->getFormat(i);
        if (format == nullptr) {
            if (Child(*writer, formats, "xf") == nullptr) {
                return 0;
            }
            continue;
        }
        CTqXmlElement* entry = Child(*writer, formats, "xf",
                                     {{"numFmtId", format->getValueFormatIndex()},
                                      {"fontId", WrittenFontIndex(format->getFontIndex())},
                                      {"fillId", format->getFillIndex()},
                                      {"borderId", format->getBorderIndex()},
                                      {"xfId", "0"}});
        if (entry == nullptr || (format->isNumberUsed() && !Attribute(entry, "applyNumberFormat", "1")) ||
            (format->isPatternUsed() && !Attribute(entry, "applyFill", "1")) ||
            (format->isBorderUsed() && !Attribute(entry, "applyBorder", "1")) ||
            (format->isAlignmentUsed() && !Attribute(entry, "applyAlignment", "1"))) {
            return 0;
        }
        CTqXmlElement* alignment = Child(*writer, entry, "alignment");
        const char* horizontal = createHAlignment(format->getHorizontalAlignment());
        if (alignment == nullptr || (horizontal != nullptr && !Attribute(alignment, "horizontal", horizontal)) ||
            !Attribute(alignment, "vertical", createVAlignment(format->getVerticalAlignment())) ||
            (format->getRotation() != 0 && !Attribute(alignment, "textRotation", format->getRotation())) ||
            (format->getReadingOrder() != 0 && !Attribute(alignment, "readingOrder", format->getReadingOrder())) ||
            (format->isWrap() && !Attribute(alignment, "wrapText", "1"))) {
            return 0;
        }
    }
    return 1;
}
