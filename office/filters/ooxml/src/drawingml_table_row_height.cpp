// Growing a table's rows to the text of their cells: an estimate of line breaking by the
// engine's character widths, not a layout. Heights only grow.
#include <algorithm>
#include <cmath>

#include "fonts/bfont.h"
#include "graphics/tq_dc.h"
#include "ooxml/drawingml_table.h"
#include "ooxml/drawingml_text_body.h"
#include "ooxml_reading.h"

namespace {

constexpr uint8_t kTwipsCoordinates = 1;
constexpr int16_t kFullZoom = 100;
constexpr int16_t kScreenDpi = 96;
constexpr int32_t kDefaultSize = 18;  // points, when no style gives one
// The largest size a run counts with: what DrawingML can write.
constexpr int32_t kLargestSize = 4000;
// The largest size the font system is asked for: past it a glyph is no longer cached (each
// character is drawn again to be measured, seconds for a long text) and its width leaves the
// 16 bits widths come in. Larger text is measured at this size and scaled.
constexpr int32_t kLargestMeasuredSize = 800;
constexpr uint8_t kNotGiven = 255;
constexpr uint8_t kPercent = 1;

bool Given(const FennikOfficeXLineSpace& record) { return record.kind != kNotGiven; }

// Line spacing that no style gives is single: 100 percent of the line.
FennikOfficeXLineSpace LineSpacingOf(const ParaInfoToCalcHeight& info)
{
    return Given(info.lineSpacing) ? info.lineSpacing : FennikOfficeXLineSpace{kPercent, 100};
}

// A spacing's height for a line of `height` twips; a spacing that is not given adds nothing.
int64_t SpacingHeight(int32_t height, const FennikOfficeXLineSpace& record)
{
    return Given(record) ? GetLineSpaceHeight(height, record) : 0;
}

const BCOfficeXParagraphStyle* LevelOf(const BCOfficeXTextStyle* style, int32_t level)
{
    if (style == nullptr || level < 0 || static_cast<size_t>(level) >= style->levels.size()) {
        return nullptr;
    }
    return style->levels[static_cast<size_t>(level)].get();
}

const BCOfficeXTextRunProp* DefaultsOf(const BCOfficeXParagraphStyle* style)
{
    return style != nullptr ? style->defRPr.get() : nullptr;
}

// The size a style's defaults give when `size` is still below 1.
void SizeFromStyle(const BCOfficeXTextStyle* style, int32_t level, int32_t& size)
{
    if (style == nullptr || size >= 1) {
        return;
    }
    if (const BCOfficeXTextRunProp* defaults = DefaultsOf(style->defPPr.get())) {
        size = defaults->size;
    }
    if (size < 1 && DefaultsOf(LevelOf(style, 0)) != nullptr) {
        if (const BCOfficeXTextRunProp* defaults = DefaultsOf(LevelOf(style, std::max(level, 0)))) {
            size = defaults->size;
        }
    }
}

int32_t HeldIn32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

int32_t MeasuredSize(int32_t size) { return std::clamp(size, 1, kLargestSize); }

// The inset of a cell: its own margin, or the text body's where that is 0.
int32_t Inset(const BCOfficeXTableCellProperty* properties, int32_t BCOfficeXTableCellProperty::*margin,
              int32_t bodyInset)
{
    return properties != nullptr && properties->*margin != 0 ? properties->*margin : bodyInset;
}

// The measuring font at a run's size, scaled from kLargestMeasuredSize above it.
class MeasuringFont {
public:
    MeasuringFont() { font.setFontCoordinateType(kTwipsCoordinates, kFullZoom, kScreenDpi, kScreenDpi); }

    void Take(const BString& face, int32_t points, uint8_t bold)
    {
        size = points;
        measured = std::min(points, kLargestMeasuredSize);
        font.setFontName(reinterpret_cast<const uint16_t*>(face.unicode()), static_cast<int>(face.length()));
        font.setFontInfo(20 * measured, bold, 0, 0, 0, -1, 0, 0);
    }
    int32_t CharHeight() { return HeldIn32(static_cast<int64_t>(font.getCharHeight()) * size / measured); }
    int64_t Width(BChar ch) { return std::max<int64_t>(font.getBCharWidthExact(ch), 0) * size / measured; }

    BFont font;

private:
    int32_t size = 1;
    int32_t measured = 1;
};

}  // namespace

void fixupTextLine(const ParaInfoToCalcHeight& info, int32_t size, int64_t& estimate, int32_t lines,
                   bool withSpaceAfter)
{
    const auto share = [size](const FennikOfficeXLineSpace& record) -> int64_t {
        return record.kind == kPercent ? static_cast<int64_t>(std::trunc(static_cast<double>(size) * record.value / 83))
                                       : 0;
    };
    const int64_t a = share(LineSpacingOf(info));
    const int64_t b = share(info.spaceBefore);
    const int64_t c = withSpaceAfter ? share(info.spaceAfter) : 0;
    estimate += (a + b + c) * lines * 20;
}

const BCOfficeXTextRunProp* BCOfficeXTable::GetParaInfoToCalcHeight(ParaInfoToCalcHeight& info,
                                                                    const BCOfficeXTextParagraph& paragraph,
                                                                    const BCOfficeXTextStyle* listStyle1,
                                                                    const BCOfficeXTextStyle* listStyle2)
{
    const BCOfficeXParagraphStyle* P = paragraph.pPr.get();
    const BCOfficeXTextStyle* L = listStyle1 != nullptr ? listStyle1 : listStyle2;
    const int32_t level = P != nullptr ? P->lvl : 0;
    const BCOfficeXTextRunProp* D = DefaultsOf(LevelOf(L, 0));
    if (P != nullptr && P->lvl != -1 && LevelOf(L, P->lvl) != nullptr) {
        D = DefaultsOf(LevelOf(L, P->lvl));
    }
    info.defaultSize = 0;
    if (P != nullptr && P->defRPr != nullptr) {
        info.defaultSize = P->defRPr->size;
    }
    SizeFromStyle(listStyle1, level, info.defaultSize);
    SizeFromStyle(listStyle2, level, info.defaultSize);
    if (info.defaultSize < 1) {
        info.defaultSize = kDefaultSize;
    }
    FennikOfficeXLineSpace* spacings[] = {&info.lineSpacing, &info.spaceBefore, &info.spaceAfter};
    for (int which = 0; which < 3; ++which) {
        FennikOfficeXLineSpace record;
        if (P != nullptr) {
            P->GetLineSpace(which, record);
        }
        for (const BCOfficeXTextStyle* style : {listStyle1, listStyle2}) {
            if (!Given(record) && style != nullptr) {
                style->GetLineSpace(level, which, record);
            }
        }
        *spacings[which] = record;
    }
    return D;
}

void BCOfficeXTable::SetCellRowHeightAuto(const BCOfficeXShapeText* textBody, const _TqRect& rect, int32_t row,
                                          const BCOfficeXTextStyle* listStyle1, const BCOfficeXTextStyle* listStyle2,
                                          const FennikThemeFonts& fonts)
{
    if (textBody == nullptr || row < 0 || static_cast<size_t>(row) >= rows.size()) {
        return;
    }
    MeasuringFont font;
    TqDC dc;
    BFont* remembered = nullptr;
    bool selected = false;
    int64_t total = 0;
    int64_t estimate = 0;
    const size_t n = textBody->paragraphs.size();
    for (size_t i = 0; i < n; ++i) {
        const BCOfficeXTextParagraph& paragraph = *textBody->paragraphs[i];
        const BCOfficeXParagraphStyle* P = paragraph.pPr.get();
        const int32_t indent = P != nullptr && P->bullet != nullptr && P->bullet->none == 0 ? std::max(P->marL, 0) : 0;
        ParaInfoToCalcHeight info;
        const BCOfficeXTextRunProp* D = GetParaInfoToCalcHeight(info, paragraph, listStyle1, listStyle2);
        const FennikOfficeXLineSpace lineSpacing = LineSpacingOf(info);
        int64_t x = rect.left;
        int32_t lines = 1;
        int32_t largest = 0;
        int32_t lineHeight = 0;
        bool wrapped = false;
        const size_t lastRun = paragraph.runs.size() - 1;
        for (size_t j = 0; j < paragraph.runs.size(); ++j) {
            const auto& run = *paragraph.runs[j];
            if (run.rPr == nullptr) {
                continue;
            }
            const int32_t size = MeasuredSize(run.rPr->size == -1 ? info.defaultSize : run.rPr->size);
            const uint8_t bold = run.rPr->bold != 0 && run.rPr->bold != 255 ? 1 : 0;
            font.Take(getFontName(0, run.rPr.get(), D, nullptr, nullptr, fonts), size, bold);
            largest = size >= largest ? size : largest;
            lineHeight = std::max(lineHeight, font.CharHeight());
            BFont* before = dc.setFont(&font.font);
            if (!selected) {
                remembered = before;
                selected = true;
            }
            const uint32_t length = run.text.length();
            for (uint32_t k = 0; k < length; ++k) {
                const int64_t width = font.Width(run.text.at(k));
                x += width;
                const bool lastOfParagraph = j == lastRun && k + 1 == length;
                if (x <= static_cast<int64_t>(rect.right) - indent || lastOfParagraph) {
                    continue;
                }
                // Each line but the last counts its spacing here, the last its own height
                // below: n lines at 100 percent are n line heights.
                if (!wrapped) {
                    total += SpacingHeight(lineHeight, info.spaceBefore);
                    wrapped = true;
                }
                total += SpacingHeight(lineHeight, lineSpacing);
                lines = lines < INT32_MAX ? lines + 1 : lines;
                lineHeight = font.CharHeight();
                x = width;
            }
        }
        if (lineHeight == 0) {
            const int32_t endSize = paragraph.endParaRPr != nullptr ? paragraph.endParaRPr->size : -1;
            lineHeight = 20 * MeasuredSize(endSize > 0 ? endSize : info.defaultSize);
        }
        total += lineHeight;
        if (!wrapped) {
            total += SpacingHeight(lineHeight, info.spaceBefore);
        }
        if (i + 1 != n) {
            total += SpacingHeight(lineHeight, info.spaceAfter);
        }
        fixupTextLine(info, largest, estimate, lines, n == 1 && lines == 1);
    }
    if (selected) {
        dc.setFont(remembered);
    }
    const int64_t needed = n > 1 ? estimate : total;
    if (needed > rect.bottom) {
        BCOfficeXTableRow& target = *rows[static_cast<size_t>(row)];
        target.height = HeldIn32(static_cast<int64_t>(target.height) + (needed - rect.bottom));
    }
}

void BCOfficeXTable::SetTableRowHeightAuto(const BCOfficeXTextStyle* listStyle1, const BCOfficeXTextStyle* listStyle2,
                                           const FennikThemeFonts& fonts)
{
    const BCOfficeXTextBodyProp defaultBody(package);
    const int64_t rowCount = static_cast<int64_t>(rows.size());
    const int64_t columnCount = static_cast<int64_t>(gridColumns.size());
    for (int64_t r = 0; r < rowCount; ++r) {
        const auto& cells = rows[static_cast<size_t>(r)]->cells;
        for (int64_t c = 0; c < static_cast<int64_t>(cells.size()); ++c) {
            const BCOfficeXTableCell& cell = *cells[static_cast<size_t>(c)];
            // Covered cells, cells past the grid and cells without text measure nothing.
            if (cell.hMerge != 0 || cell.vMerge != 0 || c >= columnCount || cell.textBody == nullptr) {
                continue;
            }
            // A span running past the last row (or backwards) has no row to grow.
            const int64_t target = cell.rowSpan != 0 ? r + cell.rowSpan - 1 : r;
            if (target < r || target >= rowCount) {
                continue;
            }
            int64_t w = gridColumns[static_cast<size_t>(c)];
            int64_t h = rows[static_cast<size_t>(r)]->height;
            if (cell.gridSpan != 0 || cell.rowSpan != 0) {
                const int64_t cs = std::max(cell.gridSpan, 1);
                const int64_t rs = std::max(cell.rowSpan, 1);
                for (int64_t k = r + 1; k < std::min(r + rs, rowCount); ++k) {
                    h += rows[static_cast<size_t>(k)]->height;
                }
                for (int64_t k = c + 1; k < std::min(c + cs, columnCount); ++k) {
                    w += gridColumns[static_cast<size_t>(k)];
                }
            }
            const BCOfficeXTextBodyProp& body = cell.textBody->bodyPr != nullptr ? *cell.textBody->bodyPr : defaultBody;
            const BCOfficeXTableCellProperty* p = cell.properties.get();
            const int64_t top = Inset(p, &BCOfficeXTableCellProperty::marT, body.tIns);
            const int64_t left = Inset(p, &BCOfficeXTableCellProperty::marL, body.lIns);
            const int64_t right = Inset(p, &BCOfficeXTableCellProperty::marR, body.rIns);
            const int64_t bottom = Inset(p, &BCOfficeXTableCellProperty::marB, body.bIns);
            const _TqRect rect = {0, 0, HeldIn32(std::max<int64_t>(w - left - right, 0)),
                                  HeldIn32(std::max<int64_t>(h - top - bottom, 0))};
            SetCellRowHeightAuto(cell.textBody.get(), rect, static_cast<int32_t>(target), listStyle1, listStyle2,
                                 fonts);
        }
    }
}
