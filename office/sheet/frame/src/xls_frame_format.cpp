// The sheet frame's cell formatting commands: named tool-bar actions, decimal places, the
// number-format, font and border dialogs, colours, wrap and merging. Each takes the format
// of the selection, changes some of its attributes, records one undoable edit and applies
// the format to the selected ranges of every selected sheet.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "dialog_text.h"
#include "ebase/tq_text.h"
#include "sheetframe/sheet_format_events.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_cell_format.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_u16_text.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"

namespace {

constexpr int kMostDecimals = 10;
// Horizontal alignments of the model: general, centre; vertical: middle, bottom.
constexpr int kAlignGeneral = 0;
constexpr int kAlignCentre = 2;
constexpr int kAlignMiddle = 1;
constexpr int kAlignBottom = 2;
constexpr int kSolidPattern = 1;
constexpr int kFirstSide = xlsFormat::kBorderStyle;
constexpr int kLastSide = xlsFormat::kBorderStyle + 5;
// The model style that leaves a mixed side as it is.
constexpr int kKeepSide = 15;

// 0x00BBGGRR and 0x00RRGGBB into each other.
int32_t SwapRedBlue(int32_t colour) { return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF); }

const xlsSelection* SelectionOf(xlsSSView* view)
{
    xlsSheetViewInfo* info = view != nullptr ? view->getSheetViewInfo() : nullptr;
    return info != nullptr ? info->getSelection() : nullptr;
}

// The range a command works on: the first selected range, else the active cell.
xlsTRange CommandRange(const xlsSelection* selection)
{
    if (selection->getRangeCount() > 0) {
        return selection->getRange(0);
    }
    return xlsTRange(selection->getActiveRow(), selection->getActiveCol(), selection->getActiveRow(),
                     selection->getActiveCol());
}

// ".", then n zeros; nothing without decimals.
std::u16string DecimalText(int n) { return n >= 1 ? u"." + std::u16string(static_cast<size_t>(n), u'0') : u""; }

// A hit of the text searched from the end; one at the text's start does not count.
bool FoundAfterStart(const std::u16string& text, const char16_t* what)
{
    const size_t at = text.rfind(what);
    return at != std::u16string::npos && at > 0;
}

// A number format of category 1 with n decimals, keeping its negative layout.
std::u16string NumberWithDecimals(const std::u16string& old, bool grouping, int n)
{
    const bool minus = FoundAfterStart(old, u"-");
    const bool red = FoundAfterStart(old, u"[Red]");
    const bool bracket = FoundAfterStart(old, u")");
    const int kind = red && bracket ? 0 : (bracket ? 1 : (red && minus ? 4 : (red ? 2 : 3)));
    const std::u16string number = (grouping ? u"#,##0" : u"0") + DecimalText(n);
    std::u16string text = number;
    if (kind != 2) {
        text += u'_';
    }
    if (kind == 3 || kind == 4) {
        text += u' ';
        if (kind == 3) {
            return text;
        }
    }
    text += bracket ? u");" : u";";
    text += red ? u"[Red]" : u"";
    text += bracket ? u"(" : u"";
    text += minus ? u"-" : u"";
    text += number;
    text += bracket ? u")" : u"";
    return text;
}

// A currency format with n decimals after every "#0" of every section.
std::u16string CurrencyWithDecimals(const std::u16string& old, int d, int n)
{
    std::u16string text;
    for (size_t i = 0; i < old.size(); ++i) {
        text += old[i];
        if (old[i] == u'0' && i > 0 && old[i - 1] == u'#') {
            text += DecimalText(n);
            if (d >= 1 && i + 1 < old.size() && old[i + 1] == u'.') {
                i += 1 + std::min<size_t>(static_cast<size_t>(d), old.size() - i - 2);
            }
        }
    }
    return text;
}

// What the font dialog changed, kept to apply to the runs of rich-text cells as well.
struct FontChange {
    bool name = false, size = false, colour = false, bold = false, italic = false, underline = false, strikeout = false;
};

}  // namespace

std::unique_ptr<xlsCellFormat> xlsFrame::getCellFormat()
{
    xlsSSView* view = CurrentView();
    const xlsSelection* selection = SelectionOf(view);
    if (selection == nullptr) {
        return nullptr;
    }
    const xlsTRange range = CommandRange(selection);
    return std::make_unique<xlsCellFormat>(view->getSheet(), range.getRow1(), range.getCol1(), range.getRow2(),
                                           range.getCol2());
}

int xlsFrame::FormatRefusal()
{
    CurrentView();
    return m_sheetController != nullptr && m_sheetController->isSelectedSheetProtected() ? kProtected : 0;
}

bool xlsFrame::RecordFormatEdit() { return beginRecord(kUndoFormatCells, BString("Format Cells")) != Record::kRefused; }

void xlsFrame::ApplyCellFormat(xlsCellFormat* format)
{
    xlsSSView* view = CurrentView();
    const xlsSelection* selection = SelectionOf(view);
    if (view == nullptr || selection == nullptr || m_sheetController == nullptr) {
        return;
    }
    std::vector<xlsTRange> ranges;
    for (int i = 0; i < selection->getRangeCount(); ++i) {
        ranges.push_back(selection->getRange(i));
    }
    if (ranges.empty()) {
        ranges.push_back(CommandRange(selection));
    }
    xlsAction* action = m_sheetController->getAction();
    for (action->start(); action->getNext() != 0;) {
        for (const xlsTRange& range : ranges) {
            format->setCellFormats(action->getSheet(), range.getRow1(), range.getCol1(), range.getRow2(),
                                   range.getCol2());
        }
    }
    book()->modified(true);
    MarkViewForRepaint();
}

int32_t xlsFrame::PaletteColour(int32_t rgb)
{
    if (xlsPalette* palette = book() != nullptr ? book()->getPalette() : nullptr) {
        palette->AddRGBColor(rgb, true);
    }
    return rgb;
}

int xlsFrame::format(const char* action, char recordUndo)
{
    if (const int refusal = FormatRefusal(); refusal != 0) {
        return refusal;
    }
    std::unique_ptr<xlsCellFormat> state = action != nullptr ? getCellFormat() : nullptr;
    if (state == nullptr || charBuffer() == nullptr) {
        return 0;
    }
    struct Named {
        const char* name;
        int value;
    };
    static constexpr std::array<Named, 5> kHorizontal = {{{"alignleftCHKAction", 1},
                                                          {"aligncenterCHKAction", 2},
                                                          {"alignrightCHKAction", 3},
                                                          {"alignjustifyCHKAction", 5},
                                                          {"alignacrossCHKAction", 6}}};
    static constexpr std::array<Named, 3> kVertical = {
        {{"alignverticalTopCHKAction", 0}, {"alignverticalMiddleCHKAction", 1}, {"alignverticalBottomCHKAction", 2}}};
    static constexpr std::array<Named, 3> kBuiltIn = {{{"wonAction", 42}, {"percentAction", 9}, {"commasAction", 3}}};
    auto is = [action](const char* name) { return std::strcmp(action, name) == 0; };
    auto find = [&is](const auto& table) {
        const auto it = std::find_if(table.begin(), table.end(), [&is](const Named& n) { return is(n.name); });
        return it != table.end() ? it->value : -1;
    };
    if (std::strstr(action, "align") != nullptr) {
        if (const int horizontal = find(kHorizontal); horizontal >= 0) {
            state->setHorizontalAlignment(horizontal);
        } else if (const int vertical = find(kVertical); vertical >= 0) {
            state->setVerticalAlignment(vertical);
        } else if (is("alignverticalCHKAction")) {
            state->setVerticalAlignment(state->getVerticalAlignment() == kAlignMiddle ? kAlignBottom : kAlignMiddle);
        }
    } else if (const int builtIn = find(kBuiltIn); builtIn >= 0) {
        if (const xlsValueFormat* valueFormat = book()->getValueFormat(builtIn)) {
            xlsCharBuffer text;
            valueFormat->unparse(nullptr, 1, &text);
            state->setValueFormatLocal(text.toString());
        }
    } else if (is("floatminusAction") || is("floatplusAction")) {
        if (setFloat(state.get(), is("floatplusAction") ? 1 : 0) == 0) {
            return 1;
        }
    } else if (is("boldCHKAction")) {
        state->setFontBold(!state->isFontBold());
    } else if (is("italicCHKAction")) {
        state->setFontItalic(!state->isFontItalic());
    } else if (is("underlineCHKAction")) {
        state->setFontUnderline(!state->isFontUnderline());
    }
    if (recordUndo != 0) {
        if (!RecordFormatEdit()) {
            return kNoMemory;
        }
    }
    ApplyCellFormat(state.get());
    return 1;
}

int xlsFrame::setFloat(xlsCellFormat* format, char increase)
{
    const xlsValueFormat* valueFormat = format != nullptr ? format->getNumberFormat() : nullptr;
    if (valueFormat == nullptr || valueFormat->getSectionCount() == 0) {
        return 0;
    }
    const xlsSingleFormat& first = valueFormat->getSection(0);
    const int d = first.getDigitsValue();
    int n = 0;
    if (increase != 0) {
        n = d + 1;
        if (n >= kMostDecimals + 1) {
            return 0;
        }
    } else {
        if (d == 0) {
            return 0;
        }
        n = d >= 2 ? d - 1 : 0;
    }
    const std::u16string old = ToU16(format->getValueFormatLocal());
    std::u16string text;
    switch (format->getValueFormatType()) {
        case xlsSingleFormat::kGeneral: {
            // Only a number has decimals to show.
            const xlsSelection* selection = SelectionOf(CurrentView());
            const xlsCell* cell =
                selection != nullptr ? sheet()->getCell(selection->getActiveRow(), selection->getActiveCol()) : nullptr;
            if (cell == nullptr || !cell->isNumber()) {
                return 0;
            }
            text = u"0" + DecimalText(n);
            break;
        }
        case xlsSingleFormat::kNumber: text = NumberWithDecimals(old, first.m_digits[0].grouping, n); break;
        case xlsSingleFormat::kCurrency: text = CurrencyWithDecimals(old, d, n); break;
        case xlsSingleFormat::kPercent: text = u"0" + DecimalText(n) + u"%"; break;
        case xlsSingleFormat::kScientific: text = u"0" + DecimalText(n) + u"E+00"; break;
        default: return 0;
    }
    return format->setValueFormatLocal(FromU16(text)) != 0 ? 1 : 0;
}

int xlsFrame::OnSetTextFormat(int category, int decimals, char thousands, int currency, int negativeStyle, int dateKind,
                              int timeKind, int fractionKind)
{
    if (const int refusal = FormatRefusal(); refusal != 0) {
        return refusal;
    }
    const xlsSelection* selection = SelectionOf(CurrentView());
    if (selection == nullptr || selection->getRangeCount() == 0) {
        return 0;
    }
    std::unique_ptr<xlsCellFormat> state = getCellFormat();
    BString text;
    bool special = false;
    if (state->changeAccountingFormat(text, category, decimals, thousands != 0, currency, negativeStyle, dateKind,
                                      timeKind, fractionKind) != 0) {
        special = state->getNumberFormat() != nullptr && state->getNumberFormat()->isSpecialKind();
    } else {
        xlsCellFormat::makeSingleFormatString(text, category, decimals, thousands != 0, currency, negativeStyle,
                                              dateKind, timeKind, fractionKind);
    }
    if (text.length() == 0) {
        return kNoFormatText;
    }
    const xlsTRange& first = selection->getRange(0);
    const bool single = first.getRow1() == first.getRow2() && first.getCol1() == first.getCol2();
    if (single && ToU16(state->getValueFormatLocal()) == ToU16(text)) {
        return 1;
    }
    if (!RecordFormatEdit()) {
        return kNoMemory;
    }
    if (state->setValueFormatLocal(text) == 0) {
        return kNoFormatText;
    }
    ApplyCellFormat(state.get());
    const int activeRow = selection->getActiveRow();
    const int activeCol = selection->getActiveCol();
    if (special) {
        if (xlsValueFormat* applied = book()->getValueFormat(sheet()->getCell(activeRow, activeCol))) {
            applied->setSpecialKind(true);
        }
    }
    xlsSSView* view = CurrentView();
    xlsSheetPainter* painter = view->getPainter();
    sheet()->setColWidthAuto(painter != nullptr ? painter->getDC() : nullptr, view->getSheetViewInfo(), activeRow,
                             activeCol, activeRow, activeCol, true, false);
    return 1;
}

int xlsFrame::ChangeSelectionFormat(const std::function<void(xlsCellFormat&)>& change)
{
    if (const int refusal = FormatRefusal(); refusal != 0) {
        return refusal;
    }
    std::unique_ptr<xlsCellFormat> state = getCellFormat();
    if (state == nullptr) {
        return 0;
    }
    if (!RecordFormatEdit()) {
        return kNoMemory;
    }
    change(*state);
    ApplyCellFormat(state.get());
    return 1;
}

int xlsFrame::OnTextColor(int r, int g, int b)
{
    return ChangeSelectionFormat([this, r, g, b](xlsCellFormat& state) {
        state.setFontColor(PaletteColour((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF)));
    });
}

int xlsFrame::SetCellColor(xlsCellFormat* format, int32_t colour)
{
    if (format == nullptr) {
        return 0;
    }
    format->setPattern(kSolidPattern);
    format->setPatternFG(PaletteColour(SwapRedBlue(colour)));
    return 1;
}

int xlsFrame::OnBKColor(int r, int g, int b)
{
    return ChangeSelectionFormat([this, r, g, b](xlsCellFormat& state) {
        if (r == -1 && g == -1 && b == -1) {
            state.setPattern(0);
            state.setPatternFG(0);
            state.setUndefined(xlsFormat::kPatternFG, true);
        } else {
            SetCellColor(&state, (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
        }
    });
}

int xlsFrame::OnSetFont(_tagEDITFONTEVENTTYPE* record)
{
    using namespace sheet_format_events;
    if (const int refusal = FormatRefusal(); refusal != 0) {
        return refusal;
    }
    if (record == nullptr) {
        return kNullRecord;
    }
    std::unique_ptr<xlsCellFormat> state = getCellFormat();
    if (state == nullptr) {
        return 0;
    }
    if (record->eventId != kFontDialogEvent || record->recordUndo != 0) {
        if (!RecordFormatEdit()) {
            return kNoMemory;
        }
    }
    FontChange change;
    BString name;
    if (record->fontName[0] != 0) {
        name = DialogText(record->fontName);
        change.name = state->isUndefined(xlsFormat::kFontName) || ToU16(name) != ToU16(state->getFontName());
        if (change.name) {
            state->setFontName(name);
        }
    }
    if (record->size != 0) {
        change.size = state->isUndefined(xlsFormat::kFontSize) || record->size * 20 != state->getFontSize();
        if (change.size) {
            state->setFontSizeInPoints(record->size);
        }
    }
    int32_t colour = 0;
    if (record->color != -1) {
        colour = PaletteColour(SwapRedBlue(record->color));
        change.colour = state->isUndefined(xlsFormat::kFontColor) || colour != state->getFontColor();
        if (change.colour) {
            state->setFontColor(colour);
        }
    }
    auto flag = [&state](int attribute, bool wanted, bool current, void (xlsFormat::*set)(bool)) {
        const bool changed = state->isUndefined(attribute) || wanted != current;
        if (changed) {
            (state.get()->*set)(wanted);
        }
        return changed;
    };
    const bool bold = (record->style & kStyleBold) != 0;
    const bool italic = (record->style & kStyleItalic) != 0;
    const bool underline = (record->style & kStyleUnderline) != 0;
    const bool strikeout = (record->style & kStyleStrikeout) != 0;
    change.bold = flag(xlsFormat::kBold, bold, state->isFontBold(), &xlsFormat::setFontBold);
    change.italic = flag(xlsFormat::kItalic, italic, state->isFontItalic(), &xlsFormat::setFontItalic);
    change.underline = flag(xlsFormat::kUnderline, underline, state->isFontUnderline(), &xlsFormat::setFontUnderline);
    change.strikeout = flag(xlsFormat::kStrikeout, strikeout, state->isFontStrikeout(), &xlsFormat::setFontStrikeout);
    struct Masked {
        int attribute;
        uint32_t bits;
        bool* changed;
    };
    const std::array<Masked, 7> masked = {{{xlsFormat::kFontName, xlsFormatInfo::kMaskFontName, &change.name},
                                           {xlsFormat::kFontSize, xlsFormatInfo::kMaskFontSize, &change.size},
                                           {xlsFormat::kFontColor, xlsFormatInfo::kMaskFontColor, &change.colour},
                                           {xlsFormat::kBold, xlsFormatInfo::kMaskBold, &change.bold},
                                           {xlsFormat::kItalic, xlsFormatInfo::kMaskItalic, &change.italic},
                                           {xlsFormat::kUnderline, xlsFormatInfo::kMaskUnderline, &change.underline},
                                           {xlsFormat::kStrikeout, xlsFormatInfo::kMaskStrikeout, &change.strikeout}}};
    for (const Masked& m : masked) {
        if ((record->definedMask & m.bits) == 0) {
            state->setUndefined(m.attribute, true);
            *m.changed = false;
        }
    }
    ApplyCellFormat(state.get());
    // Partly formatted texts follow the change in each of their runs.
    const xlsSelection* selection = SelectionOf(CurrentView());
    if (selection == nullptr || selection->getRangeCount() == 0) {
        return 1;
    }
    xlsBookIterator cells(sheet(), selection->getRange(0));
    for (int more = cells.getFirst(); more != 0; more = cells.getNext()) {
        BArray<KDWxlsFormatInfo>* runs = cells.cell() != nullptr ? cells.cell()->getFormatInfo() : nullptr;
        for (uint32_t i = 0; runs != nullptr && i < runs->count(); ++i) {
            KDWxlsFormatInfo& run = (*runs)[i];
            const xlsFont* old = book()->getFont(run.font);
            if (old == nullptr) {
                continue;
            }
            xlsFont* font = old->clone();
            if (change.name) {
                font->setFontName(name);
            }
            if (change.size) {
                font->m_height = record->size * 20;
            }
            if (change.colour) {
                font->m_colour = state->color2Index(colour, 0);
            }
            font->m_bold = change.bold ? bold : font->m_bold;
            font->m_italic = change.italic ? italic : font->m_italic;
            font->m_underline = change.underline ? underline : font->m_underline;
            font->m_strikeout = change.strikeout ? strikeout : font->m_strikeout;
            run.font = book()->makeNewFont(font, true);
        }
    }
    return 1;
}

int xlsFrame::ConvertBorderStyle(long style)
{
    if (style >= 1 && style <= 13) {
        return static_cast<int>(style);
    }
    if (style == 14) {
        return kKeepSide;
    }
    return style == 15 ? 1 : 0;
}

int xlsFrame::SetBorderStyle(xlsCellFormat* format, int side, int style, int32_t colour)
{
    if (format == nullptr || side < kFirstSide || side > kLastSide) {
        return 0;
    }
    const int index = side - kFirstSide;
    const int32_t rgb = colour == -1 ? 0 : SwapRedBlue(colour);
    if (style == kKeepSide) {
        // The mixed mark of the dialog: the side stays as each cell has it.
        return 1;
    }
    if (format->isUndefined(side) && format->getBorderStyle(index) != 0) {
        format->setBorderStyle(index, style);
        format->setBorderColor(index, rgb);
        return 1;
    }
    if (format->isUndefined(side) || format->getBorderStyle(index) != style) {
        format->setBorderStyle(index, style);
    }
    if (format->isUndefined(xlsFormat::kBorderColor + index) || format->getBorderColor(index) != rgb) {
        format->setBorderColor(index, rgb);
    }
    return 1;
}

int xlsFrame::OnSetBorder(Painter*, _tagBORDEREVENTTYPE* record)
{
    if (const int refusal = FormatRefusal(); refusal != 0) {
        return refusal;
    }
    const xlsSelection* selection = SelectionOf(CurrentView());
    if (book() == nullptr || sheet() == nullptr || selection == nullptr || record == nullptr) {
        return 0;
    }
    std::unique_ptr<xlsCellFormat> state = getCellFormat();
    // The record's sides (left, top, right, bottom, inner vertical, inner horizontal) as
    // the format's attributes.
    static constexpr std::array<int, 6> kSides = {
        kFirstSide + xlsCellFormat::kLeft,          kFirstSide + xlsCellFormat::kTop,
        kFirstSide + xlsCellFormat::kRight,         kFirstSide + xlsCellFormat::kBottom,
        kFirstSide + xlsCellFormat::kInnerVertical, kFirstSide + xlsCellFormat::kInnerHorizontal};
    for (size_t i = 0; i < kSides.size(); ++i) {
        const int style =
            record->styles == 0 ? 0 : ConvertBorderStyle((record->styles >> xlsFormatInfo::kBorderShift[i]) & 0xF);
        SetBorderStyle(state.get(), kSides[i], style, record->styles == 0 ? -1 : record->colors[i]);
    }
    if (record->eventId != sheet_format_events::kBorderPreviewEvent || record->recordUndo != 0) {
        if (!RecordFormatEdit()) {
            return kNoMemory;
        }
    }
    ApplyCellFormat(state.get());
    return 1;
}

int xlsFrame::OnSetTextWrap()
{
    if (const int refusal = FormatRefusal(); refusal != 0) {
        return refusal;
    }
    const xlsSelection* selection = SelectionOf(CurrentView());
    if (selection == nullptr || selection->getRangeCount() == 0) {
        return 0;
    }
    return ChangeSelectionFormat([](xlsCellFormat& state) { state.setWrap(!state.isWrap()); });
}

int xlsFrame::GetCurrentAlign()
{
    std::unique_ptr<xlsCellFormat> state = getCellFormat();
    return state != nullptr ? state->getHorizontalAlignment() : 0;
}

void xlsFrame::UnmergeAreas(xlsSheet* target, const xlsTRange& range)
{
    for (int i = target->getMergeCellSize() - 1; i >= 0; --i) {
        const xlsMergedCells* merged = target->getMergedCells(i);
        if (merged == nullptr || !merged->IsIntersect(range)) {
            continue;
        }
        const xlsTRange area(merged->getRow1(), merged->getCol1(), merged->getRow2(), merged->getCol2());
        xlsCellFormat state(target, area.getRow1(), area.getCol1(), area.getRow2(), area.getCol2());
        state.init();
        state.setHorizontalAlignment(kAlignGeneral);
        state.setVerticalAlignment(kAlignMiddle);
        state.setCellFormats(target, area.getRow1(), area.getCol1(), area.getRow2(), area.getCol2());
        target->removeMergedCells(area);
    }
}

void xlsFrame::MergeRange(xlsSheet* target, const xlsTRange& range)
{
    // The first value of the range, row by row, goes to its top-left cell.
    xlsTRange used(0, 0);
    target->getActiveRange(used);
    bool found = false;
    for (int r = range.getRow1(); r <= std::min(range.getRow2(), used.getRow2()) && !found; ++r) {
        for (int c = range.getCol1(); c <= std::min(range.getCol2(), used.getCol2()) && !found; ++c) {
            const xlsCell* cell = target->getCell(r, c);
            if (cell == nullptr || cell->isEmpty()) {
                continue;
            }
            found = true;
            if (r != range.getRow1() || c != range.getCol1()) {
                target->copyRange(xlsTRange(range.getRow1(), range.getCol1(), range.getRow1(), range.getCol1()), target,
                                  xlsTRange(r, c, r, c), 7, nullptr);
            }
        }
    }
    target->addMergeCell(new xlsMergedCells(range));
    target->sortMergedCells();
}

// What a merge clears: the first row right of the top-left cell, and the rows below.
std::vector<xlsTRange> xlsFrame::MergeClearedBlocks(const xlsTRange& range)
{
    std::vector<xlsTRange> blocks;
    if (range.getCol2() > range.getCol1()) {
        blocks.emplace_back(range.getRow1(), range.getCol1() + 1, range.getRow1(), range.getCol2());
    }
    if (range.getRow2() > range.getRow1()) {
        blocks.emplace_back(range.getRow1() + 1, range.getCol1(), range.getRow2(), range.getCol2());
    }
    return blocks;
}

// 1, or the refusal of the locked-cell check: of the range, and of each block the merge
// clears, which must not take part of an array formula that the kept top-left cell holds.
int xlsFrame::MergeRefusal(xlsAction* action, const xlsTRange& range)
{
    int locked = action->checkLocked(range, xlsAction::kLockedCells | xlsAction::kArrayFormulas);
    for (const xlsTRange& rest : MergeClearedBlocks(range)) {
        locked = locked == 1 ? action->checkLocked(rest, xlsAction::kArrayFormulas) : locked;
    }
    return locked;
}

int xlsFrame::OnMergeCells()
{
    if (const int refusal = FormatRefusal(); refusal != 0) {
        return refusal;
    }
    xlsSSView* view = CurrentView();
    xlsSelection* selection = view != nullptr ? view->getSheetViewInfo()->getSelection() : nullptr;
    if (selection == nullptr || m_sheetController == nullptr) {
        return 0;
    }
    const xlsTRange range = CommandRange(selection);
    if (range.getRow1() == range.getRow2() && range.getCol1() == range.getCol2()) {
        return 0;
    }
    xlsSheet* current = sheet();
    bool touches = false;
    for (int i = 0; i < current->getMergeCellSize() && !touches; ++i) {
        touches = current->getMergedCells(i) != nullptr && current->getMergedCells(i)->IsIntersect(range);
    }
    if (touches) {
        if (beginRecord(kUndoUnmergeCells) == Record::kRefused) {
            return kNoMemory;
        }
        UnmergeAreas(current, range);
        book()->modified(true);
        MarkViewForRepaint();
        return 1;
    }
    // Checked before anything changes, so that a refusal leaves no half-made merge behind.
    xlsAction* action = m_sheetController->getAction();
    if (const int locked = MergeRefusal(action, range); locked != 1) {
        return locked;
    }
    if (beginRecord(kUndoMergeCells) == Record::kRefused) {
        return kNoMemory;
    }
    MergeRange(current, range);
    selection->setSelection(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), range.getRow1(),
                            range.getCol1());
    xlsCellFormat state(current, range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2());
    state.setHorizontalAlignment(kAlignCentre);
    state.setVerticalAlignment(kAlignMiddle);
    for (int side : {xlsCellFormat::kTop, xlsCellFormat::kLeft, xlsCellFormat::kBottom, xlsCellFormat::kRight}) {
        if (state.isUndefined(xlsFormat::kBorderStyle + side)) {
            state.setBorderStyle(side, 0);
        }
    }
    state.setBorderStyle(xlsCellFormat::kInnerVertical, 0);
    state.setBorderStyle(xlsCellFormat::kInnerHorizontal, 0);
    state.setAllDefined(true);
    state.useAllFormats();
    state.setCellFormats(current, range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2());
    // The rest of the range keeps its formats but loses its contents.
    for (const xlsTRange& rest : MergeClearedBlocks(range)) {
        action->clearRange(rest, false, 0, 2, true);
    }
    book()->modified(true);
    MarkViewForRepaint();
    return 1;
}
