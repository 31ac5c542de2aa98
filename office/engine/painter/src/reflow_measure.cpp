#include "reflow_measure.h"

#include "ebase/tq_chars.h"
#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "model/kdw_doc.h"
#include "model/kdw_text.h"
#include "model/script_widths.h"
#include "painter/painter.h"
#include "painter/text_lines.h"

int32_t ReflowTwips(const Painter* painter, int32_t pixels)
{
    return Device2twips(pixels, painter->zoom, painter->dpiX);
}

BSize ReflowScreen(const Painter* painter)
{
    return {getRotateDeviceScreenWidth(1, painter->rotation), getRotateDeviceScreenHeight(1, painter->rotation)};
}

// The line's characters measured in the run fonts, in line order.
void MeasureLine(Painter* painter, KDWTextLine* line, std::vector<ReflowChar>* chars, std::vector<MeasuredChar>* where)
{
    BFont font;
    font.setFontCoordinateType(2, painter->zoom, painter->dpiX, painter->dpiY);
    for (int r = 0; r < line->GetTextSize(); ++r) {
        const KDWText* run = line->GetText(r);
        const KDWFont* record = run != nullptr && run->fontId >= 0 && painter->doc != nullptr
                                    ? painter->doc->GetKDWFont(static_cast<uint32_t>(run->fontId))
                                    : nullptr;
        if (run == nullptr) {
            continue;
        }
        int32_t pieceHeight = 0;
        int32_t charHeight = 0;
        if (record != nullptr) {
            SetFontFace(&font, *record);
            font.setFontInfo(record->size, static_cast<uint8_t>(record->bold), 0, 0,
                             static_cast<uint8_t>(record->italic), -1, 0, 0);
            int32_t h = font.getCharHeight();
            if (record->position != 0) {  // superscript and subscript runs stand taller
                h = h * 3 / 2;
            }
            pieceHeight = h + h / 3;
            charHeight = h;
        }
        uint16_t previous = 0;
        for (uint32_t i = 0; i < run->chars.count(); ++i) {
            const uint16_t c = run->chars[i];
            const int32_t w = record != nullptr ? getCharWidthToDisplay(&font, previous, c, 0) : 0;
            chars->push_back({w, TqIsWSpace(c) != 0});
            where->push_back({r, static_cast<int32_t>(i), pieceHeight, charHeight});
            previous = c;
        }
    }
}
