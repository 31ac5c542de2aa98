// The writer's globals substream, the sheet substreams in their order and the records the
// two share: defined names, page breaks and hyperlinks.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "rt/engine_context.h"
#include "sheetbiff/xls_bif_writer.h"
#include "sheetbiff/xls_ole_stg.h"
#include "sheetbiff/xls_postfix_ptr.h"
#include "sheetformula/xls_formula.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value_format.h"

namespace {

constexpr int kGlobals = 0x0005;
constexpr int kWorksheet = 0x0010;
constexpr int kWriteAccess = 0x005C;
constexpr int kWindowProtect = 0x0019;
constexpr int kStyle = 0x0293;
constexpr int kWriteAccessLength = 112;
constexpr int kAutomaticFontColour = 0x7FFF;
// The hyperlink class ids: the link itself, a file moniker, a URL moniker.
constexpr uint8_t kLinkClass[16] = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                    0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr uint8_t kFileMoniker[16] = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr uint8_t kUrlMoniker[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                     0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};

BString WithTerminator(const BString& text)
{
    BString out = text;
    if (out.length() == 0 || out.at(out.length() - 1).unicode != 0) {
        out += BChar(static_cast<uint16_t>(0));
    }
    return out;
}

bool HasTextMark(const xlsHyperLink& link) { return link.getKind() == 32 || link.getTextMark().length() > 0; }

// The bytes of a link's HLINK record after its header, as writeHyperLink lays them out.
int64_t HyperLinkSize(const xlsHyperLink& link)
{
    const int kind = link.getKind();
    const int64_t target = WithTerminator(link.getTarget()).length();
    int64_t size = 8 + 16 + 4 + 4;  // the cells, the class, its version, the options
    if (kind == 7) {
        size += 4 + 2 * target;
    } else if (kind == 1) {
        size += 16 + 2 + 4 + target + 24 + 4;
    } else if (kind == 3 || kind == 15) {
        size += 16 + 4 + 2 * target;
    }
    if (HasTextMark(link)) {
        size += 4 + 2 * static_cast<int64_t>(WithTerminator(link.getTextMark()).length());
    }
    return size;
}

}  // namespace

int xlsBifWriter::fixedColour(int colour) const
{
    return colour > 63 && m_book->getPalette() != nullptr ? m_book->getPalette()->getFixedPaletteIndex(colour) : colour;
}

void xlsBifWriter::writePrivateVersion()
{
    // The lowest version each variant reads as: 0700 the large grid, 0600 Excel 97, 0500
    // Excel 5.
    start(kPrivateVersion);
    write(int32_t{isKrellix7() ? 0x0700 : m_biff8 ? 0x0600 : 0x0500});
    write();
}

int xlsBifWriter::writeExcel(int type)
{
    m_fileType = type;
    if (!m_biff8) {
        m_longestText = kLongestOldText;
    }
    m_book->compact();
    xlsYieldSchedule yields(50);
    writeBof(kGlobals);
    if (isKrellix()) {
        writePrivateVersion();
    }
    start(kWriteAccess);
    if (m_biff8) {
        write(int16_t{0}), write(uint8_t{0});
    } else {
        write(uint8_t{0});
    }
    while (m_fill - 4 < kWriteAccessLength) {
        write(uint8_t{' '});
    }
    write();
    writeSimple(kCodePage, m_biff8 ? 1200 : 1252);
    if (!m_biff8) {
        writeExternSheets(nullptr);
        writeDefinedNames();
    }
    writeSimple(kWindowProtect, 0);
    writeWindow1();
    // The serial numbers go as they are: their date system with them.
    writeSimple(kDateMode, m_book->is1904() ? 1 : 0);
    writeSimple(kPrecision, m_book->isPrecisionAsDisplayed() ? 0 : 1);
    yields.step();
    writeFonts();
    writeFormats();
    writeXFs();
    writeStyles();
    writePalette();
    if (!saving()) {
        return g_FennikThreadAtom.saveResult;
    }
    std::vector<long> boundSheets;
    writeBoundSheets(&boundSheets);
    if (m_biff8) {
        start(kCountry);
        write(int16_t{1}), write(int16_t{1});
        write();
        writeExternSheets(nullptr);
        writeDefinedNames();
    }
    if (m_biff8) {
        writeDrawingGroup();
    }
    start(kEof);
    write();
    std::vector<long> positions;
    for (int i = 0; i < m_book->getSheetCount() && saving(); ++i, yields.step()) {
        xlsSheet* sheet = m_book->getSheet(i);
        positions.push_back(getPosition());
        writeBof(kWorksheet);
        if (sheet != nullptr) {
            writeSheet(sheet);
        }
        start(kEof);
        write();
    }
    long end = m_out->getPosition();
    for (size_t i = 0; i < positions.size() && saving(); ++i) {
        uint8_t bytes[4];
        xlsOLEStg::putInt(bytes, static_cast<uint32_t>(positions[i]));
        if (!m_out->seek(boundSheets[i]) || !m_out->write(reinterpret_cast<const char*>(bytes), 4)) {
            g_FennikThreadAtom.saveResult = -18;
        }
    }
    if (saving() && !m_out->seek(end)) {
        g_FennikThreadAtom.saveResult = -18;
    }
    return g_FennikThreadAtom.saveResult;
}

void xlsBifWriter::writeWindow1()
{
    const xlsBookViewInfo* view = m_book->getViewInfo();
    start(kWindow1);
    write(static_cast<int16_t>(view->left)), write(static_cast<int16_t>(view->top));
    write(static_cast<int16_t>(view->right - view->left)), write(static_cast<int16_t>(view->bottom - view->top));
    write(static_cast<int16_t>((view->isHidden() ? 1 : 0) | 0x08 | 0x10 | (view->getShowTabs() != 0 ? 0x20 : 0)));
    write(static_cast<int16_t>(view->getCurrentSheet())), write(static_cast<int16_t>(view->getFirstVisibleTab()));
    write(static_cast<int16_t>(view->getSelectedTabCount())), write(static_cast<int16_t>(view->getTabRatio()));
    write();
}

// ---- fonts, formats, XFs, styles, palette ----

void xlsBifWriter::writeFont(const xlsFont* font, bool plain, const xlsFont* face)
{
    start(kFont);
    // The reader keeps half the stored height of a raised or lowered font.
    int script = plain ? 0 : font->m_script;
    write(static_cast<int16_t>(script != 0 ? face->m_height * 2 : face->m_height));
    int options = 0;
    if (!plain) {
        options = (font->m_italic ? 2 : 0) | (font->m_strikeout ? 8 : 0) | (font->m_outline ? 16 : 0) |
                  (font->m_shadow != -1 ? 32 : 0);
    }
    write(static_cast<int16_t>(options));
    int colour = fixedColour(font->m_colour);
    write(static_cast<int16_t>(colour < 8 ? kAutomaticFontColour : colour));
    write(static_cast<int16_t>(!plain && font->m_bold ? 700 : 400));
    write(static_cast<int16_t>(script));
    write(static_cast<uint8_t>(!plain && font->m_underline ? 1 : 0));
    // Character set 0: the 8-bit texts are Latin-1 (Excel 97) or code page 1252 (Excel 5), and
    // readers decode them by their font's set.
    write(uint8_t{0}), write(uint8_t{0}), write(uint8_t{0});
    writeStringAndByte(face->getName());
    write();
}

void xlsBifWriter::writeFonts()
{
    const xlsFont* wide = m_largeGrid ? m_book->getFont(5) : nullptr;
    for (int i = 0; i < m_book->getFontCount() && saving(); ++i) {
        const xlsFont* font = m_book->getFont(i);
        if (i == xlsBook::kMissingFont || font == nullptr) {
            continue;
        }
        writeFont(font, i == 0 && wide != nullptr, i == 0 && wide != nullptr ? wide : font);
    }
    if (wide != nullptr && wide->m_height > 19) {
        writeFont(wide, true, wide);
    }
}

void xlsBifWriter::writeFormats()
{
    const xlsLocal* locale = xlsLocalInfo::getLocalInfo();
    int count = 0;
    const int* builtIns = locale->getFormatsToWrite(&count);
    std::vector<int> indexes(builtIns, builtIns + count);
    for (int i = locale->getBuiltInFormatCount(); i < m_book->getValueFormatCount(); ++i) {
        indexes.push_back(i);
    }
    for (int index : indexes) {
        if (!saving()) {
            return;
        }
        const xlsValueFormat* format = m_book->getValueFormat(index);
        if (format == nullptr || format->isHidden()) {
            continue;
        }
        xlsCharBuffer code;
        format->unparse(nullptr, 768, &code);
        start(kFormat);
        write(static_cast<int16_t>(index));
        writeString(code.toString());
        write();
    }
}

void xlsBifWriter::writeXF(const xlsSSFormat* format)
{
    const xlsFill* fill = m_book->getFill(format->getFillIndex());
    const xlsBorder* border = m_book->getBorder(format->getBorderIndex());
    static const xlsBorder kNoBorder;
    static const xlsFill kNoFill;
    if (border == nullptr) {
        border = &kNoBorder;
    }
    if (fill == nullptr) {
        fill = &kNoFill;
    }
    start(kXf);
    write(static_cast<int16_t>(format->getFontIndex()));
    write(static_cast<int16_t>(format->getValueFormatIndex()));
    write(static_cast<int16_t>((format->isLocked() ? 1 : 0) | (format->isHidden() ? 2 : 0) |
                               (format->isStyle() ? 4 : 0) | (format->isPrefix() ? 8 : 0) |
                               (format->getParent() & 0x0FFF) << 4));
    int used = (format->isNumberUsed() ? 1 : 0) | (format->isFontUsed() ? 2 : 0) | (format->isAlignmentUsed() ? 4 : 0) |
               (format->isBorderUsed() ? 8 : 0) | (format->isPatternUsed() ? 16 : 0) |
               (format->isProtectionUsed() ? 32 : 0);
    int align =
        (format->getHorizontalAlignment() & 7) | (format->isWrap() ? 8 : 0) | (format->getVerticalAlignment() & 7) << 4;
    int pattern = fill->getPattern();
    bool patterned = pattern >= 2 && pattern <= 60;
    int foreground = fixedColour(fill->getForeground());
    int background = fixedColour(fill->getBackground());
    int defaultForeground = pattern == 1 ? 65 : 64;
    int defaultBackground = pattern == 1 ? 64 : 65;
    if (patterned && (m_fileType != 13 || !m_biff8)) {
        std::swap(foreground, background);
    }
    foreground = unfixClr(foreground, defaultForeground);
    background = unfixClr(background, defaultBackground);
    auto side = [&](int style, int colour) { return unfixBorderClr(style, fixedColour(colour)) & 127; };
    if (m_biff8) {
        write(static_cast<int16_t>(align | (format->getRotation() & 0xFF) << 8));
        write(static_cast<int16_t>((format->isShrinkToFit() ? 16 : 0) | (format->getReadingOrder() & 3) << 6 |
                                   used << 10));
        write(static_cast<int16_t>((border->getLeftStyle() & 15) | (border->getRightStyle() & 15) << 4 |
                                   (border->getTopStyle() & 15) << 8 | (border->getBottomStyle() & 15) << 12));
        write(static_cast<int16_t>(side(border->getLeftStyle(), border->getLeftColor()) |
                                   side(border->getRightStyle(), border->getRightColor()) << 7 |
                                   (border->getDiagonalFlags() & 3) << 14));
        write(static_cast<int32_t>(
            static_cast<uint32_t>(side(border->getTopStyle(), border->getTopColor())) |
            static_cast<uint32_t>(side(border->getBottomStyle(), border->getBottomColor())) << 7 |
            static_cast<uint32_t>(side(border->getDiagonalStyle(), border->getDiagonalColor())) << 14 |
            static_cast<uint32_t>(border->getDiagonalStyle() & 15) << 21 | static_cast<uint32_t>(pattern & 63) << 26));
        write(static_cast<int16_t>((foreground & 127) | (background & 127) << 7));
    } else {
        write(static_cast<int16_t>(align | (format->getOrientation() & 3) << 8 | used << 10));
        write(static_cast<int16_t>((foreground & 127) | (background & 127) << 7));
        write(static_cast<int16_t>((pattern & 63) | (border->getBottomStyle() & 7) << 6 |
                                   side(border->getBottomStyle(), border->getBottomColor()) << 9));
        write(static_cast<int16_t>((border->getTopStyle() & 7) | (border->getLeftStyle() & 7) << 3 |
                                   (border->getRightStyle() & 7) << 6 |
                                   side(border->getTopStyle(), border->getTopColor()) << 9));
        write(static_cast<int16_t>(side(border->getLeftStyle(), border->getLeftColor()) |
                                   side(border->getRightStyle(), border->getRightColor()) << 7));
    }
    write();
}

void xlsBifWriter::writeXFs()
{
    for (int i = 0; i < m_book->getFormatCount() && saving(); ++i) {
        if (const xlsSSFormat* format = m_book->getFormat(i)) {
            writeXF(format);
        }
    }
}

void xlsBifWriter::writeStyles()
{
    struct BuiltInStyle {
        int xf;
        int id;
    };
    static const BuiltInStyle kStyles[] = {{16, 3}, {17, 6}, {18, 4}, {19, 7}, {0, 0}, {20, 5}};
    for (const BuiltInStyle& style : kStyles) {
        start(kStyle);
        write(static_cast<int16_t>(style.xf | 0x8000));
        write(static_cast<uint8_t>(style.id));
        write(uint8_t{0xFF});
        write();
    }
}

void xlsBifWriter::writePalette()
{
    xlsPalette* palette = m_book->getPalette();
    if (palette == nullptr || palette->isStandardPalette()) {
        return;
    }
    constexpr int kEntries = xlsPalette::kLastFileColour - xlsPalette::kFirstFileColour + 1;
    start(kPalette);
    write(static_cast<int16_t>(kEntries));
    for (int i = 0; i < kEntries; ++i) {
        int32_t rgb = palette->getRGB(xlsPalette::kFirstFileColour + i);
        write(static_cast<uint8_t>(xlsPalette::getRValue(rgb)));
        write(static_cast<uint8_t>(xlsPalette::getGValue(rgb)));
        write(static_cast<uint8_t>(xlsPalette::getBValue(rgb)));
        write(uint8_t{0});
    }
    write();
}

void xlsBifWriter::writeBoundSheets(std::vector<long>* positions)
{
    for (int i = 0; i < m_book->getSheetCount(); ++i) {
        const xlsSheet* sheet = m_book->getSheet(i);
        start(kBoundSheet);
        positions->push_back(getPosition());
        write(int32_t{0});
        write(static_cast<int16_t>(sheet != nullptr ? sheet->getVisibility() & 3 : 0));
        writeStringAndByte(sheet != nullptr ? sheet->getName() : BString());
        write();
    }
}

// The formula writer numbers the references the formulas make; Excel 97 then gets its
// SUPBOOK and EXTERNSHEET tables, Excel 5 needs none (its references carry their sheets).
void xlsBifWriter::writeExternSheets(xlsSheet* sheet)
{
    m_calcWriter->setIndexesForWriting(sheet, sheet == nullptr);
    if (!m_biff8) {
        return;
    }
    std::vector<uint8_t> records;
    m_calcWriter->writeSupBooks(&records);
    m_unsupported = m_unsupported || m_calcWriter->hadTextCut();
    writeRecords(records);
}

void xlsBifWriter::writeRecords(const std::vector<uint8_t>& records)
{
    write();
    if (!records.empty() && saving() &&
        !m_out->write(reinterpret_cast<const char*>(records.data()), static_cast<int>(records.size()))) {
        g_FennikThreadAtom.saveResult = -18;
    }
}

// ---- names, page breaks, hyperlinks ----

void xlsBifWriter::writeDefinedNames()
{
    for (int i = 0; i < m_book->getDefinedNameCount() && saving(); ++i) {
        const xlsDefinedName* name = m_book->getDefinedName(i);
        if (name == nullptr) {
            continue;
        }
        const auto* formula = dynamic_cast<const xlsFormula*>(name->getFormula());
        int length = formula != nullptr ? prepareFormula(formula, 0, 0, 0) : 0;
        if (formula == nullptr) {
            m_formulaBytes.clear();
        }
        BString text = cutText(name->getText(), kLongestOldText);
        start(kName);
        write(static_cast<int16_t>((name->m_hidden ? 1 : 0) | (name->m_function ? 2 : 0) | (name->m_command ? 4 : 0) |
                                   (name->m_macro ? 8 : 0) | (name->m_complex ? 16 : 0) | (name->isBuiltin() ? 32 : 0) |
                                   (name->m_functionGroup & 0x3F) << 6));
        write(name->m_shortcut);
        write(static_cast<uint8_t>(text.length()));
        write(static_cast<int16_t>(length));
        write(int16_t{0});
        write(static_cast<int16_t>(name->getSheetNumber()));
        write(int32_t{0});
        writeString(text, static_cast<int>(text.length()));
        writeFormula();
        write();
    }
}

void xlsBifWriter::writePageBreaks(const xlsPageBreaks* breaks, int type, int end)
{
    if (breaks == nullptr || breaks->getCount() == 0) {
        return;
    }
    // A break before a row or column past the version's grid is left out.
    const int last = type == kHorizontalPageBreaks ? m_limits.lastRow : m_limits.lastCol;
    std::vector<int> kept;
    for (int i = 0; i < breaks->getCount(); ++i) {
        if (breaks->getBreak(i) <= last) {
            kept.push_back(breaks->getBreak(i));
        }
    }
    m_unsupported = m_unsupported || kept.size() < static_cast<size_t>(breaks->getCount());
    if (kept.empty()) {
        return;
    }
    start(type);
    write(static_cast<int16_t>(kept.size()));
    for (int position : kept) {
        write(static_cast<int16_t>(position));
        if (m_biff8) {
            write(int16_t{0}), write(static_cast<int16_t>(end));
        }
    }
    write();
}

void xlsBifWriter::writeHyperLink(xlsSheet* sheet)
{
    if (!m_biff8) {
        // A record of Excel 97 only: the links are left out.
        m_unsupported = m_unsupported || sheet->getHyperLinkCount() > 0;
        return;
    }
    for (const xlsHyperLink* link : sheet->getHyperLinks()) {
        const xlsTRange& range = link->getRange();
        int row1 = range.getRow1(), col1 = range.getCol1(), row2 = range.getRow2(), col2 = range.getCol2();
        if (!fitRange(&row1, &col1, &row2, &col2)) {
            continue;
        }
        // A link record may not continue: one that does not fit is left out, and said to be.
        const int room = static_cast<int>(m_record.size()) - 4;
        if (HyperLinkSize(*link) > room) {
            m_unsupported = true;
            continue;
        }
        int kind = link->getKind();
        start(kHLink);
        write(static_cast<int16_t>(row1)), write(static_cast<int16_t>(row2));
        write(static_cast<int16_t>(col1)), write(static_cast<int16_t>(col2));
        write(kLinkClass, 0, 16);
        write(int32_t{2});
        int options = (kind == 1 || kind == 3 || kind == 7 || kind == 15 ? 1 : 0) | (kind == 7 ? 0x0100 : 0) |
                      (kind == 3 || kind == 15 ? 0x0002 : 0) | (HasTextMark(*link) ? 8 : 0);
        write(static_cast<int32_t>(options));
        BString target = WithTerminator(link->getTarget());
        if (kind == 7) {
            write(static_cast<int32_t>(target.length()));
            writeStringWord(target);
        } else if (kind == 1) {
            write(kFileMoniker, 0, 16);
            write(int16_t{0});
            BString path = target;
            write(static_cast<int32_t>(path.length()));
            writeStringByte(path);
            writeZeroes(24);
            write(int32_t{0});
        } else if (kind == 3 || kind == 15) {
            write(kUrlMoniker, 0, 16);
            write(static_cast<int32_t>(target.length() * 2));
            writeStringWord(target);
        }
        if ((options & 8) != 0) {
            BString mark = WithTerminator(link->getTextMark());
            write(static_cast<int32_t>(mark.length()));
            writeStringWord(mark);
        }
        write();
        if (link->getToolTip().length() > 0) {
            // The tip is cut to what its record holds after the cells and the terminator.
            const int longestTip = (room - 2 - 8) / 2 - 1;
            const BString tip = cutText(link->getToolTip(), longestTip);
            m_unsupported = m_unsupported || tip.length() < link->getToolTip().length();
            start(kHLinkToolTip);
            write(int16_t{kHLinkToolTip});
            write(static_cast<int16_t>(row1)), write(static_cast<int16_t>(row2));
            write(static_cast<int16_t>(col1)), write(static_cast<int16_t>(col2));
            writeStringWord(WithTerminator(tip));
            write();
        }
    }
}
