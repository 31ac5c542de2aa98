#include "ui/dvSheetRecords.h"

#include <cstring>

namespace {

// Byte positions in the engine's records.
constexpr size_t kRowHeight = 64, kColWidth = 66, kActiveRange = 68, kActiveRect = 84, kSelectedRange = 100;
constexpr size_t kFormat = 0, kFaceName = 20, kFontSize = 52, kTextColour = 56, kBold = 60, kItalic = 61,
                 kUnderline = 62, kStrikeout = 63, kBorderStyles = 68, kBorderColours = 72, kFill = 96,
                 kCellState = 100;
constexpr size_t kProtected = 94, kFrozen = 95;
constexpr size_t kHorizontalAlign = 16, kVerticalAlign = 18;
constexpr size_t kChartType = 2, kChartTitles = 38, kChartTitleBytes = 94, kChartLegend = 320;
// Where each of the eight format values stands and how wide it is: the thousands separator
// is a byte.
constexpr size_t kFormatPositions[dvSheetFormatFields::kFormatValues] = {0, 2, 4, 6, 8, 10, 12, 14};

template <class T, size_t N>
T Read(const uint8_t (&bytes)[N], size_t at)
{
    static_assert(sizeof(T) <= N);
    T value{};
    if (at + sizeof(T) <= N) {
        std::memcpy(&value, bytes + at, sizeof(T));
    }
    return value;
}

template <size_t N>
dvSheetRange ReadRange(const uint8_t (&bytes)[N], size_t at)
{
    return {Read<int32_t>(bytes, at), Read<int32_t>(bytes, at + 4), Read<int32_t>(bytes, at + 8),
            Read<int32_t>(bytes, at + 12)};
}

const uint8_t (&Bytes(const _tagEV_SHEET_FORMAT_INFO& record))[sizeof(_tagEV_SHEET_FORMAT_INFO)]
{
    return reinterpret_cast<const uint8_t(&)[sizeof(_tagEV_SHEET_FORMAT_INFO)]>(record);
}

}  // namespace

dvSheetCellFields dvSheetCellFields::From(const _tagEV_SHEET_CELL_INFO& record)
{
    dvSheetCellFields fields;
    fields.rowHeight = Read<int16_t>(record.bytes, kRowHeight);
    fields.colWidth = Read<int16_t>(record.bytes, kColWidth);
    fields.active = ReadRange(record.bytes, kActiveRange);
    for (size_t i = 0; i < 4; ++i) {
        fields.activeRect[i] = Read<int32_t>(record.bytes, kActiveRect + 4 * i);
    }
    fields.selected = ReadRange(record.bytes, kSelectedRange);
    return fields;
}

dvSheetFormatFields dvSheetFormatFields::From(const _tagEV_SHEET_FORMAT_INFO& record)
{
    const auto& bytes = Bytes(record);
    dvSheetFormatFields fields;
    for (int i = 0; i < kFormatValues; ++i) {
        const size_t at = kFormat + kFormatPositions[i];
        fields.format[i] = i == 2 ? Read<uint8_t>(bytes, at) : Read<int16_t>(bytes, at);
    }
    fields.fontSize = Read<int32_t>(bytes, kFontSize);
    fields.textColour = Read<int32_t>(bytes, kTextColour);
    std::memcpy(fields.faceName, bytes + kFaceName, sizeof fields.faceName - 1);
    fields.bold = Read<uint8_t>(bytes, kBold);
    fields.italic = Read<uint8_t>(bytes, kItalic);
    fields.underline = Read<uint8_t>(bytes, kUnderline);
    fields.strikeout = Read<uint8_t>(bytes, kStrikeout);
    fields.borderStyles = Read<uint32_t>(bytes, kBorderStyles);
    for (int k = 0; k < kBorders; ++k) {
        fields.borderColours[k] = Read<int32_t>(bytes, kBorderColours + 4 * static_cast<size_t>(k));
    }
    fields.fillColour = Read<int32_t>(bytes, kFill);
    fields.cellState = Read<int32_t>(bytes, kCellState);
    fields.horizontalAlign = Read<int16_t>(bytes, kHorizontalAlign);
    fields.verticalAlign = Read<int16_t>(bytes, kVerticalAlign);
    return fields;
}

void dvSheetFormatFields::PutFormat(_tagEV_SHEET_FORMAT_INFO& record, const int16_t (&format)[kFormatValues])
{
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    for (int i = 0; i < kFormatValues; ++i) {
        const size_t at = kFormat + kFormatPositions[i];
        if (i == 2) {
            bytes[at] = static_cast<uint8_t>(format[i]);
        } else {
            std::memcpy(bytes + at, &format[i], sizeof format[i]);
        }
    }
}

void dvSheetFormatFields::PutBorders(_tagEV_SHEET_FORMAT_INFO& record, uint32_t styles,
                                     const int32_t (&colours)[kBorders])
{
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    std::memcpy(bytes + kBorderStyles, &styles, sizeof styles);
    for (int k = 0; k < kBorders; ++k) {
        std::memcpy(bytes + kBorderColours + 4 * static_cast<size_t>(k), &colours[k], sizeof colours[k]);
    }
}

dvSheetInfoFields dvSheetInfoFields::From(const _tagEV_SHEET_INFO& record)
{
    return {Read<uint8_t>(record.bytes, kProtected), Read<uint8_t>(record.bytes, kFrozen)};
}

dvSheetChartFields dvSheetChartFields::From(const _tagEV_GUI_SHEET_CHART_EVENT& record)
{
    // Each title ends at its first zero, or at its field's end.
    const auto title = [&](size_t index) {
        const char* at = reinterpret_cast<const char*>(record.bytes) + kChartTitles + index * kChartTitleBytes;
        return std::string(at, strnlen(at, kChartTitleBytes));
    };
    dvSheetChartFields fields;
    fields.type = Read<int16_t>(record.bytes, kChartType);
    fields.title = title(0);
    fields.xTitle = title(1);
    fields.yTitle = title(2);
    fields.legend = Read<int16_t>(record.bytes, kChartLegend);
    return fields;
}
