// The book's shared tables: fonts, formats, fills, borders, images; compaction before a
// save and the settings that rewrite every sheet.
#include <algorithm>

#include "fonts/bfont.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_validation_rule.h"
#include "sheetmodel/xls_value_format.h"

namespace {

// Every cell of every row of the sheet.
template <class Visit>
void EachCell(xlsSheet* sheet, Visit visit)
{
    for (int row = sheet->getNextHeld(0); row >= 0; row = sheet->getNextHeld(row + 1)) {
        const xlsRow* r = sheet->getRow(row);
        for (int col = 0; col < r->getSize(); ++col) {
            if (xlsCell* cell = r->getCell(col)) {
                visit(cell);
            }
        }
    }
}

template <class Visit>
void EachRun(xlsRCInfoList* list, Visit visit)
{
    for (xlsRCInfoItem* run = list->getHead(); run != nullptr; run = run->m_next) {
        visit(run);
    }
}

}  // namespace

xlsFont* xlsBook::getFont(int index) const { return static_cast<xlsFont*>(m_fonts->getMember(index)); }

xlsFont* xlsBook::getFont(const xlsSSFormat* format) const
{
    return format != nullptr ? getFont(format->getFontIndex()) : nullptr;
}

int xlsBook::AddOrDelete(xlsArray* table, xlsObj* object)
{
    // Owned here until stored, also when the engine's stop unwinds from the growth.
    std::unique_ptr<xlsObj> held(object);
    int index = table->add(object);
    if (index >= 0) {
        held.release();
    }
    return index;
}

int xlsBook::appendFont(xlsFont* font)
{
    if (m_fonts->getSize() == kMissingFont) {
        // Owned here until stored, also when the engine's stop unwinds from the growth.
        std::unique_ptr<xlsFont> held(font);
        m_fonts->setSize(kMissingFont + 2, false);
        if (m_fonts->getSize() != kMissingFont + 2) {
            return -1;
        }
        m_fonts->setObject(kMissingFont + 1, held.release());
        return kMissingFont + 1;
    }
    return AddOrDelete(m_fonts.get(), font);
}

int xlsBook::newValidationRule(xlsValidationRule* rule)
{
    std::unique_ptr<xlsValidationRule> held(rule);
    int index = m_validationRules->makeNewIndex(rule, true);
    if (index >= 0) {
        held.release();
    }
    return index;
}

int xlsBook::newValueFormat(xlsValueFormat* format)
{
    std::unique_ptr<xlsValueFormat> held(format);
    int index = m_valueFormats->makeNewIndex(format, true);
    if (index >= 0) {
        held.release();
    }
    return index;
}

int xlsBook::newFormat(xlsSSFormat* format)
{
    // Owned here until the table keeps it or drops it as a duplicate, also when the engine's
    // stop unwinds from the table's growth.
    std::unique_ptr<xlsSSFormat> held(format);
    int index = m_formats->makeNewIndex(format, true);
    if (index >= 0) {
        held.release();
    }
    return index;
}

int xlsBook::makeNewFont(xlsFont* font, bool deleteDuplicate)
{
    int index = m_fonts->findNewIndex(font);
    if (index >= m_fonts->getSize()) {
        return appendFont(font);
    }
    if (deleteDuplicate && font != nullptr && font != m_fonts->getMember(index)) {
        delete font;
    }
    return index;
}

void xlsBook::setDefaultFont(const BString& name, int height)
{
    if (xlsFont* font = getFont(0)) {
        font->setFontName(name);
        font->m_height = height;
    }
    recalcObjects();
    invalidate(144);
}

xlsSSFormat* xlsBook::getFormat(const xlsCell* cell) const
{
    return getFormat(cell != nullptr ? cell->getFormat() : 0);
}

xlsValueFormat* xlsBook::getValueFormat(int index) const
{
    return static_cast<xlsValueFormat*>(m_valueFormats->getMember(index));
}

xlsValueFormat* xlsBook::getValueFormat(const xlsSSFormat* format) const
{
    return format != nullptr ? getValueFormat(format->getValueFormatIndex()) : nullptr;
}

xlsValueFormat* xlsBook::getValueFormat(const xlsCell* cell) const
{
    return cell != nullptr ? getValueFormat(getFormat(cell)) : nullptr;
}

int xlsBook::getValueFormatIndex(const BString& code) const
{
    for (int i = 0; i < m_valueFormats->getSize(); ++i) {
        const xlsValueFormat* format = getValueFormat(i);
        if (format == nullptr) {
            continue;
        }
        xlsCharBuffer text;
        format->unparse(nullptr, 0, &text);
        if (text.toString() == code) {
            return i;
        }
    }
    return -1;
}

int xlsBook::valueFmt2SSFmt(int16_t code)
{
    static const int kFormats[21] = {5, 7, 3, 4, 9, 13, 11, 14, 18, 15, 16, 17, 19, 20, 21, 22, 15, 14, 14, 22, 10};
    return code >= 1 && code <= 21 ? kFormats[code - 1] : 0;
}

xlsValidationRule* xlsBook::getValidationRule(int index) const
{
    return static_cast<xlsValidationRule*>(m_validationRules->getMember(index));
}

xlsValidationRule* xlsBook::getValidationRule(const xlsSSFormat* format) const
{
    return format != nullptr ? getValidationRule(format->getValidationIndex()) : nullptr;
}

void xlsBook::clearFormatHits()
{
    for (int i = 0; i < m_formats->getSize(); ++i) {
        if (xlsSSFormat* format = m_formats->getFormat(i)) {
            format->setHit(false);
        }
    }
}

void xlsBook::clearFormatHit2s()
{
    for (int i = 0; i < m_formats->getSize(); ++i) {
        if (xlsSSFormat* format = m_formats->getFormat(i)) {
            format->setHit2(false);
        }
    }
}

int xlsBook::AppendFill(int pattern, int foreground, int background)
{
    return AddOrDelete(m_fills.get(), new xlsFill(pattern, foreground, background));
}

int xlsBook::AppendBorder(int leftStyle, int topStyle, int rightStyle, int bottomStyle, int diagonalStyle,
                          int leftColour, int topColour, int rightColour, int bottomColour, int diagonalColour,
                          int diagonalFlags)
{
    auto border = std::make_unique<xlsBorder>();
    border->set(leftStyle, topStyle, rightStyle, bottomStyle, diagonalStyle, leftColour, topColour, rightColour,
                bottomColour, diagonalColour, diagonalFlags);
    return AddOrDelete(m_borders.get(), border.release());
}

void xlsBook::replacePalette(std::unique_ptr<xlsPalette> palette) { m_palette = std::move(palette); }

xlsPalette* xlsBook::getPalette()
{
    if (m_palette == nullptr) {
        for (xlsBookListener* listener : m_listeners) {
            m_palette.reset(listener->createPalette());
            if (m_palette != nullptr) {
                break;
            }
        }
        if (m_palette == nullptr) {
            m_palette = std::make_unique<xlsPalette>(m_largeGrid);
        }
        m_palette->setDefaultRGBs();
    }
    return m_palette.get();
}

void xlsBook::setPaletteEntry(int index, int red, int green, int blue)
{
    getPalette()->setRGB(index, red, green, blue);
    invalidate(656);
}

int xlsBook::AddImage(xlsImageStruct* image)
{
    m_images.push_back(image);
    return getImageCount() - 1;
}

int xlsBook::FindImage(const BString& name) const
{
    for (int i = 0; i < getImageCount(); ++i) {
        if (m_images[static_cast<size_t>(i)]->m_name == name) {
            return i;
        }
    }
    return -1;
}

void xlsBook::shrink()
{
    for (int i = 0; i < getSheetCount(); ++i) {
        if (xlsSheet* sheet = getSheet(i)) {
            sheet->shrinkArrayOfArrays();
        }
    }
    for (xlsIndexArray* table : IndexedTables()) {
        table->shrink();
    }
    xlsArray::shrink();
}

void xlsBook::cleanupAfterError()
{
    for (int i = 0; i < getSheetCount(); ++i) {
        if (xlsSheet* sheet = getSheet(i)) {
            sheet->getRowInfos()->update();
            sheet->getColInfos()->update();
        }
    }
    shrink();
}

void xlsBook::MarkUsedFormats()
{
    auto mark = [this](int xf) {
        if (xlsSSFormat* format = m_formats->getFormat(xf)) {
            format->setNewIndexToUsed();
        }
    };
    for (int i = 0; i < m_formats->getSize(); ++i) {
        const xlsSSFormat* format = m_formats->getFormat(i);
        if (format != nullptr && format->getParent() != xlsSSFormat::kNoParent) {
            mark(format->getParent());
        }
    }
    for (int s = 0; s < getSheetCount(); ++s) {
        xlsSheet* sheet = getSheet(s);
        if (sheet == nullptr) {
            continue;
        }
        EachCell(sheet, [&](xlsCell* cell) { mark(cell->getFormat()); });
        EachRun(sheet->getRowInfos(), [&](xlsRCInfoItem* run) { mark(run->m_xf); });
        EachRun(sheet->getColInfos(), [&](xlsRCInfoItem* run) { mark(run->m_xf); });
        for (int k = 0; k < 3; ++k) {
            mark(sheet->getCornerFormat(k));
        }
    }
}

void xlsBook::RemapFormats()
{
    auto remap = [this](int xf) {
        const xlsSSFormat* format = m_formats->getFormat(xf);
        return format != nullptr && format->isDefined() ? format->getNewIndex() : xf;
    };
    for (int i = 0; i < m_formats->getSize(); ++i) {
        xlsSSFormat* format = m_formats->getFormat(i);
        if (format != nullptr && format->getParent() != xlsSSFormat::kNoParent) {
            format->setParent(remap(format->getParent()));
        }
    }
    for (int s = 0; s < getSheetCount(); ++s) {
        xlsSheet* sheet = getSheet(s);
        if (sheet == nullptr) {
            continue;
        }
        EachCell(sheet, [&](xlsCell* cell) { cell->setFormat(remap(cell->getFormat())); });
        EachRun(sheet->getRowInfos(), [&](xlsRCInfoItem* run) { run->m_xf = remap(run->m_xf); });
        EachRun(sheet->getColInfos(), [&](xlsRCInfoItem* run) { run->m_xf = remap(run->m_xf); });
        for (int k = 0; k < 3; ++k) {
            if (sheet->getCornerFormat(k) >= 0) {
                sheet->setCornerFormat(k, remap(sheet->getCornerFormat(k)));
            }
        }
    }
}

bool xlsBook::compact()
{
    m_formats->prepareNewIndex(kBuiltInFormats);
    m_validationRules->prepareNewIndex(0);
    MarkUsedFormats();
    if (m_formats->needsCompacting(kBuiltInFormats)) {
        RemapFormats();
        m_formats->compact(kBuiltInFormats);
    }
    for (int i = 0; i < m_formats->getSize(); ++i) {
        const xlsSSFormat* format = m_formats->getFormat(i);
        if (format == nullptr) {
            continue;
        }
        if (xlsIndexObj* font = m_fonts->getMember(format->getFontIndex())) {
            font->setNewIndexToUsed();
        }
        if (xlsIndexObj* rule = m_validationRules->getMember(format->getValidationIndex())) {
            rule->setNewIndexToUsed();
        }
    }
    if (!m_validationRules->needsCompacting(0)) {
        return false;
    }
    for (int i = 0; i < m_formats->getSize(); ++i) {
        xlsSSFormat* format = m_formats->getFormat(i);
        const xlsIndexObj* rule =
            format != nullptr ? m_validationRules->getMember(format->getValidationIndex()) : nullptr;
        if (rule != nullptr && rule->isDefined()) {
            format->setValidationIndex(rule->getNewIndex());
        }
    }
    m_validationRules->compact(0);
    return true;
}

void xlsBook::setPrecisionAsDisplayed(bool on)
{
    if (on == m_precisionAsDisplayed) {
        return;
    }
    m_precisionAsDisplayed = on;
    if (on) {
        for (int s = 0; s < getSheetCount(); ++s) {
            if (xlsSheet* sheet = getSheet(s)) {
                EachCell(sheet, [&](xlsCell* cell) {
                    const xlsValueFormat* format = getValueFormat(cell);
                    if (!cell->isFormula() && cell->isNumber() && format != nullptr) {
                        format->setPrecisionAsDisplayed(nullptr, cell);
                    }
                });
            }
        }
    }
    invalidateRecalc();
    invalidate(128);
}

namespace {

// Twips and 1/256 of the default character width of 9 pixels at 96 dpi, to nearest: the
// sheet view's sizer at its defaults.
int32_t convertColWidth(int32_t width, bool toTwips)
{
    const int64_t pixelTwips = 1440 / 96;
    const int64_t charWidth = 9;
    if (toTwips) {
        return static_cast<int32_t>((width * charWidth * pixelTwips + 128) / 256);
    }
    return static_cast<int32_t>((width * 256 + charWidth * pixelTwips / 2) / (charWidth * pixelTwips));
}

}  // namespace

int xlsBook::measureDigitTwips(int fontIndex) const
{
    constexpr int kFallbackPixels = 9;
    constexpr uint8_t kTwipsCoordinates = 2;
    constexpr int16_t kScreenDpi = 96;
    const xlsFont* font = getFont(fontIndex);
    if (font == nullptr) {
        return kFallbackPixels * (1440 / kScreenDpi);
    }
    BString name = font->getName();
    BFont measure;
    measure.setFontCoordinateType(kTwipsCoordinates, 100, kScreenDpi, kScreenDpi);
    measure.setFontName(reinterpret_cast<const uint16_t*>(name.unicode()), static_cast<int>(name.length()));
    measure.setFontInfo(font->m_height, font->m_bold ? 1 : 0, 0, 0, font->m_italic ? 1 : 0, -1, 0, 0);
    int widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        widest = std::max(widest, static_cast<int>(measure.getBCharWidthExact(BChar(digit))));
    }
    return widest > 0 ? widest : kFallbackPixels * (1440 / kScreenDpi);
}

void xlsBook::setColWidthInTwips(bool on)
{
    if (on == m_colWidthInTwips) {
        return;
    }
    m_colWidthInTwips = on;
    for (int s = 0; s < getSheetCount(); ++s) {
        xlsSheet* sheet = getSheet(s);
        if (sheet == nullptr) {
            continue;
        }
        xlsRCInfoList* cols = sheet->getColInfos();
        EachRun(cols, [&](xlsRCInfoItem* run) { run->m_size = convertColWidth(run->m_size, on); });
        cols->setHeaderSize(convertColWidth(cols->getHeaderSize(), on));
        cols->setDefSize(convertColWidth(cols->getDefSize(), on), false);
        cols->update();
    }
    invalidate(128);
}
