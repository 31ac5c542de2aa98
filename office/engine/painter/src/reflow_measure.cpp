#include "reflow_measure.h"

#include "ebase/tq_chars.h"
#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "model/kdw_doc.h"
#include "model/kdw_text.h"
#include "model/script_widths.h"
#include "painter/painter.h"
#include "painter/text_lines.h"
#include "fixed_mode_kinds.h"

namespace {

constexpr uint8_t kTwipsAtZoom = 2;

// The engine font of a run's record in twips at the zoom; the run's height (× 1.5 for
// superscript and subscript runs).
int32_t SetRunFont(const Painter* painter, const KDWTextLine& line, const KDWFont& record, BFont& font)
{
    font.setFontHorizScaling(line.horzScale);
    font.setFontRotate(0);
    font.setFontCoordinateType(kTwipsAtZoom, painter->zoom, painter->dpiX, painter->dpiY);
    SetFontFace(&font, record);
    font.setFontWidthRatio(record.widthRatio);
    font.setFontInfo(record.size, static_cast<uint8_t>(record.bold), static_cast<uint8_t>(record.underline),
                     static_cast<uint8_t>(record.strikeOut), static_cast<uint8_t>(record.italic), record.shadowColor, 0,
                     static_cast<uint8_t>(record.outline));
    const int32_t h = font.getCharHeight();
    return record.position == kReflowSuperscript || record.position == kReflowSubscript ? h * 3 / 2 : h;
}

}  // namespace

int32_t ReflowTwips(const Painter* painter, int32_t pixels)
{
    return Device2twips(pixels, painter->zoom, painter->dpiX);
}

BSize ReflowScreen(const Painter* painter)
{
    return {getRotateDeviceScreenWidth(1, painter->rotation), getRotateDeviceScreenHeight(1, painter->rotation)};
}

void MeasureLine(const Painter* painter, KDWTextLine* line, std::vector<ReflowChar>* chars,
                 std::vector<MeasuredChar>* where)
{
    BFont font;
    int fontIndex = -1;
    int32_t charHeight = 0;
    for (uint32_t r = 0; r < line->runs.count(); ++r) {
        const KDWText* run = line->runs[r];
        const KDWFont* record = run != nullptr && painter->doc != nullptr && run->fontId >= 0
                                    ? painter->doc->GetKDWFont(static_cast<uint32_t>(run->fontId))
                                    : nullptr;
        if (record == nullptr) {
            continue;
        }
        if (run->fontId != fontIndex) {
            fontIndex = run->fontId;
            charHeight = SetRunFont(painter, *line, *record, font);
        }
        uint16_t previous = 0;
        for (uint32_t i = 0; i < run->chars.count(); ++i) {
            const uint16_t c = run->chars[i];
            chars->push_back({getCharWidthToDisplay(&font, previous, c, 0), TqIsWSpace(c) != 0});
            where->push_back(
                {static_cast<int32_t>(r), static_cast<int32_t>(i), charHeight + charHeight / 3, charHeight});
            previous = c;
        }
    }
}
